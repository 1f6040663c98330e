#include "cab/seat_occupant.h"

#include "host/natives.h"

namespace kelvane {

Ped SeatOccupant(Vehicle vehicle, int seat) {
    // FALSE: a seat that someone is only on the way to is as empty as the seat question,
    // which counts seated peds only, would find it.
    if (IS_VEHICLE_SEAT_FREE(vehicle, seat, false)) return 0;
    return GET_PED_IN_VEHICLE_SEAT(vehicle, seat);
}

}  // namespace kelvane
