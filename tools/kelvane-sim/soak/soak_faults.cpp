/*
 * Injects random disruptions into a simulated world and its game folder before each frame, counts
 * them, and chooses each frame's time step. BeforeFrame is the entry point, called once per frame
 * with rising frame numbers; it draws from the shared SoakRandom in a fixed order, so one seed
 * always yields the same disruptions. Lasting disruptions (INI as a folder, log as a folder,
 * unwritable folder, awaited train respawn) each keep a frame deadline in a member, 0 meaning none
 * is in effect, and are undone once the frame reaches it or by Finish after the last frame.
 * Changes to the INI and to the folder's writability are reported to the IniWatch and LogWatch
 * passed in.
 */
#include "soak/soak_faults.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "config/config_log.h"
#include "config/settings.h"

namespace kelvane_sim {

namespace fs = std::filesystem;

namespace {

constexpr float OneSecond = 1.0f;

// Turns a random duration in seconds into whole frames at 60 frames a second, truncating: a draw
// of 12.51 s gives 750 frames.
std::uint64_t Seconds(SoakRandom& random, double shortest, double longest) {
    return static_cast<std::uint64_t>(random.Within(shortest, longest) * SoakFramesPerSecond);
}

// Values that a careless edit or a broken disk could leave behind.
constexpr std::string_view HostileValues[] = {
    "0",     "1",          "-1",      "0.5",    "1.5",          "-0",     "2",        "1e38",          "3.4028235e38",
    "-3.4e38", "1e39",     "-1e39",   "1e999",  "1e-45",        "1e-50",  "nan",      "inf",           "-infinity",
    "0x1p3", "2147483648", "-2147483649", "1e10", "40abc",      "",       "=",        ";",             "1 = 2",
    "0.0000001", "99999999", ".", "-", "e5",
};

std::string LineEnd(SoakRandom& random) {
    // Besides the usual endings, a lone carriage return and an extra empty line.
    constexpr std::string_view ends[] = {"\n", "\r\n", "\r", "\n\n"};
    return std::string(ends[random.Below(std::size(ends))]);
}

// Half of the time raw bytes; otherwise lines with the plug-in's keys and hostile values,
// comments, sections, stray bytes and over-long lines.
std::string GarbageIni(SoakRandom& random) {
    std::string text;
    // Raw branch: 0 to 2048 bytes, each 0 to 255, NUL included, with no line structure at all.
    if (random.OneIn(2)) {
        const std::uint64_t length = random.Below(2049);
        for (std::uint64_t i = 0; i < length; ++i) text += static_cast<char>(random.Below(256));
        return text;
    }
    // Between is inclusive, so 0 to 40 lines; 0 leaves an empty file.
    const std::int64_t lines = random.Between(0, 40);
    for (std::int64_t i = 0; i < lines; ++i) {
        // Seven in ten lines set a key, one a comment or section, one stray bytes, one a run of up
        // to 4999 'x'.
        const std::uint64_t kind = random.Below(10);
        if (kind < 7) {
            // One draw per statement, so that every build makes the same text.
            const kelvane::SettingField& field = kelvane::SettingFields[random.Below(kelvane::SettingFields.size())];
            const std::uint64_t indent = random.Below(3);
            const bool tight = random.OneIn(4);
            const std::string_view value = HostileValues[random.Below(std::size(HostileValues))];
            // With indent 2, tight false and the value "nan", this gives "  <key> = nan".
            text += std::string(indent, ' ') + std::string(field.key) + (tight ? "=" : " = ") + std::string(value);
        } else if (kind == 7) {
            text += random.OneIn(2) ? "; a comment" : "[FreightTrain]";
        } else if (kind == 8) {
            const std::uint64_t length = random.Below(40);
            for (std::uint64_t k = 0; k < length; ++k) text += static_cast<char>(random.Below(256));
        } else {
            text += std::string(random.Below(5000), 'x');
        }
        // Every line, the stray-byte ones too, ends with a drawn ending, so bytes and endings
        // interleave.
        text += LineEnd(random);
    }
    return text;
}

}  // namespace

// The names label the counts in the soak's summary.
const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::TrainVanished: return "trains vanished";
        case Fault::WreckVanished: return "wrecks vanished";
        case Fault::PlayerDied: return "player deaths";
        case Fault::PlayerDiedInCab: return "deaths in the cab";
        case Fault::PlayerDiedBoarding: return "deaths while boarding";
        case Fault::PlayerArrestedInCab: return "arrests in the cab";
        case Fault::PlayerArrestedBoarding: return "arrests while boarding";
        case Fault::TrainVanishedUnderPlayer: return "trains vanished under the player";
        case Fault::ZeroFrameTime: return "frames of 0 s";
        case Fault::OneSecondFrame: return "frames of 1 s";
        case Fault::IniGarbage: return "INI rewritten with garbage";
        case Fault::IniDeleted: return "INI deleted";
        case Fault::IniBecameFolder: return "INI replaced by a folder";
        case Fault::LogBecameFolder: return "log replaced by a folder";
        case Fault::FolderUnwritable: return "game folder unwritable";
        case Fault::PluginReloaded: return "plug-in reloaded";
    }
    // Reached only for a value outside the listed enumerators, since each of the 16 has a case.
    return "?";
}

