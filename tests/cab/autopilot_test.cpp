// The engineer's driving after the player jumped off, through the stand-in: when the
// engineer looks, what each engineer mode commands, and how following the player brings
// the train towards the player and stops it there.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cab/autopilot.h"
#include "cab/motion_from_game.h"
#include "config/settings.h"
#include "support/cab_frames.h"
#include "support/case_name.h"
#include "support/default_settings.h"
#include "world/native_hashes.h"

namespace kelvane {
namespace {

using kelvane_test::CabFrames;
using kelvane_test::CaseNameFromText;

// Halfway along the 20 000 m line that HandOver lays, so even the 251 m cases here, ahead or
// behind, stay on the track.
constexpr double LeadPosition = 10000.0;  // of the lead car along a straight line on the x axis
// One evaluation per 21 frames: counting up from 0 the first comes at frame 21, from 15 at frame
// 6, from 20 at the very next frame (see EvaluationFrames).
constexpr int EvaluationInterval = 21;

// Each test hands a train to the engineer, moves the player about the test world, and reads the
// engineer's phase and commands off CabState and the per-frame call log.
class Autopilot : public testing::Test {
protected:
    // The frames read the plug-in's own record.
    void SetUp() override { settings = kelvane_test::DefaultSettings(); }
    // Across the whole test, no native may receive a NaN or infinite float, whatever the case
    // drives the speeds or frame time to.
    void TearDown() override { EXPECT_EQ(sim::hook::NonFiniteFloatArguments(), 0u); }

    // A freight train on a long line, just left to the engineer as leaving the cab leaves
    // it: running at the given speed, which is also its cruise speed and the engineer's.
    void HandOver(EngineerMode mode, float speed, bool againstTrack = false) {
        // 20 000 m of straight track on the x axis from the origin; the train is put on it at
        // LeadPosition.
        frames.world().AddTrack(sim::Track("line", {{0, 0, 0}, {20000, 0, 0}}, false));
        const sim::ModelHash car = sim::ModelFromName("freightcar");
        sim::TrainSpec definition;
        definition.name = "train";
        definition.distance = LeadPosition;
        definition.againstTrack = againstTrack;
        // Locomotive first, so cars[0] is the lead car whose handle every cruise command must
        // carry.
        definition.cars = {{sim::FreightLocomotiveModel, false}, {car, false}, {car, false}};
        definition.speed = speed;
        frames.world().AddTrain(definition);
        // Trains()[0] stays this train even after a test adds a second train, so the helpers below
        // keep reading it.
        lead = frames.world().Trains()[0].cars[0];
        // The game's cruise speed matches the running speed, so a released train keeps its speed:
        // KeepSpeed ends at 8 and FollowRange at 6.
        frames.world().SetTrainCruiseSpeed(lead, speed);
        // The same fields leaving the cab sets; autopilotFrameCount is left as it is, so the first
        // evaluation comes at frame 21 unless a test sets it.
        frames.state.phase = CabPhase::OnFoot;
        frames.state.train = lead;
        frames.state.engineerMode = mode;
        frames.state.autopilotTrain = lead;
        frames.state.autopilotPhase = AutopilotPhase::Undecided;
        frames.state.autopilotSpeed = speed;
    }
    // Skips the wait for the first evaluation: the next frame evaluates.
    void EvaluateNextFrame() { frames.state.autopilotFrameCount = EvaluationInterval - 1; }

    // Only valid after HandOver: FindVehicle is dereferenced without a check.
    sim::Vec3 LeadAt() { return frames.world().FindVehicle(lead)->position; }
    double TrainSpeed() { return frames.world().Trains()[0].speed; }
    double CruiseSpeed() { return frames.world().Trains()[0].cruiseSpeed; }
    // +1 when the train faces along the x axis, -1 when it faces against it.
    double TrainFacing() { return frames.world().FindVehicle(lead)->forward.x; }

    // The player on foot, this far ahead of the lead car along its heading and this far to
    // its right.
    void PlacePlayer(double ahead, double right, double height = 1.0) {
        // Example: facing -1, ahead 150, right 5 puts the player at x - 150, y + 5, which is ahead
        // and to the right of a train heading along -x.
        const sim::Vec3 at = LeadAt();
        const double facing = TrainFacing();
        frames.world().PlacePed(frames.world().PlayerPed(), {at.x + ahead * facing, at.y - right * facing, height},
                                0.0);
    }
    sim::Vec3 PlayerAt() { return frames.world().FindPed(frames.world().PlayerPed())->position; }
    // How far ahead of the lead car the player is along the track (negative: behind).
    double PlayerAhead() { return (PlayerAt().x - LeadAt().x) * TrainFacing(); }

