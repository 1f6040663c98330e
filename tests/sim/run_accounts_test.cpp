// What a run tells of a ride that the plug-in plays: the timeline says what the game took
// away and what the engineer did, each case's lines in order, at several frame rates; the
// ride record, which the pictures draw, keeps deaths, respawns and arrests apart from
// leaving.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "hook/hook.h"
#include "plugin/script_main.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "script_hook.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

namespace sim {
namespace {

// A freight train with its engineer, the player beside it boarding at 1 s and driving off;
// a shunting engine of its own on a siding 30 m north.
std::string PluginRide(float frameTime, const std::string& more) {
    // std::to_string prints the frame time with six decimals, so 1/144 s is written as 0.006944.
    // Boarding runs from 1 s to 2 s and the throttle is held from 2.5 s to 8.5 s, so the cases'
    // events at 9 s come after the throttle is released. `more` is appended last, so its tables
    // follow the ride's own.
    return "duration = 30\nframe_time = " + std::to_string(frameTime) + R"(
[[tracks]]
name = "main"
points = [[0, 0, 0], [3000, 0, 0]]
[[tracks]]
name = "siding"
points = [[0, 30, 0], [3000, 30, 0]]
[[trains]]
name = "goods"
track = "main"
position = 300.0
cars = ["freight_locomotive", "freightcar"]
[[trains]]
name = "shunter"
track = "siding"
position = 400.0
cars = ["freight_locomotive", "freightcar"]
[player]
position = [300, 6, 1]
[[input]]
control = "enter"
at = 1.0
hold = 1.0
[[input]]
control = "throttle"
at = 2.5
hold = 6.0
)" + more;
}

// What one run tells: the timeline text and the ride record that the run's outputs fill.
struct Told {
    std::string timeline;
    RideRecord record;
};

// Plays the text with the plug-in as the game's script, in a game folder of its own.
Told PlayWithPlugin(const std::string& text) {
    // The folder lives until the function returns, so it outlasts the run that uses it.
    kelvane_test::TempFolder folder;
    const Scenario scenario = ParseScenario(text, "test");
    PrepareGameFolder(scenario);
    std::ostringstream timeline;
    Told told;
    {
        Simulation simulation;
        ScenarioRunner runner(scenario, simulation);
        // Static, so its address is one fixed handle for both registering and unregistering
        // scriptMain; the plug-in is unregistered before the simulation leaves scope.
        static char plugin = 0;
        scriptRegister(&plugin, kelvane::scriptMain);
        RunOutputs outputs;
        outputs.timeline = &timeline;
        outputs.rideRecord = &told.record;
        // Run writes to both outputs through the pointers set above.
        runner.Run(outputs);
        scriptUnregister(&plugin);
    }
    hook::Reset();
    told.timeline = timeline.str();
    return told;
}

// Each case is played at every frame rate of the instantiation below.
struct TimelineCase {
    const char* name;
    const char* more;                    // inputs and events after the ride's start
    std::vector<const char*> lines;      // told in this order
    std::vector<const char*> untold;     // never told
};

// Leaving at 10 s comes after the throttle's release at 8.5 s.
const char* const Leave = "[[input]]\ncontrol = \"leave\"\nat = 10.0\n";
// Short horns of 0.1 s at 4 s and 5 s: the cases below expect one before leaving to give "keep the
// speed" and two to give "stop the train".
const char* const ShortE = "[[input]]\ncontrol = \"horn\"\nat = 4.0\nhold = 0.1\n";
const char* const SecondShortE = "[[input]]\ncontrol = \"horn\"\nat = 5.0\nhold = 0.1\n";

std::string Joined(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) text += part;
    return text;
}

// These strings are defined above the instantiation, so within this file they are built before the
// cases take their c_str() pointers, and they last for the whole program.
const std::string KeepSpeed = Joined({ShortE, Leave});
const std::string StopTrain = Joined({ShortE, SecondShortE, Leave});
// Following, then the game takes the player 500 m away: beyond the engineer's reach.
const std::string GiveUp = Joined({Leave, "[[events]]\nat = 15.0\naction = \"player_teleports\"\nposition = [300, 500]\n"});
// Following, then the player goes to the shunter and boards it.
const std::string OtherTrain =
    Joined({Leave, "[[events]]\nat = 15.0\naction = \"player_teleports\"\nposition = [400, 36]\n",
            "[[input]]\ncontrol = \"enter\"\nat = 16.0\nhold = 1.0\n"});

class TimelineLines : public testing::TestWithParam<std::tuple<TimelineCase, float>> {};

