#pragma once
// What must hold after every frame of a soak, observed as the game and its player would:
// no native got an infinite or NaN float, is unknown to the game or got another number
// of arguments than the game reads; the plug-in's vehicles stay few (the wreck list is
// cut to 20 at every clean-up, plus the vehicle that replaced the player's lead car); the
// INI is never written to once it exists; every Kelvane.log is the log of the INI that
// was read; no stranger is ever put into a seat because the plug-in asked who sat in it;
// and the player sees nothing wrong: no teleport, no train driven that the living player
// is not using, and no driving display unless the living player sits in a cab.

#include <optional>
#include <set>
#include <string>

#include "soak/ini_watch.h"
#include "soak/log_watch.h"
#include "world/world.h"

namespace kelvane_sim {

inline constexpr int MostVehiclesOfThePlugin = 21;
// How far from the train the player was using the plug-in may put them when they leave.
inline constexpr double FarthestLeavingPlacement = 15.0;
// The trains near the player when the enter key goes down are those the plug-in may seat
// the player in when the hold ends (the normal entrance reaches 20.5 m from a train's middle).
inline constexpr double BoardingReach = 25.0;
// Once the game has moved the player during the hold farther than any walk could carry
// them in the frames between (three times over, and a few metres more, so that no move
// the plug-in could take for a fast walk counts), only the trains near where the player
// then stands remain.
inline constexpr double WalkMargin = 3.0;
inline constexpr double JumpSlack = 5.0;  // m

class SoakChecks {
public:
    SoakChecks(const sim::World& world, IniWatch& ini, LogWatch& log) : world_(world), ini_(ini), log_(log) {}

    // What the player is doing as the frame begins, with the controls held in it.
    void BeforeFrame(const std::set<int>& held);
    // What broke in the frame just played, if anything.
    std::optional<std::string> AfterFrame();

    int MostVehiclesSeen() const { return mostVehicles_; }

private:
    std::optional<std::string> PlayersView() const;
    // The lead cars within BoardingReach of the player.
    std::set<sim::Handle> TrainsNear(const sim::Vec3& player) const;
    // Whether the player is farther from where they stood as the last frame began than any
    // walk could have carried them.
    bool MovedByTheGame(const sim::Vec3& player) const;

    const sim::World& world_;
    IniWatch& ini_;
    LogWatch& log_;
    int mostVehicles_ = 0;

    // As the frame began.
    bool playerAlive_ = false;
    sim::Handle livingPlayerUses_ = 0;  // the vehicle the living player uses, or 0
    sim::Vec3 usedVehicleAt_;
    bool livingPlayerInCab_ = false;  // seated in a train's car
    bool enterHeld_ = false;
    // Lead cars in reach when the enter key went down, and still near the player after any
    // move of the game.
    std::set<sim::Handle> boardable_;
    sim::Vec3 playerWas_;        // as the last frame began
    float lastFrameTimes_[2]{};  // of the last two frames played
};

}  // namespace kelvane_sim
