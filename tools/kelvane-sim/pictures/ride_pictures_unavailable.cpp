// The Windows tool carries no drawing libraries.

#include "commands.h"
#include "pictures/ride_pictures.h"

namespace kelvane_sim {

bool RidePicturesAvailable() { return false; }

bool WriteRidePictures(const std::string&, const std::filesystem::path&, std::string& error) {
    error = LinuxToolOnly("--out (hud.png, ride.png, map.png)");
    return false;
}

}  // namespace kelvane_sim
