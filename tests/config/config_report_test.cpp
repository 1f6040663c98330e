// The report on a Kelvane.ini that Kelvane.log holds and kelvane-sim lint prints: what it
// says about each kind of line, repeated and missing keys, values that break a ride, the
// encodings, and what a player can do about each problem.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_report.h"
#include "config/config_text.h"
#include "config/printable_text.h"
#include "config/settings.h"
#include "config/value_format.h"
#include "support/case_name.h"
#include "support/config_files.h"
#include "support/default_settings.h"

namespace kelvane {
namespace {

using kelvane_test::CaseName;
using kelvane_test::DefaultFile;
using kelvane_test::DefaultFileWith;
using kelvane_test::Utf16;

// The report on a file of these bytes, as the plug-in reads them.
ConfigReport Report(const std::string& bytes) { return ReportOnConfigText(DecodeConfigText(bytes)); }

// The settings that a fresh start reads from a file of these bytes: what the report is about.
std::vector<std::pair<std::string, std::string>> FreshSettings(const std::string& bytes) {
    // The record is constructed with no defaults applied. A key that the file fails to set
    // therefore shows what a fresh start gives it, such as 0.0 for Train.Braking.
    Settings settings;
    LoadSettingsFromText(DecodeConfigText(bytes).text, settings);
    // Pairs of key and value text in field order. The tests below rely on the 13th pair being
    // Train.SpeedForward and the 16th Train.Braking.
    return SettingsAsText(settings);
}

struct ReportedLineCase {
    const char* name;
    const char* line;
    LineKind kind;
    const char* shown;  // Setting: the value the setting gets; NotAKey: the key probably meant
    const char* note;   // a note the line must carry, or ""
};

class ReportLine : public testing::TestWithParam<ReportedLineCase> {};

// The case's line follows one comment and two blank lines.
TEST_P(ReportLine, SaysWhatTheReaderDoesWithIt) {
    const ReportedLineCase& c = GetParam();
    // The comment and the two blank lines put the case's line at number 4, and they must not
    // produce a ReportedLine of their own.
    const ConfigReport report = Report(std::string("; a comment\n\n\n") + c.line + "\n");
    ASSERT_EQ(report.lines.size(), 1u) << "comments and blank lines need no remark";
    const ReportedLine& line = report.lines[0];
    EXPECT_EQ(line.number, 4);
    EXPECT_EQ(line.read.kind, c.kind);
    if (c.kind == LineKind::Setting) {
        // storedText is the value as the setting holds it after conversion: "1.0" for a flag shows
        // as "1", and "2" shows as "0".
        EXPECT_EQ(line.storedText, c.shown);
    }
    if (c.kind == LineKind::NotAKey) {
        // probableKey names the key that a NotAKey line was probably meant to be, or is empty when
        // no key is close.
        EXPECT_EQ(line.probableKey, c.shown);
    }
    if (*c.note != '\0') {
        // A note must be the only one on the line and must contain the expected words. A case
        // without a note expects no note at all.
        ASSERT_EQ(line.notes.size(), 1u);
        EXPECT_NE(line.notes[0].find(c.note), std::string::npos) << line.notes[0];
    } else {
        EXPECT_TRUE(line.notes.empty());
    }
    // A file that sets at most one key leaves the others missing, and that alone makes the report
    // unclean.
    EXPECT_FALSE(report.Clean()) << "24 keys are missing";
}

// Stored values and notes, traced. "1e10" in an integer shows as 2147483647, with a note about
// leaving the 32-bit range. A derailment of 1.5 shows 1.0 and an explosion of -3 shows 0.0, both
// noted as clamped. "40abc" shows 40.0, with a note naming the ignored "abc". "Display.Position"
// and a swapped pair of letters each point to their key, while "Volume" points to none.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReportLine,
    testing::Values(
        ReportedLineCase{"Number", "Train.SpeedForward = 50", LineKind::Setting, "50.0", ""},
        ReportedLineCase{"Flag", "Display.Speed = 1.0", LineKind::Setting, "1", ""},
        ReportedLineCase{"FlagOtherThanOne", "Display.Speed = 2", LineKind::Setting, "0", "2 is not 1"},
        ReportedLineCase{"IntegerTruncated", "Train.Seat = 1.9", LineKind::Setting, "1", "truncated toward zero to 1"},
        ReportedLineCase{"IntegerSaturated", "Displays.Position = 1e10", LineKind::Setting, "2147483647",
                 "beyond the 32-bit integer range"},
        ReportedLineCase{"FractionClampedHigh", "Train.Derailment = 1.5", LineKind::Setting, "1.0", "clamped"},
        ReportedLineCase{"FractionClampedLow", "Tram.Explosion = -3", LineKind::Setting, "0.0", "clamped"},
        ReportedLineCase{"LettersAfterTheNumber", "Train.Acceleration = 40abc", LineKind::Setting, "40.0", "ignores \"abc\""},
        ReportedLineCase{"SecondEquals", "Tram.Braking = 22 = 60", LineKind::Setting, "22.0", "second \"=\""},
        ReportedLineCase{"TooShort", "ab", LineKind::TooShort, "", ""},
        ReportedLineCase{"NoEquals", "Display.TrainDistance 1", LineKind::NoEquals, "", ""},
        ReportedLineCase{"NothingAfterEquals", "KeyAction.ChangeSeat =", LineKind::NothingAfterEquals, "", ""},
        ReportedLineCase{"NotANumber", "KeyAction.OpenCloseDoors = yes", LineKind::NotANumber, "", ""},
        ReportedLineCase{"OutOfRange", "Trains.EnterDelay = 1e39", LineKind::OutOfRange, "", ""},
        ReportedLineCase{"CaseDiffers", "display.doors = 1", LineKind::NotAKey, "Display.Doors", ""},
        ReportedLineCase{"DisplayForDisplays", "Display.Position = 1", LineKind::NotAKey, "Displays.Position", ""},
        ReportedLineCase{"OneLetterSwapped", "Train.SpeedFroward = 1", LineKind::NotAKey, "Train.SpeedForward", ""},
        ReportedLineCase{"FarFromAnyKey", "Volume = 3", LineKind::NotAKey, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Report, TheDefaultFileIsClean) {
    const ConfigReport report = Report(DefaultFile());
    // The default file gives one reported line per setting, 25 in all. None of them carries a
    // note, and no key is missing.
    EXPECT_TRUE(report.Clean());
    EXPECT_EQ(report.lines.size(), 25u);
    EXPECT_TRUE(report.missing.empty());
    for (const ReportedLine& line : report.lines) EXPECT_TRUE(line.notes.empty()) << line.text;
}

TEST(Report, TheLastValidLineOfARepeatedKeyWins) {
    // The four lines take the place of the default Train.SpeedForward line, so all four belong to
    // that key and stand together.
    const std::string file = DefaultFileWith("Train.SpeedForward", "Train.SpeedForward = 30\nTrain.SpeedForward = 35\n"
                                                                    "Train.SpeedForward = 45\nTrain.SpeedForward = fast");
    const ConfigReport report = Report(file);
    std::vector<const ReportedLine*> speedLines;
    for (const ReportedLine& line : report.lines) {
        if (line.read.key == "Train.SpeedForward") speedLines.push_back(&line);
    }
    ASSERT_EQ(speedLines.size(), 4u);
    // The line with 45 is the last one that reads a number, so it wins. The "fast" line after it
    // is NotANumber and overrides nothing.
    const int winner = speedLines[2]->number;
    // overriddenBy holds the winner's line number on each beaten line and 0 on the winner. The
    // winner's overrides lists the beaten lines in file order.
    EXPECT_EQ(speedLines[0]->overriddenBy, winner);
    EXPECT_EQ(speedLines[1]->overriddenBy, winner);
    EXPECT_EQ(speedLines[2]->overriddenBy, 0);
    EXPECT_EQ(speedLines[2]->overrides, (std::vector<int>{speedLines[0]->number, speedLines[1]->number}));
    EXPECT_EQ(speedLines[3]->read.kind, LineKind::NotANumber) << "a later invalid line does not undo the winner";
    // The fresh read agrees with the report: the 13th setting is 45.0.
    EXPECT_EQ(FreshSettings(file)[12], (std::pair<std::string, std::string>{"Train.SpeedForward", "45.0"}));
}

TEST(Report, AKeyWithoutAValidLineIsMissingAndStaysZero) {
    // "strong" is no number, so no line sets Train.Braking and the key counts as missing.
    const std::string file = DefaultFileWith("Train.Braking", "Train.Braking = strong");
    const ConfigReport report = Report(file);
    ASSERT_EQ(report.missing.size(), 1u);
    const MissingKey& missing = report.missing[0];
    EXPECT_EQ(missing.key, "Train.Braking");
    // freshText is what a fresh start leaves, 0.0. defaultText is what the default file writes,
    // 2.5.
    EXPECT_EQ(missing.freshText, "0.0");
    EXPECT_EQ(missing.defaultText, "2.5");
    // nearLines points back to the skipped "strong" line of the same key.
    ASSERT_EQ(missing.nearLines.size(), 1u) << "the skipped line of the key is pointed to";
    EXPECT_EQ(FreshSettings(file)[15], (std::pair<std::string, std::string>{"Train.Braking", "0.0"}));
    EXPECT_FALSE(report.Clean());
}

TEST(Report, AKeyLeftOutIsMissingAndANearMissPointsToIt) {
    // The near miss takes the place of the Displays.Position line, which is the default file's
    // 10th. So nearLines names that line.
    const ConfigReport report = Report(DefaultFileWith("Displays.Position", "Display.Position = 1"));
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

// A difference in case alone maps to the key. Beyond that, a key within two edits is named: one
// letter left out, one letter or a blank added, or two letters added as in "Trans.EntranceTyp".
// "Trans.EntrancTyp", three letters short, gets no key, and neither do "Volume" and the empty
// text.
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

// ---- Problems: why the ride will not work as the file means it ----

struct ProblemCase {
    const char* name;
    const char* key;      // whose line in the default file is replaced
    const char* lines;    // by these
    const char* problem;  // the one problem lint finds, or "" for none
};

class ReportProblem : public testing::TestWithParam<ProblemCase> {};

TEST_P(ReportProblem, NamesWhatThePlayerWillSee) {
    const ProblemCase& c = GetParam();
    // DefaultFileWith swaps the key's default line for the case's lines, so every other key stays
    // set as in the default file.
    const ConfigReport report = Report(DefaultFileWith(c.key, c.lines));
    std::vector<std::string> problems;
    // Problems are gathered from every reported line, whichever key they belong to.
    for (const ReportedLine& line : report.lines) problems.insert(problems.end(), line.problems.begin(), line.problems.end());
    if (*c.problem == '\0') {
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_TRUE(report.Clean());
        return;
    }
    // A case expects exactly its one problem. ProblemCount must be 1 as well, so there is no
    // missing key and no encoding problem.
    EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    EXPECT_EQ(report.ProblemCount(), 1u);
    EXPECT_FALSE(report.Clean());
}

// Boundaries set by these cases: a comma counts as a mistaken decimal mark only without a point
// before it. A derailment of exactly 1, written or clamped from 7, is a problem, while 0.99 is
// not. Speeds, acceleration and braking are problems at 0 or below, but 0.01 braking is not. A
// boarding delay from 0 to 10 s inclusive passes. A vehicle key under the other vehicle's section
// is a problem, with the section matched in any case.
INSTANTIATE_TEST_SUITE_P(
    Values, ReportProblem,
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
        ProblemCase{"ZeroBraking", "Train.Braking", "Train.Braking = 0",
                    "a braking of 0 or less: the brake and the handbrake never slow the train, so it cannot stop"},
        ProblemCase{"ZeroBackwardSpeed", "Tram.SpeedBackward", "Tram.SpeedBackward = 0",
                    "a backward top speed of 0 or less: the tram cannot reverse"},
        // A key of one vehicle under the other's section: the player probably meant the other's.
        ProblemCase{"FreightKeyUnderTram", "Train.SpeedForward", "[Tram]\nTrain.SpeedForward = 40\n[FreightTrain]",
                    "it stands under [Tram], but Train.SpeedForward sets the freight train's, not the tram's: the "
                    "plug-in reads keys by their names alone"},
        ProblemCase{"TramKeyUnderFreightTrain", "Tram.Explosion", "[FreightTrain]\nTram.Explosion = 0.9",
                    "it stands under [FreightTrain], but Tram.Explosion sets the tram's, not the freight train's: the "
                    "plug-in reads keys by their names alone"},
        ProblemCase{"SeatUnderTram", "Train.Seat", "[Tram]\nTrain.Seat = 1",
                    "it stands under [Tram], but Train.Seat sets the freight train's, not the tram's: the plug-in "
                    "reads keys by their names alone"},
        ProblemCase{"FreightKeyUnderTramInLowerCase", "Train.Seat", "[tram]\nTrain.Seat = 1",
                    "it stands under [tram], but Train.Seat sets the freight train's, not the tram's: the plug-in "
                    "reads keys by their names alone"},
        // Any other section only notes it: the key sets itself all the same.
        ProblemCase{"CommonKeyUnderTram", "Trains.EnterDelay", "[Tram]\nTrains.EnterDelay = 0.7", ""},
        ProblemCase{"KeyUnderAnUnknownSection", "Trains.DerailmentCameraShake",
                    "[Display]\nTrains.DerailmentCameraShake = 1", ""},
        // Only the line that wins counts.
        ProblemCase{"OverriddenBadValue", "Train.Braking", "Train.Braking = 0\nTrain.Braking = 3", ""}),
    CaseName{});

// ---- Notes: values that work, but that a player may not mean ----

struct NoteCase {
    const char* name;
    const char* key;    // whose line in the default file is replaced
    const char* lines;  // by these
    const char* note;   // the start of the note on the key's line, or "" for none
};

class ReportNote : public testing::TestWithParam<NoteCase> {};

TEST_P(ReportNote, NotesWithoutAProblem) {
    const NoteCase& c = GetParam();
    // Every case must leave the report clean. Only notes on lines of the case's key are collected,
    // and one note is expected to begin with the given text.
    const ConfigReport report = Report(DefaultFileWith(c.key, c.lines));
    EXPECT_TRUE(report.Clean()) << "a note is no problem";
    std::vector<std::string> notes;
    for (const ReportedLine& line : report.lines) {
        if (line.read.key == c.key) notes.insert(notes.end(), line.notes.begin(), line.notes.end());
    }
    if (*c.note == '\0') {
        EXPECT_TRUE(notes.empty()) << notes.front();
        return;
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].starts_with(c.note)) << notes[0];
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReportNote,
    testing::Values(
        NoteCase{"TramTopSpeedAbove100", "Tram.SpeedForward", "Tram.SpeedForward = 100000",
                 "a forward top speed above 100 m/s (360 km/h): under the throttle the tram keeps gaining speed"},
        NoteCase{"TopSpeedOf100", "Train.SpeedForward", "Train.SpeedForward = 100", ""},
        NoteCase{"BackwardTopSpeedAbove100", "Train.SpeedBackward", "Train.SpeedBackward = 100.5",
                 "a backward top speed above 100 m/s (360 km/h): in reverse the train keeps gaining speed"},
        NoteCase{"DerailmentAbove095", "Train.Derailment", "Train.Derailment = 0.999",
                 "a derailment sensitivity above 0.95: the train derails in gentle curves, even at low speed"},
        NoteCase{"DerailmentOf095", "Tram.Derailment", "Tram.Derailment = 0.95", ""},
        NoteCase{"CommonKeyUnderTram", "Trains.EnterDelay", "[Tram]\nTrains.EnterDelay = 0.7\n[Common]",
                 "it stands under [Tram], but Trains.EnterDelay belongs to [Common]; the plug-in reads keys by their "
                 "names alone, so it sets Trains.EnterDelay all the same"},
        NoteCase{"KeyUnderAnUnknownSection", "Train.Seat", "[Locomotive]\nTrain.Seat = 1",
                 "it stands under [Locomotive], but Train.Seat belongs to [FreightTrain]"},
        NoteCase{"OwnSectionInAnotherCase", "Trains.EnterDelay", "[COMMON]\nTrains.EnterDelay = 0.7", ""}),
    CaseName{});

// ---- What a player can do about each problem, in the game folder ----

struct ToDoCase {
    const char* name;
    const char* lines;  // a file's, the last one about it
    const char* toDo;   // what the report says to do about it
};

class ReportToDo : public testing::TestWithParam<ToDoCase> {};

TEST_P(ReportToDo, SaysWhatToWriteInstead) {
    const ToDoCase& c = GetParam();
    // A newline ends the last line as it would in a file. Only the last reported line is checked,
    // and it must carry exactly one what-to-do text.
    const ConfigReport report = Report(std::string(c.lines) + "\n");
    ASSERT_FALSE(report.lines.empty());
    EXPECT_EQ(report.lines.back().toDo, std::vector<std::string>{c.toDo});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReportToDo,
    testing::Values(
        ToDoCase{"TooShort", "ab", "delete the line: a setting reads Key = value"},
        ToDoCase{"KeyWithoutEquals", "Train.Seat  0", "write Train.Seat = 0"},
        ToDoCase{"NoEquals", "Seat 0", "write the line as Key = value, with \"=\""},
        ToDoCase{"CaseDiffers", "train.seat = 1", "write the key as Train.Seat"},
        ToDoCase{"NearMiss", "Display.Position = 1", "write the key as Displays.Position"},
        ToDoCase{"NotAKey", "Volume = 3", "delete the line, or write a key as the default file has it"},
        ToDoCase{"NothingAfterEquals", "Train.Braking =",
                 "write a value after \"=\", such as the default: Train.Braking = 2.5"},
        ToDoCase{"FlagNotANumber", "Display.Speed = yes", "write 1 to switch it on or 0 to switch it off"},
        ToDoCase{"NumberNotANumber", "Tram.Braking = ,5",
                 "write a number with a point as the decimal mark, such as the default: Tram.Braking = 5.5"},
        ToDoCase{"OutOfRange", "Trains.EnterDelay = 1e39",
                 "write a smaller number, such as the default: Trains.EnterDelay = 0.7"},
        ToDoCase{"CommaDecimal", "Train.Braking = 2,5", "write a point as the decimal mark: Train.Braking = 2.5"},
        ToDoCase{"DerailmentOne", "Tram.Derailment = 1", "write a value below 1, such as 0.95 (the default is 0.88)"},
        ToDoCase{"ZeroTopSpeed", "Train.SpeedForward = 0",
                 "write a value above 0, such as the default: Train.SpeedForward = 40.0"},
        ToDoCase{"LongEnterDelay", "Trains.EnterDelay = 60",
                 "write a delay of at least 0 and at most 10 s, such as the default: Trains.EnterDelay = 0.7"},
        ToDoCase{"FreightKeyUnderTram", "[Tram]\nTrain.Braking = 2.5",
                 "write Tram.Braking to set the tram's, or move the line under [FreightTrain]"},
        ToDoCase{"SeatUnderTram", "[Tram]\nTrain.Seat = 1",
                 "move the line under [FreightTrain]; the tram has no such setting"}),
    CaseName{});

TEST(Report, AMissingKeysConsequenceReadsAsAZerosDoes) {
    // For every setting, dropping its line must give the same problem text as setting it to 0.
    // Where 0 raises nothing, a missing key must raise nothing either.
    for (const SettingField& field : SettingFields) {
        const std::string key(field.key);
        const ConfigReport missing = Report(DefaultFileWith(key, ""));
        ASSERT_EQ(missing.missing.size(), 1u) << key;
        // The same default file, with the key's line set to 0 instead of dropped.
        const ConfigReport zero = Report(DefaultFileWith(key, key + " = 0"));
        std::string zeroProblem;
        for (const ReportedLine& line : zero.lines) {
            if (line.read.key == key && !line.problems.empty()) zeroProblem = line.problems.front();
        }
        EXPECT_EQ(missing.missing[0].problem, zeroProblem) << key;
    }
    // Makes sure the comparison above is not between empty texts for every key: a missing
    // Tram.Acceleration does raise a problem.
    EXPECT_FALSE(Report(DefaultFileWith("Tram.Acceleration", "")).missing[0].problem.empty())
        << "a missing acceleration leaves the tram standing";
}

TEST(Report, AFileThatSetsNoKeyEndsWithWhatToDo) {
    // Three files that set no key: an empty one, one of only a comment and a section, and the
    // default file as UTF-16 without a mark. The last is read as plain bytes in which no key
    // matches. Each leaves every key missing and gets the file-wide what-to-do.
    for (const std::string& bytes : {std::string(), std::string("; only a comment\n[Common]\n"),
                                     Utf16(DefaultFile(), true, false)}) {
        const ConfigReport report = Report(bytes);
        EXPECT_EQ(report.missing.size(), SettingFields.size());
        EXPECT_EQ(report.toDo,
                  "the file sets no key: delete it and enter a train, and the plug-in writes a new Kelvane.ini with "
                  "every setting at its default");
    }
    EXPECT_EQ(Report("Train.Seat = 1\n").toDo, "") << "a file that sets a key is mended key by key";
}

// ---- Encodings and odd bytes ----

struct ReportEncodingCase {
    const char* name;
    // A function rather than the bytes, so each case builds its file when it runs. Lambdas without
    // captures convert to this pointer type.
    std::string (*bytes)();
    TextEncoding encoding;
    const char* text;
    bool clean;
};

class ReportEncoding : public testing::TestWithParam<ReportEncodingCase> {};

// Clean must agree with an empty encodingProblem, and also with whether a fresh read gives the
// default file's settings.
TEST_P(ReportEncoding, NamesTheEncodingAndReadsWhatThePlugInReads) {
    const ReportEncodingCase& c = GetParam();
    const ConfigReport report = Report(c.bytes());
    EXPECT_EQ(report.encoding, c.encoding);
    EXPECT_EQ(report.encodingText, c.text);
    EXPECT_EQ(report.Clean(), c.clean);
    EXPECT_EQ(report.encodingProblem.empty(), c.clean);
    EXPECT_EQ(FreshSettings(c.bytes()) == FreshSettings(DefaultFile()), c.clean);
}

// encoding records how the plug-in reads the bytes, and encodingText what the bytes are. A UTF-32
// little-endian file is read as UTF-16 little-endian, and UTF-32 big-endian or markless UTF-16 are
// read as plain bytes; all three leave the settings wrong. 8-bit text, UTF-8 with or without a
// mark, and UTF-16 with a mark all read as the default settings.
INSTANTIATE_TEST_SUITE_P(
    Files, ReportEncoding,
    testing::Values(
        ReportEncodingCase{"Ascii", [] { return DefaultFile(); }, TextEncoding::Plain, "ASCII", true},
        ReportEncodingCase{"Utf8", [] { return DefaultFile() + "; Fahrplan \xC3\xBC\n"; }, TextEncoding::Plain,
                     "UTF-8 without a byte-order mark", true},
        ReportEncodingCase{"EightBit", [] { return DefaultFile() + "; Fahrplan \xFC\n"; }, TextEncoding::Plain,
                     "8-bit text that is not UTF-8 (such as Windows-1252); the keys read all the same", true},
        ReportEncodingCase{"Utf8WithMark", [] { return "\xEF\xBB\xBF" + DefaultFile(); }, TextEncoding::Utf8WithMark,
                     "UTF-8 with a byte-order mark; the plug-in skips the mark", true},
        ReportEncodingCase{"Utf16LittleEndian", [] { return Utf16(DefaultFile(), true); }, TextEncoding::Utf16LittleEndian,
                     "UTF-16 little-endian with a byte-order mark (Notepad's \"Unicode\"); the plug-in reads it as "
                     "the same text",
                     true},
        ReportEncodingCase{"Utf16BigEndian", [] { return Utf16(DefaultFile(), false); }, TextEncoding::Utf16BigEndian,
                     "UTF-16 big-endian with a byte-order mark; the plug-in reads it as the same text", true},
        ReportEncodingCase{"Utf32LittleEndian",
                     [] {
                         // The four-byte little-endian mark, then each byte of the default file
                         // followed by three zero bytes.
                         std::string bytes = "\xFF\xFE" + std::string(2, '\0');
                         for (const char c : DefaultFile()) bytes += std::string{c, '\0', '\0', '\0'};
                         return bytes;
                     },
                     TextEncoding::Utf16LittleEndian, "UTF-32 little-endian with a byte-order mark", false},
        ReportEncodingCase{"Utf32BigEndian",
                     [] {
                         // The big-endian form: the mark, then three zero bytes before each byte
                         // of the file.
                         std::string bytes = std::string(2, '\0') + "\xFE\xFF";
                         for (const char c : DefaultFile()) bytes += std::string{'\0', '\0', '\0', c};
                         return bytes;
                     },
                     TextEncoding::Plain, "UTF-32", false},
        ReportEncodingCase{"Utf16WithoutMark", [] { return Utf16(DefaultFile(), true, false); }, TextEncoding::Plain,
                     "UTF-16 without a byte-order mark", false}),
    CaseName{});

struct PrintableCase {
    const char* name;
    // A std::string, so that a case can hold a NUL byte when given an explicit length.
    std::string text;
    const char* shown;
};

class PrintableTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, EscapesControlsAndBytesThatAreNoUtf8) {
    // Whatever the input, the escaped text must itself be valid UTF-8.
    EXPECT_EQ(Printable(GetParam().text), GetParam().shown);
    EXPECT_TRUE(IsUtf8(Printable(GetParam().text)));
}

// A byte that cannot stay is written as \x and two uppercase hex digits, and a tab is written as
// \t. A valid multi-byte sequence passes unchanged. A C1 control, a lead byte cut off at the end,
// an encoded surrogate, an overlong form and a code point past the Unicode range are escaped byte
// by byte.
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

}  // namespace
}  // namespace kelvane
