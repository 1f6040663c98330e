#pragma once
// hud.png: a contact sheet of the screen at the run's notable moments, each frame drawn
// from its draw list as the game places it on a 1920x1080 screen, scaled down, beside a
// close-up of what it shows.

#include <filesystem>
#include <string>
#include <vector>

#include "outputs/ride_record.h"
#include "outputs/world_view.h"

namespace kelvane_sim {

inline constexpr double HudScreenWidth = 1920.0;
inline constexpr double HudScreenHeight = 1080.0;
// A text of scale 1.0, by the one rule that the play page follows too (sim::TextEmPerScale).
inline constexpr double HudEmPerTextScale = HudScreenHeight * sim::TextEmPerScale;

// Where each frame sits on the sheet: its screen's top-left corner, and sheet pixels
// per screen pixel.
struct HudTile {
    double left = 0.0, top = 0.0, scale = 1.0;
};
struct HudSheetLayout {
    int width = 0, height = 0;
    std::vector<HudTile> tiles;
};
HudSheetLayout LayOutHudSheet(std::size_t moments);

// The colour of the one-pixel frame round each screen on the sheet.
inline constexpr int HudTileFrame[3] = {24, 24, 24};

bool WriteHudSheet(const sim::RideRecord& record, const std::filesystem::path& file, std::string& error);

}  // namespace kelvane_sim
