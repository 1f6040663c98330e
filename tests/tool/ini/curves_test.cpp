// kelvane-sim curves: properties that follow from the motion model, not the model again.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "commands.h"
#include "config/settings.h"
#include "ini/curves.h"
#include "motion/derailment_target.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"

namespace kelvane_sim {
namespace {

using kelvane::Freight;
using kelvane::Tram;
using kelvane::TrainType;

// Fixture holding a fresh copy of the default settings for each test, which a test may change
// before it calls ComputeCurves.
class Curves : public testing::Test {
protected:
    kelvane::Settings settings = kelvane_test::DefaultSettings();
};

// Gives "Freight" for Freight and "Tram" for any other type, so a case is named like
// Types/CurvesOfType.NoBrakingNeverStops/Tram.
std::string TypeName(TrainType type) { return type == Freight ? "Freight" : "Tram"; }

class CurvesOfType : public Curves, public testing::WithParamInterface<TrainType> {};

TEST_P(CurvesOfType, NinetyPercentTakesLongerAndFartherThanHalf) {
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    ASSERT_EQ(curves.forwardHalf.outcome, Outcome::Reached);
    ASSERT_EQ(curves.forwardNinety.outcome, Outcome::Reached);
    // A positive time to half speed shows the run starts from rest rather than already moving.
    EXPECT_GT(curves.forwardHalf.seconds, 0.0);
    EXPECT_LT(curves.forwardHalf.seconds, curves.forwardNinety.seconds);
    EXPECT_LT(curves.forwardHalf.metres, curves.forwardNinety.metres);
    // Never faster than the top speed on the way there, never slower than at rest.
    EXPECT_LT(curves.forwardNinety.metres, curves.forwardTop * curves.forwardNinety.seconds);
}

TEST_P(CurvesOfType, TheThrottleNeverSlowsTheTrainBelowItsTopSpeed) {
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    // Starting from 0 means the first sampled speed must already be above rest.
    float previous = 0.0f;
    for (const float speed : curves.throttleRun.speeds) {
        // Only the climb up to the forward top speed must rise frame by frame; once a speed
        // reaches it, later speeds are not checked.
        if (previous >= curves.forwardTop) break;
        EXPECT_GT(speed, previous);
        previous = speed;
    }
}

TEST_P(CurvesOfType, ReversePowerReachesTheBackwardTopSpeed) {
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    ASSERT_EQ(curves.backwardNinety.outcome, Outcome::Reached);
    // The goal's time becomes a frame count by rounding seconds times frames per second; e.g. 0.5
    // s at 60 frames a second gives 30, so speeds[29] must be at or past -0.9 of the top speed and
    // speeds[28] not yet. Reverse speeds are negative, so "reached" means at or below.
    const std::size_t frame = static_cast<std::size_t>(std::lround(curves.backwardNinety.seconds * CurvesFramesPerSecond));
    EXPECT_LE(curves.reverseRun.speeds[frame - 1], -0.9f * curves.backwardTop);
    EXPECT_GT(curves.reverseRun.speeds[frame - 2], -0.9f * curves.backwardTop);
}

TEST_P(CurvesOfType, TheHandbrakeStopsExactlyAsTheBrakeDoes) {
    // Rolling forwards, both brake by the same step until the train stands.
    for (const float braking : {0.5f, 2.5f, 9.0f}) {
        // Only the tested type's braking changes; the exact equalities below demand the same
        // steps, not merely close results.
        settings.Braking[GetParam()] = braking;
        const TypeCurves curves = ComputeCurves(GetParam(), settings);
        ASSERT_EQ(curves.brakeStop.outcome, Outcome::Reached);
        EXPECT_EQ(curves.handbrakeStop.seconds, curves.brakeStop.seconds) << braking;
        EXPECT_EQ(curves.handbrakeStop.metres, curves.brakeStop.metres) << braking;
    }
}

TEST_P(CurvesOfType, BrakingLiesBetweenHalfAndFullDeceleration) {
    // Below the top speed the deceleration lies between half the braking value and the
    // full value, so the stop lies between what those two constant decelerations give.
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    const double top = curves.forwardTop;
    const double braking = settings.Braking[GetParam()];
    const double frame = CurvesFrameTime;
    ASSERT_EQ(curves.brakeStop.outcome, Outcome::Reached);
    // Worked bounds for top 40 and braking 2: the stop takes at least 20 s and at most 40 s plus
    // one frame, and covers at most 800 m and at least 400 m less 40 times the frame time. The
    // frame terms allow for the last partial step.
    EXPECT_GE(curves.brakeStop.seconds, top / braking);
    EXPECT_LE(curves.brakeStop.seconds, 2.0 * top / braking + frame);
    EXPECT_GE(curves.brakeStop.metres, top * top / (2.0 * braking) - top * frame);
    EXPECT_LE(curves.brakeStop.metres, top * top / braking);
}

TEST_P(CurvesOfType, MoreAccelerationGetsThereSooner) {
    const TypeCurves weak = ComputeCurves(GetParam(), settings);
    // Doubling acceleration must shorten both forward and reverse times to 90 %, and the forward
    // distance too.
    settings.Acceleration[GetParam()] *= 2.0f;
    const TypeCurves strong = ComputeCurves(GetParam(), settings);
    EXPECT_LT(strong.forwardNinety.seconds, weak.forwardNinety.seconds);
    EXPECT_LT(strong.forwardNinety.metres, weak.forwardNinety.metres);
    EXPECT_LT(strong.backwardNinety.seconds, weak.backwardNinety.seconds);
}

TEST_P(CurvesOfType, NoForwardTopSpeedIsNeverReached) {
    settings.SpeedForward[GetParam()] = 0.0f;
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    // The brake and handbrake stops are among these goals, so they also depend on a forward top
    // speed being set.
    for (const Goal* goal : {&curves.forwardHalf, &curves.forwardNinety, &curves.brakeStop, &curves.handbrakeStop}) {
        EXPECT_EQ(goal->outcome, Outcome::NoTopSpeed);
    }
    // The throttle run still ends by settling, while reverse power, using the backward top speed,
    // is unaffected.
    EXPECT_TRUE(curves.throttleRun.settled) << "without a top speed the throttle gives nothing";
    EXPECT_EQ(curves.backwardNinety.outcome, Outcome::Reached) << "reverse power does not need it";
}

TEST_P(CurvesOfType, NoBackwardTopSpeedIsNeverReached) {
    settings.SpeedBackward[GetParam()] = 0.0f;
    EXPECT_EQ(ComputeCurves(GetParam(), settings).backwardNinety.outcome, Outcome::NoTopSpeed);
}

TEST_P(CurvesOfType, NoAccelerationNeverGetsTheTrainGoing) {
    settings.Acceleration[GetParam()] = 0.0f;
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    // Never is expected here, not NotWithinLimit: without acceleration the speed cannot change, so
    // the run is cut short.
    EXPECT_EQ(curves.forwardHalf.outcome, Outcome::Never);
    EXPECT_EQ(curves.backwardNinety.outcome, Outcome::Never);
    EXPECT_LT(curves.throttleRun.speeds.size(), 10u) << "a speed that no longer changes ends the run";
}

TEST_P(CurvesOfType, NoBrakingNeverStops) {
    settings.Braking[GetParam()] = 0.0f;
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    EXPECT_EQ(curves.brakeStop.outcome, Outcome::Never);
    EXPECT_EQ(curves.handbrakeStop.outcome, Outcome::Never);
}

// An acceleration this small cannot reach 90 % in time, so the run is capped at exactly
// CurvesFrameLimit speeds.
TEST_P(CurvesOfType, ABarelyMovingTrainIsNotWaitedForForever) {
    settings.Acceleration[GetParam()] = 1e-4f;
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    EXPECT_EQ(curves.forwardNinety.outcome, Outcome::NotWithinLimit);
    EXPECT_EQ(curves.throttleRun.speeds.size(), static_cast<std::size_t>(CurvesFrameLimit));
}

TEST_P(CurvesOfType, TopSpeedsAreApproachedRatherThanHeld) {
    // Under power the step falls to 0 only at twice the top speed: the train passes its
    // top speed and goes on gaining, ever more slowly, but never reaches twice it.
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    ASSERT_FALSE(curves.throttleRun.settled);
    // The run's last speed must lie between the top speed and twice it, and above the speed
    // reached after a minute.
    const float tenMinutes = curves.throttleRun.speeds.back();
    EXPECT_GT(tenMinutes, curves.forwardTop);
    EXPECT_LT(tenMinutes, 2.0f * curves.forwardTop);
    EXPECT_GT(tenMinutes, curves.forwardReached) << "still gaining after a minute";
    // The minute's speed is the one the run shows at 60 s, not at 59 or 61.
    EXPECT_GT(curves.forwardReached, curves.throttleRun.SpeedAfter(CurvesReachedAfterSeconds - 1));
    EXPECT_LT(curves.forwardReached, curves.throttleRun.SpeedAfter(CurvesReachedAfterSeconds + 1));
    // Reverse power follows the same curve with the backward top speed.
    EXPECT_LT(curves.reverseRun.speeds.back(), -curves.backwardTop);
    EXPECT_GT(curves.reverseRun.speeds.back(), -2.0f * curves.backwardTop);
    // The backward speed after a minute is kept as a signed, negative velocity.
    EXPECT_LT(curves.backwardReached, 0.0f);
}

// With zero acceleration the run settles at rest, and both minute speeds are exactly 0 rather than
// read from a shorter run.
TEST_P(CurvesOfType, ARunThatSettlesKeepsItsLastSpeedAfterAMinute) {
    settings.Acceleration[GetParam()] = 0.0f;
    const TypeCurves curves = ComputeCurves(GetParam(), settings);
    ASSERT_TRUE(curves.throttleRun.settled);
    EXPECT_EQ(curves.forwardReached, 0.0f);
    EXPECT_EQ(curves.backwardReached, 0.0f);
}

// Runs each CurvesOfType test once for freight and once for trams.
INSTANTIATE_TEST_SUITE_P(Types, CurvesOfType, testing::Values(Freight, Tram),
                         [](const auto& info) { return TypeName(info.param); });

// One derailment case: its name for the test name, the freight sensitivity to set, and the limit
// kind expected.
struct SensitivityCase {
    const char* name;
    float sensitivity;
    DerailmentLimit limit;
};

class DerailmentOfSensitivity : public Curves, public testing::WithParamInterface<SensitivityCase> {};

TEST_P(DerailmentOfSensitivity, SaysWhenTheTrainDerails) {
    settings.Derailment[Freight] = GetParam().sensitivity;
    const TypeCurves curves = ComputeCurves(Freight, settings);
    EXPECT_EQ(curves.derailment, GetParam().limit);
    // Derailment points exist exactly when the limit depends on turn rate; Never and Always come
    // with none.
    EXPECT_EQ(curves.derailmentPoints.empty(), GetParam().limit != DerailmentLimit::TurnRate);
}

// Sensitivity 0 never derails, 1 always does, and every value tried in between gives a turn-rate
// limit.
INSTANTIATE_TEST_SUITE_P(Sensitivities, DerailmentOfSensitivity,
                         testing::Values(SensitivityCase{"Zero", 0.0f, DerailmentLimit::Never},
                                         SensitivityCase{"Small", 0.01f, DerailmentLimit::TurnRate},
                                         SensitivityCase{"Default", 0.88f, DerailmentLimit::TurnRate},
                                         SensitivityCase{"AlmostOne", 0.999f, DerailmentLimit::TurnRate},
                                         SensitivityCase{"One", 1.0f, DerailmentLimit::Always}),
                         [](const auto& info) { return std::string(info.param.name); });

// Worked example with D = 0.75 and top speed 40: at 10 m/s the factor is max(1, 0.5) = 1, so the
// turn rate is 0.25 pi ≈ 0.785 and the radius ≈ 12.7 m; at 30 m/s the factor is 1.5, the rate ≈
// 0.524 and the radius ≈ 57.3 m.
TEST_F(Curves, TheTightestCurveIsTheSpeedOverTheDerailingTurnRate) {
    settings.Derailment[Freight] = 0.75f;
    settings.SpeedForward[Freight] = 40.0f;
    const TypeCurves curves = ComputeCurves(Freight, settings);
    ASSERT_EQ(curves.derailmentPoints.size(), 4u);
    for (const DerailmentPoint& point : curves.derailmentPoints) {
        // (1 - D) pi / f with f = max(1, 2 |v| / top speed).
        const double factor = std::max(1.0, 2.0 * point.speed / 40.0);
        EXPECT_NEAR(point.turnRate, 0.25 * std::numbers::pi / factor, 1e-6) << point.speed;
        EXPECT_FLOAT_EQ(point.radius, point.speed / point.turnRate);
        // The plug-in's own target passes 1 right there.
        EXPECT_LT(kelvane::DerailmentTarget(point.turnRate * 0.999f, point.speed, 0.75f, 40.0f), 1.0f);
        EXPECT_GT(kelvane::DerailmentTarget(point.turnRate * 1.001f, point.speed, 0.75f, 40.0f), 1.0f);
    }
    // Up to half the top speed the speed factor is 1: the same turn rate, a wider curve.
    EXPECT_FLOAT_EQ(curves.derailmentPoints[0].turnRate, curves.derailmentPoints[1].turnRate);
    // Radii must grow strictly with each point, whichever way the turn rate goes.
    for (std::size_t i = 1; i < curves.derailmentPoints.size(); ++i) {
        EXPECT_GT(curves.derailmentPoints[i].radius, curves.derailmentPoints[i - 1].radius);
    }
}

TEST_F(Curves, TheCommandSaysNeverForATopSpeedOfZero) {
    kelvane_test::TempFolder folder;
    kelvane_test::WriteFile("Kelvane.ini", "Train.SpeedForward = 0\nTrain.Acceleration = 1\nTram.SpeedForward = 25\n");
    std::ostringstream out, err;
    // A zero return means success; rows are found by exact text, so their column spacing is
    // checked too.
    EXPECT_EQ(RunCurvesCommand("Kelvane.ini", std::nullopt, out, err), 0);
    EXPECT_NE(out.str().find("throttle from rest to 90 % of the forward top speed      never"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("Derailment, freight train (sensitivity 0): never"), std::string::npos) << out.str();
}

TEST_F(Curves, TheCommandShowsTheSpeedReachedBesideEachTopSpeed) {
    kelvane_test::TempFolder folder;
    kelvane_test::WriteFile("Kelvane.ini", "Train.SpeedForward = 40\nTram.SpeedForward = 25\nTram.Acceleration = 2.4\n"
                                           "Tram.SpeedBackward = 7\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunCurvesCommand("Kelvane.ini", std::nullopt, out, err), 0);
    const std::string text = out.str();
    // Each row is looked up after a newline, so text in the middle of another line cannot match.
    const std::size_t forward = text.find("\nforward top speed");
    const std::size_t reached = text.find("\n  reached after 60 s of full throttle from rest");
    const std::size_t backward = text.find("\nbackward top speed");
    const std::size_t reversed = text.find("\n  reached after 60 s of full reverse from rest");
    ASSERT_NE(reversed, std::string::npos) << text;
    EXPECT_LT(forward, reached);
    EXPECT_LT(reached, backward);
    EXPECT_LT(backward, reversed);
    // The freight train has no acceleration in this file and stands; the tram has passed
    // its top speeds, and the backward one is shown as a speed, not a signed velocity.
    const std::string reachedRow = text.substr(reached + 1, text.find('\n', reached + 1) - reached - 1);
    EXPECT_NE(reachedRow.find(" 0.0 m/s (0 km/h)"), std::string::npos) << reachedRow;
    const std::string reversedRow = text.substr(reversed + 1, text.find('\n', reversed + 1) - reversed - 1);
    EXPECT_EQ(reversedRow.find('-'), std::string::npos) << reversedRow;
    // Skips past the freight column, whose speed is 0 km/h in this file, to reach the tram column;
    // std::stof skips leading spaces, so a row such as "0.0 m/s (0 km/h)   27.3 m/s" reads 27.3.
    const std::size_t tramColumn = reachedRow.find("m/s") + std::string("m/s (0 km/h)").size();
    EXPECT_GT(std::stof(reachedRow.substr(tramColumn)), 25.0f) << reachedRow;
}

}  // namespace
}  // namespace kelvane_sim