// The INI and log paths are fixed here from the game folder; unwritable_ acts on the game folder
// itself.
SoakFaults::SoakFaults(sim::World& world, SoakRandom& random, const sim::Scenario& scenario,
                       const fs::path& gameFolder, IniWatch& ini, LogWatch& log, std::function<void()> reloadPlugin)
    : world_(world),
      random_(random),
      scenario_(scenario),
      ini_(gameFolder / kelvane::ConfigFileName),
      iniWatch_(ini),
      log_(gameFolder / kelvane::ConfigLogName),
      logWatch_(log),
      reloadPlugin_(std::move(reloadPlugin)),
      unwritable_(gameFolder) {}

// A zero-time stretch adds one per frame it covers, so the total counts frames and injections, not
// episodes.
std::uint64_t SoakFaults::Total() const {
    std::uint64_t total = 0;
    for (std::uint64_t count : counts_) total += count;
    return total;
}

// Indexes by the enum's value, which runs 0 to 15 and matches the FaultKinds slots.
void SoakFaults::Injected(Fault fault) { ++counts_[static_cast<int>(fault)]; }

// At 60 frames a second, OneIn(7200) comes about once in two minutes of game time, OneIn(1800)
// once in 30 s.
float SoakFaults::BeforeFrame(std::uint64_t frame) {
    // The draw is made every frame; the fault is counted only when a train or wreck was there to
    // remove.
    if (random_.OneIn(7200) && VanishTrain()) Injected(Fault::TrainVanished);
    if (random_.OneIn(1800) && VanishWreck()) Injected(Fault::WreckVanished);
    const sim::Ped* player = world_.FindPed(world_.PlayerPed());
    // The death draw is skipped while the player is missing or dead, so the number of draws per
    // frame depends on the world, yet stays the same for a seed.
    if (player != nullptr && !player->dead && random_.OneIn(10800)) {
        KillPlayer();
        Injected(Fault::PlayerDied);
    }
    TakeTheRideAway();

    // While the INI is a folder, no garbage is written and nothing deleted; those draws are not
    // made then.
    if (iniFolderUntil_ == 0) {
        if (random_.OneIn(3600)) {
            WriteIni(GarbageIni(random_));
            Injected(Fault::IniGarbage);
        }
        if (random_.OneIn(3600) && RemoveIni()) Injected(Fault::IniDeleted);
        if (random_.OneIn(36000)) {
            // Removes any file first so that create_directory finds the name free.
            RemoveIni();
            fs::create_directory(ini_);
            iniWatch_.Accept();
            // 10 to 60 s, that is 600 to 3600 frames.
            iniFolderUntil_ = frame + Seconds(random_, 10.0, 60.0);
            Injected(Fault::IniBecameFolder);
        }
    } else if (frame >= iniFolderUntil_) {
        // At the deadline the folder goes and no INI is left in its place.
        RemoveIni();
        iniFolderUntil_ = 0;
    }

    if (logFolderUntil_ == 0) {
        if (random_.OneIn(36000)) {
            std::error_code ignored;
            // Errors are ignored: a failed remove or create still counts as injected.
            fs::remove(log_, ignored);
            fs::create_directory(log_, ignored);
            logFolderUntil_ = frame + Seconds(random_, 10.0, 60.0);
            Injected(Fault::LogBecameFolder);
        }
    } else if (frame >= logFolderUntil_) {
        // Resets the deadline even when a non-empty folder stays.
        RemoveLogFolder();
    }

    if (!unwritable_.Entered()) {
        // Counted only when Enter succeeds; lasts 5 to 60 s.
        if (random_.OneIn(7200) && unwritable_.Enter()) {
            unwritableUntil_ = frame + Seconds(random_, 5.0, 60.0);
            logWatch_.FolderWritable(false);
            Injected(Fault::FolderUnwritable);
        }
    } else if (frame >= unwritableUntil_) {
        unwritable_.Leave();
        logWatch_.FolderWritable(true);
    }

    if (random_.OneIn(7200)) {
        ReloadPlugin();
        Injected(Fault::PluginReloaded);
    }

    // Any train not marked deleted counts as running.
    bool trainsRun = false;
    for (const sim::Train& train : world_.Trains()) trainsRun |= !train.deleted;
    // Three states: trains run, so no respawn is awaited; none run and none is awaited, so a
    // deadline 5 to 30 s ahead is set; the deadline is reached, so the scenario's trains return. A
    // last train gone at frame 1000 with a draw of 10 s respawns at frame 1600.
    if (trainsRun) {
        respawnTrainsAt_ = 0;
    } else if (respawnTrainsAt_ == 0) {
        respawnTrainsAt_ = frame + Seconds(random_, 5.0, 30.0);
    } else if (frame >= respawnTrainsAt_) {
        RespawnTrains();
        respawnTrainsAt_ = 0;
    }

    // A new zero-time stretch starts only after the last one ended; it covers 1 to 5 frames, each
    // counted.
    if (frame >= zeroFramesUntil_ && random_.OneIn(900)) {
        zeroFramesUntil_ = frame + static_cast<std::uint64_t>(random_.Between(1, 5));
    }
    // A zero-time frame takes precedence: the one-second draw is not made during it.
    if (frame < zeroFramesUntil_) {
        Injected(Fault::ZeroFrameTime);
        return 0.0f;
    }
    if (random_.OneIn(3000)) {
        Injected(Fault::OneSecondFrame);
        return OneSecond;
    }
    return scenario_.frameTime;
}

