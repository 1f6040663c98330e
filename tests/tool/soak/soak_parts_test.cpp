// The parts of kelvane-sim soak that judge a run: they must catch what they look for,
// or a soak that passes proves nothing.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include "config/config_log.h"
#include "config/config_text.h"
#include "config/settings.h"
#include "hook/hook.h"
#include "script_hook.h"
#include "soak/crash_walls.h"
#include "soak/ini_watch.h"
#include "soak/log_watch.h"
#include "soak/soak_faults.h"
#include "soak/soak_checks.h"
#include "soak/unwritable_folder.h"
#include "support/temp_folder.h"
#include "world/native_hashes.h"
#include "world/simulation.h"

namespace kelvane_sim {
namespace {

namespace fs = std::filesystem;
using kelvane_test::ReadFile;
using kelvane_test::TempFolder;
using kelvane_test::WriteFile;

class IniWatchTest : public testing::Test {
protected:
    // The file the watch looks at, inside the temporary folder.
    fs::path Ini() const { return folder.Path() / "Kelvane.ini"; }
    // Appends in binary mode so the existing bytes stay exactly as they were.
    void Append(const std::string& text) { std::ofstream(Ini(), std::ios::app | std::ios::binary) << text; }

    TempFolder folder;
};

TEST_F(IniWatchTest, AcceptsFilesCreatedWhereNoneWasWhenTheyMatchTheFirst) {
    IniWatch watch(Ini());
    // Check returns a failure message, or nullopt when all is as expected.
    EXPECT_EQ(watch.Check(), std::nullopt) << "nothing there, nothing changed";
    WriteFile(Ini(), "default\n");
    // Checked twice, so a file accepted once stays accepted on the next check.
    EXPECT_EQ(watch.Check(), std::nullopt);
    EXPECT_EQ(watch.Check(), std::nullopt);
    fs::remove(Ini());
    // Accept takes the current state, here no file, as what the soak did itself.
    watch.Accept();
    WriteFile(Ini(), "default\n");
    EXPECT_EQ(watch.Check(), std::nullopt);
    // Each creation of the file where none was counts, here two.
    EXPECT_EQ(watch.FilesCreated(), 2);

    fs::remove(Ini());
    watch.Accept();
    WriteFile(Ini(), "another default\n");
    // The content of the first created file is what every later creation must match.
    EXPECT_NE(watch.Check(), std::nullopt) << "the plug-in has one default file";
}

TEST_F(IniWatchTest, CatchesAWriteToAnExistingFileEvenOfNoBytes) {
    WriteFile(Ini(), "Train.SpeedForward = 12\n");
    IniWatch watch(Ini());
    Append("; more\n");
    // Any write to a file present when the watch began is a failure.
    EXPECT_NE(watch.Check(), std::nullopt);

    watch.Accept();
    // Rewritten with its own bytes: a new file in its place.
    fs::remove(Ini());
    // The same bytes as before the removal, yet a failure: content alone does not settle it here.
    WriteFile(Ini(), "Train.SpeedForward = 12\n; more\n");
    EXPECT_NE(watch.Check(), std::nullopt);
}

TEST_F(IniWatchTest, CatchesARemovalAndAcceptsWhatTheSoakDidItself) {
    WriteFile(Ini(), "x\n");
    IniWatch watch(Ini());
    fs::remove(Ini());
    EXPECT_NE(watch.Check(), std::nullopt);

    WriteFile(Ini(), "garbage\n");
    watch.Accept();
    // Accept took the garbage file as it stood, so Check passes.
    EXPECT_EQ(watch.Check(), std::nullopt);
    // A file written before Accept is not counted as created.
    EXPECT_EQ(watch.FilesCreated(), 0);
}

class LogWatchTest : public testing::Test {
protected:
    void SetUp() override {
        // Written by relative name, so into the current directory, where the tests' ReadFile calls
        // also read it.
        WriteFile(kelvane::ConfigFileName, "Train.Seat = 0\nTrain.Braking = 2,5\n");
        // Settings are global; resetting them keeps one test's changes out of the next.
        kelvane::settings = kelvane::Settings{};
        kelvane::settings.Braking[kelvane::Freight] = 2.0f;
    }
    // The log the plug-in writes of a file, with the settings it holds.
    static std::string LogOf(const std::string& ini, kelvane::ConfigRead when) {
        // The log is built from the settings held when LogOf runs; Check compares it with those
        // held when Check runs.
        return kelvane::ConfigLogText(kelvane::ReportOnConfigText(kelvane::DecodeConfigText(ini)), kelvane::settings,
                                      when);
    }

