/*
 * Checks and escapes UTF-8 so that a report can show a player's text without raw control
 * characters. Utf8Length accepts one valid sequence at a time. IsUtf8 walks the text with it, and
 * Printable copies valid non-control sequences and escapes every other byte on its own.
 */
#include "config/printable_text.h"

namespace kelvane {

namespace {

// The length of the UTF-8 sequence at text[i]: 1 for ASCII, 2 to 4 for a valid longer
// one, 0 for a byte that starts none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // Past the end a byte reads as 0, which fails every continuation test, so a cut-off sequence
    // counts as invalid.
    const auto byteAt = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0; };
    const auto within = [&](std::size_t at, unsigned char low, unsigned char high) {
        return byteAt(at) >= low && byteAt(at) <= high;
    };
    const unsigned char byte = byteAt(i);
    if (byte < 0x80) return 1;
    if (byte >= 0xC2 && byte <= 0xDF) return within(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (byte >= 0xE0 && byte <= 0xEF) {
        // The narrower second-byte ranges reject overlong forms after E0 and surrogates after ED.
        // In the four-byte case below, they reject overlong forms after F0 and values above
        // U+10FFFF after F4.
        const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80, high = byte == 0xED ? 0x9F : 0xBF;
        return within(i + 1, low, high) && within(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        const unsigned char low = byte == 0xF0 ? 0x90 : 0x80, high = byte == 0xF4 ? 0x8F : 0xBF;
        return within(i + 1, low, high) && within(i + 2, 0x80, 0xBF) && within(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Printable(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        // U+0080 to U+009F (C2 80 to C2 9F) are control characters too.
        const bool control = byte < 0x20 || byte == 0x7F || (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        // A length of 2 guarantees that text[i + 1] exists for the control test above.
        if (length > 0 && !control) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        if (byte == '\t') {
            out += "\\t";
        } else {
            // Only the first byte is escaped, so 0xC3 followed by '(' shows as \xC3 then (.
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
        ++i;
    }
    return out;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

}  // namespace kelvane
