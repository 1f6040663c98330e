/*
 * Holds one loaded scenario and its simulation for use from outside, one call at a time. Load
 * builds a fresh simulation, reads the scenario, makes its runner and writes its ini file; Play
 * then runs it whole, while PlayFrame advances one frame with the controls the caller holds,
 * updating the frame view and an optional hand recording. Errors come back as strings, with an
 * empty string meaning success, and most calls give nothing when no scenario is loaded; Play and
 * WriteReport need one loaded.
 */
#include "run/stand_in.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hook/hook.h"
#include "outputs/trace.h"
#include "run/run_report.h"

namespace sim {

namespace {

// The game folder's Kelvane.ini, byte for byte: none when there is none; false when it
// is there but cannot be read as a file.
bool ReadIniOfTheGameFolder(std::optional<std::string>& text) {
    std::error_code error;
    // The error_code form does not throw; a failed status is not "exists", so it reads as no file.
    const std::filesystem::file_status status = std::filesystem::status("Kelvane.ini", error);
    // Cleared first, so any early return leaves no text.
    text.reset();
    if (!std::filesystem::exists(status)) return true;
    if (!std::filesystem::is_regular_file(status)) return false;
    std::ifstream file("Kelvane.ini", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Checked after the read, so a failed open or read gives false.
    if (!file) return false;
    text = bytes.str();
    return true;
}

}  // namespace

void StandIn::Reset() {
    // The loaded scenario, whose runner holds a reference to the simulation, is dropped before the
    // simulation.
    loaded_.reset();
    simulation_.reset();
    // A new empty simulation is made at once, so the next runner is built into a fresh one.
    simulation();
}

Simulation& StandIn::simulation() {
    if (!simulation_) simulation_ = std::make_unique<Simulation>();
    return *simulation_;
}

std::string StandIn::Load(const std::function<Scenario()>& read) {
    try {
        Reset();
        LoadedScenario& loaded = loaded_.emplace();
        // Both read and the ScenarioRunner constructor may throw; the catch clears the half-loaded
        // scenario and returns the message.
        loaded.scenario = read();
        loaded.runner = std::make_unique<ScenarioRunner>(loaded.scenario, simulation());
        // The ini is written only after the runner has accepted the scenario.
        PrepareGameFolder(loaded.scenario);
        return {};
    } catch (const std::exception& error) {
        loaded_.reset();
        return error.what();
    }
}

ScenarioReport StandIn::Play(const RunOutputs& outputs) { return loaded_->runner->Run(outputs); }

int StandIn::WriteReport(const ScenarioReport& report, std::ostream& out) const {
    return WriteRunReport(out, loaded_->scenario, report);
}

bool StandIn::PlayFrame(std::set<int> held, float frameTime) {
    if (!loaded_) return false;
    const World& world = simulation().world();
    // Kept so that TraceLine can stamp the last frame with its start time.
    loaded_->lastFrameStart = world.GameTime();
    // The recording sees the held controls and the last walk before the frame, and the world with
    // the frame's start time after it.
    if (loaded_->recording) loaded_->recording->BeforeFrame(world.GameTime(), frameTime, held, loaded_->walk);
    simulation().RunFrame(frameTime, std::move(held));
    loaded_->view.Observe(world);
    if (loaded_->recording) loaded_->recording->AfterFrame(loaded_->lastFrameStart, world);
    return true;
}

void StandIn::WalkPlayer(float x, float y, bool running) {
    // The walk is kept for the recording, but the world is told even when nothing is loaded.
    if (loaded_) loaded_->walk = {x, y, running};
    World& world = simulation().world();
    world.WalkPedInDirection(world.PlayerPed(), {x, y, 0.0}, running ? Gait::Run : Gait::Walk);
}

std::string StandIn::StartRecording() {
    if (!loaded_) return "no scenario is loaded";
    std::optional<std::string> ini;
    // An ini that cannot be read refuses the recording; a missing one is fine and is kept as none.
    if (!ReadIniOfTheGameFolder(ini)) {
        return "cannot keep the game folder's Kelvane.ini: it is a folder, or cannot be read";
    }
    HandRecording& recording = loaded_->recording.emplace();
    if (std::string why = recording.StartedWithIni(ini, std::filesystem::current_path().string()); !why.empty()) {
        // The failed recording is dropped, so later frames are not recorded.
        loaded_->recording.reset();
        return why;
    }
    return {};
}

std::string StandIn::WriteRecording(const char* path) {
    if (!loaded_ || !loaded_->recording) return "nothing was recorded";
    if (path == nullptr) return "no file to record into";
    std::optional<std::string> iniNow;
    // An ini that cannot be read now is written as none instead of failing.
    if (!ReadIniOfTheGameFolder(iniNow)) iniNow.reset();
    const std::string text = loaded_->recording->Write(loaded_->scenario, simulation().world().GameTime(), iniNow);
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the check, so an error while flushing also counts as a failed write.
    file.close();
    if (!file) return std::string("cannot write ") + path;
    return {};
}

std::optional<std::string> StandIn::TraceLine() const {
    if (!loaded_) return std::nullopt;
    std::ostringstream line;
    WriteTraceLine(line, simulation_->world(), loaded_->lastFrameStart, hook::CallLog().size());
    std::string text = line.str();
    // The trailing newline is dropped so that one bare line comes back.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::optional<std::string> StandIn::DescribeScene(double sampleSpacing) {
    if (!loaded_) return std::nullopt;
    return sim::DescribeScene(simulation().world(), sampleSpacing);
}

std::optional<std::string> StandIn::DescribeFrame() {
    if (!loaded_) return std::nullopt;
    return loaded_->view.DescribeFrame(simulation().world());
}

}  // namespace sim
