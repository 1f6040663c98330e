#pragma once
// The report of a run, in words: a line for each expectation, met or not, with when it was
// looked at; a line for each check that holds for every run (natives the game does not
// know, infinite or NaN floats handed to natives, calls that pushed other than the number
// of arguments the game reads); then what was played and the count of passes and failures.

#include <ostream>

#include "run/scenario_run.h"
#include "scenario/scenario.h"

namespace sim {

// Writes the report and returns the number of failures in it.
int WriteRunReport(std::ostream& out, const Scenario& scenario, const ScenarioReport& report);

}  // namespace sim
