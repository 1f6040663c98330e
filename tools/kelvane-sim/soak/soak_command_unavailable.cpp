// The Windows tool drives the stand-in only through ScriptHookV.dll's plain-C host API;
// soak needs its C++ side, which only the Linux tool links.

#include <iostream>

#include "commands.h"

namespace kelvane_sim {

int RunSoakCommand(const SoakOptions&) {
    std::cerr << "kelvane-sim: " << LinuxToolOnly("soak") << '\n';
    return 2;
}

}  // namespace kelvane_sim
