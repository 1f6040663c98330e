#pragma once
// The colours of a ride's events, red, green and blue from 0 to 255: the same in ride.png
// and map.png, so that one key reads both.

namespace kelvane_sim {

inline constexpr int BoardingRgb[3] = {140, 60, 180};
inline constexpr int LeavingRgb[3] = {0, 150, 165};
inline constexpr int DerailmentRgb[3] = {120, 0, 0};
inline constexpr int ExplosionRgb[3] = {245, 150, 0};
inline constexpr int DeathRgb[3] = {95, 80, 115};
inline constexpr int RespawnRgb[3] = {200, 60, 120};
inline constexpr int ArrestRgb[3] = {30, 60, 150};

}  // namespace kelvane_sim
