// The Windows tool drives the stand-in only through ScriptHookV.dll's plain-C host API;
// bench needs its C++ side, which only the Linux tool links.

#include <iostream>

#include "commands.h"

namespace kelvane_sim {

int RunBenchCommand(const BenchOptions&) {
    std::cerr << "kelvane-sim: " << LinuxToolOnly("bench") << '\n';
    return 2;
}

}  // namespace kelvane_sim