    // Whether the engineer looked at the situation in the last frame.
    static bool Evaluated() {
        // An existence check of the train is the mark of an evaluation; these tests rely on it
        // appearing only in evaluation frames.
        for (const auto& call : sim::hook::CallLog()) {
            if (call.hash == sim::native::DOES_ENTITY_EXIST) return true;
        }
        return false;
    }
    // The cruise speed commanded in the last frame, if any.
    std::optional<float> CommandedCruise() {
        std::optional<float> commanded;
        // A second cruise command in one frame, or one for a train other than lead, fails the
        // check; the last one seen is returned.
        for (const auto& call : sim::hook::CallLog()) {
            if (call.hash != sim::native::SET_TRAIN_CRUISE_SPEED) continue;
            EXPECT_FALSE(commanded) << "one command a frame";
            EXPECT_EQ(call.IntArgument(0), lead);
            commanded = call.FloatArgument(1);
        }
        return commanded;
    }
    // Runs the frames of one interval short of the next evaluation, counted from one, with
    // a look after each.
    template <typename Check>
    void FramesBeforeTheNextEvaluation(Check check) {
        // 20 frames, 1 to 20: started right after an evaluation, the frame after these is the next
        // evaluation.
        for (int frame = 1; frame < EvaluationInterval; ++frame) {
            frames.Frame();
            check(frame);
        }
    }
    // Runs frames until the next evaluation has happened, at most one interval.
    void UntilEvaluated() {
        // Stops at the first frame that evaluated, so CommandedCruise and the phase read
        // afterwards are that frame's.
        for (int i = 0; i < EvaluationInterval; ++i) {
            frames.Frame();
            if (Evaluated()) return;
        }
        ADD_FAILURE() << "no evaluation within " << EvaluationInterval << " frames";
    }

