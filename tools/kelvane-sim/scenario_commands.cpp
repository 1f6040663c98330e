// kelvane-sim ride and run: a scenario played with the plug-in, its timeline or trace, the
// outcome of its expectations and, in the Linux tool, pictures of the ride.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "command_options.h"
#include "commands.h"
#include "default_scenario.h"
#include "game_folder.h"
#include "host_api/kelvane_sim_host.h"
#include "option_values.h"
#include "stand_in_lines.h"
#include "pictures/ride_pictures.h"
#include "plugin_module.h"
#include "progress.h"
#include "stop_signals.h"

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

struct ScenarioOptions {
    std::optional<fs::path> gameDir;  // default: a fresh temporary folder
    std::optional<fs::path> trace;    // one JSON line per frame; "-" for standard output
    std::optional<fs::path> out;      // the folder for hud.png, ride.png and map.png
    ProgressStyle progress = ProgressStyle::Automatic;
};

// What the command line gives ride, and run.
ScenarioOptions ride;
fs::path runScenario;
ScenarioOptions run;

void AddScenarioOptions(CommandOptions& options, ScenarioOptions& values) {
    options.Folder("--game-dir", values.gameDir, "Game folder to run in (default: a fresh temporary folder)");
    options.OutputFile("--trace", values.trace,
                       "Write one JSON line per frame to this file (- for standard output) instead of the timeline",
                       StandardOutput::Allowed);
    options
        .FolderToWrite("--out", values.out,
                       "Also write hud.png, ride.png and map.png into this folder (Linux tool only)")
        .OnlyInTheLinuxTool();
    options.Choice("--progress", values.progress,
                   {{"auto", ProgressStyle::Automatic},
                    {"bar", ProgressStyle::Bar},
                    {"lines", ProgressStyle::Lines},
                    {"none", ProgressStyle::None}},
                   "Progress on standard error: auto (a bar on a terminal, a line every 10 % elsewhere, none "
                   "when the trace goes to standard output), bar, lines or none");
}

// What the stand-in's sinks write to during a run.
struct RunConsole {
    Progress* progress = nullptr;
    bool showProgress = false;
    GameFolder* folder = nullptr;
    bool progressSharesTerminal = false;  // standard output and the bar on one screen
    std::string rideRecord;
};

// A timeline or report line goes out at once: a reader such as head that has had enough
// and gone ends the run at the next line (SIGPIPE), not a buffer later.
void ToStdout(void* context, const char* line) {
    auto* console = static_cast<RunConsole*>(context);
    if (console->progressSharesTerminal) console->progress->Clear();
    std::cout << line << '\n' << std::flush;
}
// A trace line a frame: buffered, so a pipe that closes ends the run a buffer later.
void TraceToStdout(void*, const char* line) { std::cout << line << '\n'; }
void ReportToStderr(void* context, const char* line) {
    static_cast<RunConsole*>(context)->progress->Clear();
    std::cerr << line << '\n';
}
void KeepRideRecord(void* context, const char* json) { static_cast<RunConsole*>(context)->rideRecord = json; }
// A stop signal ends the run here, between frames: the temporary game folder goes, and
// the exit status says which signal it was. A reader that has gone is told nothing.
void StopIfAsked(RunConsole& console) {
    if (!StopSignals::Requested()) return;
    console.progress->Clear();
    if (!StopSignals::OutputClosed()) std::cout.flush();
    if (console.folder != nullptr) console.folder->Leave();
    if (!StopSignals::OutputClosed()) {
        std::cerr << "kelvane-sim: stopped by " << StopSignals::Name() << '\n';
        std::cerr.flush();
    }
    std::_Exit(StopSignals::ExitStatus());
}

// After every frame.
void FramePlayed(void* context, double played, double duration) {
    auto& console = *static_cast<RunConsole*>(context);
    if (console.showProgress) console.progress->Update(played, duration);
    StopIfAsked(console);
}

bool TraceOnStandardOutput(const ScenarioOptions& options) { return options.trace && *options.trace == "-"; }

