// The cab actions through the stand-in: seat change, full beam, the [E] key's horn and
// engineer command with its message, and leaving the cab.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "cab/cab_actions.h"
#include "config/controls.h"
#include "config/settings.h"
#include "support/cab_frames.h"
#include "support/cab_setup.h"
#include "support/case_name.h"
#include "world/native_hashes.h"

namespace kelvane {
namespace {

using kelvane_test::CabFrames;
using kelvane_test::CaseName;
using kelvane_test::FreightCars;
using kelvane_test::TramCars;
using kelvane_test::WriteFile;

using kelvane_test::Enter;
using kelvane_test::FrameTime;

// These exact strings are what EngineerMessage looks for among the frame's drawn texts. A text
// worded any other way is not counted as the engineer message, so every message check would find
// nothing.
const char* const KeepSpeedMessage = "The engineer will keep the speed if you jump off the wagons.";
const char* const StopTrainMessage = "The engineer will stop the train if you jump off the wagons.";
const char* const FollowPlayerMessage = "The engineer will follow you if you jump off the wagons.";

// How a case's ride begins: the train, lines added to the configuration, and whether
// the engineer beside the player has died.
struct Ride {
    // Defaults give a freight ride: no extra configuration lines beyond Board's enter delay, and a
    // living engineer.
    TrainType type = Freight;
    const char* config = "";
    bool engineerDead = false;
};

class CabActions : public testing::Test {
protected:
    // Each case starts from a fresh record with the defaults applied. Board then writes the
    // configuration file, which the boarding press reads back into the same record.
    void SetUp() override {
        // The frames read the plug-in's own record.
        settings = Settings{};
        ApplyDefaults(settings);
    }

    // Boards a train standing on a straight line along +x for real: the scan and the
    // hold of the enter control, with the case's lines added to the configuration.
    void Board(const Ride& ride = {}) {
        // An enter delay of 0 ends the hold on the first held frame after the press, so boarding
        // needs only the two Enter frames below. The case's own lines are appended after this one.
        WriteFile(ConfigFileName, std::string("Trains.EnterDelay = 0\n") + ride.config);
        // Near the line's start, where float positions are fine to the millimetre.
        lead = kelvane_test::AddStraightTrain(frames.world(), ride.type == Tram ? TramCars() : FreightCars(1), 0.0,
                                              1000.0);
        // The engineer's handle is taken before boarding. With the driver's seat chosen, boarding
        // moves this ped out to the cab door, but the handle still names it.
        engineer = frames.world().PedInSeat(lead, sim::DriverSeat);
        const sim::Vec3 at = frames.world().FindVehicle(lead)->position;
        // 5 m to the side of the lead car's centre, well inside the 12 m reach of the normal
        // entrance.
        frames.world().PlacePed(frames.world().PlayerPed(), {at.x, 5.0, 1.0}, 0.0);
        frames.Frame({Enter});
        frames.Frame({Enter});
        // A frame without the key is needed: after the two Enter frames the phase is already
        // InCab, but the player is seated only on the following frame.
        frames.Frame();
        // A fatal assertion here returns from Board only. The calling case runs on, so its later
        // checks report the failure again.
        ASSERT_EQ(frames.state.phase, CabPhase::InCab);
        ASSERT_EQ(Player().vehicle, lead);
        // The engineer dies only after boarding. The player therefore boarded beside a seated
        // engineer who is now dead.
        if (ride.engineerDead) frames.world().KillPed(engineer);
    }

    const sim::Ped& Player() { return *frames.world().FindPed(frames.world().PlayerPed()); }

    // A key held for the given frames, the press included, then released; returns how
    // often the horn sounded from the press to the release.
    int Tap(int key, int heldFrames = 1, float frameTime = FrameTime) {
        int horns = 0;
        for (int i = 0; i < heldFrames; ++i) {
            frames.Frame({key}, frameTime);
            horns += static_cast<int>(frames.world().Frame().horns.size());
        }
        frames.Frame({}, frameTime);
        return horns + static_cast<int>(frames.world().Frame().horns.size());
    }

