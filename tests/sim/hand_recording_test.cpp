// A ride played by hand, written as a scenario file: its times map back to the frames they
// were played in, and a run of the file holds the same keys and walks the same way in
// every frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hook/hook.h"
#include "outputs/hand_recording.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "support/case_name.h"

namespace sim {
namespace {

// Frame start times as the world adds them up: a double sum of float frame times.
std::vector<double> FrameStarts(float frameTime, int frames) {
    std::vector<double> starts;
    double time = 0.0;
    for (int i = 0; i <= frames; ++i) {
        starts.push_back(time);
        time += frameTime;
    }
    return starts;
}

struct FrameTimeCase {
    const char* name;
    float frameTime;
    int frames;
};

class TimesOfFrames : public testing::TestWithParam<FrameTimeCase> {};

// The time written for frame k reads back as a time after frame k-1 starts and no later
// than frame k starts, so a run reaches it in frame k exactly.
TEST_P(TimesOfFrames, MapBackToTheirFrame) {
    const std::vector<double> starts = FrameStarts(GetParam().frameTime, GetParam().frames);
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const std::string text = TimeBetween(starts[k - 1], starts[k]);
        const double read = std::strtod(text.c_str(), nullptr);
        ASSERT_GT(read, starts[k - 1]) << "frame " << k << ": " << text;
        ASSERT_LE(read, starts[k]) << "frame " << k << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TimesOfFrames,
                         testing::Values(FrameTimeCase{"sixtieth", 1.0f / 60.0f, 100000},
                                         FrameTimeCase{"thirtieth", 1.0f / 30.0f, 20000},
                                         FrameTimeCase{"odd", 0.0123f, 20000},
                                         FrameTimeCase{"tiny", 1e-6f, 2000}),
                         kelvane_test::CaseName());

TEST(TimeBetween, IsShortWhereItCanBe) {
    EXPECT_EQ(TimeBetween(0.9, 1.05), "1.0");
    EXPECT_EQ(TimeBetween(1.0 - 1.0 / 60.0, 1.0000000521), "1.0");
    // A frame that starts just short of a round time.
    EXPECT_EQ(TimeBetween(0.98, 0.9999999), "0.99");
}

const char* const World = R"(
name = "recorded world"
[[tracks]]
name = "line"
points = [[0, 0, 0], [1000, 0, 0]]
[[trains]]
name = "goods"
position = 100.0
cars = ["freight_locomotive", "freightcar"]
[player]
position = [90.0, 5.0]
)";

// What a page holds in each frame.
struct PageFrame {
    std::set<int> held;
    HandRecording::Walk walk;
};

TEST(HandRecording, ARunOfTheFileHoldsTheSameKeysAndWalksTheSameWay) {
    const Scenario source = ParseScenario(World, "test");
    const float frameTime = 1.0f / 60.0f;
    std::vector<PageFrame> frames(200);
    // One-frame presses, presses side by side, a key held to the end, walking that
    // changes direction and gait, and stands still.
    for (int k = 10; k < 12; ++k) frames[k].held.insert(71);
    frames[20].held.insert(86);
    frames[21].held.insert(86);
    for (int k = 30; k < 90; ++k) frames[k].held.insert({23, 75});
    frames[91].held.insert(113);
    for (int k = 150; k < 200; ++k) frames[k].held.insert(72);
    for (int k = 40; k < 60; ++k) frames[k].walk = {1.0f, 0.0f, false};
    for (int k = 60; k < 70; ++k) frames[k].walk = {0.70710677f, -0.70710677f, true};

    HandRecording recording;
    std::vector<double> starts = FrameStarts(frameTime, static_cast<int>(frames.size()));
    for (std::size_t k = 0; k < frames.size(); ++k) recording.BeforeFrame(starts[k], frameTime, frames[k].held, frames[k].walk);
    const std::string text = recording.Write(source, starts.back());

    const Scenario replay = ParseScenario(text, "recording");
    EXPECT_EQ(replay.frameTime, frameTime);
    Simulation simulation;
    ScenarioRunner runner(replay, simulation);
    std::vector<std::set<int>> held;
    std::vector<std::optional<Vec3>> walking;
    RunOutputs outputs;
    outputs.progress = [&](double, double) {
        held.push_back(simulation.world().Input().Held());
        const Ped* player = simulation.world().FindPed(simulation.world().PlayerPed());
        walking.push_back(player->walkDirection);
    };
    runner.Run(outputs);
    hook::Reset();

    ASSERT_EQ(held.size(), frames.size()) << text;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(held[k], frames[k].held) << "frame " << k << "\n" << text;
        const HandRecording::Walk& walk = frames[k].walk;
        if (walk.x == 0.0f && walk.y == 0.0f) {
            EXPECT_FALSE(walking[k].has_value()) << "frame " << k;
        } else {
            ASSERT_TRUE(walking[k].has_value()) << "frame " << k;
            EXPECT_NEAR(walking[k]->x, walk.x, 1e-6) << "frame " << k;
            EXPECT_NEAR(walking[k]->y, walk.y, 1e-6) << "frame " << k;
        }
    }
    EXPECT_NE(text.find("run = true"), std::string::npos) << text;
}

