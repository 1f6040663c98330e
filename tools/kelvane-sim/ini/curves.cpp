/*
 * Measures how one train type drives under the given settings. It steps the plug-in's
 * DriveOneFrame at a fixed 1/60 s, holding one control, and turns the speeds it records into goal
 * times, distances and derailment turn rates. Drive records each frame's speed in a SpeedRun and
 * stops early once a frame leaves the speed unchanged. FirstFrame walks a run, adding up distance
 * until a condition on the speed holds. ComputeCurves reads the top speeds and sensitivity for the
 * type, then runs throttle and reverse power from rest, and brake and handbrake from the forward
 * top speed, into one TypeCurves.
 */
#include "ini/curves.h"

#include <cmath>

#include "motion/derailment_target.h"
#include "motion/driving_speed.h"

namespace kelvane_sim {

namespace {

using kelvane::TrainType;

// The frame time handed to DriveOneFrame, so every frame of a run advances the same 1/60 s.
float FixedFrameTime() { return CurvesFrameTime; }
// Held-control callbacks for DriveOneFrame: each answers true for just one control, so a run holds
// that control alone.
bool ThrottleHeld(int control) { return control == kelvane::ThrottleControl; }
bool BrakeHeld(int control) { return control == kelvane::BrakeControl; }
bool HandbrakeHeld(int control) { return control == kelvane::HandbrakeControl; }

// The plug-in's driving frame, again and again, with one control held.
SpeedRun Drive(TrainType type, const kelvane::Settings& settings, float start, bool (*held)(int)) {
    SpeedRun run;
    float speed = start;
    // Bounded by CurvesFrameLimit, 36000 frames at 60 per second, so a run that never settles
    // still ends and holds at most that many speeds.
    for (int frame = 0; frame < CurvesFrameLimit; ++frame) {
        const float next = kelvane::DriveOneFrame(speed, type, {held, FixedFrameTime}, settings).speed;
        run.speeds.push_back(next);
        // Every frame from the same speed gives the same next one.
        if (next == speed) {
            // Only an exact repeat counts; the repeated speed has already been pushed, so a
            // settled run's last entry is the speed it keeps.
            run.settled = true;
            break;
        }
        speed = next;
    }
    return run;
}

// Only the outcome is set; seconds and metres stay 0 for any goal not reached.
Goal NotReached(Outcome outcome) {
    Goal goal;
    goal.outcome = outcome;
    return goal;
}

// The first frame of the run whose speed meets the goal; direction +1 counts the
// distance travelled forwards, -1 backwards.
template <typename Met>
Goal FirstFrame(const SpeedRun& run, int direction, Met met) {
    Goal goal;
    for (std::size_t i = 0; i < run.speeds.size(); ++i) {
        // Speed in m/s times 1/60 s, so 30 m/s adds 0.5 m; direction -1 makes backward speeds
        // count as distance, and fmax drops frames moving the other way.
        goal.metres += std::fmax(direction * run.speeds[i], 0.0f) * static_cast<double>(CurvesFrameTime);
        if (met(run.speeds[i])) {
            goal.outcome = Outcome::Reached;
            // speeds[0] is the speed after the first frame, hence i + 1: a goal met at index 59
            // gives 60 / 60 = 1.0 s.
            goal.seconds = static_cast<double>(i + 1) / CurvesFramesPerSecond;
            return goal;
        }
    }
    // A run that settled short of the goal can never reach it; one that ran out of frames was
    // still changing.
    return NotReached(run.settled ? Outcome::Never : Outcome::NotWithinLimit);
}

Goal ForwardShare(const SpeedRun& run, float top, float share) {
    // Written as !(top > 0) so a NaN top speed is refused as well as 0 or less.
    if (!(top > 0.0f)) return NotReached(Outcome::NoTopSpeed);
    return FirstFrame(run, 1, [&](float speed) { return speed >= share * top; });
}

Goal StopFrom(const SpeedRun& run, float top) {
    if (!(top > 0.0f)) return NotReached(Outcome::NoTopSpeed);
    // The top speed is used only for the check; the goal is met at the first speed of 0 or below.
    return FirstFrame(run, 1, [](float speed) { return speed <= 0.0f; });
}

}  // namespace

float SpeedRun::SpeedAfter(int seconds) const {
    if (speeds.empty()) return 0.0f;
    // For example, 60 seconds is 3600 frames, read at speeds[3599]; 0 seconds, or a run shorter
    // than that, gives the last speed.
    const std::size_t frames = static_cast<std::size_t>(seconds) * CurvesFramesPerSecond;
    return frames >= 1 && frames <= speeds.size() ? speeds[frames - 1] : speeds.back();
}

DerailmentPoint DerailmentPointAt(const TypeCurves& curves, float speed) {
    const float rate = kelvane::DerailingTurnRate(speed, curves.sensitivity, curves.forwardTop);
    return {speed, rate, speed / rate};
}

TypeCurves ComputeCurves(TrainType type, const kelvane::Settings& settings) {
    TypeCurves curves;
    curves.type = type;
    curves.forwardTop = settings.SpeedForward[type];
    curves.backwardTop = settings.SpeedBackward[type];
    curves.sensitivity = settings.Derailment[type];

    curves.throttleRun = Drive(type, settings, 0.0f, ThrottleHeld);
    curves.forwardHalf = ForwardShare(curves.throttleRun, curves.forwardTop, 0.5f);
    curves.forwardNinety = ForwardShare(curves.throttleRun, curves.forwardTop, 0.9f);
    curves.forwardReached = curves.throttleRun.SpeedAfter(CurvesReachedAfterSeconds);

    curves.reverseRun = Drive(type, settings, 0.0f, BrakeHeld);
    curves.backwardNinety = curves.backwardTop > 0.0f
                                ? FirstFrame(curves.reverseRun, -1,
                                             [&](float speed) { return speed <= -0.9f * curves.backwardTop; })
                                : NotReached(Outcome::NoTopSpeed);
    curves.backwardReached = curves.reverseRun.SpeedAfter(CurvesReachedAfterSeconds);

    const float top = curves.forwardTop > 0.0f ? curves.forwardTop : 0.0f;
    // A forward top speed of 0 or less (or NaN) starts the brake runs at rest, and StopFrom then
    // reports NoTopSpeed.
    curves.brakeRun = Drive(type, settings, top, BrakeHeld);
    curves.brakeStop = StopFrom(curves.brakeRun, curves.forwardTop);
    // The handbrake run is not kept; only its stop goal is stored.
    curves.handbrakeStop = StopFrom(Drive(type, settings, top, HandbrakeHeld), curves.forwardTop);

    // A sensitivity of 0 or less leaves the default Never and no derailment points.
    if (curves.sensitivity >= 1.0f) {
        curves.derailment = DerailmentLimit::Always;
    } else if (curves.sensitivity > 0.0f) {
        curves.derailment = DerailmentLimit::TurnRate;
        // Quarters of the top speed show where the speed factor starts to count; without
        // a top speed, a few speeds that trains reach.
        const std::vector<float> speeds = curves.forwardTop > 0.0f
                                              ? std::vector<float>{0.25f * top, 0.5f * top, 0.75f * top, top}
                                              : std::vector<float>{5.0f, 10.0f, 20.0f, 40.0f};
        for (const float speed : speeds) curves.derailmentPoints.push_back(DerailmentPointAt(curves, speed));
    }
    return curves;
}

}  // namespace kelvane_sim
