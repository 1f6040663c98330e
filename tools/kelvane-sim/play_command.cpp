// kelvane-sim play: the plug-in and the world in real time, watched and driven from a
// browser page served on the loopback address.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "command_options.h"
#include "commands.h"
#include "default_scenario.h"
#include "game_folder.h"
#include "host_api/kelvane_sim_host.h"
#include "option_values.h"
#include "stand_in_lines.h"
#include "play/play_page.h"
#include "play/play_server.h"
#include "plugin_module.h"
#include "stop_signals.h"

namespace kelvane_sim {

namespace {

struct PlayOptions {
    std::optional<std::filesystem::path> scenario;  // default: the default ride's world
    std::optional<std::filesystem::path> gameDir;   // default: a fresh temporary folder
    int port = 0;                                   // 0: a free one
    std::optional<std::filesystem::path> record;    // the ride as a scenario file, written on stop
    bool replaceRecording = false;                  // the file that record names, if there is one
    std::optional<std::filesystem::path> trace;     // one JSON line per frame
};

// What the command line gives play.
PlayOptions play;

using Clock = std::chrono::steady_clock;

constexpr double FramesPerSecond = 60.0;
constexpr float FrameTime = static_cast<float>(1.0 / FramesPerSecond);
constexpr auto FramePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FramesPerSecond));
// Behind by more than this (a stopped process, a busy machine), the clock starts afresh
// instead of running frames back to back to catch up.
constexpr auto MaxLag = std::chrono::milliseconds(250);
constexpr double TrackSampleSpacing = 2.0;  // m

// The keys the pages hold, handed from the server's threads to the world's loop.
class HeldKeys {
public:
    struct Snapshot {
        KeyMessage message;
        Clock::time_point arrived;
    };
    void Set(const KeyMessage& message) {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = {message, Clock::now()};
    }
    void ReleaseAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_.message.input = {};
    }
    Snapshot Latest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return latest_;
    }

private:
    std::mutex mutex_;
    Snapshot latest_;
};

void ToString(void* context, const char* line) { *static_cast<std::string*>(context) = line; }
void RecordingRefused(void*, const char* why) { std::cerr << "kelvane-sim play: --record: " << why << '\n'; }

// Frames per second of wall time, over about the last second.
class FrameRate {
public:
    void Count(Clock::time_point now) {
        ++frames_;
        const double elapsed = std::chrono::duration<double>(now - since_).count();
        if (elapsed >= 1.0) {
            perSecond_ = frames_ / elapsed;
            frames_ = 0;
            since_ = now;
        }
    }
    double PerSecond() const { return perSecond_; }

private:
    Clock::time_point since_ = Clock::now();
    int frames_ = 0;
    double perSecond_ = 0.0;
};

std::string Envelope(double fps, std::uint64_t keySequence, double keyDelayMs, const std::string& recording,
                     const std::string& world) {
    char head[160];
    std::snprintf(head, sizeof head, "{\"fps\":%.1f,\"keys\":{\"seq\":%llu,\"delay_ms\":%.2f},\"recording\":", fps,
                  static_cast<unsigned long long>(keySequence), keyDelayMs);
    return head + recording + ",\"world\":" + world + "}";
}

// A file name as a JSON string, or null.
std::string JsonName(const std::optional<std::filesystem::path>& file) {
    if (!file) return "null";
    std::string text = "\"";
    for (char c : file->filename().string()) {
        if (c == '"' || c == '\\') text += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) text += c;
    }
    return text + "\"";
}

void ToFile(void* context, const char* line) { *static_cast<std::ofstream*>(context) << line << '\n'; }

// Plays frames in real time until a stop signal, publishing each to the pages.
void PlayInRealTime(PlayServer& server, HeldKeys& keys, const std::string& recording, std::ofstream* trace) {
    FrameRate rate;
    std::uint64_t appliedSequence = 0;
    double keyDelayMs = 0.0;
    std::string world;
    Clock::time_point next = Clock::now();
    while (!StopSignals::Requested()) {
        const Clock::time_point start = Clock::now();
        const HeldKeys::Snapshot held = keys.Latest();
        if (held.message.sequence != appliedSequence) {
            appliedSequence = held.message.sequence;
            keyDelayMs = std::chrono::duration<double, std::milli>(start - held.arrived).count();
        }
        const HeldInput& input = held.message.input;
        KsimWalkPlayer(static_cast<float>(input.walkX), static_cast<float>(input.walkY), input.running ? 1 : 0);
        KsimPlayFrame(input.controls.data(), static_cast<int>(input.controls.size()), FrameTime);
        if (trace != nullptr) KsimTraceFrame(ToFile, trace);
        KsimDescribeFrame(ToString, &world);
        rate.Count(start);
        server.Publish(Envelope(rate.PerSecond(), appliedSequence, keyDelayMs, recording, world));

        next += FramePeriod;
        const Clock::time_point now = Clock::now();
        if (now - next > MaxLag) next = now;
        std::this_thread::sleep_until(next);
    }
}

