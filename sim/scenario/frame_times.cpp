/*
 * Gives each frame of a scenario its frame time and its start time. FrameTimeOf lets the last
 * override that covers the frame win. FrameStartTime cuts the frames before the asked one at every
 * override edge, so each piece has one frame time, then sums the pieces.
 */
#include <algorithm>
#include <iterator>
#include <set>

#include "scenario/scenario.h"

namespace sim {

float FrameTimeOf(const Scenario& scenario, std::uint64_t frame) {
    float frameTime = scenario.frameTime;
    for (const FrameTimeOverride& change : scenario.frameTimeOverrides) {
        if (frame >= change.firstFrame && frame < change.firstFrame + change.frames) frameTime = change.frameTime;
    }
    return frameTime;
}

double FrameStartTime(const Scenario& scenario, std::uint64_t frame) {
    // The frame time changes only where an override starts or ends.
    std::set<std::uint64_t> changes{0, frame};
    for (const FrameTimeOverride& change : scenario.frameTimeOverrides) {
        changes.insert(std::min(change.firstFrame, frame));
        changes.insert(std::min(change.firstFrame + change.frames, frame));
    }
    double time = 0.0;
    for (auto from = changes.begin(), to = std::next(from); to != changes.end(); ++from, ++to) {
        // With 0.02 s frames, frames 10 to 14 at 0.1 s, and frame 20, this sums 10×0.02 + 5×0.1 +
        // 5×0.02 = 0.8 s.
        time += static_cast<double>(*to - *from) * static_cast<double>(FrameTimeOf(scenario, *from));
    }
    return time;
}

}  // namespace sim