void SoakFaults::Finish() {
    // Leave is called whether or not the folder was entered, and the log watch told it is writable
    // again.
    unwritable_.Leave();
    logWatch_.FolderWritable(true);
    if (iniFolderUntil_ != 0) RemoveIni();
    iniFolderUntil_ = 0;
    // A log folder still standing is removed only if empty.
    if (logFolderUntil_ != 0) RemoveLogFolder();
}

void SoakFaults::RemoveLogFolder() {
    std::error_code ignored;
    fs::remove(log_, ignored);  // only while it is empty: anything in it is the check's to find
    logFolderUntil_ = 0;
}

// Picks among trains not yet deleted, each equally likely; false when none remain.
bool SoakFaults::VanishTrain() {
    std::vector<std::string> names;
    for (const sim::Train& train : world_.Trains()) {
        if (!train.deleted) names.push_back(train.name);
    }
    if (names.empty()) return false;
    world_.VanishTrain(names[random_.Below(names.size())]);
    return true;
}

// Only vehicles created by scripts are candidates; false when there are none.
bool SoakFaults::VanishWreck() {
    const std::vector<sim::Handle> created = VehiclesOfScripts();
    if (created.empty()) return false;
    world_.DeleteVehicle(created[random_.Below(created.size())]);
    return true;
}

std::vector<sim::Handle> SoakFaults::VehiclesOfScripts() const {
    std::vector<sim::Handle> created;
    for (const auto& [handle, vehicle] : world_.Vehicles()) {
        if (vehicle.createdByScript) created.push_back(handle);
    }
    return created;
}

// The game respawns the player where the scenario started them, a few seconds later.
void SoakFaults::KillPlayer() {
    sim::Respawn respawn;
    // Respawns 3 to 10 s later at the scenario's start position and heading.
    respawn.after = random_.Within(3.0, 10.0);
    respawn.at = scenario_.playerPosition;
    respawn.headingDegrees = scenario_.playerHeading;
    world_.KillPlayer(respawn);
}

