#pragma once
// The report behind `kelvane-sim lint`: the plug-in's own report on a Kelvane.ini, the
// one its Kelvane.log holds, for a file wherever it is.

#include <filesystem>
#include <optional>

#include "config/config_report.h"

namespace kelvane_sim {

// The report on a file; nothing when the file cannot be read (InspectConfigFile says why).
std::optional<kelvane::ConfigReport> LintConfigFile(const std::filesystem::path& file);

}  // namespace kelvane_sim