// Loads the scenario into a fresh world inside the game folder, starts the plug-in there
// and plays the scenario. The timeline is printed unless a trace is written.
int PlayScenario(const std::string& command, const std::function<int()>& load, const std::string& what,
                 const ScenarioOptions& options) {
    const bool traceToStdout = TraceOnStandardOutput(options);
    std::optional<fs::path> traceFile;
    if (options.trace && !traceToStdout) traceFile = fs::absolute(*options.trace);
    if (options.out && !LinuxTool) {
        std::cerr << "kelvane-sim: " << LinuxToolOnly(command + " --out (hud.png, ride.png, map.png)") << '\n';
        return 2;
    }
    NeedStandIn(command);
    std::optional<fs::path> out;
    if (options.out) {
        out = fs::absolute(*options.out);
        std::error_code error;
        fs::create_directories(*out, error);
        if (!fs::is_directory(*out)) {
            std::cerr << "kelvane-sim: --out: cannot make the folder " << options.out->string() << '\n';
            return 2;
        }
    }

    StopSignals signals(ClosedOutput::Stops);
    const ProgressStyle style = ResolveProgressStyle(options.progress, StandardErrorIsTerminal(), traceToStdout);
    Progress progress(stderr, style, what);
    RunConsole console;
    console.progress = &progress;
    console.progressSharesTerminal = style == ProgressStyle::Bar && StandardOutputIsTerminal();

    GameFolder folder(options.gameDir);
    console.folder = &folder;
    console.showProgress = style != ProgressStyle::None;
    if (load() != 0) return 2;
    StopIfAsked(console);
    LoadPlugin();
    const std::string tracePath = traceFile ? traceFile->string() : std::string();
    KsimPlayOutputs outputs{};
    outputs.tracePath = traceFile ? tracePath.c_str() : nullptr;
    outputs.trace = traceToStdout ? TraceToStdout : nullptr;
    outputs.timeline = options.trace ? nullptr : ToStdout;
    // With the trace on standard output, the report goes to standard error.
    outputs.report = traceToStdout ? ReportToStderr : ToStdout;
    outputs.rideRecord = out ? KeepRideRecord : nullptr;
    outputs.progress = FramePlayed;
    outputs.context = &console;
    const int failures = KsimPlayScenario(&outputs);
    progress.Finish();
    UnloadPlugin();
    StopIfAsked(console);
    if (failures < 0) {
        std::cerr << "kelvane-sim: cannot write the trace to " << tracePath << '\n';
        return 2;
    }
    // Only the Linux tool draws: the Windows tool has refused --out before the run.
    if constexpr (LinuxTool) {
        if (out) {
            std::string error;
            if (!WriteRidePictures(console.rideRecord, *out, error)) {
                std::cerr << "kelvane-sim: " << error << '\n';
                return 2;
            }
            (traceToStdout ? std::cerr : std::cout)
                << "pictures of the ride in " << options.out->string() << ": hud.png, ride.png, map.png\n";
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

void AddRideOptions(CommandOptions& options) {
    AddScenarioOptions(options, ride);
    options.NoPlaceForWords("ride plays the built-in default ride and takes no file; kelvane-sim run FILE plays a "
                            "scenario file");
    options.Example(LinuxTool ? "kelvane-sim ride --out pictures   (the timeline, and hud.png, ride.png, map.png)"
                              : "kelvane-sim ride   (the timeline and the outcome of the expectations)");
}

int RideCommand() {
    return PlayScenario(
        "ride", [] { return KsimLoadScenarioText(DefaultScenarioText, "the default ride", StandInLineToStderr, nullptr); },
        "the default ride", ride);
}

void AddRunOptions(CommandOptions& options) {
    options.ExistingFile("scenario", runScenario, "Scenario file (TOML)").Required();
    AddScenarioOptions(options, run);
    options.Example("kelvane-sim run scenarios/freight_ride.toml --trace ride.jsonl");
    options.Check([] { return OutputClash(runScenario, {{"--trace", run.trace}}); });
}

int RunCommand() {
    const std::string path = fs::absolute(runScenario).string();
    return PlayScenario("run", [&] { return KsimLoadScenarioFile(path.c_str(), StandInLineToStderr, nullptr); },
                        runScenario.filename().string(), run);
}

}  // namespace kelvane_sim
