#pragma once
// Kelvane.ini as the tests write it: the default file as the plug-in writes it, with the
// line of one key replaced, and any text in UTF-16.

#include <sstream>
#include <string>

#include "config/default_config_writer.h"
#include "support/default_settings.h"

namespace kelvane_test {

inline std::string DefaultFile() { return kelvane::DefaultConfigText(DefaultSettings()); }

// The default file with the line of one key replaced by another text.
inline std::string DefaultFileWith(const std::string& key, const std::string& replacement) {
    std::istringstream lines(DefaultFile());
    std::string result, line;
    while (std::getline(lines, line)) result += (line.starts_with(key + " ") ? replacement : line) + '\n';
    return result;
}

// ASCII text as UTF-16, with its byte-order mark unless mark is false.
inline std::string Utf16(const std::string& text, bool littleEndian, bool mark = true) {
    std::string bytes = mark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : text) bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

}  // namespace kelvane_test
