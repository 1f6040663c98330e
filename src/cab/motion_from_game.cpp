#include "cab/motion_from_game.h"

#include <cmath>

#include "config/settings.h"
#include "host/natives.h"
#include "motion/float_range.h"
#include "motion/plane_geometry.h"
#include "motion/speed_steps.h"

namespace kelvane {

namespace {

// Motion this far off the heading or more counts as backwards (about 17 degrees).
constexpr double BackwardsAngle = 0.3;

// A stopping run gives up after this many simulated frames and reports NoStopDistance.
constexpr int MaxStoppingFrames = 2000;

}  // namespace

float SignedTrainSpeed(Entity entity) {
    const float forwardX = GET_ENTITY_FORWARD_X(entity);
    const float forwardY = GET_ENTITY_FORWARD_Y(entity);
    const Vector3 velocity = GET_ENTITY_SPEED_VECTOR(entity, false);
    const float speed = GET_ENTITY_SPEED(entity);
    const float angle = AngleBetween2D(forwardX, forwardY, velocity.x, velocity.y);
    return static_cast<double>(angle) >= BackwardsAngle ? -speed : speed;
}

float AccelerationStep(float speed, float maxSpeed, float acceleration) {
    return AccelerationGain(speed, maxSpeed, acceleration, GET_FRAME_TIME());
}

float BrakingStep(float speed, float maxSpeed, float braking) {
    return BrakingLoss(speed, maxSpeed, braking, GET_FRAME_TIME());
}

float StoppingDistance(float speed, float braking) {
    float v = std::fabs(speed);
    if (!(v > 0.0f)) return 0.0f;
    int framesLeft = MaxStoppingFrames;
    float distance = 0.0f;
    // The current frame time stands for every simulated frame. It cannot change within a
    // frame, so it is asked for once: each native call costs the game a lookup, and a
    // question per simulated frame would make this frame the dearer the higher the frame
    // rate.
    const float frameTime = GET_FRAME_TIME();
    do {
        if (framesLeft <= 0) return NoStopDistance;
        if (distance >= NoStopDistance) break;
        v = SaturateToFloatRange(v - BrakingLoss(v, settings.EngineerTopSpeed, braking, frameTime));
        --framesLeft;
        // The speed after this frame's braking: on the last frame it may be slightly
        // negative and take a little off the total.
        distance = SaturateToFloatRange(distance + SaturateToFloatRange(v * frameTime));
    } while (v > 0.0f);
    return framesLeft > 0 ? distance : NoStopDistance;
}

}  // namespace kelvane
