#include "soak/log_watch.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "config/config_log.h"
#include "config/config_text.h"
#include "config/settings.h"

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log of the file as the plug-in reads it, with the settings the plug-in holds now.
std::string Expected(const fs::path& ini, kelvane::ConfigRead when) {
    std::optional<kelvane::ConfigReport> report;
    if (const std::optional<kelvane::ConfigText> text = kelvane::ReadConfigText(ini)) {
        report = kelvane::ReportOnConfigText(*text);
    }
    return kelvane::ConfigLogText(report, kelvane::settings, when);
}

}  // namespace

fs::path LogWatch::Log() const { return gameFolder_ / kelvane::ConfigLogName; }

std::optional<std::string> LogWatch::Check() {
    const bool started = started_;
    started_ = false;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(Log(), error);
    if (fs::is_directory(status)) {
        if (!fs::is_empty(Log(), error)) return "the plug-in wrote into the folder named Kelvane.log";
        return std::nullopt;
    }
    if (!fs::exists(status)) {
        if (started && writable_) return "the plug-in started and read Kelvane.ini, but wrote no Kelvane.log";
        return std::nullopt;
    }
    const std::string log = Content(Log());
    fs::remove(Log(), error);
    ++logsChecked_;
    const fs::path ini = gameFolder_ / kelvane::ConfigFileName;
    // A start may read the file twice in its first frame: at the start and at a boarding press.
    if (log == Expected(ini, kelvane::ConfigRead::OnBoardingPress)) return std::nullopt;
    if (started && log == Expected(ini, kelvane::ConfigRead::AtStart)) return std::nullopt;
    return "Kelvane.log is not the log of the Kelvane.ini the plug-in read and the settings it holds";
}

}  // namespace kelvane_sim
