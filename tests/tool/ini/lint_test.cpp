// kelvane-sim lint: the exit status of the command, the files it cannot read, and the
// report as text and as JSON (the report itself is tested with the configuration code).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "commands.h"
#include "config/printable_text.h"
#include "config/settings.h"
#include "config/value_format.h"
#include "ini/ini_lint.h"
#include "support/config_files.h"
#include "support/temp_folder.h"

namespace kelvane_sim {
namespace {

using kelvane::IsUtf8;
using kelvane_test::DefaultFile;
using kelvane_test::DefaultFileWith;
using kelvane_test::TempFolder;
using kelvane_test::Utf16;
using kelvane_test::WriteFile;

// Gtest builds a new fixture for every test, so each test gets a TempFolder of its own that lives
// until the test ends.
class Lint : public testing::Test {
protected:
    TempFolder folder;
};

// The report lists one setting per entry of SettingFields, in that order, with each value
// formatted from the default Settings; a default file must give exactly those pairs.
TEST_F(Lint, TheEffectiveSettingsOfTheDefaultFileAreTheDefaults) {
    WriteFile("Kelvane.ini", DefaultFile());
    const std::optional<LintReport> report = LintConfigFile("Kelvane.ini");
    ASSERT_TRUE(report);
    const kelvane::Settings defaults = kelvane_test::DefaultSettings();
    // Checked with ASSERT first so the loop below never indexes past the end of either list.
    ASSERT_EQ(report->settings.size(), kelvane::SettingFields.size());
    for (std::size_t i = 0; i < report->settings.size(); ++i) {
        EXPECT_EQ(report->settings[i].first, kelvane::SettingFields[i].key);
        EXPECT_EQ(report->settings[i].second, kelvane::FormatSettingValue(kelvane::SettingFields[i], defaults));
    }
}

// Which file a case writes before the command runs; None writes nothing, so the command finds no
// file.
enum class FileContent { Default, NoEquals, OneKey, None };

struct ExitCase {
    const char* name;
    FileContent content;
    // Exit status expected from RunLintCommand: 0 for a clean file, 1 for a file with problems, 2
    // when the file cannot be read.
    int status;
};

class LintExit : public testing::TestWithParam<ExitCase> {
protected:
    TempFolder folder;
};

TEST_P(LintExit, TellsCleanFromFaultyFromUnreadable) {
    switch (GetParam().content) {
        case FileContent::Default: WriteFile("Kelvane.ini", DefaultFile()); break;
        case FileContent::NoEquals: WriteFile("Kelvane.ini", DefaultFile() + "Train.Seat 1\n"); break;
        case FileContent::OneKey: WriteFile("Kelvane.ini", "Train.SpeedForward = 40\n"); break;
        case FileContent::None: break;
    }
    // Both output forms must give the same status for the same file; the streamed tag names the
    // form that failed.
    for (const bool json : {false, true}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunLintCommand("Kelvane.ini", json, out, err), GetParam().status) << (json ? "--json" : "text");
        if (json) {
            const nlohmann::json document = nlohmann::json::parse(out.str());
            // A JSON report has an "error" member only when the file could not be read, and
            // otherwise a "clean" flag that is true only for status 0.
            EXPECT_EQ(document.contains("error"), GetParam().status == 2);
            if (GetParam().status != 2) {
                EXPECT_EQ(document["clean"], GetParam().status == 0);
            }
        }
    }
}

// The lambda turns each case's name field into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Files, LintExit,
                         testing::Values(ExitCase{"DefaultFile", FileContent::Default, 0},
                                         ExitCase{"SkippedLine", FileContent::NoEquals, 1},
                                         ExitCase{"MissingKeys", FileContent::OneKey, 1},
                                         ExitCase{"NoFile", FileContent::None, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lint, ADirectoryCannotBeRead) {
    // A folder under the file's name makes the read fail with its own message, distinct from a
    // missing file.
    std::filesystem::create_directory("Kelvane.ini");
    std::ostringstream out, err;
    EXPECT_EQ(RunLintCommand("Kelvane.ini", false, out, err), 2);
    EXPECT_NE(err.str().find("cannot read Kelvane.ini: it is a folder; "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("; what to do: move the folder away"), std::string::npos) << err.str();
}

TEST_F(Lint, AMissingFileSaysSoAndWhatThePlugInDoes) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLintCommand("Kelvane.ini", false, out, err), 2);
    EXPECT_EQ(err.str(),
              "kelvane-sim: cannot read Kelvane.ini: no such file; without a Kelvane.ini in the game folder the "
              "plug-in writes the default file there at the game's start and runs on its defaults (on its defaults "
              "without a file when the folder is read-only); what to do: check the name and the folder; kelvane-sim "
              "config in the game folder writes the default file\n");
}

// The explicit length 7 keeps the bytes after the embedded zero byte, which a plain C string would
// cut off.
TEST_F(Lint, TheJsonReportOfOddBytesParses) {
    WriteFile("Kelvane.ini", Utf16(DefaultFile(), true, false) + std::string("\n\xFF\x00\x1B=\xC3\n", 7));
    for (const bool json : {true, false}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunLintCommand("Kelvane.ini", json, out, err), 1);
        // Whatever bytes the file holds, the output in both forms is valid UTF-8 and has neither
        // the zero byte nor the escape byte.
        EXPECT_TRUE(IsUtf8(out.str()));
        EXPECT_EQ(out.str().find('\0'), std::string::npos);
        EXPECT_EQ(out.str().find('\x1B'), std::string::npos);
        if (!json) continue;
        const nlohmann::json document = nlohmann::json::parse(out.str());
        EXPECT_FALSE(document["clean"]);
        EXPECT_EQ(document["encoding"]["name"], "plain");
        // One problem is counted outside the "lines" and "missing" lists, so the total is their
        // sizes plus one.
        EXPECT_EQ(document["problems"], 1 + document["lines"].size() + document["missing"].size());
    }
}

