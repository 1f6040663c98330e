#pragma once
// The report behind `kelvane-sim lint`: the plug-in's own report on a Kelvane.ini, the
// one its Kelvane.log holds, for a file wherever it is.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config_report.h"

namespace kelvane_sim {

struct LintReport {
    kelvane::ConfigReport report;
    // The 25 settings after a fresh start with the file, as "Key" and value text.
    std::vector<std::pair<std::string, std::string>> settings;
};

// The report on a file; nothing when the file cannot be read (InspectConfigFile says why).
std::optional<LintReport> LintConfigFile(const std::filesystem::path& file);

}  // namespace kelvane_sim
