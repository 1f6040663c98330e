#include "scenario/toml_guard.h"

namespace sim {

namespace {

bool StartsAKey(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '"' || c == '\'';
}

}  // namespace

std::optional<UnsafeText> UnsafeForTheLibrary(std::string_view text, std::optional<UnclosedString>& unclosed) {
    int line = 1;
    int depth = 0;           // of brackets and braces outside strings and comments
    bool lineStart = true;   // nothing but spaces so far on this line
    // The last character outside strings and comments that is no blank: a quote after
    // "=", "[", ",", "{" or at the start of a line opens a string, as in the library; one
    // in the middle of a word does not, and the library reads on through the word.
    char previous = '\n';
    std::size_t i = 0;
    const auto startsWith = [&](std::string_view part) { return text.substr(i, part.size()) == part; };
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    // Skips past the string that starts at i with its opening quotes.
    bool unsafeInString = false;
    const auto skipString = [&](std::string_view quotes, bool escapes) {
        const int opening = line;
        const auto notClosed = [&] {
            if (!unclosed) unclosed = UnclosedString{opening, quotes};
        };
        i += quotes.size();
        while (i < text.size() && !startsWith(quotes)) {
            if (text[i] == '\n') {
                if (quotes.size() == 1) {
                    notClosed();
                    return;
                }
                ++line;
            }
            if (escapes && text[i] == '\\') {
                // After a backslash the library asks of the blanks (and, in a multi-line
                // text, the line ends) that follow, and of the first character after them,
                // whether each is whitespace. An escape is an ASCII letter, so a character
                // that is not ASCII there is refused in any case.
                std::size_t next = i + 1;
                bool lineEnds = false;
                while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r' ||
                                              (quotes.size() == 3 && text[next] == '\n'))) {
                    if (text[next] == '\n') {
                        ++line;
                        lineEnds = true;
                    }
                    ++next;
                }
                if (next < text.size() && static_cast<unsigned char>(text[next]) >= 0x80) {
                    unsafeInString = true;
                    return;
                }
                if (lineEnds) {
                    i = next;
                    continue;
                }
            }
            if (escapes && text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
            ++i;
        }
        if (i >= text.size()) notClosed();
        i += quotes.size();
    };
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') previous = '\n';
        const bool wasLineStart = lineStart;
        lineStart = c == '\n' || (lineStart && (c == ' ' || c == '\t' || c == '\r'));
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if ((c == '"' || c == '\'') && std::string_view("\n=[,{").find(previous) != std::string_view::npos) {
            const std::string_view quotes = startsWith("\"\"\"") ? "\"\"\"" : startsWith("'''") ? "'''" : text.substr(i, 1);
            skipString(quotes, c == '"');
            if (unsafeInString) {
                return UnsafeText{line, "a character that is not ASCII after a backslash in a text; an escape "
                                        "is \\n, \\t, \\\", \\\\ or \\u and hex digits"};
            }
            previous = '"';
        } else if (c >= 0x80) {
            return UnsafeText{line, "a character that is not ASCII outside quotes and comments; names, numbers "
                                    "and keys are ASCII, texts go in quotes"};
        } else if (c == '[' && wasLineStart && depth == 0) {
            // A table header: [name] or [[name]].
            const std::size_t header = i;
            ++i;
            skipBlanks();
            if (i < text.size() && text[i] == '[') ++i;
            skipBlanks();
            if (i < text.size() && !StartsAKey(text[i]) && text[i] != ']') {
                return UnsafeText{line, "a table header is [name] or [[name]]"};
            }
            i = header + 1;
            ++depth;
            previous = '[';
        } else {
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') --depth;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') previous = static_cast<char>(c);
            ++i;
        }
    }
    return std::nullopt;
}

}  // namespace sim