    // Holds the CabState and the world that every frame runs against.
    CabFrames frames;
    // The lead car's handle, set by HandOver; 0 until then, which also stands for released in
    // autopilotTrain.
    sim::Handle lead = 0;
};

// --- when the engineer looks ---------------------------------------------------------

struct CountCase {
    const char* name;
    int countAtHandOver;  // carried over from an earlier hand-over
    int firstEvaluation;  // frame of the first evaluation after the hand-over
};

// Each case sets autopilotFrameCount before the first frame and says on which frame the first
// evaluation must fall.
class EvaluationFrames : public Autopilot, public testing::WithParamInterface<CountCase> {};

// With the player 150 m ahead the first evaluation drives forward; before it nothing is commanded
// and the phase stays Undecided, after it a cruise speed goes out every frame.
TEST_P(EvaluationFrames, ComeEveryTwentyFirstFrameAndNothingIsCommandedBeforeTheFirst) {
    HandOver(EngineerMode::FollowPlayer, 5.0f);
    PlacePlayer(150.0, 5.0);
    frames.state.autopilotFrameCount = GetParam().countAtHandOver;
    std::vector<int> evaluations;
    // Running to the first evaluation plus three intervals is enough to see four evaluations.
    for (int frame = 1; frame <= GetParam().firstEvaluation + 3 * EvaluationInterval; ++frame) {
        frames.Frame();
        if (Evaluated()) evaluations.push_back(frame);
        if (frame < GetParam().firstEvaluation) {
            ASSERT_FALSE(CommandedCruise()) << "frame " << frame;
            ASSERT_EQ(frames.state.autopilotPhase, AutopilotPhase::Undecided);
        } else {
            ASSERT_TRUE(CommandedCruise()) << "once following, every frame commands; frame " << frame;
        }
    }
    const int first = GetParam().firstEvaluation;
    // Whatever count was carried over, later evaluations keep the full 21-frame spacing.
    EXPECT_EQ(evaluations, (std::vector<int>{first, first + 21, first + 42, first + 63}));
}

// The expected first frames are 21 minus the carried count: 21 - 0 = 21, 21 - 15 = 6, 21 - 20 = 1.
INSTANTIATE_TEST_SUITE_P(Counts, EvaluationFrames,
                         testing::Values(CountCase{"FreshCount", 0, 21}, CountCase{"CountLeftAtFifteen", 15, 6},
                                         CountCase{"CountLeftAtTwenty", 20, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that the phase changes only at evaluations, not when the player moves.
TEST_F(Autopilot, BetweenEvaluationsThePhaseHoldsHoweverThePlayerMoves) {
    HandOver(EngineerMode::FollowPlayer, 0.0f);
    PlacePlayer(150.0, 5.0);
    EvaluateNextFrame();
    frames.Frame();
    // A train at rest with the player 150 m ahead sets off forward at once.
    ASSERT_EQ(frames.state.autopilotPhase, AutopilotPhase::DriveForward);
    PlacePlayer(-100.0, 5.0);  // suddenly behind the train
    FramesBeforeTheNextEvaluation([&](int frame) {
        EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::DriveForward) << "frame " << frame;
        EXPECT_GT(*CommandedCruise(), 0.0f);
    });
    frames.Frame();
    // After 21 frames of driving forward the train is moving, so the engineer brakes rather than
    // reversing straight away.
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::BrakeToStop) << "the next evaluation reacts";
}

// --- keeping the speed, stopping the train, a vanished train ------------------------

struct ReleaseCase {
    const char* name;
    EngineerMode mode;
    std::optional<float> commandAtRelease;
    double finalSpeed;  // where the game's control then takes the train
};

class ReleasingModes : public Autopilot, public testing::WithParamInterface<ReleaseCase> {};

// KeepSpeed and StopTrain both end the engineer's control at the first evaluation, leaving the
// game's own control to hold or stop the train.
TEST_P(ReleasingModes, LetGoAtTheFirstEvaluationAndLeaveTheTrainToTheGame) {
    const ReleaseCase& c = GetParam();
    HandOver(c.mode, 8.0f);
    PlacePlayer(60.0, 5.0);
    FramesBeforeTheNextEvaluation([&](int frame) {
        EXPECT_FALSE(CommandedCruise()) << "frame " << frame;
        EXPECT_EQ(frames.state.autopilotTrain, lead);
    });
    frames.Frame();
    // A zeroed autopilotTrain is how a release shows.
    EXPECT_EQ(frames.state.autopilotTrain, 0);
    // KeepSpeed sends nothing; StopTrain sends one cruise speed of 0 in the same frame it
    // releases.
    EXPECT_EQ(CommandedCruise(), c.commandAtRelease);
    // 600 more frames give the game time to settle the train at its cruise speed, with no further
    // command from the engineer.
    for (int frame = 0; frame < 60 * 10; ++frame) {
        frames.Frame();
        ASSERT_FALSE(CommandedCruise()) << "nothing after the release";
    }
    // Exact equality: the train's speed must be exactly its cruise speed, not merely near it.
    EXPECT_EQ(TrainSpeed(), c.finalSpeed);
    EXPECT_EQ(CruiseSpeed(), c.finalSpeed);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReleasingModes,
                         testing::Values(ReleaseCase{"KeepSpeedGoesOnAtTheHandOverSpeed", EngineerMode::KeepSpeed,
                                                     std::nullopt, 8.0},
                                         ReleaseCase{"StopTrainCommandsZeroAndTheGameStopsIt", EngineerMode::StopTrain,
                                                     0.0f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A train that vanishes after the engineer started following keeps its handle in autopilotTrain
// until the next evaluation.
TEST_F(Autopilot, AVanishedTrainIsReleasedAtTheNextEvaluationWithoutACommand) {
    HandOver(EngineerMode::FollowPlayer, 4.0f);
    PlacePlayer(150.0, 5.0);
    EvaluateNextFrame();
    frames.Frame();
    // Done just after an evaluation, so 20 frames pass before the engineer looks again.
    frames.world().VanishTrain("train");
    // Commands to a train that is gone do nothing; the next evaluation notices.
    FramesBeforeTheNextEvaluation(
        [&](int frame) { EXPECT_EQ(frames.state.autopilotTrain, lead) << "frame " << frame; });
    frames.Frame();
    EXPECT_EQ(frames.state.autopilotTrain, 0);
    // The release of a vanished train sends no cruise speed to the missing handle.
    EXPECT_FALSE(CommandedCruise());
}

// Unlike the StopTrain case above, where the train still exists, no zero command goes out.
TEST_F(Autopilot, AStopOrderForATrainThatIsGoneSendsNothing) {
    HandOver(EngineerMode::StopTrain, 4.0f);
    EvaluateNextFrame();
    frames.world().VanishTrain("train");
    frames.Frame();
    EXPECT_EQ(frames.state.autopilotTrain, 0);
    EXPECT_FALSE(CommandedCruise());
}

// --- following the player ------------------------------------------------------------

struct FollowCase {
    const char* name;
    // Together with playerRight, fed to PlacePlayer, so the placement follows the train's facing.
    double playerAhead;  // m along the train's heading from the lead car; negative behind
    double playerRight;
    float speed;  // at the hand-over, along the heading
    // True puts the train on the track facing against it, so "ahead" is along -x.
    bool againstTrack;
};

class FollowingThePlayer : public Autopilot, public testing::WithParamInterface<FollowCase> {};

// Runs up to 5400 frames until the train has first moved towards the player and then rested.
TEST_P(FollowingThePlayer, DrivesTowardsThePlayerAndComesToRestNearThePlayer) {
    const FollowCase& c = GetParam();
    HandOver(EngineerMode::FollowPlayer, c.speed, c.againstTrack);
    PlacePlayer(c.playerAhead, c.playerRight);
    // The sign that speeds towards the player carry: +1 for a player ahead, -1 for one behind.
    const double towards = c.playerAhead > 0.0 ? 1.0 : -1.0;
    bool drove = false;
    int frame = 0;
    for (; frame < 60 * 90; ++frame) {
        frames.Frame();
        const auto cruise = CommandedCruise();
        // Both the command and the train's own speed must exceed 1 m/s towards the player, so the
        // game has actually followed the command.
        if (cruise && *cruise * towards > 1.0f && TrainSpeed() * towards > 1.0) drove = true;
        // Resting needs all three: BrakeToStop, the engineer's speed exactly 0, and the train's
        // speed exactly 0.
        const bool resting = frames.state.autopilotPhase == AutopilotPhase::BrakeToStop &&
                             frames.state.autopilotSpeed == 0.0f && TrainSpeed() == 0.0;
        if (drove && resting) break;
    }
    ASSERT_TRUE(drove) << "neither the cruise speed nor the train ever went towards the player";
    ASSERT_LT(frame, 60 * 90) << "never came to rest";
    // At rest within 25 m the engineer does not set off again.
    EXPECT_LE(std::fabs(PlayerAhead()), 25.0);
    // And stays there while the player stands still.
    frames.Frames(10 * EvaluationInterval);
    // Ten further evaluations leave the train where it is.
    EXPECT_EQ(TrainSpeed(), 0.0);
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::BrakeToStop);
}

// The last case is about 192 m from the train in a straight line (120 ahead, 150 to the side),
// still inside the 250 m range, so it is followed.
INSTANTIATE_TEST_SUITE_P(
    Starts, FollowingThePlayer,
    testing::Values(FollowCase{"player far ahead of a train at rest", 180.0, 5.0, 0.0f, false},
                    FollowCase{"player behind a train at rest", -150.0, 5.0, 0.0f, false},
                    FollowCase{"player behind a train that faces against the track", -150.0, -5.0, 0.0f, true},
                    FollowCase{"player ahead of a train that is rolling towards the player", 200.0, 5.0, 6.0f, false},
                    FollowCase{"player behind a train that is rolling away", -120.0, 5.0, 6.0f, false},
                    FollowCase{"player ahead but well to the side", 120.0, 150.0, 0.0f, false}),
    CaseNameFromText{});


struct BesideCase {
    const char* name;
    double playerRight;
    float speed;
};

class PlayerBesideTheTrain : public Autopilot, public testing::WithParamInterface<BesideCase> {};

// With the player level with the lead car the gap along the track is about 0, so the engineer
// brakes and stays braking for 630 frames, up to 240 m to the side.
TEST_P(PlayerBesideTheTrain, MakesTheEngineerBrakeAndStayStopped) {
    HandOver(EngineerMode::FollowPlayer, GetParam().speed);
    PlacePlayer(0.0, GetParam().playerRight);
    EvaluateNextFrame();
    for (int frame = 0; frame < 30 * EvaluationInterval; ++frame) {
        frames.Frame();
        ASSERT_EQ(frames.state.autopilotPhase, AutopilotPhase::BrakeToStop) << "frame " << frame;
        // Braking commands never reverse and never exceed the hand-over speed.
        ASSERT_GE(*CommandedCruise(), 0.0f);
        ASSERT_LE(*CommandedCruise(), GetParam().speed);
    }
    EXPECT_EQ(frames.state.autopilotSpeed, 0.0f);
    EXPECT_EQ(TrainSpeed(), 0.0);
    // Being far to the side but within range does not release the train.
    EXPECT_EQ(frames.state.autopilotTrain, lead);
}

INSTANTIATE_TEST_SUITE_P(Sides, PlayerBesideTheTrain,
                         testing::Values(BesideCase{"close beside a train at rest", 5.0, 0.0f},
                                         BesideCase{"150 m to the side of a train at rest", 150.0, 0.0f},
                                         BesideCase{"240 m to the other side", -240.0, 0.0f},
                                         BesideCase{"200 m to the side of a train rolling past", 200.0, 4.0f}),
                         CaseNameFromText{});

// The player walks 60 m ahead from beside the resting train; the loop ends at the first evaluation
// that starts driving forward.
TEST_F(Autopilot, AtRestTheEngineerSetsOffOnlyOnceThePlayerIsMoreThan25MetresAway) {
    HandOver(EngineerMode::FollowPlayer, 0.0f);
    PlacePlayer(0.0, 5.0);
    const sim::Vec3 from = PlayerAt();
    // 1.2 is the walking speed, in m/s, used again below to undo one frame's walk.
    frames.world().WalkPedTo(frames.world().PlayerPed(), {from.x + 60.0 * TrainFacing(), from.y, from.z}, 1.2);
    double gapAtStart = 0.0;
    double gapBefore = 0.0;
    for (int frame = 0; frame < 60 * 60 && gapAtStart == 0.0; ++frame) {
        frames.Frame();
        if (!Evaluated()) continue;
        // The player moved one step after the engineer looked.
        const double gap = PlayerAhead() - 1.2 * CabFrames::DefaultFrameTime;
        if (frames.state.autopilotPhase == AutopilotPhase::DriveForward) {
            gapAtStart = gap;
        } else {
            ASSERT_EQ(frames.state.autopilotPhase, AutopilotPhase::BrakeToStop);
            ASSERT_EQ(*CommandedCruise(), 0.0f) << "standing still at a gap of " << gap;
            gapBefore = gap;
        }
    }
    EXPECT_GT(gapAtStart, 25.0);
    // If the previous evaluation had seen more than 25 m it would already have set off.
    EXPECT_LE(gapBefore, 25.0) << "the evaluation before the start still saw the player near";
    EXPECT_GT(*CommandedCruise(), 0.0f);
}

struct SetOffCase {
    const char* name;
    float speed;  // the engineer's, braking
    // Where the player stands, ahead of the lead car along the heading (negative behind);
    // with fromStoppingDistance counted on from the stopping distance plus 15 m in the
    // direction the train rolls.
    double playerAhead;
    bool fromStoppingDistance;
    AutopilotPhase next;
};

class SettingOff : public Autopilot, public testing::WithParamInterface<SetOffCase> {};

// The train is put straight into BrakeToStop at a given engineer speed, and the next evaluation
// must choose the case's phase.
TEST_P(SettingOff, NeedsMoreThan25MetresAndMoreThanTheStoppingDistancePlus15) {
    const SetOffCase& c = GetParam();
    HandOver(EngineerMode::FollowPlayer, c.speed);
    // The frame time this frame sets is the one StoppingDistance uses on the next line.
    frames.Frame();  // gives the frame time that the stopping distance is taken with
    frames.state.autopilotPhase = AutopilotPhase::BrakeToStop;
    EvaluateNextFrame();
    double ahead = c.playerAhead;
    if (c.fromStoppingDistance) {
        // Example: speed 12 with offset -1 places the player 1 m short of stopping distance plus
        // 15 ahead; with speed -12 copysign puts the same distance behind.
        const double reach = StoppingDistance(c.speed, settings.EngineerBraking) + 15.0;
        ahead = std::copysign(reach + c.playerAhead, c.speed);
    }
    PlacePlayer(ahead, 5.0);
    frames.Frame();
    ASSERT_TRUE(Evaluated());
    EXPECT_EQ(frames.state.autopilotPhase, c.next) << "player " << ahead << " m ahead";
    EXPECT_TRUE(std::isfinite(*CommandedCruise()));
}

// At rest the threshold is strictly more than 25 m: 24 m stays braking, 26 m sets off. Rolling
// away from the player keeps braking, while a creep of 0.001 m/s towards the player counts like
// rest.
INSTANTIATE_TEST_SUITE_P(
    Situations, SettingOff,
    testing::Values(
        SetOffCase{"at rest 24 m from the player", 0.0f, 24.0, false, AutopilotPhase::BrakeToStop},
        SetOffCase{"at rest 26 m from the player", 0.0f, 26.0, false, AutopilotPhase::DriveForward},
        SetOffCase{"at rest 26 m from a player behind", 0.0f, -26.0, false, AutopilotPhase::DriveBackward},
        SetOffCase{"rolling towards the player within the stopping distance plus 15", 12.0f, -1.0, true,
                   AutopilotPhase::BrakeToStop},
        SetOffCase{"rolling towards the player beyond the stopping distance plus 15", 12.0f, 1.0, true,
                   AutopilotPhase::DriveForward},
        SetOffCase{"rolling backwards towards a player behind, within the stopping distance plus 15", -12.0f, -1.0,
                   true, AutopilotPhase::BrakeToStop},
        SetOffCase{"rolling backwards towards a player behind, beyond the stopping distance plus 15", -12.0f, 1.0,
                   true, AutopilotPhase::DriveBackward},
        SetOffCase{"rolling backwards away from a player ahead", -3.0f, 100.0, false, AutopilotPhase::BrakeToStop},
        SetOffCase{"rolling away from a player behind", 3.0f, -100.0, false, AutopilotPhase::BrakeToStop},
        SetOffCase{"creeping at a millimetre a second towards the player", 0.001f, 100.0, false,
                   AutopilotPhase::DriveForward},
        SetOffCase{"creeping backwards at a millimetre a second towards a player behind", -0.001f, -100.0, false,
                   AutopilotPhase::DriveBackward}),
    CaseNameFromText{});

// With zero braking the engineer still brakes after five evaluations, with the player 200 m ahead
// of a train at rest, where default braking sets off.
TEST_F(Autopilot, WithoutBrakesTheEngineerNeverSetsOff) {
    settings.EngineerBraking = 0.0f;
    HandOver(EngineerMode::FollowPlayer, 0.0f);
    PlacePlayer(200.0, 5.0);
    frames.Frames(5 * EvaluationInterval);
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::BrakeToStop);
    EXPECT_EQ(*CommandedCruise(), 0.0f);
}

// With the player 150 m behind, the first evaluation is at frame 21, and from then on every
// frame's command must be more negative than the last.
TEST_F(Autopilot, APlayerBehindMakesTheEngineerCommandAGrowingBackwardSpeed) {
    HandOver(EngineerMode::FollowPlayer, 0.0f);
    PlacePlayer(-150.0, 5.0);
    float previous = 0.0f;
    for (int frame = 0; frame < 3 * EvaluationInterval; ++frame) {
        frames.Frame();
        // frame is counted from 0, so frame + 1 is the frame's number and 21 is the first
        // evaluation.
        if (frame + 1 < EvaluationInterval) continue;
        ASSERT_EQ(frames.state.autopilotPhase, AutopilotPhase::DriveBackward);
        const float cruise = *CommandedCruise();
        EXPECT_LT(cruise, previous);
        // The engineer's own speed and the command are the same value each frame.
        EXPECT_EQ(cruise, frames.state.autopilotSpeed);
        previous = cruise;
    }
    EXPECT_LT(TrainSpeed(), 0.0) << "the game's control rolls the train backwards";
}

struct RangeCase {
    const char* name;
    double ahead, right, height;
    bool released;
};

class FollowRange : public Autopilot, public testing::WithParamInterface<RangeCase> {};

// Release depends on horizontal distance only; a released train keeps cruising at 6 m/s.
TEST_P(FollowRange, EndsBeyond250MetresHorizontallyAndTheTrainKeepsItsLastCruiseSpeed) {
    const RangeCase& c = GetParam();
    HandOver(EngineerMode::FollowPlayer, 6.0f);
    frames.state.autopilotPhase = AutopilotPhase::DriveForward;
    EvaluateNextFrame();
    // Placed along raw x and y rather than by facing; HandOver here faces +x, so ahead is +x.
    frames.world().PlacePed(frames.world().PlayerPed(), {LeadAt().x + c.ahead, LeadAt().y - c.right, c.height}, 0.0);
    frames.Frame();
    ASSERT_TRUE(Evaluated());
    EXPECT_EQ(frames.state.autopilotTrain, c.released ? 0 : lead);
    EXPECT_EQ(CommandedCruise().has_value(), !c.released);
    if (!c.released) return;
    frames.Frames(60 * 5);
    EXPECT_FALSE(CommandedCruise());
    EXPECT_EQ(CruiseSpeed(), 6.0);
    EXPECT_EQ(TrainSpeed(), 6.0);
}

// Examples: 180 ahead and 180 to the side is about 254.6 m, so the train is released; 200 ahead
// and 400 up counts as 200 m, so it is kept; exactly 250 m is kept.
INSTANTIATE_TEST_SUITE_P(
    Distances, FollowRange,
    testing::Values(RangeCase{"251 m ahead", 251.0, 0.0, 1.0, true},
                    RangeCase{"exactly 250 m ahead", 250.0, 0.0, 1.0, false},
                    RangeCase{"251 m behind", -251.0, 0.0, 1.0, true},
                    RangeCase{"251 m to the side", 0.0, 251.0, 1.0, true},
                    RangeCase{"180 m ahead and 180 m to the side", 180.0, 180.0, 1.0, true},
                    RangeCase{"200 m ahead and 400 m up", 200.0, 0.0, 400.0, false}),
    CaseNameFromText{});

// While the player rides another train, the engineer commands nothing and keeps its last speed;
// once the player is off, it picks up again through BrakeToStop.
TEST_F(Autopilot, WhileThePlayerRidesAnyTrainTheEngineerWaitsThenResumesThroughBraking) {
    HandOver(EngineerMode::FollowPlayer, 0.0f);
    PlacePlayer(200.0, 5.0);
    EvaluateNextFrame();
    frames.Frames(3 * EvaluationInterval);
    ASSERT_EQ(frames.state.autopilotPhase, AutopilotPhase::DriveForward);
    const float lastCommand = *CommandedCruise();
    ASSERT_GT(lastCommand, 1.0f);

    // Another train, standing on a line alongside; the player gets in as a passenger.
    frames.world().AddTrack(sim::Track("siding", {{0, 30, 0}, {20000, 30, 0}}, false));
    sim::TrainSpec other;
    other.name = "other";
    // Index 1 is the siding just added.
    other.track = 1;
    // 150 m further along than the handed-over train's starting point.
    other.distance = LeadPosition + 150.0;
    other.cars = {{sim::FreightLocomotiveModel, false}};
    frames.world().AddTrain(other);
    frames.world().SetPedIntoVehicle(frames.world().PlayerPed(), frames.world().FindTrainCar("other", 0),
                                     sim::PassengerSeat);
    UntilEvaluated();
    // The phase is reset to Undecided, not left at DriveForward.
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::Undecided);
    EXPECT_FALSE(CommandedCruise());
    for (int frame = 0; frame < 3 * EvaluationInterval; ++frame) {
        frames.Frame();
        ASSERT_FALSE(CommandedCruise()) << "nothing is commanded while the player rides";
    }
    EXPECT_EQ(frames.state.autopilotTrain, lead);
    // autopilotSpeed still holds the last command, and the next evaluation after riding starts
    // from it.
    EXPECT_EQ(frames.state.autopilotSpeed, lastCommand);
    EXPECT_EQ(CruiseSpeed(), lastCommand) << "the train keeps the cruise speed last sent";

    // Off again, behind the train that still rolls on: brake first, then come back.
    PlacePlayer(-80.0, 5.0);
    UntilEvaluated();
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::BrakeToStop);
    EXPECT_LT(*CommandedCruise(), lastCommand);
    // Up to 1800 frames for the train to stop and then reverse towards the player.
    for (int frame = 0; frame < 60 * 30 && frames.state.autopilotPhase != AutopilotPhase::DriveBackward; ++frame) {
        frames.Frame();
    }
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::DriveBackward);
}

struct ExtremeHandOverCase {
    const char* name;
    float speed;  // at the hand-over
    double playerAhead;
    float frameTime;
};

class ExtremeHandOver : public Autopilot, public testing::WithParamInterface<ExtremeHandOverCase> {};

// Extreme speeds and frame times must never produce a non-finite autopilotSpeed or cruise command;
// TearDown also checks every native argument.
TEST_P(ExtremeHandOver, NeverHandsTheGameAnInfiniteOrUndefinedCruiseSpeed) {
    const ExtremeHandOverCase& c = GetParam();
    HandOver(EngineerMode::FollowPlayer, c.speed);
    PlacePlayer(c.playerAhead, 5.0);
    EvaluateNextFrame();
    for (int frame = 0; frame < 10 * EvaluationInterval; ++frame) {
        frames.Frame({}, c.frameTime);
        ASSERT_TRUE(std::isfinite(frames.state.autopilotSpeed)) << "frame " << frame;
        const auto cruise = CommandedCruise();
        ASSERT_TRUE(!cruise || std::isfinite(*cruise)) << "frame " << frame;
    }
}

// 3.4e38 is just under the largest float, about 3.4028e38, so squaring or adding to such a speed
// would overflow; the zero and 60 s frame times test the other extremes of frameTime.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeHandOver,
    testing::Values(ExtremeHandOverCase{"the largest speed forward", 3.4e38f, 100.0, CabFrames::DefaultFrameTime},
                    ExtremeHandOverCase{"the largest speed backward", -3.4e38f, -100.0, CabFrames::DefaultFrameTime},
                    ExtremeHandOverCase{"a frame time of zero", 10.0f, 100.0, 0.0f},
                    ExtremeHandOverCase{"a frame time of a whole minute", 10.0f, 200.0, 60.0f}),
    CaseNameFromText{});

