#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "progress.h"

namespace kelvane_sim {

// The one wording in which the Windows tool refuses what only the Linux tool does
// (pictures, play, soak, bench), after "kelvane-sim: ", before any output or folder.
inline std::string LinuxToolOnly(const std::string& what) {
    return what + " is in the Linux tool only, not in kelvane-sim.exe";
}

// Starts the plug-in in the current folder, as the game would, and prints the 25
// effective settings as "Key = value" in file order.
int RunConfigCommand();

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

struct ScenarioOptions {
    std::optional<std::filesystem::path> gameDir;  // default: a fresh temporary folder
    std::optional<std::filesystem::path> trace;    // one JSON line per frame; "-" for standard output
    std::optional<std::filesystem::path> out;      // the folder for hud.png, ride.png and map.png
    ProgressStyle progress = ProgressStyle::Automatic;
};

// Plays a scenario file with the plug-in and checks its expectations: 0 when all hold,
// 1 when one fails, 2 when the file cannot be read or a picture or trace not written.
int RunScenarioCommand(const std::filesystem::path& scenario, const ScenarioOptions& options);

// Plays the built-in default ride.
int RunRideCommand(const ScenarioOptions& options);

struct PlayOptions {
    std::optional<std::filesystem::path> scenario;  // default: the default ride's world
    std::optional<std::filesystem::path> gameDir;   // default: a fresh temporary folder
    int port = 0;                                   // 0: a free one
    std::optional<std::filesystem::path> record;    // the ride as a scenario file, written on stop
    std::optional<std::filesystem::path> trace;     // one JSON line per frame
};

// Plays a scenario's world in real time, without its timeline, for a browser page on
// 127.0.0.1 that shows it and sends the keys, until SIGINT or SIGTERM (Linux tool only).
// 0 after a clean stop, 2 when the scenario cannot be read, the port cannot be had, or the
// trace or the recording cannot be written.
int RunPlayCommand(const PlayOptions& options);

struct SoakOptions {
    static constexpr std::uint64_t MostFrames = 1'000'000'000;  // about 193 game days at 60 frames a second
    std::uint64_t frames = 100'000;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> scenario;  // default: the default ride's world
    std::optional<std::filesystem::path> gameDir;   // default: a fresh temporary folder
    std::optional<std::filesystem::path> trace;     // "-" for standard output
};

// Random but reproducible play with faults over a scenario's world, checking every frame;
// 0 when every check held, 1 naming the frame and the replay command when one broke.
// Linux only.
int RunSoakCommand(const SoakOptions& options);

struct BenchOptions {
    std::optional<std::filesystem::path> json;  // the same figures as JSON
    double minTime = 0.1;                        // seconds of each run of each benchmark
    int repetitions = 5;                         // runs; their median is reported
};

// The plug-in's CPU time and native calls per frame in each phase against a minimal
// world, the stand-in hook's own costs, the configuration reload and the frames per
// second of the whole stand-in on the default ride. Linux only.
int RunBenchCommand(const BenchOptions& options);

}  // namespace kelvane_sim
