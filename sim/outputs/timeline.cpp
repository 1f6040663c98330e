#include "outputs/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "outputs/world_view.h"
#include "world/control_table.h"

namespace sim {

namespace {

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

std::string KeyText(int control) { return std::string(DefaultKeyOf(control)) + " (" + std::to_string(control) + ")"; }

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
    if (vehicle.model == FreightLocomotiveModel && vehicle.train >= 0) {
        if (door == 1) return "the cab door";
        if (door == 0) return "the left cab door";
    }
    if (door < 4) {
        return std::string("the ") + (door < 2 ? "front " : "rear ") + (door % 2 == 0 ? "left" : "right") + " door of " +
               DescribeVehicle(world, handle);
    }
    return "door " + std::to_string(door) + " of " + DescribeVehicle(world, handle);
}

// "keep the speed" from the engineer's message "The engineer will keep the speed if you
// jump off the wagons.", told of the player rather than to them.
std::optional<std::string> EngineerCommandIn(const std::string& text) {
    const std::string opening = "The engineer will ";
    if (text.rfind(opening, 0) != 0) return std::nullopt;
    std::string command = text.substr(opening.size(), text.find(" if you") - opening.size());
    const std::string you = " you";
    if (command.size() > you.size() && command.compare(command.size() - you.size(), you.size(), you) == 0) {
        command.replace(command.size() - you.size(), you.size(), " the player");
    }
    return command;
}

// Someone other than the player, alive, in the driver's seat of the train's lead car.
bool HasLiveEngineer(const World& world, const Train& train) {
    const Ped* engineer = train.cars.empty() ? nullptr : world.FindPed(world.PedInSeat(train.cars.front(), DriverSeat));
    return engineer != nullptr && !engineer->dead && engineer->handle != world.PlayerPed();
}

// The last cruise speed a script set in this frame for one of the train's cars.
std::optional<double> CruiseCommandFor(const World& world, const Train& train) {
    std::optional<double> speed;
    for (const CruiseCommand& command : world.Frame().cruiseCommands) {
        if (std::find(train.cars.begin(), train.cars.end(), command.vehicle) != train.cars.end()) speed = command.speed;
    }
    return speed;
}

}  // namespace

void Timeline::Line(double time, const std::string& text) {
    pending_.push_back({time, text});
    ++linesTold_;
}

void Timeline::WriteLinesBefore(double time) {
    while (!pending_.empty() && pending_.front().time < time) {
        out_ << Format("%8.2f s  ", pending_.front().time) << pending_.front().text << '\n';
        pending_.pop_front();
    }
}

Timeline::~Timeline() {
    WriteLinesBefore(std::numeric_limits<double>::infinity());
    out_.flush();
}

namespace {

std::size_t FreeVehicleCount(const World& world) {
    std::size_t count = 0;
    for (const auto& [handle, vehicle] : world.Vehicles()) count += vehicle.train < 0 ? 1 : 0;
    return count;
}

}  // namespace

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
    for (const DrawnText& text : world.Frame().texts) texts[{text.x, text.y}] = text.text;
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
            texts_[position] = {text, text, time};
            continue;
        }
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
    barQuarters_ = std::move(quarters);
}

void Timeline::WorldLines(double time, const World& world) {
    if (world.Camera().active && !shaking_) Line(time, "the camera starts shaking");
    if (!world.Camera().active && shaking_) Line(time, "the camera stops shaking");
    shaking_ = world.Camera().active;

    std::set<std::string> trains;
    for (const Train& train : world.Trains()) {
        if (!train.deleted) trains.insert(train.name);
    }
    for (const std::string& name : trains_) {
        if (trains.count(name) == 0) Line(time, "train " + name + " is gone");
    }
    trains_ = std::move(trains);
    if (world.Derailments() > derailments_) Line(time, "DERAILMENT: the train leaves the rails");
    derailments_ = world.Derailments();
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
            const int state = ratio <= 0.0f ? -1 : ratio >= 1.0f ? 1 : 0;
            int& known = doorStates_.try_emplace({handle, door}, -1).first->second;
            if (state == known) continue;
            const std::string name = DoorWords(world, handle, vehicle, door);
            if (state == 1) Line(time, name + " is open");
            if (state == -1) Line(time, name + " is shut");
            if (state == 0) Line(time, name + (known == -1 ? " opens" : " closes"));
            known = state;
        }
    }
    for (const auto& [handle, vehicle] : world.Vehicles()) {
        bool& known = fullBeams_.try_emplace(handle, false).first->second;
        if (vehicle.fullBeam != known) {
            Line(time, DescribeVehicle(world, handle) + (vehicle.fullBeam ? ": full beam on" : ": full beam off"));
        }
        known = vehicle.fullBeam;
    }
    for (const Horn& horn : world.Frame().horns) Line(time, "the horn of " + DescribeVehicle(world, horn.vehicle) + " sounds");
}

