#pragma once
// The stand-in as the tool drives it through the host API: one simulation, and the
// scenario loaded into it, played whole with the report of its expectations, or by hand a
// frame at a time, watched as a play page watches it, and recorded as a scenario file.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "outputs/hand_recording.h"
#include "outputs/play_view.h"
#include "run/scenario_run.h"
#include "scenario/scenario.h"
#include "world/simulation.h"

namespace sim {

// A scenario as the stand-in holds it: the scenario, its runner, which has built the world,
// and what a play page is shown of that world; played by hand, the walking asked for, where
// the last frame started, and the recording, if one was asked for.
struct LoadedScenario {
    Scenario scenario;
    std::unique_ptr<ScenarioRunner> runner;
    PlayView view;
    HandRecording::Walk walk;
    double lastFrameStart = 0.0;
    std::optional<HandRecording> recording;
};

class StandIn {
public:
    // Forgets the scenario, every script, native handler and log, and starts a fresh world.
    void Reset();
    // The simulation, made when first asked for.
    Simulation& simulation();

    // Starts a fresh world from the scenario that read gives (it throws std::exception,
    // saying why, when it cannot) and writes the scenario's Kelvane.ini, if it has one, into
    // the current folder. Returns why the scenario could not be loaded, or nothing.
    std::string Load(const std::function<Scenario()>& read);
    bool HasScenario() const { return loaded_.has_value(); }

    // Plays the loaded scenario (there must be one) whole with the plug-in registered, and
    // writes the report of that run; WriteReport returns its number of failures.
    ScenarioReport Play(const RunOutputs& outputs);
    int WriteReport(const ScenarioReport& report, std::ostream& out) const;

    // Playing by hand: the loaded scenario's world without its timeline, one frame of
    // frameTime seconds with these controls held. False when no scenario is loaded.
    bool PlayFrame(std::set<int> held, float frameTime);
    // From the next frame on, the player walks along (x, y) in the plane, running or not,
    // until told otherwise; a zero direction stands still.
    void WalkPlayer(float x, float y, bool running);
    // Keeps the frames played by hand from the next on, with the Kelvane.ini that the
    // current folder holds now. Returns why that ride cannot be kept, or nothing.
    std::string StartRecording();
    // Writes the frames kept since StartRecording as a scenario file at path. Returns why
    // it could not, or nothing.
    std::string WriteRecording(const char* path);

    // The trace line of the frame just played by hand (without its line end), the still
    // scene, and the frame as a play page sees them; nothing when no scenario is loaded.
    std::optional<std::string> TraceLine() const;
    std::optional<std::string> DescribeScene(double sampleSpacing);
    std::optional<std::string> DescribeFrame();

private:
    std::unique_ptr<Simulation> simulation_;
    std::optional<LoadedScenario> loaded_;
};

}  // namespace sim
