#pragma once
// The text of Kelvane.ini as the reader sees it. Windows editors save text in more than
// one encoding: a byte-order mark at the start names it. The reader skips a UTF-8 mark
// and reads UTF-16 (either byte order) as the same text in UTF-8; any other file is read
// byte for byte, as it stands.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

enum class TextEncoding {
    Plain,               // no byte-order mark: the bytes as they stand
    Utf8WithMark,        // EF BB BF, skipped
    Utf16LittleEndian,   // FF FE, then pairs of bytes, low byte first
    Utf16BigEndian,      // FE FF, then pairs of bytes, high byte first
};

struct ConfigText {
    TextEncoding encoding = TextEncoding::Plain;
    std::string text;  // without the byte-order mark; UTF-16 converted to UTF-8
};

// What the reader makes of a file's content. A UTF-16 unit that pairs with no other (a
// lone surrogate) becomes U+FFFD, and an odd last byte is dropped.
ConfigText DecodeConfigText(std::string bytes);

// Reads a file as the reader does: text mode, as it always has, unless it starts with a
// UTF-16 mark, which is read byte for byte. Nothing when the file cannot be opened.
std::optional<ConfigText> ReadConfigText(const std::filesystem::path& file);

// Calls visit(line) for every line of a text as std::getline splits it: at each line
// feed, the last line counted without one, no line after a final line feed.
template <typename Visit>
void ForEachConfigLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace kelvane
