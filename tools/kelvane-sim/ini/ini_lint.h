#pragma once
// What the plug-in's reader does with each line of a Kelvane.ini, and what it leaves out:
// the report behind `kelvane-sim lint`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_line.h"
#include "config/config_text.h"

namespace kelvane_sim {

struct LintedLine {
    int number = 0;    // from 1
    std::string text;  // as in the file, without its line end
    kelvane::ConfigLine read;
    std::string numberText;          // Setting: the part of the value that is the number
    std::string storedText;          // Setting: what the setting becomes by its load rule
    std::vector<std::string> notes;  // Setting: what the loader changes or ignores
    std::string probableKey;         // NotAKey: the key probably meant, if any
    bool caseDiffers = false;        // NotAKey: probableKey differs only in case
    int overriddenBy = 0;            // Setting: a later line that sets the key again
    std::vector<int> overrides;      // Setting: earlier lines of the key that this one beats
    std::string section;             // the section header it stands under, without brackets; empty before any
    // Why the ride will not work as this line means it: a skipped line, a comma
    // decimal, a value that breaks the ride, a key under another key's section.
    std::vector<std::string> problems;
};

struct MissingKey {
    std::string key;
    std::string freshText;      // its value after a fresh start: zero
    std::string defaultText;    // the value the writer's default file would give it
    std::vector<int> nearLines;  // skipped lines that name this key or probably mean it
};

struct LintReport {
    std::filesystem::path file;
    kelvane::TextEncoding encoding = kelvane::TextEncoding::Plain;
    std::string encodingText;     // the encoding seen, and what the reader does with it
    std::string encodingProblem;  // an encoding the reader cannot read, or empty
    std::vector<LintedLine> lines;  // every line but blank lines, comments and section headers
    std::vector<MissingKey> missing;
    // The 25 settings after a fresh start with this file, as "Key" and value text.
    std::vector<std::pair<std::string, std::string>> settings;

    // Every line that looks like a setting sets one without a problem, no key is
    // missing and the reader can read the encoding.
    bool Clean() const;
    // The problems: those of the lines, one per missing key, the encoding's.
    std::size_t ProblemCount() const;
};

// The report on a file; nothing when the file cannot be read (InspectConfigFile says why).
std::optional<LintReport> LintConfigFile(const std::filesystem::path& file);

// The key probably meant by a text that is no key: a key that differs only in case, or
// one a couple of typed characters away. Empty when none is that close.
std::string ProbableKey(const std::string& text);

// Why the reader skips a line of this kind, in a few words ("not a number").
std::string SkipReason(kelvane::LineKind kind);

// A text from the file as it may be shown: control characters and bytes that are no
// UTF-8 as \xNN escapes (TAB as \t), everything else as it stands.
std::string Printable(std::string_view text);

// The text is valid UTF-8 (ASCII is).
bool IsUtf8(std::string_view text);

}  // namespace kelvane_sim
