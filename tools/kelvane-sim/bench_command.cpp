// kelvane-sim bench: what the plug-in costs per frame in each phase, against the minimal
// world, with the figures around it: the stand-in hook's share, the configuration
// reload, and the speed of the whole stand-in on the default ride.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/frame_player.h"
#include "command_options.h"
#include "commands.h"
#include "config/config_reader.h"
#include "config/default_config_writer.h"
#include "default_scenario.h"
#include "game_folder.h"
#include "hook/hook.h"
#include "host/natives.h"
#include "plugin_module.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "world/simulation.h"

namespace kelvane_sim {

namespace {

// AddBenchOptions' parsing fills the file-scope copy of this struct. Any option that is absent
// keeps its default below.
struct BenchOptions {
    std::optional<std::filesystem::path> json;  // the same figures as JSON
    double minTime = 0.1;                        // seconds of each run of each benchmark
    int repetitions = 5;                         // runs; their median is reported
};

// What the command line gives bench.
BenchOptions bench;

// This is the plug-in time allowed per frame, in microseconds. Only phases with everyFrame set are
// held to it.
constexpr double TargetMicroseconds = 2.0;
// Frames per script slice, and so per benchmark iteration.
constexpr int FramesPerSlice = 1000;
// Each name is both the registered benchmark's name and the key its figure is read back by. Phase
// benchmarks use the phase's own name, so none of these may equal a phase name, or one figure
// would overwrite the other.
const std::string TimingName = "timing";
const std::string SwitchName = "script switch";
const std::string NativeCallName = "native call";
const std::string ReloadName = "configuration reload";
const std::string RideName = "default ride";

struct Figure {
    double seconds = 0.0;  // median per iteration
    std::map<std::string, double> counters;
};

// Keeps the median of each benchmark (the single run when there is one repetition).
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    // With one repetition no median aggregate is produced, so the single iteration run is kept
    // instead.
    explicit MedianCollector(bool single) : single_(single) {}
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool wanted = single_ ? run.run_type == Run::RT_Iteration : run.aggregate_name == "median";
            if (!wanted || run.error_occurred) continue;
            // The key is the name given to RegisterBenchmark. A later run under the same name
            // overwrites the earlier figure.
            Figure& figure = figures[run.run_name.function_name];
            // The adjusted time is per iteration in the run's unit, and dividing by the unit's
            // multiplier gives seconds. Example: 1500 in nanoseconds / 1e9 = 1.5e-6 s.
            figure.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The counters include the phases' natives and the ride's frames, which the report
            // reads back by name.
            for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
        }
    }
    std::map<std::string, Figure> figures;

private:
    bool single_;
};

double Microseconds(double seconds) { return seconds * 1e6; }

// With manual time, an iteration costs what the body passes to SetIterationTime, not what the wall
// clock shows around it.
void Register(const std::string& name, const BenchOptions& options, std::function<void(benchmark::State&)> body,
              bool manualTime) {
    benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(name.c_str(), body);
    bench->MinTime(options.minTime)->Repetitions(options.repetitions)->ReportAggregatesOnly(true)->Unit(
        benchmark::kNanosecond);
    if (manualTime) {
        bench->UseManualTime();
    } else {
        bench->UseRealTime();
    }
}

