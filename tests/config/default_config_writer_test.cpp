/*
 * Checks the writer of the default configuration file and the Settings record it fills.
 * WriteDefaultConfig acts only when ConfigFileName is absent: it writes the default text and
 * applies the defaults to the record it is given. When the file exists, even empty, it leaves both
 * the file and the record untouched. Each TEST_F gets a fresh Settings and a TempFolder from its
 * fixture and works on ConfigFileName through WriteFile, ReadFile and LoadSettings. The
 * SettingsRecord tests walk SettingFields, reading each field through ValueIn and writing it
 * through the pointer that in() returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"

namespace kelvane {
namespace {

using kelvane_test::DefaultSettings;
using kelvane_test::ReadFile;
using kelvane_test::TempFolder;
using kelvane_test::WriteFile;

// The default file line by line; lines 1, 47 and 48 tell a player where to read more.
const std::vector<std::string> ExpectedLines = {
    "; Kelvane 3.0.0 Configuration for Grand Theft Auto V (see README.txt in the Kelvane package)",
    "",
    "; Reload Configuration:   Enter a train.",
    "; Reset Configuration:    Delete the ini-file and enter a train.",
    "",
    "",
    "",
    "[Common]",
    "",
    "Displays.Position = 0                        \t; 0 - top, 1 - bottom",
    "Display.Speed = 1                            \t; 0 - hide, 1 - show",
    "Display.Derailment = 1",
    "Display.Doors = 1",
    "Display.TrainDistance = 1",
    "",
    "KeyAction.ManualDerailment = 1               \t; [X]: 0 - stop automatic derailment, 1 - start manual derailment",
    "KeyAction.OpenCloseDoors = 1",
    "KeyAction.EngineerCommand = 1",
    "KeyAction.ChangeSeat = 1",
    "",
    "Trains.EntranceType = 0                      \t; 0 - normal entrance, 1 realistic entrance (Hint: If this "
    "parameter is set to 1 (realistic entrance), then the player must be very close to the door of the cab to enter "
    "the train. Freight Train: right door, Tram: door inside the tram)",
    "Trains.EnterDelay = 0.7                      \t; train enter delay in s (second)",
    "Trains.DerailmentCameraShake = 1             \t; camera shake just before derailment: 0 - disabled, 1 - enabled",
    "",
    "[FreightTrain]",
    "",
    "Train.SpeedForward = 40.0                    \t; speed in m/s (meter per second) (1 m/s = 3.6 km/h around 2.2369 "
    "mph)",
    "Train.SpeedBackward = 15.0",
    "Train.Acceleration = 1.0                     \t; acceleration in m/s^2 (meter per second squared)",
    "Train.Braking = 2.5                          \t; braking in m/s^2",
    "Train.Derailment = 0.88                      \t; derailment sensitivity: 0 - disabled derailments, 1 - maximum "
    "derailment sensitivity",
    "Train.Explosion = 0.9                        \t; explosion sensitivity: 0 - disabled explosions, 1 - maximum "
    "explosion sensitivity",
    "Train.Seat = 1                               \t; seat after enter the cab: 0 - left seat, 1 - right seat (Hint: "
    "If this parameter is set to 0 (left seat), then the engineer commands are not available, because the engineer "
    "leaves the cab.)",
    "",
    "[Tram]",
    "",
    "Tram.SpeedForward = 25.0",
    "Tram.SpeedBackward = 7.0",
    "Tram.Acceleration = 2.4",
    "Tram.Braking = 5.5",
    "Tram.Derailment = 0.88",
    "Tram.Explosion = 0.9",
    "",
    "",
    "",
    "; SEE ALSO",
    "; README.txt in the Kelvane package: installing, the controls, every setting",
    "; Kelvane.log beside this file: what Kelvane made of it when it last read it",
    "",
    "",
};

// std::getline drops each '\n' and makes no element after a final one, so "a\n\nb\n" gives {"a",
// "", "b"}; the two empty entries at the end of ExpectedLines therefore mean the file ends in
// three line ends.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The Settings member is default-constructed for each test, so it starts at zero except for the
// engineer values that StartsZeroWithTheFixedEngineerValues pins.
class DefaultConfigWriter : public testing::Test {
protected:
    Settings settings;  // the record the writer fills, the test's own
    TempFolder folder;
};

TEST_F(DefaultConfigWriter, WritesTheFiftyLinesOfTheDefaultFile) {
    WriteDefaultConfig(settings);
    const std::string text = ReadFile(ConfigFileName);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line ends with a line end";
    EXPECT_EQ(text.find('\r'), std::string::npos) << "this platform's text mode writes LF";

    const std::vector<std::string> lines = SplitLines(text);
    // This is ASSERT, not EXPECT, so that on a count mismatch the loop below never indexes past
    // the end of ExpectedLines.
    ASSERT_EQ(lines.size(), ExpectedLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], ExpectedLines[i]) << "line " << i + 1;
}

TEST_F(DefaultConfigWriter, AppliesTheDefaultsWhenTheFileIsMissing) {
    WriteDefaultConfig(settings);
    EXPECT_TRUE(settings == DefaultSettings());
}

// The record is reset to Settings{} before loading, so equality can only come from values read
// back from the file and not from those the writer applied.
TEST_F(DefaultConfigWriter, DefaultsRoundTripThroughTheFile) {
    WriteDefaultConfig(settings);
    settings = Settings{};
    LoadSettings(settings);
    EXPECT_TRUE(settings == DefaultSettings());
}

// The empty string counts as an existing file, not a missing one. The record is reset on each pass
// so that a default applied in one pass cannot hide behind the next.
TEST_F(DefaultConfigWriter, LeavesAnExistingFileAndTheSettingsAlone) {
    for (const std::string& content : {std::string(), std::string("Train.SpeedForward = 12\n"),
                                      std::string("garbage without a line end")}) {
        WriteFile(ConfigFileName, content);
        settings = Settings{};
        WriteDefaultConfig(settings);
        EXPECT_EQ(ReadFile(ConfigFileName), content);
        EXPECT_TRUE(settings == Settings{}) << "no default may be applied";
    }
}

// The 99 set between the two writes must come back as 40, which shows the defaults are applied
// again along with the recreated text.
TEST_F(DefaultConfigWriter, RecreatesADeletedFile) {
    WriteDefaultConfig(settings);
    const std::string first = ReadFile(ConfigFileName);
    settings.SpeedForward[Freight] = 99.0f;
    std::filesystem::remove(ConfigFileName);
    WriteDefaultConfig(settings);
    EXPECT_EQ(ReadFile(ConfigFileName), first);
    EXPECT_EQ(settings.SpeedForward[Freight], 40.0f);
}

// std::visit compares every field with 0 whatever its type in the variant; the engineer values are
// checked separately because they start non-zero.
TEST(SettingsRecord, StartsZeroWithTheFixedEngineerValues) {
    const Settings settings;
    for (const SettingField& field : SettingFields) {
        std::visit([&](auto value) { EXPECT_EQ(value, 0) << field.key; }, field.ValueIn(settings));
    }
    EXPECT_EQ(settings.EngineerAcceleration, 3.0f);
    EXPECT_EQ(settings.EngineerTopSpeed, 60.0f);
    EXPECT_EQ(settings.EngineerBraking, 4.0f);
}

// A field that reached the wrong member would load one key into another's setting.
TEST(SettingsRecord, EachFieldReachesASettingOfItsOwn) {
    // Only this field is set to 1 through the pointer from in(), cast to its own type (1.0f for a
    // float). Every other field must then still read 0 through ValueIn.
    for (const SettingField& field : SettingFields) {
        Settings settings;
        std::visit([](auto* value) { *value = static_cast<std::remove_reference_t<decltype(*value)>>(1); },
                   field.in(settings));
        for (const SettingField& other : SettingFields) {
            const bool set = std::visit([](auto value) { return value != 0; }, other.ValueIn(settings));
            EXPECT_EQ(set, &other == &field) << field.key << " wrote " << other.key;
        }
        // If the write landed somewhere operator== does not compare, the record would still equal
        // Settings{}.
        EXPECT_FALSE(settings == Settings{}) << field.key << " reached no setting of the record";
    }
}

// ApplyDefaults must not overwrite the engineer values that the constructor sets.
TEST(SettingsRecord, DefaultsKeepTheFixedEngineerValues) {
    Settings settings;
    ApplyDefaults(settings);
    EXPECT_EQ(settings.EngineerAcceleration, 3.0f);
    EXPECT_EQ(settings.EngineerTopSpeed, 60.0f);
    EXPECT_EQ(settings.EngineerBraking, 4.0f);
}

}  // namespace
}  // namespace kelvane