    // The engineer message drawn in the last frame, if any.
    std::optional<sim::DrawnText> EngineerMessage() {
        // Returns the first matching text. After a new command the older message must therefore
        // have been replaced, or the cycling check would see the stale one.
        for (const sim::DrawnText& text : frames.world().Frame().texts) {
            if (text.text == KeepSpeedMessage || text.text == StopTrainMessage || text.text == FollowPlayerMessage) {
                return text;
            }
        }
        return std::nullopt;
    }

    // Counts every entry in the hook's call log with this hash. Each use follows directly after
    // the frame whose calls it means to count.
    int CallsInLastFrame(std::uint64_t hash) {
        const auto& log = sim::hook::CallLog();
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [hash](const auto& call) { return call.hash == hash; }));
    }

    CabFrames frames;
    // Both handles stay 0 until Board sets them.
    sim::Handle lead = 0;
    sim::Handle engineer = 0;
};

// Seat change

TEST_F(CabActions, ASecondSeatChangeWithinThreeSecondsIsIgnored) {
    // Train.Seat = 0 seats the player in the driver's seat (-1) and moves the engineer out, so the
    // passenger seat is empty for the shuffle.
    Board({Freight, "Train.Seat = 0\n"});  // the player drives from seat -1; seat 0 is free
    ASSERT_EQ(Player().seat, sim::DriverSeat);
    Tap(SeatLeftControl);  // the change starts at the release, frame 0 of the cooldown
    ASSERT_EQ(CallsInLastFrame(sim::native::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT), 1);
    // One second at 60 frames a second, long enough for the game to finish the shuffle.
    frames.Frames(60);  // the shuffle takes the game a moment
    ASSERT_EQ(Player().seat, sim::PassengerSeat);

    // Released in frame 168: 2.8 s after the first change.
    frames.Frames(106);
    // 60 + 106 frames after the first release, then the press frame, puts this release 168 frames
    // in: 168 / 60 = 2.8 s, which is inside the cooldown.
    Tap(SeatRightControl);
    EXPECT_EQ(CallsInLastFrame(sim::native::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT), 0) << "2.8 s after the first change";

    // Released in frame 192: 3.2 s after the first change.
    frames.Frames(22);
    // 22 more frames plus this press gives a release at frame 192, 3.2 s in. The change is
    // accepted and shuffles the player back to the driver's seat.
    Tap(SeatRightControl);
    EXPECT_EQ(CallsInLastFrame(sim::native::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT), 1) << "3.2 s after the first change";
    frames.Frames(60);
    EXPECT_EQ(Player().seat, sim::DriverSeat);
}

struct RefusedSeatChangeCase {
    const char* name;
    Ride ride;
};

class RefusedSeatChange : public CabActions, public testing::WithParamInterface<RefusedSeatChangeCase> {};

// In both cases the player drives from the driver's seat, a tram always and freight through
// Train.Seat = 0. So a refusal shows as no shuffle call and an unchanged seat.
TEST_P(RefusedSeatChange, LeavesThePlayerInTheSeat) {
    Board(GetParam().ride);
    Tap(SeatLeftControl);
    EXPECT_EQ(CallsInLastFrame(sim::native::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT), 0);
    frames.Frames(60);
    EXPECT_EQ(Player().vehicle, lead);
    EXPECT_EQ(Player().seat, sim::DriverSeat) << "the other seat was free";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSeatChange,
    testing::Values(RefusedSeatChangeCase{"OnATram", {Tram}},
                    RefusedSeatChangeCase{"WhenDisabled", {Freight, "Train.Seat = 0\nKeyAction.ChangeSeat = 0\n"}}),
    CaseName{});

// Full beam

struct FullBeamCase {
    const char* name;
    Ride ride;
    bool toggles;
};

class FullBeam : public CabActions, public testing::WithParamInterface<FullBeamCase> {};

