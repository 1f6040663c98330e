#pragma once
// The record of tuning values. Fields mirror the INI keys: the setting of key
// "Display.Speed" is settings.Display.Speed, and a per-type pair such as
// "Train.SpeedForward" / "Tram.SpeedForward" is settings.SpeedForward[trainType].
// The configuration functions fill and read the record they are given; the plug-in's
// own run keeps its record in the global settings below.

#include <array>
#include <string_view>
#include <variant>

namespace kelvane {

enum TrainType : int { Freight = 0, Tram = 1 };

// Indexed by TrainType: element Freight from the "Train." key, element Tram from "Tram.".
using PerTrainType = float[2];

struct Settings {
    struct DisplaysGroup {
        int Position = 0;
        bool operator==(const DisplaysGroup&) const = default;
    } Displays;
    struct DisplayGroup {
        bool Speed = false;
        bool Derailment = false;
        bool Doors = false;
        bool TrainDistance = false;
        bool operator==(const DisplayGroup&) const = default;
    } Display;
    struct KeyActionGroup {
        bool ManualDerailment = false;
        bool OpenCloseDoors = false;
        bool EngineerCommand = false;
        bool ChangeSeat = false;
        bool operator==(const KeyActionGroup&) const = default;
    } KeyAction;
    struct TrainsGroup {
        int EntranceType = 0;
        float EnterDelay = 0.0f;
        bool DerailmentCameraShake = false;
        bool operator==(const TrainsGroup&) const = default;
    } Trains;
    PerTrainType SpeedForward = {};
    PerTrainType SpeedBackward = {};
    PerTrainType Acceleration = {};
    PerTrainType Braking = {};
    PerTrainType Derailment = {};
    PerTrainType Explosion = {};
    struct TrainGroup {
        int Seat = 0;
        bool operator==(const TrainGroup&) const = default;
    } Train;

    // The engineer's driving parameters: fixed, no INI key.
    float EngineerAcceleration = 3.0f;
    float EngineerTopSpeed = 60.0f;
    float EngineerBraking = 4.0f;

    bool operator==(const Settings&) const = default;
};

// The plug-in's own record: its start-up and the reload on boarding fill it (see
// script_main.cpp and boarding.cpp), and the game logic reads it every frame. The tool
// and the tests work on records of their own, except where they run the plug-in's frames.
extern Settings settings;

// Sets every file setting and the three fixed values of the record to their defaults.
void ApplyDefaults(Settings& settings);

inline constexpr const char* ConfigFileName = "Kelvane.ini";

// How a value read from the file becomes a setting.
enum class LoadRule {
    Flag,      // true exactly when the number read equals 1
    Integer,   // truncated toward zero, saturated at the 32-bit range
    Number,    // stored as read
    Fraction,  // clamped to 0..1 at every load
};

// Where a setting lives in a record, by its type.
using SettingRef = std::variant<bool*, int*, float*>;
// A setting's value, by its type.
using SettingValue = std::variant<bool, int, float>;

struct SettingField {
    std::string_view key;
    LoadRule rule;
    SettingRef (*in)(Settings& settings);  // the setting in the given record

