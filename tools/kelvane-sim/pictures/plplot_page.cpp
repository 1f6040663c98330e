/*
 * Prepares PLplot to write one PNG through its pngcairo device. It first checks that the file can
 * be opened for writing and that the device is present, then sets the device, the file name, the
 * pixel geometry and a white background before plinit. The caller then draws, and plend writes the
 * file.
 */
#include "pictures/plplot_page.h"

#include <plplot.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace kelvane_sim {

namespace {

constexpr const char* Device = "pngcairo";

// The device list goes into 256 slots owned here, and plgDevs lowers count to the number it
// filled, so only those names are compared.
bool HasDevice(const char* name) {
    // PLplot fills arrays of the caller's, up to the count passed in.
    std::vector<const char*> descriptions(256), names(256);
    const char** descriptionList = descriptions.data();
    const char** nameList = names.data();
    int count = static_cast<int>(names.size());
    plgDevs(&descriptionList, &nameList, &count);
    return std::any_of(names.begin(), names.begin() + count,
                       [&](const char* device) { return std::strcmp(device, name) == 0; });
}

}  // namespace

bool StartPlplotPicture(const std::filesystem::path& file, int width, int height, std::string& error) {
    // Opening the file creates or truncates it and closes it at once, so a path that cannot be
    // written is reported before PLplot is touched.
    if (!std::ofstream(file, std::ios::binary).is_open()) {
        error = "cannot write " + file.string();
        return false;
    }
    if (!HasDevice(Device)) {
        error = "PLplot's cairo driver is missing: run scripts/setup linux";
        return false;
    }
    plsdev(Device);
    plsfnam(file.string().c_str());
    // The geometry option takes the size as "WIDTHxHEIGHT", for example "1600x1200".
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height);
    plsetopt("geometry", geometry.c_str());
    // The background has to be set before plinit, which starts the page with it.
    plscolbg(255, 255, 255);
    plinit();
    return true;
}

}  // namespace kelvane_sim
