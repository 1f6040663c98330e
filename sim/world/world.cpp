/*
 * Runs the simulated world that the registered natives read and change: peds and vehicles live in
 * maps keyed by handle, and trains live in a vector whose index each car stores in its train
 * field. Each frame, BeginFrame takes the frame time and held controls and clears the frame
 * record, the natives act on the world, and EndFrame moves trains, then free vehicles, then peds,
 * and advances game time. Seating is kept in two places that must agree: a vehicle's driver and
 * passenger handles, and a ped's vehicle and seat. SetPedIntoVehicle, RemoveFromSeat and PutPedOut
 * are the only shown code that changes a vehicle's seat handles, and they keep both sides in step.
 */
#include "world/world.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "hook/hook.h"
#include "world/native_hashes.h"
#include "world/world_natives.h"

namespace sim {

namespace {

constexpr double RailVehicleOriginHeight = 0.5;  // above the rail
constexpr double FreeVehicleOriginHeight = 0.5;  // above the ground
constexpr double PedOriginHeight = 1.0;          // above the ground
// Space left between the facing ends of neighbouring cars, added once per pair in PlaceCars.
constexpr double CarGap = 1.0;
// Per second of game time, the largest change of train speed when no script command is given, so
// the change in one frame is this times dt.
constexpr double TrainControlAcceleration = 1.5;  // how fast the game's own control reaches cruise speed
constexpr double GroundFriction = 6.0;            // m/s² on a sliding vehicle
constexpr double Gravity = 9.81;
// Seconds of game time that the leave, shuffle and stepping-away phases last once started.
constexpr double LeaveVehicleTime = 0.8;
constexpr double ShuffleSeatTime = 0.6;
constexpr double SteppingAwayTime = 0.4;
// Radius around the ped within which NearbyVehicles reports a vehicle, measured as a 3D distance.
constexpr double NearbyRadius = 100.0;
constexpr double SeatSideOffset = 0.6;
constexpr double StepOutDistance = 2.0;

// Turns a forward vector a quarter turn clockwise in the plane, (x, y) to (y, -x): forward (0, 1)
// gives right (1, 0).
Vec3 RightOf(const Vec3& forward) { return Normalized({forward.y, -forward.x, 0.0}, {1.0, 0.0, 0.0}); }

// Where the moving point a->b first crosses the wall c->d, as a fraction of a->b.
std::optional<double> CrossingFraction(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const double rx = b.x - a.x, ry = b.y - a.y;
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0) return std::nullopt;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return std::nullopt;
    return t;
}

}  // namespace

// Length and bogie spacing per model. Any model that is neither the freight locomotive nor the
// tram gets 15 and 10.
CarGeometry GeometryOf(ModelHash model) {
    if (model == FreightLocomotiveModel) return {17.0, 11.0};
    if (model == TramModel) return {11.0, 7.5};
    return {15.0, 10.0};
}

