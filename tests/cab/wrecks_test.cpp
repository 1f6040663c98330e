// The wreck upkeep through the stand-in: sampling passes, explosions on violent speed
// changes, and the clean-ups of vanished, surplus and far wrecks.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "cab/wrecks.h"
#include "config/settings.h"
#include "support/cab_frames.h"
#include "support/case_name.h"
#include "world/native_hashes.h"

namespace kelvane {
namespace {

using kelvane_test::CabFrames;
using kelvane_test::CaseName;

// Every frame is a sampling pass at this frame time, which is a binary fraction so that
// speeds and changes come out exact.
constexpr float PassTime = 0.25f;
constexpr double RestHeight = 0.5;  // a free vehicle's origin above the ground

// Each test registers its own vehicles with AppendWreck and then runs frames. The player stands at
// the origin, so a wreck's distance from the player is simply its coordinates.
class Wrecks : public testing::Test {
protected:
    // Resetting the shared settings record first keeps one test's sensitivity edits, such as those
    // of the full and zero sensitivity tests, from leaking into the next test.
    void SetUp() override {
        // The frames read the plug-in's own record.
        settings = Settings{};
        ApplyDefaults(settings);
        frames.world().PlacePed(frames.world().PlayerPed(), {0.0, 0.0, 1.0}, 0.0);
    }

    // The vehicle is created at heading 90, which the explosion test treats as facing +x. The
    // handle is returned so that tests can move the vehicle or check whether it still exists.
    sim::Handle AddWreck(double x, double y = 0.0, TrainType type = Freight) {
        const sim::Handle vehicle = frames.world().CreateVehicle(sim::ModelFromName("freightcar"), {x, y, RestHeight}, 90.0);
        AppendWreck(frames.state, vehicle, type);
        return vehicle;
    }
    void MoveTo(sim::Handle vehicle, double x) { frames.world().SetEntityCoords(vehicle, {x, 0.0, RestHeight}); }

    // One pass in which the vehicle has moved at the given speed since the last one.
    void PassAtSpeed(sim::Handle vehicle, double speed) {
        // position_ accumulates across passes, so PassAtSpeed(v, 30.0) moves the vehicle 30 × 0.25
        // = 7.5 m, which reads as 30 m/s when the frame is sampled.
        position_ += speed * PassTime;
        MoveTo(vehicle, position_);
        frames.Frame({}, PassTime);
    }

    // Counts only the calls logged in the most recent frame. The zero sensitivity test relies on
    // this when it expects one SET_ENTITY_DYNAMIC on every pass.
    int CallsOf(std::uint64_t hash) {
        const auto& log = sim::hook::CallLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [hash](const auto& c) { return c.hash == hash; }));
    }
    // Unlike CallsOf, this is a running total across all frames so far.
    int Explosions() { return frames.world().ExplosionsSoFar(); }
    bool Exists(sim::Handle vehicle) { return frames.world().Exists(vehicle); }

    CabFrames frames;
    double position_ = 10.0;
};

TEST_F(Wrecks, NothingRunsWhileTheListIsEmpty) {
    frames.Frames(10, {}, PassTime);
    // With no wrecks, not even the frame time is read, and the frame counter stays at zero.
    EXPECT_EQ(CallsOf(sim::native::GET_FRAME_TIME), 0);
    EXPECT_EQ(frames.state.wreckFrameCount, 0);
}

TEST_F(Wrecks, ASamplingPassComesOnceMoreThanAFifthOfASecondHasPassed) {
    AddWreck(10.0);
    // Three steps of 0.0625 s total 0.1875 s, which is still under 0.2 s. The fourth step reaches
    // 0.25 s, which is over 0.2 s and triggers the pass.
    frames.Frames(3, {}, 0.0625f);  // 0.1875 s
    EXPECT_EQ(frames.state.wrecks[0].samples, 0);
    EXPECT_EQ(CallsOf(sim::native::SET_ENTITY_DYNAMIC), 0);
    frames.Frame({}, 0.0625f);
    EXPECT_EQ(frames.state.wrecks[0].samples, 1);
    EXPECT_EQ(CallsOf(sim::native::SET_ENTITY_DYNAMIC), 1);
    // The accumulated time resets to zero rather than keeping the 0.05 s surplus.
    EXPECT_EQ(frames.state.wreckCheckTime, 0.0f) << "the pass used up the time";
}

TEST_F(Wrecks, ANewWreckWaitsFourPassesAndAgainAfterEachExplosion) {
    const sim::Handle wreck = AddWreck(position_);
    // Alternating 0 and 30 m/s is a change of 30 / 0.25 = 120 m/s² on every pass, which is far
    // above any threshold.
    for (int pass = 0; pass < 4; ++pass) PassAtSpeed(wreck, pass % 2 == 0 ? 0.0 : 30.0);
    EXPECT_EQ(Explosions(), 0) << "violent changes during the first four passes do nothing";
    PassAtSpeed(wreck, 0.0);
    EXPECT_EQ(Explosions(), 1);
    // Four more violent passes are ignored right after the first blast. The fifth, the tenth pass
    // overall, explodes again.
    for (int pass = 0; pass < 4; ++pass) PassAtSpeed(wreck, pass % 2 == 0 ? 30.0 : 0.0);
    EXPECT_EQ(Explosions(), 1);
    PassAtSpeed(wreck, 30.0);
    EXPECT_EQ(Explosions(), 2);
}

