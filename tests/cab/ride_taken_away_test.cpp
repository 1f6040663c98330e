// The game takes things away: the player dies in the cab or while boarding, is arrested or
// moved out of the cab, or the train vanishes. The ride ends as leaving ends it, but the
// player is left where the game put them, and nothing on foot reaches the train again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "cab/cab_state.h"
#include "config/settings.h"
#include "support/cab_frames.h"
#include "support/cab_setup.h"
#include "support/case_name.h"
#include "world/native_hashes.h"

namespace kelvane {
namespace {

using kelvane_test::CabFrames;
using kelvane_test::FreightCars;
using kelvane_test::TramCars;

using kelvane_test::Enter;
using kelvane_test::Throttle;
constexpr int Leave = 75;
constexpr float DrivingSpeed = 8.0f;

enum class Loss { Death, Arrest, MovedOut, PutInAnotherVehicle, TrainVanishes };

struct LossCase {
    std::string name;
    TrainType type;
    int seat;  // where the player drives from
    Loss loss;
    bool handedToEngineer;  // the train goes on with the engineer at the speed it had
    bool cruiseZeroed;      // the tram is told to stop
    bool keepSpeedForced;   // no live engineer is left to follow the player
};

class RideTakenAway : public testing::TestWithParam<LossCase> {
protected:
    void SetUp() override {
        // The frames read the plug-in's own record.
        settings = Settings{};
        ApplyDefaults(settings);
        frames.state.engineerMode = EngineerMode::FollowPlayer;
    }

    void StartRide(TrainType type, int seat) {
        lead = kelvane_test::AddStraightTrain(frames.world(), type == Tram ? TramCars() : FreightCars(1),
                                              DrivingSpeed, 1000.0);
        if (type == Tram || seat == sim::DriverSeat) {
            // Trams and the left seat: the game's driver has been put out at the door.
            const sim::Handle crew = frames.world().PedInSeat(lead, sim::DriverSeat);
            frames.world().PlacePed(crew, {990.0, 20.0, 1.0}, 0.0);
        }
        kelvane_test::PutPlayerInCab(frames, lead, type, seat);
        frames.Frames(30);
        ASSERT_EQ(frames.state.phase, CabPhase::InCab);
    }

    void TakeAway(Loss loss) {
        sim::World& world = frames.world();
        switch (loss) {
            case Loss::Death: world.KillPlayer({4.0, {5000.0, 5000.0, 1.0}, 0.0}); break;
            case Loss::Arrest: world.ArrestPlayer({3000.0, -400.0, 1.0}, 0.0); break;
            case Loss::MovedOut: world.PlacePed(world.PlayerPed(), {1030.0, 3.0, 1.0}, 0.0); break;
            case Loss::PutInAnotherVehicle:
                world.SetPedIntoVehicle(world.PlayerPed(), world.CreateVehicle(0x1234u, {1030.0, 8.0, 0.5}, 0.0),
                                        sim::DriverSeat);
                break;
            case Loss::TrainVanishes: world.VanishTrain(world.Trains()[0].name); break;
        }
    }

    const sim::Ped& Player() { return *frames.world().FindPed(frames.world().PlayerPed()); }

    // Calls of the last frame that match.
    int Calls(std::uint64_t hash, const std::function<bool(const sim::hook::LoggedCall&)>& matches = {}) {
        const auto& log = sim::hook::CallLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const sim::hook::LoggedCall& call) {
            return call.hash == hash && (!matches || matches(call));
        }));
    }
    int CallsOnPlayer(std::uint64_t hash) {
        const auto player = static_cast<std::uint32_t>(frames.world().PlayerPed());
        return Calls(hash, [player](const auto& call) { return call.UintArgument(0) == player; });
    }
    bool SpeedTextShown() {
        const auto& texts = frames.world().Frame().texts;
        return std::any_of(texts.begin(), texts.end(),
                           [](const sim::DrawnText& text) { return text.text.find("mph") != std::string::npos; });
    }

    CabFrames frames;
    sim::Handle lead = 0;
};