// The expected numbers put the appended lines at 51 to 59: a to d on 51 to 54, blanks on 55 and
// 58, e and f on 56 and 57, g on 59. Blank lines are not problems, so 7 are counted; the run of
// four is shortened to "51 to 54", while the run of two stays listed as 56, 57.
TEST_F(Lint, TheSummaryShortensRunsOfLines) {
    WriteFile("Kelvane.ini", DefaultFile() + "a\nb\nc\nd\n\ne\nf\n\ng\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunLintCommand("Kelvane.ini", false, out, err), 1);
    EXPECT_TRUE(out.str().ends_with("\nKelvane.ini: 7 problems (lines 51 to 54, 56, 57, 59): the ride will not work "
                                    "as this file means it\n"))
        << out.str();
}

TEST_F(Lint, TheTextReportMarksEveryProblemAndCountsThemLast) {
    WriteFile("Kelvane.ini", DefaultFileWith("Train.Braking", "Train.Braking = 2,5\nab"));
    std::ostringstream out, err;
    EXPECT_EQ(RunLintCommand("Kelvane.ini", false, out, err), 1);
    const std::string text = out.str();
    EXPECT_NE(text.find("Kelvane.ini:30: PROBLEM: sets Train.Braking to 2.0; did you mean 2.5? the plug-in reads 2; "
                        "what to do: write a point as the decimal mark: Train.Braking = 2.5\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Kelvane.ini:31: PROBLEM: skipped, too short: \"ab\"; what to do: delete the line: a setting "
                        "reads Key = value\n"),
              std::string::npos)
        << text;
    // A line without a problem is still reported, but without the PROBLEM marker.
    EXPECT_NE(text.find("Kelvane.ini:27: sets Train.SpeedForward to 40.0\n"), std::string::npos) << "no marker";
    EXPECT_TRUE(text.ends_with(
        "\nKelvane.ini: 2 problems (lines 30, 31): the ride will not work as this file means it\n"))
        << text;
}

TEST_F(Lint, TheJsonReportCarriesEveryLineAndSetting) {
    // The second line differs from the key only by case, so it is skipped as not a key while
    // Train.Seat keeps the value from the first line.
    WriteFile("Kelvane.ini", DefaultFileWith("Train.Seat", "Train.Seat = 1.9\ntrain.seat = 0"));
    std::ostringstream out, err;
    EXPECT_EQ(RunLintCommand("Kelvane.ini", true, out, err), 1);
    const nlohmann::json document = nlohmann::json::parse(out.str());
    // There are 26 line entries against 25 settings.
    EXPECT_EQ(document["lines"].size(), 26u);
    EXPECT_EQ(document["settings"].size(), 25u);
    // The line Train.Seat = 1.9 is reported with the value "1".
    EXPECT_EQ(document["settings"]["Train.Seat"], "1");
    // Index 19 holds the lower-case line that follows the replaced Train.Seat line.
    const nlohmann::json& seatLine = document["lines"][19];
    EXPECT_EQ(seatLine["text"], "train.seat = 0");
    EXPECT_EQ(seatLine["action"], "skipped");
    EXPECT_EQ(seatLine["reason"], "not a key");
    EXPECT_EQ(seatLine["probable_key"], "Train.Seat");
    // Every setting is present, so nothing is missing even though a line was skipped.
    EXPECT_EQ(document["missing"].size(), 0u);
}

}  // namespace
}  // namespace kelvane_sim
