// kelvane-sim soak: random but reproducible play over a scenario's world, with faults,
// checking after every frame what must always hold.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "default_scenario.h"
#include "game_folder.h"
#include "hook/hook.h"
#include "outputs/trace.h"
#include "option_values.h"
#include "plugin_module.h"
#include "progress.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "soak/crash_report.h"
#include "soak/crash_walls.h"
#include "soak/ini_watch.h"
#include "soak/log_watch.h"
#include "soak/resident_memory.h"
#include "soak/soak_checks.h"
#include "soak/soak_faults.h"
#include "soak/soak_player.h"
#include "stop_signals.h"
#include "world/simulation.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__; either
// one sets the macro.
#define KELVANE_SIM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELVANE_SIM_ADDRESS_SANITIZER 1
#endif

namespace kelvane_sim {

namespace {

// Filled by AddSoakOptions from the command line through the global soak below.
struct SoakOptions {
    static constexpr std::uint64_t MostFrames = 1'000'000'000;  // about 193 game days at 60 frames a second
    std::uint64_t frames = 100'000;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> scenario;  // default: the default ride's world
    std::optional<std::filesystem::path> gameDir;   // default: a fresh temporary folder
    std::optional<std::filesystem::path> trace;     // "-" for standard output
};

// What the command line gives soak.
SoakOptions soak;

constexpr double MiB = 1024.0 * 1024.0;
// Growth from the tenth frame mark to the end at or above this fails the run.
constexpr double MostMemoryGrowth = 1.0 * MiB;
// Capacity reserved for the hook's call log before the plug-in loads.
constexpr std::size_t CallsOfTheBusiestFrame = 8192;
#ifdef KELVANE_SIM_ADDRESS_SANITIZER
constexpr bool MemoryIsMeasured = false;  // AddressSanitizer holds freed memory back
#else
constexpr bool MemoryIsMeasured = true;
#endif

struct SoakOutcome {
    std::uint64_t frames = 0;  // played
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t boardings = 0;
    std::optional<std::string> failure;
    bool failedInFrame = false;  // the last frame played broke it
    bool stopped = false;        // by a stop signal, between two frames
    // 0 means not sampled: with --frames 5, frames / 10 is 0 while run.frames starts at 1, so no
    // sample is taken and the memory check is skipped.
    std::uint64_t memoryAtTenth = 0;
    std::uint64_t memoryAtEnd = 0;
};

// In bytes, as a double so that a shrink comes out negative.
double MemoryGrowth(const SoakOutcome& run) {
    return static_cast<double>(run.memoryAtEnd) - static_cast<double>(run.memoryAtTenth);
}

// Holds the seed and the scenario's absolute path; callers append the frame count. The game folder
// and trace are not part of it.
std::string ReplayPrefix(const SoakOptions& options) {
    std::string command = "kelvane-sim soak --seed " + std::to_string(options.seed);
    if (options.scenario) command += " --scenario " + std::filesystem::absolute(*options.scenario).string();
    return command + " --frames ";
}

// 1572864 bytes print as "+1.50 MiB"; the sign is always shown.
std::string Mib(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f MiB", bytes / MiB);
    return text;
}

void PrintSummary(std::ostream& out, const SoakOptions& options, const std::string& origin, const SoakOutcome& run,
                  const sim::World& world, const SoakFaults& faults, const SoakChecks& checks,
                  const IniWatch& ini, const LogWatch& log) {
    char line[256];
    std::snprintf(line, sizeof line, "soak: %llu frames from seed %llu on %s",
                  static_cast<unsigned long long>(run.frames), static_cast<unsigned long long>(options.seed),
                  origin.c_str());
    out << line << '\n';
    std::snprintf(line, sizeof line, "  %.1f s of game time in %.2f s: %.0f frames per second", run.gameSeconds,
                  run.wallSeconds, run.wallSeconds > 0.0 ? static_cast<double>(run.frames) / run.wallSeconds : 0.0);
    out << line << '\n';
    out << "  boardings " << run.boardings << ", derailments " << world.Derailments() << ", explosions "
        << world.ExplosionsSoFar() << '\n';
    out << "  faults injected " << faults.Total() << ':';
    // Every kind is listed in enum order, zero counts included.
    for (int kind = 0; kind < FaultKinds; ++kind) {
        out << (kind == 0 ? " " : ", ") << FaultName(static_cast<Fault>(kind)) << ' '
            << faults.Count(static_cast<Fault>(kind));
    }
    out << '\n';
    out << "  trains respawned " << faults.TrainsRespawned() << "; Kelvane.ini created by the plug-in "
        << ini.FilesCreated() << " times; Kelvane.log written " << log.LogsChecked()
        << " times, each the log of the Kelvane.ini read\n";
    out << "  vehicles of the plug-in alive at most " << checks.MostVehiclesSeen() << " (limit "
        << MostVehiclesOfThePlugin << ")\n";
    if (!MemoryIsMeasured) {
        out << "  resident memory: not checked under AddressSanitizer, which holds freed memory back\n";
    } else if (run.memoryAtTenth != 0) {
        out << "  resident memory " << Mib(MemoryGrowth(run)) << " from frame " << options.frames / 10
            << " to the end (limit +1 MiB)\n";
    }
}

// Plays the frames; stops at the first frame that breaks an invariant.
SoakOutcome Play(const SoakOptions& options, sim::Simulation& simulation, SoakPlayer& player, SoakFaults& faults,
                 SoakChecks& checks, std::ostream* trace, Progress& progress) {
    SoakOutcome run;
    sim::World& world = simulation.world();
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t frame = 0; frame < options.frames; ++frame) {
        // Checked before a frame starts, so a stop never cuts a frame in half.
        if (StopSignals::Requested()) {
            run.stopped = true;
            break;
        }
        // Records the frame number for crash reporting before any of the frame's work.
        SetCrashFrame(frame);
        // Faults draw before the player, from the same SoakRandom: swapping the two would change
        // every seeded run.
        const float frameTime = faults.BeforeFrame(frame);
        std::set<int> held = player.BeforeFrame(frame);
        checks.BeforeFrame(held);
        // Taken before RunFrame, so the trace line carries the frame's starting game time.
        const double frameStart = world.GameTime();
        simulation.RunFrame(frameTime, std::move(held));
        // Set before the checks, so a failing frame is included and its index is run.frames - 1.
        run.frames = frame + 1;
        if (trace != nullptr) sim::WriteTraceLine(*trace, world, frameStart, sim::hook::CallLog().size());
        // Called once per frame, since it remembers the vehicle of the previous call.
        if (player.Boarded()) ++run.boardings;
        run.failure = checks.AfterFrame();
        if (run.failure) {
            run.failedInFrame = true;
            break;
        }
        // With 100000 frames, sampled right after frame 10000 has been played.
        if (run.frames == options.frames / 10) run.memoryAtTenth = ResidentBytes();
        progress.Update(static_cast<double>(run.frames), static_cast<double>(options.frames));
    }
    // Sampled also after a failure or a stop.
    run.memoryAtEnd = ResidentBytes();
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.gameSeconds = world.GameTime();
    return run;
}

int RunSoakCommand(const SoakOptions& options) {
    const std::string origin = options.scenario ? options.scenario->string() : "the default ride";
    // A scenario path is made absolute before loading; otherwise the built-in text is parsed.
    const sim::Scenario scenario = options.scenario
                                       ? sim::LoadScenarioFile(std::filesystem::absolute(*options.scenario).string())
                                       : sim::ParseScenario(DefaultScenarioText, origin);

    // With the trace on standard output, the summary moves to standard error.
    const bool traceOnStdout = options.trace && options.trace->string() == "-";
    // Named from the caller's folder; opened once the game folder is there, so that a game
    // folder that cannot be had leaves no trace file behind.
    const std::optional<std::filesystem::path> tracePath =
        options.trace && !traceOnStdout ? std::optional(std::filesystem::absolute(*options.trace)) : std::nullopt;
    const std::string replay = ReplayPrefix(options);
    // Ctrl-C, SIGTERM or a reader of the output that goes stop the soak between frames,
    // so that its temporary game folder goes too.
    StopSignals signals(ClosedOutput::Stops);
    // The game folder comes before the trace file, so a folder that fails leaves no file behind.
    GameFolder folder(options.gameDir);
    std::ofstream traceFile;
    if (tracePath) {
        traceFile.open(*tracePath, std::ios::binary);
        if (!traceFile) {
            std::cerr << "kelvane-sim: cannot write the trace to " << options.trace->string() << '\n';
            return 2;
        }
    }
    // Standard output, the opened file, or no trace at all.
    std::ostream* trace = traceOnStdout ? &std::cout : options.trace ? &traceFile : nullptr;
    std::ostream& out = traceOnStdout ? std::cerr : std::cout;
    ReportCrashesOf(replay);

    sim::Simulation simulation;
    sim::BuildWorld(scenario, simulation.world());
    AddCrashWalls(simulation.world());
    // World and folder are ready before the plug-in is first loaded.
    sim::PrepareGameFolder(scenario);

    // One generator shared by player and faults; the order of their draws is part of what a seed
    // replays.
    SoakRandom random(options.seed);
    IniWatch ini(folder.Path() / "Kelvane.ini");
    LogWatch log(folder.Path());
    SoakPlayer player(simulation.world(), random);
    // The reload unloads, loads again and tells the log watch a fresh plug-in is running.
    SoakFaults faults(simulation.world(), random, scenario, folder.Path(), ini, log, [&log] {
        UnloadPlugin();
        LoadPlugin();
        log.PluginLoaded();
    });
    SoakChecks checks(simulation.world(), ini, log);
    const ProgressStyle style =
        ResolveProgressStyle(ProgressStyle::Automatic, StandardErrorIsTerminal(), traceOnStdout);
    Progress progress(stderr, style, "soak", ProgressUnit::Frames);

    // The busiest frames of the plug-in, the engineer's evaluations, make about 4,000
    // native calls: the hook's log takes them from the start, not as a late growth.
    sim::hook::ReserveCallLog(CallsOfTheBusiestFrame);
    LoadPlugin();
    // The log watch is told after each load, this first one as well as every reload.
    log.PluginLoaded();
    SoakOutcome run = Play(options, simulation, player, faults, checks, trace, progress);
    // Puts folder and INI back while the plug-in is still loaded, after a failure or a stop too.
    faults.Finish();
    UnloadPlugin();
    progress.Finish();
    if (run.stopped) {
        folder.Leave();
        // With the output closed nothing more is printed; only the exit status is returned.
        if (StopSignals::OutputClosed()) return StopSignals::ExitStatus();
        std::cout.flush();
        std::cerr << "kelvane-sim: stopped by " << StopSignals::Name() << " after " << run.frames
                  << " frames, every check held; replay: " << replay << run.frames << '\n';
        return StopSignals::ExitStatus();
    }

    // Only a run that passed every frame check and took the tenth-frame sample is judged on
    // memory; growth of exactly 1.00 MiB already fails.
    if (MemoryIsMeasured && !run.failure && run.memoryAtTenth != 0 && MemoryGrowth(run) >= MostMemoryGrowth) {
        run.failure = "resident memory grew by " + Mib(MemoryGrowth(run)) + " between frame " +
                      std::to_string(options.frames / 10) + " and the end";
    }
    PrintSummary(out, options, origin, run, simulation.world(), faults, checks, ini, log);
    if (!run.failure) {
        out << "soak: every check held in every frame\n";
        return 0;
    }
    // A frame check names the frame that broke; the memory check comes after the last frame. Both
    // replay with run.frames frames.
    if (run.failedInFrame) {
        out << "kelvane-sim soak: FAILED in frame " << run.frames - 1 << " (seed " << options.seed
            << "): " << *run.failure << "\n  replay: " << replay << run.frames << '\n';
    } else {
        out << "kelvane-sim soak: FAILED after frame " << run.frames - 1 << " (seed " << options.seed
            << "): " << *run.failure << "\n  replay: " << replay << run.frames << '\n';
    }
    return 1;
}

}  // namespace

