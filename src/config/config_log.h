#pragma once
// Kelvane.log: what the plug-in made of Kelvane.ini, written beside it each time it reads
// the file, so that a player in the game, who has no other tool, can see why a ride goes
// as it does and what to change. Only the start and the boarding press read the file, so
// only they write the log.

#include <optional>
#include <string>

#include "config/config_report.h"
#include "config/settings.h"

namespace kelvane {

inline constexpr const char* ConfigLogName = "Kelvane.log";

// When the plug-in reads Kelvane.ini.
enum class ConfigRead { AtStart, OnBoardingPress };

// The log: the version and when the file was read; its encoding and every line that the
// report marks, each with what to do; the settings in effect; and one closing line, "no
// problems" or how many there are. No report: the file could not be opened.
std::string ConfigLogText(const std::optional<ConfigReport>& report, const Settings& inEffect, ConfigRead when);

// Makes sure Kelvane.ini exists, loads it (WriteDefaultConfig, then LoadSettings) and
// writes Kelvane.log beside it, replacing the last one. A log that cannot be written (a
// read-only folder, a folder of that name) is left out without a word.
void ReadConfigFile(Settings& settings, ConfigRead when);

}  // namespace kelvane
