#pragma once
// The command table: every command of kelvane-sim, one row each. The tool's --help (the
// commands, their summaries and examples), "did you mean", the unknown-command message and
// the dispatch all read it (main.cpp). Adding a command is a row here, a file with its two
// functions (its options and its run), a line in CMakeLists.txt and a test.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "command_options.h"
#include "linux_tool.h"

namespace kelvane_sim {

// A command row of a command the Windows tool refuses: its two functions, and "has it".
#ifdef _WIN32
#define KELVANE_SIM_LINUX_TOOL_ONLY(addOptions, run) nullptr, nullptr, false
#else
#define KELVANE_SIM_LINUX_TOOL_ONLY(addOptions, run) addOptions, run, true
#endif

// An example of a command in the tool's --help: "kelvane-sim ARGUMENTS", and what it shows.
struct CommandExample {
    const char* arguments;
    const char* shows;
};

struct Command {
    const char* name;
    const char* summary;  // one line
    CommandExample example;
    // Adds the command's options, their checks and the example of its own --help.
    void (*addOptions)(CommandOptions& options);
    // Runs the command with the values its options were given; the tool's exit status.
    int (*run)();
    bool inThisBuild;
};

// Each row's two functions, in the command's file.
void AddRideOptions(CommandOptions& options);
int RideCommand();
void AddRunOptions(CommandOptions& options);
int RunCommand();
void AddConfigOptions(CommandOptions& options);
int ConfigCommand();
void AddLintOptions(CommandOptions& options);
int LintCommand();
void AddCurvesOptions(CommandOptions& options);
int CurvesCommand();
void AddPlayOptions(CommandOptions& options);
int PlayCommand();
void AddSoakOptions(CommandOptions& options);
int SoakCommand();
void AddBenchOptions(CommandOptions& options);
int BenchCommand();

// In the order of the help. The first is what the tool does when no command is named.
inline constexpr Command Commands[] = {
    {"ride", "Play the built-in default ride and show its timeline (the default)",
     {"", "play the default ride and show its timeline"}, AddRideOptions, RideCommand, true},
    {"run", "Play a scenario file and check its expectations",
     {"run scenarios/freight_ride.toml", "play a scenario file and check its expectations"}, AddRunOptions, RunCommand,
     true},
    {"config",
     "Start the plug-in in the current folder and print its 25 effective settings (the start leaves Kelvane.log there)",
     {"config", "print the 25 settings the plug-in starts with here"}, AddConfigOptions, ConfigCommand, true},
    {"lint", "Say what the plug-in does with every line of a Kelvane.ini, without changing it",
     {"lint Kelvane.ini", "say what the plug-in does with each line"}, AddLintOptions, LintCommand, true},
    {"curves", "Show how trains accelerate, brake and derail under a Kelvane.ini's settings",
     {LinuxTool ? "curves --out pictures" : "curves", "how trains accelerate, brake and derail"}, AddCurvesOptions,
     CurvesCommand, true},
    {"play", "Play a scenario's world in real time and drive it from a browser page (Linux tool only)",
     {"play", "drive the default ride's world from a browser"},
     KELVANE_SIM_LINUX_TOOL_ONLY(AddPlayOptions, PlayCommand)},
    {"soak", "Random but reproducible play with faults, checking every frame (Linux only)",
     {"soak --frames 100000 --seed 1", "random play with faults, checked every frame"},
     KELVANE_SIM_LINUX_TOOL_ONLY(AddSoakOptions, SoakCommand)},
    {"bench", "The plug-in's CPU time per frame in each phase, and the stand-in's speed (Linux only)",
     {"bench --json bench.json", "the plug-in's CPU time per frame"},
     KELVANE_SIM_LINUX_TOOL_ONLY(AddBenchOptions, BenchCommand)},
};

// What lint and curves do with the values of their options, apart from the command line,
// writing to the streams given.

// Says what the plug-in's reader does with each line of a Kelvane.ini (the one in the
// folder, for a folder), which keys it misses, and the 25 settings a fresh start gets
// from it; as JSON on request. 0 when every line that looks like a setting sets one and
// no key is missing, 1 otherwise, 2 when the file cannot be read or is no settings file.
int RunLintCommand(const std::filesystem::path& file, bool json, std::ostream& out, std::ostream& err);

// Prints how freight trains and trams drive under the settings a start with this file
// (the one in the folder, for a folder) gives, and with outDir also writes
// outDir/curves.png (Linux tool only). 2 when the file is no settings file or the picture
// cannot be written.
int RunCurvesCommand(const std::filesystem::path& file, const std::optional<std::filesystem::path>& outDir,
                     std::ostream& out, std::ostream& err);

}  // namespace kelvane_sim