// Registers the options, which write into the global soak that SoakCommand later passes on.
void AddSoakOptions(CommandOptions& options) {
    options.WholeNumber("--frames", soak.frames, 1, SoakOptions::MostFrames, "N",
                        "Frames to play, from 1 to " + std::to_string(SoakOptions::MostFrames) + " (default: 100000)");
    // Any 64-bit value is a valid seed, 0 included.
    options.WholeNumber("--seed", soak.seed, 0, std::numeric_limits<std::uint64_t>::max(), "N",
                        "Seed of every random choice, from 0 to 18446744073709551615; the same seed replays the run "
                        "(default: 1)");
    options.ExistingFile("--scenario", soak.scenario, "Scenario whose world to play in (default: the default ride)");
    options.Folder("--game-dir", soak.gameDir,
                   "Game folder to run in, whose Kelvane.ini the soak garbles and deletes (default: a fresh temporary "
                   "folder)");
    options.OutputFile("--trace", soak.trace, "Write one JSON line per frame to this file (- for standard output)",
                       StandardOutput::Allowed);
    options.Example("kelvane-sim soak --frames 100000 --seed 7   (the same seed replays the same run)");
    options.Check([] { return OutputClash(soak.scenario, {{"--trace", soak.trace}}); });
}

// Runs with whatever the option parsing left in soak, defaults included.
int SoakCommand() { return RunSoakCommand(soak); }

}  // namespace kelvane_sim