// The vehicle's flag and the plug-in's own record must agree. The second release must leave the
// flag off again, whether the first release turned it on or was refused.
TEST_P(FullBeam, TogglesOnlyFromTheRightSeatOfAFreightCab) {
    Board(GetParam().ride);
    Tap(FullBeamControl);
    EXPECT_EQ(frames.world().FindVehicle(lead)->fullBeam, GetParam().toggles);
    EXPECT_EQ(frames.state.fullBeam, GetParam().toggles);
    Tap(FullBeamControl);
    EXPECT_FALSE(frames.world().FindVehicle(lead)->fullBeam) << "a second release toggles back";
}

// Train.Seat = 1 seats the player at the passenger seat (0) beside the engineer. Train.Seat = 0
// puts them in the driver's seat.
INSTANTIATE_TEST_SUITE_P(Seats, FullBeam,
                         testing::Values(FullBeamCase{"FreightRightSeat", {Freight, "Train.Seat = 1\n"}, true},
                                         FullBeamCase{"FreightLeftSeat", {Freight, "Train.Seat = 0\n"}, false},
                                         FullBeamCase{"Tram", {Tram}, false}),
                         CaseName{});

// Horn and engineer command

struct HoldCase {
    const char* name;
    // Length of every frame, the press and the release included.
    float frameTime;
    // Frames with the key down, the press included.
    int heldFrames;
    bool command;
    // Horns expected from the press through the release. It is never more than one, however long
    // the hold.
    int horns;
};

class HornKeyHold : public CabActions, public testing::WithParamInterface<HoldCase> {};

// Examples of held time: 11 frames of 1/60 s is about 0.18 s and stays a command. 14 frames is
// about 0.23 s and sounds one horn. 120 frames, two seconds, still sounds only one horn.
TEST_P(HornKeyHold, IsACommandBeforeTwoTenthsOfASecondAndAHornAfter) {
    Board();
    const HoldCase& c = GetParam();
    const int horns = Tap(HornControl, c.heldFrames, c.frameTime);
    EXPECT_EQ(horns, c.horns);
    // A command advances the mode one step from FollowPlayer to KeepSpeed. A horn leaves the mode
    // where boarding put it.
    EXPECT_EQ(frames.state.engineerMode, c.command ? EngineerMode::KeepSpeed : EngineerMode::FollowPlayer);
    EXPECT_EQ(EngineerMessage().has_value(), c.command) << "drawn in the frame of the release";
}

INSTANTIATE_TEST_SUITE_P(
    Holds, HornKeyHold,
    testing::Values(HoldCase{"OneTenth", 0.1f, 1, true, 0},
                    HoldCase{"ElevenSixtieths", 1.0f / 60.0f, 11, true, 0},
                    // The timer reaches 1.0 exactly: no longer a command, and the horn
                    // would have needed one more held frame.
                    HoldCase{"TwoTenthsExactly", 0.1f, 2, false, 0},
                    HoldCase{"ThreeTenths", 0.1f, 3, false, 1},
                    HoldCase{"FourteenSixtieths", 1.0f / 60.0f, 14, false, 1},
                    HoldCase{"TwoSeconds", 1.0f / 60.0f, 120, false, 1}),
    CaseName{});

TEST_F(CabActions, TheHornSoundsTheNormalHornOfTheTrain) {
    Board();
    // After 13 held frames of 1/60 s no horn has sounded yet. The fourteenth held frame sounds
    // exactly one.
    frames.Frames(13, {HornControl});
    frames.Frame({HornControl});
    ASSERT_EQ(frames.world().Frame().horns.size(), 1u);
    const sim::Horn& horn = frames.world().Frame().horns[0];
    EXPECT_EQ(horn.vehicle, lead);
    EXPECT_EQ(horn.duration, 0);
    EXPECT_EQ(horn.mode, sim::HashKey("NORMAL"));
    EXPECT_FALSE(horn.forever);
}

