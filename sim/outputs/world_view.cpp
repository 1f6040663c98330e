/*
 * Turns the world and one frame's draw list into the words and yes/no checks that scenarios and
 * reports use. A vehicle is tied to its train through its train index into World::Trains and to
 * its car number through its position in that train's car list. BarsOnScreen pairs neighbouring
 * rectangles of the frame into gauges, and DescribeBar and DescribeText name a gauge or a text
 * only by the exact y of its line, so positions are compared exactly as drawn, with no tolerance.
 */
#include "outputs/world_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

// Deleted trains are skipped, so of two trains with one name the first one not deleted, in Trains
// order, is returned; the pointer points into the world's train list.
const Train* FindTrain(const World& world, const std::string& name) {
    for (const Train& train : world.Trains()) {
        if (train.name == name && !train.deleted) return &train;
    }
    return nullptr;
}

std::string TrainNameOf(const World& world, Handle vehicle) {
    const Vehicle* car = world.FindVehicle(vehicle);
    // An unknown handle and a vehicle whose train index is negative both give "", so both count as
    // free vehicles.
    if (car == nullptr || car->train < 0) return "";
    return world.Trains()[car->train].name;
}

namespace {

int CarIndex(const World& world, Handle vehicle) {
    const Vehicle* car = world.FindVehicle(vehicle);
    if (car == nullptr || car->train < 0) return -1;
    const auto& cars = world.Trains()[car->train].cars;
    // The car number is the vehicle's position in its train's car list; a vehicle not in that list
    // gets the list's size.
    return static_cast<int>(std::find(cars.begin(), cars.end(), vehicle) - cars.begin());
}

}  // namespace

std::string DescribeVehicle(const World& world, Handle vehicle) {
    const std::string train = TrainNameOf(world, vehicle);
    // Example: a free vehicle with handle 12 reads "free vehicle 12", and car 1 of train "freight"
    // reads "freight car 1".
    if (train.empty()) return "free vehicle " + std::to_string(vehicle);
    return train + " car " + std::to_string(CarIndex(world, vehicle));
}

std::string DescribePlayerPlace(const World& world) {
    const Ped* player = world.FindPed(world.PlayerPed());
    // A player that cannot be found counts as on foot, the same as a vehicle handle of 0.
    if (player == nullptr || player->vehicle == 0) return "on foot";
    return DescribeVehicle(world, player->vehicle) + " seat " + std::to_string(player->seat);
}

bool PlayerIsIn(const World& world, const std::string& place) {
    const Ped* player = world.FindPed(world.PlayerPed());
    const Handle vehicle = player ? player->vehicle : 0;
    // "none" and "any" are tested before the on-foot exit, so "none" is the only place that holds
    // on foot.
    if (place == "none") return vehicle == 0;
    if (place == "any") return vehicle != 0;
    if (vehicle == 0) return false;
    const std::string train = TrainNameOf(world, vehicle);
    if (place == "free") return train.empty();
    // The split is at the last colon, so a train name may itself contain colons.
    const auto colon = place.rfind(':');
    if (colon == std::string::npos) return train == place;
    // Car numbers are compared as text: "freight:0" matches car 0 of freight, but "freight:00"
    // matches no car.
    return train == place.substr(0, colon) && std::to_string(CarIndex(world, vehicle)) == place.substr(colon + 1);
}

namespace {

constexpr float BarWidth = 0.1f;
constexpr float BarLeft = 0.45f;

bool IsBarBackground(const DrawnRect& rect) {
    // A background is found by its exact width and by a colour of white with alpha 63; the floats
    // are compared exactly.
    return rect.width == BarWidth && rect.colour[0] == 255 && rect.colour[1] == 255 && rect.colour[2] == 255 &&
           rect.colour[3] == 63;
}

bool IsFillOf(const DrawnRect& rect, const DrawnRect& background) {
    // The fill must be opaque, lie on the background's y and have its centre at BarLeft plus half
    // its width, so its left edge is at BarLeft within 1e-4; example: a fill 0.04 wide is centred
    // at 0.47.
    return rect.y == background.y && rect.colour[3] == 255 && std::fabs(rect.x - (BarLeft + rect.width / 2.0f)) < 1e-4f;
}

}  // namespace

std::vector<ScreenBar> BarsOnScreen(const FrameRecord& frame) {
    std::vector<ScreenBar> bars;
    const auto& rects = frame.rects;
    // Only a background followed at once by its fill forms a bar; after a match the loop skips the
    // fill as well.
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
        if (!IsBarBackground(rects[i]) || !IsFillOf(rects[i + 1], rects[i])) continue;
        const DrawnRect& fill = rects[i + 1];
        // The share is the fill's width over BarWidth, so a fill 0.04 wide gives 0.4; a green
        // channel below 255 marks the fill as red.
        bars.push_back({fill.y, fill.width / BarWidth, fill.colour[1] < 255});
        ++i;
    }
    return bars;
}

std::string DescribeBar(const ScreenBar& bar) {
    // The lines the plug-in draws its gauges on, at the top and at the bottom.
    const auto on = [&](float top, float bottom) { return bar.y == top || bar.y == bottom; };
    if (bar.red && on(0.005f, 0.99f)) return "derailment bar";
    if (!bar.red && on(0.005f, 0.99f)) return "distance bar";
    if (!bar.red && on(0.044f, 0.951f)) return "doors bar";
    if (!bar.red && bar.y == 0.5f) return "boarding bar";
    char text[48];
    // Any other line falls back to its colour and y to three decimals, for example "white bar at y
    // 0.300".
    std::snprintf(text, sizeof text, "%s bar at y %.3f", bar.red ? "red" : "white", bar.y);
    return text;
}

std::string DescribeText(const DrawnText& text) {
    if (text.y == 0.01f || text.y == 0.956f) return "speed text";
    if (text.y == 0.51f) return "boarding prompt";
    if (text.y == 0.5f) return "message";
    char name[32];
    std::snprintf(name, sizeof name, "text at y %.3f", text.y);
    return name;
}

std::optional<double> PlayerDistanceTo(const World& world, const Train& train) {
    const Ped* player = world.FindPed(world.PlayerPed());
    // A train with no cars, a lead car that cannot be found or a missing player all give no
    // distance.
    const Vehicle* lead = train.cars.empty() ? nullptr : world.FindVehicle(train.cars.front());
    if (player == nullptr || lead == nullptr) return std::nullopt;
    return Length2D(lead->position - player->position);
}

}  // namespace sim
