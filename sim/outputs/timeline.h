#pragma once
// The readable account of a run, as a story: a line for each notable event (inputs, seats,
// deaths and arrests, shakes, derailments, wrecks, explosions, the horn, the engineer's
// driving) and for what the player sees when it changes (texts as shown, gauges by
// quarters of their fill), with a short status every five seconds of game time.

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/world.h"

namespace sim {

class Timeline {
public:
    explicit Timeline(std::ostream& out) : out_(out) {}
    // Writes what it still holds back.
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;
    // After each frame, with the game time at which that frame started.
    void Frame(double frameStart, const World& world);

private:
    // Lines are held back for a moment, so that a key let go soon after its press is told
    // on one line at the press.
    struct Pending {
        double time = 0.0;
        std::string text;
    };
    void Line(double time, const std::string& text);
    void WriteLinesBefore(double time);
    void KeyLines(double time, const World& world);
    void StatusLine(double time, const World& world);
    void ScreenLines(double time, const World& world);
    void WorldLines(double time, const World& world);
    void PlayerLines(double time, const World& world);
    // Tells at once what the last frame's commands turn out to have been, and gives the
    // lines of this frame, which follow the player's own.
    std::vector<std::string> EngineerLines(const World& world);

    std::ostream& out_;
    double nextStatusTime_ = 0.0;
    std::deque<Pending> pending_;
    std::map<int, std::size_t> pressLines_;  // by control held: its line's place in all lines told
    std::map<int, double> pressedAt_;
    std::size_t linesTold_ = 0;             // lines written and pending, in all
    std::map<Handle, bool> fullBeams_;
    std::string playerPlace_ = "on foot";
    bool playerDead_ = false;
    struct ShownText {
        std::string text;       // as on screen now
        std::string reported;   // as last told
        double reportedAt = 0.0;
    };
    std::map<std::pair<float, float>, ShownText> texts_;  // by screen position
    std::map<std::string, int> barQuarters_;              // by gauge, its fill in quarters
    std::size_t freeVehicles_ = 0;
    std::map<std::pair<Handle, int>, int> doorStates_;  // by car and door: -1 shut, 0 between, 1 open
    bool shaking_ = false;
    int derailments_ = 0;
    std::size_t strangers_ = 0;
    int arrests_ = 0;
    std::set<std::string> trains_;
    double lastFrameStart_ = 0.0;
    // What the script does with each train once the player stops driving it: the
    // engineer takes it over, carries out his command and may give up.
    struct DrivenTrain {
        bool driven = false;                       // by the player's SET_TRAIN_SPEED, last frame
        std::optional<double> commandWhileDriven;  // a cruise speed set in that frame
        bool engineer = false;                     // the engineer has had it since
        int commandRun = 0;                        // frames in a row with a cruise speed set
        double lastCommand = 0.0;
        bool followed = false;
    };
    std::map<std::string, DrivenTrain> drivenTrains_;
    // The engineer's command as the player last read it on screen ("keep the speed").
    std::string engineerCommand_;
};

}  // namespace sim
