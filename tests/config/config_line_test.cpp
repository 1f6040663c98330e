// What the reader makes of single lines: the classification that the loader and the
// lint tool share.

#include <gtest/gtest.h>

#include <string>

#include "config/config_line.h"

namespace kelvane {
namespace {

// One line and what ReadConfigLine must make of it. The key is compared for every kind, but the
// value is looked at only for a Setting.
struct ConfigLineCase {
    const char* name;
    const char* line;
    LineKind kind;
    const char* key;
    float value;  // when kind is Setting
};

class ConfigLineKind : public testing::TestWithParam<ConfigLineCase> {};

// Because the key is checked for every kind, the cases fix what each kind keeps as its key: the
// whole line for NoEquals, the text before "=" for NotAKey and the value kinds, and an empty key
// for blank, comment, section and TooShort lines.
TEST_P(ConfigLineKind, SaysWhatTheReaderDoesWithTheLine) {
    const ConfigLine read = ReadConfigLine(GetParam().line);
    // The line is printed in quotes, so leading and trailing blanks show in a failure message.
    EXPECT_EQ(read.kind, GetParam().kind) << '"' << GetParam().line << '"';
    EXPECT_EQ(read.key, GetParam().key);
    if (GetParam().kind == LineKind::Setting) {
        EXPECT_EQ(read.value, GetParam().value);
    }
}

// A few of these cases, traced. In "Train.SpeedForward = ;30" the inline comment leaves nothing to
// read, which counts as NotANumber rather than NothingAfterEquals. "-1e39" fits a double but not a
// float, so it is OutOfRange, like "1e999". "Tram.Braking = 22 = 60" reads 22, because the value
// ends at the second "=".
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigLineKind,
    testing::Values(
        ConfigLineCase{"Plain", "Train.SpeedForward = 40.0", LineKind::Setting, "Train.SpeedForward", 40.0f},
        ConfigLineCase{"BlanksAndComment", "  Train.Seat\t=  1 ; right seat \r", LineKind::Setting, "Train.Seat", 1.0f},
        ConfigLineCase{"LettersAfterTheNumber", "Train.Braking = 40abc", LineKind::Setting, "Train.Braking", 40.0f},
        ConfigLineCase{"SecondEquals", "Tram.Braking = 22 = 60", LineKind::Setting, "Tram.Braking", 22.0f},
        ConfigLineCase{"Empty", "", LineKind::Blank, "", 0},
        ConfigLineCase{"WhiteSpace", " \t\r", LineKind::Blank, "", 0},
        ConfigLineCase{"Comment", "; Train.SpeedForward = 10", LineKind::Comment, "", 0},
        ConfigLineCase{"ShortComment", ";", LineKind::Comment, "", 0},
        ConfigLineCase{"Section", "[Tram] Train.SpeedForward = 10", LineKind::Section, "", 0},
        ConfigLineCase{"TooShort", "a=", LineKind::TooShort, "", 0},
        ConfigLineCase{"NoEquals", "Train.SpeedForward 40", LineKind::NoEquals, "Train.SpeedForward 40", 0},
        ConfigLineCase{"CaseDiffers", "train.speedforward = 50", LineKind::NotAKey, "train.speedforward", 0},
        ConfigLineCase{"NoKeyBeforeEquals", "= 5", LineKind::NotAKey, "", 0},
        ConfigLineCase{"NothingAfterEquals", "Train.SpeedForward = ", LineKind::NothingAfterEquals, "Train.SpeedForward", 0},
        ConfigLineCase{"OnlyAComment", "Train.SpeedForward = ;30", LineKind::NotANumber, "Train.SpeedForward", 0},
        ConfigLineCase{"Word", "Display.Speed = yes", LineKind::NotANumber, "Display.Speed", 0},
        ConfigLineCase{"BeyondDouble", "Train.SpeedForward = 1e999", LineKind::OutOfRange, "Train.SpeedForward", 0},
        ConfigLineCase{"BeyondFloat", "Train.SpeedForward = -1e39", LineKind::OutOfRange, "Train.SpeedForward", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// valueText keeps the value up to the inline comment, letters and all. numberLength counts only
// the two characters of "40" that make the number.
TEST(ConfigLine, KeepsTheValueTextAndHowMuchOfItIsTheNumber) {
    const ConfigLine read = ReadConfigLine("Train.Acceleration = 40abc ; fast");
    EXPECT_EQ(read.valueText, "40abc");
    EXPECT_EQ(read.numberLength, 2u);
    EXPECT_FALSE(read.valueEndsAtEquals);
}

// valueEndsAtEquals is set only when a second "=" ends the value before any ";".
TEST(ConfigLine, NotesAValueCutOffByASecondEquals) {
    EXPECT_TRUE(ReadConfigLine("Tram.Braking = 22 = 60").valueEndsAtEquals);
    // A second "=" inside the inline comment is the comment's.
    EXPECT_FALSE(ReadConfigLine("Tram.Braking = 22 ; was = 60").valueEndsAtEquals);
}

TEST(ConfigLine, LayoutLinesAreBlankCommentAndSection) {
    // IsLayoutLine holds for exactly these three of the ten kinds that this test lists. It is
    // false for the seven below, the valid Setting included.
    for (const LineKind kind : {LineKind::Blank, LineKind::Comment, LineKind::Section}) EXPECT_TRUE(IsLayoutLine(kind));
    for (const LineKind kind : {LineKind::Setting, LineKind::TooShort, LineKind::NoEquals, LineKind::NotAKey,
                                LineKind::NothingAfterEquals, LineKind::NotANumber, LineKind::OutOfRange}) {
        EXPECT_FALSE(IsLayoutLine(kind));
    }
}

}  // namespace
}  // namespace kelvane