TEST_F(Wrecks, AVehicleExplodesAtMostSixTimesAndIsStillWatched) {
    const sim::Handle wreck = AddWreck(position_);
    // An explosion every fifth pass would give 12 in 60 passes, but the count stops at 6. The
    // single SET_ENTITY_DYNAMIC call in the last frame shows that sampling still goes on.
    for (int pass = 0; pass < 60; ++pass) PassAtSpeed(wreck, pass % 2 == 0 ? 0.0 : 30.0);
    EXPECT_EQ(Explosions(), 6);
    EXPECT_EQ(frames.state.wrecks[0].explosions, 6);
    EXPECT_EQ(CallsOf(sim::native::SET_ENTITY_DYNAMIC), 1);
}

struct StrengthCase {
    const char* name;
    // The test turns this into a speed of change × PassTime after a standstill. For example, 42.5
    // becomes 10.625 m/s, which is 42.5 m/s² again over 0.25 s.
    double change;  // m/s² between the last two passes
    bool explodes;
    float damage;
    float shake;
};

class ExplosionStrength : public Wrecks, public testing::WithParamInterface<StrengthCase> {};

// Sensitivity 0.9: changes up to 15 m/s² do nothing, 70 and more are the strongest.
TEST_P(ExplosionStrength, GrowsFromTheThresholdToSeventyMetresPerSecondSquared) {
    const sim::Handle wreck = AddWreck(position_);
    // Four passes use up the waiting period, and the fifth sets a speed of zero to compare
    // against.
    for (int pass = 0; pass < 5; ++pass) PassAtSpeed(wreck, 0.0);
    PassAtSpeed(wreck, GetParam().change * PassTime);
    const auto& explosions = frames.world().Frame().explosions;
    ASSERT_EQ(explosions.size(), GetParam().explodes ? 1u : 0u);
    if (!GetParam().explodes) return;
    EXPECT_NEAR(explosions[0].damageScale, GetParam().damage, 1e-5);
    EXPECT_NEAR(explosions[0].cameraShake, GetParam().shake, 1e-5);
    EXPECT_EQ(explosions[0].type, 37);
    EXPECT_TRUE(explosions[0].audible);
    EXPECT_FALSE(explosions[0].invisible);
    // Somewhere along the vehicle, which faces +x here, a metre up.
    EXPECT_NEAR(explosions[0].position.x, position_, 6.0);
    EXPECT_NEAR(explosions[0].position.y, 0.0, 1e-4);
    EXPECT_NEAR(explosions[0].position.z, RestHeight + 1.0, 1e-4);
}

// 42.5 is midway between 15 and 70. There the damage scale reads 0.6 while the shake reads 0.5, so
// the two scales do not grow alike. Anything beyond 70 is clamped to 1.
INSTANTIATE_TEST_SUITE_P(Changes, ExplosionStrength,
                         testing::Values(StrengthCase{"AtTheThreshold", 15.0, false, 0, 0},
                                         StrengthCase{"HalfWay", 42.5, true, 0.6f, 0.5f},
                                         StrengthCase{"AtTheTop", 70.0, true, 1.0f, 1.0f},
                                         StrengthCase{"BeyondTheTop", 200.0, true, 1.0f, 1.0f}),
                         CaseName{});

TEST_F(Wrecks, FullSensitivityExplodesAtAnyChangeAtFullStrength) {
    settings.Explosion[Freight] = 1.0f;
    const sim::Handle wreck = AddWreck(position_);
    for (int pass = 0; pass < 5; ++pass) PassAtSpeed(wreck, 0.0);
    EXPECT_EQ(Explosions(), 0) << "no change, no explosion";
    // 0.5 m/s after standing still is a change of only 2 m/s², yet it explodes at full damage and
    // full shake.
    PassAtSpeed(wreck, 0.5);
    ASSERT_EQ(frames.world().Frame().explosions.size(), 1u);
    EXPECT_EQ(frames.world().Frame().explosions[0].damageScale, 1.0f);
    EXPECT_EQ(frames.world().Frame().explosions[0].cameraShake, 1.0f);
}

TEST_F(Wrecks, ZeroSensitivityNeverExplodesButStillSamplesAndCleansUp) {
    settings.Explosion[Tram] = 0.0f;
    const sim::Handle wreck = AddWreck(position_, 0.0, Tram);
    for (int pass = 0; pass < 20; ++pass) {
        // Alternating 0 and 50 m/s gives 200 m/s² changes, and still there are no explosions at
        // sensitivity 0.
        PassAtSpeed(wreck, pass % 2 == 0 ? 0.0 : 50.0);
        EXPECT_EQ(CallsOf(sim::native::SET_ENTITY_DYNAMIC), 1);
    }
    EXPECT_EQ(Explosions(), 0);
    frames.world().DeleteVehicle(wreck);
    // The deleted vehicle's record is dropped on the next pass even though explosions are off.
    frames.Frame({}, PassTime);
    EXPECT_TRUE(frames.state.wrecks.empty());
}

