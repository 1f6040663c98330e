// The driving controls in the cab, through the stand-in: each frame's throttle, brake and
// handbrake, and the speed imposed on the train.

#include <gtest/gtest.h>

#include <cmath>

#include "cab/driving.h"
#include "cab/motion_from_game.h"
#include "config/settings.h"
#include "support/cab_frames.h"
#include "support/case_name.h"
#include "world/native_hashes.h"

namespace kelvane {
namespace {

using kelvane_test::CabFrames;
using kelvane_test::CaseName;

using kelvane_test::Brake;
using kelvane_test::FrameTime;
using kelvane_test::Handbrake;
using kelvane_test::Throttle;

// Puts the player in the cab of a freight locomotive or a two-car tram standing on a straight
// line, writes the cab state directly, then runs frames with chosen controls held. Each test reads
// back three things: the speed the plug-in keeps in frames.state, the speed of the world's train,
// and the SET_TRAIN_SPEED call in the native log. Expected one-frame values are built from
// AccelerationStep and BrakingStep, so they follow the same curves the plug-in uses. Board resets
// the global settings record, so tests that change settings must do so after Board.
class Driving : public testing::Test {
protected:
    // The player already in the cab of a train standing on a long line.
    void Board(TrainType type, float speed) {
        // The frames read the plug-in's own record.
        settings = Settings{};
        // The expected numbers below assume these defaults: freight has a top speed of 40 m/s
        // forwards and 15 backwards, acceleration 1.0 and braking 2.5; a tram has acceleration
        // 2.4.
        ApplyDefaults(settings);
        frames.world().AddTrack(sim::Track("line", {{0, 0, 0}, {100000, 0, 0}}, false));
        sim::TrainSpec definition;
        definition.name = "train";
        // Half-way along the 100000-long line, which leaves room in both directions for long runs
        // and for driving backwards.
        definition.distance = 50000.0;
        definition.cars = type == Tram ? std::vector<sim::CarSpec>{{sim::TramModel, false}, {sim::TramModel, true}}
                                 : std::vector<sim::CarSpec>{{sim::FreightLocomotiveModel, false}};
        frames.world().AddTrain(definition);
        frames.world().SetPedIntoVehicle(frames.world().PlayerPed(), frames.world().Trains()[0].cars[0], sim::PassengerSeat);
        // The cab state is written directly instead of boarding through frames; state.speed is
        // then the plug-in's own record, which the next frame imposes on the train.
        frames.state.phase = CabPhase::InCab;
        frames.state.train = frames.world().Trains()[0].cars[0];
        frames.state.trainType = type;
        frames.state.speed = speed;
    }
    double TrainSpeed() { return frames.world().Trains()[0].speed; }

    // The speed that SET_TRAIN_SPEED imposed in the last frame.
    float ImposedSpeed() {
        // The log holds only the last frame's calls, so the first SET_TRAIN_SPEED found is that
        // frame's; it must address the train in the cab state.
        for (const auto& call : sim::hook::CallLog()) {
            if (call.hash == sim::native::SET_TRAIN_SPEED) {
                EXPECT_EQ(call.IntArgument(0), frames.state.train);
                return call.FloatArgument(1);
            }
        }
        ADD_FAILURE() << "no SET_TRAIN_SPEED this frame";
        // NaN makes any comparison or finiteness check by the caller fail as well.
        return NAN;
    }

