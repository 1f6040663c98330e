#pragma once
// The game's controls that the plug-in reads, by the game's numbers, and the input group
// it reads them in. The stand-in world keeps its own table of controls, written apart on
// purpose, as the natives' hashes are.

namespace kelvane {

// Every control the plug-in polls is in this input group.
inline constexpr int ControlGroup = 2;

inline constexpr int EnterControl = 23;       // hold beside a train to board it
inline constexpr int SeatLeftControl = 34;    // change seat in a freight cab
inline constexpr int SeatRightControl = 35;   // change seat in a freight cab
inline constexpr int ThrottleControl = 71;    // power forwards, or brake while rolling backwards
inline constexpr int BrakeControl = 72;       // brake while rolling forwards, or power backwards
inline constexpr int DerailControl = 73;      // held at speed: raise the derailment risk
inline constexpr int FullBeamControl = 74;    // the full beam, from the right seat
inline constexpr int LeaveControl = 75;       // leave the cab
inline constexpr int HandbrakeControl = 76;   // the handbrake
inline constexpr int HornControl = 86;        // short press: engineer command; held: horn
inline constexpr int DoorsControl = 113;      // open or close the tram's doors

}  // namespace kelvane
