// A ride played by hand, written as a scenario file: its times map back to the frames they
// were played in, and a run of the file holds the same keys and walks the same way in
// every frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <set>
#include <vector>

#include "hook/hook.h"
#include "scenario/hand_recording.h"
#include "scenario/scenario.h"
#include "scenario/scenario_run.h"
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

}  // namespace
}  // namespace sim
