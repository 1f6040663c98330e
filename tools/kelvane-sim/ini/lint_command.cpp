/*
 * Writes the lint report for a LintReport, either as text with one line for each file line or as
 * an ordered JSON document, and returns the command's exit status. RunLintCommand asks
 * LintConfigFile for the report. When none comes back, it inspects the file again for the reason,
 * writes that to err and, for JSON, also as a document to out, and returns 2. Otherwise PrintText
 * or PrintJson builds each line's wording through LineMessage, which hands setting lines to
 * SettingMessage and skipped ones to SkipMessage, and HasProblem marks the problem lines. A clean
 * report exits 0, any other 1.
 */
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

#include "commands.h"
#include "ini/config_file_state.h"
#include "ini/ini_lint.h"

namespace kelvane_sim {

namespace {

using kelvane::LineKind;
using Json = nlohmann::ordered_json;

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::string LineList(const std::vector<int>& numbers) {
    std::string text = numbers.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    return text;
}

// Marks every problem in the text report, so that a long one is easy to scan.
constexpr const char* ProblemMarker = "PROBLEM: ";

// Any skipped line counts as a problem, and so does a setting line with problems; notes alone
// never make one.
bool HasProblem(const LintedLine& line) { return line.read.kind != LineKind::Setting || !line.problems.empty(); }

// "lines 2 to 51, 53": runs of neighbouring lines shortened, as a long report has many.
std::string LineRanges(const std::vector<int>& numbers) {
    std::string text = numbers.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < numbers.size();) {
        // last extends over numbers that each follow the one before, so numbers[i]..numbers[last]
        // is one run of neighbours.
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
        if (last >= i + 2) {
            text += " to " + std::to_string(numbers[last]);
        } else if (last == i + 1) {
            text += ", " + std::to_string(numbers[last]);
        }
        i = last + 1;
    }
    return text;
}

std::string SettingMessage(const LintedLine& line) {
    std::string text = "sets " + line.read.key + " to " + line.storedText;
    for (const std::string& problem : line.problems) text += "; " + problem;
    for (const std::string& note : line.notes) text += "; " + note;
    // 0 stands for no later line setting the same key.
    if (line.overriddenBy != 0) text += "; line " + std::to_string(line.overriddenBy) + " sets it again and wins";
    if (!line.overrides.empty()) text += "; wins over " + LineList(line.overrides);
    return text;
}

std::string SkipMessage(const LintedLine& line) {
    const kelvane::ConfigLine& read = line.read;
    // SkipReason words the kind; each case below adds what the reader took from the line.
    std::string text = "skipped, " + SkipReason(read.kind);
    switch (read.kind) {
        case LineKind::TooShort:
        case LineKind::NoEquals: return text + ": " + Quoted(line.text);
        case LineKind::NotAKey:
            text += ": " + Quoted(Printable(read.key));
            // caseDiffers is tested first, so a key that differs only in case gets the case note
            // rather than "probably meant".
            if (line.caseDiffers) return text + " (keys are case-sensitive: " + line.probableKey + ")";
            if (!line.probableKey.empty()) return text + " (probably meant " + line.probableKey + ")";
            return text;
        case LineKind::NothingAfterEquals: return text + " for " + read.key;
        case LineKind::NotANumber: return text + ": " + Quoted(Printable(read.valueText)) + " for " + read.key;
        case LineKind::OutOfRange:
            return text + ": " + Quoted(Printable(read.valueText)) + " for " + read.key +
                   " is beyond the 32-bit float range";
        // Any other skip kind gives the reason alone.
        default: return text;
    }
}

std::string MissingMessage(const MissingKey& key) {
    std::string text = key.key + " is missing: it keeps its previous value, " + key.freshText +
                       " after a fresh start (the default is " + key.defaultText + ")";
    if (!key.nearLines.empty()) text += "; see " + LineList(key.nearLines);
    return text;
}

std::string LineMessage(const LintedLine& line) {
    return line.read.kind == LineKind::Setting ? SettingMessage(line) : SkipMessage(line);
}

// Where the problems are, in a few words: "the encoding, lines 30, 52, 2 missing keys".
std::string ProblemPlaces(const LintReport& report) {
    std::vector<std::string> places;
    // Places come in a fixed order: the encoding, then the problem lines as ranges, then the count
    // of missing keys.
    if (!report.encodingProblem.empty()) places.emplace_back("the encoding");
    std::vector<int> lines;
    for (const LintedLine& line : report.lines) {
        if (HasProblem(line)) lines.push_back(line.number);
    }
    if (!lines.empty()) places.push_back(LineRanges(lines));
    if (!report.missing.empty()) {
        places.push_back(std::to_string(report.missing.size()) + (report.missing.size() == 1 ? " missing key" : " missing keys"));
    }
    std::string text;
    for (std::size_t i = 0; i < places.size(); ++i) text += (i == 0 ? "" : ", ") + places[i];
    return text;
}

std::string Summary(const LintReport& report) {
    // With a count of 0 no places are listed, only "no problems".
    const std::size_t count = report.ProblemCount();
    if (count == 0) return "no problems";
    return std::to_string(count) + (count == 1 ? " problem (" : " problems (") + ProblemPlaces(report) +
           "): the ride will not work as this file means it";
}

void PrintText(const LintReport& report, std::ostream& out) {
    const std::string file = Printable(report.file.string());
    out << file << ": encoding: " << report.encodingText << '\n';
    if (!report.encodingProblem.empty()) out << file << ": " << ProblemMarker << report.encodingProblem << '\n';
    int skipped = 0;
    for (const LintedLine& line : report.lines) {
        // Skipped lines are counted so that the lines that set a key are the rest: 52 lines with 2
        // skipped print "52 setting lines, 50 set a key, 2 skipped".
        if (line.read.kind != LineKind::Setting) ++skipped;
        out << file << ':' << line.number << ": " << (HasProblem(line) ? ProblemMarker : "") << LineMessage(line)
            << '\n';
    }
    for (const MissingKey& key : report.missing) out << file << ": " << ProblemMarker << MissingMessage(key) << '\n';
    out << file << ": " << report.lines.size() << " setting lines, " << report.lines.size() - skipped << " set a key, "
        << skipped << " skipped; " << report.missing.size() << " of " << report.settings.size() << " keys missing\n";
    out << "\nThe settings after a fresh start with this file:\n";
    for (const auto& [key, value] : report.settings) out << key << " = " << value << '\n';
    out << '\n' << file << ": " << Summary(report) << '\n';
}

// Every text in the report is valid UTF-8 already (Printable); a byte that is not would
// be replaced rather than end the report.
void Dump(const Json& document, std::ostream& out) {
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

const char* EncodingName(kelvane::TextEncoding encoding) {
    switch (encoding) {
        case kelvane::TextEncoding::Plain: return "plain";
        case kelvane::TextEncoding::Utf8WithMark: return "utf-8-bom";
        case kelvane::TextEncoding::Utf16LittleEndian: return "utf-16le-bom";
        case kelvane::TextEncoding::Utf16BigEndian: return "utf-16be-bom";
    }
    // Reached only for a value outside the four named encodings, which then has an empty name.
    return "";
}

Json LineJson(const LintedLine& line) {
    Json entry = {{"line", line.number}, {"text", line.text}, {"problem", HasProblem(line)},
                  {"message", LineMessage(line)}};
    const kelvane::ConfigLine& read = line.read;
    // Setting lines carry what was stored and their conflicts; skipped lines carry the reason and,
    // where read, the key.
    if (read.kind == LineKind::Setting) {
        entry["action"] = "sets";
        entry["key"] = read.key;
        entry["number"] = Printable(line.numberText);
        entry["value"] = line.storedText;
        entry["problems"] = line.problems;
        entry["notes"] = line.notes;
        if (line.overriddenBy != 0) entry["overridden_by"] = line.overriddenBy;
        if (!line.overrides.empty()) entry["overrides"] = line.overrides;
        return entry;
    }
    entry["action"] = "skipped";
    entry["reason"] = SkipReason(read.kind);
    // A TooShort line has no key to report.
    if (read.kind != LineKind::TooShort) entry["key"] = Printable(read.key);
    if (!line.probableKey.empty()) entry["probable_key"] = line.probableKey;
    return entry;
}

void PrintJson(const LintReport& report, std::ostream& out) {
    Json lines = Json::array();
    for (const LintedLine& line : report.lines) lines.push_back(LineJson(line));
    Json missing = Json::array();
    for (const MissingKey& key : report.missing) {
        missing.push_back({{"key", key.key}, {"fresh_start_value", key.freshText}, {"default", key.defaultText},
                           {"see_lines", key.nearLines}, {"message", MissingMessage(key)}});
    }
    Json settings = Json::object();
    for (const auto& [key, value] : report.settings) settings[key] = value;
    Json encoding = {{"name", EncodingName(report.encoding)}, {"text", report.encodingText}};
    if (!report.encodingProblem.empty()) encoding["problem"] = report.encodingProblem;
    // ordered_json keeps the keys in the order written here, so "file" comes first and "settings"
    // last.
    const Json document = {{"file", Printable(report.file.string())},
                           {"encoding", encoding},
                           {"clean", report.Clean()},
                           {"problems", report.ProblemCount()},
                           {"summary", Summary(report)},
                           {"lines", lines},
                           {"missing", missing},
                           {"settings", settings}};
    Dump(document, out);
}

}  // namespace

int RunLintCommand(const std::filesystem::path& file, bool json, std::ostream& out, std::ostream& err) {
    const std::optional<LintReport> report = LintConfigFile(file);
    if (!report) {
        ConfigFileState state = InspectConfigFile(file);
        // The file looked readable, yet no report came back, so the reason given is replaced with
        // this one.
        if (state.kind == ConfigFileKind::Readable) state.why = "it could not be read";
        const std::string name = Printable(file.string());
        // The JSON error goes to out, and the one-line message goes to err either way.
        if (json) {
            Dump({{"file", name},
                  {"error", "cannot read the file"},
                  {"why", state.why},
                  {"plugin_does", state.pluginDoes},
                  {"to_do", state.toDo}},
                 out);
        }
        err << "kelvane-sim: cannot read " << name << ": " << state.why;
        if (!state.pluginDoes.empty()) err << "; " << state.pluginDoes;
        if (!state.toDo.empty()) err << "; what to do: " << state.toDo;
        err << '\n';
        // 2 is the tool's status for a usage or file error.
        return 2;
    }
    if (json) {
        PrintJson(*report, out);
    } else {
        PrintText(*report, out);
    }
    // 1 means the lint found something, so a script can tell findings from a file error.
    return report->Clean() ? 0 : 1;
}

}  // namespace kelvane_sim
