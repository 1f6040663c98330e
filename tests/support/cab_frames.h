#pragma once
// Runs the plug-in's frame update over a CabState the test can read, as a script of the
// stand-in hook: each frame the world takes the held controls, the frame update runs on
// the script context, then the world advances, exactly as in the game.
//
// Every frame is also held to what the game demands of every frame: the plug-in asks who
// sits in a seat (GET_PED_IN_VEHICLE_SEAT) only right after IS_VEHICLE_SEAT_FREE(..., FALSE)
// has called that very seat taken, since the game fills an empty seat of an ambient train
// with a stranger when asked who sits there; and no stranger ever appears.

#include <gtest/gtest.h>

#include <set>

#include "cab/cab_state.h"
#include "cab/frame_update.h"
#include "hook/hook.h"
#include "script_hook.h"
#include "support/temp_folder.h"
#include "world/native_hashes.h"
#include "world/simulation.h"

namespace kelvane_test {

inline kelvane::CabState* runningCabState = nullptr;

inline void CabScript() {
    for (;;) {
        kelvane::UpdateFrame(*runningCabState);
        scriptWait(0);
    }
}

class CabFrames {
public:
    static constexpr float DefaultFrameTime = 1.0f / 60.0f;

    CabFrames() {
        runningCabState = &state;
        scriptRegister(&moduleMarker_, CabScript);
    }
    ~CabFrames() {
        scriptUnregister(&moduleMarker_);
        sim::hook::Reset();
        runningCabState = nullptr;
    }
    CabFrames(const CabFrames&) = delete;
    CabFrames& operator=(const CabFrames&) = delete;

    void Frame(std::set<int> held = {}, float frameTime = DefaultFrameTime) {
        simulation.RunFrame(frameTime, std::move(held));
        ExpectNoQuestionAboutAFreeSeat();
    }
    void Frames(int count, std::set<int> held = {}, float frameTime = DefaultFrameTime) {
        for (int i = 0; i < count; ++i) Frame(held, frameTime);
    }
    sim::World& world() { return simulation.world(); }

    TempFolder folder;  // the game folder, where boarding reads Kelvane.ini
    sim::Simulation simulation;
    kelvane::CabState state;

private:
    void ExpectNoQuestionAboutAFreeSeat() {
        const auto& log = sim::hook::CallLog();
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].hash != sim::native::GET_PED_IN_VEHICLE_SEAT) continue;
            const bool askedFirst = i > 0 && log[i - 1].hash == sim::native::IS_VEHICLE_SEAT_FREE &&
                                    log[i - 1].IntArgument(0) == log[i].IntArgument(0) &&
                                    log[i - 1].IntArgument(1) == log[i].IntArgument(1) && !log[i - 1].BoolArgument(2);
            const bool taken = askedFirst && static_cast<std::uint32_t>(log[i - 1].result[0]) == 0;
            EXPECT_TRUE(taken) << "frame " << simulation.world().FrameNumber() - 1 << ": asked who sits in seat "
                               << log[i].IntArgument(1) << " of vehicle " << log[i].IntArgument(0)
                               << (askedFirst ? ", which the game had called free" : " without asking if it was free");
        }
        EXPECT_TRUE(strangersSeen_ || simulation.world().Strangers().empty())
            << "frame " << simulation.world().FrameNumber() - 1 << ": a stranger appears in vehicle "
            << simulation.world().Strangers().front().vehicle;
        strangersSeen_ = !simulation.world().Strangers().empty();
    }

    bool strangersSeen_ = false;  // and told
    char moduleMarker_ = 0;
};

// The game's controls that the tests hold, by number, and the frame time they play at.
inline constexpr int Enter = 23;
inline constexpr int Throttle = 71, Brake = 72, Handbrake = 76;
inline constexpr float FrameTime = CabFrames::DefaultFrameTime;

}  // namespace kelvane_test