int RunPlayCommand(const PlayOptions& options) {
    // From the start, so that a stop while starting up still cleans up.
    StopSignals signals;
    std::optional<std::string> scenarioPath;
    if (options.scenario) scenarioPath = std::filesystem::absolute(*options.scenario).string();
    // Named from the caller's folder, before the game folder becomes the current one.
    std::optional<std::filesystem::path> recordPath, tracePath;
    if (options.record) recordPath = std::filesystem::absolute(*options.record);
    if (options.trace) tracePath = std::filesystem::absolute(*options.trace);
    GameFolder folder(options.gameDir);
    const int loaded = scenarioPath ? KsimLoadScenarioFile(scenarioPath->c_str(), StandInLineToStderr, nullptr)
                                    : KsimLoadScenarioText(DefaultScenarioText, "the default ride", StandInLineToStderr, nullptr);
    if (loaded != 0) return 2;
    if (recordPath) {
        // Known before the ride, not after it: a ride that cannot be kept is not played.
        std::error_code error;
        const bool existed = std::filesystem::exists(*recordPath, error);
        if (!std::ofstream(*recordPath, std::ios::binary | std::ios::app)) {
            std::cerr << "kelvane-sim play: cannot write the recording " << options.record->string() << '\n';
            return 2;
        }
        if (!existed) std::filesystem::remove(*recordPath, error);
        // With the Kelvane.ini the plug-in is about to read, the game folder's own included.
        if (KsimRecordPlay(RecordingRefused, nullptr) != 0) return 2;
    }
    std::ofstream trace;
    if (options.trace) {
        trace.open(*tracePath, std::ios::binary);
        if (!trace) {
            std::cerr << "kelvane-sim play: cannot write the trace " << options.trace->string() << '\n';
            return 2;
        }
    }

    std::string scene;
    KsimDescribeScene(TrackSampleSpacing, ToString, &scene);
    HeldKeys keys;
    PlayServer server(
        PlayPageHtml, scene, [&keys](const KeyMessage& message) { keys.Set(message); },
        [&keys] { keys.ReleaseAll(); });
    try {
        server.Start(options.port);
    } catch (const std::exception& error) {
        std::cerr << "kelvane-sim play: " << error.what() << '\n';
        return 2;
    }

    LoadPlugin();
    std::cout << "kelvane-sim play: open http://127.0.0.1:" << server.Port() << "/ in a browser\n"
              << "kelvane-sim play: game folder " << folder.Path().string()
              << (folder.Temporary() ? " (removed on stop)" : "") << '\n';
    if (isatty(STDOUT_FILENO)) std::cout << "Press Ctrl-C to stop.\n";
    std::cout.flush();

    PlayInRealTime(server, keys, JsonName(recordPath), options.trace ? &trace : nullptr);

    server.Stop();
    UnloadPlugin();
    std::printf("kelvane-sim play: stopped after %llu frames, %.1f s of game time\n",
                static_cast<unsigned long long>(KsimFrameNumber()), KsimGameTimeSeconds());
    const int unknown = KsimUnknownNatives(nullptr, 0);
    if (unknown > 0) std::printf("kelvane-sim play: the plug-in called %d natives the world does not know\n", unknown);
    int status = 0;
    if (options.trace) {
        trace.close();
        if (!trace) {
            std::fprintf(stderr, "kelvane-sim play: cannot write the trace %s\n", options.trace->string().c_str());
            status = 2;
        }
    }
    if (recordPath) {
        if (KsimWriteRecording(recordPath->string().c_str(), StandInLineToStderr, nullptr) == 0) {
            std::printf("kelvane-sim play: recorded the ride into %s; kelvane-sim run replays it\n",
                        recordPath->string().c_str());
        } else {
            status = 2;
        }
    }
    std::fflush(stdout);
    return status;
}

}  // namespace

void AddPlayOptions(CommandOptions& options) {
    options.ExistingFile("scenario", play.scenario, "Scenario file (TOML; default: the default ride's world)");
    options.WholeNumber("--port", play.port, 1, 65535, "PORT",
                        "Port on 127.0.0.1, from 1 to 65535 (default: a free one)");
    options.Folder("--game-dir", play.gameDir, "Game folder to run in (default: a fresh temporary folder)");
    options.Example("kelvane-sim play scenarios/tram_ride.toml --port 8080   (then open the address it prints)");
    options.OutputFile("--record", play.record,
                       "On stop, write the ride as a scenario file that kelvane-sim run replays frame for frame",
                       StandardOutput::Refused);
    options.Flag("--force", play.replaceRecording, "Replace the --record file if it exists");
    options.OutputFile("--trace", play.trace, "Write one JSON line per frame into this file, as run --trace does",
                       StandardOutput::Refused);
    // Known before the ride: a recording never replaces a file unasked, and no output is
    // written over the scenario being played or over another output.
    options.Check([]() -> std::string {
        if (play.record && std::filesystem::exists(*play.record) && !play.replaceRecording) {
            return "--record: " + play.record->string() + " exists; add --force to replace it";
        }
        return OutputClash(play.scenario, {{"--trace", play.trace}, {"--record", play.record}});
    });
}

int PlayCommand() { return RunPlayCommand(play); }

}  // namespace kelvane_sim
