#pragma once
// The report on a Kelvane.ini in words, one message per line, as both Kelvane.log and
// kelvane-sim lint show it.

#include <cstddef>
#include <string>
#include <vector>

#include "config/config_report.h"

namespace kelvane {

// Marks every problem, so that a long report is easy to scan.
inline constexpr const char* ProblemMarker = "PROBLEM: ";

// The line is skipped or sets a value that breaks the ride.
bool HasProblem(const ReportedLine& line);
// The line says more than the setting it sets: a problem, a note, or a key set again.
bool IsMarked(const ReportedLine& line);

// "sets Train.Braking to 2.0; did you mean 2.5? ...; what to do: ...", or why the line
// is skipped and what to write instead.
std::string LineMessage(const ReportedLine& line);
// "Train.Braking is missing: ...", with what its zero does and what to do.
std::string MissingMessage(const MissingKey& key);

// "lines 2 to 51, 53": runs of neighbouring lines shortened, as a long report has many.
std::string LineRanges(const std::vector<int>& numbers);
// Where the problems are, in a few words: "the encoding, lines 30, 52, 2 missing keys".
std::string ProblemPlaces(const ConfigReport& report);
// "no problems", or "N problems: the ride will not work as this file means it".
std::string ProblemCountLine(std::size_t problems);

}  // namespace kelvane
