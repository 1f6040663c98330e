/*
 * Reads settings into a Settings record from Kelvane.ini, from another file or from a text already
 * read. LoadEachSetting walks SettingFields and hands each key, with the field's current value, to
 * a reader (FromFile or FromText). The reader scans every line and lets each valid setting of that
 * key overwrite the value, so the last one wins. The field's load rule then converts the number. A
 * missing file or key leaves the value as it was.
 */
#include "config/config_reader.h"

#include <algorithm>
#include <cctype>

#include "config/config_line.h"
#include "config/config_text.h"
#include "config/int_conversion.h"
#include "config/settings.h"

namespace kelvane {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void ReadSettingInText(std::string_view text, std::string_view key, float& value) {
    ForEachConfigLine(text, [&](std::string_view line) {
        // Only a line that starts with the key after its blanks can set it: the others
        // need no closer look.
        std::size_t start = 0;
        while (start < line.size() && IsBlank(line[start])) ++start;
        // A prefix match is not enough, because a key can begin another key's name. The full parse
        // below also compares the whole key.
        if (line.substr(start, key.size()) != key) return;
        const ConfigLine read = ReadConfigLine(std::string(line));
        if (read.kind == LineKind::Setting && read.key == key) value = read.value;
    });
}

// Where the loader reads from: the file, opened afresh for every key, or a text.
struct FromFile {
    const std::filesystem::path& file;
    void operator()(std::string_view key, float& value) const {
        const std::optional<ConfigText> text = ReadConfigText(file);
        if (text) ReadSettingInText(text->text, key, value);
    }
};

struct FromText {
    std::string_view text;
    void operator()(std::string_view key, float& value) const { ReadSettingInText(text, key, value); }
};

template <typename Read>
void LoadEachSetting(const Read& read, Settings& settings) {
    for (const SettingField& field : SettingFields) {
        const SettingRef value = field.in(settings);
        switch (field.rule) {
            case LoadRule::Flag: {
                bool& flag = *std::get<bool*>(value);
                // Seeding the number with 1 or 0 from the current flag keeps the flag as it was
                // when no line sets the key.
                float number = flag ? 1.0f : 0.0f;
                read(field.key, number);
                flag = FlagFromNumber(number);
                break;
            }
            case LoadRule::Integer: {
                int& integer = *std::get<int*>(value);
                float number = static_cast<float>(integer);
                read(field.key, number);
                integer = TruncateToInt(number);
                break;
            }
            case LoadRule::Number: read(field.key, *std::get<float*>(value)); break;
            case LoadRule::Fraction: {
                float& fraction = *std::get<float*>(value);
                read(field.key, fraction);
                // The clamp runs even when the key is missing, so a value already outside 0 to 1
                // is pulled into that range too.
                fraction = FractionFromNumber(fraction);
                break;
            }
        }
    }
}

}  // namespace

void TrimBlanks(std::string& text) {
    // Trailing blanks go first. An all-blank text is emptied there, and the second erase then
    // finds nothing to remove.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), IsBlank).base(), text.end());
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), IsBlank));
}

// Only exactly 1 counts as true: 2 or 0.5 both give false.
bool FlagFromNumber(float number) { return number == 1.0f; }

float FractionFromNumber(float number) { return std::clamp(number, 0.0f, 1.0f); }

void ReadSetting(std::string_view key, float& value) { FromFile{ConfigFileName}(key, value); }

void LoadSettingsFrom(const std::filesystem::path& file, Settings& settings) {
    LoadEachSetting(FromFile{file}, settings);
}

void LoadSettingsFromText(std::string_view text, Settings& settings) { LoadEachSetting(FromText{text}, settings); }

void LoadSettings(Settings& settings) { LoadSettingsFrom(ConfigFileName, settings); }

}  // namespace kelvane
