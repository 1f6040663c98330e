// What a frame of the plug-in costs the game in native calls, counted over the bench's
// minimal world: a native call is a hash lookup in the game, so no frame that repeats may
// make more of them the higher the frame rate, and the engineer's evaluation stays within
// 40 at the frame rates players have and with every Kelvane.ini that lint accepts.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "bench/frame_player.h"
#include "bench/minimal_world.h"
#include "cab/autopilot.h"
#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "hook/hook.h"
#include "ini/ini_lint.h"
#include "support/all_natives.h"
#include "support/case_name.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"
#include "world/native_hashes.h"

namespace kelvane_sim {
namespace {

// From a frame a second to the shortest frame a scenario plays.
constexpr int FrameRates[] = {1, 30, 60, 144, 240, 1000, 10000};
constexpr int MostEvaluationCalls = 40;

class FrameCosts : public testing::Test {
protected:
    void SetUp() override { player.Install(); }
    void TearDown() override {
        sim::hook::Reset();
        kelvane::settings = kelvane::Settings{};
    }

    int NativeCalls(PhaseFrame phase, int rate) {
        phase.frameTime = 1.0f / static_cast<float>(rate);
        return player.Play(phase, 1).nativeCalls;
    }

    static bool CalledInLastFrame(std::uint64_t hash) {
        const auto& log = sim::hook::CallLog();
        return std::any_of(log.begin(), log.end(), [hash](const auto& call) { return call.hash == hash; });
    }

    FramePlayer player;
};

// A native that the minimal world does not answer is answered with zeros, which the
// plug-in's frame may take another way on: the bench would measure another frame.
TEST(MinimalWorld, AnswersEveryNativeThePlugInCalls) {
    sim::hook::Reset();
    RegisterMinimalWorld();
    for (const kelvane_test::NativeCase& native : kelvane_test::AllNatives) native.call();
    for (const std::uint64_t hash : sim::hook::UnknownNatives()) ADD_FAILURE() << "no answer to 0x" << std::hex << hash;
    sim::hook::Reset();
}

TEST_F(FrameCosts, NoPhasesFrameMakesMoreCallsAtAHigherFrameRate) {
    for (const PhaseFrame& phase : PhaseFrames()) {
        int slowerRateCalls = NativeCalls(phase, FrameRates[0]);
        for (const int rate : FrameRates) {
            const int calls = NativeCalls(phase, rate);
            EXPECT_LE(calls, slowerRateCalls) << phase.name << " at " << rate << " frames per second";
            slowerRateCalls = calls;
        }
    }
}

// The phases measure what their names say: the hold goes on and draws its bar, the
// evaluation drives on.
TEST_F(FrameCosts, EachPhasePlaysTheFrameItIsNamedFor) {
    for (const PhaseFrame& phase : PhaseFrames()) {
        player.Play(phase, 1);
        if (phase.name == "boarding") {
            EXPECT_TRUE(CalledInLastFrame(sim::native::DRAW_RECT)) << "the boarding bar";
        } else if (phase.name.starts_with("autopilot, evaluation")) {
            EXPECT_TRUE(CalledInLastFrame(sim::native::DOES_ENTITY_EXIST)) << phase.name;
            EXPECT_TRUE(CalledInLastFrame(sim::native::SET_TRAIN_CRUISE_SPEED)) << phase.name;
        } else if (phase.name == "20 wrecks, sampling pass") {
            EXPECT_TRUE(CalledInLastFrame(sim::native::SET_ENTITY_DYNAMIC));
        }
    }
}

struct IniCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> lines;  // keys of the default file set anew
};

class EvaluationFrame : public FrameCosts, public testing::WithParamInterface<IniCase> {
protected:
    kelvane_test::TempFolder folder;
};

// The autopilot step alone, as in the frame in which the engineer looks at the situation,
// finds the player 100 m ahead and drives on towards them with the distance bar.
TEST_P(EvaluationFrame, StaysWithinFortyCallsAtEveryFrameRate) {
    std::istringstream lines(kelvane::DefaultConfigText(kelvane_test::DefaultSettings()));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [key, value] : GetParam().lines) {
            if (line.starts_with(key + " ")) line = key + " = " + value;
        }
        text += line + '\n';
    }
    kelvane_test::WriteFile("Kelvane.ini", text);
    const std::optional<LintReport> lint = LintConfigFile("Kelvane.ini");
    ASSERT_TRUE(lint.has_value());
    ASSERT_TRUE(lint->report.Clean()) << "an INI that lint accepts:\n" << text;
    kelvane::LoadSettings(kelvane::settings);

    const PhaseFrame evaluation{"evaluation", EngineerEvaluating(), {}, {}, true, 1.0f / 60.0f, kelvane::RunAutopilot};
    for (const int rate : EvaluationFrameRates) {
        EXPECT_LE(NativeCalls(evaluation, rate), MostEvaluationCalls) << rate << " frames per second";
        EXPECT_TRUE(CalledInLastFrame(sim::native::DOES_ENTITY_EXIST)) << "the engineer looked";
        EXPECT_TRUE(CalledInLastFrame(sim::native::SET_TRAIN_CRUISE_SPEED)) << "and drove on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inis, EvaluationFrame,
    testing::Values(IniCase{"Defaults", {}},
                    IniCase{"WithoutTheDistanceBar", {{"Display.TrainDistance", "0"}}},
                    IniCase{"DisplaysAtTheBottom", {{"Displays.Position", "1"}}},
                    IniCase{"SlowTrainsThatBrakeHard",
                            {{"Train.SpeedForward", "2"}, {"Train.Braking", "40"}, {"Trains.EnterDelay", "10"}}},
                    IniCase{"FastTrainsThatBrakeGently",
                            {{"Train.SpeedForward", "300"}, {"Train.Braking", "0.01"}, {"Train.Derailment", "0"}}}),
    kelvane_test::CaseName{});

}  // namespace
}  // namespace kelvane_sim
