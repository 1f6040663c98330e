/*
 * Plays a scenario frame by frame against the simulation and gathers a report. The constructor
 * rejects frame times that would not advance the clock, then builds the world. Run loops while
 * game time is below the duration and the frame count is below MaxFrames; each frame fires due
 * events at the frame's start time, runs the simulation with the controls held at that time, lets
 * each expectation check observe the world, and feeds the optional trace, timeline, ride recorder
 * and progress callback. After the loop it collects the check results and the hook's native-call
 * figures. inputStarted_, eventFired_ and walking_ belong to the runner and carry over from frame
 * to frame.
 */
#include "run/scenario_run.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "hook/hook.h"
#include "outputs/ride_recorder.h"
#include "outputs/timeline.h"
#include "outputs/trace.h"

namespace sim {

namespace {

// A run whose frame times never advance the clock still ends.
constexpr std::uint64_t MaxFrames = ScenarioMaxFrames;

}  // namespace

int ScenarioReport::Failures() const {
    int failures = 0;
    // Counts expectation results only, not the native-call failures that WriteRunReport adds.
    for (const ExpectationResult& result : results) failures += result.met ? 0 : 1;
    return failures;
}

void PrepareGameFolder(const Scenario& scenario) {
    // Written in binary so that the bytes stay as given; a scenario without an ini leaves any
    // existing file untouched.
    if (scenario.ini) std::ofstream("Kelvane.ini", std::ios::binary) << *scenario.ini;
}

ScenarioRunner::ScenarioRunner(const Scenario& scenario, Simulation& simulation)
    : scenario_(scenario),
      simulation_(simulation),
      inputStarted_(scenario.inputs.size(), false),
      eventFired_(scenario.events.size(), false) {
    // A frame time that is not above 0 would hold the clock still, and the run would end
    // only at its frame limit.
    bool frameTimesAdvance = std::isfinite(scenario.frameTime) && scenario.frameTime > 0.0f;
    for (const FrameTimeOverride& change : scenario.frameTimeOverrides) {
        // Every override must also be finite and above 0, so one bad override rejects the whole
        // scenario; NaN fails isfinite.
        frameTimesAdvance = frameTimesAdvance && std::isfinite(change.frameTime) && change.frameTime > 0.0f;
    }
    // Thrown before BuildWorld, so a rejected scenario leaves the world unbuilt.
    if (!frameTimesAdvance) throw std::invalid_argument("a scenario's frame times must be above 0 and finite");
    BuildWorld(scenario, simulation.world());
}

std::set<int> ScenarioRunner::HeldAt(double time) {
    std::set<int> held;
    for (std::size_t i = 0; i < scenario_.inputs.size(); ++i) {
        const InputSpec& input = scenario_.inputs[i];
        // An input is not held before its start time.
        if (time < input.at) continue;
        // Every input is held for at least one frame, however short its hold.
        if (!inputStarted_[i] || time < input.at + input.hold) held.insert(input.control);
        inputStarted_[i] = true;
    }
    return held;
}

void ScenarioRunner::FireEventsDue(double time) {
    World& world = simulation_.world();
    for (std::size_t i = 0; i < scenario_.events.size(); ++i) {
        const EventSpec& event = scenario_.events[i];
        // Each event fires once, on the first frame starting at or after its time; events due on
        // the same frame fire in scenario order.
        if (eventFired_[i] || time < event.at) continue;
        eventFired_[i] = true;
        switch (event.kind) {
            case EventSpec::Kind::TrainVanishes: world.VanishTrain(event.train); break;
            case EventSpec::Kind::PlayerDies: {
                Respawn respawn;
                // Fields the event leaves unset keep the Respawn defaults.
                respawn.after = event.respawnAfter.value_or(respawn.after);
                respawn.at = event.position.value_or(respawn.at);
                respawn.headingDegrees = event.heading;
                world.KillPlayer(respawn);
                break;
            }
            case EventSpec::Kind::PlayerArrested:
                world.ArrestPlayer(event.position.value_or(DefaultArrestPoint), event.heading);
                break;
            case EventSpec::Kind::EngineerDies:
                // The engineer is whoever sits in the driver seat of the train's car 0.
                world.KillPed(world.PedInSeat(world.FindTrainCar(event.train, 0), DriverSeat));
                break;
            // Position is dereferenced without a check, so PlayerWalksTo and PlayerTeleports
            // events must carry one.
            case EventSpec::Kind::PlayerWalksTo: world.WalkPedTo(world.PlayerPed(), *event.position, event.speed); break;
            case EventSpec::Kind::PlayerTeleports:
                world.PlacePed(world.PlayerPed(), *event.position, event.heading);
                break;
            case EventSpec::Kind::BlockDoor:
                world.BlockDoor(world.FindTrainCar(event.train, event.car), event.door, event.limit);
                break;
            // Only stored here and applied below on every frame; a later PlayerWalks event
            // replaces an earlier one.
            case EventSpec::Kind::PlayerWalks: walking_ = event; break;
        }
    }
    // As a play page's keys do: told every frame, so that a player who steps out of a
    // seat with a key held walks on.
    if (walking_) {
        world.WalkPedInDirection(world.PlayerPed(), walking_->direction,
                                 walking_->run ? Gait::Run : Gait::Walk);
    }
}

ScenarioReport ScenarioRunner::Run(std::ostream* trace, std::ostream* timeline) {
    RunOutputs outputs;
    outputs.trace = trace;
    outputs.timeline = timeline;
    return Run(outputs);
}

ScenarioReport ScenarioRunner::Run(const RunOutputs& outputs) {
    World& world = simulation_.world();
    std::vector<ExpectationCheck> checks;
    for (const Expectation& expectation : scenario_.expectations) checks.emplace_back(expectation);
    std::optional<Timeline> timeline;
    if (outputs.timeline != nullptr) timeline.emplace(*outputs.timeline);
    std::optional<RideRecorder> recorder;
    if (outputs.rideRecord != nullptr) recorder.emplace(world, scenario_.name, scenario_.duration);

    std::uint64_t frame = 0;
    while (world.GameTime() < scenario_.duration && frame < MaxFrames) {
        const double frameStart = world.GameTime();
        // Events fire and controls are sampled at the frame's start, before the frame runs, so
        // that same frame sees their effects.
        FireEventsDue(frameStart);
        // FrameTimeOf chooses the time step by frame index, which is how frame-time overrides take
        // effect.
        simulation_.RunFrame(FrameTimeOf(scenario_, frame), HeldAt(frameStart));
        // Checks see the world after the frame, stamped with the time the frame started.
        for (ExpectationCheck& check : checks) check.ObserveFrame(frameStart, world);
        // The size of the hook's call log is passed as the count of native calls so far.
        if (outputs.trace != nullptr) WriteTraceLine(*outputs.trace, world, frameStart, hook::CallLog().size());
        if (timeline) timeline->Frame(frameStart, world);
        if (recorder) recorder->Frame(frameStart, world);
        if (outputs.progress) outputs.progress(world.GameTime(), scenario_.duration);
        ++frame;
    }
    // The ride record is handed over only once the loop has ended.
    if (recorder) *outputs.rideRecord = recorder->Finish(world);

    ScenarioReport report;
    // The final game time lets unfinished checks say when the run ended.
    for (const ExpectationCheck& check : checks) report.results.push_back(check.Finish(world.GameTime()));
    report.frames = frame;
    report.gameTime = world.GameTime();
    report.nativeCalls = hook::TotalNativeCalls();
    report.unknownNatives = hook::UnknownNatives();
    report.nativesGivenNonFiniteFloats = hook::NativesGivenNonFiniteFloats();
    // Each argument-count entry becomes one described line, in the order the hook's map keeps.
    for (const auto& [hash, fault] : hook::ArgumentCountFaults()) report.argumentCountFaults.push_back(hook::Describe(fault));
    return report;
}

}  // namespace sim
