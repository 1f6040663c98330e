// The Windows tool carries no plotting library.

#include "commands.h"
#include "pictures/curves_picture.h"

namespace kelvane_sim {

bool CurvesPictureAvailable() { return false; }

bool WriteCurvesPicture(const std::vector<TypeCurves>&, const std::string&, const std::filesystem::path&,
                        std::string& error) {
    error = LinuxToolOnly("curves --out (curves.png)");
    return false;
}

}  // namespace kelvane_sim
