/*
 * Turns a ConfigReport into the one-line messages of the log. LineMessage gives either a setting
 * line's stored value with its problems, notes and repeats, or a skipped line's reason, in both
 * cases followed by its to-dos. MissingMessage does the same for a key no line sets. ProblemPlaces
 * and ProblemCountLine sum up where the problems lie and how many there are, while HasProblem and
 * IsMarked decide which lines deserve a message.
 */
#include "config/config_report_text.h"

#include "config/printable_text.h"

namespace kelvane {

namespace {

std::string LineList(const std::vector<int>& numbers) {
    std::string text = numbers.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    return text;
}

std::string ToDoText(const std::vector<std::string>& toDo) {
    std::string text;
    // The first step opens with "what to do:", and later steps follow after "; ". No steps give an
    // empty text, so the message ends at its last fact.
    for (const std::string& step : toDo) text += (text.empty() ? "; what to do: " : "; ") + step;
    return text;
}

std::string SettingMessage(const ReportedLine& line) {
    std::string text = "sets " + line.read.key + " to " + line.storedText;
    for (const std::string& problem : line.problems) text += "; " + problem;
    for (const std::string& note : line.notes) text += "; " + note;
    if (line.overriddenBy != 0) text += "; line " + std::to_string(line.overriddenBy) + " sets it again and wins";
    if (!line.overrides.empty()) text += "; wins over " + LineList(line.overrides);
    return text;
}

std::string SkipMessage(const ReportedLine& line) {
    const ConfigLine& read = line.read;
    std::string text = "skipped, " + SkipReason(read.kind);
    switch (read.kind) {
        case LineKind::TooShort:
        case LineKind::NoEquals: return text + ": " + Quoted(line.text);
        case LineKind::NotAKey:
            text += ": " + Quoted(Printable(read.key));
            // A difference in case alone gets its own wording, checked before the general near
            // miss.
            if (line.caseDiffers) return text + " (keys are case-sensitive: " + line.probableKey + ")";
            if (!line.probableKey.empty()) return text + " (probably meant " + line.probableKey + ")";
            return text;
        case LineKind::NothingAfterEquals: return text + " for " + read.key;
        case LineKind::NotANumber: return text + ": " + Quoted(Printable(read.valueText)) + " for " + read.key;
        case LineKind::OutOfRange:
            return text + ": " + Quoted(Printable(read.valueText)) + " for " + read.key +
                   " is beyond the 32-bit float range";
        // Layout kinds never reach here, because the report keeps no such lines.
        default: return text;
    }
}

}  // namespace

// Uses the same test as ConfigReport::ProblemCount, so the places listed agree with the count.
bool HasProblem(const ReportedLine& line) { return line.read.kind != LineKind::Setting || !line.problems.empty(); }

bool IsMarked(const ReportedLine& line) {
    // A line without problems is still marked when it has notes or takes part in a repeat.
    return HasProblem(line) || !line.notes.empty() || line.overriddenBy != 0 || !line.overrides.empty();
}

std::string LineMessage(const ReportedLine& line) {
    return (line.read.kind == LineKind::Setting ? SettingMessage(line) : SkipMessage(line)) + ToDoText(line.toDo);
}

std::string MissingMessage(const MissingKey& key) {
    std::string text = key.key + " is missing: it keeps its previous value, " + key.freshText + " after a fresh start";
    if (!key.problem.empty()) text += "; " + key.problem;
    if (!key.nearLines.empty()) text += "; see " + LineList(key.nearLines);
    return text + ToDoText({"add the line " + key.key + " = " + key.defaultText + ", the default"});
}

std::string LineRanges(const std::vector<int>& numbers) {
    std::string text = numbers.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
        if (last >= i + 2) {
            text += " to " + std::to_string(numbers[last]);
        } else if (last == i + 1) {
            text += ", " + std::to_string(numbers[last]);
        }
        i = last + 1;
    }
    return text;
}

std::string ProblemPlaces(const ConfigReport& report) {
    std::vector<std::string> places;
    if (!report.encodingProblem.empty()) places.emplace_back("the encoding");
    std::vector<int> lines;
    for (const ReportedLine& line : report.lines) {
        if (HasProblem(line)) lines.push_back(line.number);
    }
    if (!lines.empty()) places.push_back(LineRanges(lines));
    if (!report.missing.empty()) {
        places.push_back(std::to_string(report.missing.size()) + (report.missing.size() == 1 ? " missing key" : " missing keys"));
    }
    std::string text;
    for (std::size_t i = 0; i < places.size(); ++i) text += (i == 0 ? "" : ", ") + places[i];
    return text;
}

std::string ProblemCountLine(std::size_t problems) {
    if (problems == 0) return "no problems";
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
           ": the ride will not work as this file means it";
}

}  // namespace kelvane
