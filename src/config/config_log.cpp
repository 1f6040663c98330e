#include "config/config_log.h"

#include <fstream>

#include "config/config_reader.h"
#include "config/config_report_text.h"
#include "config/config_text.h"
#include "config/default_config_writer.h"
#include "config/value_format.h"

namespace kelvane {

namespace {

std::string Heading(ConfigRead when) {
    const std::string read = std::string("Kelvane ") + KELVANE_VERSION + " read " + ConfigFileName;
    return when == ConfigRead::AtStart ? read + " at the game's start"
                                       : read + " again when you pressed the enter key beside a train";
}

constexpr const char* CannotOpen =
    "PROBLEM: Kelvane.ini could not be opened: the plug-in runs on its defaults; what to do: make sure Kelvane.ini "
    "is a file that you may read, or delete it and enter a train, and the plug-in writes a new one";

}  // namespace

std::string ConfigLogText(const std::optional<ConfigReport>& report, const Settings& inEffect, ConfigRead when) {
    std::string text = Heading(when) + '\n';
    std::size_t problems = 1;
    if (report) {
        text += "encoding: " + report->encodingText + '\n';
        if (!report->encodingProblem.empty()) text += ProblemMarker + report->encodingProblem + '\n';
        for (const ReportedLine& line : report->lines) {
            if (!IsMarked(line)) continue;
            text += "line " + std::to_string(line.number) + ": " + (HasProblem(line) ? ProblemMarker : "") +
                    LineMessage(line) + '\n';
        }
        for (const MissingKey& key : report->missing) text += ProblemMarker + MissingMessage(key) + '\n';
        if (!report->toDo.empty()) text += "what to do: " + report->toDo + '\n';
        problems = report->ProblemCount();
    } else {
        text += std::string(CannotOpen) + '\n';
    }
    text += "\nThe settings in effect:\n";
    for (const auto& [key, value] : SettingsAsText(inEffect)) text += key + " = " + value + '\n';
    return text + '\n' + ProblemCountLine(problems) + '\n';
}

void ReadConfigFile(Settings& settings, ConfigRead when) {
    WriteDefaultConfig(settings);
    LoadSettings(settings);
    std::optional<ConfigReport> report;
    if (const std::optional<ConfigText> text = ReadConfigText(ConfigFileName)) report = ReportOnConfigText(*text);
    std::ofstream log(ConfigLogName, std::ios::trunc);
    log << ConfigLogText(report, settings, when);
}

}  // namespace kelvane
