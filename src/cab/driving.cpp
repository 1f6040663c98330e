/*
 * Turns this frame's held driving keys into a commanded speed through DriveOneFrame, stores that
 * speed and its direction in the state, then imposes the speed on the train.
 */
#include "cab/driving.h"

#include "config/controls.h"
#include "host/natives.h"
#include "motion/driving_speed.h"

namespace kelvane {

namespace {

bool HeldInCab(int control) { return IS_CONTROL_PRESSED(ControlGroup, control); }

}  // namespace

void RunDrivingControls(CabState& state) {
    const DrivenSpeed driven = DriveOneFrame(state.speed, state.trainType, {HeldInCab, GET_FRAME_TIME}, settings);
    state.direction = driven.direction;
    state.speed = driven.speed;
    SET_TRAIN_SPEED(state.train, state.speed);
}

}  // namespace kelvane