// --- the engineer's judgement on its own ---------------------------------------------

struct BehindCase {
    const char* name;
    float headingX, headingY, towardsX, towardsY;
    bool behind;
};

class BehindTheTrain : public testing::TestWithParam<BehindCase> {};

// The rows agree with a sign test on the dot product of heading and towards: (3,4)·(40,-30) = 0 is
// not behind, (1,0)·(-0.01,50) = -0.01 is behind, and a zero vector gives 0, which is not behind.
TEST_P(BehindTheTrain, IsBeyondARightAngleToTheHeading) {
    const BehindCase& c = GetParam();
    EXPECT_EQ(IsBehindTrain(c.headingX, c.headingY, c.towardsX, c.towardsY), c.behind);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, BehindTheTrain,
    testing::Values(BehindCase{"straight ahead", 1, 0, 40, 0, false},
                    BehindCase{"exactly at right angles to the left", 1, 0, 0, 50, false},
                    BehindCase{"exactly at right angles to the right", 1, 0, 0, -200, false},
                    BehindCase{"at right angles to a diagonal heading", 3, 4, 40, -30, false},
                    BehindCase{"a hair beyond the right angle", 1, 0, -0.01f, 50, true},
                    BehindCase{"straight behind", 1, 0, -40, 0, true},
                    BehindCase{"behind a diagonal heading", 3, 4, -3, -4, true},
                    BehindCase{"on the train's position", 1, 0, 0, 0, false}),
    CaseNameFromText{});

