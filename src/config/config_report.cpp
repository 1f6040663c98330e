/*
 * Builds the ConfigReport on a text that ReadConfigText gives. ReportOnConfigText first names the
 * encoding. ReadLines then parses each line, keeps those that are not blank, comment or section,
 * and fills in stored values and the to-dos of skipped lines. MarkRepeatedKeys links the lines
 * that set the same key, and each setting line is then checked for a comma decimal, a section that
 * hints at the other vehicle and, if it wins, a value that breaks the ride. MissingKeys lists
 * every field that no line sets. The defaults and the default file's sections are each built once
 * and kept in statics.
 */
#include "config/config_report.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "config/int_conversion.h"
#include "config/near_miss.h"
#include "config/printable_text.h"
#include "config/settings.h"
#include "config/value_format.h"

namespace kelvane {

namespace {

// A typed character too many, too few, wrong or swapped with its neighbour counts one.
constexpr std::size_t NearMissEdits = 2;

// Above these a value gets a second look.
constexpr float HighestUsualTopSpeed = 100.0f;
// RideNote also uses this as its first gate, so no note text is built for a value at or below
// 0.95.
constexpr float HighestUsualDerailment = 0.95f;
constexpr float LongestUsualEnterDelay = 10.0f;

std::string Lowercase(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const Settings& Defaults() {
    // Built once, on first use, and shared by every DefaultText call and by the default file text
    // that OwnSections parses.
    static const Settings defaults = [] {
        Settings settings;
        ApplyDefaults(settings);
        return settings;
    }();
    return defaults;
}

std::string DefaultText(std::string_view key) { return FormatSettingValue(FieldOf(key), Defaults()); }

// The vehicle whose setting a per-type key is, in words; empty for the common keys.
std::string VehicleOf(std::string_view key) {
    // Only the prefix decides which vehicle a key belongs to. RideProblem uses the empty result to
    // pass over the common keys.
    if (key.starts_with("Train.")) return "the freight train";
    if (key.starts_with("Tram.")) return "the tram";
    return "";
}

// "the train" or "the tram", as a player sees it on the screen.
std::string SubjectOf(std::string_view key) { return key.starts_with("Tram.") ? "the tram" : "the train"; }

// The value text a field shows for a number read from the file, by the field's load rule,
// and a note on what the rule did to the number on the way, if anything.
std::pair<std::string, std::string> StoredValue(const SettingField& field, float number, const std::string& numberText) {
    // Integer examples: 2.7 stores 2 with a truncation note, 3e9 fails the range test and gets the
    // saturation note, and 4 stores 4 with no note. Flag: 0 and 1 pass silently, while 2 becomes
    // false with a note. Fraction: 1.5 shows as 1 with a clamp note.
    switch (field.rule) {
        case LoadRule::Flag: {
            const bool flag = FlagFromNumber(number);
            if (number == 0.0f || number == 1.0f) return {FormatFlag(flag), ""};
            return {FormatFlag(flag), numberText + " is not 1, so the flag is false (only 1 makes it true)"};
        }
        case LoadRule::Integer: {
            const std::string integer = FormatInt(TruncateToInt(number));
            // 2147483648 is 2 to the 31st power, which a float holds exactly, so the test is exact
            // at both ends of the int range.
            const bool inRange = number >= -2147483648.0f && number < 2147483648.0f;
            if (inRange && std::trunc(number) == number) return {integer, ""};
            if (inRange) return {integer, numberText + " is truncated toward zero to " + integer};
            return {integer, numberText + " is beyond the 32-bit integer range, so it is saturated at " + integer};
        }
        case LoadRule::Number: return {FormatFloat(number), ""};
        case LoadRule::Fraction: {
            const float fraction = FractionFromNumber(number);
            return {FormatFloat(fraction), fraction == number ? "" : numberText + " is clamped to the range 0 to 1"};
        }
    }
    // Reached only for a rule value outside the enumeration.
    return {};
}

void DescribeSetting(ReportedLine& line) {
    const ConfigLine& read = line.read;
    // numberLength counts the characters the reader took as the number. For "2.5 km" the number
    // text is "2.5", and the rest becomes the ignores note below.
    line.numberText = read.valueText.substr(0, read.numberLength);
    const auto [stored, change] = StoredValue(FieldOf(read.key), read.value, line.numberText);
    line.storedText = stored;
    if (!change.empty()) line.notes.push_back(change);
    if (read.numberLength < read.valueText.size()) {
        line.notes.push_back("ignores " + Quoted(Printable(read.valueText.substr(read.numberLength))) +
                             " after the number");
    }
    if (read.valueEndsAtEquals) line.notes.push_back("the value ends at the second \"=\"");
}

// What a player can write instead of a line that the reader skips.
std::string SkipToDo(const ReportedLine& line) {
    const ConfigLine& read = line.read;
    switch (read.kind) {
        case LineKind::TooShort: return "delete the line: a setting reads Key = value";
        case LineKind::NoEquals: {
            // "Train.Seat 0": a key and a value without the "=" between them.
            const std::size_t blank = read.key.find_first_of(" \t");
            const std::string first = read.key.substr(0, blank);
            if (blank != std::string::npos && std::any_of(SettingFields.begin(), SettingFields.end(),
                                                          [&](const SettingField& field) { return field.key == first; })) {
                const std::size_t value = read.key.find_first_not_of(" \t", blank);
                return "write " + first + " = " + Printable(read.key.substr(value));
            }
            return "write the line as Key = value, with \"=\"";
        }
        case LineKind::NotAKey:
            if (!line.probableKey.empty()) return "write the key as " + line.probableKey;
            return "delete the line, or write a key as the default file has it";
        case LineKind::NothingAfterEquals:
            return "write a value after \"=\", such as the default: " + read.key + " = " + DefaultText(read.key);
        case LineKind::NotANumber:
            if (FieldOf(read.key).rule == LoadRule::Flag) return "write 1 to switch it on or 0 to switch it off";
            return "write a number with a point as the decimal mark, such as the default: " + read.key + " = " +
                   DefaultText(read.key);
        case LineKind::OutOfRange:
            return "write a smaller number, such as the default: " + read.key + " = " + DefaultText(read.key);
        case LineKind::Setting:
        case LineKind::Blank:
        case LineKind::Comment:
        case LineKind::Section: break;
    }
    return "";
}

// The name in a section header: the text between "[" and "]".
std::string SectionName(std::string_view line) {
    // Called only for section lines. A missing "]" makes the name run to the end of the line.
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']', open);
    return std::string(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

std::vector<ReportedLine> ReadLines(std::string_view fileText) {
    std::vector<ReportedLine> lines;
    std::string section;
    int number = 0;
    ForEachConfigLine(fileText, [&](std::string_view rawText) {
        // Counted before layout lines are dropped, so each number matches the line's place in the
        // file.
        ++number;
        std::string text(rawText);
        ConfigLine read = ReadConfigLine(text);
        // The section must be taken before the layout return below, because a header is itself a
        // layout line and is never kept.
        if (read.kind == LineKind::Section) section = SectionName(text);
        if (IsLayoutLine(read.kind)) return;
        ReportedLine line;
        line.number = number;
        // The carriage return is stripped for display only; ReadConfigLine has already parsed the
        // line with it.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        line.text = Printable(text);
        line.read = std::move(read);
        line.section = section;
        if (line.read.kind == LineKind::Setting) DescribeSetting(line);
        if (line.read.kind == LineKind::NotAKey) {
            line.probableKey = ProbableKey(line.read.key);
            // caseDiffers holds only when the nearest key is the same text in another case, such
            // as a key typed all in lower case.
            line.caseDiffers = !line.probableKey.empty() && Lowercase(line.probableKey) == Lowercase(line.read.key);
        }
        // Each skipped line gets exactly one to-do here. Setting lines get theirs later, from the
        // checks in ReportOnConfigText.
        if (line.read.kind != LineKind::Setting) line.toDo.push_back(SkipToDo(line));
        lines.push_back(std::move(line));
    });
    return lines;
}

// The section each key stands under in the default file.
const std::map<std::string, std::string, std::less<>>& OwnSections() {
    // Parses the default file text with the same line reader, so a key's own section is whatever
    // header comes before it there.
    static const std::map<std::string, std::string, std::less<>> sections = [] {
        std::map<std::string, std::string, std::less<>> result;
        std::string section;
        ForEachConfigLine(DefaultConfigText(Defaults()), [&](std::string_view text) {
            const ConfigLine read = ReadConfigLine(std::string(text));
            if (read.kind == LineKind::Section) section = SectionName(text);
            if (read.kind == LineKind::Setting) result[read.key] = section;
        });
        return result;
    }();
    return sections;
}

// "2,5": the comma is no decimal point to the reader, which stops at it.
void CheckCommaDecimal(ReportedLine& line) {
    const std::string& value = line.read.valueText;
    const std::string rest = value.substr(line.read.numberLength);
    // Only a whole number before a comma and a digit qualifies. For "2,5" the number text is "2"
    // and the rest ",5". "2.5,5" and "2,x" are left alone.
    const bool wholeNumber = line.numberText.find_first_not_of("+-0123456789") == std::string::npos;
    if (!wholeNumber || rest.size() < 2 || rest[0] != ',' || !std::isdigit(static_cast<unsigned char>(rest[1]))) return;
    const std::size_t digits = rest.find_first_not_of("0123456789", 1);
    // digits is the position of the first non-digit after the comma. For "2,50 km" the substring
    // is "50", and the meant value is "2.50".
    const std::string meant = line.numberText + '.' + rest.substr(1, digits == std::string::npos ? digits : digits - 1);
    // The ignores note from DescribeSetting would repeat this problem, so it is dropped.
    std::erase_if(line.notes, [](const std::string& note) { return note.starts_with("ignores "); });
    line.problems.push_back("did you mean " + meant + "? the plug-in reads " + line.numberText);
    line.toDo.push_back("write a point as the decimal mark: " + line.read.key + " = " + meant);
}

// Sections are the reader's for the eye only: a key under another section still sets
// itself. Only a freight-train key under [Tram], or a tram key under [FreightTrain],
// hints that the player meant the other vehicle's setting.
void CheckSection(ReportedLine& line) {
    const std::string& key = line.read.key;
    const auto own = OwnSections().find(key);
    // A line that stands before any header, or a key with no section in the default file, is not
    // checked.
    if (line.section.empty() || own == OwnSections().end()) return;
    const std::string section = Lowercase(line.section);
    // Case is ignored, so [tram] and [TRAM] count as the same section.
    if (section == Lowercase(own->second)) return;
    const std::string shown = "it stands under [" + Printable(line.section) + "], but ";
    const bool freightKeyUnderTram = key.starts_with("Train.") && section == "tram";
    const bool tramKeyUnderFreight = key.starts_with("Tram.") && section == "freighttrain";
    if (!freightKeyUnderTram && !tramKeyUnderFreight) {
        line.notes.push_back(shown + key + " belongs to [" + own->second +
                             "]; the plug-in reads keys by their names alone, so it sets " + key + " all the same");
        return;
    }
    const std::string meant = freightKeyUnderTram ? "the tram" : "the freight train";
    const std::string owner = VehicleOf(key);
    line.problems.push_back(shown + key + " sets " + owner + "'s, not " + meant +
                            "'s: the plug-in reads keys by their names alone");
    // name keeps the dot, so other is the same setting under the other vehicle's prefix. The to-do
    // offers it only if the default file has that key.
    const std::string name = key.substr(key.find('.'));
    const std::string other = (freightKeyUnderTram ? "Tram" : "Train") + name;
    if (OwnSections().count(other) != 0) {
        line.toDo.push_back("write " + other + " to set " + meant + "'s, or move the line under [" + own->second + "]");
    } else {
        line.toDo.push_back("move the line under [" + own->second + "]; " + meant + " has no such setting");
    }
}

struct Advice {
    std::string problem;
    std::string toDo;
};

// Values the plug-in takes but that break the ride, with what the player sees and what
// to write instead; the same for a line that sets the value and a key left at zero. The
// texts are made only for a value that needs them: most lines need none.
std::optional<Advice> RideProblem(const std::string& key, float value) {
    const std::string vehicle = SubjectOf(key);
    const auto instead = [&] { return "such as the default: " + key + " = " + DefaultText(key); };
    if (key == keys::TrainsEnterDelay) {
        // Written with negations, the accepted range is 0 to 10 inclusive: 10 gives no advice,
        // while 10.5 gives the hold-time problem.
        if (!(value < 0.0f) && !(value > LongestUsualEnterDelay)) return std::nullopt;
        return Advice{value < 0.0f ? "a boarding delay below 0 s: the player is put into the cab the moment the enter "
                                     "key is pressed, without the hold bar"
                                   : "a boarding delay above 10 s: the player has to hold the enter key for " +
                                         FormatFloat(value) + " s to board",
                      "write a delay of at least 0 and at most 10 s, " + instead()};
    }
    // Apart from the boarding delay, no common key gets ride advice.
    if (VehicleOf(key).empty()) return std::nullopt;
    // The value is clamped first, so any value of 1 or more, such as 3, counts as 1.
    if (key.ends_with(".Derailment") && FractionFromNumber(value) >= 1.0f) {
        return Advice{"a derailment sensitivity of 1: " + vehicle + " derails at once, even standing still",
                      "write a value below 1, such as 0.95 (the default is " + DefaultText(key) + ")"};
    }
    // Every other value that breaks a ride is 0 or less.
    if (value > 0.0f) return std::nullopt;
    std::string problem;
    if (key.ends_with(".SpeedForward")) {
        problem = "a forward top speed of 0 or less: the throttle cannot move " + vehicle + " forward";
    } else if (key.ends_with(".SpeedBackward")) {
        problem = "a backward top speed of 0 or less: " + vehicle + " cannot reverse";
    } else if (key.ends_with(".Acceleration")) {
        problem = "an acceleration of 0 or less: the throttle and reverse never get " + vehicle + " going";
    } else if (key.ends_with(".Braking")) {
        problem = "a braking of 0 or less: the brake and the handbrake never slow " + vehicle + ", so it cannot stop";
    } else {
        // A per-type key of any other kind, such as a derailment of 0 or less, has no ride
        // problem.
        return std::nullopt;
    }
    return Advice{problem, "write a value above 0, " + instead()};
}

// Values that work but that a player may not mean: a note, not a problem.
std::optional<std::string> RideNote(const std::string& key, float value) {
    // Every note is about a value above 0.95: most lines need no text made.
    if (!(value > HighestUsualDerailment)) return std::nullopt;
    const std::string vehicle = SubjectOf(key);
    const auto usual = [&] { return " (the default is " + DefaultText(key) + ")"; };
    // A top speed above 0.95 but not above 100 gets no note; 150 gets the forward note.
    if (key.ends_with(".SpeedForward") && value > HighestUsualTopSpeed) {
        return "a forward top speed above 100 m/s (360 km/h): under the throttle " + vehicle +
               " keeps gaining speed far past what the game's trains drive at, and the brake works at little more "
               "than half its strength" + usual();
    }
    if (key.ends_with(".SpeedBackward") && value > HighestUsualTopSpeed) {
        return "a backward top speed above 100 m/s (360 km/h): in reverse " + vehicle +
               " keeps gaining speed far past what the game's trains drive at" + usual();
    }
    // Only values strictly between 0.95 and 1 reach this note. A value of 1 or more is
    // RideProblem's derailment problem instead.
    if (key.ends_with(".Derailment") && FractionFromNumber(value) < 1.0f) {
        return "a derailment sensitivity above 0.95: " + vehicle + " derails in gentle curves, even at low speed" +
               usual();
    }
    return std::nullopt;
}

void CheckRide(ReportedLine& line) {
    // For the same value the two never overlap: problems lie at 0 or below, at 1 and above, or
    // outside the delay range, while notes lie strictly between 0.95 and 1 or above 100.
    if (const std::optional<Advice> advice = RideProblem(line.read.key, line.read.value)) {
        line.problems.push_back(advice->problem);
        line.toDo.push_back(advice->toDo);
    }
    if (const std::optional<std::string> note = RideNote(line.read.key, line.read.value)) line.notes.push_back(*note);
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-32: NUL in three bytes of four.
bool LooksLikeUtf32(std::string_view text) {
    // Needs at least 8 bytes, which is two UTF-32 characters, and NULs in at least 60% of the
    // bytes. ASCII in UTF-32 has 75%: 8 bytes with 6 NULs gives 60 ≥ 48.
    const auto nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    return text.size() >= 8 && nuls * 10 >= text.size() * 6;
}

// UTF-16 without a mark: a NUL in most even or most odd bytes.
bool LooksLikeUtf16(std::string_view text) {
    std::size_t nuls[2] = {0, 0};
    // i % 2 keeps even and odd positions apart. "Ke" in UTF-16 little-endian (K, 0, e, 0) has 2
    // odd NULs in 2 pairs: 20 ≥ 14.
    for (std::size_t i = 0; i < text.size(); ++i) nuls[i % 2] += text[i] == '\0' ? 1 : 0;
    const std::size_t pairs = text.size() / 2;
    return pairs >= 2 && std::max(nuls[0], nuls[1]) * 10 >= pairs * 7;
}

constexpr const char* SaveAsUtf8 = "what to do: save it as UTF-8 (in Notepad: File, Save As, Encoding)";

void DescribeEncoding(ConfigReport& report, const ConfigText& text) {
    const std::string utf32Problem = std::string("UTF-32: the plug-in reads no setting from it; ") + SaveAsUtf8;
    report.encoding = text.encoding;
    switch (text.encoding) {
        case TextEncoding::Utf8WithMark:
            report.encodingText = "UTF-8 with a byte-order mark; the plug-in skips the mark";
            return;
        case TextEncoding::Utf16LittleEndian:
            // UTF-32's little-endian mark starts with UTF-16's: its text still has NULs between.
            if (LooksLikeUtf16(text.text)) {
                report.encodingText = "UTF-32 little-endian with a byte-order mark";
                report.encodingProblem = utf32Problem;
                return;
            }
            report.encodingText =
                "UTF-16 little-endian with a byte-order mark (Notepad's \"Unicode\"); the plug-in reads it as the same text";
            return;
        case TextEncoding::Utf16BigEndian:
            report.encodingText = "UTF-16 big-endian with a byte-order mark; the plug-in reads it as the same text";
            return;
        case TextEncoding::Plain: break;
    }
    // UTF-32 is tested first because its ASCII text also passes the UTF-16 test. ASCII comes
    // before IsUtf8 because ASCII is also valid UTF-8.
    if (LooksLikeUtf32(text.text)) {
        report.encodingText = "UTF-32";
        report.encodingProblem = utf32Problem;
    } else if (LooksLikeUtf16(text.text)) {
        report.encodingText = "UTF-16 without a byte-order mark";
        report.encodingProblem =
            std::string("UTF-16 without a byte-order mark: the plug-in reads it byte by byte and finds no setting in it; ") +
            SaveAsUtf8;
    } else if (IsAscii(text.text)) {
        report.encodingText = "ASCII";
    } else if (IsUtf8(text.text)) {
        report.encodingText = "UTF-8 without a byte-order mark";
    } else {
        report.encodingText = "8-bit text that is not UTF-8 (such as Windows-1252); the keys read all the same";
    }
}

// The last line that sets a key wins over the earlier ones.
void MarkRepeatedKeys(std::vector<ReportedLine>& lines) {
    // The vectors hold pointers into lines in file order, so back() is the last setter. lines is
    // not resized in this function, so the pointers stay valid.
    std::map<std::string, std::vector<ReportedLine*>> byKey;
    for (ReportedLine& line : lines) {
        if (line.read.kind == LineKind::Setting) byKey[line.read.key].push_back(&line);
    }
    for (auto& [key, setters] : byKey) {
        ReportedLine& winner = *setters.back();
        setters.pop_back();
        for (ReportedLine* earlier : setters) {
            earlier->overriddenBy = winner.number;
            winner.overrides.push_back(earlier->number);
        }
    }
}

std::vector<MissingKey> MissingKeys(const std::vector<ReportedLine>& lines) {
    std::array<bool, SettingFields.size()> set{};
    for (const ReportedLine& line : lines) {
        // FieldOf returns a reference into SettingFields, so its offset from data() is the field's
        // index.
        if (line.read.kind == LineKind::Setting) set[&FieldOf(line.read.key) - SettingFields.data()] = true;
    }
    std::vector<MissingKey> missing;
    for (std::size_t i = 0; i < SettingFields.size(); ++i) {
        if (set[i]) continue;
        const std::string key(SettingFields[i].key);
        // The record starts all zero, and no default applies because the file exists.
        MissingKey entry{key, FormatSettingValue(SettingFields[i], Settings{}), DefaultText(key), {}, ""};
        for (const ReportedLine& line : lines) {
            // Only skipped lines count as near: one that names the key exactly, as with a bad
            // value, or one that probably means it.
            if (line.read.kind != LineKind::Setting && (line.read.key == key || line.probableKey == key)) {
                entry.nearLines.push_back(line.number);
            }
        }
        // A missing key holds zero after a fresh start, so the ride check runs on 0. A missing top
        // speed reports its problem, while a boarding delay of 0 reports none.
        if (const std::optional<Advice> zero = RideProblem(key, 0.0f)) entry.problem = zero->problem;
        missing.push_back(std::move(entry));
    }
    return missing;
}

}  // namespace

bool ConfigReport::Clean() const { return ProblemCount() == 0; }

std::size_t ConfigReport::ProblemCount() const {
    const auto lineProblems = std::count_if(lines.begin(), lines.end(), [](const ReportedLine& line) {
        // A line counts once, however many problems it has, and a skipped line counts even with no
        // problem listed. HasProblem uses the same test, so the listed places agree with the
        // count.
        return line.read.kind != LineKind::Setting || !line.problems.empty();
    });
    // For example, two skipped lines, one missing key and a UTF-32 file make 2 + 1 + 1 = 4.
    return static_cast<std::size_t>(lineProblems) + missing.size() + (encodingProblem.empty() ? 0 : 1);
}

ConfigReport ReportOnConfigText(const ConfigText& text) {
    ConfigReport report;
    DescribeEncoding(report, text);
    report.lines = ReadLines(text.text);
    // Repeats are marked before the checks because CheckRide reads overriddenBy: only the winning
    // line's value takes effect, so only it gets ride advice. The comma and section checks still
    // run on every setting line.
    MarkRepeatedKeys(report.lines);
    for (ReportedLine& line : report.lines) {
        if (line.read.kind != LineKind::Setting) continue;
        CheckCommaDecimal(line);
        CheckSection(line);
        if (line.overriddenBy == 0) CheckRide(line);
    }
    report.missing = MissingKeys(report.lines);
    // Every key being missing means that no line set anything.
    if (report.missing.size() == SettingFields.size()) {
        report.toDo = "the file sets no key: delete it and enter a train, and the plug-in writes a new Kelvane.ini "
                      "with every setting at its default";
    }
    return report;
}

std::string ProbableKey(const std::string& text) {
    const std::string lower = Lowercase(text);
    std::string best;
    // Starting one above the limit accepts only distances of 2 or less. The strict < keeps the
    // first field in SettingFields order on a tie, and a difference in case alone scores 0 after
    // lowercasing.
    std::size_t bestDistance = NearMissEdits + 1;
    for (const SettingField& field : SettingFields) {
        const std::size_t distance = EditsBetween(lower, Lowercase(std::string(field.key)), NearMissEdits);
        if (distance < bestDistance) {
            best = field.key;
            bestDistance = distance;
        }
    }
    return best;
}

// Returns empty for the kinds the reader does not skip.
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

}  // namespace kelvane
