#pragma once
// The motion formulas that read the game: a train's signed speed, and the speed steps
// and the stopping distance over the game's frame time. Arithmetic is in 32-bit floats.
// Speeds in m/s, accelerations and braking in m/s², angles in radians. The pure
// arithmetic behind them is in plane_geometry.h and speed_steps.h.

#include "host/native_types.h"

namespace kelvane {

// The entity's speed, negative when it moves 0.3 rad or more off its heading.
float SignedTrainSpeed(Entity entity);

// Speed gained under power in this frame, a magnitude that includes the frame time.
// Per unit of acceleration and second the gain is 0.2 at rest, peaks at 1.0 at 0.5 m/s,
// falls to 0.02 at maxSpeed and to 0 at twice maxSpeed, and is negative beyond. A
// maxSpeed of 0 or less (a train set up with no top speed) gains nothing at any speed.
float AccelerationStep(float speed, float maxSpeed, float acceleration);

// Speed lost under braking in this frame, a magnitude that includes the frame time:
// half the braking value at rest, the full value at maxSpeed, more beyond. A maxSpeed
// of 0 or less brakes with the full braking value at every speed, so such a train can
// still be stopped.
float BrakingStep(float speed, float maxSpeed, float braking);

// What a stopping distance says when the train cannot stop: the engineer brakes at once.
inline constexpr float NoStopDistance = 100000.0f;

// Distance the engineer needs to stop from this speed, simulated frame by frame with
// the braking curve at settings.EngineerTopSpeed and the current frame time, which it
// asks the game for once. NoStopDistance when 2000 frames do not stop the train.
float StoppingDistance(float speed, float braking);

// The speed steps never give an infinite or undefined value for finite arguments and
// settings: an overflowing product saturates at the largest float of its sign, and a
// frame time of 0 gives a step of 0.

}  // namespace kelvane