    TempFolder folder;
    // Declared after folder, so it is built once the folder exists.
    LogWatch watch{folder.Path()};
};

TEST_F(LogWatchTest, AcceptsTheLogOfTheFileReadAndRemovesIt) {
    EXPECT_EQ(watch.Check(), std::nullopt) << "no log, no read";
    WriteFile(kelvane::ConfigLogName, LogOf(ReadFile(kelvane::ConfigFileName), kelvane::ConfigRead::OnBoardingPress));
    // The log of the file on disk, for a boarding press, is accepted.
    EXPECT_EQ(watch.Check(), std::nullopt);
    EXPECT_FALSE(fs::exists(kelvane::ConfigLogName)) << "so that the next log is seen";
    // PluginLoaded announces a start, after which a start's log is expected.
    watch.PluginLoaded();
    WriteFile(kelvane::ConfigLogName, LogOf(ReadFile(kelvane::ConfigFileName), kelvane::ConfigRead::AtStart));
    EXPECT_EQ(watch.Check(), std::nullopt);
    // Both logs were read and counted.
    EXPECT_EQ(watch.LogsChecked(), 2);
}

TEST_F(LogWatchTest, CatchesALogOfAnotherFileOrOtherSettings) {
    // A log of text other than the file on disk.
    WriteFile(kelvane::ConfigLogName, LogOf("Train.Seat = 0\n", kelvane::ConfigRead::OnBoardingPress));
    EXPECT_NE(watch.Check(), std::nullopt) << "a stale log";
    WriteFile(kelvane::ConfigLogName, LogOf(ReadFile(kelvane::ConfigFileName), kelvane::ConfigRead::OnBoardingPress));
    // Changed after the log was written, so the log no longer shows the settings held.
    kelvane::settings.Braking[kelvane::Freight] = 2.5f;
    EXPECT_NE(watch.Check(), std::nullopt) << "not the settings the plug-in holds";
    WriteFile(kelvane::ConfigLogName, LogOf(ReadFile(kelvane::ConfigFileName), kelvane::ConfigRead::AtStart));
    EXPECT_NE(watch.Check(), std::nullopt) << "a start's log without a start";
}

TEST_F(LogWatchTest, CatchesAStartWithoutALogWhereOneCanBeWritten) {
    watch.PluginLoaded();
    // A start with no log is a failure when the folder can take one.
    EXPECT_NE(watch.Check(), std::nullopt);
    watch.PluginLoaded();
    // With the folder unwritable, a start needs no log.
    watch.FolderWritable(false);
    EXPECT_EQ(watch.Check(), std::nullopt) << "an unwritable folder gets no log";
    watch.FolderWritable(true);
    // A directory with the log's name blocks the log, so a start is excused again.
    fs::create_directory(kelvane::ConfigLogName);
    watch.PluginLoaded();
    EXPECT_EQ(watch.Check(), std::nullopt) << "nor does a folder named Kelvane.log";
    // The directory must stay as it was; a file put inside it is a failure.
    WriteFile(fs::path(kelvane::ConfigLogName) / "x", "");
    EXPECT_NE(watch.Check(), std::nullopt) << "which stays as it is";
}

TEST(UnwritableFolder, NoFileCanBeCreatedOrFoundInsideEvenByRoot) {
    TempFolder folder;
    WriteFile("Kelvane.ini", "Train.SpeedForward = 12\n");
    // Enter reports whether it worked, and the test stops if not; inside, the existing Kelvane.ini
    // cannot be opened and no file can be created.
    UnwritableFolder unwritable(folder.Path());
    ASSERT_TRUE(unwritable.Enter());
    EXPECT_FALSE(std::ifstream("Kelvane.ini").is_open()) << "the game folder's file is out of sight";
    std::ofstream created("Other.ini");
    EXPECT_FALSE(created.is_open());
    // Leave must return to the temporary folder as the current directory, where Other.ini was
    // never made and can now be created.
    unwritable.Leave();
    EXPECT_EQ(fs::current_path(), folder.Path());
    EXPECT_FALSE(fs::exists("Other.ini"));
    EXPECT_TRUE(std::ofstream("Other.ini").is_open()) << "writable again";
}

class Checks : public testing::Test {
protected:
    // Hook state is global; resetting it after each test keeps one test's native calls out of the
    // next.
    void TearDown() override { sim::hook::Reset(); }

