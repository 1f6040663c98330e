#pragma once
// How a run describes what the game shows: the player's place, trains by name.

#include <optional>
#include <string>
#include <vector>

#include "world/world.h"

namespace sim {

// How large a text of the draw list stands on a screen, the one rule for every picture of
// it (hud.png and the play page): a text of scale 1.0 is set in DejaVu Sans at a font size
// (its em) of this share of the screen height; its x scale stretches it sideways by
// scaleX / scaleY. The play page is sent this figure with the scene.
inline constexpr double TextEmPerScale = 1.0 / 16.0;

// "on foot", "freight car 0 seat 0", "free vehicle 12 seat -1".
std::string DescribePlayerPlace(const World& world);

// "freight car 0", or "free vehicle 12".
std::string DescribeVehicle(const World& world, Handle vehicle);

// The name of the train a vehicle belongs to, or "" for a free vehicle.
std::string TrainNameOf(const World& world, Handle vehicle);

// Whether the player sits where a scenario says: "none", "any", "free", a train's name
// (any of its cars) or "name:car".
bool PlayerIsIn(const World& world, const std::string& place);

// The train of that name that still runs, if any.
const Train* FindTrain(const World& world, const std::string& name);

// A gauge as the screen shows it: a translucent white background 0.1 wide with an opaque
// fill on the same line growing from its left edge.
struct ScreenBar {
    float y = 0.0f;
    float fill = 0.0f;  // the fill's share of the background, 0..1
    bool red = false;   // a reddish fill rather than a white one
};
std::vector<ScreenBar> BarsOnScreen(const FrameRecord& frame);

// "derailment bar", "doors bar", "distance bar", "boarding bar", or "bar at y 0.300".
std::string DescribeBar(const ScreenBar& bar);

// "speed text", "boarding prompt", "message", or "text at y 0.300": by the line the
// plug-in draws a text on.
std::string DescribeText(const DrawnText& text);

// Horizontal distance from the player to the lead car of a running train.
std::optional<double> PlayerDistanceTo(const World& world, const Train& train);

}  // namespace sim
