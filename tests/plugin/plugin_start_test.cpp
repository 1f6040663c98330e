// The plug-in started as the game starts it: the entry registers the script main with
// the stand-in hook, whose first slice runs the start-up before the first frame ends.

#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_log.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "hook/hook.h"
#include "plugin/linux_entry.h"
#include "plugin/plugin_entry.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"
#include "world/simulation.h"

namespace kelvane {
namespace {

using kelvane_test::DefaultSettings;
using kelvane_test::ReadFile;
using kelvane_test::TempFolder;
using kelvane_test::WriteFile;

class PluginStart : public testing::Test {
protected:
    // The plug-in's own record, as the library holds it when it is loaded.
    void SetUp() override { settings = Settings{}; }
    // Detaching after each test keeps any script from staying registered into the next one, where
    // the registered-script counts would be wrong.
    void TearDown() override { DetachPlugin(); }

    // Each test gets its own folder and world.
    TempFolder folder;
    sim::Simulation simulation;
};

// Attaching only registers the script, so the file cannot exist until one frame of 1/60 s has run.
// That frame must both write the default text and load it back into settings.
TEST_F(PluginStart, FirstStartWritesTheDefaultFileAndLoadsItBeforeTheFirstFrameEnds) {
    const Settings defaults = DefaultSettings();
    AttachPlugin();
    EXPECT_FALSE(std::filesystem::exists(ConfigFileName)) << "nothing runs before the hook's first frame";

    simulation.RunFrames(1, 1.0f / 60.0f);
    ASSERT_TRUE(std::filesystem::exists(ConfigFileName));
    EXPECT_EQ(ReadFile(ConfigFileName), DefaultConfigText(defaults));
    EXPECT_TRUE(settings == defaults);
}

// Only Train.SpeedForward and Displays.Position come from the file. Display.Speed, which the file
// leaves out, stays false, while EngineerTopSpeed, which the file does not set either, is expected
// to be 60.
TEST_F(PluginStart, AnExistingFileIsReadNotWritten) {
    const std::string file = "Train.SpeedForward = 33\nDisplays.Position = 1\n";
    WriteFile(ConfigFileName, file);
    AttachPlugin();
    simulation.RunFrames(1, 1.0f / 60.0f);

    EXPECT_EQ(ReadFile(ConfigFileName), file);
    EXPECT_EQ(settings.SpeedForward[Freight], 33.0f);
    EXPECT_EQ(settings.Displays.Position, 1);
    EXPECT_FALSE(settings.Display.Speed) << "a key missing from an existing file stays zero";
    EXPECT_EQ(settings.EngineerTopSpeed, 60.0f);
}

// SpeedForward stays at 40, the value loaded in the first frame, although ten more frames run
// after the file is rewritten with 12.
TEST_F(PluginStart, StartUpRunsOnceNotEveryFrame) {
    AttachPlugin();
    simulation.RunFrames(1, 1.0f / 60.0f);
    // A later edit shows only at the next boarding, not on its own.
    WriteFile(ConfigFileName, "Train.SpeedForward = 12\n");
    simulation.RunFrames(10, 1.0f / 60.0f);
    EXPECT_EQ(settings.SpeedForward[Freight], 40.0f);
}

// The comma in "2,5" reads as 2.0, which the log reports with a suggested 2.5. The settings then
// follow, printed with one decimal, so 33 appears as 33.0.
TEST_F(PluginStart, TheStartWritesKelvaneLogAndNoLaterFrameDoes) {
    WriteFile(ConfigFileName, "Train.SpeedForward = 33\nTrain.Braking = 2,5\n");
    AttachPlugin();
    simulation.RunFrames(1, 1.0f / 60.0f);
    const std::string log = ReadFile(ConfigLogName);
    EXPECT_TRUE(log.starts_with("Kelvane ")) << log;
    EXPECT_NE(log.find("read Kelvane.ini at the game's start\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nline 2: PROBLEM: sets Train.Braking to 2.0; did you mean 2.5?"), std::string::npos) << log;
    EXPECT_NE(log.find("\nTrain.SpeedForward = 33.0\n"), std::string::npos) << "the settings in effect";

    // Removing the log makes any later write show up: 600 frames is ten seconds at 60 frames a
    // second.
    std::filesystem::remove(ConfigLogName);
    simulation.RunFrames(600, 1.0f / 60.0f);
    EXPECT_FALSE(std::filesystem::exists(ConfigLogName)) << "only the start and the boarding press read the file";
}

// The module pointer is only an address to pass in. Every event is expected to return 1; only the
// process attach and detach events change the count.
TEST_F(PluginStart, EntryRegistersOnAttachAndUnregistersOnDetach) {
    int module = 0;
    EXPECT_EQ(HandleModuleEvent(&module, ProcessAttach), 1);
    EXPECT_EQ(sim::hook::RegisteredScriptCount(), 1);
    for (std::uint32_t threadEvent : {ThreadAttach, ThreadDetach}) {
        EXPECT_EQ(HandleModuleEvent(&module, threadEvent), 1);
        EXPECT_EQ(sim::hook::RegisteredScriptCount(), 1) << "thread notifications leave the script alone";
    }
    EXPECT_EQ(HandleModuleEvent(&module, ProcessDetach), 1);
    EXPECT_EQ(sim::hook::RegisteredScriptCount(), 0);
}

TEST_F(PluginStart, DetachStopsTheScript) {
    AttachPlugin();
    simulation.RunFrames(1, 1.0f / 60.0f);
    // Removing the config file after detaching means any frame that still ran the start-up would
    // write it again, and the last expectation would catch that.
    DetachPlugin();
    std::filesystem::remove(ConfigFileName);
    simulation.RunFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(sim::hook::RegisteredScriptCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(ConfigFileName));
}

}  // namespace
}  // namespace kelvane