// Needs a live player. In a train's car the three chances are tried in turn, so at most one fires
// per frame, and the return keeps boarding faults out of the cab.
void SoakFaults::TakeTheRideAway() {
    const sim::Ped* player = world_.FindPed(world_.PlayerPed());
    if (player == nullptr || player->dead) return;
    const sim::Vehicle* seat = world_.FindVehicle(player->vehicle);
    if (seat != nullptr && seat->train >= 0) {
        if (random_.OneIn(6000)) {
            KillPlayer();
            Injected(Fault::PlayerDiedInCab);
        } else if (random_.OneIn(12000)) {
            world_.ArrestPlayer(scenario_.playerPosition, scenario_.playerHeading);
            Injected(Fault::PlayerArrestedInCab);
        } else if (random_.OneIn(12000)) {
            // seat->train is the index of the player's train in the world's train list.
            world_.VanishTrain(world_.Trains()[seat->train].name);
            Injected(Fault::TrainVanishedUnderPlayer);
        }
        return;
    }
    // The boarding bar is on the screen from the frame before.
    const auto& texts = world_.Frame().texts;
    // rfind from position 0 is a prefix test on each text drawn in the last frame.
    const bool boarding = std::any_of(texts.begin(), texts.end(), [](const sim::DrawnText& text) {
        return text.text.rfind("Hold key to enter", 0) == 0;
    });
    if (!boarding) return;
    // At 60 frames a second, 500 frames are about 8 s of the boarding bar being shown.
    if (random_.OneIn(500)) {
        KillPlayer();
        Injected(Fault::PlayerDiedBoarding);
    } else if (random_.OneIn(500)) {
        // Away to the police station, far from every train.
        world_.ArrestPlayer(sim::DefaultArrestPoint, 0.0);
        Injected(Fault::PlayerArrestedBoarding);
    }
}

// The scenario's trains where they started. Crews come from the peds left standing by
// earlier trains, so that a long run does not fill the world with them.
void SoakFaults::RespawnTrains() {
    std::vector<sim::Handle> idle;
    for (const auto& [handle, ped] : world_.Peds()) {
        // A vehicle of 0 means on foot; dead peds are taken too and revived when seated.
        if (handle != world_.PlayerPed() && ped.vehicle == 0) idle.push_back(handle);
    }
    for (const sim::ScenarioTrain& train : scenario_.trains) {
        sim::TrainSpec definition = sim::PlacedTrain(scenario_, train);
        std::vector<std::pair<sim::Handle, int>> crew;
        // For engineer and passenger: if the spec asks for one and an idle ped remains, the last
        // idle ped is taken for that seat and the spec's wish cleared.
        for (const auto& [wanted, seat] : {std::pair{&definition.engineer, sim::DriverSeat},
                                           std::pair{&definition.passenger, sim::PassengerSeat}}) {
            if (*wanted && !idle.empty()) {
                crew.emplace_back(idle.back(), seat);
                idle.pop_back();
                *wanted = false;
            }
        }
        const int index = world_.AddTrain(definition);
        // The lead car is the first car of the train just added; the crew is seated there.
        const sim::Handle lead = world_.Trains()[index].cars.front();
        for (const auto& [ped, seat] : crew) {
            world_.FindPed(ped)->dead = false;
            world_.SetPedIntoVehicle(ped, lead, seat);
        }
    }
    // Counts respawn rounds, not trains.
    ++trainsRespawned_;
}

// The old script's vehicles are the game's to clear; the new script starts afresh.
void SoakFaults::ReloadPlugin() {
    reloadPlugin_();
    // Every script-created vehicle is deleted after the reload.
    for (sim::Handle vehicle : VehiclesOfScripts()) world_.DeleteVehicle(vehicle);
}

void SoakFaults::WriteIni(const std::string& content) {
    // Binary and truncating, so garbage is written byte for byte with its line endings kept.
    std::ofstream(ini_, std::ios::binary | std::ios::trunc) << content;
    iniWatch_.Accept();
}

bool SoakFaults::RemoveIni() {
    std::error_code ignored;
    // remove_all takes a file or a folder alike; true only when something was removed, errors
    // ignored.
    const bool removed = fs::remove_all(ini_, ignored) > 0;
    // The watch is told even when nothing was removed.
    iniWatch_.Accept();
    return removed;
}

}  // namespace kelvane_sim