    CabFrames frames;
};

TEST_F(Driving, TheSpeedIsImposedInEveryFrameEvenWithoutControls) {
    Board(Freight, 7.5f);
    for (int i = 0; i < 5; ++i) {
        frames.Frame();
        // With no control held, 7.5 passes unchanged through every frame, and a positive speed
        // keeps the direction at 1.
        EXPECT_EQ(ImposedSpeed(), 7.5f);
        EXPECT_EQ(TrainSpeed(), 7.5);
    }
    EXPECT_EQ(frames.state.direction, 1);
}

TEST_F(Driving, ThrottleAcceleratesAlongTheAccelerationCurve) {
    Board(Freight, 0.0f);
    frames.Frame({Throttle});
    // From rest the curve gives 0.2 of the acceleration (1.0 m/s² for freight).
    EXPECT_FLOAT_EQ(frames.state.speed, 0.2f * 1.0f * FrameTime);
    // The curve falls towards 0.02 at the 40 m/s top speed, so a long run settles between these
    // bounds.
    frames.Frames(60 * 20, {Throttle});
    EXPECT_GT(frames.state.speed, 15.0f);
    EXPECT_LT(frames.state.speed, 40.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(TrainSpeed()), frames.state.speed) << "the train follows the command";
}

TEST_F(Driving, ThrottleAndBrakeTogetherAddThenTakeOff) {
    Board(Freight, 10.0f);
    frames.Frame({Throttle, Brake});
    // The brake's step is taken at the speed the throttle has just left.
    const float afterThrottle = 10.0f + AccelerationStep(10.0f, 40.0f, 1.0f);
    const float expected = afterThrottle - BrakingStep(afterThrottle, 40.0f, 2.5f);
    EXPECT_FLOAT_EQ(frames.state.speed, expected);
    // At 10 m/s braking is 2.5 × (0.5 + 0.5 × 10/40) ≈ 1.56 m/s², while the acceleration curve
    // gives only about 0.76 m/s².
    EXPECT_LT(frames.state.speed, 10.0f) << "braking outweighs the throttle at 10 m/s";
}

TEST_F(Driving, BrakeThroughZeroIntoReverse) {
    Board(Freight, 0.5f);
    frames.Frame({Brake});
    // At 0.5 m/s braking is 2.5 × (0.5 + 0.5 × 0.5/40) ≈ 1.26 m/s², so the train stops in well
    // under a second.
    EXPECT_FLOAT_EQ(frames.state.speed, 0.5f - BrakingStep(0.5f, 40.0f, 2.5f));
    int framesToStop = 1;
    while (frames.state.speed > 0.0f && framesToStop < 600) {
        frames.Frame({Brake});
        ++framesToStop;
    }
    EXPECT_LT(framesToStop, 60) << "0.5 m/s takes under a second to brake away";
    // Holding the brake at a standstill keeps adding speed backwards, which sets the direction to
    // -1.
    frames.Frames(180, {Brake});
    EXPECT_EQ(frames.state.direction, -1);
    EXPECT_LT(frames.state.speed, -0.5f) << "the brake held at a standstill drives backwards";
    EXPECT_LT(frames.world().FindVehicle(frames.state.train)->velocity.x, 0.0);
}

TEST_F(Driving, ThrottleWhileRollingBackwardsBrakes) {
    Board(Freight, -5.0f);
    frames.Frame({Throttle});
    // With the speed negative, the throttle takes a braking step towards zero, so the step is
    // added.
    EXPECT_FLOAT_EQ(frames.state.speed, -5.0f + BrakingStep(-5.0f, 40.0f, 2.5f));
}

TEST_F(Driving, ReversingUsesTheBackwardTopSpeed) {
    Board(Freight, -1.0f);
    frames.Frame({Brake});
    // The brake while reversing accelerates backwards along the curve, using the backward top
    // speed of 15.
    EXPECT_FLOAT_EQ(frames.state.speed, -1.0f - AccelerationStep(-1.0f, 15.0f, 1.0f));
}

struct HandbrakeCase {
    const char* name;
    TrainType type;
    float from;
    float rest;
};

class HandbrakeRest : public Driving, public testing::WithParamInterface<HandbrakeCase> {};

TEST_P(HandbrakeRest, StopsAtTheRestSpeedOfTheTrainType) {
    Board(GetParam().type, GetParam().from);
    // The loop is capped at 600 frames so a speed that never reaches rest fails the test instead
    // of hanging; a tram rests at -0.04, not 0.
    for (int i = 0; i < 600 && frames.state.speed != GetParam().rest; ++i) frames.Frame({Handbrake});
    EXPECT_EQ(frames.state.speed, GetParam().rest);
    frames.Frames(30, {Handbrake});
    EXPECT_EQ(frames.state.speed, GetParam().rest) << "and stays there while held";
    EXPECT_EQ(ImposedSpeed(), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Types, HandbrakeRest,
                         testing::Values(HandbrakeCase{"FreightRollingForwards", Freight, 8.0f, 0.0f},
                                         HandbrakeCase{"FreightRollingBackwards", Freight, -3.0f, 0.0f},
                                         HandbrakeCase{"FreightAtRest", Freight, 0.0f, 0.0f},
                                         HandbrakeCase{"TramRollingForwards", Tram, 6.0f, static_cast<float>(-0.04)},
                                         HandbrakeCase{"TramAtRest", Tram, 0.0f, static_cast<float>(-0.04)}),
                         CaseName{});

TEST_F(Driving, ATramUsesItsOwnSettings) {
    Board(Tram, 0.0f);
    frames.Frame({Throttle});
    // From rest the curve factor is 0.2, multiplied by the tram's acceleration of 2.4.
    EXPECT_FLOAT_EQ(frames.state.speed, 0.2f * 2.4f * FrameTime);
}

struct ExtremeCase {
    const char* name;
    float speedForward, speedBackward, acceleration, braking;
};

class ExtremeSettings : public Driving, public testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeSettings, NeverHandTheGameAnInfiniteOrUndefinedSpeed) {
    Board(Freight, 0.0f);
    const ExtremeCase& c = GetParam();
    settings.SpeedForward[Freight] = c.speedForward;
    settings.SpeedBackward[Freight] = c.speedBackward;
    settings.Acceleration[Freight] = c.acceleration;
    settings.Braking[Freight] = c.braking;
    // Each pattern is held for 120 frames, and the speed carries over from one pattern to the
    // next.
    const std::set<int> patterns[] = {{Throttle}, {Brake}, {Throttle, Brake}, {Handbrake}, {Brake, Handbrake}};
    for (const std::set<int>& held : patterns) {
        for (int i = 0; i < 120; ++i) {
            frames.Frame(held);
            ASSERT_TRUE(std::isfinite(frames.state.speed)) << c.name;
            ASSERT_TRUE(std::isfinite(ImposedSpeed())) << c.name;
        }
    }
    // Counts non-finite float arguments passed to any native during the whole run.
    EXPECT_EQ(sim::hook::NonFiniteFloatArguments(), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ExtremeSettings,
    testing::Values(ExtremeCase{"NoTopSpeeds", 0.0f, 0.0f, 1.0f, 2.5f},
                    ExtremeCase{"NegativeTopSpeeds", -40.0f, -15.0f, 1.0f, 2.5f},
                    ExtremeCase{"TinyTopSpeeds", 1e-30f, 1e-30f, 1.0f, 2.5f},
                    ExtremeCase{"LargestValues", 3.4e38f, 3.4e38f, 3.4e38f, 3.4e38f},
                    ExtremeCase{"LargestAcceleration", 40.0f, 15.0f, 3.4e38f, 2.5f},
                    ExtremeCase{"NegativeAccelerationAndBraking", 40.0f, 15.0f, -3.4e38f, -3.4e38f},
                    // As a file without these keys leaves them.
                    ExtremeCase{"AllZero", 0.0f, 0.0f, 0.0f, 0.0f}),
    CaseName{});

TEST_F(Driving, WithoutATopSpeedTheTrainHasNoPowerButStillBrakes) {
    Board(Freight, 0.0f);
    settings.SpeedForward[Freight] = 0.0f;
    settings.SpeedBackward[Freight] = 0.0f;
    frames.Frames(60, {Throttle});
    EXPECT_EQ(frames.state.speed, 0.0f);
    frames.state.speed = 10.0f;
    frames.Frame({Brake});
    // With no top speed, braking uses its full value of 2.5, not the half it would give at rest.
    EXPECT_FLOAT_EQ(frames.state.speed, 10.0f - 2.5f * FrameTime) << "the full braking value";
}

TEST_F(Driving, AFrameTimeOfZeroChangesNothing) {
    Board(Freight, 5.0f);
    frames.Frames(10, {Throttle, Brake, Handbrake}, 0.0f);
    // Every step is scaled by the frame time, so even with all three controls held the speed stays
    // at 5.
    EXPECT_EQ(frames.state.speed, 5.0f);
}

}  // namespace
}  // namespace kelvane
