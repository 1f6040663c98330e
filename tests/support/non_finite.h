#pragma once
// The floats that must never reach the game.

#include <limits>

namespace kelvane_test {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace kelvane_test
