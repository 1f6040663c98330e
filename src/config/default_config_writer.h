#pragma once

#include <string>

#include "config/settings.h"

namespace kelvane {

// Makes sure Kelvane.ini exists. When it cannot be opened for reading, the defaults are
// applied to the record and, if no such file exists at all, written to a new file with
// comments. A file that exists is never written to, even when it cannot be read.
void WriteDefaultConfig(Settings& settings);

// The complete text of the default file, with the values of the record; '\n' line ends.
std::string DefaultConfigText(const Settings& settings);

}  // namespace kelvane