struct PhaseCase {
    const char* name;
    AutopilotPhase current;
    // stop is the stopping distance and gap the distance to the player along the track, both in m;
    // the brace order must match what NextFollowPhase expects.
    float stop, gap;
    bool behind;
    float speed;
    AutopilotPhase next;
};

class FollowPhaseTable : public testing::TestWithParam<PhaseCase> {};

TEST_P(FollowPhaseTable, GivesTheNextPhase) {
    const PhaseCase& c = GetParam();
    // Tests the phase choice alone, with no world, frames or commands.
    EXPECT_EQ(NextFollowPhase(c.current, {c.stop, c.gap, c.behind}, c.speed), c.next);
}

// Short names keep the table's rows on one line each.
constexpr auto U = AutopilotPhase::Undecided;
constexpr auto F = AutopilotPhase::DriveForward;
constexpr auto B = AutopilotPhase::DriveBackward;
constexpr auto S = AutopilotPhase::BrakeToStop;

// Driving keeps on while gap >= 15 and stop <= gap (40 vs 40 keeps driving, 40.01 vs 40 brakes).
// Braking sets off only when gap > 25 and gap > stop + 15 (25 + 15 = 40 stays, 40.01 sets off),
// and only at rest or when moving towards the player. A driving train at exactly 0 m/s turns
// straight to the player's side.
INSTANTIATE_TEST_SUITE_P(
    Rows, FollowPhaseTable,
    testing::Values(
        PhaseCase{"undecided with the player far ahead sets off at once", U, 0, 100, false, 0, F},
        PhaseCase{"undecided with the player near brakes", U, 0, 20, false, 0, S},
        PhaseCase{"forward with room keeps driving", F, 30, 100, false, 10, F},
        PhaseCase{"forward at exactly 15 m with room keeps driving", F, 0, 15, false, 0.5f, F},
        PhaseCase{"forward closer than 15 m brakes", F, 0, 14.99f, false, 0.5f, S},
        PhaseCase{"forward just able to stop short keeps driving", F, 40, 40, false, 15, F},
        PhaseCase{"forward no longer able to stop short brakes", F, 40.01f, 40, false, 15, S},
        PhaseCase{"forward with the player passed behind brakes", F, 5, 100, true, 5, S},
        PhaseCase{"forward at rest with the player behind reverses at once", F, 0, 100, true, 0, B},
        PhaseCase{"backward with room keeps reversing", B, 30, 100, true, -10, B},
        PhaseCase{"backward closer than 15 m brakes", B, 0, 14.99f, true, -0.5f, S},
        PhaseCase{"backward no longer able to stop short brakes", B, 40.01f, 40, true, -15, S},
        PhaseCase{"backward with the player passed ahead brakes", B, 5, 100, false, -5, S},
        PhaseCase{"backward at rest with the player ahead drives forward at once", B, 0, 100, false, 0, F},
        PhaseCase{"braking at exactly 25 m stays", S, 0, 25, false, 0, S},
        PhaseCase{"braking with the stopping distance plus 15 exactly at the gap stays", S, 25, 40, false, 5, S},
        PhaseCase{"braking just beyond the stopping distance plus 15 sets off", S, 25, 40.01f, false, 5, F},
        PhaseCase{"braking at exactly 0 m/s sets off forward to a player ahead", S, 0, 100, false, 0, F},
        PhaseCase{"braking at exactly 0 m/s sets off backward to a player behind", S, 0, 100, true, 0, B},
        PhaseCase{"braking while rolling away from a player ahead stays", S, 1, 100, false, -2, S},
        PhaseCase{"braking while rolling away from a player behind stays", S, 1, 100, true, 2, S},
        PhaseCase{"an engineer who cannot stop always brakes", S, 100000, 240, false, 0, S}),
    CaseNameFromText{});

}  // namespace
}  // namespace kelvane
