#pragma once
// What the player does in the cab besides driving, doors and derailing: seat change, full
// beam, horn, the engineer command and its message, and leaving the cab.

#include "cab/cab_state.h"

namespace kelvane {

// The cooldown, then [A] or [D] shuffles to the other seat of a freight cab.
void RunSeatChange(CabState& state);
// From the right seat of a freight cab, toggles the full beam.
void RunFullBeam(CabState& state);
// [E]: a short press cycles the engineer command, a long hold sounds the horn.
void RunHornAndEngineerCommand(CabState& state);
// The confirmation of the last engineer command, fading out.
void DrawEngineerMessage(CabState& state);
// Control 75 leaves the cab, also after a derailment; a freight train goes to the
// engineer, a derailed one to the wrecks.
void RunLeaveCheck(CabState& state);
// The game took the player or the train away: the player is dead, or no longer uses
// `train` (arrested, moved out by another script, or the train is gone). The ride ends
// as leaving ends it, without the leave tasks and with the player left where the game
// put them. Returns whether it ended; then nothing else of the cab runs this frame.
bool EndRideIfTakenAway(CabState& state);

}  // namespace kelvane
