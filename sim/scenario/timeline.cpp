/*
 * Turns each simulated frame into timestamped plain-English log lines about what changed on
 * screen, in the world, in the player's place and state, and in the keys held. Frame is called
 * once per frame with the frame's start time. Each pass compares the world with what the Timeline
 * kept from the previous frame and tells only the differences. Lines wait in a pending queue so
 * that a key press can later be rewritten as one short-press line. Frame writes out lines older
 * than the short-press window, and the destructor writes the rest and flushes.
 */
#include "scenario/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "scenario/scenario.h"
#include "scenario/world_view.h"

namespace sim {

namespace {

// Always passes three doubles, so a format may use up to three conversions; a result longer than
// 127 characters is cut off by snprintf.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

namespace {

constexpr double StatusInterval = 5.0;      // s of game time between status lines
constexpr double TextRetellInterval = 1.0;  // a text that keeps changing is told at most this often
// A key let go within this time of its press is a short press (the E key's engineer
// command is one), told on one line.
constexpr double ShortPress = 0.2;

// Gives the key's default name followed by the control number in brackets, so lines stay readable
// and still identify the control.
std::string KeyText(int control) { return std::string(DefaultKeyOf(control)) + " (" + std::to_string(control) + ")"; }

// Seat 0 and -1 get names; any other index is printed as a number.
std::string SeatWords(int seat) {
    if (seat == 0) return "right seat";
    if (seat == -1) return "left seat";
    return "seat " + std::to_string(seat);
}

// "on foot", "freight car 0, right seat", "free vehicle 12, left seat".
std::string PlaceWords(const World& world) {
    const Ped* player = world.FindPed(world.PlayerPed());
    if (player == nullptr || player->vehicle == 0) return "on foot";
    return DescribeVehicle(world, player->vehicle) + ", " + SeatWords(player->seat);
}

// "the cab door" (the freight locomotive's right one, which the plug-in moves), or "the
// front left door of tram car 1"; the game numbers doors 0 front left, 1 front right,
// 2 rear left, 3 rear right.
std::string DoorWords(const World& world, Handle handle, const Vehicle& vehicle, int door) {
    // Only a locomotive that belongs to a train (train >= 0) gets the cab names; a detached one
    // falls through to the generic wording.
    if (vehicle.model == FreightLocomotiveModel && vehicle.train >= 0) {
        if (door == 1) return "the cab door";
        if (door == 0) return "the left cab door";
    }
    // For example, door 2 gives "rear left" (2 < 4, not < 2, even), and door 1 gives "front
    // right".
    if (door < 4) {
        return std::string("the ") + (door < 2 ? "front " : "rear ") + (door % 2 == 0 ? "left" : "right") + " door of " +
               DescribeVehicle(world, handle);
    }
    return "door " + std::to_string(door) + " of " + DescribeVehicle(world, handle);
}

}  // namespace

// linesTold_ counts every line ever queued, written or not, so linesTold_ - 1 is a stable index
// for the line just added.
void Timeline::Line(double time, const std::string& text) {
    pending_.push_back({time, text});
    ++linesTold_;
}

// Stops at the first line that is not earlier than time, so lines must be queued in nondecreasing
// time order; every pass of one frame uses that frame's start time.
void Timeline::WriteLinesBefore(double time) {
    while (!pending_.empty() && pending_.front().time < time) {
        out_ << Format("%8.2f s  ", pending_.front().time) << pending_.front().text << '\n';
        pending_.pop_front();
    }
}

// Infinity as the bound writes every line still pending, including press lines still inside the
// short-press window.
Timeline::~Timeline() {
    WriteLinesBefore(std::numeric_limits<double>::infinity());
    out_.flush();
}

namespace {

// A vehicle counts as free when its train index is negative.
std::size_t FreeVehicleCount(const World& world) {
    std::size_t count = 0;
    for (const auto& [handle, vehicle] : world.Vehicles()) count += vehicle.train < 0 ? 1 : 0;
    return count;
}

}  // namespace

// The position is given only on foot; in a vehicle, the place words already name it. Deleted
// trains are left out.
void Timeline::StatusLine(double time, const World& world) {
    const std::string place = PlaceWords(world);
    std::string status = "player " + (place == "on foot" ? place : "in " + place);
    if (const Ped* player = world.FindPed(world.PlayerPed()); player != nullptr && player->vehicle == 0) {
        status += Format(" at (%.1f, %.1f)", player->position.x, player->position.y);
    }
    for (const Train& train : world.Trains()) {
        if (train.deleted) continue;
        status += " | " + train.name + Format(" %.2f m/s (cruise %.2f)", train.speed, train.cruiseSpeed);
    }
    Line(time, "-- " + status);
}

void Timeline::ScreenLines(double time, const World& world) {
    std::map<std::pair<float, float>, std::string> texts;
    // Texts are keyed by screen position, so two texts drawn at the same spot leave only the last
    // one.
    for (const DrawnText& text : world.Frame().texts) texts[{text.x, text.y}] = text.text;
    // Positions with no text this frame are told as gone and forgotten, so a text that returns is
    // told again as new.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (texts.count(it->first) == 0) {
            Line(time, "screen: \"" + it->second.text + "\" is gone");
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [position, text] : texts) {
        const auto known = texts_.find(position);
        if (known == texts_.end()) {
            Line(time, "screen shows \"" + text + "\"");
            // A new text counts as reported now, so its first retell waits a full interval.
            texts_[position] = {text, text, time};
            continue;
        }
        // Only the current text is updated here; the retell loop below decides whether it is told.
        known->second.text = text;
    }
    // A text that changes in every frame (the speed) is told again once a second at most.
    for (auto& [position, shown] : texts_) {
        if (shown.text != shown.reported && time - shown.reportedAt >= TextRetellInterval) {
            Line(time, "screen shows \"" + shown.text + "\"");
            shown.reported = shown.text;
            shown.reportedAt = time;
        }
    }

