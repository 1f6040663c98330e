#include "bench/frame_player.h"

#include <chrono>
#include <string>

#include "bench/minimal_world.h"
#include "config/settings.h"
#include "hook/hook.h"
#include "script_hook.h"
#include "world/control_table.h"

namespace kelvane_sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Enter = sim::ControlNumber("enter");
constexpr int Throttle = sim::ControlNumber("throttle");

// The script's side: frame updates, each timed where it runs.
struct Slice {
    const PhaseFrame* phase = nullptr;
    int frames = 0;
    kelvane::CabState state;
    double seconds = 0.0;
    int nativeCalls = 0;
};
Slice slice;

void TimedFrameScript() {
    for (;;) {
        double seconds = 0.0;
        for (int frame = 0; frame < slice.frames; ++frame) {
            if (slice.phase != nullptr) slice.state = slice.phase->state;
            sim::hook::ClearCallLog();
            const Clock::time_point start = Clock::now();
            if (slice.phase != nullptr) slice.phase->step(slice.state);
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        slice.seconds = seconds;
        slice.nativeCalls = static_cast<int>(sim::hook::CallLog().size());
        scriptWait(0);
    }
}

kelvane::CabState InCab() {
    kelvane::CabState state;
    state.phase = kelvane::CabPhase::InCab;
    state.train = BenchTrain;
    state.scannedModel = kelvane::FreightLocomotiveModel;
    state.speed = 10.0f;
    state.direction = 1;
    state.prevForwardY = 1.0f;
    return state;
}

// Handed to the engineer, who follows the player 100 m ahead at 10 m/s.
kelvane::CabState LeftToTheEngineer(int framesSinceEvaluation) {
    kelvane::CabState state;
    state.train = BenchTrain;
    state.autopilotTrain = BenchTrain;
    state.engineerMode = kelvane::EngineerMode::FollowPlayer;
    state.autopilotPhase = kelvane::AutopilotPhase::DriveForward;
    state.autopilotSpeed = 10.0f;
    state.autopilotFrameCount = framesSinceEvaluation;
    return state;
}

// On foot among 20 wrecks at rest that have been watched long enough to explode.
kelvane::CabState AmongWrecks(float timeSincePass) {
    kelvane::CabState state;
    for (int i = 0; i < 20; ++i) {
        const BenchPoint at = BenchWreckPosition(BenchFirstWreck + i);
        kelvane::WreckRecord wreck;
        wreck.vehicle = BenchFirstWreck + i;
        wreck.lastPosition = {at.x, at.y, at.z};
        wreck.samples = 4;
        state.wrecks.push_back(wreck);
    }
    state.wreckCount = 20;
    state.wreckCheckTime = timeSincePass;
    return state;
}

}  // namespace

std::vector<PhaseFrame> PhaseFrames() {
    kelvane::CabState boarding;
    boarding.phase = kelvane::CabPhase::Boarding;
    boarding.train = BenchTrain;
    boarding.scannedModel = kelvane::FreightLocomotiveModel;
    // Standing where the player stood in the frame before: the hold goes on.
    boarding.holdPlayerPosition = {BenchPlayerAt.x, BenchPlayerAt.y, BenchPlayerAt.z};
    boarding.holdFrameTime = 1.0f / 60.0f;
    kelvane::CabState derailed = InCab();
    derailed.derailed = true;
    std::vector<PhaseFrame> phases = {
        {"on foot", kelvane::CabState{}, {}},
        // The enter key goes down beside the locomotive: the configuration is read
        // again, the player is found too far away to board, and the frame ends.
        {"boarding press (reads Kelvane.ini)", kelvane::CabState{}, {Enter}, {Enter}, false},
        {"boarding", boarding, {Enter}},
        {"in the cab", InCab(), {Throttle}},
        {"derailed", derailed, {}},
    };
    for (const int rate : EvaluationFrameRates) {
        phases.push_back({"autopilot, evaluation at " + std::to_string(rate) + " fps", EngineerEvaluating(), {}, {},
                          true, 1.0f / static_cast<float>(rate)});
    }
    phases.push_back({"autopilot, plain frame", LeftToTheEngineer(0), {}});
    phases.push_back({"20 wrecks, plain frame", AmongWrecks(0.0f), {}});
    // More than 0.2 s since the last pass: this frame samples every wreck.
    phases.push_back({"20 wrecks, sampling pass", AmongWrecks(0.25f), {}});
    return phases;
}

// The evaluation comes when the count passes 20.
kelvane::CabState EngineerEvaluating() { return LeftToTheEngineer(20); }

void FramePlayer::Install() {
    if (installed_) return;
    sim::hook::Reset();
    RegisterMinimalWorld();
    // The frames read the plug-in's own record, as in the game.
    kelvane::ApplyDefaults(kelvane::settings);
    scriptRegister(&module_, TimedFrameScript);
    installed_ = true;
}

FrameCost FramePlayer::Play(const PhaseFrame& phase, int frames) {
    HoldControls(phase.heldControls, phase.justPressed);
    SetBenchFrameTime(phase.frameTime);
    slice.phase = &phase;
    slice.frames = frames;
    sim::hook::RunScripts(0);
    return {slice.seconds, slice.nativeCalls};
}

double FramePlayer::TimeNothing(int frames) {
    slice.phase = nullptr;
    slice.frames = frames;
    sim::hook::RunScripts(0);
    return slice.seconds;
}

void FramePlayer::PlayEmpty() {
    slice.frames = 0;
    sim::hook::RunScripts(0);
}

}  // namespace kelvane_sim
