#pragma once
// What the reader makes of a Kelvane.ini, line by line: the setting a line sets, the
// line it skips and why, the keys it misses, the values that break a ride, each with
// what a player can do about it in the game folder. The plug-in writes this report to
// Kelvane.log whenever it reads the file, and kelvane-sim lint prints it, so the two
// cannot disagree.

#include <cstddef>
#include <string>
#include <vector>

#include "config/config_line.h"
#include "config/config_text.h"

namespace kelvane {

struct ReportedLine {
    int number = 0;    // from 1
    std::string text;  // as in the file, without its line end, printable (printable_text.h)
    ConfigLine read;
    std::string numberText;          // Setting: the part of the value that is the number
    std::string storedText;          // Setting: what the setting becomes by its load rule
    // Why the ride will not work as this line means it: a skipped line, a comma decimal,
    // a value that breaks the ride, a key that sets the other vehicle's setting.
    std::vector<std::string> problems;
    // Setting: what the loader changes or ignores, and values worth a second look.
    std::vector<std::string> notes;
    std::vector<std::string> toDo;   // what a player can do about the line's problems
    std::string probableKey;         // NotAKey: the key probably meant, if any
    bool caseDiffers = false;        // NotAKey: probableKey differs only in case
    int overriddenBy = 0;            // Setting: a later line that sets the key again
    std::vector<int> overrides;      // Setting: earlier lines of the key that this one beats
    std::string section;             // the section header it stands under, without brackets; empty before any
};

struct MissingKey {
    std::string key;
    std::string freshText;       // its value after a fresh start: zero
    std::string defaultText;     // the value the default file gives it
    std::vector<int> nearLines;  // skipped lines that name this key or probably mean it
    std::string problem;         // what its zero does to a ride, as a line setting 0 would say; or empty
};

struct ConfigReport {
    TextEncoding encoding = TextEncoding::Plain;
    std::string encodingText;     // the encoding seen, and what the reader does with it
    std::string encodingProblem;  // an encoding the reader cannot read, with what to do; or empty
    std::vector<ReportedLine> lines;  // every line but blank lines, comments and section headers
    std::vector<MissingKey> missing;
    // What to do about a file that sets no key at all; empty otherwise.
    std::string toDo;

    // Every line that looks like a setting sets one without a problem, no key is
    // missing and the reader can read the encoding.
    bool Clean() const;
    // The problems: those of the lines, one per missing key, the encoding's.
    std::size_t ProblemCount() const;
};

// The report on a text as ReadConfigText (config_text.h) gives it.
ConfigReport ReportOnConfigText(const ConfigText& text);

// The key probably meant by a text that is no key: a key that differs only in case, or
// one a couple of typed characters away. Empty when none is that close.
std::string ProbableKey(const std::string& text);

// Why the reader skips a line of this kind, in a few words ("not a number").
std::string SkipReason(LineKind kind);

}  // namespace kelvane
