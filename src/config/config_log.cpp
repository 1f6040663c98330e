#include "config/config_log.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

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

// The log's line ends: Windows editors expect CR LF there. It is written byte for byte,
// so that its length in the file is known.
#ifdef _WIN32
constexpr std::string_view LineEnd = "\r\n";
#else
constexpr std::string_view LineEnd = "\n";
#endif

// Writes the log over the last one and cuts it to its length. Emptying a file and writing
// it again makes ext4 (Linux, and the game run there) write it to the disk at once: a
// stall of milliseconds in the frame of the press.
void WriteLog(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    ForEachConfigLine(text, [&](std::string_view line) { (bytes += line) += LineEnd; });
    std::fstream log(ConfigLogName, std::ios::in | std::ios::out | std::ios::binary);
    if (!log.is_open()) log.open(ConfigLogName, std::ios::out | std::ios::binary);
    if (!log.is_open()) return;
    log.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    log.close();
    if (!log) return;
    std::error_code ignored;
    std::filesystem::resize_file(ConfigLogName, bytes.size(), ignored);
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
    // The log is for the player's eyes only: running out of memory for it must not end
    // the script, and with it every ride.
    try {
        std::optional<ConfigReport> report;
        if (const std::optional<ConfigText> text = ReadConfigText(ConfigFileName)) report = ReportOnConfigText(*text);
        WriteLog(ConfigLogText(report, settings, when));
    } catch (const std::exception&) {
    }
}

}  // namespace kelvane
