// The typed wrappers against the stand-in hook: each sends its own native's hash and
// arguments, encoded as the hook protocol has them, and decodes results the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "hook/hook.h"
#include "host/natives.h"
#include "script_hook.h"
#include "support/all_natives.h"
#include "support/temp_folder.h"

namespace kelvane {
namespace {

using kelvane_test::AllNatives;
using kelvane_test::NativeCase;


class NativeWrappers : public testing::Test {
protected:
    // Reset before and after each test, so no handler or log entry crosses between tests.
    void SetUp() override { sim::hook::Reset(); }
    void TearDown() override { sim::hook::Reset(); }

    // The single call the wrapper made.
    static const sim::hook::LoggedCall& OnlyCall() {
        const auto& log = sim::hook::CallLog();
        // EXPECT_EQ rather than ASSERT_EQ, since ASSERT needs a function returning void; the test
        // carries on with the last logged call.
        EXPECT_EQ(log.size(), 1u);
        return log.back();
    }
};

// Every row of AllNatives must make exactly one call, with its own hash and argument count; the
// set gathers the hashes so that a repeated hash makes it smaller than the list.
TEST_F(NativeWrappers, EachSendsTheHashAndArgumentCountOfItsNative) {
    std::set<std::uint64_t> hashes;
    for (const NativeCase& native : AllNatives) {
        sim::hook::ClearCallLog();
        native.call();
        const auto& log = sim::hook::CallLog();
        ASSERT_EQ(log.size(), 1u) << native.name;
        EXPECT_EQ(log[0].hash, native.hash) << native.name;
        EXPECT_EQ(log[0].argumentCount, native.argumentCount) << native.name;
        hashes.insert(native.hash);
    }
    EXPECT_EQ(hashes.size(), std::size(AllNatives)) << "every native has a hash of its own";
}

// A wrapper without its row in the tests' list of natives would be checked against nothing
// but the world's table.
TEST(NativeList, HasARowForEveryWrapper) {
    const std::string wrappers = kelvane_test::ReadFile(NATIVE_WRAPPERS_SOURCE);
    // Captures the hex literal that follows an Invoke<...>( in the wrappers' source, the hash each
    // wrapper sends.
    const std::regex invoke(R"(Invoke<[^>]*>\((0x[0-9A-Fa-f]+))");
    int found = 0;
    for (auto it = std::sregex_iterator(wrappers.begin(), wrappers.end(), invoke); it != std::sregex_iterator(); ++it) {
        ++found;
        // Base 16 accepts the 0x prefix that the capture keeps.
        const std::uint64_t hash = std::stoull((*it)[1], nullptr, 16);
        const bool listed = std::any_of(std::begin(AllNatives), std::end(AllNatives),
                                        [&](const NativeCase& native) { return native.hash == hash; });
        EXPECT_TRUE(listed) << "the wrapper of " << (*it)[1] << " has no row in tests/support/all_natives.h";
    }
    // Without this a source in which the pattern matched nothing would pass the loop unchecked.
    EXPECT_GT(found, 0) << "no wrapper read from " << NATIVE_WRAPPERS_SOURCE;
}

TEST_F(NativeWrappers, IntegersFillTheLowHalfWithoutSignExtension) {
    // Seat -1 must arrive zero-extended, as 0x00000000FFFFFFFF.
    GET_PED_IN_VEHICLE_SEAT(7, -1);
    const auto& call = OnlyCall();
    EXPECT_EQ(call.arguments[0], 0x0000000000000007u);
    EXPECT_EQ(call.arguments[1], 0x00000000FFFFFFFFu);
}

TEST_F(NativeWrappers, HashesAboveTheSignedRangeStayUnsigned) {
    // A hash above the signed 32-bit range keeps its bits, with the high half zero.
    START_VEHICLE_HORN(5, 0, 0xD24D37CCu, false);
    EXPECT_EQ(OnlyCall().arguments[2], 0x00000000D24D37CCu);
}

TEST_F(NativeWrappers, FloatsTravelAsTheirSinglePrecisionBits) {
    SET_TRAIN_SPEED(3, 0.5f);
    // -0.5 differs from 0.5 only in bit 31, the sign bit.
    EXPECT_EQ(OnlyCall().arguments[1], 0x000000003F000000u);
    sim::hook::ClearCallLog();
    SET_TRAIN_SPEED(3, -0.5f);
    EXPECT_EQ(OnlyCall().arguments[1], 0x00000000BF000000u);
}

TEST_F(NativeWrappers, BoolsTravelAsOneOrZero) {
    // The four bools at slots 4 to 7 arrive as 1, 0, 1, 0.
    SET_ENTITY_COORDS(1, 0.0f, 0.0f, 0.0f, true, false, true, false);
    const auto& call = OnlyCall();
    EXPECT_EQ(call.arguments[4], 1u);
    EXPECT_EQ(call.arguments[5], 0u);
    EXPECT_EQ(call.arguments[6], 1u);
    EXPECT_EQ(call.arguments[7], 0u);
}

// Seven of the game's handlers read one slot more than callers see, pushed or not: each
// wrapper pushes there the value the game's own scripts pass, over whatever an earlier call
// left in the slot.
TEST_F(NativeWrappers, EachExtraSlotHoldsTheValueTheGamesScriptsPass) {
    // slot is the index of the extra slot, past the arguments callers see, and value what the
    // wrapper must push there.
    struct ExtraSlot {
        const char* name;
        std::function<void()> call;
        int slot;
        std::uint64_t value;
    };
    const ExtraSlot extraSlots[] = {
        {"_DRAW_TEXT", [] { _DRAW_TEXT(0.5f, 0.5f); }, 2, 0},
        {"DRAW_RECT", [] { DRAW_RECT(0.5f, 0.5f, 0.1f, 0.005f, 255, 255, 255, 63); }, 8, 0},
        {"GET_PED_IN_VEHICLE_SEAT", [] { GET_PED_IN_VEHICLE_SEAT(5, -1); }, 2, 0},
        {"TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT", [] { TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT(1, 5); }, 2, 0},
        {"IS_ENTITY_DEAD", [] { IS_ENTITY_DEAD(5); }, 1, 0},
        {"CREATE_VEHICLE", [] { CREATE_VEHICLE(0x3D6AAA9Bu, 1.0f, 2.0f, 3.0f, 0.0f, false, true); }, 7, 0},
        {"ADD_EXPLOSION", [] { ADD_EXPLOSION(1.0f, 2.0f, 3.0f, 37, 0.5f, true, false, 0.5f); }, 8, 0},
    };
    for (const ExtraSlot& extra : extraSlots) {
        // Every slot full of ones, as a call before could leave it.
        nativeInit(0x9999);
        for (int i = 0; i < sim::hook::MaxArguments; ++i) nativePush64(~std::uint64_t{0});
        nativeCall();
        sim::hook::ClearCallLog();
        extra.call();
        const auto& call = OnlyCall();
        // The extra slot is the last one pushed, so the count is its index plus one.
        EXPECT_EQ(call.argumentCount, extra.slot + 1) << extra.name;
        EXPECT_EQ(call.arguments[extra.slot], extra.value) << extra.name << ", slot " << extra.slot;
    }
}

TEST_F(NativeWrappers, TextsTravelAsTheirWholeAddress) {
    std::string seen;
    // The handler copies the text while the call runs, when the pointer is known to be live.
    sim::hook::RegisterNative(0x25FBB336DF1804CB, [&](sim::hook::NativeCall& call) { seen = call.TextArgument(0); });
    const char* entry = "STRING";
    _SET_TEXT_ENTRY(entry);
    // The slot holds the pointer itself, all of its address.
    EXPECT_EQ(OnlyCall().arguments[0], reinterpret_cast<std::uintptr_t>(entry));
    EXPECT_EQ(seen, "STRING");
}

TEST_F(NativeWrappers, HandleVariablesAreWrittenThroughTheirAddress) {
    // The handler writes 0 through the pointer in slot 0, so the wrapper must pass the variable's
    // address: 42 becomes 0.
    sim::hook::RegisterNative(0xEA386986E786A54F,
                              [](sim::hook::NativeCall& call) { *call.PointerArgument<std::int32_t>(0) = 0; });
    Vehicle vehicle = 42;
    DELETE_VEHICLE(&vehicle);
    EXPECT_EQ(vehicle, 0);
}

TEST_F(NativeWrappers, ResultsAreReadFromTheLowHalfOfSlotZero) {
    // The game leaves the high half undefined; the wrappers must not read it.
    sim::hook::RegisterNative(0xBB40DD2270B65366,
                              [](sim::hook::NativeCall& call) { call.result[0] = 0xDEADBEEFFFFFFFFFu; });
    sim::hook::RegisterNative(0x7239B21A38F536BA,
                              [](sim::hook::NativeCall& call) { call.result[0] = 0xFFFFFFFF00000000u; });
    sim::hook::RegisterNative(0x6F972C1AB75A1ED0, [](sim::hook::NativeCall& call) { call.result[0] = 0x2u; });
    sim::hook::RegisterNative(0x15C40837039FFAF7,
                              [](sim::hook::NativeCall& call) { call.result[0] = 0x123456783F000000u; });
    sim::hook::RegisterNative(0x9F47B058362C84B5,
                              [](sim::hook::NativeCall& call) { call.result[0] = 0xAAAAAAAAD24D37CCu; });
    EXPECT_EQ(GET_PED_IN_VEHICLE_SEAT(1, 0), -1);
    EXPECT_FALSE(DOES_ENTITY_EXIST(1));
    EXPECT_TRUE(IS_PED_IN_ANY_TRAIN(1)) << "any non-zero result counts as true";
    EXPECT_EQ(GET_FRAME_TIME(), 0.5f);
    EXPECT_EQ(GET_ENTITY_MODEL(1), 0xD24D37CCu);
}

TEST_F(NativeWrappers, VectorResultsAreCopiedBeforeTheNextCall) {
    int calls = 0;
    // The first call answers 1, 2, 3 and the second 4, 5, 6; first must keep its values after the
    // second call overwrites the result.
    sim::hook::RegisterNative(0x3FEF770D40960D5A, [&](sim::hook::NativeCall& call) {
        ++calls;
        const float base = calls == 1 ? 1.0f : 4.0f;
        call.ReturnVector(base, base + 1.0f, base + 2.0f);
        // The junk put in the high half of slot 1 must not reach the vector that is read.
        call.result[1] |= 0x7777777700000000u;  // junk in the unused half
    });
    const Vector3 first = GET_ENTITY_COORDS(1, true);
    const Vector3 second = GET_ENTITY_COORDS(2, true);
    EXPECT_EQ(first.x, 1.0f);
    EXPECT_EQ(first.y, 2.0f);
    EXPECT_EQ(first.z, 3.0f);
    EXPECT_EQ(second.x, 4.0f);
    EXPECT_EQ(second.y, 5.0f);
    EXPECT_EQ(second.z, 6.0f);
}

TEST_F(NativeWrappers, NearbyVehicleBufferIsPassedWholeAndFilledByTheGame) {
    // The handler checks element 0 for the capacity, writes handles into elements 2 and 4, and
    // answers a count of 2.
    sim::hook::RegisterNative(0xCFF869CBFA210D82, [](sim::hook::NativeCall& call) {
        auto* buffer = call.PointerArgument<std::int32_t>(1);
        EXPECT_EQ(buffer[0], 10) << "the capacity stands in element 0";
        buffer[2] = 31;
        buffer[4] = 32;
        call.ReturnInt(2);
    });
    // The initialiser sets element 0 to 10 and zeroes the other 21.
    std::int32_t buffer[22] = {10};
    EXPECT_EQ(GET_PED_NEARBY_VEHICLES(1, buffer), 2);
    EXPECT_EQ(buffer[2], 31);
    EXPECT_EQ(buffer[4], 32);
}

TEST_F(NativeWrappers, UnknownNativesAnswerZero) {
    // No handler at all: the stand-in answers zeros, as for a native the game rejects.
    EXPECT_EQ(PLAYER_PED_ID(), 0);
    EXPECT_EQ(GET_ENTITY_SPEED(3), 0.0f);
    const Vector3 coords = GET_ENTITY_COORDS(3, true);
    EXPECT_EQ(coords.x, 0.0f);
    EXPECT_EQ(coords.z, 0.0f);
    EXPECT_EQ(sim::hook::UnknownNatives().count(0xD80958FC74E988A6), 1u);
}

}  // namespace
}  // namespace kelvane