// The Jenkins one-at-a-time hash of the text with each byte lowercased, so "Tram" and "tram" hash
// alike.
ModelHash HashKey(const std::string& text) {
    std::uint32_t hash = 0;
    for (unsigned char c : text) {
        hash += static_cast<std::uint32_t>(std::tolower(c));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

// Any other name is hashed as written, case aside.
ModelHash ModelFromName(const std::string& name) {
    // Readable aliases for the game's own model names.
    if (name == "freight_locomotive") return HashKey("freight");
    if (name == "tram") return HashKey("metrotrain");
    return HashKey(name);
}

// The player is the first ped added, so it takes the first handle NewHandle gives.
World::World() { playerPed_ = AddPed("player", {0.0, 0.0, PedOriginHeight}); }

// Indexing the map inserts a default Ped, so the new ped is alive, on foot, with no task and no
// walking orders.
Handle World::AddPed(const std::string& name, const Vec3& position) {
    const Handle handle = NewHandle();
    Ped& ped = peds_[handle];
    ped.handle = handle;
    ped.name = name;
    ped.position = position;
    return handle;
}

// The ped leaves its seat first so the vehicle no longer names it as driver or passenger. An
// unknown handle does nothing.
void World::PlacePed(Handle handle, const Vec3& position, double headingDegrees) {
    if (Ped* ped = FindPed(handle)) {
        RemoveFromSeat(*ped);
        ped->position = position;
        ped->forward = ForwardFromRotation(0.0, headingDegrees);
    }
}

// The returned index is what a TrainSpec's track must name for AddTrain.
int World::AddTrack(Track track) {
    tracks_.push_back(std::move(track));
    return static_cast<int>(tracks_.size()) - 1;
}

int World::AddTrain(const TrainSpec& definition) {
    // Both checks throw before any vehicle is made, so a bad spec leaves the world unchanged.
    if (definition.track < 0 || definition.track >= static_cast<int>(tracks_.size())) {
        throw std::invalid_argument("train '" + definition.name + "' runs on a track that does not exist");
    }
    if (definition.cars.empty()) throw std::invalid_argument("train '" + definition.name + "' has no cars");
    Train train;
    train.name = definition.name;
    train.track = definition.track;
    train.distance = definition.distance;
    train.heading = definition.againstTrack ? -1 : 1;
    train.speed = definition.speed;
    train.cruiseSpeed = definition.cruiseSpeed;
    // A deleted train has no cars left, so its slot can take the new one: a long run in
    // which trains keep being deleted and spawned does not grow.
    const auto freeSlot = std::find_if(trains_.begin(), trains_.end(), [](const Train& t) { return t.deleted; });
    // With three trains where slot 1 is deleted, index is 1. With none deleted, index is 3, which
    // the push_back below makes valid. Each car stores this index before the train itself is
    // stored.
    const int index = static_cast<int>(freeSlot - trains_.begin());
    for (const CarSpec& car : definition.cars) {
        const Handle handle = NewHandle();
        Vehicle& vehicle = vehicles_[handle];
        vehicle.handle = handle;
        vehicle.model = car.model;
        vehicle.train = index;
        vehicle.reversed = car.reversed;
        vehicle.mission = definition.mission;
        train.cars.push_back(handle);
    }
    if (freeSlot == trains_.end()) {
        trains_.push_back(std::move(train));
    } else {
        *freeSlot = std::move(train);
    }
    // Cars are placed before the crew is seated, so FollowVehicle puts the engineer and passenger
    // at the lead car's final position rather than at the origin.
    PlaceCars(trains_[index]);
    const Handle lead = trains_[index].cars.front();
    if (definition.engineer) SetPedIntoVehicle(AddPed(definition.name + " engineer", {}), lead, DriverSeat);
    if (definition.passenger) SetPedIntoVehicle(AddPed(definition.name + " passenger", {}), lead, PassengerSeat);
    return index;
}

// Installs the handlers of each group of natives, then tells the hook how many arguments every
// native in the table takes.
void World::RegisterNatives() {
    RegisterEntityNatives(*this);
    RegisterVehicleNatives(*this);
    RegisterScreenNatives(*this);
    RegisterInputNatives(*this);
    for (const native::NativeInfo& info : native::Natives) {
        hook::DeclareArgumentCount(info.hash, info.name, info.arguments);
    }
}

void World::AddWall(const Vec3& from, const Vec3& to) { walls_.push_back({from, to}); }

void World::PlaceCars(Train& train) {
    const Track& track = tracks_[train.track];
    double offset = 0.0;
    for (std::size_t i = 0; i < train.cars.size(); ++i) {
        Vehicle* car = FindVehicle(train.cars[i]);
        if (car == nullptr) continue;
        const CarGeometry geometry = GeometryOf(car->model);
        if (i > 0) {
            const Vehicle* ahead = FindVehicle(train.cars[i - 1]);
            offset += (ahead ? GeometryOf(ahead->model).length : 0.0) / 2.0 + CarGap + geometry.length / 2.0;
        }
        // The body rests on its two bogies: it faces from the rear one to the front one and
        // its origin sits midway between them.
        const double centre = train.distance - train.heading * offset;
        const double towardsFront = train.heading * geometry.bogieSpacing / 2.0;
        const TrackPoint front = track.AtOrPastEnds(centre + towardsFront);
        const TrackPoint rear = track.AtOrPastEnds(centre - towardsFront);
        const Vec3 span = front.position - rear.position;
        const double spanLength = Length(span);
        // If both bogies land on the same point, the track's direction, turned to the train's
        // heading, is used instead.
        const Vec3 heading = spanLength > 0.0 ? span * (1.0 / spanLength) : front.direction * train.heading;
        car->position = (front.position + rear.position) * 0.5 + Vec3{0.0, 0.0, RailVehicleOriginHeight};
        // A reversed car faces backwards, but its velocity still follows the train's motion.
        car->forward = car->reversed ? heading * -1.0 : heading;
        car->velocity = heading * train.speed;
    }
}

// Clearing the record here makes it hold only what natives do between this call and EndFrame.
void World::BeginFrame(float frameTime, std::set<int> heldControls) {
    frameTime_ = frameTime;
    controls_.NextFrame(std::move(heldControls));
    frame_.Clear();
}

// Trains move before free vehicles and peds, so peds who follow a vehicle take this frame's car
// positions.
void World::EndFrame() {
    // A zero, negative or non-finite frame time freezes the world rather than running it back.
    const double dt = std::isfinite(frameTime_) && frameTime_ > 0.0f ? frameTime_ : 0.0;
    AdvanceTrains(dt);
    for (auto& [handle, vehicle] : vehicles_) {
        if (vehicle.train < 0) AdvanceFreeVehicle(vehicle, dt);
    }
    AdvancePeds(dt);
    gameTime_ += dt;
    // Milliseconds are rounded from the running total of seconds each frame, so the rounding of
    // single frames does not add up.
    gameTimeMilliseconds_ = static_cast<std::uint64_t>(std::llround(gameTime_ * 1000.0));
    ++frameNumber_;
}

// Deleted slots are skipped. Their cars are gone and the slot may be reused by AddTrain.
void World::AdvanceTrains(double dt) {
    for (Train& train : trains_) {
        if (train.deleted) continue;
        // A script command sets the speed at once. Otherwise the speed eases toward cruise: with
        // cruise 10, speed 4 and dt 0.5, the step is 0.75 and the speed becomes 4.75.
        if (train.commandedSpeed) {
            train.speed = *train.commandedSpeed;
        } else {
            const double step = TrainControlAcceleration * dt;
            train.speed += std::clamp(train.cruiseSpeed - train.speed, -step, step);
        }
        // The command is kept for reading after physics and then dropped, so a script must send it
        // again every frame to hold the train.
        train.appliedCommand = train.commandedSpeed;
        train.commandedSpeed.reset();
        const Track& track = tracks_[train.track];
        const double moved = train.distance + train.heading * train.speed * dt;
        train.distance = track.Wrap(moved);
        // On a track that is not a loop, any difference between Wrap's result and the unwrapped
        // distance counts as the end of the line and stops the train.
        if (!track.Loop() && train.distance != moved) train.speed = 0.0;  // the end of the line
        PlaceCars(train);
    }
}

// A vehicle is airborne while above its rest height or rising, and then only gravity acts. On the
// ground, friction takes 6·dt off the horizontal speed in its own direction and removes vertical
// speed: at 3 m/s with dt 0.1, keep is 0.8.
void World::AdvanceFreeVehicle(Vehicle& vehicle, double dt) {
    const double restHeight = groundHeight_ + FreeVehicleOriginHeight;
    const bool airborne = vehicle.position.z > restHeight || vehicle.velocity.z > 0.0;
    if (airborne) {
        vehicle.velocity.z -= Gravity * dt;
    } else {
        const double horizontal = Length2D(vehicle.velocity);
        const double slowed = std::max(0.0, horizontal - GroundFriction * dt);
        const double keep = horizontal > 0.0 ? slowed / horizontal : 0.0;
        vehicle.velocity = {vehicle.velocity.x * keep, vehicle.velocity.y * keep, 0.0};
    }
    const Vec3 from = vehicle.position;
    Vec3 to = from + vehicle.velocity * dt;
    std::optional<double> firstHit;
    // A vehicle at rest on the ground crosses no wall: most wrecks, most of the time.
    const bool moves = to.x != from.x || to.y != from.y;
    for (std::size_t i = 0; moves && i < walls_.size(); ++i) {
        const auto hit = CrossingFraction(from, to, walls_[i].from, walls_[i].to);
        if (hit && (!firstHit || *hit < *firstHit)) firstHit = hit;
    }
    // A hit at fraction 0.5 of a 2-unit move gives travelled 1.0 and back 0.95, so the vehicle
    // ends 0.95 along. A move of 0.05 or less leaves it where it was. All velocity is lost,
    // including vertical, and gravity takes over again next frame if it is still above the ground.
    if (firstHit) {
        // A wall stops the vehicle dead, just short of it.
        const double travelled = Length2D(to - from) * *firstHit;
        const double back = travelled > 0.05 ? (travelled - 0.05) / travelled : 0.0;
        to = from + (to - from) * (*firstHit * back);
        vehicle.velocity = {};
    }
    // The ground check comes after the wall check, so a wall stop cannot leave the vehicle below
    // its rest height.
    if (to.z <= restHeight) {
        to.z = restHeight;
        vehicle.velocity.z = 0.0;
    }
    vehicle.position = to;
}

// For each ped, in order: respawn countdown, then finished tasks, then the stepping-away window,
// then movement. A player who respawns this frame moves in the same pass.
void World::AdvancePeds(double dt) {
    for (auto& [handle, ped] : peds_) {
        if (ped.respawnIn) {
            *ped.respawnIn -= dt;
            if (*ped.respawnIn <= 0.0) RespawnPed(ped);
        }
        if (ped.task.kind != PedTask::Kind::None) {
            ped.task.remaining -= dt;
            if (ped.task.remaining <= 0.0) {
                const PedTask::Kind done = ped.task.kind;
                ped.task = {};
                Vehicle* vehicle = FindVehicle(ped.vehicle);
                // steppingAwayFrom is set before PutPedOut because PutPedOut clears the ped's
                // vehicle.
                if (done == PedTask::Kind::LeaveVehicle) {
                    ped.steppingAwayFrom = ped.vehicle;
                    ped.steppingAwayTime = SteppingAwayTime;
                    PutPedOut(ped);
                } else if (vehicle != nullptr) {
                    const int other = ped.seat == DriverSeat ? PassengerSeat : DriverSeat;
                    if (PedInSeat(vehicle->handle, other) == 0) SetPedIntoVehicle(handle, vehicle->handle, other);
                }
            }
        }
        if (ped.steppingAwayFrom != 0) {
            ped.steppingAwayTime -= dt;
            // The window also ends as soon as the ped is in a vehicle again.
            if (ped.steppingAwayTime <= 0.0 || ped.vehicle != 0) ped.steppingAwayFrom = 0;
        }
        // A seated ped follows its vehicle. A walking direction wins over a walking target, and
        // dead peds do not walk.
        if (ped.vehicle != 0) {
            FollowVehicle(ped);
        } else if (ped.walkDirection && !ped.dead) {
            ped.forward = *ped.walkDirection;
            ped.position = ped.position + *ped.walkDirection * (ped.walkSpeed * dt);
        } else if (ped.walkTarget && !ped.dead) {
            const Vec3 toTarget = *ped.walkTarget - ped.position;
            const double remaining = Length2D(toTarget);
            const double step = ped.walkSpeed * dt;
            // On arrival only x and y snap to the target, so the ped keeps its height, and the
            // target is dropped.
            if (remaining <= step) {
                ped.position.x = ped.walkTarget->x;
                ped.position.y = ped.walkTarget->y;
                ped.walkTarget.reset();
            } else {
                ped.forward = Normalized({toTarget.x, toTarget.y, 0.0});
                ped.position = ped.position + ped.forward * step;
            }
        }
    }
}

// Peds and vehicles draw from one handle counter, so the two maps never share a handle.
bool World::Exists(Handle handle) const { return peds_.count(handle) != 0 || vehicles_.count(handle) != 0; }

Ped* World::FindPed(Handle handle) {
    const auto found = peds_.find(handle);
    return found == peds_.end() ? nullptr : &found->second;
}
// The const lookups reuse the non-const ones and only read through the pointer they return.
const Ped* World::FindPed(Handle handle) const { return const_cast<World*>(this)->FindPed(handle); }

Vehicle* World::FindVehicle(Handle handle) {
    const auto found = vehicles_.find(handle);
    return found == vehicles_.end() ? nullptr : &found->second;
}
const Vehicle* World::FindVehicle(Handle handle) const { return const_cast<World*>(this)->FindVehicle(handle); }

std::optional<Vec3> World::PositionOf(Handle entity) const {
    if (const Ped* ped = FindPed(entity)) return ped->position;
    if (const Vehicle* vehicle = FindVehicle(entity)) return vehicle->position;
    return std::nullopt;
}

std::optional<Vec3> World::ForwardOf(Handle entity) const {
    if (const Ped* ped = FindPed(entity)) return ped->forward;
    if (const Vehicle* vehicle = FindVehicle(entity)) return vehicle->forward;
    return std::nullopt;
}

// A seated ped moves with its vehicle. A ped on foot moves at walkSpeed along its forward only
// while it has walking orders.
std::optional<Vec3> World::VelocityOf(Handle entity) const {
    if (const Ped* ped = FindPed(entity)) {
        if (const Vehicle* vehicle = FindVehicle(ped->vehicle)) return vehicle->velocity;
        return ped->walkTarget || ped->walkDirection ? ped->forward * ped->walkSpeed : Vec3{};
    }
    if (const Vehicle* vehicle = FindVehicle(entity)) return vehicle->velocity;
    return std::nullopt;
}

// An unknown entity gives 0.
double World::HeightAboveGround(Handle entity) const {
    const auto position = PositionOf(entity);
    return position ? position->z - groundHeight_ : 0.0;
}

// Null for an unknown handle, a free vehicle, or a train that has been deleted.
Train* World::TrainOf(Handle vehicle) {
    const Vehicle* car = FindVehicle(vehicle);
    if (car == nullptr || car->train < 0) return nullptr;
    Train& train = trains_[car->train];
    return train.deleted ? nullptr : &train;
}

Handle World::PedInSeat(Handle vehicle, int seat) const {
    const Vehicle* car = FindVehicle(vehicle);
    if (car == nullptr) return 0;
    if (seat == DriverSeat) return car->driver;
    if (seat == PassengerSeat) return car->passenger;
    return 0;
}

// Mission vehicles, unknown handles and other seats only report who is there. An empty seat of an
// ambient vehicle gets a new ped, named by count ("stranger 2" once one exists) and recorded in
// strangers_. Later asks find that seat filled and return the same ped.
Handle World::AskWhoSitsIn(Handle vehicle, int seat) {
    const Vehicle* car = FindVehicle(vehicle);
    if (car == nullptr || car->mission || (seat != DriverSeat && seat != PassengerSeat)) return PedInSeat(vehicle, seat);
    if (PedInSeat(vehicle, seat) == 0) {
        const Handle stranger = AddPed("stranger " + std::to_string(strangers_.size() + 1), car->position);
        SetPedIntoVehicle(stranger, vehicle, seat);
        strangers_.push_back({stranger, vehicle, seat});
    }
    return PedInSeat(vehicle, seat);
}

// With countTasks, a seat also counts as taken when the ped in the other seat of the same vehicle
// is shuffling into it.
bool World::SeatFree(Handle vehicle, int seat, bool countTasks) const {
    if (FindVehicle(vehicle) == nullptr || (seat != DriverSeat && seat != PassengerSeat)) return false;
    if (PedInSeat(vehicle, seat) != 0) return false;
    if (!countTasks) return true;
    // A shuffle takes its ped to the other seat of its vehicle.
    return std::none_of(peds_.begin(), peds_.end(), [&](const auto& entry) {
        const Ped& ped = entry.second;
        return ped.vehicle == vehicle && ped.task.kind == PedTask::Kind::ShuffleSeat && ped.seat != seat;
    });
}

// During the stepping-away window this still reports the vehicle just left, unless that vehicle
// has been deleted.
Handle World::VehiclePedIsUsing(Handle handle) const {
    const Ped* ped = FindPed(handle);
    if (ped == nullptr) return 0;
    if (ped->vehicle != 0) return ped->vehicle;
    return Exists(ped->steppingAwayFrom) ? ped->steppingAwayFrom : 0;
}

// Clears the vehicle's handle for this ped and cancels any task. The ped's position and seat
// number are left as they were.
void World::RemoveFromSeat(Ped& ped) {
    if (Vehicle* vehicle = FindVehicle(ped.vehicle)) {
        if (vehicle->driver == ped.handle) vehicle->driver = 0;
        if (vehicle->passenger == ped.handle) vehicle->passenger = 0;
    }
    ped.vehicle = 0;
    ped.task = {};
}

// The driver steps out on the left (a negative offset to the right) and the passenger on the
// right, 2 units out, standing on the ground and facing the vehicle's level forward.
void World::PutPedOut(Ped& ped) {
    const Vehicle* vehicle = FindVehicle(ped.vehicle);
    if (vehicle != nullptr) {
        const double side = ped.seat == DriverSeat ? -StepOutDistance : StepOutDistance;
        const Vec3 beside = vehicle->position + RightOf(vehicle->forward) * side;
        ped.position = {beside.x, beside.y, groundHeight_ + PedOriginHeight};
        ped.forward = Normalized({vehicle->forward.x, vehicle->forward.y, 0.0});
    }
    RemoveFromSeat(ped);
}

// If the vehicle no longer exists, the link is dropped and the ped stays where it last was.
void World::FollowVehicle(Ped& ped) {
    const Vehicle* vehicle = FindVehicle(ped.vehicle);
    if (vehicle == nullptr) {
        ped.vehicle = 0;
        return;
    }
    const double side = ped.seat == DriverSeat ? -SeatSideOffset : SeatSideOffset;
    ped.position = vehicle->position + RightOf(vehicle->forward) * side + Vec3{0.0, 0.0, 0.5};
    ped.forward = vehicle->forward;
}

// The ped leaves its current seat first. So a ped asked into the seat it already holds finds it
// empty and pushes no one out. An invalid seat or handle does nothing.
void World::SetPedIntoVehicle(Handle pedHandle, Handle vehicleHandle, int seat) {
    Ped* ped = FindPed(pedHandle);
    Vehicle* vehicle = FindVehicle(vehicleHandle);
    if (ped == nullptr || vehicle == nullptr || (seat != DriverSeat && seat != PassengerSeat)) return;
    RemoveFromSeat(*ped);
    Handle& place = seat == DriverSeat ? vehicle->driver : vehicle->passenger;
    if (place != 0) {
        // Whoever sat there is pushed out beside the vehicle.
        if (Ped* occupant = FindPed(place)) PutPedOut(*occupant);
    }
    place = pedHandle;
    ped->vehicle = vehicleHandle;
    ped->seat = seat;
    // Getting in cancels any walking orders.
    ped->walkTarget.reset();
    ped->walkDirection.reset();
    FollowVehicle(*ped);
}

// A vehicle handle of 0 accepts whatever vehicle the ped is in. A delay of 0.5 makes the task end
// after 1.3 s.
void World::TaskLeaveVehicle(Handle pedHandle, Handle vehicleHandle, double delay) {
    Ped* ped = FindPed(pedHandle);
    if (ped == nullptr || ped->vehicle == 0 || ped->dead) return;
    if (vehicleHandle != 0 && ped->vehicle != vehicleHandle) return;
    ped->task = {PedTask::Kind::LeaveVehicle, delay + LeaveVehicleTime};
}

void World::TaskShuffleSeat(Handle pedHandle, Handle vehicleHandle) {
    Ped* ped = FindPed(pedHandle);
    if (ped == nullptr || ped->vehicle == 0 || ped->vehicle != vehicleHandle || ped->dead) return;
    ped->task = {PedTask::Kind::ShuffleSeat, ShuffleSeatTime};
}

// Moving a ped also cancels its walking orders. Train cars are ignored, since PlaceCars sets their
// positions from the track each frame.
void World::SetEntityCoords(Handle entity, const Vec3& position) {
    if (Ped* ped = FindPed(entity)) {
        RemoveFromSeat(*ped);  // a ped moved by script is taken out of its seat
        ped->position = position;
        ped->walkTarget.reset();
        ped->walkDirection.reset();
    } else if (Vehicle* vehicle = FindVehicle(entity); vehicle != nullptr && vehicle->train < 0) {
        vehicle->position = position;
    }
}

// Sorted by distance, with ties broken by the smaller handle, since pairs compare element by
// element.
std::vector<Handle> World::NearbyVehicles(Handle pedHandle) const {
    const Ped* ped = FindPed(pedHandle);
    if (ped == nullptr) return {};
    std::vector<std::pair<double, Handle>> near;
    for (const auto& [handle, vehicle] : vehicles_) {
        const double distance = Distance(vehicle.position, ped->position);
        if (distance <= NearbyRadius) near.emplace_back(distance, handle);
    }
    std::sort(near.begin(), near.end());
    std::vector<Handle> handles;
    for (const auto& [distance, handle] : near) handles.push_back(handle);
    return handles;
}

// For cars [10, 11, 12], vehicle 11 with index 1 gives 12, and index 2 runs past the back and
// gives 0.
Handle World::TrainCarriage(Handle vehicle, int index) const {
    const Vehicle* car = FindVehicle(vehicle);
    if (car == nullptr || car->train < 0 || index < 0) return 0;
    const Train& train = trains_[car->train];
    if (train.deleted) return 0;
    // Counted from the given car towards the back of the train.
    const auto at = std::find(train.cars.begin(), train.cars.end(), vehicle);
    const auto position = static_cast<std::size_t>(at - train.cars.begin()) + static_cast<std::size_t>(index);
    return position < train.cars.size() ? train.cars[position] : 0;
}

// The speed lasts one frame, because AdvanceTrains drops it. Non-finite speeds and vehicles that
// are not in a live train are ignored.
void World::SetTrainSpeed(Handle vehicle, double speed) {
    if (Train* train = TrainOf(vehicle); train != nullptr && std::isfinite(speed)) train->commandedSpeed = speed;
}

void World::SetTrainCruiseSpeed(Handle vehicle, double speed) {
    if (Train* train = TrainOf(vehicle); train != nullptr && std::isfinite(speed)) train->cruiseSpeed = speed;
}

// A created vehicle is free (train -1), counts as a mission vehicle, and arms the derailment count
// that DeleteAllTrains reads.
Handle World::CreateVehicle(ModelHash model, const Vec3& position, double headingDegrees) {
    const Handle handle = NewHandle();
    Vehicle& vehicle = vehicles_[handle];
    vehicle.handle = handle;
    vehicle.model = model;
    vehicle.position = position;
    vehicle.forward = ForwardFromRotation(0.0, headingDegrees);
    vehicle.createdByScript = true;
    vehicle.mission = true;
    ++frame_.vehiclesCreated;
    vehicleCreatedSinceTrainsDeleted_ = true;
    return handle;
}

void World::SetForwardSpeed(Handle handle, double speed) {
    Vehicle* vehicle = FindVehicle(handle);
    if (vehicle != nullptr && vehicle->train < 0 && std::isfinite(speed)) vehicle->velocity = vehicle->forward * speed;
}

void World::SetRotation(Handle entity, double pitchDegrees, double yawDegrees) {
    if (!std::isfinite(pitchDegrees) || !std::isfinite(yawDegrees)) return;
    if (Vehicle* vehicle = FindVehicle(entity); vehicle != nullptr && vehicle->train < 0) {
        vehicle->forward = ForwardFromRotation(pitchDegrees, yawDegrees);
    } else if (Ped* ped = FindPed(entity); ped != nullptr && ped->vehicle == 0) {
        ped->forward = ForwardFromRotation(0.0, yawDegrees);
    }
}

// Occupants are put out beside the vehicle before it goes. A train losing a car keeps its slot and
// is not marked deleted.
void World::DeleteVehicle(Handle handle) {
    Vehicle* vehicle = FindVehicle(handle);
    if (vehicle == nullptr) return;
    for (Handle occupant : {vehicle->driver, vehicle->passenger}) {
        if (Ped* ped = FindPed(occupant)) PutPedOut(*ped);
    }
    if (vehicle->train >= 0) std::erase(trains_[vehicle->train].cars, handle);
    vehicles_.erase(handle);
}

// A derailment is counted only when a vehicle was created since the previous call: create then
// delete counts 1, and a second delete with no creation in between counts nothing.
void World::DeleteAllTrains() {
    ++frame_.trainsDeleted;
    if (vehicleCreatedSinceTrainsDeleted_) ++derailments_;
    vehicleCreatedSinceTrainsDeleted_ = false;
    for (Train& train : trains_) {
        if (!train.deleted) DeleteTrain(train);
    }
}

// As the game deletes a train: every car, and with it the seats of whoever sat there.
void World::DeleteTrain(Train& train) {
    const std::vector<Handle> cars = train.cars;  // deleting a car changes the train
    for (Handle car : cars) DeleteVehicle(car);
    train.deleted = true;
}

// The ratio is clamped to 0..the door's limit, so a blocked door never opens past it. Door numbers
// outside 0..7 and non-finite ratios are ignored.
void World::SetDoorRatio(Handle handle, int door, float ratio) {
    Vehicle* vehicle = FindVehicle(handle);
    if (vehicle == nullptr || door < 0 || door >= DoorCount || !std::isfinite(ratio)) return;
    vehicle->doors[door] = std::clamp(ratio, 0.0f, vehicle->doorLimit[door]);
}

// The player goes through KillPlayer with a default Respawn. Other peds die and stay dead, with no
// respawn set.
void World::KillPed(Handle handle) {
    if (handle == playerPed_) {
        KillPlayer(Respawn{});
    } else if (Ped* ped = FindPed(handle)) {
        ped->dead = true;
        ped->walkTarget.reset();
        ped->walkDirection.reset();
        ped->task = {};
    }
}

void World::KillPlayer(const Respawn& respawn) {
    Ped* ped = FindPed(playerPed_);
    if (ped == nullptr) return;
    ped->dead = true;
    ped->walkTarget.reset();
    ped->walkDirection.reset();
    ped->task = {};
    // A negative delay is taken as 0, so the player respawns in the next EndFrame.
    ped->respawnIn = std::max(0.0, respawn.after);
    ped->respawnAt = respawn.at;
    ped->respawnHeading = respawn.headingDegrees;
}

// Brings the ped back on foot at the stored place and heading, with its stepping-away window
// ended.
void World::RespawnPed(Ped& ped) {
    RemoveFromSeat(ped);
    ped.dead = false;
    ped.respawnIn.reset();
    ped.steppingAwayFrom = 0;
    ped.position = ped.respawnAt;
    ped.forward = ForwardFromRotation(0.0, ped.respawnHeading);
}

void World::ArrestPlayer(const Vec3& at, double headingDegrees) {
    Ped* ped = FindPed(playerPed_);
    // A dead player is not arrested and not counted.
    if (ped == nullptr || ped->dead) return;
    ++arrests_;
    RemoveFromSeat(*ped);
    ped->steppingAwayFrom = 0;
    ped->walkTarget.reset();
    ped->walkDirection.reset();
    ped->position = at;
    ped->forward = ForwardFromRotation(0.0, headingDegrees);
}

// Deletes every live train with that name, not only the first.
void World::VanishTrain(const std::string& name) {
    for (Train& train : trains_) {
        if (train.name == name && !train.deleted) DeleteTrain(train);
    }
}

void World::BlockDoor(Handle handle, int door, float limit) {
    Vehicle* vehicle = FindVehicle(handle);
    if (vehicle == nullptr || door < 0 || door >= DoorCount) return;
    // The limit is clamped to 0..1, and a door already open further is closed down to it.
    vehicle->doorLimit[door] = std::clamp(limit, 0.0f, 1.0f);
    vehicle->doors[door] = std::min(vehicle->doors[door], vehicle->doorLimit[door]);
}

void World::WalkPedTo(Handle handle, const Vec3& target, double speed) {
    Ped* ped = FindPed(handle);
    if (ped == nullptr || ped->vehicle != 0) return;
    ped->walkTarget = target;
    ped->walkDirection.reset();
    // Speed is clamped to 0..FastestOnFoot, and any walking direction is dropped, because
    // direction would win over the target.
    ped->walkSpeed = std::clamp(speed, 0.0, FastestOnFoot);
}

void World::WalkPedInDirection(Handle handle, const Vec3& direction, Gait gait) {
    Ped* ped = FindPed(handle);
    if (ped == nullptr || ped->vehicle != 0 || ped->dead) return;
    const Vec3 flat{direction.x, direction.y, 0.0};
    const double length = Length2D(flat);
    // A zero, NaN or infinite direction stops walking in a direction but leaves any walking target
    // as it was. The vertical part of a direction is dropped.
    if (!(length > 0.0) || !std::isfinite(length)) {
        ped->walkDirection.reset();
        return;
    }
    ped->walkTarget.reset();
    ped->walkDirection = flat * (1.0 / length);
    ped->forward = *ped->walkDirection;
    ped->walkSpeed = gait == Gait::Run ? PedRunningSpeed : PedWalkingSpeed;
}

// Returns car index of the first live train with that name that has that many cars, or 0.
Handle World::FindTrainCar(const std::string& trainName, int index) const {
    for (const Train& train : trains_) {
        if (train.name == trainName && !train.deleted && index >= 0 && index < static_cast<int>(train.cars.size())) {
            return train.cars[index];
        }
    }
    return 0;
}

}  // namespace sim
