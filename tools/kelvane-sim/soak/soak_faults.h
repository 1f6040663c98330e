#pragma once
// What goes wrong around the plug-in during a soak, at random but from the seed: trains
// and wrecks vanish, also under the player, the player dies (anywhere, in the cab and
// while boarding) and the game respawns them, the player is arrested in the cab and while
// boarding, frames take no time or a whole second, the INI is rewritten with garbage,
// deleted or replaced by a folder, a folder stands where the plug-in writes Kelvane.log,
// the game folder becomes unwritable, and the plug-in is
// reloaded. Trains come back some time after the last
// one is gone, as the game spawns new ones.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "soak/ini_watch.h"
#include "soak/log_watch.h"
#include "soak/soak_random.h"
#include "soak/unwritable_folder.h"
#include "world/world.h"

namespace kelvane_sim {

enum class Fault : int {
    TrainVanished,
    WreckVanished,
    PlayerDied,
    PlayerDiedInCab,
    PlayerDiedBoarding,
    PlayerArrestedInCab,
    PlayerArrestedBoarding,
    TrainVanishedUnderPlayer,
    ZeroFrameTime,
    OneSecondFrame,
    IniGarbage,
    IniDeleted,
    IniBecameFolder,
    LogBecameFolder,
    FolderUnwritable,
    PluginReloaded,
};
inline constexpr int FaultKinds = 16;
const char* FaultName(Fault fault);

class SoakFaults {
public:
    // reloadPlugin unloads the plug-in and loads it again, as the hook's reload does.
    SoakFaults(sim::World& world, SoakRandom& random, const sim::Scenario& scenario,
               const std::filesystem::path& gameFolder, IniWatch& ini, LogWatch& log,
               std::function<void()> reloadPlugin);

    // Injects what is due before the coming frame; returns that frame's time.
    float BeforeFrame(std::uint64_t frame);
    // Puts the game folder and the INI back as a game would leave them.
    void Finish();

    std::uint64_t Count(Fault fault) const { return counts_[static_cast<int>(fault)]; }
    std::uint64_t Total() const;
    std::uint64_t TrainsRespawned() const { return trainsRespawned_; }

private:
    void Injected(Fault fault);
    bool VanishTrain();
    bool VanishWreck();
    std::vector<sim::Handle> VehiclesOfScripts() const;
    void RespawnTrains();
    void KillPlayer();
    // Deaths, an arrest and a vanishing train aimed at the ride itself.
    void TakeTheRideAway();
    void ReloadPlugin();
    void WriteIni(const std::string& content);
    void RemoveLogFolder();
    bool RemoveIni();

    sim::World& world_;
    SoakRandom& random_;
    const sim::Scenario& scenario_;
    std::filesystem::path ini_;
    IniWatch& iniWatch_;
    std::filesystem::path log_;
    LogWatch& logWatch_;
    std::function<void()> reloadPlugin_;
    UnwritableFolder unwritable_;
    std::array<std::uint64_t, FaultKinds> counts_{};
    std::uint64_t trainsRespawned_ = 0;

    std::uint64_t zeroFramesUntil_ = 0;
    std::uint64_t respawnTrainsAt_ = 0;  // 0: trains run, or none are awaited
    std::uint64_t iniFolderUntil_ = 0;
    std::uint64_t logFolderUntil_ = 0;
    std::uint64_t unwritableUntil_ = 0;
};

}  // namespace kelvane_sim
