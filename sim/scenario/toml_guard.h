#pragma once
// What the TOML library must not be shown, found before it is: the library reaches
// undefined behaviour on some characters that are not ASCII (é, Cyrillic, some CJK
// punctuation) while it looks for whitespace between tokens, and on a table header whose
// name starts with a character that no key starts with. TOML allows neither, so the line
// is refused first.

#include <optional>
#include <string_view>

namespace sim {

struct UnsafeText {
    int line;
    const char* why;
};

// The first text whose closing quotes never come: the library's own words for it are about
// control characters or the end of the file, far from the quote a writer forgot.
struct UnclosedString {
    int line;                // where it opens
    std::string_view quotes;
};

// The first line the library must not be shown, and why; `unclosed` is set to the first text
// whose closing quotes never come, if there is one, for the message of a parse error.
std::optional<UnsafeText> UnsafeForTheLibrary(std::string_view text, std::optional<UnclosedString>& unclosed);

}  // namespace sim
