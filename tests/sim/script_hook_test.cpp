// The stand-in hook on its own: script slices, waits, native dispatch and the call log.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <set>

#include "hook/hook.h"
#include "script_hook.h"
#include "world/native_hashes.h"
#include "world/simulation.h"

namespace sim {
namespace {

// Bumped once per slice by CountingScript and once by ReturningScript; SetUp zeroes it because the
// global outlives each test.
int slices = 0;
// Yields with a zero wait after each increment, so every frame resumes it exactly once. It never
// returns, so only unregistering its module stops it.
void CountingScript() {
    for (;;) {
        ++slices;
        scriptWait(0);
    }
}

// Counts how often SleepingScript has woken. SetUp zeroes it along with slices.
int sleeperWakeups = 0;
// Sleeps 100 ms of game time between wakeups, so at 0.02 s frames it runs in every fifth frame.
void SleepingScript() {
    for (;;) {
        ++sleeperWakeups;
        scriptWait(100);
    }
}

// Each slice makes two calls in a fixed order: a known native with no arguments, then an
// unregistered hash with one argument. The log test reads the entries by that order.
void CallingScript() {
    for (;;) {
        nativeInit(native::GET_FRAME_TIME);
        nativeCall();
        nativeInit(0x1234);  // no such native
        nativePush64(7);
        nativeCall();
        scriptWait(0);
    }
}

// Returns after its first slice, so a count above 1 would mean the hook entered the script's main
// again.
void ReturningScript() { ++slices; }

// Only the addresses matter: they are the module keys that scriptRegister and scriptUnregister
// match on.
char moduleA, moduleB;

// The hook's scripts, handlers and logs are not part of the fixture, so every test ends with
// hook::Reset. The Simulation is built fresh for each test.
class StandInHook : public testing::Test {
protected:
    void SetUp() override { slices = sleeperWakeups = 0; }
    void TearDown() override { hook::Reset(); }
    Simulation simulation;
};

// Registering only queues the script. Each of the five frames then resumes it once.
TEST_F(StandInHook, RunsEachScriptOneSlicePerFrame) {
    scriptRegister(&moduleA, CountingScript);
    EXPECT_EQ(slices, 0) << "registering does not run the script";
    simulation.RunFrames(5, 0.02f);
    EXPECT_EQ(slices, 5);
}

TEST_F(StandInHook, ScriptWaitSleepsForTheGivenGameTime) {
    scriptRegister(&moduleA, SleepingScript);
    simulation.RunFrames(30, 0.02f);  // 600 ms: wakes at 0, 100, ... 500 ms
    EXPECT_EQ(sleeperWakeups, 6);
}

// After two frames the counting script has run twice. Unregistering moduleA leaves one script, and
// the ten later frames add nothing to slices. The sleeper on moduleB wakes again at 100 and 200 ms
// of the 240 ms run.
TEST_F(StandInHook, UnregisterStopsOnlyThatModulesScript) {
    scriptRegister(&moduleA, CountingScript);
    scriptRegister(&moduleB, SleepingScript);
    simulation.RunFrames(2, 0.02f);
    scriptUnregister(&moduleA);
    EXPECT_EQ(hook::RegisteredScriptCount(), 1);
    simulation.RunFrames(10, 0.02f);
    EXPECT_EQ(slices, 2);
    EXPECT_GT(sleeperWakeups, 1);
}

// Three frames, but the script's main returned in the first one and is not entered again.
TEST_F(StandInHook, AScriptMainThatReturnsIsNotRunAgain) {
    scriptRegister(&moduleA, ReturningScript);
    simulation.RunFrames(3, 0.02f);
    EXPECT_EQ(slices, 1);
}

// At 0.25 s per frame, each frame makes two calls. The log keeps only the last frame's two, while
// TotalNativeCalls counts all three frames: 3 × 2 = 6. UnknownNatives is a set, so the unknown
// hash called three times appears once.
TEST_F(StandInHook, LogsTheCallsOfTheCurrentFrameAndAnswersUnknownNativesWithZeros) {
    scriptRegister(&moduleA, CallingScript);
    simulation.RunFrames(3, 0.25f);
    const auto& log = hook::CallLog();
    ASSERT_EQ(log.size(), 2u) << "the log holds one frame";
    EXPECT_EQ(log[0].hash, native::GET_FRAME_TIME);
    EXPECT_TRUE(log[0].known);
    EXPECT_EQ(log[0].result[0], 0x3E800000u) << "0.25 as float bits";
    EXPECT_EQ(log[1].hash, 0x1234u);
    EXPECT_FALSE(log[1].known);
    EXPECT_EQ(log[1].argumentCount, 1);
    EXPECT_EQ(log[1].arguments[0], 7u);
    // A value-initialised array is all zeros: the answer an unknown native gets.
    EXPECT_EQ(log[1].result, (std::array<std::uint64_t, hook::ResultSlots>{}));
    EXPECT_EQ(hook::UnknownNatives(), std::set<std::uint64_t>{0x1234});
    EXPECT_EQ(hook::TotalNativeCalls(), 6u);
}

// The game keeps one argument buffer for every call: a handler that reads a slot the
// caller did not push gets what an earlier call left there.
TEST_F(StandInHook, ASlotNotPushedHoldsWhatAnEarlierCallLeftThere) {
    std::uint64_t seen = 0;
    // The handler reads slot 2, although its own call pushes only slot 0. The first call, to an
    // unregistered hash, filled slots 0 to 2 with 1, 2 and 3, and nativeInit does not clear them.
    // These calls come from the test itself, outside any script.
    hook::RegisterNative(0x2000, [&](hook::NativeCall& call) { seen = call.Argument(2); });
    nativeInit(0x1000);
    for (std::uint64_t value : {1u, 2u, 3u}) nativePush64(value);
    nativeCall();
    nativeInit(0x2000);
    nativePush64(9);
    nativeCall();
    EXPECT_EQ(seen, 3u);
}

// The three slots hold −5 as 32-bit bits, infinity and 0.25. The handler reads only slot 1 as a
// float, and that single non-finite read is what NonFiniteFloatArguments counts.
TEST_F(StandInHook, ALoggedCallReadsLikeTheHandlersCallButCountsNoNonFiniteFloat) {
    float handlerSaw = 0.0f;
    hook::RegisterNative(0x3000, [&](hook::NativeCall& call) { handlerSaw = call.FloatArgument(1); });
    nativeInit(0x3000);
    // The cast makes the value 0xFFFFFFFB zero-extended to 64 bits. IntArgument(0) reading −5 back
    // shows the logged call reads the low 32 bits as signed.
    nativePush64(static_cast<std::uint32_t>(-5));
    nativePush64(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()));
    nativePush64(std::bit_cast<std::uint32_t>(0.25f));
    nativeCall();
    ASSERT_EQ(handlerSaw, std::numeric_limits<float>::infinity());
    ASSERT_EQ(hook::NonFiniteFloatArguments(), 1u);

