/*
 * Checks each soak frame against what the game and its player would see. BeforeFrame must run as a
 * frame begins: it records whether the player lives, the vehicle they use, where they stand and
 * which trains they may board while the enter key is held. AfterFrame runs once the frame is
 * played: it reads the hook's records of the frame's native calls and the world's state, and tests
 * them in a fixed order against that recorded state. It returns the first broken rule as text,
 * then hands on to the INI and log watches.
 */
#include "soak/soak_checks.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "hook/hook.h"
#include "outputs/world_view.h"
#include "world/control_table.h"
#include "world/native_hashes.h"

namespace kelvane_sim {

namespace {

constexpr int EnterControl = sim::ControlNumber("enter");

// Each hash becomes "0x" and 16 upper-case hex digits, joined by ", " in the set's ascending
// order: {1, 255} gives "0x0000000000000001, 0x00000000000000FF".
std::string Hashes(const std::set<std::uint64_t>& hashes) {
    std::string text;
    for (std::uint64_t hash : hashes) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(hash));
        text += (text.empty() ? "" : ", ") + std::string(hex);
    }
    return text;
}

}  // namespace

// Only the lead car's 2D distance counts, inclusive: a lead car exactly 25 m away is near; deleted
// or carless trains are skipped.
std::set<sim::Handle> SoakChecks::TrainsNear(const sim::Vec3& player) const {
    std::set<sim::Handle> near;
    for (const sim::Train& train : world_.Trains()) {
        if (train.deleted || train.cars.empty()) continue;
        const sim::Vehicle* lead = world_.FindVehicle(train.cars.front());
        if (lead != nullptr && sim::Length2D(lead->position - player) <= BoardingReach) near.insert(lead->handle);
    }
    return near;
}

bool SoakChecks::MovedByTheGame(const sim::Vec3& player) const {
    // The longer of the last two frames sets the allowance, measured in 3D: with frame times 0.02
    // and 0.03 the player must have moved more than 5 + 3 × FastestOnFoot × 0.03 m.
    const double frameTime = std::max({0.0f, lastFrameTimes_[0], lastFrameTimes_[1]});
    return sim::Length(player - playerWas_) > JumpSlack + WalkMargin * sim::FastestOnFoot * frameTime;
}

void SoakChecks::BeforeFrame(const std::set<int>& held) {
    const sim::Ped* player = world_.FindPed(world_.PlayerPed());
    playerAlive_ = player != nullptr && !player->dead;
    // Everything read here describes the world as the frame begins, which PlayersView later
    // compares the frame's calls against.
    livingPlayerUses_ = playerAlive_ ? world_.VehiclePedIsUsing(player->handle) : 0;
    if (const auto at = world_.PositionOf(livingPlayerUses_)) usedVehicleAt_ = *at;
    const sim::Vehicle* seat = playerAlive_ ? world_.FindVehicle(player->vehicle) : nullptr;
    livingPlayerInCab_ = seat != nullptr && seat->train >= 0;

    const sim::Vec3 at = player != nullptr ? player->position : sim::Vec3{};
    const bool enter = held.count(EnterControl) != 0;
    // Releasing the key empties the set; only the frame the key goes down, with the player alive
    // and on foot, takes a fresh snapshot; later held frames can only shrink it.
    if (!enter) {
        boardable_.clear();
    } else if (!enterHeld_ && playerAlive_ && player->vehicle == 0) {
        boardable_ = TrainsNear(at);
    } else if (MovedByTheGame(at)) {
        // An arrest, a respawn or a move of the soak's own: no hold carries the player into
        // a train that is not near where they now stand, in the frame before they are seated.
        const std::set<sim::Handle> near = TrainsNear(at);
        std::erase_if(boardable_, [&near](sim::Handle lead) { return near.count(lead) == 0; });
    }
    // Kept for the next frame, so that it can tell a key newly pressed and a move since this frame
    // began.
    enterHeld_ = enter;
    playerWas_ = at;
}