std::vector<std::string> Timeline::EngineerLines(const World& world) {
    std::vector<std::string> now;
    for (const DrawnText& text : world.Frame().texts) {
        if (const auto command = EngineerCommandIn(text.text)) engineerCommand_ = *command;
    }
    const Ped* player = world.FindPed(world.PlayerPed());
    const std::string riding = player != nullptr && player->vehicle != 0 ? TrainNameOf(world, player->vehicle) : "";
    const std::vector<ScreenBar> bars = BarsOnScreen(world.Frame());
    const bool boarding = std::any_of(bars.begin(), bars.end(), [](const ScreenBar& bar) {
        return DescribeBar(bar) == "boarding bar";
    });
    for (const Train& train : world.Trains()) {
        if (train.deleted) {
            drivenTrains_.erase(train.name);
            continue;
        }
        DrivenTrain& watch = drivenTrains_[train.name];
        const std::optional<double> command = CruiseCommandFor(world, train);
        if (train.appliedCommand) {
            watch = DrivenTrain{true, command};
            continue;
        }
        if (watch.driven) {
            // The player's driving has ended: the cruise speed left to the train in this
            // frame (taken away) or in the last one (leaving), if any, is the hand-over.
            const bool thisFrame = command.has_value();
            const std::optional<double> handedOver = thisFrame ? command : watch.commandWhileDriven;
            watch = DrivenTrain{};
            if (!handedOver) continue;
            std::string line;
            if (HasLiveEngineer(world, train)) {
                watch.engineer = true;
                line = "the engineer takes over " + train.name + Format(" at %.2f m/s", *handedOver) +
                       (engineerCommand_.empty() ? "" : ", to " + engineerCommand_);
            } else {
                line = "nobody is at the controls of " + train.name +
                       Format(": its cruise speed is now %.2f m/s", *handedOver);
            }
            if (thisFrame) {
                now.push_back(line);
            } else {
                Line(lastFrameStart_, line);
            }
            continue;
        }
        if (!watch.engineer) continue;
        if (command) {
            // A second frame in a row: the engineer drives after the player.
            if (watch.commandRun == 1) {
                Line(lastFrameStart_, "the engineer follows the player with " + train.name + (watch.followed ? " again" : ""));
                watch.followed = true;
            }
            ++watch.commandRun;
            watch.lastCommand = *command;
            continue;
        }
        if (watch.commandRun == 1 && watch.lastCommand == 0.0) {
            Line(lastFrameStart_, "the engineer stops " + train.name + ": its cruise speed is now 0.00 m/s");
        } else if (watch.commandRun == 1) {
            Line(lastFrameStart_, "the engineer sets the cruise speed of " + train.name + Format(" to %.2f m/s", watch.lastCommand));
        } else if (watch.commandRun > 1 && !riding.empty()) {
            now.push_back("the engineer waits with " + train.name + " while the player rides " + riding);
        } else if (watch.commandRun > 1 && boarding) {
            now.push_back("the engineer waits with " + train.name + " while the player boards");
        } else if (watch.commandRun > 1) {
            now.push_back("the engineer gives up following the player, leaving " + train.name +
                          Format(" at a cruise speed of %.2f m/s", train.cruiseSpeed));
        }
        watch.commandRun = 0;
    }
    return now;
}

void Timeline::KeyLines(double time, const World& world) {
    const Controls& input = world.Input();
    for (int control : input.Held()) {
        if (pressedAt_.count(control) != 0) continue;
        Line(time, KeyText(control) + " pressed");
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
        const std::size_t written = linesTold_ - pending_.size();
        char length[32];
        std::snprintf(length, sizeof length, "%.2f s", held);
        if (held <= ShortPress + 1e-9 && line >= written) {
            pending_[line - written].text = KeyText(control) + ", a short press of " + length;
        } else {
            Line(time, KeyText(control) + " released after " + length);
        }
        pressLines_.erase(control);
        it = pressedAt_.erase(it);
    }
}

void Timeline::PlayerLines(double time, const World& world) {
    const Ped* player = world.FindPed(world.PlayerPed());
    if (player != nullptr && world.Arrests() > arrests_) {
        Line(time, Format("the game arrests the player and takes them to (%.1f, %.1f)", player->position.x,
                          player->position.y));
    }
    arrests_ = world.Arrests();
    if (player != nullptr && player->dead && !playerDead_) Line(time, "the player dies");
    if (player != nullptr && !player->dead && playerDead_) {
        Line(time, Format("the game respawns the player at (%.1f, %.1f)", player->position.x, player->position.y));
    }
    playerDead_ = player != nullptr && player->dead;
    const std::string place = PlaceWords(world);
    if (place != playerPlace_) Line(time, "the player is now " + (place == "on foot" ? place : "in " + place));
    playerPlace_ = place;
}

void Timeline::Frame(double frameStart, const World& world) {
    const std::vector<std::string> engineer = EngineerLines(world);
    KeyLines(frameStart, world);
    PlayerLines(frameStart, world);
    for (const std::string& line : engineer) Line(frameStart, line);
    ScreenLines(frameStart, world);
    WorldLines(frameStart, world);

    if (frameStart >= nextStatusTime_) {
        StatusLine(frameStart, world);
        nextStatusTime_ = (std::floor(frameStart / StatusInterval) + 1.0) * StatusInterval;
    }
    // A press is told once it is long, or let go.
    WriteLinesBefore(frameStart - ShortPress - 1e-6);
    lastFrameStart_ = frameStart;
}

}  // namespace sim
