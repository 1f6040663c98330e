#pragma once
// The ride record as JSON, both ways: the stand-in writes it, the tool reads it back.
// Keys are the fields' names; the drawn texts and rectangles take the play page's form
// (draw_list_json.h).

#include <nlohmann/json.hpp>
#include <optional>

#include "outputs/draw_list_json.h"
#include "outputs/ride_record.h"

namespace nlohmann {

// An optional value is null when empty.
template <typename T>
struct adl_serializer<std::optional<T>> {
    static void to_json(json& j, const std::optional<T>& value) {
        if (value) {
            j = *value;
        } else {
            j = nullptr;
        }
    }
    static void from_json(const json& j, std::optional<T>& value) {
        if (j.is_null()) {
            value.reset();
        } else {
            value = j.get<T>();
        }
    }
};

}  // namespace nlohmann

namespace sim {

NLOHMANN_JSON_SERIALIZE_ENUM(RideEvent::Kind, {{RideEvent::Kind::Boarding, "boarding"},
                                               {RideEvent::Kind::Leaving, "leaving"},
                                               {RideEvent::Kind::Derailment, "derailment"},
                                               {RideEvent::Kind::Explosion, "explosion"},
                                               {RideEvent::Kind::Death, "death"},
                                               {RideEvent::Kind::Respawn, "respawn"},
                                               {RideEvent::Kind::Arrest, "arrest"}})

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(MapPoint, x, y)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideTrack, name, loop, points)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideWall, from, to)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideTrainSample, train, lead, speed, cruise, commanded, playerDistance)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideFrame, time, player, playerOnFoot, derailmentBar, trains)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideEvent, kind, time, train, where, movedFrom)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideCar, centre, forward, length)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideSnapshot, time, moment, train, cars)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideWreck, handle, path)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(HudMoment, time, caption, texts, rects)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RideRecord, scenario, duration, trainNames, trainIsTram, tracks, walls, frames, events,
                                   snapshots, wrecks, moments, gaugesShown)

}  // namespace sim