TEST_P(TimelineLines, TellWhatHappenedInOrder) {
    const auto& [c, frameTime] = GetParam();
    const std::string timeline = PlayWithPlugin(PluginRide(frameTime, c.more)).timeline;
    // Each expected line is searched from where the previous one was found, so a line told before
    // its predecessor fails as not in order.
    std::size_t from = 0;
    for (const char* line : c.lines) {
        const std::size_t at = timeline.find(line, from);
        ASSERT_NE(at, std::string::npos) << "not told, or not in order: " << line << "\n" << timeline;
        from = at;
    }
    // Untold lines are searched in the whole timeline, not from any position.
    for (const char* line : c.untold) EXPECT_EQ(timeline.find(line), std::string::npos) << line << "\n" << timeline;
}

// Combine plays each case at 60, 20 and 144 frames per second. In NoEngineer the engineer dies at
// 0.5 s, before boarding, so no takeover is expected. ArrestOnFoot gives no position, and (440,
// -980) is the destination the case expects then. A 0.6 s horn is expected to be told as the horn
// of goods car 0.
INSTANTIATE_TEST_SUITE_P(
    Rides, TimelineLines,
    testing::Combine(
        testing::Values(
            TimelineCase{"KeepSpeed", KeepSpeed.c_str(),
                         {"the player is now on foot", "the engineer takes over goods at ", " m/s, to keep the speed"},
                         {"the engineer stops", "the engineer follows", "gives up"}},
            TimelineCase{"StopTrain", StopTrain.c_str(),
                         {"the engineer takes over goods at ", ", to stop the train\n",
                          "the engineer stops goods: its cruise speed is now 0.00 m/s"},
                         {"the engineer follows", "gives up"}},
            TimelineCase{"FollowThenGiveUp", GiveUp.c_str(),
                         {"the engineer takes over goods at ", "the engineer follows the player with goods\n",
                          "the engineer gives up following the player, leaving goods at a cruise speed of "},
                         {"the engineer stops", "waits"}},
            TimelineCase{"FollowThenBoardAnother", OtherTrain.c_str(),
                         {"the engineer follows the player with goods\n",
                          "the engineer waits with goods while the player boards",
                          "the player is now in shunter car 0"},
                         {"gives up"}},
            TimelineCase{"NoEngineer", "[[events]]\nat = 0.5\naction = \"engineer_dies\"\ntrain = \"goods\"\n"
                                       "[[input]]\ncontrol = \"leave\"\nat = 10.0\n",
                         {"nobody is at the controls of goods: its cruise speed is now "},
                         {"the engineer takes over"}},
            TimelineCase{"HornOfTheCab", "[[input]]\ncontrol = \"horn\"\nat = 4.0\nhold = 0.6\n",
                         {"the horn of goods car 0 sounds"}, {"the horn of vehicle"}},
            TimelineCase{"DeathInTheCab",
                         "[[events]]\nat = 9.0\naction = \"player_dies\"\nrespawn_after = 3.0\nposition = [50, 60]\n",
                         {"the player dies\n", "the engineer takes over goods at ",
                          "the game respawns the player at (50.0, 60.0)\n", "the player is now on foot"},
                         {"the player leaves"}},
            TimelineCase{"ArrestOnFoot", "[[events]]\nat = 0.5\naction = \"player_arrested\"\n",
                         {"the game arrests the player and takes them to (440.0, -980.0)"}, {"the player is now on foot"}},
            TimelineCase{"ArrestInTheCab", "[[events]]\nat = 9.0\naction = \"player_arrested\"\nposition = [0, -300]\n",
                         {"the game arrests the player and takes them to (0.0, -300.0)", "the player is now on foot",
                          "the engineer takes over goods at "},
                         {}}),
        testing::Values(1.0f / 60.0f, 0.05f, 1.0f / 144.0f)),
    [](const testing::TestParamInfo<std::tuple<TimelineCase, float>>& info) {
        // Rounds the rate to a whole number: 1 / 0.05 + 0.5 = 20.5 gives KeepSpeedAt20Fps, and the
        // +0.5 keeps a quotient just under 60 from naming the case 59.
        return std::string(std::get<0>(info.param).name) + "At" +
               std::to_string(static_cast<int>(1.0f / std::get<1>(info.param) + 0.5f)) + "Fps";
    });

// Kinds come in record order, so comparing them checks order as well as which events were kept.
std::vector<RideEvent::Kind> Kinds(const RideRecord& record) {
    std::vector<RideEvent::Kind> kinds;
    for (const RideEvent& event : record.events) kinds.push_back(event.kind);
    return kinds;
}

