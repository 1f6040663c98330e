#pragma once
// Text from a player's file as a report may show it: Kelvane.log and kelvane-sim lint
// show every line in valid UTF-8 with no raw control character.

#include <string>
#include <string_view>

namespace kelvane {

// Control characters and bytes that are no UTF-8 as \xNN escapes (TAB as \t),
// everything else as it stands.
std::string Printable(std::string_view text);

// The text between double quotes, as a report names a word of the file.
std::string Quoted(const std::string& text);

// The text is valid UTF-8 (ASCII is).
bool IsUtf8(std::string_view text);

}  // namespace kelvane