    // The value of the setting in a record that is only read.
    SettingValue ValueIn(const Settings& settings) const;
};

// The 25 INI keys; every key is spelled here and only here.
namespace keys {
inline constexpr std::string_view DisplaysPosition = "Displays.Position";
inline constexpr std::string_view DisplaySpeed = "Display.Speed";
inline constexpr std::string_view DisplayDerailment = "Display.Derailment";
inline constexpr std::string_view DisplayDoors = "Display.Doors";
inline constexpr std::string_view DisplayTrainDistance = "Display.TrainDistance";
inline constexpr std::string_view KeyActionManualDerailment = "KeyAction.ManualDerailment";
inline constexpr std::string_view KeyActionOpenCloseDoors = "KeyAction.OpenCloseDoors";
inline constexpr std::string_view KeyActionEngineerCommand = "KeyAction.EngineerCommand";
inline constexpr std::string_view KeyActionChangeSeat = "KeyAction.ChangeSeat";
inline constexpr std::string_view TrainsEntranceType = "Trains.EntranceType";
inline constexpr std::string_view TrainsEnterDelay = "Trains.EnterDelay";
inline constexpr std::string_view TrainsDerailmentCameraShake = "Trains.DerailmentCameraShake";
inline constexpr std::string_view TrainSpeedForward = "Train.SpeedForward";
inline constexpr std::string_view TrainSpeedBackward = "Train.SpeedBackward";
inline constexpr std::string_view TrainAcceleration = "Train.Acceleration";
inline constexpr std::string_view TrainBraking = "Train.Braking";
inline constexpr std::string_view TrainDerailment = "Train.Derailment";
inline constexpr std::string_view TrainExplosion = "Train.Explosion";
inline constexpr std::string_view TrainSeat = "Train.Seat";
inline constexpr std::string_view TramSpeedForward = "Tram.SpeedForward";
inline constexpr std::string_view TramSpeedBackward = "Tram.SpeedBackward";
inline constexpr std::string_view TramAcceleration = "Tram.Acceleration";
inline constexpr std::string_view TramBraking = "Tram.Braking";
inline constexpr std::string_view TramDerailment = "Tram.Derailment";
inline constexpr std::string_view TramExplosion = "Tram.Explosion";
}  // namespace keys

// Where a setting lives: a field of a group, or the element of a train type in a pair.
template <auto Group, auto Field>
SettingRef InGroup(Settings& settings) {
    return &(settings.*Group.*Field);
}
template <auto Pair, TrainType Type>
SettingRef OfType(Settings& settings) {
    return &(settings.*Pair)[Type];
}

// The 25 file settings in file order.
inline constexpr std::array<SettingField, 25> SettingFields = {{
    {keys::DisplaysPosition, LoadRule::Integer, InGroup<&Settings::Displays, &Settings::DisplaysGroup::Position>},
    {keys::DisplaySpeed, LoadRule::Flag, InGroup<&Settings::Display, &Settings::DisplayGroup::Speed>},
    {keys::DisplayDerailment, LoadRule::Flag, InGroup<&Settings::Display, &Settings::DisplayGroup::Derailment>},
    {keys::DisplayDoors, LoadRule::Flag, InGroup<&Settings::Display, &Settings::DisplayGroup::Doors>},
    {keys::DisplayTrainDistance, LoadRule::Flag, InGroup<&Settings::Display, &Settings::DisplayGroup::TrainDistance>},
    {keys::KeyActionManualDerailment, LoadRule::Flag, InGroup<&Settings::KeyAction, &Settings::KeyActionGroup::ManualDerailment>},
    {keys::KeyActionOpenCloseDoors, LoadRule::Flag, InGroup<&Settings::KeyAction, &Settings::KeyActionGroup::OpenCloseDoors>},
    {keys::KeyActionEngineerCommand, LoadRule::Flag, InGroup<&Settings::KeyAction, &Settings::KeyActionGroup::EngineerCommand>},
    {keys::KeyActionChangeSeat, LoadRule::Flag, InGroup<&Settings::KeyAction, &Settings::KeyActionGroup::ChangeSeat>},
    {keys::TrainsEntranceType, LoadRule::Integer, InGroup<&Settings::Trains, &Settings::TrainsGroup::EntranceType>},
    {keys::TrainsEnterDelay, LoadRule::Number, InGroup<&Settings::Trains, &Settings::TrainsGroup::EnterDelay>},
    {keys::TrainsDerailmentCameraShake, LoadRule::Flag, InGroup<&Settings::Trains, &Settings::TrainsGroup::DerailmentCameraShake>},
    {keys::TrainSpeedForward, LoadRule::Number, OfType<&Settings::SpeedForward, Freight>},
    {keys::TrainSpeedBackward, LoadRule::Number, OfType<&Settings::SpeedBackward, Freight>},
    {keys::TrainAcceleration, LoadRule::Number, OfType<&Settings::Acceleration, Freight>},
    {keys::TrainBraking, LoadRule::Number, OfType<&Settings::Braking, Freight>},
    {keys::TrainDerailment, LoadRule::Fraction, OfType<&Settings::Derailment, Freight>},
    {keys::TrainExplosion, LoadRule::Fraction, OfType<&Settings::Explosion, Freight>},
    {keys::TrainSeat, LoadRule::Integer, InGroup<&Settings::Train, &Settings::TrainGroup::Seat>},
    {keys::TramSpeedForward, LoadRule::Number, OfType<&Settings::SpeedForward, Tram>},
    {keys::TramSpeedBackward, LoadRule::Number, OfType<&Settings::SpeedBackward, Tram>},
    {keys::TramAcceleration, LoadRule::Number, OfType<&Settings::Acceleration, Tram>},
    {keys::TramBraking, LoadRule::Number, OfType<&Settings::Braking, Tram>},
    {keys::TramDerailment, LoadRule::Fraction, OfType<&Settings::Derailment, Tram>},
    {keys::TramExplosion, LoadRule::Fraction, OfType<&Settings::Explosion, Tram>},
}};

// The field of a key, looked up in SettingFields; the key must be one of the 25.
const SettingField& FieldOf(std::string_view key);

}  // namespace kelvane