const RideEvent& OnlyEvent(const RideRecord& record, RideEvent::Kind kind) {
    const auto found = std::find_if(record.events.begin(), record.events.end(),
                                    [&](const RideEvent& event) { return event.kind == kind; });
    // Adds a failure unless exactly one event has the kind; the first such event is returned.
    EXPECT_EQ(std::count_if(record.events.begin(), record.events.end(),
                            [&](const RideEvent& event) { return event.kind == kind; }),
              1);
    return *found;
}

// Whether any snapshot was taken for that moment name on that train.
bool HasMoment(const RideRecord& record, const std::string& moment, const std::string& train) {
    return std::any_of(record.snapshots.begin(), record.snapshots.end(), [&](const RideSnapshot& snapshot) {
        return snapshot.moment == moment && snapshot.train == train;
    });
}

using Kind = RideEvent::Kind;

TEST(RideRecord, ADeathInTheCabIsTheRidesEndAndTheRespawnNoLeaving) {
    const RideRecord record =
        PlayWithPlugin(PluginRide(1.0f / 60.0f, "[[events]]\nat = 9.0\naction = \"player_dies\"\nrespawn_after = 3.0\n"
                                "position = [50, 60]\n"))
            .record;
    // Boarding at 1 s, death at 9 s, respawn 3 s later at (50, 60), with no leaving event between
    // them.
    EXPECT_EQ(Kinds(record), (std::vector<Kind>{Kind::Boarding, Kind::Death, Kind::Respawn}));
    const RideEvent& death = OnlyEvent(record, Kind::Death);
    EXPECT_EQ(death.train, "goods");
    // The tolerances allow about one frame at 60 fps (0.0167 s) for the death and about three for
    // the respawn.
    EXPECT_NEAR(death.time, 9.0, 0.02);
    const RideEvent& respawn = OnlyEvent(record, Kind::Respawn);
    EXPECT_NEAR(respawn.time, 12.0, 0.05);
    EXPECT_DOUBLE_EQ(respawn.where.x, 50.0);
    EXPECT_DOUBLE_EQ(respawn.where.y, 60.0);
    // movedFrom is where the respawn took the player from.
    ASSERT_TRUE(respawn.movedFrom);
    EXPECT_GT(respawn.movedFrom->x, death.where.x) << "the body rode on in its seat";
    // Within 3 m of y 0: still on the main line, not the siding 30 m north.
    EXPECT_NEAR(respawn.movedFrom->y, 0.0, 3.0);
    EXPECT_TRUE(HasMoment(record, "death", "goods"));
    EXPECT_FALSE(HasMoment(record, "leaving", "goods"));
}

TEST(RideRecord, AnArrestInTheCabOrOnFootIsTheGamesNotTheLeaving) {
    const RideRecord inCab =
        PlayWithPlugin(PluginRide(1.0f / 60.0f, "[[events]]\nat = 9.0\naction = \"player_arrested\"\nposition = [0, -300]\n")).record;
    // Arrested in the cab at 9 s: only the boarding precedes the arrest, with no leaving or
    // respawn.
    EXPECT_EQ(Kinds(inCab), (std::vector<Kind>{Kind::Boarding, Kind::Arrest}));
    const RideEvent& arrest = OnlyEvent(inCab, Kind::Arrest);
    EXPECT_EQ(arrest.train, "goods");
    EXPECT_DOUBLE_EQ(arrest.where.y, -300.0);
    ASSERT_TRUE(arrest.movedFrom);
    EXPECT_NEAR(arrest.movedFrom->y, 0.0, 3.0) << "arrested in the cab, on the line";
    EXPECT_TRUE(HasMoment(inCab, "arrest", "goods"));

    // Arrested at 0.5 s, before boarding at 1 s, so no train is involved.
    const RideRecord onFoot = PlayWithPlugin(PluginRide(1.0f / 60.0f, "[[events]]\nat = 0.5\naction = \"player_arrested\"\n")).record;
    EXPECT_EQ(Kinds(onFoot), (std::vector<Kind>{Kind::Arrest}));
    // An empty train name marks an arrest on foot.
    EXPECT_EQ(OnlyEvent(onFoot, Kind::Arrest).train, "");
    // 300 is the player's starting x, where the on-foot arrest found them.
    EXPECT_DOUBLE_EQ(OnlyEvent(onFoot, Kind::Arrest).movedFrom->x, 300.0);
}

}  // namespace
}  // namespace sim