TEST_P(RideTakenAway, EndsTheRideWithoutMovingThePlayer) {
    const LossCase& c = GetParam();
    StartRide(c.type, c.seat);
    TakeAway(c.loss);
    const sim::Vec3 before = Player().position;
    frames.Frame({Throttle});

    const CabState& state = frames.state;
    EXPECT_EQ(state.phase, CabPhase::OnFoot);
    // The player stays where the game put them: dead in the seat, or where they were taken.
    if (c.loss == Loss::Death) {
        EXPECT_EQ(Player().vehicle, lead);
    } else {
        EXPECT_EQ(Player().position, before);
    }
    EXPECT_EQ(CallsOnPlayer(sim::native::SET_ENTITY_COORDS), 0);
    EXPECT_EQ(CallsOnPlayer(sim::native::SET_PED_INTO_VEHICLE), 0);
    EXPECT_EQ(Calls(sim::native::TASK_LEAVE_VEHICLE), 0) << "no leave tasks";
    EXPECT_EQ(Calls(sim::native::SET_TRAIN_SPEED), 0) << "nothing else of the cab runs in that frame";
    EXPECT_FALSE(SpeedTextShown());
    EXPECT_EQ(state.autopilotTrain, c.handedToEngineer ? lead : 0);
    EXPECT_EQ(Calls(sim::native::SET_TRAIN_CRUISE_SPEED), c.handedToEngineer || c.cruiseZeroed ? 1 : 0);
    if (c.handedToEngineer) {
        EXPECT_NEAR(frames.world().Trains()[0].cruiseSpeed, DrivingSpeed, 0.1);
    }
    if (c.cruiseZeroed) {
        EXPECT_EQ(frames.world().Trains()[0].cruiseSpeed, 0.0);
    }
    EXPECT_EQ(state.engineerMode, c.keepSpeedForced ? EngineerMode::KeepSpeed : EngineerMode::FollowPlayer);
}