    // The logged copy answers the same reads as the handler's NativeCall. Reading its infinity
    // adds nothing to the count.
    const hook::LoggedCall& logged = hook::CallLog().back();
    EXPECT_EQ(logged.IntArgument(0), -5);
    EXPECT_EQ(logged.FloatArgument(1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(logged.FloatArgument(2), 0.25f);
    EXPECT_EQ(hook::NonFiniteFloatArguments(), 1u) << "only the handler's read counts";
    EXPECT_EQ(hook::NativesGivenNonFiniteFloats(), std::set<std::uint64_t>{0x3000});
}

// DRAW_RECT is declared with nine arguments, so nine pushes pass. Eight and then ten are both
// wrong, but the faults are keyed by hash and only the first wrong call per native is kept. That
// is why the description names 8 pushes.
TEST_F(StandInHook, ACallThatPushesOtherThanTheGameReadsIsAFault) {
    // The simulation's world has declared what the game's handlers read.
    const auto drawRect = [](int pushes) {
        nativeInit(native::DRAW_RECT);
        for (int i = 0; i < pushes; ++i) nativePush64(0);
        nativeCall();
    };
    drawRect(9);
    EXPECT_TRUE(hook::ArgumentCountFaults().empty());
    drawRect(8);
    drawRect(10);
    ASSERT_EQ(hook::ArgumentCountFaults().size(), 1u) << "the first wrong call of each native is kept";
    EXPECT_EQ(hook::Describe(hook::ArgumentCountFaults().begin()->second),
              "the game reads 9 arguments of DRAW_RECT (0x3A618A217E5154F0); 8 were pushed");
}

// Too few, too many, and any argument at all for a native that reads none.
struct PushCase {
    // Used as the test's name by the instantiation's name generator.
    const char* name;
    std::uint64_t hash;
    // Number of zero arguments the case pushes before nativeCall.
    int pushes;
    int reads;  // -1: a call the game reads as pushed
};

// Deriving from StandInHook gives every case a fresh Simulation and the hook reset afterwards.
class ArgumentCounts : public StandInHook, public testing::WithParamInterface<PushCase> {};

// Each case makes one raw call. The fault map must then be empty, or hold exactly one entry whose
// hash, declared reads and pushed count match the case.
TEST_P(ArgumentCounts, AreHeldToWhatTheGameReads) {
    const PushCase& c = GetParam();
    nativeInit(c.hash);
    for (int i = 0; i < c.pushes; ++i) nativePush64(0);
    nativeCall();
    const auto& faults = hook::ArgumentCountFaults();
    if (c.reads < 0) {
        EXPECT_TRUE(faults.empty());
        return;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.begin()->second.hash, c.hash);
    EXPECT_EQ(faults.begin()->second.reads, c.reads);
    EXPECT_EQ(faults.begin()->second.pushed, c.pushes);
}

// Covers too few and too many arguments for a nine-argument native, and any argument at all for
// natives declared with none.
INSTANTIATE_TEST_SUITE_P(
    Pushes, ArgumentCounts,
    testing::Values(PushCase{"DrawRectAsRead", native::DRAW_RECT, 9, -1},
                    PushCase{"DrawRectOneShort", native::DRAW_RECT, 8, 9},
                    PushCase{"DrawRectOneTooMany", native::DRAW_RECT, 10, 9},
                    PushCase{"FrameTimeAsRead", native::GET_FRAME_TIME, 0, -1},
                    PushCase{"FrameTimeWithAnArgument", native::GET_FRAME_TIME, 1, 0},
                    PushCase{"PlayerWithAnArgument", native::PLAYER_PED_ID, 1, 0},
                    PushCase{"DeleteAllTrainsWithTwoArguments", native::DELETE_ALL_TRAINS, 2, 0},
                    PushCase{"OutlineWithAnArgument", native::SET_TEXT_OUTLINE, 1, 0}),
    [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// The address of the first entry's hash marks the log's storage. If it stays put through 5000
// entries, reserving avoided any reallocation, and clearing then reserving less does not shrink it
// either.
TEST_F(StandInHook, AReservedLogTakesTheCallsOfABusyFrameWithoutMoving) {
    nativeInit(native::GET_FRAME_TIME);
    nativeCall();
    hook::ReserveCallLog(5000);
    ASSERT_EQ(hook::CallLog().size(), 1u) << "the calls of the frame stay";
    EXPECT_EQ(hook::CallLog()[0].hash, native::GET_FRAME_TIME);
    // Taken after the reserve, since reserving may move the one entry already logged.
    const std::uint64_t* const reserved = &hook::CallLog().front().hash;
    for (int i = 1; i < 5000; ++i) {
        nativeInit(native::GET_FRAME_TIME);
        nativeCall();
    }
    ASSERT_EQ(hook::CallLog().size(), 5000u);
    EXPECT_EQ(&hook::CallLog().front().hash, reserved);
    hook::ClearCallLog();
    hook::ReserveCallLog(10);  // less than there is room for: nothing shrinks
    for (int i = 0; i < 5000; ++i) {
        nativeInit(native::GET_FRAME_TIME);
        nativeCall();
    }
    EXPECT_EQ(&hook::CallLog().front().hash, reserved);
}

// 100 pushes to an unregistered hash: the log keeps at most MaxArguments of them, and the unknown
// native still answers zeros.
TEST_F(StandInHook, ExtraArgumentsBeyondTheSlotsAreDroppedSafely) {
    nativeInit(0x42);
    for (int i = 0; i < 100; ++i) nativePush64(i);
    const std::uint64_t* result = nativeCall();
    EXPECT_EQ(result[0], 0u);
    EXPECT_EQ(hook::CallLog().back().argumentCount, hook::MaxArguments);
}

// After one frame the sleeper has woken once and waits until 100 ms, and the counter has run once.
TEST_F(StandInHook, ScriptWaitOnTheHostSideNeitherSwitchesNorDelaysAnyScript) {
    scriptRegister(&moduleA, SleepingScript);
    scriptRegister(&moduleB, CountingScript);
    simulation.RunFrames(1, 0.02f);
    ASSERT_EQ(sleeperWakeups, 1);
    // No script runs here, so there is nothing to switch from, and no script's wait to set.
    scriptWait(0);
    scriptWait(1000);
    EXPECT_EQ(slices, 1) << "no script was resumed";
    simulation.RunFrames(5, 0.02f);  // to 120 ms: the sleeper wakes at 100 ms as it asked
    // Five more frames give the counting script five more slices, one per frame: 1 + 5 = 6.
    EXPECT_EQ(slices, 6);
    EXPECT_EQ(sleeperWakeups, 2);
}

}  // namespace
}  // namespace sim