TEST_F(Wrecks, VanishedVehiclesAreDroppedWithoutBeingDeleted) {
    const sim::Handle gone = AddWreck(20.0);
    const sim::Handle kept = AddWreck(30.0);
    // A handle of zero is dropped in the same clean-up as a deleted vehicle.
    AppendWreck(frames.state, 0, Freight);  // a creation that failed
    frames.world().DeleteVehicle(gone);
    frames.Frame({}, PassTime);
    ASSERT_EQ(frames.state.wrecks.size(), 1u);
    EXPECT_EQ(frames.state.wrecks[0].vehicle, kept);
    EXPECT_EQ(frames.state.wreckCount, 1);
    // Neither gone record is deleted by the upkeep, and wreckCount follows the shortened list.
    EXPECT_EQ(CallsOf(sim::native::DELETE_VEHICLE), 0);
}

TEST_F(Wrecks, MoreThanTwentyAreTrimmedToTheNearestInTheSameFrame) {
    std::vector<sim::Handle> handles;
    // Because 7 and 25 share no factor, (i × 7) % 25 gives each of the 25 wrecks a distinct slot
    // k. Wreck i then lies 10 + 5k metres away, and slots 20 to 24 are the five farthest.
    for (int i = 0; i < 25; ++i) handles.push_back(AddWreck(10.0 + 5.0 * ((i * 7) % 25)));
    // A frame of 0.001 s stays below the 0.2 s sampling interval.
    frames.Frame({}, 0.001f);  // no sampling pass: the count alone starts the clean-up
    ASSERT_EQ(frames.state.wrecks.size(), 20u);
    EXPECT_EQ(CallsOf(sim::native::DELETE_VEHICLE), 5);
    for (int i = 0; i < 25; ++i) {
        const bool amongFarthest = (i * 7) % 25 >= 20;
        EXPECT_EQ(Exists(handles[i]), !amongFarthest) << "wreck " << i;
    }
    // The others keep their order.
    std::vector<sim::Handle> expected;
    for (int i = 0; i < 25; ++i) {
        if ((i * 7) % 25 < 20) expected.push_back(handles[i]);
    }
    std::vector<sim::Handle> kept;
    for (const WreckRecord& wreck : frames.state.wrecks) kept.push_back(wreck.vehicle);
    EXPECT_EQ(kept, expected);
}

// The 19 near wrecks lie 10 to 28 m away, and three more sit at 100 m, which makes 22. Only two
// must go, so the tie is broken by insertion order and the third survives.
TEST_F(Wrecks, AmongEquallyFarWrecksTheEarliestGoesFirst) {
    std::vector<sim::Handle> handles;
    for (int i = 0; i < 19; ++i) handles.push_back(AddWreck(10.0 + i));
    // Three at the same distance, on either side of the player.
    const sim::Handle first = AddWreck(100.0);
    const sim::Handle second = AddWreck(-100.0);
    const sim::Handle third = AddWreck(0.0, 100.0);
    frames.Frame({}, 0.001f);
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
    EXPECT_TRUE(Exists(third));
    EXPECT_EQ(frames.state.wrecks.size(), 20u);
}

TEST_F(Wrecks, WrecksBeyondTwoHundredMetresGoAfterSixHundredCountedFrames) {
    const sim::Handle near = AddWreck(199.0);
    const sim::Handle far = AddWreck(201.0);
    // Exactly 600 counted frames are not yet enough. The 601st removes the wreck at 201 m but
    // keeps the one at 199 m, then restarts the count.
    frames.Frames(600);
    EXPECT_TRUE(Exists(far));
    frames.Frame();
    EXPECT_FALSE(Exists(far));
    EXPECT_TRUE(Exists(near));
    EXPECT_EQ(frames.state.wreckFrameCount, 0);
    EXPECT_EQ(frames.state.wreckCount, 1);
}

TEST_F(Wrecks, FrameTimesOfZeroOrNoNumberNeverStopTheUpkeep) {
    const sim::Handle wreck = AddWreck(position_);
    // Zero and NaN frame times add nothing to wreckCheckTime.
    frames.Frames(5, {}, 0.0f);
    frames.Frame({}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(frames.state.wreckCheckTime, 0.0f);
    for (int pass = 0; pass < 5; ++pass) PassAtSpeed(wreck, 0.0);
    // After the waiting passes, 20 m/s is a change of 80 m/s², which still explodes. The final
    // check confirms that no non-finite value reached any native call.
    PassAtSpeed(wreck, 20.0);
    EXPECT_EQ(Explosions(), 1);
    EXPECT_EQ(sim::hook::NonFiniteFloatArguments(), 0u);
}

}  // namespace
}  // namespace kelvane
