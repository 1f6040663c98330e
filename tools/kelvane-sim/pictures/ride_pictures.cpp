/*
 * Parses the ride record JSON once and hands the same RideRecord to the three picture writers in
 * turn, each writing one PNG into folder.
 */
#include "pictures/ride_pictures.h"

#include <nlohmann/json.hpp>

#include "outputs/ride_record_json.h"
#include "pictures/hud_sheet.h"
#include "pictures/ride_map.h"
#include "pictures/ride_plot.h"

namespace kelvane_sim {

bool WriteRidePictures(const std::string& rideRecordJson, const std::filesystem::path& folder, std::string& error) {
    sim::RideRecord record;
    try {
        record = nlohmann::json::parse(rideRecordJson).get<sim::RideRecord>();
    } catch (const std::exception& failure) {
        error = std::string("cannot read the ride record: ") + failure.what();
        return false;
    }
    // The && chain stops at the first writer that fails, leaving its reason in error; the later
    // pictures are then not written.
    return WriteHudSheet(record, folder / "hud.png", error) && WriteRidePlot(record, folder / "ride.png", error) &&
           WriteRideMap(record, folder / "map.png", error);
}

}  // namespace kelvane_sim
