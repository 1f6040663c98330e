// libFuzzer over scenario files: arbitrary bytes through the loader, then, for a scenario
// that loads, the world builder and a few frames of the world with its events and
// expectations (no plug-in). A finding is a crash or a sanitizer report, a refusal that
// does not say "FILE:LINE:", an exception other than the loader's refusal, a non-finite
// number in a loaded scenario or in the world, or a world that the builder refuses after
// the loader accepted its scenario.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hook/hook.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "world/simulation.h"

namespace {

// The name handed to the loader as the file's origin; a refusal's message must begin with it, then
// a colon and a line number.
constexpr const char* Origin = "fuzz.toml";
// PlayFirstFrames cuts each scenario to this many frames at its base frame time and accepts a run
// of one to this many plus one frames.
constexpr std::uint64_t FramesPlayed = 4;

// Aborts so that libFuzzer keeps the input as a crash; %.*s prints the string views by length,
// since they need not end in a null character.
[[noreturn]] void Finding(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "scenario_fuzzer: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// Each Finite overload aborts on NaN or an infinity, naming the checked value by what.
void Finite(double value, const char* what) {
    if (!std::isfinite(value)) Finding("a non-finite number", what);
}

// All three coordinates are checked under the one name.
void Finite(const sim::Vec3& point, const char* what) {
    Finite(point.x, what);
    Finite(point.y, what);
    Finite(point.z, what);
}

// An unset optional is skipped; a set one is converted to double, so float and integer optionals
// go through the same check.
template <typename Optional>
void FiniteIfSet(const Optional& value, const char* what) {
    if (value) Finite(static_cast<double>(*value), what);
}

void CheckScenario(const sim::Scenario& s) {
    Finite(s.duration, "duration");
    // The negated comparison also catches NaN, which fails > 0; a zero or negative frame time
    // would never carry the clock to the duration.
    if (!(s.frameTime > 0.0f) || !std::isfinite(s.frameTime)) Finding("a frame time that holds the clock still");
    for (const sim::FrameTimeOverride& change : s.frameTimeOverrides) {
        if (!(change.frameTime > 0.0f) || !std::isfinite(change.frameTime)) Finding("an override that holds the clock still");
        // An override may end exactly at ScenarioMaxFrames but not past it.
        if (change.firstFrame + change.frames > sim::ScenarioMaxFrames) Finding("an override past the last frame");
    }
    Finite(s.groundHeight, "ground_height");
    for (const sim::TrackSpec& track : s.tracks) {
        if (track.points.size() < 2) Finding("a track of fewer than two points", track.name);
        for (const sim::Vec3& point : track.points) Finite(point, "a track point");
    }
    for (const sim::ScenarioTrain& train : s.trains) {
        Finite(train.train.distance, "a train's position");
        Finite(train.train.speed, "a train's speed");
        Finite(train.train.cruiseSpeed, "a train's cruise speed");
    }
    Finite(s.playerPosition, "the player's position");
    Finite(s.playerHeading, "the player's heading");
    for (const sim::WallSpec& wall : s.walls) {
        Finite(wall.from, "a wall");
        Finite(wall.to, "a wall");
    }
    // The cars of a train named in the file.
    const auto cars = [&](const std::string& name) {
        for (const sim::ScenarioTrain& train : s.trains) {
            if (train.train.name == name) return train.train.cars.size();
        }
        Finding("a train that the scenario does not have", name);
    };
    for (const sim::InputSpec& input : s.inputs) {
        Finite(input.at, "an input's time");
        Finite(input.hold, "an input's hold");
        // Inputs and events must start strictly before the end: at equal to duration is a finding.
        if (input.at >= s.duration) Finding("an input after the end");
    }
    for (const sim::EventSpec& event : s.events) {
        Finite(event.at, "an event's time");
        if (event.at >= s.duration) Finding("an event after the end");
        // Only BlockDoor events are checked for their car; the cast to size_t turns a negative car
        // into a huge index, so it fails the bound too.
        if (event.kind == sim::EventSpec::Kind::BlockDoor && static_cast<std::size_t>(event.car) >= cars(event.train)) {
            Finding("a door blocked in a car beyond its train");
        }
        Finite(event.limit, "an event's limit");
        if (event.position) Finite(*event.position, "an event's position");
        FiniteIfSet(event.respawnAfter, "respawn_after");
        Finite(event.direction, "an event's direction");
        Finite(event.speed, "an event's speed");
        Finite(event.heading, "an event's heading");
    }
    for (const sim::Expectation& e : s.expectations) {
        Finite(e.from, "an expectation's time");
        Finite(e.to, "an expectation's time");
        // An At expectation needs its from before the end; a span only needs its to not past it,
        // so to equal to duration passes.
        if (e.when == sim::Expectation::When::At ? e.from >= s.duration : e.to > s.duration) {
            Finding("an expectation after the end", e.name);
        }
        // A car is checked only when a door bound is set, the one case here where an expectation
        // names a car and a train.
        if ((e.doorMin || e.doorMax) && static_cast<std::size_t>(e.car) >= cars(*e.train)) {
            Finding("a door looked at in a car beyond its train", e.name);
        }
        if (e.playerNear) Finite(*e.playerNear, "player_near");
        Finite(e.playerNearMax, "player_near_max");
        FiniteIfSet(e.speedMin, "speed_min");
        FiniteIfSet(e.speedMax, "speed_max");
        FiniteIfSet(e.barAt, "bar_at");
        FiniteIfSet(e.barFillMin, "bar_fill_min");
        FiniteIfSet(e.barFillMax, "bar_fill_max");
        FiniteIfSet(e.noBarAt, "no_bar_at");
        FiniteIfSet(e.cruiseMin, "cruise_min");
        FiniteIfSet(e.cruiseMax, "cruise_max");
        FiniteIfSet(e.playerDistanceMin, "player_distance_min");
        FiniteIfSet(e.playerDistanceMax, "player_distance_max");
        FiniteIfSet(e.doorMin, "door_min");
        FiniteIfSet(e.doorMax, "door_max");
    }
}

// Run on the world as built and again after the frames, so a non-finite value from either the
// builder or the frames is caught.
void CheckWorld(const sim::World& world) {
    for (const auto& [handle, vehicle] : world.Vehicles()) {
        Finite(vehicle.position, "a vehicle's position");
        Finite(vehicle.forward, "a vehicle's direction");
        Finite(vehicle.velocity, "a vehicle's velocity");
        for (const float door : vehicle.doors) Finite(door, "a door");
    }
    for (const auto& [handle, ped] : world.Peds()) {
        Finite(ped.position, "a ped's position");
        Finite(ped.forward, "a ped's direction");
    }
    for (const sim::Train& train : world.Trains()) {
        Finite(train.distance, "a train's distance");
        Finite(train.speed, "a train's speed");
    }
    Finite(world.GameTime(), "the game time");
}

// The first frames of the scenario, with its inputs and events brought forward into them,
// so that each of them acts on the world that was built.
void PlayFirstFrames(sim::Scenario scenario) {
    // With a frame time of 0.05 s, played is 4 × 0.05 = 0.2 s and the duration becomes at most
    // that.
    const double played = FramesPlayed * static_cast<double>(scenario.frameTime);
    scenario.duration = std::min(scenario.duration, played);
    // With no overrides every frame uses the base frame time, so played matches the frames that
    // run.
    scenario.frameTimeOverrides.clear();
    // Times are moved to at most half of played, 0.1 s in the example above, so each input and
    // event falls inside the frames run; the scenario is a copy, so the caller's is untouched.
    for (sim::InputSpec& input : scenario.inputs) input.at = std::min(input.at, played / 2);
    for (sim::EventSpec& event : scenario.events) event.at = std::min(event.at, played / 2);
    sim::Simulation simulation;
    // Building the runner builds the world; a refusal there is an exception, caught by the caller
    // as the world refusing an accepted scenario.
    sim::ScenarioRunner runner(scenario, simulation);
    CheckWorld(simulation.world());
    const sim::ScenarioReport report = runner.Run(nullptr, nullptr);
    // Zero frames, or more than one beyond FramesPlayed, means the shortened duration was not
    // honoured.
    if (report.frames == 0 || report.frames > FramesPlayed + 1) Finding("the first frames were not played as asked");
    CheckWorld(simulation.world());
}

}  // namespace

// The bytes become text as they are, embedded nulls included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sim::Scenario scenario;
    try {
        // ParseScenario refuses a file by throwing std::runtime_error, caught just below.
        scenario = sim::ParseScenario(text, Origin);
    } catch (const std::runtime_error& refusal) {
        // A clear error: the file, a line number, then what is wrong.
        const std::string message = refusal.what();
        // "fuzz.toml:12: bad key" passes; "fuzz.toml:: x" fails because no digit follows the
        // prefix, and "fuzz.toml:12: " fails because nothing follows the ": ".
        const std::string prefix = std::string(Origin) + ":";
        std::size_t digits = prefix.size();
        while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9') ++digits;
        if (message.rfind(prefix, 0) != 0 || digits == prefix.size() || message.compare(digits, 2, ": ") != 0 ||
            message.size() <= digits + 2) {
            Finding("a refusal without FILE:LINE: and a message", message);
        }
        // A well-formed refusal ends the input; the scenario is not played.
        return 0;
    } catch (const std::exception& error) {
        // Reached only for exceptions not derived from std::runtime_error, because that handler is
        // tried first.
        Finding("the loader threw something other than a refusal", error.what());
    }
    CheckScenario(scenario);
    try {
        PlayFirstFrames(scenario);
    } catch (const std::exception& error) {
        Finding("the world refused a scenario that the loader accepted", error.what());
    }
    // The hook's state lives across inputs; it is reset only after an input that got this far.
    sim::hook::Reset();
    return 0;
}
