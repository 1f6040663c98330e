/*
 * Builds the JSON a hand-play page reads: DescribeScene once for tracks and walls, then after each
 * frame PlayView::Observe followed by DescribeFrame. Plane sends points as two floats and drops
 * height; JsonPoint is used where height is kept. Observe keeps a queue of explosions stamped with
 * game time, so DescribeFrame lists every explosion of the last 1.5 s with its age, even those
 * from frames the page never received.
 */
#include "outputs/play_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "outputs/draw_list_json.h"
#include "outputs/float_json.h"
#include "outputs/world_view.h"

namespace sim {

namespace {

using Json = FloatJson;

constexpr double FlashLifetime = 1.5;  // s of game time an explosion stays listed
// Cap on the steps one track is sampled with, whatever its length and spacing.
constexpr double MaxTrackSamples = 100000.0;

Json Plane(const Vec3& v) { return Json::array({static_cast<float>(v.x), static_cast<float>(v.y)}); }

// Any model other than the freight locomotive and the tram is reported as "car".
const char* KindOf(ModelHash model) {
    if (model == FreightLocomotiveModel) return "freight_locomotive";
    if (model == TramModel) return "tram";
    return "car";
}

// Every door's opening ratio, by the door's number (0 front left, 1 front right, 2 rear
// left, 3 rear right, as the game numbers them).
Json Ratios(const std::array<float, DoorCount>& doors) {
    Json list = Json::array();
    for (float ratio : doors) list.push_back(ratio);
    return list;
}

}  // namespace

std::string DescribeScene(const World& world, double sampleSpacing) {
    Json tracks = Json::array();
    for (const Track& track : world.Tracks()) {
        Json points = Json::array();
        // Steps are rounded up so points lie at most sampleSpacing apart, and both ends are
        // included: a 250 m track at spacing 10 gives 25 steps and 26 points, while a track no
        // longer than the spacing gets one step and two points.
        const double wanted = std::ceil(track.Length() / sampleSpacing);
        const int steps = wanted > 1.0 ? static_cast<int>(std::min(wanted, MaxTrackSamples)) : 1;
        for (int i = 0; i <= steps; ++i) points.push_back(Plane(track.At(track.Length() * i / steps).position));
        tracks.push_back({{"name", track.Name()}, {"loop", track.Loop()}, {"points", points}});
    }
    Json walls = Json::array();
    for (const World::Wall& wall : world.Walls()) walls.push_back({{"from", Plane(wall.from)}, {"to", Plane(wall.to)}});
    Json scene;
    scene["tracks"] = tracks;
    scene["walls"] = walls;
    scene["text_em_per_scale"] = TextEmPerScale;
    return scene.dump();
}

void PlayView::Observe(const World& world) {
    const double now = world.GameTime();
    // Flashes are appended in call order and dropped from the front, which relies on game time not
    // going back between calls; a flash older than 1.5 s goes on the next call.
    for (const Explosion& explosion : world.Frame().explosions) flashes_.push_back({explosion.position, now});
    while (!flashes_.empty() && now - flashes_.front().time > FlashLifetime) flashes_.pop_front();
}

std::string PlayView::DescribeFrame(const World& world) const {
    Json frame;
    frame["frame"] = world.FrameNumber();
    frame["time"] = world.GameTime();
    Json held = Json::array();
    for (int control : world.Input().Held()) held.push_back(control);
    frame["controls"] = held;

    const Ped* player = world.FindPed(world.PlayerPed());
    Json you;
    you["pos"] = JsonPoint(player->position);
    you["fwd"] = Plane(player->forward);
    you["place"] = DescribePlayerPlace(world);
    you["vehicle"] = player->vehicle;
    // Seat is null when the player is in no vehicle, and train is null when TrainNameOf gives an
    // empty name, so the keys are present in every frame.
    you["seat"] = player->vehicle != 0 ? Json(player->seat) : Json(nullptr);
    const std::string train = TrainNameOf(world, player->vehicle);
    you["train"] = train.empty() ? Json(nullptr) : Json(train);
    you["dead"] = player->dead;
    frame["player"] = you;

    Json peds = Json::array();
    for (const auto& [handle, ped] : world.Peds()) {
        // The player appears only under "player", and peds sitting in any vehicle are left out.
        if (handle == world.PlayerPed() || ped.vehicle != 0) continue;
        peds.push_back({{"pos", Plane(ped.position)}, {"fwd", Plane(ped.forward)}, {"dead", ped.dead}});
    }
    frame["peds"] = peds;

    Json trains = Json::array();
    for (const Train& running : world.Trains()) {
        // Deleted trains and trains without cars are skipped; "lead" is the handle of the first
        // car.
        if (running.deleted || running.cars.empty()) continue;
        trains.push_back({{"name", running.name},
                          {"lead", running.cars.front()},
                          {"speed", static_cast<float>(running.speed)},
                          {"set_speed", JsonOptional(running.appliedCommand)},
                          {"cruise", static_cast<float>(running.cruiseSpeed)}});
    }
    frame["trains"] = trains;

    Json vehicles = Json::array();
    for (const auto& [handle, vehicle] : world.Vehicles()) {
        const std::string name = TrainNameOf(world, handle);
        vehicles.push_back({{"handle", handle},
                            {"kind", KindOf(vehicle.model)},
                            {"length", static_cast<float>(GeometryOf(vehicle.model).length)},
                            {"train", name.empty() ? Json(nullptr) : Json(name)},
                            {"pos", JsonPoint(vehicle.position)},
                            {"fwd", Plane(vehicle.forward)},
                            {"doors", Ratios(vehicle.doors)},
                            {"full_beam", vehicle.fullBeam}});
    }
    frame["vehicles"] = vehicles;

    frame["texts"] = world.Frame().texts;
    frame["rects"] = world.Frame().rects;

    Json flashes = Json::array();
    for (const Flash& flash : flashes_) {
        flashes.push_back({{"pos", Plane(flash.position)}, {"age", static_cast<float>(world.GameTime() - flash.time)}});
    }
    frame["explosions"] = flashes;
    const CameraShake& camera = world.Camera();
    // The amplitude is sent only while the shake is active, null otherwise.
    frame["camera_shake"] = camera.active ? Json(camera.amplitude) : Json(nullptr);
    frame["derailments"] = world.Derailments();
    return frame.dump();
}

}  // namespace sim
