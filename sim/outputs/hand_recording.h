#pragma once
// A ride played by hand, kept as a scenario file: the world it was played in, and the
// controls held and the walking of every frame as timeline entries whose times map back
// to the very frames they were played in, so that a run of the file replays the ride
// frame for frame.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenario/scenario.h"
#include "world/world.h"

namespace sim {

// The shortest decimal text of a time t with after < t <= upTo, read back as a double.
// A frame that starts at upTo, after one that starts at after, is the first frame of a
// run at or after that time. Requires after < upTo.
std::string TimeBetween(double after, double upTo);

class HandRecording {
public:
    // The walking a page asks for in one frame: a direction in the plane (zero: stand).
    struct Walk {
        float x = 0.0f;
        float y = 0.0f;
        bool running = false;
        bool operator==(const Walk&) const = default;
    };

    // Before each frame: the game time it starts at, its frame time, and what it is
    // played with.
    void BeforeFrame(double frameStart, float frameTime, const std::set<int>& held, const Walk& walk);
    // After each frame: notes what a writer may want to expect.
    void AfterFrame(double frameStart, const World& world);

    // The Kelvane.ini in the game folder when the plug-in started, which the ride used:
    // its text, or none when there was none (the plug-in then wrote its defaults, as it
    // will in a run of the file). Without it the file keeps the scenario's ini. Returns
    // why a scenario file cannot hold it (text that is not UTF-8), or nothing.
    std::string StartedWithIni(const std::optional<std::string>& text, const std::string& gameFolder);

    // The scenario file: the world of source, the Kelvane.ini the ride used and where it
    // came from (iniAtEnd, the file when the ride ended, tells whether it changed), the
    // recorded timeline up to the game time gameTimeNow (where the last frame ended), and
    // commented expectations.
    std::string Write(const Scenario& source, double gameTimeNow,
                      const std::optional<std::string>& iniAtEnd = std::nullopt) const;

    std::uint64_t Frames() const { return frameStarts_.size(); }

private:
    struct Press {
        int control = 0;
        std::uint64_t first = 0;  // frame
        std::uint64_t end = 0;    // the first frame without it
    };
    struct WalkChange {
        std::uint64_t frame = 0;
        Walk walk;
    };
    struct Moment {
        std::uint64_t frame = 0;
        std::string comment;       // what happened
        std::string expectation;   // TOML lines without the time
    };

    double StartOf(std::uint64_t frame, double gameTimeNow) const;
    std::string IniOrigin(const Scenario& source, const std::optional<std::string>& ini,
                          const std::optional<std::string>& iniAtEnd) const;
    std::string FrameTime(std::uint64_t frame, double gameTimeNow) const;

    bool iniKnown_ = false;
    std::optional<std::string> ini_;
    std::string gameFolder_;
    std::vector<double> frameStarts_;
    float frameTime_ = 0.0f;
    bool uniformFrameTime_ = true;
    std::set<int> held_;
    std::vector<Press> open_;
    std::vector<Press> presses_;
    Walk walk_;
    std::vector<WalkChange> walks_;
    // What the world showed, to suggest expectations when it changed.
    std::string place_ = "none";
    int derailments_ = 0;
    int explosions_ = 0;
    std::size_t strangers_ = 0;  // after the last frame
    std::vector<Moment> moments_;
    std::vector<std::pair<std::string, double>> lastSpeeds_;  // of every train, after the last frame
};

}  // namespace sim
