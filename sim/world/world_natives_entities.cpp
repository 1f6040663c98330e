/*
 * Binds the entity, ped and seat natives to a World: each handler reads its arguments from the
 * NativeCall by position, asks or changes the World, and writes any answer back through the call.
 * The handlers capture the World by reference, so it must outlive every call made through these
 * natives. When a handle names nothing, most queries set no return value at all, while the boolean
 * ones answer false.
 */
#include <algorithm>

#include "hook/hook.h"
#include "world/native_hashes.h"
#include "world/world.h"
#include "world/world_natives.h"

namespace sim {

using hook::NativeCall;
using hook::RegisterNative;

namespace {

// Narrows each double component to float, since vectors go back through the call as three floats.
void ReturnVec(NativeCall& call, const Vec3& v) {
    call.ReturnVector(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

}  // namespace

void RegisterEntityNatives(World& world) {
    RegisterNative(native::PLAYER_PED_ID, [&world](NativeCall& call) { call.ReturnInt(world.PlayerPed()); });
    RegisterNative(native::IS_PED_IN_ANY_VEHICLE, [&world](NativeCall& call) {
        const Ped* ped = world.FindPed(call.IntArgument(0));
        // A ped counts as in a vehicle while its vehicle handle is non-zero; an unknown ped
        // answers false.
        call.ReturnBool(ped != nullptr && ped->vehicle != 0);
    });
    RegisterNative(native::IS_PED_IN_ANY_TRAIN, [&world](NativeCall& call) {
        const Ped* ped = world.FindPed(call.IntArgument(0));
        // A non-negative train index marks a car that belongs to a train; an unknown ped answers
        // false.
        const Vehicle* vehicle = ped ? world.FindVehicle(ped->vehicle) : nullptr;
        call.ReturnBool(vehicle != nullptr && vehicle->train >= 0);
    });
    RegisterNative(native::GET_VEHICLE_PED_IS_USING,
                   [&world](NativeCall& call) { call.ReturnInt(world.VehiclePedIsUsing(call.IntArgument(0))); });
    RegisterNative(native::GET_PED_NEARBY_VEHICLES, [&world](NativeCall& call) {
        // Element 0 holds the capacity; vehicle k goes to element 2k+2 (the low half of
        // the k+1th 8-byte slot).
        auto* buffer = call.PointerArgument<std::int32_t>(1);
        // With no buffer the call writes nothing and sets no return value.
        if (buffer == nullptr) return;
        const int capacity = buffer[0];
        const std::vector<Handle> near = world.NearbyVehicles(call.IntArgument(0));
        int count = 0;
        for (Handle vehicle : near) {
            // With capacity 2 and three vehicles nearby, the nearest two go to elements 2 and 4
            // and the call returns 2. A zero or negative capacity stores none.
            if (count >= capacity) break;
            buffer[2 * count + 2] = vehicle;
            ++count;
        }
        call.ReturnInt(count);
    });
    RegisterNative(native::GET_PED_IN_VEHICLE_SEAT, [&world](NativeCall& call) {
        // TRUE in the third slot asks for a ped still on the way into the seat; in this
        // world peds are seated at once, so there is none.
        if (call.BoolArgument(2)) return;
        // This query can create a stranger in an empty seat of an ambient vehicle, so asking
        // changes the world.
        call.ReturnInt(world.AskWhoSitsIn(call.IntArgument(0), call.IntArgument(1)));
    });
    RegisterNative(native::IS_VEHICLE_SEAT_FREE, [&world](NativeCall& call) {
        call.ReturnBool(world.SeatFree(call.IntArgument(0), call.IntArgument(1), call.BoolArgument(2)));
    });
    RegisterNative(native::SET_PED_INTO_VEHICLE, [&world](NativeCall& call) {
        world.SetPedIntoVehicle(call.IntArgument(0), call.IntArgument(1), call.IntArgument(2));
    });
    RegisterNative(native::TASK_LEAVE_VEHICLE, [&world](NativeCall& call) {
        world.TaskLeaveVehicle(call.IntArgument(0), call.IntArgument(1));
    });
    RegisterNative(native::TASK_LEAVE_ANY_VEHICLE, [&world](NativeCall& call) {
        // The second argument is a delay in milliseconds before the ped starts to leave.
        const double delay = std::max(0, call.IntArgument(1)) / 1000.0;
        // This native names no vehicle, so vehicle 0 is passed on.
        world.TaskLeaveVehicle(call.IntArgument(0), 0, delay);
    });
    RegisterNative(native::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT, [&world](NativeCall& call) {
        world.TaskShuffleSeat(call.IntArgument(0), call.IntArgument(1));
    });
    RegisterNative(native::DOES_ENTITY_EXIST,
                   [&world](NativeCall& call) { call.ReturnBool(world.Exists(call.IntArgument(0))); });
    RegisterNative(native::IS_ENTITY_DEAD, [&world](NativeCall& call) {
        const Ped* ped = world.FindPed(call.IntArgument(0));
        // Only peds can be dead here; a vehicle or an unknown handle answers false.
        call.ReturnBool(ped != nullptr && ped->dead);
    });
    RegisterNative(native::GET_ENTITY_COORDS, [&world](NativeCall& call) {
        if (const auto position = world.PositionOf(call.IntArgument(0))) ReturnVec(call, *position);
    });
    RegisterNative(native::SET_ENTITY_COORDS, [&world](NativeCall& call) {
        const Vec3 position{call.FloatArgument(1), call.FloatArgument(2), call.FloatArgument(3)};
        // Non-finite coordinates are dropped, so NaN or infinity never reaches an entity's
        // position.
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)) {
            world.SetEntityCoords(call.IntArgument(0), position);
        }
    });
    RegisterNative(native::GET_ENTITY_ROTATION, [&world](NativeCall& call) {
        if (const auto forward = world.ForwardOf(call.IntArgument(0))) {
            // Only pitch and yaw come from the forward vector; roll is always reported as 0.
            ReturnVec(call, {PitchDegrees(*forward), 0.0, YawDegrees(*forward)});
        }
    });
    RegisterNative(native::SET_ENTITY_ROTATION, [&world](NativeCall& call) {
        // Argument 2, the slot between pitch and yaw, is not read.
        world.SetRotation(call.IntArgument(0), call.FloatArgument(1), call.FloatArgument(3));
    });
    RegisterNative(native::GET_ENTITY_FORWARD_X, [&world](NativeCall& call) {
        if (const auto forward = world.ForwardOf(call.IntArgument(0))) call.ReturnFloat(static_cast<float>(forward->x));
    });
    RegisterNative(native::GET_ENTITY_FORWARD_Y, [&world](NativeCall& call) {
        if (const auto forward = world.ForwardOf(call.IntArgument(0))) call.ReturnFloat(static_cast<float>(forward->y));
    });
    RegisterNative(native::GET_ENTITY_FORWARD_VECTOR, [&world](NativeCall& call) {
        if (const auto forward = world.ForwardOf(call.IntArgument(0))) ReturnVec(call, *forward);
    });
    RegisterNative(native::GET_ENTITY_SPEED, [&world](NativeCall& call) {
        if (const auto velocity = world.VelocityOf(call.IntArgument(0))) {
            call.ReturnFloat(static_cast<float>(Length(*velocity)));
        }
    });
    RegisterNative(native::GET_ENTITY_SPEED_VECTOR, [&world](NativeCall& call) {
        const auto velocity = world.VelocityOf(call.IntArgument(0));
        const auto forward = world.ForwardOf(call.IntArgument(0));
        if (!velocity || !forward) return;
        if (call.BoolArgument(1)) {
            // Relative to the entity: x to its right, y along its heading.
            const Vec3 right = Normalized({forward->y, -forward->x, 0.0}, {1.0, 0.0, 0.0});
            ReturnVec(call, {Dot(*velocity, right), Dot(*velocity, *forward), velocity->z});
        } else {
            ReturnVec(call, *velocity);
        }
    });
    RegisterNative(native::GET_ENTITY_MODEL, [&world](NativeCall& call) {
        if (const Vehicle* vehicle = world.FindVehicle(call.IntArgument(0))) {
            call.ReturnInt(static_cast<std::int32_t>(vehicle->model));
        } else if (world.FindPed(call.IntArgument(0)) != nullptr) {
            // Every ped reports the hash of "player_zero" as its model, whichever ped it is.
            call.ReturnInt(static_cast<std::int32_t>(HashKey("player_zero")));
        }
    });
    RegisterNative(native::GET_ENTITY_HEIGHT_ABOVE_GROUND, [&world](NativeCall& call) {
        // Height is asked only for an existing handle; otherwise no value is returned.
        if (world.Exists(call.IntArgument(0))) {
            call.ReturnFloat(static_cast<float>(world.HeightAboveGround(call.IntArgument(0))));
        }
    });
    RegisterNative(native::SET_ENTITY_DYNAMIC, [&world](NativeCall& call) {
        // Only vehicles keep this flag; on a ped or an unknown handle the call does nothing.
        if (Vehicle* vehicle = world.FindVehicle(call.IntArgument(0))) vehicle->dynamic = call.BoolArgument(1);
    });
    RegisterNative(native::SET_ENTITY_CAN_BE_DAMAGED, [&world](NativeCall& call) {
        // Only vehicles keep this flag; on a ped or an unknown handle the call does nothing.
        if (Vehicle* vehicle = world.FindVehicle(call.IntArgument(0))) vehicle->canBeDamaged = call.BoolArgument(1);
    });
}

}  // namespace sim
