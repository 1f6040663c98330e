// kelvane-sim config: the plug-in started in the current folder, as the game starts it, and
// the settings it holds then.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "config/config_log.h"
#include "config/settings.h"
#include "ini/config_file_state.h"
#include "host_api/kelvane_sim_host.h"
#include "plugin_module.h"

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

// Whether the plug-in's start wrote Kelvane.ini, or why not, from what lay there before.
std::string FileNote(const ConfigFileState& before) {
    const std::string name = kelvane::ConfigFileName;
    std::error_code error;
    const bool there = fs::exists(name, error);
    switch (before.kind) {
        case ConfigFileKind::Missing: {
            // A file of another name that the player meant, such as Kelvane.ini.txt.
            const std::string meant = before.why == "no such file" ? "" : "; " + before.why + "; what to do: " + before.toDo;
            if (there) return "wrote " + name + " with the defaults: there was none" + meant;
            const std::string why = WhyFolderIsNotWritable(fs::current_path(error));
            return "could not write " + name + ": " + (why.empty() ? "the file could not be created" : why) +
                   "; the plug-in runs on its defaults without a file";
        }
        case ConfigFileKind::Readable: return "read " + name + "; did not write it, as it exists";
        case ConfigFileKind::Folder:
        case ConfigFileKind::Unreadable:
            return "did not write " + name + ": " + before.why + "; " + before.pluginDoes + "; what to do: " + before.toDo;
    }
    return "";
}

// When the plug-in last wrote Kelvane.log, if there is one.
std::optional<fs::file_time_type> LogWritten() {
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(kelvane::ConfigLogName, error);
    if (error || !fs::is_regular_file(kelvane::ConfigLogName, error)) return std::nullopt;
    return written;
}

}  // namespace

void AddConfigOptions(CommandOptions& options) {
    options.Example("kelvane-sim config   (in the game folder: writes Kelvane.ini there if it is missing, and "
                    "Kelvane.log)");
}

int ConfigCommand() {
    NeedStandIn("config");
    const ConfigFileState before = InspectConfigFile(kelvane::ConfigFileName);
    const std::optional<fs::file_time_type> logBefore = LogWritten();
    KsimReset();
    LoadPlugin();
    // The start-up (default file, the reader, the log) runs within the script's first slice.
    KsimRunFrames(1, 1.0f / 60.0f);
    for (const auto& [key, value] : EffectiveSettings()) std::cout << key << " = " << value << '\n';
    UnloadPlugin();
    std::string note = FileNote(before);
    const std::optional<fs::file_time_type> logAfter = LogWritten();
    if (logAfter && logAfter != logBefore) note += "; the plug-in wrote Kelvane.log, what it made of the file";
    std::cerr << "kelvane-sim: " << note << '\n';
    return 0;
}

}  // namespace kelvane_sim
