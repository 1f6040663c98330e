// Kelvane.log: what it says of the file the plug-in read, and when and where it is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_log.h"
#include "config/config_text.h"
#include "config/settings.h"
#include "support/config_files.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"

namespace kelvane {
namespace {

using kelvane_test::DefaultFile;
using kelvane_test::DefaultFileWith;
using kelvane_test::DefaultSettings;
using kelvane_test::ReadFile;
using kelvane_test::TempFolder;
using kelvane_test::WriteFile;

// Splits a log into its lines with ForEachConfigLine, so that a test can index them.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    ForEachConfigLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Builds a log as the plug-in does for a file's bytes: decode them, report on the text, then
// render the report with the settings in effect. ReadingTheFile compares the log on disk against
// this result.
std::string LogOf(const std::string& file, const Settings& inEffect, ConfigRead when = ConfigRead::AtStart) {
    return ConfigLogText(ReportOnConfigText(DecodeConfigText(file)), inEffect, when);
}

TEST(ConfigLog, TheDefaultFileHasNoProblems) {
    const std::vector<std::string> lines = Lines(LogOf(DefaultFile(), DefaultSettings()));
    // The 25 settings fill the entries from index 4 to index 28, in field order.
    ASSERT_EQ(lines.size(), 31u) << "heading, encoding, blank, title, 25 settings, blank, closing line";
    EXPECT_EQ(lines[0], std::string("Kelvane ") + KELVANE_VERSION_FOR_TESTS + " read Kelvane.ini at the game's start");
    EXPECT_EQ(lines[1], "encoding: ASCII");
    EXPECT_EQ(lines[3], "The settings in effect:");
    EXPECT_EQ(lines[4], "Displays.Position = 0");
    EXPECT_EQ(lines[28], "Tram.Explosion = 0.9");
    EXPECT_EQ(lines.back(), "no problems");
}

TEST(ConfigLog, ListsOnlyTheLinesThatSayMoreThanTheirSetting) {
    const std::string file =
        DefaultFileWith("Train.Braking", "Train.Braking = 2,5") + "train.seat = 1\nTrain.Derailment = 1.5\n";
    // Three problems, traced. The file's 30th line holds "2,5" and reads as 2. The appended
    // "train.seat = 1" is the 51st line and is not a key. The appended "Train.Derailment = 1.5" is
    // the 52nd line; it wins over the default on the 31st and clamps to 1, which is a derailment
    // problem. So the default file has 50 lines, and DefaultFileWith keeps that count when it
    // swaps one line for one.
    const std::string log = LogOf(file, DefaultSettings());
    EXPECT_NE(log.find("\nline 30: PROBLEM: sets Train.Braking to 2.0; did you mean 2.5? the plug-in reads 2; what to do: "
                       "write a point as the decimal mark: Train.Braking = 2.5\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\nline 51: PROBLEM: skipped, not a key: \"train.seat\""), std::string::npos) << log;
    EXPECT_NE(log.find("\nline 31: sets Train.Derailment to 0.88; line 52 sets it again and wins\n"), std::string::npos)
        << "a line beaten by a later one is marked, without a problem";
    // The default file's 27th line only sets its key, so no entry for it appears in the log.
    EXPECT_EQ(log.find("line 27:"), std::string::npos) << "a line that only sets its key is left to the settings";
    EXPECT_TRUE(log.ends_with("\n3 problems: the ride will not work as this file means it\n")) << log;
}

TEST(ConfigLog, ShowsTheSettingsInEffectNotThoseOfAFreshStart) {
    // At a reload a missing key keeps what it had: the log shows that, and says the key is missing.
    Settings inEffect = DefaultSettings();
    // The Tram.Braking line is dropped and the file is read at a boarding press. The log lists the
    // 5.5 that the settings in effect hold, while the problem names the 0.0 that a fresh start
    // would give.
    const std::string log = LogOf(DefaultFileWith("Tram.Braking", ""), inEffect, ConfigRead::OnBoardingPress);
    EXPECT_TRUE(log.starts_with(std::string("Kelvane ") + KELVANE_VERSION_FOR_TESTS +
                                " read Kelvane.ini again when you pressed the enter key beside a train\n"));
    EXPECT_NE(log.find("\nPROBLEM: Tram.Braking is missing: it keeps its previous value, 0.0 after a fresh start"),
              std::string::npos);
    EXPECT_NE(log.find("\nTram.Braking = 5.5\n"), std::string::npos) << log;
}

TEST(ConfigLog, AFileThatCouldNotBeOpenedIsOneProblem) {
    // With no text to report on, the log has one problem and no encoding line. It still lists the
    // settings passed in, here the defaults.
    const std::string log = ConfigLogText(std::nullopt, DefaultSettings(), ConfigRead::AtStart);
    EXPECT_NE(log.find("\nPROBLEM: Kelvane.ini could not be opened: the plug-in runs on its defaults; what to do: "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("encoding:"), std::string::npos);
    EXPECT_NE(log.find("\nTrain.SpeedForward = 40.0\n"), std::string::npos);
    EXPECT_TRUE(log.ends_with("\n1 problem: the ride will not work as this file means it\n"));
}

TEST(ConfigLog, AnEmptyFileEndsWithWhatToDoBeforeItsClosingLine) {
    const std::vector<std::string> lines = Lines(LogOf("", Settings{}));
    // Counting 30 entries from the end skips the blank line, the title, the 25 settings, the
    // second blank line and the closing line. That lands on the file-wide what-to-do line. With
    // every key missing, there are 25 problems.
    EXPECT_EQ(lines[lines.size() - 30],
              "what to do: the file sets no key: delete it and enter a train, and the plug-in writes a new Kelvane.ini "
              "with every setting at its default");
    EXPECT_EQ(lines.back(), "25 problems: the ride will not work as this file means it");
}

TEST(ConfigLog, LinesOfAnyBytesArePrintable) {
    // The escape byte in a file line must reach the log only as the four characters \x1B, so the
    // log holds no raw control byte.
    const std::string log = LogOf(std::string("Train.Seat\x1B[2J = 1\nTrain.Braking = 2\xFF\n", 30), Settings{});
    EXPECT_EQ(log.find('\x1B'), std::string::npos);
    EXPECT_EQ(log.find('\xFF'), std::string::npos);
    EXPECT_NE(log.find("\\x1B[2J"), std::string::npos) << log;
}

class ReadingTheFile : public testing::Test {
protected:
    // Each test starts from value-initialised Settings, so everything that ReadConfigFile applies
    // shows up.
    void SetUp() override { settings = Settings{}; }
    TempFolder folder;
    Settings settings;
};

TEST_F(ReadingTheFile, WritesTheLogBesideItAndReplacesTheLastOne) {
    // A long log is put in place first. Equality afterwards shows that the new log replaces it,
    // rather than being appended to it or written over its start.
    WriteFile(ConfigLogName, std::string(10000, 'x'));
    // No Kelvane.ini is present, so the read writes the default file and then reads it; the log is
    // therefore that of the default file.
    ReadConfigFile(settings, ConfigRead::AtStart);
    EXPECT_EQ(ReadFile(ConfigFileName), DefaultFile()) << "the missing file is written first, then read";
    EXPECT_EQ(ReadFile(ConfigLogName), LogOf(DefaultFile(), settings));

    WriteFile(ConfigFileName, "Train.Seat = 0\n");
    // A second read, at a boarding press, replaces the log again with the new file's log and
    // leaves the file it read unchanged.
    ReadConfigFile(settings, ConfigRead::OnBoardingPress);
    EXPECT_EQ(ReadFile(ConfigLogName), LogOf("Train.Seat = 0\n", settings, ConfigRead::OnBoardingPress));
    EXPECT_EQ(ReadFile(ConfigFileName), "Train.Seat = 0\n") << "the file read is never written";
}

TEST_F(ReadingTheFile, AFolderInTheLogsPlaceGetsNoLogAndNoError) {
    // A directory in the log's place cannot be written as a file. The read must still apply the
    // setting and must put nothing into the directory.
    std::filesystem::create_directory(ConfigLogName);
    WriteFile(ConfigFileName, "Train.SpeedForward = 33\n");
    ReadConfigFile(settings, ConfigRead::AtStart);
    EXPECT_EQ(settings.SpeedForward[Freight], 33.0f);
    EXPECT_TRUE(std::filesystem::is_directory(ConfigLogName));
    EXPECT_TRUE(std::filesystem::is_empty(ConfigLogName));
}

TEST_F(ReadingTheFile, AFolderThatCannotBeWrittenGetsNoLogAndNoError) {
    // Nothing can be created in a removed folder, even by root, whom file modes do not stop.
    const std::filesystem::path gone = std::filesystem::absolute("gone");
    // Entering a folder and then removing it leaves the process in a working directory where no
    // file can be opened or created. Both the ini and the log therefore fail.
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    ReadConfigFile(settings, ConfigRead::AtStart);
    // The record started as Settings{}. Equality with DefaultSettings shows that the defaults are
    // applied when the file can neither be read nor written.
    EXPECT_TRUE(settings == DefaultSettings()) << "without a file the plug-in runs on its defaults";
    // Returns to the temp folder before the last check. The check still finds "gone" because it is
    // an absolute path.
    std::filesystem::current_path(folder.Path());
    EXPECT_FALSE(std::filesystem::exists(gone));
}

}  // namespace
}  // namespace kelvane
