// kelvane-sim lint: what the plug-in's reader does with every line of a Kelvane.ini.

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "ini/config_file_state.h"
#include "config/config_report_text.h"
#include "config/printable_text.h"
#include "ini/ini_lint.h"

namespace kelvane_sim {

namespace {

using kelvane::ConfigReport;
using kelvane::LineKind;
using kelvane::ReportedLine;
using Json = nlohmann::ordered_json;

// Has the same wording as the text summary, with the problem places taken from the plug-in's
// ConfigReport.
std::string Summary(const ConfigReport& report) {
    const std::size_t count = report.ProblemCount();
    if (count == 0) return "no problems";
    return std::to_string(count) + (count == 1 ? " problem (" : " problems (") + kelvane::ProblemPlaces(report) +
           "): the ride will not work as this file means it";
}

// Every line of the file that looks like a setting, then the keys missing: the lines of
// Kelvane.log with the file's name before each, and the lines that set a key as they
// should as well.
void PrintText(const std::filesystem::path& path, const LintReport& lint, std::ostream& out) {
    // The lines, missing keys and encoding come from the plug-in's report; only the fresh-start
    // settings come from LintReport.
    const ConfigReport& report = lint.report;
    const std::string file = kelvane::Printable(path.string());
    out << file << ": encoding: " << report.encodingText << '\n';
    if (!report.encodingProblem.empty()) out << file << ": " << kelvane::ProblemMarker << report.encodingProblem << '\n';
    int skipped = 0;
    for (const ReportedLine& line : report.lines) {
        // The lines that set a key are the rest, as in "52 setting lines, 50 set a key, 2
        // skipped".
        if (line.read.kind != LineKind::Setting) ++skipped;
        out << file << ':' << line.number << ": " << (kelvane::HasProblem(line) ? kelvane::ProblemMarker : "")
            << kelvane::LineMessage(line) << '\n';
    }
    for (const kelvane::MissingKey& key : report.missing) {
        out << file << ": " << kelvane::ProblemMarker << kelvane::MissingMessage(key) << '\n';
    }
    out << file << ": " << report.lines.size() << " setting lines, " << report.lines.size() - skipped << " set a key, "
        << skipped << " skipped; " << report.missing.size() << " of " << lint.settings.size() << " keys missing\n";
    out << "\nThe settings after a fresh start with this file:\n";
    for (const auto& [key, value] : lint.settings) out << key << " = " << value << '\n';
    out << '\n' << file << ": " << Summary(report) << '\n';
    // A to-do line follows the summary only when the report has one.
    if (!report.toDo.empty()) out << file << ": what to do: " << report.toDo << '\n';
}

// Every text in the report is valid UTF-8 already (Printable); a byte that is not would
// be replaced rather than end the report.
void Dump(const Json& document, std::ostream& out) {
    // With ensure_ascii false, non-ASCII text stays as UTF-8, and the error handler replaces
    // invalid bytes rather than throwing.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

const char* EncodingName(kelvane::TextEncoding encoding) {
    switch (encoding) {
        case kelvane::TextEncoding::Plain: return "plain";
        case kelvane::TextEncoding::Utf8WithMark: return "utf-8-bom";
        case kelvane::TextEncoding::Utf16LittleEndian: return "utf-16le-bom";
        case kelvane::TextEncoding::Utf16BigEndian: return "utf-16be-bom";
    }
    // Reached only for a value outside the four named encodings.
    return "";
}

Json LineJson(const ReportedLine& line) {
    Json entry = {{"line", line.number}, {"text", line.text}, {"problem", kelvane::HasProblem(line)},
                  {"message", kelvane::LineMessage(line)}, {"to_do", line.toDo}};
    const kelvane::ConfigLine& read = line.read;
    if (read.kind == LineKind::Setting) {
        entry["action"] = "sets";
        entry["key"] = read.key;
        entry["number"] = kelvane::Printable(line.numberText);
        entry["value"] = line.storedText;
        entry["problems"] = line.problems;
        entry["notes"] = line.notes;
        if (line.overriddenBy != 0) entry["overridden_by"] = line.overriddenBy;
        if (!line.overrides.empty()) entry["overrides"] = line.overrides;
        return entry;
    }
    entry["action"] = "skipped";
    entry["reason"] = kelvane::SkipReason(read.kind);
    // A TooShort line has no key to report.
    if (read.kind != LineKind::TooShort) entry["key"] = kelvane::Printable(read.key);
    if (!line.probableKey.empty()) entry["probable_key"] = line.probableKey;
    return entry;
}

void PrintJson(const std::filesystem::path& path, const LintReport& lint, std::ostream& out) {
    const ConfigReport& report = lint.report;
    Json lines = Json::array();
    for (const ReportedLine& line : report.lines) lines.push_back(LineJson(line));
    Json missing = Json::array();
    for (const kelvane::MissingKey& key : report.missing) {
        missing.push_back({{"key", key.key}, {"fresh_start_value", key.freshText}, {"default", key.defaultText},
                           {"see_lines", key.nearLines}, {"message", kelvane::MissingMessage(key)}});
    }
    Json settings = Json::object();
    for (const auto& [key, value] : lint.settings) settings[key] = value;
    Json encoding = {{"name", EncodingName(report.encoding)}, {"text", report.encodingText}};
    if (!report.encodingProblem.empty()) encoding["problem"] = report.encodingProblem;
    // Not const, so "to_do" can be added after "settings"; ordered_json keeps it last.
    Json document = {{"file", kelvane::Printable(path.string())},
                     {"encoding", encoding},
                     {"clean", report.Clean()},
                     {"problems", report.ProblemCount()},
                     {"summary", Summary(report)},
                     {"lines", lines},
                     {"missing", missing},
                     {"settings", settings}};
    if (!report.toDo.empty()) document["to_do"] = report.toDo;
    Dump(document, out);
}

}  // namespace

namespace {

// What the command line gives lint.
std::filesystem::path lintFile = "Kelvane.ini";
// Filled by the options AddLintOptions registers while the command line is parsed, and read by
// LintCommand afterwards.
bool lintJson = false;

}  // namespace

void AddLintOptions(CommandOptions& options) {
    // The path may name a folder; RunLintCommand turns it into the file with ConfigFileAt.
    options.FileOrFolder("path", lintFile,
                         "The INI file, or the game folder that holds it (default: Kelvane.ini in the current folder)");
    options.Flag("--json", lintJson, "Give the report as JSON");
    options.Example("kelvane-sim lint \"$GAME/Kelvane.ini\" --json");
}

// The command table's entry point, run after parsing with the standard streams.
int LintCommand() { return RunLintCommand(lintFile, lintJson, std::cout, std::cerr); }

int RunLintCommand(const std::filesystem::path& given, bool json, std::ostream& out, std::ostream& err) {
    // An empty path is a usage error, refused before any file lookup.
    if (given.empty()) {
        err << "kelvane-sim lint: " << EmptyPath << " (see kelvane-sim lint --help)\n";
        return 2;
    }
    // Reports and errors name the file the given path leads to, not the words typed.
    const std::filesystem::path file = ConfigFileAt(given);
    const std::string name = kelvane::Printable(file.string());
    // Says in one line why the file gives no report, and in the JSON document too.
    const auto refuse = [&](const std::string& why, const std::string& pluginDoes, const std::string& toDo) {
        if (json) {
            Dump({{"file", name},
                  {"error", "cannot read the file"},
                  {"why", why},
                  {"plugin_does", pluginDoes},
                  {"to_do", toDo}},
                 out);
        }
        err << "kelvane-sim: cannot read " << name << ": " << why;
        if (!pluginDoes.empty()) err << "; " << pluginDoes;
        if (!toDo.empty()) err << "; what to do: " << toDo;
        err << '\n';
        return 2;
    };
    // Checked before reading: such a file is refused with empty plug-in and to-do texts, which the
    // JSON then holds as empty strings.
    if (const std::string why = WhyNotASettingsFile(file); !why.empty()) return refuse(why, "", "");
    const std::optional<LintReport> report = LintConfigFile(file);
    if (!report) {
        ConfigFileState state = InspectConfigFile(file);
        // The file looked readable, yet no report came back, so the reason given is replaced with
        // this one.
        if (state.kind == ConfigFileKind::Readable) state.why = "it could not be read";
        return refuse(state.why, state.pluginDoes, state.toDo);
    }
    if (json) {
        PrintJson(file, *report, out);
    } else {
        PrintText(file, *report, out);
    }
    // 0 for a clean report, 1 for any finding, apart from 2 for the refusals above.
    return report->report.Clean() ? 0 : 1;
}

}  // namespace kelvane_sim
