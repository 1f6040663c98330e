#pragma once
// What this build of the tool has: the Linux tool links what the Windows tool lacks, the
// pictures (cairo, pango, PLplot), the play page's server (cpp-httplib), and the stand-in's
// C++ side, which soak and bench drive. The Windows tool knows those commands and options
// by name only, to refuse them.

#include <string>

namespace kelvane_sim {

#ifdef _WIN32
inline constexpr bool LinuxTool = false;
#else
inline constexpr bool LinuxTool = true;
#endif

// The one wording in which the Windows tool refuses what only the Linux tool does
// (pictures, play, soak, bench), after "kelvane-sim: ", before any output or folder.
inline std::string LinuxToolOnly(const std::string& what) {
    return what + " is in the Linux tool only, not in kelvane-sim.exe";
}

}  // namespace kelvane_sim
