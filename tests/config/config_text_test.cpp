#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/config_text.h"
#include "config/default_config_writer.h"
#include "config/settings.h"
#include "support/case_name.h"
#include "support/config_files.h"
#include "support/default_settings.h"
#include "support/temp_folder.h"

namespace kelvane {
namespace {

using kelvane_test::CaseName;
using kelvane_test::ReadFile;
using kelvane_test::TempFolder;
// ASCII text in UTF-16, as Notepad saves "Unicode" (little-endian) and "Unicode big
// endian", with the byte-order mark in front.
using kelvane_test::Utf16;
using kelvane_test::WriteFile;

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string text;
};

class DecodeConfigTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeConfigTextTest, GivesTheTextTheFileHolds) {
    const ConfigText decoded = DecodeConfigText(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
    EXPECT_EQ(decoded.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DecodeConfigTextTest,
    testing::Values(
        DecodeCase{"Ascii", "A = 1\n", TextEncoding::Plain, "A = 1\n"},
        DecodeCase{"Empty", "", TextEncoding::Plain, ""},
        DecodeCase{"Utf8Mark", "\xEF\xBB\xBF" "A = 1\n", TextEncoding::Utf8WithMark, "A = 1\n"},
        DecodeCase{"Utf8MarkAlone", "\xEF\xBB\xBF", TextEncoding::Utf8WithMark, ""},
        // A mark anywhere but at the very start is text like any other.
        DecodeCase{"Utf8MarkLater", "A\n\xEF\xBB\xBF" "B", TextEncoding::Plain, "A\n\xEF\xBB\xBF" "B"},
        DecodeCase{"Utf8MarkCutShort", "\xEF\xBB" "A", TextEncoding::Plain, "\xEF\xBB" "A"},
        DecodeCase{"Utf16LittleEndian", Utf16("A = 1\r\n", true), TextEncoding::Utf16LittleEndian, "A = 1\r\n"},
        DecodeCase{"Utf16BigEndian", Utf16("A = 1\r\n", false), TextEncoding::Utf16BigEndian, "A = 1\r\n"},
        DecodeCase{"Utf16MarkAlone", "\xFF\xFE", TextEncoding::Utf16LittleEndian, ""},
        DecodeCase{"Utf16OddLastByteDropped", std::string("\xFF\xFE" "A\0B", 5), TextEncoding::Utf16LittleEndian, "A"},
        // U+00E9, U+20AC and U+1F682 (a surrogate pair) come out in UTF-8.
        DecodeCase{"Utf16BeyondAscii", std::string("\xFE\xFF\x00\xE9\x20\xAC\xD8\x3D\xDE\x82", 10),
                   TextEncoding::Utf16BigEndian, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x82"},
        DecodeCase{"Utf16LoneSurrogates", std::string("\xFF\xFE\x3D\xD8" "A\0\x82\xDE", 8),
                   TextEncoding::Utf16LittleEndian, "\xEF\xBF\xBD" "A\xEF\xBF\xBD"},
        DecodeCase{"Utf16NulUnit", std::string("\xFF\xFE\0\0", 4), TextEncoding::Utf16LittleEndian,
                   std::string(1, '\0')}),
    CaseName{});

TEST(ForEachConfigLine, SplitsAsGetlineDoes) {
    const auto lines = [](std::string_view text) {
        std::vector<std::string> result;
        ForEachConfigLine(text, [&](std::string_view line) { result.emplace_back(line); });
        return result;
    };
    EXPECT_EQ(lines(""), std::vector<std::string>{});
    EXPECT_EQ(lines("a"), std::vector<std::string>{"a"});
    EXPECT_EQ(lines("a\n"), std::vector<std::string>{"a"});
    EXPECT_EQ(lines("a\r\n\nb"), (std::vector<std::string>{"a\r", "", "b"}));
    EXPECT_EQ(lines("\n\n"), (std::vector<std::string>{"", ""}));
}

// A player's file: the default file with values of their own, saved as an editor would.
std::string PlayersFile() {
    std::string text = DefaultConfigText(kelvane_test::DefaultSettings());
    const auto change = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    change("Displays.Position = 0", "Displays.Position = 1");
    change("Train.SpeedForward = 40.0", "Train.SpeedForward = 33.5");
    change("Tram.Explosion = 0.9", "Tram.Explosion = 0.25");
    return text;
}

std::string WithCarriageReturns(const std::string& text) {
    std::string result;
    for (const char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

struct EncodingCase {
    const char* name;
    std::string (*bytes)();  // the player's file in the case's encoding
};

class LoadEncodedFile : public testing::TestWithParam<EncodingCase> {
protected:
    TempFolder folder;
};

TEST_P(LoadEncodedFile, GivesTheSettingsOfTheAsciiFile) {
    WriteFile(ConfigFileName, PlayersFile());
    Settings fromAscii;
    LoadSettings(fromAscii);
    ASSERT_EQ(fromAscii.SpeedForward[Freight], 33.5f);

    const std::string bytes = GetParam().bytes();
    WriteFile(ConfigFileName, bytes);
    Settings fromEncoded;
    WriteDefaultConfig(fromEncoded);
    LoadSettings(fromEncoded);
    EXPECT_TRUE(fromEncoded == fromAscii);
    EXPECT_EQ(ReadFile(ConfigFileName), bytes) << "an existing file is never written to";
}

INSTANTIATE_TEST_SUITE_P(
    Editors, LoadEncodedFile,
    testing::Values(
        EncodingCase{"Utf8Mark", [] { return "\xEF\xBB\xBF" + PlayersFile(); }},
        EncodingCase{"Utf8MarkCrLf", [] { return "\xEF\xBB\xBF" + WithCarriageReturns(PlayersFile()); }},
        EncodingCase{"Utf16LittleEndian", [] { return Utf16(PlayersFile(), true); }},
        EncodingCase{"Utf16LittleEndianCrLf", [] { return Utf16(WithCarriageReturns(PlayersFile()), true); }},
        EncodingCase{"Utf16BigEndian", [] { return Utf16(PlayersFile(), false); }},
        EncodingCase{"Utf16BigEndianCrLf", [] { return Utf16(WithCarriageReturns(PlayersFile()), false); }}),
    CaseName{});

class ConfigTextReader : public testing::Test {
protected:
    Settings settings;  // the record the loader fills, the test's own
    TempFolder folder;
};

// The key right behind the mark is the one a UTF-8 mark used to hide.
TEST_F(ConfigTextReader, ReadsTheFirstKeyBehindAUtf8Mark) {
    WriteFile(ConfigFileName, "\xEF\xBB\xBF" "Train.Braking = 2.5\n");
    LoadSettings(settings);
    EXPECT_EQ(settings.Braking[Freight], 2.5f);
}

// Without a mark, UTF-16 stays what it always was: bytes with NULs between, no key.
TEST_F(ConfigTextReader, ReadsUtf16WithoutAMarkAsBytes) {
    WriteFile(ConfigFileName, Utf16("Train.Braking = 2.5\n", true).substr(2));
    ApplyDefaults(settings);
    const Settings before = settings;
    LoadSettings(settings);
    EXPECT_TRUE(settings == before);
}

TEST_F(ConfigTextReader, ReadsNothingFromAFileItCannotOpen) {
    EXPECT_FALSE(ReadConfigText(ConfigFileName).has_value());
}

// Linux opens a folder for reading; its first read fails. The reader must stop there
// quietly, as a line-by-line read always did, and never throw into the game.
TEST_F(ConfigTextReader, AFolderOfTheFilesNameGivesNoLineAndNoException) {
    std::filesystem::create_directory(ConfigFileName);
    ApplyDefaults(settings);
    const Settings before = settings;
    EXPECT_NO_THROW(LoadSettings(settings));
    EXPECT_TRUE(settings == before);
    const std::optional<ConfigText> text = ReadConfigText(ConfigFileName);
    if (text) {
        EXPECT_EQ(text->text, "");
    }
}

TEST_F(ConfigTextReader, TheTextLoaderGivesWhatTheFileLoaderGives) {
    const std::string bytes = Utf16(PlayersFile(), true);
    WriteFile(ConfigFileName, bytes);
    LoadSettings(settings);
    const Settings fromFile = settings;
    Settings fromText;
    LoadSettingsFromText(DecodeConfigText(bytes).text, fromText);
    EXPECT_TRUE(fromText == fromFile);
    EXPECT_EQ(ReadConfigText(ConfigFileName)->encoding, TextEncoding::Utf16LittleEndian);
}

}  // namespace
}  // namespace kelvane
