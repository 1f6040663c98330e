#pragma once
// Who sits in a cab seat. The game answers GET_PED_IN_VEHICLE_SEAT about an empty seat of
// one of its own (ambient) trains by creating a random ped there, so the plug-in asks
// whether the seat is free first and asks who sits there only when someone does.

#include "host/native_types.h"

namespace kelvane {

// The ped sitting in the seat; 0 when nobody does or the vehicle has no such seat. A seat
// that IS_VEHICLE_SEAT_FREE calls free is never asked about.
Ped SeatOccupant(Vehicle vehicle, int seat);

}  // namespace kelvane
