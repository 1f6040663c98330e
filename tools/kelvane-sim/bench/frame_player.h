#pragma once
// Single frames of the plug-in's frame update in each of its phases, run on the
// stand-in's script context as the game runs them, over the minimal world.

#include <set>
#include <string>
#include <vector>

#include "cab/cab_state.h"
#include "cab/frame_update.h"

namespace kelvane_sim {

struct PhaseFrame {
    std::string name;
    kelvane::CabState state;  // as the frame begins: every frame starts from it
    std::set<int> heldControls;
    std::set<int> justPressed = {};  // of the controls held
    // A frame of every game frame of a phase, which the per-frame target is for; false
    // for a frame that comes once per action (the press that reloads Kelvane.ini).
    bool everyFrame = true;
    float frameTime = 1.0f / 60.0f;
    // What runs in the frame: the plug-in's frame update, or one of its steps alone.
    void (*step)(kelvane::CabState&) = kelvane::UpdateFrame;
};

// The frame rates at which the autopilot's evaluation frame is played.
inline constexpr int EvaluationFrameRates[] = {30, 60, 144, 240};

// On foot, the boarding press, boarding, in the cab, derailed, the autopilot's evaluation
// at each of the EvaluationFrameRates and its plain frames, and the wreck upkeep with 20
// wrecks, plain and with a sampling pass; all at 60 frames per second but the evaluations.
std::vector<PhaseFrame> PhaseFrames();

// The engineer, 100 m behind the player and driving towards them at 10 m/s, looking at the
// situation in this frame: the evaluation frame.
kelvane::CabState EngineerEvaluating();

struct FrameCost {
    double seconds = 0.0;  // of the frame updates alone, timed on the script's side
    int nativeCalls = 0;   // in one frame
};

class FramePlayer {
public:
    // Makes the stand-in hook hold the minimal world and one timed script, unless it
    // already does since the last Forget.
    void Install();
    // The hook has been reset by someone else.
    void Forget() { installed_ = false; }

    // Frames of the phase, each from the phase's state, in one slice of the script: the
    // hook's switch into the script, far dearer than most frames, is left out.
    FrameCost Play(const PhaseFrame& phase, int frames);
    // Times as many empty frames in one slice: what the timing itself costs.
    double TimeNothing(int frames);
    // A slice in which the script does nothing but yield: the hook's own switch.
    void PlayEmpty();

private:
    bool installed_ = false;
    char module_ = 0;
};

}  // namespace kelvane_sim
