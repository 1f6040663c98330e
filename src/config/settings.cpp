/*
 * Holds the plug-in's global record, the default value of every setting, and the lookup from an
 * INI key to its entry in SettingFields.
 */
#include "config/settings.h"

#include <stdexcept>

namespace kelvane {

Settings settings;

// Also resets the three engineer values, which have no key, to the numbers their initializers
// give.
void ApplyDefaults(Settings& settings) {
    settings.Displays.Position = 0;
    settings.Display.Speed = true;
    settings.Display.Derailment = true;
    settings.Display.Doors = true;
    settings.Display.TrainDistance = true;
    settings.KeyAction.ManualDerailment = true;
    settings.KeyAction.OpenCloseDoors = true;
    settings.KeyAction.EngineerCommand = true;
    settings.KeyAction.ChangeSeat = true;
    settings.Trains.EntranceType = 0;
    settings.Trains.EnterDelay = 0.7f;
    settings.Trains.DerailmentCameraShake = true;
    settings.SpeedForward[Freight] = 40.0f;
    settings.SpeedBackward[Freight] = 15.0f;
    settings.Acceleration[Freight] = 1.0f;
    settings.Braking[Freight] = 2.5f;
    settings.Derailment[Freight] = 0.88f;
    settings.Explosion[Freight] = 0.9f;
    settings.Train.Seat = 1;
    settings.SpeedForward[Tram] = 25.0f;
    settings.SpeedBackward[Tram] = 7.0f;
    settings.Acceleration[Tram] = 2.4f;
    settings.Braking[Tram] = 5.5f;
    settings.Derailment[Tram] = 0.88f;
    settings.Explosion[Tram] = 0.9f;
    settings.EngineerAcceleration = 3.0f;
    settings.EngineerTopSpeed = 60.0f;
    settings.EngineerBraking = 4.0f;
}

// The field's in takes a non-const record, so const is cast away only to get the pointer. The
// visit dereferences it and yields the matching alternative, such as bool for a Flag field.
SettingValue SettingField::ValueIn(const Settings& settings) const {
    // The record is only read through the pointer.
    return std::visit([](auto* value) -> SettingValue { return *value; }, in(const_cast<Settings&>(settings)));
}

const SettingField& FieldOf(std::string_view key) {
    // Searches the 25 entries in order, with exact case: "Tram.Braking" matches the 23rd, whose in
    // gives &settings.Braking[Tram].
    for (const SettingField& field : SettingFields) {
        if (field.key == key) return field;
    }
    throw std::out_of_range("no setting has this key");
}

}  // namespace kelvane