// W and F on foot afterwards, F reported as both 23 and 75: the train is never driven
// again and the player is never put back beside it.
TEST_P(RideTakenAway, NothingOnFootReachesTheTrainAfterwards) {
    const LossCase& c = GetParam();
    StartRide(c.type, c.seat);
    TakeAway(c.loss);
    frames.Frames(60 * 6);  // past a respawn
    int driven = 0, moved = 0, seated = 0;
    for (const std::set<int>& held : {std::set<int>{Throttle}, std::set<int>{Enter, Leave}, std::set<int>{}}) {
        for (int i = 0; i < 30; ++i) {
            frames.Frame(held);
            driven += Calls(sim::native::SET_TRAIN_SPEED);
            moved += CallsOnPlayer(sim::native::SET_ENTITY_COORDS);
            seated += CallsOnPlayer(sim::native::SET_PED_INTO_VEHICLE);
            EXPECT_FALSE(SpeedTextShown());
        }
    }
    EXPECT_EQ(driven, 0);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(seated, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RideTakenAway,
    testing::Values(
        LossCase{"FreightDriverDies", Freight, sim::PassengerSeat, Loss::Death, true, false, false},
        LossCase{"FreightDriverIsArrested", Freight, sim::PassengerSeat, Loss::Arrest, true, false, false},
        LossCase{"FreightDriverIsMovedOut", Freight, sim::PassengerSeat, Loss::MovedOut, true, false, false},
        LossCase{"FreightDriverIsPutInAnotherVehicle", Freight, sim::PassengerSeat, Loss::PutInAnotherVehicle, true,
                 false, false},
        LossCase{"FreightVanishes", Freight, sim::PassengerSeat, Loss::TrainVanishes, false, false, true},
        LossCase{"FreightFromTheLeftSeatDies", Freight, sim::DriverSeat, Loss::Death, true, false, true},
        LossCase{"TramDriverDies", Tram, sim::DriverSeat, Loss::Death, false, true, true},
        LossCase{"TramDriverIsArrested", Tram, sim::DriverSeat, Loss::Arrest, false, true, true},
        LossCase{"TramVanishes", Tram, sim::DriverSeat, Loss::TrainVanishes, false, false, true}),
    kelvane_test::CaseName());

class RideTakenAwayAfterDerailing : public RideTakenAway {};

TEST_F(RideTakenAwayAfterDerailing, GivesTheWreckUpAndStopsTheShake) {
    settings.Derailment[Freight] = 1.0f;  // derails a third of a second in, even standing
    StartRide(Freight, sim::PassengerSeat);
    ASSERT_TRUE(frames.state.derailed);
    frames.state.cameraShaking = true;  // as a shake still running would leave it
    const int wrecks = frames.state.wreckCount;
    frames.world().KillPlayer({4.0, {5000.0, 5000.0, 1.0}, 0.0});
    frames.Frame();
    EXPECT_EQ(frames.state.phase, CabPhase::OnFoot);
    EXPECT_EQ(frames.state.wreckCount, wrecks + 1);
    EXPECT_EQ(frames.state.wrecks.back().vehicle, frames.state.train) << "the vehicle that replaced the cab";
    EXPECT_EQ(frames.state.autopilotTrain, 0);
    EXPECT_FALSE(frames.state.cameraShaking);
    EXPECT_EQ(Calls(sim::native::STOP_GAMEPLAY_CAM_SHAKING), 1);
    EXPECT_EQ(CallsOnPlayer(sim::native::SET_ENTITY_COORDS), 0);
}

class BoardingHold : public RideTakenAway {};

TEST_F(BoardingHold, ADeathWhileTheBarFillsCancelsIt) {
    kelvane_test::WriteFile(ConfigFileName, "Trains.EnterDelay = 1.0\n");
    lead = kelvane_test::AddStraightTrain(frames.world(), FreightCars(1), 0.0, 1000.0);
    frames.world().PlacePed(frames.world().PlayerPed(), {1000.0, 5.0, 1.0}, 0.0);
    frames.Frames(20, {Enter});
    ASSERT_EQ(frames.state.phase, CabPhase::Boarding);
    frames.world().KillPlayer({2.0, {1000.0, 40.0, 1.0}, 0.0});
    int seated = 0;
    for (int i = 0; i < 60 * 3; ++i) {
        frames.Frame({Enter});
        seated += CallsOnPlayer(sim::native::SET_PED_INTO_VEHICLE);
    }
    EXPECT_EQ(seated, 0) << "neither dead nor after the respawn, with the key still held";
    EXPECT_EQ(frames.state.phase, CabPhase::OnFoot);
    EXPECT_EQ(Player().vehicle, 0);
}

// The key goes down beside the train while the player lies dead; the game respawns them
// while it is still held.
TEST_F(BoardingHold, AKeyPressedWhileDeadNeverBoardsTheRespawnedPlayer) {
    kelvane_test::WriteFile(ConfigFileName, "Trains.EnterDelay = 1.0\n");
    lead = kelvane_test::AddStraightTrain(frames.world(), FreightCars(1), 0.0, 1000.0);
    frames.world().PlacePed(frames.world().PlayerPed(), {1000.0, 5.0, 1.0}, 0.0);
    // Respawned at the end of the third frame: the key goes down in it, while still dead.
    frames.world().KillPlayer({2.5 * CabFrames::DefaultFrameTime, {1000.0, 6.0, 1.0}, 0.0});
    frames.Frames(2);
    int seated = 0;
    for (int i = 0; i < 60 * 3; ++i) {
        frames.Frame({Enter});
        seated += CallsOnPlayer(sim::native::SET_PED_INTO_VEHICLE);
    }
    EXPECT_EQ(seated, 0);
    EXPECT_EQ(frames.state.phase, CabPhase::OnFoot);
}

}  // namespace
}  // namespace kelvane