    sim::Simulation simulation;
    TempFolder folder;
    IniWatch ini{folder.Path() / "Kelvane.ini"};
    LogWatch log{folder.Path()};
    // Declared last because it is built from the world, ini and log declared above it.
    SoakChecks checks{simulation.world(), ini, log};
};

TEST_F(Checks, AllowTwentyWrecksAndTheCabsOwnVehicleButNoMore) {
    // Exactly MostVehiclesOfThePlugin vehicles, placed 10 m apart, pass.
    for (int i = 0; i < MostVehiclesOfThePlugin; ++i) simulation.world().CreateVehicle(0x1234u, {0, 10.0 * i, 0.5}, 0);
    EXPECT_EQ(checks.AfterFrame(), std::nullopt);
    simulation.world().CreateVehicle(0x1234u, {0, -10.0, 0.5}, 0);
    // One more fails, and the count seen is the peak.
    EXPECT_NE(checks.AfterFrame(), std::nullopt);
    EXPECT_EQ(checks.MostVehiclesSeen(), MostVehiclesOfThePlugin + 1);
}

TEST_F(Checks, CatchANaNHandedToANative) {
    EXPECT_EQ(checks.AfterFrame(), std::nullopt);
    nativeInit(sim::native::SET_TRAIN_SPEED);
    nativePush64(1);
    // The first argument is 1; the second carries the bits of a float NaN.
    nativePush64(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()));
    nativeCall();
    const std::optional<std::string> failure = checks.AfterFrame();
    ASSERT_NE(failure, std::nullopt);
    // The failure must quote this hash as written.
    EXPECT_NE(failure->find("0xAA0BC91BE0B796E3"), std::string::npos) << *failure;
}

TEST_F(Checks, CatchAStrangerPutIntoASeat) {
    sim::World& world = simulation.world();
    world.AddTrack(sim::Track("line", {{0, 0, 0}, {500, 0, 0}}, false));
    sim::TrainSpec train;
    train.cars = {{sim::FreightLocomotiveModel, false}};
    const sim::Handle lead = world.Trains()[world.AddTrain(train)].cars[0];
    world.AskWhoSitsIn(lead, sim::DriverSeat);
    // Asking about the driver's seat alone does not fail.
    EXPECT_EQ(checks.AfterFrame(), std::nullopt) << "the engineer sits there";
    // Asking who sits in the passenger seat must produce a failure naming a stranger in the cab.
    world.AskWhoSitsIn(lead, sim::PassengerSeat);
    const std::optional<std::string> failure = checks.AfterFrame();
    ASSERT_NE(failure, std::nullopt);
    EXPECT_NE(failure->find("a stranger in the cab"), std::string::npos) << *failure;
}

// The plug-in may seat the player in a train that was near when the enter key went down,
// however far they walk while holding it; but not once the game has moved them away.
struct SeatingCase {
    const char* name;
    double walkSpeed;  // m/s, away from the train while the key is held
    bool arrested;     // in the last frame before the seating
    // Whether AfterFrame must pass on the last frame.
    bool allowed;
};

class SeatingAfterAHold : public Checks, public testing::WithParamInterface<SeatingCase> {};

TEST_P(SeatingAfterAHold, IsATeleportOnlyWhenTheGameMovedThePlayerAway) {
    sim::World& world = simulation.world();
    world.AddTrack(sim::Track("line", {{0, 0, 0}, {500, 0, 0}}, false));
    sim::TrainSpec train;
    train.distance = 100.0;
    train.cars = {{sim::FreightLocomotiveModel, false}};
    const sim::Handle lead = world.Trains()[world.AddTrain(train)].cars[0];
    // The player starts at x = 100, 10 m off the track, and walks straight away from it.
    world.PlacePed(world.PlayerPed(), {100.0, 10.0, 1.0}, 0.0);
    world.WalkPedTo(world.PlayerPed(), {100.0, 5000.0, 1.0}, GetParam().walkSpeed);
    const std::set<int> enter = {23};
    // 120 frames of 1/60 s make two seconds; RunningFarAway at 20 m/s covers 40 m in that time,
    // ending some 50 m from the track, and is still allowed.
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 119 && GetParam().arrested) world.ArrestPlayer(sim::DefaultArrestPoint, 0.0);
        // The keys held are given before each frame, so the checks see the enter key down from the
        // first frame on.
        checks.BeforeFrame(enter);
        simulation.RunFrame(1.0f / 60.0f, enter);
        // On the last frame, after the game has run it, the seating call is made with the player's
        // ped, the lead car and 0.
        if (frame == 119) {
            // The hold ends: the plug-in seats the player.
            nativeInit(sim::native::SET_PED_INTO_VEHICLE);
            for (const std::uint64_t argument : {static_cast<std::uint64_t>(world.PlayerPed()),
                                                 static_cast<std::uint64_t>(lead), std::uint64_t{0}}) {
                nativePush64(argument);
            }
            nativeCall();
        }
        const std::optional<std::string> failure = checks.AfterFrame();
        if (frame < 119) {
            // Earlier frames must pass; ASSERT stops at the first that fails.
            ASSERT_EQ(failure, std::nullopt) << "frame " << frame;
        } else {
            // Passing must match allowed exactly: a failure where allowed is false, none where it
            // is true.
            EXPECT_EQ(!failure.has_value(), GetParam().allowed) << failure.value_or("no failure");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, SeatingAfterAHold,
                         testing::Values(SeatingCase{"Standing", 0.0, false, true},
                                         SeatingCase{"RunningFarAway", 20.0, false, true},
                                         SeatingCase{"Arrested", 0.0, true, false},
                                         SeatingCase{"ArrestedWhileRunning", 5.0, true, false}),
                         [](const testing::TestParamInfo<SeatingCase>& info) { return std::string(info.param.name); });

TEST_F(Checks, CatchANativeTheGameDoesNotKnow) {
    // A call by a hash the checks do not list is a failure.
    nativeInit(0x1234);
    nativeCall();
    EXPECT_NE(checks.AfterFrame(), std::nullopt);
}

TEST(CrashWalls, StopAWreckSlidingAlongTheTrackWithinFifteenMetres) {
    sim::Simulation simulation;
    sim::World& world = simulation.world();
    world.AddTrack(sim::Track("line", {{0, 0, 0}, {1000, 0, 0}}, false));
    AddCrashWalls(world);
    // Heading 270 faces +x; 20 m/s would slide 33 m on the ground.
    const sim::Handle wreck = world.CreateVehicle(0x1234u, {500.0, 0.0, 0.5}, 270.0);
    world.SetForwardSpeed(wreck, 20.0);
    // Two seconds of frames; the wreck must stop short of 515 with no x velocity left.
    simulation.RunFrames(120, 1.0f / 60.0f);
    const sim::Vehicle& stopped = *world.FindVehicle(wreck);
    EXPECT_GT(stopped.position.x, 500.0);
    EXPECT_LT(stopped.position.x, 515.0);
    EXPECT_EQ(stopped.velocity.x, 0.0);
    // This test has no fixture, so it resets the hook itself.
    sim::hook::Reset();
}

// The counts and the summary cover FaultKinds kinds of fault: a kind added after the last
// without raising FaultKinds would be counted beyond the end of the counts and left out
// of the summary. The compiler holds the names (a switch over every kind).
TEST(FaultKinds, EachHasANameOfItsOwnAndNoneLiesBeyondThem) {
    std::set<std::string> names;
    // Every kind below FaultKinds must have a real name, and no name may appear twice.
    for (int kind = 0; kind < FaultKinds; ++kind) {
        const std::string name = FaultName(static_cast<Fault>(kind));
        EXPECT_NE(name, "?") << "fault " << kind;
        EXPECT_TRUE(names.insert(name).second) << "two faults are named " << name;
    }
    // The first value past the end must fall to "?".
    EXPECT_STREQ(FaultName(static_cast<Fault>(FaultKinds)), "?") << "a fault beyond FaultKinds";
}

}  // namespace
}  // namespace kelvane_sim