// Train.Seat = 0 puts the player in the driver's seat. From there a one-second hold, long enough
// for a horn from the other seat, sounds none.
TEST_F(CabActions, FromTheLeftSeatALongHoldSoundsNoHorn) {
    Board({Freight, "Train.Seat = 0\n"});
    EXPECT_EQ(Tap(HornControl, 60), 0);
}

// The order is FollowPlayer, KeepSpeed, StopTrain, then back to FollowPlayer. Each next tap comes
// 4.5 s later, while the previous message is still fading. The new message must then be drawn at
// full opacity.
TEST_F(CabActions, CommandsCycleFromFollowPlayerThroughKeepSpeedAndStopTrain) {
    Board();
    ASSERT_EQ(frames.state.engineerMode, EngineerMode::FollowPlayer);
    const struct {
        EngineerMode mode;
        const char* message;
    } expected[] = {{EngineerMode::KeepSpeed, KeepSpeedMessage},
                    {EngineerMode::StopTrain, StopTrainMessage},
                    {EngineerMode::FollowPlayer, FollowPlayerMessage},
                    {EngineerMode::KeepSpeed, KeepSpeedMessage}};
    for (const auto& step : expected) {
        Tap(HornControl);
        EXPECT_EQ(frames.state.engineerMode, step.mode);
        const auto message = EngineerMessage();
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text, step.message);
        EXPECT_EQ(message->style.colour[3], 255) << "a new command shows at full opacity";
        frames.Frames(4 * 60 + 30);  // the next command while this message fades
    }
}

// The player who has left the engineer's seat finds it empty: no stranger to command in it,
// and [A] takes them back.
TEST_F(CabActions, TheEngineersSeatLeftByThePlayerStaysEmpty) {
    // The player starts in the driver's seat and shuffles right into the passenger seat. This
    // leaves the driver's seat that the engineer was moved out of.
    Board({Freight, "Train.Seat = 0\n"});
    Tap(SeatRightControl);
    frames.Frames(60);
    ASSERT_EQ(Player().seat, sim::PassengerSeat);
    for (int i = 0; i < 3; ++i) {
        Tap(HornControl);
        EXPECT_FALSE(EngineerMessage().has_value());
    }
    EXPECT_EQ(frames.state.engineerMode, EngineerMode::FollowPlayer);
    // Nobody was put into the emptied driver's seat, which is why the taps found no one to
    // command.
    EXPECT_EQ(frames.world().PedInSeat(lead, sim::DriverSeat), 0);
    frames.Frames(3 * 60);  // past the seat change's cooldown
    Tap(SeatLeftControl);
    frames.Frames(60);
    EXPECT_EQ(Player().seat, sim::DriverSeat);
    // Taking the driver's seat back must not have produced a stranger ped in or around it.
    EXPECT_TRUE(frames.world().Strangers().empty());
}

struct RefusedCommandCase {
    const char* name;
    Ride ride;
};

class RefusedCommand : public CabActions, public testing::WithParamInterface<RefusedCommandCase> {};