TEST(HandRecording, KeepsTheWorldItWasPlayedIn) {
    Scenario source = ParseScenario(World, "test");
    source.ini = "[Freight]\nSpeedForward = \"12\"\\path\n";
    source.trains[0].train.cars[1].reversed = true;
    source.trains[0].train.mission = true;
    HandRecording recording;
    recording.BeforeFrame(0.0, 0.1f, {}, {});
    const std::string text = recording.Write(source, 0.1);
    const Scenario copy = ParseScenario(text, "recording");
    ASSERT_EQ(copy.tracks.size(), 1u);
    EXPECT_EQ(copy.tracks[0].points.size(), source.tracks[0].points.size());
    ASSERT_EQ(copy.trains.size(), 1u);
    EXPECT_EQ(copy.trains[0].train.cars[0].model, FreightLocomotiveModel);
    EXPECT_EQ(copy.trains[0].train.cars[1].model, source.trains[0].train.cars[1].model);
    EXPECT_TRUE(copy.trains[0].train.cars[1].reversed);
    EXPECT_TRUE(copy.trains[0].train.mission);
    EXPECT_EQ(copy.trains[0].train.distance, 100.0);
    EXPECT_EQ(copy.playerPosition.x, 90.0);
    EXPECT_EQ(copy.ini, source.ini);
    EXPECT_EQ(copy.frameTime, 0.1f);
    EXPECT_GT(copy.duration, 0.0);
    EXPECT_LE(copy.duration, 0.1);
    // Among the expectations offered: no more strangers than the ride saw, none here.
    std::string uncommented;
    std::istringstream lines(text.substr(text.find("# [[expect]]\n# name = \"no more strangers")));
    for (std::string line; std::getline(lines, line) && line.starts_with("# ");) uncommented += line.substr(2) + '\n';
    const Scenario offered = ParseScenario(uncommented, "offered");
    ASSERT_EQ(offered.expectations.size(), 1u) << uncommented;
    EXPECT_EQ(offered.expectations[0].strangersMax, 0);
}

// Texts that the recorded file carries: names, the INI and comments that name trains. Each
// must read back as it was, and none may end a comment or a string early.
struct RecordedText {
    const char* name;
    std::string text;
};

class RecordedTexts : public testing::TestWithParam<RecordedText> {};

TEST_P(RecordedTexts, ReadBackAsTheyWere) {
    Scenario source = ParseScenario(World, "test");
    const std::string text = GetParam().text;
    source.name = "ride " + text;
    source.ini = "Trains.EnterDelay = 0.7\n" + text + "\nTrain.Seat = 1\n";
    // A train name lands in a comment too ("... runs at 0.00 m/s when the ride ends").
    source.trains[0].train.name = "goods " + text;
    Simulation simulation;
    BuildWorld(source, simulation.world());
    HandRecording recording;
    recording.BeforeFrame(0.0, 0.1f, {}, {});
    recording.AfterFrame(0.0, simulation.world());
    hook::Reset();
    const std::string written = recording.Write(source, 0.1);

    Scenario copy;
    try {
        copy = ParseScenario(written, "recording");
    } catch (const std::exception& error) {
        FAIL() << error.what() << "\n" << written;
    }
    EXPECT_EQ(copy.ini, source.ini) << written;
    EXPECT_EQ(copy.name, "played by hand in " + source.name) << written;
    ASSERT_EQ(copy.trains.size(), 1u) << written;
    EXPECT_EQ(copy.trains[0].train.name, source.trains[0].train.name) << written;
    EXPECT_EQ(copy.tracks.size(), 1u) << written;
}

INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, RecordedTexts,
    testing::Values(RecordedText{"FormFeed", "a\fb"}, RecordedText{"Escape", "\x1b[31mred"},
                    RecordedText{"Delete", "a\x7f"}, RecordedText{"Nul", std::string("a\0b", 3)},
                    RecordedText{"Backspace", "a\bb"}, RecordedText{"Tab", "a\tb"},
                    RecordedText{"LineBreaksAndATable", "x\r\n[[tracks]]\nname = \"extra\""},
                    RecordedText{"QuotesAndBackslashes", "\"\"\" \\ \\u0041"},
                    RecordedText{"NotAscii", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x9a\x82"}),
    kelvane_test::CaseName());

// A name that is not UTF-8 (a file's path on Linux may be any bytes) is written as U+FFFD,
// and the file still reads.
TEST(HandRecording, WritesAReadableFileForANameThatIsNotUtf8) {
    Scenario source = ParseScenario(World, "test");
    source.name = "ride\xff\xfe.toml";
    HandRecording recording;
    recording.BeforeFrame(0.0, 0.1f, {}, {});
    const std::string written = recording.Write(source, 0.1);
    EXPECT_EQ(ParseScenario(written, "recording").name, "played by hand in ride\uFFFD\uFFFD.toml") << written;
}

// The Kelvane.ini a ride used is the one in the game folder when the plug-in started: the
// folder's own, which may differ from the scenario's, or none (the plug-in's defaults).
TEST(HandRecording, KeepsTheIniTheRideStartedWithAndSaysWhereItCameFrom) {
    Scenario source = ParseScenario(World, "test");
    source.ini = "Trains.EnterDelay = 0.7\n";
    const std::string own = "Trains.EnterDelay = 10\n";
    struct Case {
        const char* name;
        std::optional<std::string> atStart;
        std::optional<std::string> atEnd;
        std::optional<std::string> kept;
        const char* says;
    };
    const Case cases[] = {
        {"the game folder's own", own, own, own, "# Kelvane.ini: the game folder's own (/games/gta)"},
        {"the scenario's", source.ini, source.ini, source.ini, "# Kelvane.ini: the scenario's ini below"},
        {"none: the defaults", std::nullopt, "defaults the plug-in wrote", std::nullopt,
         "# Kelvane.ini: the game folder had none when the ride started"},
        {"changed during the ride", own, "Trains.EnterDelay = 0.1\n", own, "# It changed during the ride"},
        {"removed during the ride", own, std::nullopt, own, "# It changed during the ride"},
    };
    for (const Case& c : cases) {
        HandRecording recording;
        EXPECT_EQ(recording.StartedWithIni(c.atStart, "/games/gta"), "") << c.name;
        recording.BeforeFrame(0.0, 0.1f, {}, {});
        const std::string written = recording.Write(source, 0.1, c.atEnd);
        EXPECT_EQ(ParseScenario(written, "recording").ini, c.kept) << c.name << "\n" << written;
        EXPECT_NE(written.find(c.says), std::string::npos) << c.name << "\n" << written;
        const bool changed = written.find("changed during the ride") != std::string::npos;
        EXPECT_EQ(changed, c.atStart && c.atEnd != c.atStart) << c.name << "\n" << written;
    }
}

// A file that a scenario cannot hold (a TOML string is UTF-8 text) is refused before the
// ride, not replaced by the defaults in the replay.
TEST(HandRecording, RefusesAnIniThatIsNotUtf8) {
    HandRecording recording;
    const std::string utf16 = std::string("\xff\xfeT\0r\0a\0", 8);
    EXPECT_NE(recording.StartedWithIni(utf16, "/games/gta").find("not UTF-8 text"), std::string::npos);
    EXPECT_NE(recording.StartedWithIni(std::string("caf\xe9"), "/games/gta").find("not UTF-8"), std::string::npos);
    EXPECT_EQ(recording.StartedWithIni(std::string("caf\xc3\xa9\n"), "/games/gta"), "");
}

}  // namespace
}  // namespace sim
