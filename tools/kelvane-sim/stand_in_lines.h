#pragma once
// What the stand-in says back through its C API (a scenario it refuses, a recording it
// cannot write): one line on standard error, as the tool's own messages are.

#include <iostream>

namespace kelvane_sim {

inline void StandInLineToStderr(void*, const char* line) { std::cerr << "kelvane-sim: " << line << '\n'; }

}  // namespace kelvane_sim
