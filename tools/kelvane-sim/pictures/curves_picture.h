#pragma once
// The picture of the curves: speed over time under the controls, and the turn rate and
// curve radius that start a derailment, for both train types.

#include <filesystem>
#include <string>
#include <vector>

#include "ini/curves.h"

namespace kelvane_sim {

// Writes the PNG, naming the settings' source (the INI file it read, or that the defaults
// stand in for it); false with a reason when it cannot.
bool WriteCurvesPicture(const std::vector<TypeCurves>& curves, const std::string& source, const std::filesystem::path& file,
                        std::string& error);

}  // namespace kelvane_sim
