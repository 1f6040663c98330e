/*
 * Turns the raw bytes of Kelvane.ini into UTF-8 text and names the encoding it found.
 * ReadConfigText opens the file in text mode and peeks at two bytes; on a UTF-16 mark it reopens
 * the file in binary. Both paths end in DecodeConfigText, which strips a byte-order mark and
 * passes UTF-16 through Utf16ToUtf8 and AppendUtf8.
 */
#include "config/config_text.h"

#include <cstdint>
#include <fstream>
#include <istream>

namespace kelvane {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";
constexpr char32_t Replacement = 0xFFFD;

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Picks one to four bytes by the code point's range; for example 0xE9 is below 0x800, so it
// becomes 0xC0|3 = C3 then 0x80|0x29 = A9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        return littleEndian ? (second << 8 | first) : (first << 8 | second);
    };
    // Halving drops an odd last byte.
    const std::size_t units = bytes.size() / 2;
    for (std::size_t u = 0; u < units; ++u) {
        const char32_t unit = unitAt(2 * u);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate followed by a low one is one code point: D83D then DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and ++u consumes the low unit.
        if (high && u + 1 < units) {
            const char32_t next = unitAt(2 * (u + 1));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++u;
                continue;
            }
        }
        // A surrogate without its partner, such as a high one as the last unit, becomes U+FFFD.
        AppendUtf8(out, high || low ? Replacement : unit);
    }
    return out;
}

// Appends the rest of a stream. The stream's own read catches what the file buffer
// throws (a folder opened for reading on Linux throws on its first read) and stops there.
std::string ReadRest(std::istream& in, std::string text) {
    // read fails on a short last chunk, yet gcount still holds its bytes, so the condition also
    // appends that tail before the loop stops.
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

ConfigText DecodeConfigText(std::string bytes) {
    if (StartsWith(bytes, Utf8Mark)) return {TextEncoding::Utf8WithMark, bytes.substr(Utf8Mark.size())};
    if (StartsWith(bytes, Utf16LittleEndianMark)) {
        return {TextEncoding::Utf16LittleEndian,
                Utf16ToUtf8(std::string_view(bytes).substr(Utf16LittleEndianMark.size()), true)};
    }
    if (StartsWith(bytes, Utf16BigEndianMark)) {
        return {TextEncoding::Utf16BigEndian,
                Utf16ToUtf8(std::string_view(bytes).substr(Utf16BigEndianMark.size()), false)};
    }
    return {TextEncoding::Plain, std::move(bytes)};
}

std::optional<ConfigText> ReadConfigText(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in.is_open()) return std::nullopt;
    // Text mode leaves the marks' bytes alone. UTF-16 is read again byte for byte, since
    // a text-mode stream on Windows would fold the byte pair 0D 0A inside a unit.
    std::string start(2, '\0');
    // A file of zero or one byte gives a shorter start, so the comparison sees only what was read.
    start.resize(static_cast<std::size_t>(in.read(start.data(), 2).gcount()));
    if (start == Utf16LittleEndianMark || start == Utf16BigEndianMark) {
        std::ifstream binary(file, std::ios::binary);
        // The binary stream starts again from the first byte, so DecodeConfigText sees the mark
        // and strips it.
        return DecodeConfigText(ReadRest(binary, {}));
    }
    if (in.bad()) return ConfigText{};
    // Clears the end-of-file and fail bits that a short file leaves. The two bytes already read go
    // in as the start of the text, so a UTF-8 mark reaches DecodeConfigText whole.
    in.clear();
    return DecodeConfigText(ReadRest(in, std::move(start)));
}

}  // namespace kelvane