std::optional<std::string> SoakChecks::PlayersView() const {
    const sim::Handle player = world_.PlayerPed();
    std::set<sim::Handle> created;
    // The log is walked in call order, so only a vehicle created earlier in the frame counts as
    // the cab's replacement.
    for (const sim::hook::LoggedCall& call : sim::hook::CallLog()) {
        if (call.hash == sim::native::CREATE_VEHICLE) {
            // The result is cut to 32 bits before it becomes a handle.
            created.insert(static_cast<sim::Handle>(static_cast<std::uint32_t>(call.result[0])));
        } else if (call.hash == sim::native::SET_ENTITY_COORDS && call.IntArgument(0) == player) {
            const sim::Vec3 to{call.FloatArgument(1), call.FloatArgument(2), call.FloatArgument(3)};
            char where[512];
            std::snprintf(where, sizeof where, "teleport: the plug-in moved the player to (%.1f, %.1f)", to.x, to.y);
            if (livingPlayerUses_ == 0) {
                return std::string(where) + (playerAlive_ ? " while they used no train" : " while they were dead");
            }
            const double away = sim::Length2D(to - usedVehicleAt_);
            if (away > FarthestLeavingPlacement) {
                char metres[64];
                std::snprintf(metres, sizeof metres, ", %.1f m from the train they used", away);
                return std::string(where) + metres;
            }
        } else if (call.hash == sim::native::SET_PED_INTO_VEHICLE && call.IntArgument(0) == player) {
            const sim::Handle vehicle = call.IntArgument(1);
            if (!playerAlive_) return "the plug-in seated the dead player in vehicle " + std::to_string(vehicle);
            const bool boarded = boardable_.count(vehicle) != 0;
            // A created vehicle only excuses a seating if the living player was already using a
            // vehicle as the frame began.
            const bool derailedInto = livingPlayerUses_ != 0 && created.count(vehicle) != 0;
            if (!boarded && !derailedInto) {
                return "teleport: the plug-in seated the player in vehicle " + std::to_string(vehicle) +
                       ", neither a train they were boarding nor their cab's replacement";
            }
        } else if (call.hash == sim::native::SET_TRAIN_SPEED && call.IntArgument(0) != livingPlayerUses_) {
            return "ghost driving: the plug-in set the speed of train " + std::to_string(call.IntArgument(0)) +
                   (livingPlayerUses_ == 0 ? ", while the living player used none"
                                           : ", not " + std::to_string(livingPlayerUses_) + " which the player uses");
        }
    }
    // The driving display is checked only when no living player sits in a cab; speed text is found
    // by the substring "mph".
    if (livingPlayerInCab_) return std::nullopt;
    for (const sim::DrawnText& text : world_.Frame().texts) {
        if (text.text.find("mph") != std::string::npos) {
            return "stale display: the speed text \"" + text.text + "\" is drawn while the living player sits in no cab";
        }
    }
    for (const sim::ScreenBar& bar : sim::BarsOnScreen(world_.Frame())) {
        if (bar.red) return "stale display: the derailment bar is drawn while the living player sits in no cab";
    }
    return std::nullopt;
}

std::optional<std::string> SoakChecks::AfterFrame() {
    // Shifting keeps the two latest frame times for the next BeforeFrame's move test.
    lastFrameTimes_[1] = lastFrameTimes_[0];
    lastFrameTimes_[0] = world_.FrameTime();
    // The first failing check wins; the INI and log watches run only when everything before them
    // passed.
    if (sim::hook::NonFiniteFloatArguments() != 0) {
        return "the plug-in handed an infinite or NaN float to " + Hashes(sim::hook::NativesGivenNonFiniteFloats());
    }
    if (!sim::hook::UnknownNatives().empty()) {
        return "the plug-in called natives that the game does not know: " + Hashes(sim::hook::UnknownNatives());
    }
    if (!sim::hook::ArgumentCountFaults().empty()) {
        // Only the first argument-count fault in the map's order is described.
        return sim::hook::Describe(sim::hook::ArgumentCountFaults().begin()->second);
    }
    if (!world_.Strangers().empty()) {
        const sim::Stranger& stranger = world_.Strangers().front();
        return "a stranger in the cab: the game put " + std::to_string(world_.Strangers().size()) +
               " ped(s) into empty seats, the first into seat " + std::to_string(stranger.seat) + " of vehicle " +
               std::to_string(stranger.vehicle) + ", because the plug-in asked who sat there";
    }
    if (auto wrong = PlayersView()) return wrong;
    int vehicles = 0;
    // Only vehicles created by a script count; the peak is recorded before the limit test, so 22
    // vehicles both set the peak and fail.
    for (const auto& [handle, vehicle] : world_.Vehicles()) vehicles += vehicle.createdByScript ? 1 : 0;
    if (vehicles > mostVehicles_) mostVehicles_ = vehicles;
    if (vehicles > MostVehiclesOfThePlugin) {
        return std::to_string(vehicles) + " vehicles that the plug-in created still exist, more than 20 wrecks and the cab's own";
    }
    if (auto wrong = ini_.Check()) return wrong;
    return log_.Check();
}

}  // namespace kelvane_sim