// Three taps cover the whole cycle. If any one of them got through, the mode would differ from
// FollowPlayer or a message would show.
TEST_P(RefusedCommand, NeverChangesTheMode) {
    Board(GetParam().ride);
    for (int i = 0; i < 3; ++i) {
        Tap(HornControl);
        EXPECT_FALSE(EngineerMessage().has_value());
    }
    EXPECT_EQ(frames.state.engineerMode, EngineerMode::FollowPlayer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommand,
    testing::Values(RefusedCommandCase{"PlayerInTheEngineersSeat", {Freight, "Train.Seat = 0\n"}},
                    RefusedCommandCase{"DeadEngineer", {Freight, "", true}},
                    RefusedCommandCase{"WhenDisabled", {Freight, "KeyAction.EngineerCommand = 0\n"}},
                    RefusedCommandCase{"OnATram", {Tram}}),
    CaseName{});

// The engineer message

TEST_F(CabActions, TheMessageStaysOpaqueForFourSecondsThenFadesOut) {
    Board();
    // The count below starts at 1 because the release frame of this tap already draws the message.
    Tap(HornControl);
    int previous = 255;
    int drawn = 1;
    while (const auto message = EngineerMessage()) {
        const int alpha = message->style.colour[3];
        EXPECT_LE(alpha, previous);
        // The first 240 frames, four seconds at 60 a second, must be fully opaque. After that,
        // alpha may only fall.
        if (drawn <= 4 * 60) {
            EXPECT_EQ(alpha, 255) << "frame " << drawn;
        }
        EXPECT_FLOAT_EQ(message->y, 0.5f);
        EXPECT_FLOAT_EQ(message->style.scaleX, 0.35f);
        previous = alpha;
        frames.Frame();
        ++drawn;
        // Stops a message that never fades from looping forever. About 300 frames are expected.
        ASSERT_LT(drawn, 400);
    }
    // Five seconds in all: four opaque, then one of fading, give or take two frames of rounding.
    EXPECT_NEAR(drawn, 5 * 60, 2) << "frames with the message";
    EXPECT_LT(previous, 10);
}

struct AlphaCase {
    const char* name;
    float timeLeft;
    int alpha;  // -1: not drawn
};

class MessageAlpha : public CabActions, public testing::WithParamInterface<AlphaCase> {};

// The message time is set directly, bypassing the horn key. The expected alphas are that time
// itself times 255, truncated and capped at 255: 0.5 gives 127.5, so 127; 0.01 gives 2.55, so 2. A
// time at or below zero draws nothing.
TEST_P(MessageAlpha, IsTheTimeLeftTimes255CappedAndSaturated) {
    Board();
    frames.state.engineerMessageTime = GetParam().timeLeft;
    frames.Frame();
    const auto message = EngineerMessage();
    if (GetParam().alpha < 0) {
        EXPECT_FALSE(message.has_value());
        return;
    }
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->style.colour[3], GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(
    TimesLeft, MessageAlpha,
    testing::Values(AlphaCase{"Fresh", 5.0f, 255}, AlphaCase{"LastSecondBegins", 1.0f, 255},
                    AlphaCase{"HalfFaded", 0.5f, 127}, AlphaCase{"AlmostGone", 0.01f, 2},
                    AlphaCase{"BeyondTheIntegerRange", 1e10f, 255}, AlphaCase{"LargestFloat", 3.4e38f, 255},
                    AlphaCase{"Infinite", std::numeric_limits<float>::infinity(), 255},
                    AlphaCase{"Expired", 0.0f, -1}, AlphaCase{"Overdue", -0.5f, -1}),
    CaseName{});

TEST_F(CabActions, ANegativeFrameTimeGrowsTheMessageTimeWithoutBreakingTheAlpha) {
    Board();
    Tap(HornControl);
    // Subtracting two frames of -3e38 s adds about 6e38 s, more than a float holds. The message
    // time overflows to infinity, and the alpha must still be 255.
    frames.Frame({}, -3e38f);
    frames.Frame({}, -3e38f);  // the time is now beyond any integer, or infinite
    const auto message = EngineerMessage();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->style.colour[3], 255);
}

// Leaving the cab

struct PlacementCase {
    const char* name;
    TrainType type;
    int entranceType;
    float speed;
    // Ahead and height are added to the train's position. Right is subtracted from y because the
    // train faces +x, so a negative right means the player lands on the left.
    float ahead, right, height;  // where the player lands, relative to the train
};

class LeavingPlacement : public CabActions, public testing::WithParamInterface<PlacementCase> {};

TEST_P(LeavingPlacement, PutsThePlayerBesideTheTrainOrAtItsDoor) {
    const PlacementCase& c = GetParam();
    Board({c.type});
    // Set on the record after boarding. Leaving reads it without reloading the file, which is
    // reloaded only by a boarding press that finds a train.
    settings.Trains.EntranceType = c.entranceType;
    frames.state.speed = c.speed;
    frames.Frame();  // the train runs at the commanded speed
    // The position is taken after one frame at speed, so the landing spot is measured from where
    // the train stands when the leave key goes down.
    const sim::Vec3 t = frames.world().FindVehicle(lead)->position;
    frames.Frame({LeaveControl});
    // The train faces +x, so its right is -y.
    EXPECT_NEAR(Player().position.x, t.x + c.ahead, 1e-3);
    EXPECT_NEAR(Player().position.y, t.y - c.right, 1e-3);
    EXPECT_NEAR(Player().position.z, t.z + c.height, 1e-3);
    EXPECT_EQ(Player().vehicle, 0);
    EXPECT_EQ(frames.state.phase, CabPhase::OnFoot);
    EXPECT_EQ(sim::hook::NonFiniteFloatArguments(), 0u);
}

// The door offsets match the doors used for boarding: freight 3.7 m ahead and 1.4 m right, tram
// 3.5 m ahead on the axis. A reversing freight train lands the player 0.5 m ahead instead of 1 m.
INSTANTIATE_TEST_SUITE_P(
    Entrances, LeavingPlacement,
    testing::Values(PlacementCase{"FreightForward", Freight, 0, 6.0f, 1.0f, 0.0f, 2.8f},
                    PlacementCase{"FreightStanding", Freight, 0, 0.0f, 1.0f, 0.0f, 2.8f},
                    PlacementCase{"FreightReversing", Freight, 0, -4.0f, 0.5f, 0.0f, 2.8f},
                    PlacementCase{"FreightAtTheDoor", Freight, 1, 6.0f, 3.7f, 1.4f, 0.9f},
                    PlacementCase{"FreightReversingAtTheDoor", Freight, 2, -4.0f, 3.7f, 1.4f, 0.9f},
                    PlacementCase{"TramBeside", Tram, 0, 3.0f, 4.0f, -2.5f, 1.0f},
                    PlacementCase{"TramAtTheDoor", Tram, 1, 3.0f, 3.5f, 0.0f, 0.9f}),
    CaseName{});

// The train goes to the autopilot at the commanded 6 m/s, and the game's cruise control is set to
// the same speed. The StopTrain command is kept because a live engineer remains aboard.
TEST_F(CabActions, LeavingAFreightTrainHandsItToTheEngineerAtItsSpeed) {
    Board();
    frames.state.engineerMode = EngineerMode::StopTrain;
    frames.state.speed = 6.0f;
    frames.Frame();
    frames.Frame({LeaveControl});
    EXPECT_EQ(frames.state.autopilotTrain, lead);
    EXPECT_EQ(frames.state.autopilotPhase, AutopilotPhase::Undecided);
    EXPECT_EQ(frames.state.autopilotSpeed, 6.0f);
    EXPECT_EQ(frames.world().Trains()[0].cruiseSpeed, 6.0);
    EXPECT_EQ(frames.state.engineerMode, EngineerMode::StopTrain) << "a live engineer takes the command";
    frames.Frames(60);
    EXPECT_EQ(frames.world().PedInSeat(lead, sim::DriverSeat), engineer) << "the engineer stays aboard";
    EXPECT_TRUE(frames.state.wrecks.empty());
}

struct ModeAfterLeavingCase {
    const char* name;
    Ride ride;
    EngineerMode mode;
};

class ModeAfterLeaving : public CabActions, public testing::WithParamInterface<ModeAfterLeavingCase> {};

// The mode is forced to FollowPlayer before leaving. It survives only with a live engineer in the
// driver's seat beside the player. A dead engineer, a player who drove from that seat, or a tram
// turns it into KeepSpeed.
TEST_P(ModeAfterLeaving, IsKeepSpeedWithoutALiveEngineerBesideThePlayer) {
    Board(GetParam().ride);
    frames.state.engineerMode = EngineerMode::FollowPlayer;
    frames.Frame({LeaveControl});
    EXPECT_EQ(frames.state.engineerMode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeAfterLeaving,
    testing::Values(ModeAfterLeavingCase{"EngineerBeside", {Freight}, EngineerMode::FollowPlayer},
                    ModeAfterLeavingCase{"DeadEngineer", {Freight, "", true}, EngineerMode::KeepSpeed},
                    ModeAfterLeavingCase{"PlayerDroveFromTheEngineersSeat", {Freight, "Train.Seat = 0\n"},
                                         EngineerMode::KeepSpeed},
                    ModeAfterLeavingCase{"Tram", {Tram}, EngineerMode::KeepSpeed}),
    CaseName{});

TEST_F(CabActions, LeavingATramStopsItsCruiseAndGivesNoAutopilot) {
    Board({Tram});
    frames.state.speed = 5.0f;
    // A handle other than this tram's stands in the autopilot record, so the check shows that
    // leaving a tram clears it.
    frames.state.autopilotTrain = lead + 100;  // as if another train were still left to an engineer
    frames.Frame();
    frames.Frame({LeaveControl});
    EXPECT_EQ(frames.state.autopilotTrain, 0);
    // Exactly one cruise speed call, setting 0. The game then slows the tram to a standstill
    // within four seconds.
    EXPECT_EQ(CallsInLastFrame(sim::native::SET_TRAIN_CRUISE_SPEED), 1);
    EXPECT_EQ(frames.world().Trains()[0].cruiseSpeed, 0.0);
    frames.Frames(4 * 60);
    EXPECT_EQ(frames.world().Trains()[0].speed, 0.0) << "the game brings it to a stop";
}

TEST_F(CabActions, LeavingADerailedTrainGivesItToTheWrecksAndStartsNoEngineer) {
    Board();
    // The derailed flag and an active camera shake are set directly. This checks that leaving
    // resets the shake both in the record and in the game's camera.
    frames.state.derailed = true;
    frames.state.cameraShaking = true;
    frames.world().Camera() = {true, "ROAD_VIBRATION_SHAKE", 1.0f};
    frames.Frame({LeaveControl});
    EXPECT_EQ(frames.state.phase, CabPhase::OnFoot);
    EXPECT_EQ(frames.state.autopilotTrain, 0);
    ASSERT_EQ(frames.state.wrecks.size(), 1u);
    EXPECT_EQ(frames.state.wreckCount, 1);
    EXPECT_EQ(frames.state.wrecks[0].vehicle, lead);
    EXPECT_EQ(frames.state.wrecks[0].trainType, Freight);
    // A new wreck starts with no samples and no explosions counted.
    EXPECT_EQ(frames.state.wrecks[0].samples, 0);
    EXPECT_EQ(frames.state.wrecks[0].explosions, 0);
    EXPECT_EQ(CallsInLastFrame(sim::native::SET_TRAIN_CRUISE_SPEED), 0);
    EXPECT_EQ(CallsInLastFrame(sim::native::SET_ENTITY_COORDS), 0) << "the player climbs out by the game's task";
    EXPECT_FALSE(frames.state.cameraShaking);
    EXPECT_FALSE(frames.world().Camera().active);
    frames.Frames(60);
    EXPECT_EQ(Player().vehicle, 0);
    EXPECT_EQ(frames.world().FindPed(engineer)->vehicle, 0) << "the crew leaves a derailed train";
}

TEST_F(CabActions, LeavingATrainThatVanishedHandsTheGameOnlyNumbers) {
    Board();
    // All trains are gone, so any position read from the train has nothing behind it. Leaving must
    // still pass only finite floats to the game and return the player to foot.
    frames.world().DeleteAllTrains();
    frames.Frame({LeaveControl});
    EXPECT_EQ(frames.state.phase, CabPhase::OnFoot);
    EXPECT_EQ(sim::hook::NonFiniteFloatArguments(), 0u);
}

}  // namespace
}  // namespace kelvane
