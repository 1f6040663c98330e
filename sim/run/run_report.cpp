/*
 * Writes a run's outcome as lines of text and counts the failures. Each expectation result gets
 * one line, then each native-call problem that the hook gathered, then one summary line and the
 * pass and fail counts. The count returned includes those native-call lines, so it can be larger
 * than ScenarioReport::Failures, which counts expectation results only.
 */
#include "run/run_report.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

namespace {

std::string Hex(std::uint64_t hash) {
    char text[24];
    // Sixteen upper-case hex digits padded with zeros after 0x.
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

int WriteRunReport(std::ostream& out, const Scenario& scenario, const ScenarioReport& report) {
    int passed = 0;
    int failed = 0;
    for (std::size_t i = 0; i < report.results.size(); ++i) {
        const ExpectationResult& outcome = report.results[i];
        // Result i is described with the timing of scenario.expectations[i], so the results must
        // be in the order of the expectations, as ScenarioRunner::Run builds them; both prefixes
        // are seven characters wide so the names line up.
        out << (outcome.met ? "ok     " : "FAILED ") << outcome.name << " ("
            << DescribeWhen(scenario.expectations[i]) << "): " << outcome.detail << '\n';
        // The conditional picks which counter to increment.
        ++(outcome.met ? passed : failed);
    }
    // Checks that hold for every run, whatever the scenario expects.
    for (std::uint64_t hash : report.unknownNatives) {
        out << "FAILED the plug-in called native " << Hex(hash) << ", which the game does not know\n";
        ++failed;
    }
    for (std::uint64_t hash : report.nativesGivenNonFiniteFloats) {
        out << "FAILED the plug-in handed an infinite or NaN float to native " << Hex(hash) << '\n';
        ++failed;
    }
    for (const std::string& fault : report.argumentCountFaults) {
        out << "FAILED " << fault << '\n';
        ++failed;
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "%llu frames, %.2f s of game time, %llu native calls",
                  static_cast<unsigned long long>(report.frames), report.gameTime,
                  static_cast<unsigned long long>(report.nativeCalls));
    out << summary << '\n';
    out << "expectations: " << passed << " passed, " << failed << " failed\n";
    // The value returned covers expectation failures and native-call failures alike.
    return failed;
}

}  // namespace sim
