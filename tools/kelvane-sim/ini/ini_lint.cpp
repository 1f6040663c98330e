#include "ini/ini_lint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string_view>

#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "config/int_conversion.h"
#include "config/settings.h"
#include "config/value_format.h"
#include "ini/config_file_state.h"
#include "text/nearest_word.h"

namespace kelvane_sim {

namespace fs = std::filesystem;
using kelvane::ConfigLine;
using kelvane::LineKind;
using kelvane::LoadRule;
using kelvane::SettingField;

namespace {

// A typed character too many, too few, wrong or swapped with its neighbour counts one.
constexpr std::size_t NearMissEdits = 2;

std::string Lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// The value text a field shows for a number read from the file, by the field's load rule,
// and a note on what the rule did to the number on the way, if anything.
std::pair<std::string, std::string> StoredValue(const SettingField& field, float number, const std::string& numberText) {
    switch (field.rule) {
        case LoadRule::Flag: {
            const bool flag = kelvane::FlagFromNumber(number);
            if (number == 0.0f || number == 1.0f) return {kelvane::FormatFlag(flag), ""};
            return {kelvane::FormatFlag(flag), numberText + " is not 1, so the flag is false (only 1 makes it true)"};
        }
        case LoadRule::Integer: {
            const std::string integer = kelvane::FormatInt(kelvane::TruncateToInt(number));
            const bool inRange = number >= -2147483648.0f && number < 2147483648.0f;
            if (inRange && std::trunc(number) == number) return {integer, ""};
            if (inRange) return {integer, numberText + " is truncated toward zero to " + integer};
            return {integer, numberText + " is beyond the 32-bit integer range, so it is saturated at " + integer};
        }
        case LoadRule::Number: return {kelvane::FormatFloat(number), ""};
        case LoadRule::Fraction: {
            const float fraction = kelvane::FractionFromNumber(number);
            return {kelvane::FormatFloat(fraction), fraction == number ? "" : numberText + " is clamped to the range 0 to 1"};
        }
    }
    return {};
}

void DescribeSetting(LintedLine& line) {
    const ConfigLine& read = line.read;
    line.numberText = read.valueText.substr(0, read.numberLength);
    const auto [stored, change] = StoredValue(kelvane::FieldOf(read.key), read.value, line.numberText);
    line.storedText = stored;
    if (!change.empty()) line.notes.push_back(change);
    if (read.numberLength < read.valueText.size()) {
        line.notes.push_back("ignores " + Quoted(Printable(read.valueText.substr(read.numberLength))) +
                             " after the number");
    }
    if (read.valueEndsAtEquals) line.notes.push_back("the value ends at the second \"=\"");
}

// The name in a section header: the text between "[" and "]".
std::string SectionName(std::string_view line) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']', open);
    return std::string(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

std::vector<LintedLine> ReadLines(std::string_view fileText) {
    std::vector<LintedLine> lines;
    std::string section;
    int number = 0;
    kelvane::ForEachConfigLine(fileText, [&](std::string_view rawText) {
        ++number;
        std::string text(rawText);
        ConfigLine read = kelvane::ReadConfigLine(text);
        if (read.kind == LineKind::Section) section = SectionName(text);
        if (kelvane::IsLayoutLine(read.kind)) return;
        LintedLine line;
        line.number = number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        line.text = Printable(text);
        line.read = std::move(read);
        line.section = section;
        if (line.read.kind == LineKind::Setting) DescribeSetting(line);
        if (line.read.kind == LineKind::NotAKey) {
            line.probableKey = ProbableKey(line.read.key);
            line.caseDiffers = !line.probableKey.empty() && Lowercase(line.probableKey) == Lowercase(line.read.key);
        }
        lines.push_back(std::move(line));
    });
    return lines;
}

// The section each key stands under in the default file.
const std::map<std::string, std::string, std::less<>>& OwnSections() {
    static const std::map<std::string, std::string, std::less<>> sections = [] {
        std::map<std::string, std::string, std::less<>> result;
        std::string section;
        kelvane::Settings defaults;
        kelvane::ApplyDefaults(defaults);
        kelvane::ForEachConfigLine(kelvane::DefaultConfigText(defaults), [&](std::string_view text) {
            const ConfigLine read = kelvane::ReadConfigLine(std::string(text));
            if (read.kind == LineKind::Section) section = SectionName(text);
            if (read.kind == LineKind::Setting) result[read.key] = section;
        });
        return result;
    }();
    return sections;
}

// "2,5": the comma is no decimal point to the reader, which stops at it.
void CheckCommaDecimal(LintedLine& line) {
    const std::string& value = line.read.valueText;
    const std::string rest = value.substr(line.read.numberLength);
    const bool wholeNumber = line.numberText.find_first_not_of("+-0123456789") == std::string::npos;
    if (!wholeNumber || rest.size() < 2 || rest[0] != ',' || !std::isdigit(static_cast<unsigned char>(rest[1]))) return;
    const std::size_t digits = rest.find_first_not_of("0123456789", 1);
    const std::string meant = line.numberText + '.' + rest.substr(1, digits == std::string::npos ? digits : digits - 1);
    std::erase_if(line.notes, [](const std::string& note) { return note.starts_with("ignores "); });
    line.problems.push_back("did you mean " + meant + "? the plug-in reads " + line.numberText);
}

void CheckSection(LintedLine& line) {
    const auto own = OwnSections().find(line.read.key);
    if (line.section.empty() || own == OwnSections().end() || own->second == line.section) return;
    line.problems.push_back("it stands under [" + Printable(line.section) + "], but " + line.read.key + " belongs to [" +
                            own->second + "]: the plug-in ignores sections and reads the key by its name alone");
}

// Values that the plug-in takes but that break the ride, with what the player sees.
void CheckRide(LintedLine& line) {
    const std::string& key = line.read.key;
    const float value = line.read.value;
    const std::string vehicle = key.starts_with("Tram.") ? "the tram" : "the train";
    const auto endsWith = [&](std::string_view end) { return key.ends_with(end); };
    if (key == kelvane::keys::TrainsEnterDelay) {
        if (value < 0.0f) {
            line.problems.push_back("a boarding delay below 0 s: the player is put into the cab the moment the enter "
                                    "key is pressed, without the hold bar");
        } else if (value > 10.0f) {
            line.problems.push_back("a boarding delay above 10 s: the player has to hold the enter key for " +
                                    kelvane::FormatFloat(value) + " s to board");
        }
        return;
    }
    if (key.starts_with("Trains.") || !(key.starts_with("Train.") || key.starts_with("Tram."))) return;
    if (endsWith(".Derailment") && kelvane::FractionFromNumber(value) >= 1.0f) {
        line.problems.push_back("a derailment sensitivity of 1: " + vehicle + " derails at once, even standing still");
    } else if (endsWith(".SpeedForward") && value <= 0.0f) {
        line.problems.push_back("a forward top speed of 0 or less: the throttle cannot move " + vehicle + " forward");
    } else if (endsWith(".SpeedBackward") && value <= 0.0f) {
        line.problems.push_back("a backward top speed of 0 or less: " + vehicle + " cannot reverse");
    } else if (endsWith(".Acceleration") && value <= 0.0f) {
        line.problems.push_back("an acceleration of 0 or less: the throttle and reverse never get " + vehicle + " going");
    } else if (endsWith(".Braking") && value <= 0.0f) {
        line.problems.push_back("a braking of 0 or less: the brake and the handbrake never slow " + vehicle +
                                ", so it cannot stop");
    }
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-32: NUL in three bytes of four.
bool LooksLikeUtf32(std::string_view text) {
    const auto nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    return text.size() >= 8 && nuls * 10 >= text.size() * 6;
}

// UTF-16 without a mark: a NUL in most even or most odd bytes.
bool LooksLikeUtf16(std::string_view text) {
    std::size_t nuls[2] = {0, 0};
    for (std::size_t i = 0; i < text.size(); ++i) nuls[i % 2] += text[i] == '\0' ? 1 : 0;
    const std::size_t pairs = text.size() / 2;
    return pairs >= 2 && std::max(nuls[0], nuls[1]) * 10 >= pairs * 7;
}

constexpr const char* Utf32Problem =
    "UTF-32: the plug-in reads no setting from it; save the file as UTF-8, ANSI or Unicode (UTF-16)";

void DescribeEncoding(LintReport& report, const kelvane::ConfigText& text) {
    report.encoding = text.encoding;
    switch (text.encoding) {
        case kelvane::TextEncoding::Utf8WithMark:
            report.encodingText = "UTF-8 with a byte-order mark; the plug-in skips the mark";
            return;
        case kelvane::TextEncoding::Utf16LittleEndian:
            // UTF-32's little-endian mark starts with UTF-16's: its text still has NULs between.
            if (LooksLikeUtf16(text.text)) {
                report.encodingText = "UTF-32 little-endian with a byte-order mark";
                report.encodingProblem = Utf32Problem;
                return;
            }
            report.encodingText =
                "UTF-16 little-endian with a byte-order mark (Notepad's \"Unicode\"); the plug-in reads it as the same text";
            return;
        case kelvane::TextEncoding::Utf16BigEndian:
            report.encodingText = "UTF-16 big-endian with a byte-order mark; the plug-in reads it as the same text";
            return;
        case kelvane::TextEncoding::Plain: break;
    }
    if (LooksLikeUtf32(text.text)) {
        report.encodingText = "UTF-32";
        report.encodingProblem = Utf32Problem;
    } else if (LooksLikeUtf16(text.text)) {
        report.encodingText = "UTF-16 without a byte-order mark";
        report.encodingProblem = "UTF-16 without a byte-order mark: the plug-in reads it byte by byte and finds no "
                                 "setting in it; save the file as UTF-8 or ANSI";
    } else if (IsAscii(text.text)) {
        report.encodingText = "ASCII";
    } else if (IsUtf8(text.text)) {
        report.encodingText = "UTF-8 without a byte-order mark";
    } else {
        report.encodingText = "8-bit text that is not UTF-8 (such as Windows-1252); the keys read all the same";
    }
}

// The last line that sets a key wins over the earlier ones.
void MarkRepeatedKeys(std::vector<LintedLine>& lines) {
    std::map<std::string, std::vector<LintedLine*>> byKey;
    for (LintedLine& line : lines) {
        if (line.read.kind == LineKind::Setting) byKey[line.read.key].push_back(&line);
    }
    for (auto& [key, setters] : byKey) {
        LintedLine& winner = *setters.back();
        setters.pop_back();
        for (LintedLine* earlier : setters) {
            earlier->overriddenBy = winner.number;
            winner.overrides.push_back(earlier->number);
        }
    }
}

// The settings a fresh start gives: the record starts all zero, and no default applies
// because the file exists.
template <typename Step>
std::vector<std::pair<std::string, std::string>> SettingsAfter(Step step) {
    kelvane::Settings settings;
    step(settings);
    return kelvane::SettingsAsText(settings);
}

std::vector<MissingKey> MissingKeys(const std::vector<LintedLine>& lines) {
    const auto defaults = SettingsAfter(kelvane::ApplyDefaults);
    const auto zeros = SettingsAfter([](kelvane::Settings&) {});
    std::vector<MissingKey> missing;
    for (std::size_t i = 0; i < kelvane::SettingFields.size(); ++i) {
        const std::string key(kelvane::SettingFields[i].key);
        MissingKey entry{key, zeros[i].second, defaults[i].second, {}};
        bool set = false;
        for (const LintedLine& line : lines) {
            if (line.read.key == key && line.read.kind == LineKind::Setting) set = true;
            if (line.read.kind != LineKind::Setting && (line.read.key == key || line.probableKey == key)) {
                entry.nearLines.push_back(line.number);
            }
        }
        if (!set) missing.push_back(std::move(entry));
    }
    return missing;
}

}  // namespace

bool LintReport::Clean() const { return ProblemCount() == 0; }

std::size_t LintReport::ProblemCount() const {
    const auto lineProblems = std::count_if(lines.begin(), lines.end(), [](const LintedLine& line) {
        return line.read.kind != LineKind::Setting || !line.problems.empty();
    });
    return static_cast<std::size_t>(lineProblems) + missing.size() + (encodingProblem.empty() ? 0 : 1);
}

std::string ProbableKey(const std::string& text) {
    const std::string lower = Lowercase(text);
    std::string best;
    std::size_t bestDistance = NearMissEdits + 1;
    for (const SettingField& field : kelvane::SettingFields) {
        // The distance is at least the difference in length: a long line of garbage is
        // far from every key without the whole table.
        const std::size_t longer = std::max(lower.size(), field.key.size());
        const std::size_t shorter = std::min(lower.size(), field.key.size());
        if (longer - shorter > NearMissEdits) continue;
        const std::size_t distance = sim::EditDistance(lower, Lowercase(std::string(field.key)));
        if (distance < bestDistance) {
            best = field.key;
            bestDistance = distance;
        }
    }
    return best;
}

std::string SkipReason(LineKind kind) {
    switch (kind) {
        case LineKind::TooShort: return "too short";
        case LineKind::NoEquals: return "no \"=\"";
        case LineKind::NotAKey: return "not a key";
        case LineKind::NothingAfterEquals: return "nothing after \"=\"";
        case LineKind::NotANumber: return "not a number";
        case LineKind::OutOfRange: return "out of range";
        case LineKind::Setting:
        case LineKind::Blank:
        case LineKind::Comment:
        case LineKind::Section: break;
    }
    return "";
}

namespace {

// The length of the UTF-8 sequence at text[i]: 1 for ASCII, 2 to 4 for a valid longer
// one, 0 for a byte that starts none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byteAt = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0; };
    const auto within = [&](std::size_t at, unsigned char low, unsigned char high) {
        return byteAt(at) >= low && byteAt(at) <= high;
    };
    const unsigned char byte = byteAt(i);
    if (byte < 0x80) return 1;
    if (byte >= 0xC2 && byte <= 0xDF) return within(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (byte >= 0xE0 && byte <= 0xEF) {
        const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80, high = byte == 0xED ? 0x9F : 0xBF;
        return within(i + 1, low, high) && within(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        const unsigned char low = byte == 0xF0 ? 0x90 : 0x80, high = byte == 0xF4 ? 0x8F : 0xBF;
        return within(i + 1, low, high) && within(i + 2, 0x80, 0xBF) && within(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Printable(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        // U+0080 to U+009F (C2 80 to C2 9F) are control characters too.
        const bool control = byte < 0x20 || byte == 0x7F || (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (length > 0 && !control) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        if (byte == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
        ++i;
    }
    return out;
}

std::optional<LintReport> LintConfigFile(const fs::path& file) {
    if (InspectConfigFile(file).kind != ConfigFileKind::Readable) return std::nullopt;
    const std::optional<kelvane::ConfigText> text = kelvane::ReadConfigText(file);
    if (!text) return std::nullopt;
    LintReport report;
    report.file = file;
    DescribeEncoding(report, *text);
    report.lines = ReadLines(text->text);
    MarkRepeatedKeys(report.lines);
    for (LintedLine& line : report.lines) {
        if (line.read.kind != LineKind::Setting) continue;
        CheckCommaDecimal(line);
        CheckSection(line);
        if (line.overriddenBy == 0) CheckRide(line);
    }
    report.missing = MissingKeys(report.lines);
    report.settings = SettingsAfter([&](kelvane::Settings& settings) { kelvane::LoadSettingsFrom(file, settings); });
    return report;
}

}  // namespace kelvane_sim
