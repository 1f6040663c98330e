// kelvane-sim lint: what the report says about each kind of line, repeated and missing
// keys, and the exit status of the command.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "commands.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "config/value_format.h"
#include "ini/ini_lint.h"
#include "support/case_name.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"

namespace kelvane_sim {
namespace {

using kelvane::LineKind;
using kelvane_test::CaseName;
using kelvane_test::TempFolder;
using kelvane_test::WriteFile;

// The default file as the plug-in writes it.
std::string DefaultFile() {
    return kelvane::DefaultConfigText(kelvane_test::DefaultSettings());
}

// The default file with the line of one key replaced by another text.
std::string DefaultFileWith(const std::string& key, const std::string& replacement) {
    std::istringstream lines(DefaultFile());
    std::string result, line;
    while (std::getline(lines, line)) result += (line.starts_with(key + " ") ? replacement : line) + '\n';
    return result;
}

LintReport LintText(const std::string& text) {
    WriteFile("Kelvane.ini", text);
    const std::optional<LintReport> report = LintConfigFile("Kelvane.ini");
    if (!report) ADD_FAILURE() << "the file could not be read";
    return report.value_or(LintReport{});
}

struct LineCase {
    const char* name;
    const char* line;
    LineKind kind;
    const char* shown;  // Setting: the value the setting gets; NotAKey: the key probably meant
    const char* note;   // a note the line must carry, or ""
};

class LintLine : public testing::TestWithParam<LineCase> {
protected:
    TempFolder folder;
};

TEST_P(LintLine, SaysWhatTheReaderDoesWithIt) {
    const LineCase& c = GetParam();
    const LintReport report = LintText(std::string("; a comment\n[Common]\n\n") + c.line + "\n");
    ASSERT_EQ(report.lines.size(), 1u) << "comments, sections and blank lines need no remark";
    const LintedLine& line = report.lines[0];
    EXPECT_EQ(line.number, 4);
    EXPECT_EQ(line.read.kind, c.kind);
    if (c.kind == LineKind::Setting) {
        EXPECT_EQ(line.storedText, c.shown);
    }
    if (c.kind == LineKind::NotAKey) {
        EXPECT_EQ(line.probableKey, c.shown);
    }
    if (*c.note != '\0') {
        ASSERT_EQ(line.notes.size(), 1u);
        EXPECT_NE(line.notes[0].find(c.note), std::string::npos) << line.notes[0];
    } else {
        EXPECT_TRUE(line.notes.empty());
    }
    EXPECT_FALSE(report.Clean()) << "24 keys are missing";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LintLine,
    testing::Values(
        LineCase{"Number", "Train.SpeedForward = 50", LineKind::Setting, "50.0", ""},
        LineCase{"Flag", "Display.Speed = 1.0", LineKind::Setting, "1", ""},
        LineCase{"FlagOtherThanOne", "Display.Speed = 2", LineKind::Setting, "0", "2 is not 1"},
        LineCase{"IntegerTruncated", "Train.Seat = 1.9", LineKind::Setting, "1", "truncated toward zero to 1"},
        LineCase{"IntegerSaturated", "Displays.Position = 1e10", LineKind::Setting, "2147483647",
                 "beyond the 32-bit integer range"},
        LineCase{"FractionClampedHigh", "Train.Derailment = 1.5", LineKind::Setting, "1.0", "clamped"},
        LineCase{"FractionClampedLow", "Tram.Explosion = -3", LineKind::Setting, "0.0", "clamped"},
        LineCase{"LettersAfterTheNumber", "Train.Acceleration = 40abc", LineKind::Setting, "40.0", "ignores \"abc\""},
        LineCase{"SecondEquals", "Tram.Braking = 22 = 60", LineKind::Setting, "22.0", "second \"=\""},
        LineCase{"TooShort", "ab", LineKind::TooShort, "", ""},
        LineCase{"NoEquals", "Display.TrainDistance 1", LineKind::NoEquals, "", ""},
        LineCase{"NothingAfterEquals", "KeyAction.ChangeSeat =", LineKind::NothingAfterEquals, "", ""},
        LineCase{"NotANumber", "KeyAction.OpenCloseDoors = yes", LineKind::NotANumber, "", ""},
        LineCase{"OutOfRange", "Trains.EnterDelay = 1e39", LineKind::OutOfRange, "", ""},
        LineCase{"CaseDiffers", "display.doors = 1", LineKind::NotAKey, "Display.Doors", ""},
        LineCase{"DisplayForDisplays", "Display.Position = 1", LineKind::NotAKey, "Displays.Position", ""},
        LineCase{"OneLetterSwapped", "Train.SpeedFroward = 1", LineKind::NotAKey, "Train.SpeedForward", ""},
        LineCase{"FarFromAnyKey", "Volume = 3", LineKind::NotAKey, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class Lint : public testing::Test {
protected:
    TempFolder folder;
};

TEST_F(Lint, TheDefaultFileIsClean) {
    const LintReport report = LintText(DefaultFile());
    EXPECT_TRUE(report.Clean());
    EXPECT_EQ(report.lines.size(), 25u);
    EXPECT_TRUE(report.missing.empty());
    for (const LintedLine& line : report.lines) EXPECT_TRUE(line.notes.empty()) << line.text;
}

TEST_F(Lint, TheEffectiveSettingsOfTheDefaultFileAreTheDefaults) {
    const LintReport report = LintText(DefaultFile());
    const kelvane::Settings defaults = kelvane_test::DefaultSettings();
    ASSERT_EQ(report.settings.size(), kelvane::SettingFields.size());
    for (std::size_t i = 0; i < report.settings.size(); ++i) {
        EXPECT_EQ(report.settings[i].first, kelvane::SettingFields[i].key);
        EXPECT_EQ(report.settings[i].second, kelvane::FormatSettingValue(kelvane::SettingFields[i], defaults));
    }
}

TEST_F(Lint, TheLastValidLineOfARepeatedKeyWins) {
    const LintReport report =
        LintText(DefaultFileWith("Train.SpeedForward", "Train.SpeedForward = 30\nTrain.SpeedForward = 35\n"
                                                   "Train.SpeedForward = 45\nTrain.SpeedForward = fast"));
    std::vector<const LintedLine*> speedLines;
    for (const LintedLine& line : report.lines) {
        if (line.read.key == "Train.SpeedForward") speedLines.push_back(&line);
    }
    ASSERT_EQ(speedLines.size(), 4u);
    const int winner = speedLines[2]->number;
    EXPECT_EQ(speedLines[0]->overriddenBy, winner);
    EXPECT_EQ(speedLines[1]->overriddenBy, winner);
    EXPECT_EQ(speedLines[2]->overriddenBy, 0);
    EXPECT_EQ(speedLines[2]->overrides, (std::vector<int>{speedLines[0]->number, speedLines[1]->number}));
    EXPECT_EQ(speedLines[3]->read.kind, LineKind::NotANumber) << "a later invalid line does not undo the winner";
    EXPECT_EQ(report.settings[12], (std::pair<std::string, std::string>{"Train.SpeedForward", "45.0"}));
}

TEST_F(Lint, AKeyWithoutAValidLineIsMissingAndStaysZero) {
    const LintReport report = LintText(DefaultFileWith("Train.Braking", "Train.Braking = strong"));
    ASSERT_EQ(report.missing.size(), 1u);
    const MissingKey& missing = report.missing[0];
    EXPECT_EQ(missing.key, "Train.Braking");
    EXPECT_EQ(missing.freshText, "0.0");
    EXPECT_EQ(missing.defaultText, "2.5");
    ASSERT_EQ(missing.nearLines.size(), 1u) << "the skipped line of the key is pointed to";
    EXPECT_EQ(report.settings[15], (std::pair<std::string, std::string>{"Train.Braking", "0.0"}));
    EXPECT_FALSE(report.Clean());
}

TEST_F(Lint, AKeyLeftOutIsMissingAndANearMissPointsToIt) {
    const LintReport report = LintText(DefaultFileWith("Displays.Position", "Display.Position = 1"));
    ASSERT_EQ(report.missing.size(), 1u);
    EXPECT_EQ(report.missing[0].key, "Displays.Position");
    EXPECT_EQ(report.missing[0].nearLines, std::vector<int>{10});
}

struct ProbableKeyCase {
    const char* name;
    const char* text;
    const char* key;
};

class ProbableKeyTest : public testing::TestWithParam<ProbableKeyCase> {};

TEST_P(ProbableKeyTest, NamesTheKeyProbablyMeant) { EXPECT_EQ(ProbableKey(GetParam().text), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(
    Texts, ProbableKeyTest,
    testing::Values(ProbableKeyCase{"AllLowercase", "train.speedforward", "Train.SpeedForward"},
                    ProbableKeyCase{"AllUppercase", "TRAM.BRAKING", "Tram.Braking"},
                    ProbableKeyCase{"LetterMissing", "Display.Position", "Displays.Position"},
                    ProbableKeyCase{"LetterTooMany", "Trains.Seat", "Train.Seat"},
                    ProbableKeyCase{"Blank", "Train.Speed Forward", "Train.SpeedForward"},
                    ProbableKeyCase{"TwoEdits", "Trans.EntranceTyp", "Trains.EntranceType"},
                    ProbableKeyCase{"ThreeEdits", "Trans.EntrancTyp", ""}, ProbableKeyCase{"Unrelated", "Volume", ""},
                    ProbableKeyCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

enum class FileContent { Default, NoEquals, OneKey, None };

struct ExitCase {
    const char* name;
    FileContent content;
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
    for (const bool json : {false, true}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunLintCommand("Kelvane.ini", json, out, err), GetParam().status) << (json ? "--json" : "text");
        if (json) {
            const nlohmann::json document = nlohmann::json::parse(out.str());
            EXPECT_EQ(document.contains("error"), GetParam().status == 2);
            if (GetParam().status != 2) {
                EXPECT_EQ(document["clean"], GetParam().status == 0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LintExit,
                         testing::Values(ExitCase{"DefaultFile", FileContent::Default, 0},
                                         ExitCase{"SkippedLine", FileContent::NoEquals, 1},
                                         ExitCase{"MissingKeys", FileContent::OneKey, 1},
                                         ExitCase{"NoFile", FileContent::None, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lint, ADirectoryCannotBeRead) {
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

// ---- Problems: why the ride will not work as the file means it ----

struct ProblemCase {
    const char* name;
    const char* key;      // whose line in the default file is replaced
    const char* lines;    // by these
    const char* problem;  // the one problem lint finds, or "" for none
};

class LintProblem : public testing::TestWithParam<ProblemCase> {
protected:
    TempFolder folder;
};

TEST_P(LintProblem, NamesWhatThePlayerWillSee) {
    const ProblemCase& c = GetParam();
    const LintReport report = LintText(DefaultFileWith(c.key, c.lines));
    std::vector<std::string> problems;
    for (const LintedLine& line : report.lines) problems.insert(problems.end(), line.problems.begin(), line.problems.end());
    if (*c.problem == '\0') {
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_TRUE(report.Clean());
        return;
    }
    EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    EXPECT_EQ(report.ProblemCount(), 1u);
    EXPECT_FALSE(report.Clean());
}

INSTANTIATE_TEST_SUITE_P(
    Values, LintProblem,
    testing::Values(
        ProblemCase{"CommaDecimal", "Train.Braking", "Train.Braking = 2,5", "did you mean 2.5? the plug-in reads 2"},
        ProblemCase{"CommaDecimalWithComment", "Tram.SpeedBackward", "Tram.SpeedBackward = 12,75 ; slow",
                    "did you mean 12.75? the plug-in reads 12"},
        ProblemCase{"CommaAfterADecimalPoint", "Tram.SpeedBackward", "Tram.SpeedBackward = 1.5,3", ""},
        ProblemCase{"DerailmentOne", "Tram.Derailment", "Tram.Derailment = 1",
                    "a derailment sensitivity of 1: the tram derails at once, even standing still"},
        ProblemCase{"DerailmentClampedToOne", "Train.Derailment", "Train.Derailment = 7",
                    "a derailment sensitivity of 1: the train derails at once, even standing still"},
        ProblemCase{"DerailmentJustBelowOne", "Train.Derailment", "Train.Derailment = 0.99", ""},
        ProblemCase{"ZeroForwardSpeed", "Train.SpeedForward", "Train.SpeedForward = 0",
                    "a forward top speed of 0 or less: the throttle cannot move the train forward"},
        ProblemCase{"NegativeBackwardSpeed", "Tram.SpeedBackward", "Tram.SpeedBackward = -1",
                    "a backward top speed of 0 or less: the tram cannot reverse"},
        ProblemCase{"ZeroAcceleration", "Train.Acceleration", "Train.Acceleration = 0",
                    "an acceleration of 0 or less: the throttle and reverse never get the train going"},
        ProblemCase{"NegativeBraking", "Train.Braking", "Train.Braking = -3",
                    "a braking of 0 or less: the brake and the handbrake never slow the train, so it cannot stop"},
        ProblemCase{"TinyBrakingIsNoProblem", "Tram.Braking", "Tram.Braking = 0.01", ""},
        ProblemCase{"NegativeEnterDelay", "Trains.EnterDelay", "Trains.EnterDelay = -2",
                    "a boarding delay below 0 s: the player is put into the cab the moment the enter key is pressed, "
                    "without the hold bar"},
        ProblemCase{"LongEnterDelay", "Trains.EnterDelay", "Trains.EnterDelay = 10.5",
                    "a boarding delay above 10 s: the player has to hold the enter key for 10.5 s to board"},
        ProblemCase{"EnterDelayOfTen", "Trains.EnterDelay", "Trains.EnterDelay = 10", ""},
        ProblemCase{"EnterDelayOfZero", "Trains.EnterDelay", "Trains.EnterDelay = 0", ""},
        ProblemCase{"KeyUnderAnotherSection", "Train.Seat", "[Tram]\nTrain.Seat = 1",
                    "it stands under [Tram], but Train.Seat belongs to [FreightTrain]: the plug-in ignores sections "
                    "and reads the key by its name alone"},
        ProblemCase{"KeyUnderAnUnknownSection", "Trains.DerailmentCameraShake",
                    "[Display]\nTrains.DerailmentCameraShake = 1",
                    "it stands under [Display], but Trains.DerailmentCameraShake belongs to [Common]: the plug-in "
                    "ignores sections and reads the key by its name alone"},
        // Only the line that wins counts.
        ProblemCase{"OverriddenBadValue", "Train.Braking", "Train.Braking = 0\nTrain.Braking = 3", ""}),
    CaseName{});

// ---- Encodings and odd bytes ----

std::string Utf16(const std::string& text, bool littleEndian, bool mark = true) {
    std::string bytes = mark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : text) bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

struct EncodingCase {
    const char* name;
    std::string (*bytes)();
    kelvane::TextEncoding encoding;
    const char* text;
    bool clean;
};

class LintEncoding : public testing::TestWithParam<EncodingCase> {
protected:
    TempFolder folder;
};

TEST_P(LintEncoding, NamesTheEncodingAndReadsWhatThePlugInReads) {
    const EncodingCase& c = GetParam();
    const LintReport report = LintText(c.bytes());
    EXPECT_EQ(report.encoding, c.encoding);
    EXPECT_EQ(report.encodingText, c.text);
    EXPECT_EQ(report.Clean(), c.clean);
    EXPECT_EQ(report.encodingProblem.empty(), c.clean);
    const LintReport ascii = LintText(DefaultFile());
    EXPECT_EQ(report.settings == ascii.settings, c.clean);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LintEncoding,
    testing::Values(
        EncodingCase{"Ascii", [] { return DefaultFile(); }, kelvane::TextEncoding::Plain, "ASCII", true},
        EncodingCase{"Utf8", [] { return DefaultFile() + "; Fahrplan \xC3\xBC\n"; }, kelvane::TextEncoding::Plain,
                     "UTF-8 without a byte-order mark", true},
        EncodingCase{"EightBit", [] { return DefaultFile() + "; Fahrplan \xFC\n"; }, kelvane::TextEncoding::Plain,
                     "8-bit text that is not UTF-8 (such as Windows-1252); the keys read all the same", true},
        EncodingCase{"Utf8WithMark", [] { return "\xEF\xBB\xBF" + DefaultFile(); }, kelvane::TextEncoding::Utf8WithMark,
                     "UTF-8 with a byte-order mark; the plug-in skips the mark", true},
        EncodingCase{"Utf16LittleEndian", [] { return Utf16(DefaultFile(), true); }, kelvane::TextEncoding::Utf16LittleEndian,
                     "UTF-16 little-endian with a byte-order mark (Notepad's \"Unicode\"); the plug-in reads it as "
                     "the same text",
                     true},
        EncodingCase{"Utf16BigEndian", [] { return Utf16(DefaultFile(), false); }, kelvane::TextEncoding::Utf16BigEndian,
                     "UTF-16 big-endian with a byte-order mark; the plug-in reads it as the same text", true},
        EncodingCase{"Utf32LittleEndian",
                     [] {
                         std::string bytes = "\xFF\xFE" + std::string(2, '\0');
                         for (const char c : DefaultFile()) bytes += std::string{c, '\0', '\0', '\0'};
                         return bytes;
                     },
                     kelvane::TextEncoding::Utf16LittleEndian, "UTF-32 little-endian with a byte-order mark", false},
        EncodingCase{"Utf32BigEndian",
                     [] {
                         std::string bytes = std::string(2, '\0') + "\xFE\xFF";
                         for (const char c : DefaultFile()) bytes += std::string{'\0', '\0', '\0', c};
                         return bytes;
                     },
                     kelvane::TextEncoding::Plain, "UTF-32", false},
        EncodingCase{"Utf16WithoutMark", [] { return Utf16(DefaultFile(), true, false); }, kelvane::TextEncoding::Plain,
                     "UTF-16 without a byte-order mark", false}),
    CaseName{});

struct PrintableCase {
    const char* name;
    std::string text;
    const char* shown;
};

class PrintableTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, EscapesControlsAndBytesThatAreNoUtf8) {
    EXPECT_EQ(Printable(GetParam().text), GetParam().shown);
    EXPECT_TRUE(IsUtf8(Printable(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTest,
    testing::Values(PrintableCase{"Plain", "Train.Seat = 1", "Train.Seat = 1"},
                    PrintableCase{"Tab", "a\tb", "a\\tb"},
                    PrintableCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                    PrintableCase{"EscapeAndDelete", "\x1B[31m\x7F", "\\x1B[31m\\x7F"},
                    PrintableCase{"Utf8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x82", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x82"},
                    PrintableCase{"C1Control", "\xC2\x85", "\\xC2\\x85"},
                    PrintableCase{"LoneLeadByteAtTheEnd", "a\xC3", "a\\xC3"},
                    PrintableCase{"EncodedSurrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    PrintableCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                    PrintableCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}),
    CaseName{});

TEST_F(Lint, TheJsonReportOfOddBytesParses) {
    WriteFile("Kelvane.ini", Utf16(DefaultFile(), true, false) + std::string("\n\xFF\x00\x1B=\xC3\n", 7));
    for (const bool json : {true, false}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunLintCommand("Kelvane.ini", json, out, err), 1);
        EXPECT_TRUE(IsUtf8(out.str()));
        EXPECT_EQ(out.str().find('\0'), std::string::npos);
        EXPECT_EQ(out.str().find('\x1B'), std::string::npos);
        if (!json) continue;
        const nlohmann::json document = nlohmann::json::parse(out.str());
        EXPECT_FALSE(document["clean"]);
        EXPECT_EQ(document["encoding"]["name"], "plain");
        EXPECT_EQ(document["problems"], 1 + document["lines"].size() + document["missing"].size());
    }
}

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
    EXPECT_NE(text.find("Kelvane.ini:30: PROBLEM: sets Train.Braking to 2.0; did you mean 2.5? the plug-in reads 2\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Kelvane.ini:31: PROBLEM: skipped, too short: \"ab\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Kelvane.ini:27: sets Train.SpeedForward to 40.0\n"), std::string::npos) << "no marker";
    EXPECT_TRUE(text.ends_with(
        "\nKelvane.ini: 2 problems (lines 30, 31): the ride will not work as this file means it\n"))
        << text;
}

TEST_F(Lint, TheJsonReportCarriesEveryLineAndSetting) {
    WriteFile("Kelvane.ini", DefaultFileWith("Train.Seat", "Train.Seat = 1.9\ntrain.seat = 0"));
    std::ostringstream out, err;
    EXPECT_EQ(RunLintCommand("Kelvane.ini", true, out, err), 1);
    const nlohmann::json document = nlohmann::json::parse(out.str());
    EXPECT_EQ(document["lines"].size(), 26u);
    EXPECT_EQ(document["settings"].size(), 25u);
    EXPECT_EQ(document["settings"]["Train.Seat"], "1");
    const nlohmann::json& seatLine = document["lines"][19];
    EXPECT_EQ(seatLine["text"], "train.seat = 0");
    EXPECT_EQ(seatLine["action"], "skipped");
    EXPECT_EQ(seatLine["reason"], "not a key");
    EXPECT_EQ(seatLine["probable_key"], "Train.Seat");
    EXPECT_EQ(document["missing"].size(), 0u);
}

}  // namespace
}  // namespace kelvane_sim