// The lambdas capture player, phases and ride by reference, so all three must outlive
// RunSpecifiedBenchmarks. RunBenchCommand keeps them on its stack until after it returns.
void RegisterAll(const BenchOptions& options, FramePlayer& player, const std::vector<PhaseFrame>& phases,
                 const sim::Scenario& ride) {
    for (const PhaseFrame& phase : phases) {
        Register(phase.name, options, [&player, &phase](benchmark::State& state) {
            // Install does nothing if the player is already installed. It re-registers the world
            // when the ride benchmark has called Forget.
            player.Install();
            int natives = 0;
            for (auto _ : state) {
                // One iteration plays 1000 frames in a single slice. Its time is the sum measured
                // inside the script, which leaves the hook's switch into the script out.
                const FrameCost cost = player.Play(phase, FramesPerSlice);
                state.SetIterationTime(cost.seconds);
                // The call log is cleared before each frame, so this is the count of the last
                // frame of the last iteration.
                natives = cost.nativeCalls;
            }
            state.counters["natives"] = natives;
        }, true);
    }
    Register(TimingName, options, [&player](benchmark::State& state) {
        player.Install();
        // This measures 1000 empty timed frames per iteration. RunBenchCommand divides the result
        // by FramesPerSlice to get the cost of timing one frame.
        for (auto _ : state) state.SetIterationTime(player.TimeNothing(FramesPerSlice));
    }, true);
    Register(SwitchName, options, [&player](benchmark::State& state) {
        player.Install();
        // This uses real time, because the cost is the whole switch into a script that only
        // yields.
        for (auto _ : state) player.PlayEmpty();
    }, false);
    Register(NativeCallName, options, [&player](benchmark::State& state) {
        player.Install();
        for (auto _ : state) {
            // Clearing the log keeps it from growing over millions of iterations. That growth
            // would be charged to the call being measured.
            sim::hook::ClearCallLog();
            benchmark::DoNotOptimize(kelvane::GET_FRAME_TIME());
        }
    }, false);
    Register(ReloadName, options, [](benchmark::State& state) {
        // Each iteration both writes and loads, so the figure is the cost of the pair. The report
        // says so.
        kelvane::Settings settings;
        kelvane::WriteDefaultConfig(settings);  // the default file, which the reloads then read
        for (auto _ : state) {
            kelvane::WriteDefaultConfig(settings);
            kelvane::LoadSettings(settings);
        }
    }, false);
    Register(RideName, options, [&player, &ride](benchmark::State& state) {
        std::uint64_t frames = 0;
        // Each iteration builds a fresh simulation and loads and unloads the plug-in, so every
        // ride starts the same. The frame count kept is the last ride's.
        for (auto _ : state) {
            sim::Simulation simulation;
            sim::ScenarioRunner runner(ride, simulation);
            LoadPlugin();
            frames = runner.Run(nullptr, nullptr).frames;
            UnloadPlugin();
        }
        // The ride leaves the hook without the bench's world, so the next Install must register it
        // again.
        player.Forget();
        state.counters["frames"] = static_cast<double>(frames);
    }, false);
}

