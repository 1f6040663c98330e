#pragma once
// The game's controls of input group 2 that the plug-in reads, as the stand-in knows them:
// the number the game gives each, the name a scenario file writes for it, and the key the
// game binds it to by default. The one list of them on this side of the wall: the scenario
// loader, the timeline, the hand recorder, the play page's keys, the soak and the bench
// read it. The game reports one key as several controls: F is both enter and leave.

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace sim {

struct GameControl {
    int number;
    const char* name;        // as a scenario file writes it: control = "throttle"
    const char* defaultKey;  // the keyboard key the game binds it to by default
};

// In the order in which the scenario loader lists them.
inline constexpr GameControl GameControls[] = {
    {23, "enter", "F"},
    {71, "throttle", "W"},
    {72, "brake", "S"},
    {76, "handbrake", "Space"},
    {73, "derail", "X"},
    {34, "seat_left", "A"},
    {35, "seat_right", "D"},
    {74, "full_beam", "H"},
    {86, "horn", "E"},
    {75, "leave", "F"},
    {113, "doors", "G"},
};

// The number of a control by its name. Where the name is a constant, so is the number,
// and a name that is not in the table does not compile.
constexpr int ControlNumber(std::string_view name) {
    for (const GameControl& control : GameControls) {
        if (name == control.name) return control.number;
    }
    throw std::invalid_argument("no control of that name");
}

// The number of a control by its name, if the table has that name.
inline std::optional<int> ControlByName(std::string_view name) {
    for (const GameControl& control : GameControls) {
        if (name == control.name) return control.number;
    }
    return std::nullopt;
}

// "throttle" for 71, or "control" for a number that is not in the table.
inline const char* ControlName(int number) {
    for (const GameControl& control : GameControls) {
        if (control.number == number) return control.name;
    }
    return "control";
}

// Whether a key, named in any case ("w", "SPACE"), is the one the game binds the control to.
inline bool IsDefaultKeyOf(std::string_view key, const GameControl& control) {
    const std::string_view defaultKey(control.defaultKey);
    return key.size() == defaultKey.size() && std::equal(key.begin(), key.end(), defaultKey.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// "F" for both 23 and 75, "E" for 86, or "control" for a number that is not in the table.
inline const char* DefaultKeyOf(int number) {
    for (const GameControl& control : GameControls) {
        if (control.number == number) return control.defaultKey;
    }
    return "control";
}

}  // namespace sim
