#pragma once
// A scenario: the world to build, the frame times, the player's inputs over time, world
// events, and what must hold when the plug-in has played it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/geometry.h"
#include "world/world.h"

namespace sim {

struct TrackSpec {
    std::string name;
    std::vector<Vec3> points;
    bool loop = false;
    bool operator==(const TrackSpec&) const = default;
};

struct ScenarioTrain {
    TrainSpec train;
    std::string trackName;
    bool operator==(const ScenarioTrain&) const = default;
};

struct WallSpec {
    Vec3 from, to;
    bool operator==(const WallSpec&) const = default;
};

// Frames [firstFrame, firstFrame + frames) take this frame time instead of the usual one.
struct FrameTimeOverride {
    std::uint64_t firstFrame = 0;
    std::uint64_t frames = 1;
    float frameTime = 0.0f;
    bool operator==(const FrameTimeOverride&) const = default;
};

// A control of input group 2 held from `at` for `hold` seconds; always for at least the
// first frame that starts at or after `at`.
struct InputSpec {
    int control = 0;
    double at = 0.0;
    double hold = 0.0;
    bool operator==(const InputSpec&) const = default;
};

struct EventSpec {
    enum class Kind {
        TrainVanishes,
        PlayerDies,
        PlayerArrested,
        EngineerDies,
        PlayerWalksTo,
        PlayerTeleports,
        BlockDoor,
        PlayerWalks
    };
    Kind kind = Kind::PlayerDies;
    double at = 0.0;
    std::string train;  // TrainVanishes, EngineerDies, BlockDoor
    int car = 0;        // BlockDoor
    int door = 0;       // BlockDoor
    float limit = 0.0f; // BlockDoor: the door opens no further than this ratio
    // PlayerWalksTo, PlayerTeleports; where PlayerDies respawns and PlayerArrested is taken
    std::optional<Vec3> position;
    double speed = 1.4; // PlayerWalksTo, m/s
    double heading = 0.0;
    std::optional<double> respawnAfter;  // PlayerDies: s until the game respawns the player
    // PlayerWalks: from this event on, before every frame, the player is told to walk in
    // this direction of the plane (zero: stand), running or not, as a play page does.
    Vec3 direction;
    bool run = false;
    bool operator==(const EventSpec&) const = default;
};

// What an event does, by the name a scenario file gives it: action = "player_dies".
struct EventAction {
    EventSpec::Kind kind;
    const char* name;
};
inline constexpr EventAction EventActions[] = {
    {EventSpec::Kind::TrainVanishes, "train_vanishes"},     {EventSpec::Kind::PlayerDies, "player_dies"},
    {EventSpec::Kind::PlayerArrested, "player_arrested"},   {EventSpec::Kind::EngineerDies, "engineer_dies"},
    {EventSpec::Kind::PlayerWalksTo, "player_walks_to"},    {EventSpec::Kind::PlayerTeleports, "player_teleports"},
    {EventSpec::Kind::BlockDoor, "block_door"},             {EventSpec::Kind::PlayerWalks, "player_walks"},
};

inline const char* ActionName(EventSpec::Kind kind) {
    for (const EventAction& action : EventActions) {
        if (action.kind == kind) return action.name;
    }
    return "";
}

struct Expectation {
    enum class When { At, Within, During };
    std::string name;  // as the scenario file calls it, for the report
    When when = When::At;
    double from = 0.0;
    double to = 0.0;
    // Conditions; all that are given must hold in the same frame.
    std::optional<std::string> playerVehicle;  // "none", "any", "free", a train name, or "train:car"
    std::optional<int> playerSeat;
    std::optional<bool> playerDead;
    // The player stands within playerNearMax metres of this point, measured in the plane.
    std::optional<Vec3> playerNear;
    double playerNearMax = 5.0;
    std::optional<std::string> text;          // drawn this frame, exactly
    std::optional<std::string> textContains;  // drawn this frame, as part of a text
    std::optional<bool> noText;               // nothing drawn this frame
    std::optional<std::string> textAbsent;    // no text drawn this frame contains this
    std::optional<int> vehicleCount;
    std::optional<std::string> train;  // with speedMin / speedMax: that train's speed
    std::optional<double> speedMin;
    std::optional<double> speedMax;
    std::optional<bool> derailed;     // a derailment has happened by then
    std::optional<int> explosionsMin; // at least so many explosions by then
    std::optional<int> explosionsMax;
    std::optional<bool> cameraShake;
    // A gauge on the screen line bar_at (optionally of one colour, "red" or "white") with its
    // fill between the bounds; or no gauge on the line no_bar_at.
    std::optional<float> barAt;
    std::optional<std::string> barColour;
    std::optional<double> barFillMin;
    std::optional<double> barFillMax;
    std::optional<float> noBarAt;
    // With train: its cruise speed, the player's horizontal distance to its lead car, the
    // full beam of its lead car, and a door's opening ratio of one of its cars.
    std::optional<double> cruiseMin;
    std::optional<double> cruiseMax;
    std::optional<double> playerDistanceMin;
    std::optional<double> playerDistanceMax;
    std::optional<bool> fullBeam;
    int car = 0;
    int door = 0;
    std::optional<double> doorMin;
    std::optional<double> doorMax;
    std::optional<bool> horn;  // a horn sounded this frame
    // At most so many strangers by then: peds the game put into an empty seat of an ambient
    // vehicle because it was asked who sat there.
    std::optional<int> strangersMax;
    bool operator==(const Expectation&) const = default;
};

struct Scenario {
    std::string name;
    std::string description;
    double duration = 10.0;  // s of game time to play
    float frameTime = 1.0f / 60.0f;
    std::vector<FrameTimeOverride> frameTimeOverrides;
    double groundHeight = 0.0;
    std::vector<TrackSpec> tracks;
    std::vector<ScenarioTrain> trains;
    Vec3 playerPosition{0.0, 0.0, 1.0};
    double playerHeading = 0.0;
    std::vector<WallSpec> walls;
    std::optional<std::string> ini;  // Kelvane.ini written into the game folder before the start
    std::vector<InputSpec> inputs;
    std::vector<EventSpec> events;
    std::vector<Expectation> expectations;
    // Member by member, so that a part added later is compared too: a recorded ride must
    // read back in the very world it was played in.
    bool operator==(const Scenario&) const = default;
};

// The most frames a run plays; a scenario whose frame times would need more is refused.
constexpr std::uint64_t ScenarioMaxFrames = 10'000'000;

// The frame time the game reports in a frame, counted from 0: the last override that
// covers it, or the scenario's frame time.
float FrameTimeOf(const Scenario& scenario, std::uint64_t frame);
// The game time at which a frame starts: the sum of the frame times before it.
double FrameStartTime(const Scenario& scenario, std::uint64_t frame);

// The kinds of table in a scenario file. Each accepts the keys of its table below and no
// other; scenarios/README.md documents every one of them.
enum class ScenarioTable { Scenario, FrameTimeOverride, Track, Train, Car, Player, Wall, Input, Event, Expectation };
const std::vector<std::string>& AcceptedKeys(ScenarioTable table);

// Reads a scenario from TOML text; `origin` names it in error messages. Throws
// std::runtime_error as "ORIGIN:LINE: message", naming the key, for anything the run
// could not play: a number that is not finite or out of its range, an unknown key, track
// or train (with the nearest name), a position beyond its track, an expectation with no
// condition or after the end, an empty file.
Scenario ParseScenario(const std::string& text, const std::string& origin);
Scenario LoadScenarioFile(const std::string& path);

// Builds the scenario's world into a fresh world.
void BuildWorld(const Scenario& scenario, World& world);

// A scenario's train as the world adds it: on the index of the track it names. Throws
// std::runtime_error when no track has that name.
TrainSpec PlacedTrain(const Scenario& scenario, const ScenarioTrain& train);

}  // namespace sim