    std::map<std::string, int> quarters;
    for (const ScreenBar& bar : BarsOnScreen(world.Frame())) {
        // The fill is clamped to 0..1, then floored to quarters 0..4. For example, a fill of 0.6
        // gives 2.4, which floors to 2 and is told as 50 % full; changes within a quarter stay
        // silent.
        quarters[DescribeBar(bar)] = static_cast<int>(std::floor(std::clamp(bar.fill, 0.0f, 1.0f) * 4.0f));
    }
    for (const auto& [name, quarter] : barQuarters_) {
        if (quarters.count(name) == 0) Line(time, "screen: the " + name + " is gone");
    }
    for (const auto& [name, quarter] : quarters) {
        const auto known = barQuarters_.find(name);
        if (known == barQuarters_.end()) {
            Line(time, "screen shows the " + name + Format(", %.0f %% full", quarter * 25.0));
        } else if (known->second != quarter) {
            Line(time, "screen: the " + name + Format(" is %.0f %% full", quarter * 25.0));
        }
    }
    // Replacing the map drops bars that are gone, so their reappearance is told as new.
    barQuarters_ = std::move(quarters);
}

void Timeline::WorldLines(double time, const World& world) {
    // Only the change is told, by comparing with shaking_ from the previous frame.
    if (world.Camera().active && !shaking_) Line(time, "the camera starts shaking");
    if (!world.Camera().active && shaking_) Line(time, "the camera stops shaking");
    shaking_ = world.Camera().active;

    // Only disappearances are told; a train that appears adds no line.
    std::set<std::string> trains;
    for (const Train& train : world.Trains()) {
        if (!train.deleted) trains.insert(train.name);
    }
    for (const std::string& name : trains_) {
        if (trains.count(name) == 0) Line(time, "train " + name + " is gone");
    }
    trains_ = std::move(trains);
    // Several new derailments within one frame still give a single line.
    if (world.Derailments() > derailments_) Line(time, "DERAILMENT: the train leaves the rails");
    derailments_ = world.Derailments();
    // strangers_ is the count already told, so each frame tells only the entries appended since.
    for (; strangers_ < world.Strangers().size(); ++strangers_) {
        const Stranger& stranger = world.Strangers()[strangers_];
        const Ped* ped = world.FindPed(stranger.ped);
        const std::string vehicle = world.FindVehicle(stranger.vehicle) != nullptr
                                        ? DescribeVehicle(world, stranger.vehicle)
                                        : "vehicle " + std::to_string(stranger.vehicle) + " (deleted since)";
        Line(time, "A STRANGER, " + (ped ? ped->name : std::string("a ped")) + ", appears in " + vehicle + ", " +
                       SeatWords(stranger.seat) +
                       ": the game filled that empty seat of an ambient vehicle when asked who sat there");
    }
    const std::size_t free = FreeVehicleCount(world);
    if (free != freeVehicles_) {
        Line(time, std::to_string(free) + (free == 1 ? " free vehicle" : " free vehicles") + " (wrecks and the cab) in the world");
    }
    freeVehicles_ = free;
    for (const Explosion& explosion : world.Frame().explosions) {
        Line(time, Format("EXPLOSION at (%.1f, %.1f, %.1f)", explosion.position.x, explosion.position.y,
                          explosion.position.z) +
                       Format(", damage %.2f, shake %.2f", explosion.damageScale, explosion.cameraShake) +
                       (explosion.noDamage ? ", harmless (no damage)" : ""));
    }
    for (const auto& [handle, vehicle] : world.Vehicles()) {
        for (int door = 0; door < DoorCount; ++door) {
            const float ratio = vehicle.doors[door];
            // A ratio at or below 0 is shut (-1), at or above 1 is open (1), and anything between
            // is moving (0).
            const int state = ratio <= 0.0f ? -1 : ratio >= 1.0f ? 1 : 0;
            // A door seen for the first time counts as shut, so a door that is already open is
            // told "is open", while a shut one stays silent.
            int& known = doorStates_.try_emplace({handle, door}, -1).first->second;
            if (state == known) continue;
            const std::string name = DoorWords(world, handle, vehicle, door);
            if (state == 1) Line(time, name + " is open");
            if (state == -1) Line(time, name + " is shut");
            // A moving door is told as opening when last seen shut and closing otherwise. For
            // example, 0 then 0.4 gives "opens", and then 1 gives "is open".
            if (state == 0) Line(time, name + (known == -1 ? " opens" : " closes"));
            known = state;
        }
    }
    for (const auto& [handle, vehicle] : world.Vehicles()) {
        // A vehicle seen for the first time counts as full beam off, so only a beam that is on is
        // told.
        bool& known = fullBeams_.try_emplace(handle, false).first->second;
        if (vehicle.fullBeam != known) {
            Line(time, DescribeVehicle(world, handle) + (vehicle.fullBeam ? ": full beam on" : ": full beam off"));
        }
        known = vehicle.fullBeam;
    }
    // Horns are read from this frame's list, so each sounding gives its own line.
    for (const Horn& horn : world.Frame().horns) Line(time, "the horn of vehicle " + std::to_string(horn.vehicle) + " sounds");
}

void Timeline::KeyLines(double time, const World& world) {
    const Controls& input = world.Input();
    for (int control : input.Held()) {
        // A control already being timed is skipped, so holding a key gives one pressed line.
        if (pressedAt_.count(control) != 0) continue;
        Line(time, KeyText(control) + " pressed");
        // The line's overall index is kept rather than its queue position, because the queue's
        // front shifts as lines are written.
        pressLines_[control] = linesTold_ - 1;
        pressedAt_[control] = time;
    }
    for (auto it = pressedAt_.begin(); it != pressedAt_.end();) {
        const int control = it->first;
        if (input.Pressed(control)) {
            ++it;
            continue;
        }
        const double held = time - it->second;
        const std::size_t line = pressLines_[control];
        // written counts the lines already sent to out_, so line - written is the press line's
        // place in pending_ while line >= written.
        const std::size_t written = linesTold_ - pending_.size();
        char length[32];
        std::snprintf(length, sizeof length, "%.2f s", held);
        // A release within ShortPress whose press line is still queued rewrites that line in
        // place. For example, a press at 10.00 and a release at 10.15 becomes one line dated
        // 10.00; a longer hold gets a separate release line.
        if (held <= ShortPress + 1e-9 && line >= written) {
            pending_[line - written].text = KeyText(control) + ", a short press of " + length;
        } else {
            Line(time, KeyText(control) + " released after " + length);
        }
        pressLines_.erase(control);
        it = pressedAt_.erase(it);
    }
}

// KeyLines runs first, so a release can rewrite its press line before this frame's write can send
// it out.
void Timeline::Frame(double frameStart, const World& world) {
    KeyLines(frameStart, world);

    const std::string place = PlaceWords(world);
    // The place is compared as text, so any change in vehicle or seat gives a line.
    if (place != playerPlace_) Line(frameStart, "the player is now " + (place == "on foot" ? place : "in " + place));
    playerPlace_ = place;
    const Ped* player = world.FindPed(world.PlayerPed());
    if (player != nullptr && player->dead && !playerDead_) Line(frameStart, "the player dies");
    if (player != nullptr && !player->dead && playerDead_) {
        Line(frameStart, Format("the game respawns the player at (%.1f, %.1f)", player->position.x, player->position.y));
    }
    playerDead_ = player != nullptr && player->dead;

    ScreenLines(frameStart, world);
    WorldLines(frameStart, world);

    if (frameStart >= nextStatusTime_) {
        StatusLine(frameStart, world);
        // The next status time aligns to a multiple of the interval rather than to frame time plus
        // 5. For example, a frame at 12.3 sets the next status to 15.0.
        nextStatusTime_ = (std::floor(frameStart / StatusInterval) + 1.0) * StatusInterval;
    }
    // A press is told once it is long, or let go.
    WriteLinesBefore(frameStart - ShortPress - 1e-6);
}

}  // namespace sim