int RunBenchCommand(const BenchOptions& options) {
    std::optional<std::filesystem::path> json;
    if (options.json) json = std::filesystem::absolute(*options.json);
    const sim::Scenario ride = sim::ParseScenario(DefaultScenarioText, "the default ride");
    GameFolder folder(std::nullopt);
    FramePlayer player;
    const std::vector<PhaseFrame> phases = PhaseFrames();
    RegisterAll(options, player, phases, ride);

    // Google Benchmark gets a command line with only the program name, so none of its own flags
    // are read from the user's. Its settings come only from Register.
    char programName[] = "kelvane-sim";
    char* arguments[] = {programName, nullptr};
    int argumentCount = 1;
    benchmark::Initialize(&argumentCount, arguments);
    MedianCollector collector(options.repetitions == 1);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // Clears the bench's natives and script from the hook before the report is printed.
    sim::hook::Reset();

    const auto& figures = collector.figures;
    // Each iteration of the native-call benchmark is one call, so this is the cost per call in
    // seconds.
    const double nativeCall = figures.at(NativeCallName).seconds;
    // Example: a timing iteration of 20 µs over 1000 frames gives 0.02 µs per frame.
    const double timing = figures.at(TimingName).seconds / FramesPerSlice;
    nlohmann::ordered_json report;
    report["repetitions"] = options.repetitions;
    report["target_us"] = TargetMicroseconds;
    std::vector<std::string> overTarget;

    char line[200];
    std::cout << "kelvane-sim bench: medians of " << options.repetitions << " runs, in microseconds\n";
    std::cout << "frame: the plug-in's frame update on the script context, less the cost of timing it\n";
    std::cout << "plug-in: the frame less the stand-in hook's dispatch of its native calls\n\n";
    std::snprintf(line, sizeof line, "%-36s %10s %8s %10s\n", "phase", "frame", "natives", "plug-in");
    std::cout << line;
    for (const PhaseFrame& phase : phases) {
        const Figure& figure = figures.at(phase.name);
        // Example: a phase iteration of 1.5 ms gives 1.5 µs per frame, and 1.48 µs after the 0.02
        // µs of timing. Noise below the timing cost clamps to 0.
        const double frame = std::max(0.0, figure.seconds / FramesPerSlice - timing);
        const double natives = figure.counters.at("natives");
        // Example: 12 native calls at 0.05 µs take 0.6 µs off 1.48 µs, which leaves 0.88 µs of
        // plug-in time. This is also clamped at 0.
        const double own = std::max(0.0, frame - natives * nativeCall);
        std::snprintf(line, sizeof line, "%-36s %10.3f %8.0f %10.3f\n", phase.name.c_str(), Microseconds(frame),
                      natives, Microseconds(own));
        std::cout << line;
        report["phases"].push_back({{"phase", phase.name},
                                    {"frame_us", Microseconds(frame)},
                                    {"native_calls", natives},
                                    {"plugin_us", Microseconds(own)}});
        // Phases with everyFrame false, such as the boarding press that reloads the configuration,
        // never count against the target.
        if (phase.everyFrame && Microseconds(own) > TargetMicroseconds) overTarget.push_back(phase.name);
    }
    std::cout << "(the boarding press reads Kelvane.ini once per press: the per-frame target is not for it)\n";
    std::cout << "\ntarget: at most " << TargetMicroseconds << " us of plug-in time per frame in every phase: ";
    if (overTarget.empty()) {
        std::cout << "met\n";
    } else {
        std::cout << "exceeded in";
        // The first name is preceded by a space and each later one by a comma. This relies on
        // phase names being distinct.
        for (const std::string& name : overTarget) std::cout << (name == overTarget.front() ? " " : ", ") << name;
        std::cout << '\n';
    }
    report["target_met"] = overTarget.empty();

    const double switchSeconds = figures.at(SwitchName).seconds;
    const double reload = figures.at(ReloadName).seconds;
    const Figure& rideFigure = figures.at(RideName);
    const double rideFrames = rideFigure.counters.at("frames");
    // This guards against a zero time, so the division never runs on it.
    const double framesPerSecond = rideFigure.seconds > 0.0 ? rideFrames / rideFigure.seconds : 0.0;
    std::snprintf(line, sizeof line,
                  "\nstand-in hook: %.3f us a native call, %.3f us a script switch; timing a frame: %.3f us\n",
                  Microseconds(nativeCall), Microseconds(switchSeconds), Microseconds(timing));
    std::cout << line;
    std::snprintf(line, sizeof line, "configuration reload (writer and loader over the default file): %.1f us\n",
                  Microseconds(reload));
    std::cout << line;
    std::snprintf(line, sizeof line, "whole stand-in on the default ride: %.0f frames in %.2f ms, %.0f frames per second\n",
                  rideFrames, rideFigure.seconds * 1e3, framesPerSecond);
    std::cout << line;
    report["native_call_us"] = Microseconds(nativeCall);
    report["script_switch_us"] = Microseconds(switchSeconds);
    report["timing_us"] = Microseconds(timing);
    report["config_reload_us"] = Microseconds(reload);
    report["default_ride"] = {{"frames", rideFrames}, {"ms", rideFigure.seconds * 1e3}, {"frames_per_second", framesPerSecond}};

    // The JSON is written only after everything is printed, so a failed write still leaves the
    // figures on the screen.
    if (json) {
        std::ofstream out(*json, std::ios::binary);
        out << report.dump(2) << '\n';
        // The stream's state is checked after writing, so the check catches a failure to open the
        // file or to write to it. Either way the command ends with 2.
        if (!out) {
            std::cerr << "kelvane-sim: cannot write " << json->string() << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace

// --json refuses "-" because the report always goes to a file. The limits on the other two options
// are enforced on the text before it is converted.
void AddBenchOptions(CommandOptions& options) {
    options.OutputFile("--json", bench.json, "Also write the figures to this file as JSON", StandardOutput::Refused);
    options.Decimal("--min-time", bench.minTime, 0.001, 60.0, "seconds", "SECONDS",
                    "Seconds of each run of each benchmark, from 0.001 to 60 (default: 0.1)");
    options.WholeNumber("--repetitions", bench.repetitions, 1, 1000, "N",
                        "Runs of each benchmark, from 1 to 1000; the median is reported (default: 5)");
    options.Example("kelvane-sim bench --json bench.json --repetitions 9");
}

// This reads the file-scope options, so it must run after the command line has been parsed into
// them.
int BenchCommand() { return RunBenchCommand(bench); }

}  // namespace kelvane_sim
