// The drawing primitives as the game sees them: the natives they call, in order, with
// the raw argument slots read from the stand-in hook's call log.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hook/hook.h"
#include "host/drawing.h"
#include "support/case_name.h"
#include "support/non_finite.h"
#include "world/native_hashes.h"

namespace kelvane {
namespace {

namespace native = sim::native;

// A float fills the low 32 bits of its 64-bit slot with its raw bits, the high half zero.
std::uint64_t FloatSlot(float value) { return std::bit_cast<std::uint32_t>(value); }
// Going through uint32_t keeps a negative int from being sign-extended: -1 becomes
// 0x00000000FFFFFFFF.
std::uint64_t IntSlot(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// A native call as the game should receive it. Text arguments are checked through the
// texts that the handlers read during the call; their slots are left out here.
struct ExpectedCall {
    std::uint64_t hash;
    std::vector<std::uint64_t> slots;
};

// The log must hold exactly the expected calls, in order; each hash is checked, and an empty slots
// list skips the argument count and arguments of that call.
void ExpectCalls(const std::vector<ExpectedCall>& expected) {
    const auto& log = sim::hook::CallLog();
    // ASSERT stops the test here, so log[i] below stays in range.
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log[i].hash, expected[i].hash) << "call " << i;
        if (expected[i].slots.empty()) continue;
        // The count is asserted first so that the slots read after it were pushed by the call.
        ASSERT_EQ(log[i].argumentCount, static_cast<int>(expected[i].slots.size())) << "call " << i;
        for (std::size_t slot = 0; slot < expected[i].slots.size(); ++slot) {
            EXPECT_EQ(log[i].arguments[slot], expected[i].slots[slot]) << "call " << i << " slot " << slot;
        }
    }
}

class Drawing : public testing::Test {
protected:
    // Reset first so that the log and the handlers start empty, then the two text natives record
    // their texts.
    void SetUp() override {
        sim::hook::Reset();
        // The text must be read while the call runs: the caller's string may be gone after.
        sim::hook::RegisterNative(native::SET_TEXT_ENTRY, [this](sim::hook::NativeCall& call) {
            // A null text is recorded as "<null>" rather than building a std::string from a null
            // pointer.
            entries.push_back(call.TextArgument(0) != nullptr ? call.TextArgument(0) : "<null>");
        });
        sim::hook::RegisterNative(native::ADD_TEXT_COMPONENT_STRING, [this](sim::hook::NativeCall& call) {
            components.push_back(call.TextArgument(0) != nullptr ? call.TextArgument(0) : "<null>");
        });
    }
    // The handlers capture this, so they are reset with the fixture rather than left for the next
    // test.
    void TearDown() override { sim::hook::Reset(); }

    std::vector<std::string> entries;
    std::vector<std::string> components;
};

// ---- Text ----

struct TextCase {
    const char* name;
    float y;
    float scale;
    int alpha;  // -1: drawn with DrawCenteredTextOpaque
    std::string text;
};

class DrawText : public Drawing, public testing::WithParamInterface<TextCase> {};

TEST_P(DrawText, SetsTheWholeStyleThenDrawsTheTextCentred) {
    const TextCase& c = GetParam();
    // Opaque text is expected with alpha 255.
    const bool opaque = c.alpha < 0;
    if (opaque) {
        DrawCenteredTextOpaque(c.y, c.scale, c.text);
    } else {
        DrawCenteredText(c.y, c.scale, c.alpha, c.text);
    }
    const int alpha = opaque ? 255 : c.alpha;
    // The whole style is set on every draw, in this order; the outline, entry and component calls
    // have their slots skipped, the texts being checked below through what the handlers recorded.
    ExpectCalls({
        {native::SET_TEXT_FONT, {IntSlot(0)}},
        {native::SET_TEXT_SCALE, {FloatSlot(c.scale), FloatSlot(c.scale)}},
        {native::SET_TEXT_COLOUR, {IntSlot(255), IntSlot(255), IntSlot(255), IntSlot(alpha)}},
        {native::SET_TEXT_WRAP, {FloatSlot(0.0f), FloatSlot(1.0f)}},
        {native::SET_TEXT_CENTRE, {IntSlot(1)}},
        {native::SET_TEXT_DROPSHADOW, {IntSlot(1), IntSlot(0), IntSlot(0), IntSlot(0), IntSlot(0)}},
        {native::SET_TEXT_EDGE, {IntSlot(1), IntSlot(0), IntSlot(0), IntSlot(0), IntSlot(205)}},
        {native::SET_TEXT_OUTLINE, {}},
        {native::SET_TEXT_ENTRY, {}},
        {native::ADD_TEXT_COMPONENT_STRING, {}},
        {native::DRAW_TEXT, {FloatSlot(0.5f), FloatSlot(c.y), IntSlot(0)}},
    });
    // The entry is always "STRING" and the caller's text arrives as exactly one component, even
    // when empty.
    EXPECT_EQ(entries, std::vector<std::string>{"STRING"});
    EXPECT_EQ(components, std::vector<std::string>{c.text});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawText,
    testing::Values(TextCase{"SpeedAtTheTop", 0.01f, 0.35f, -1, "27 mph | 43 km/h"},
                    TextCase{"SpeedAtTheBottom", 0.956f, 0.35f, -1, "0 mph | 0 km/h"},
                    TextCase{"BoardingPrompt", 0.51f, 0.3f, -1, "Hold key to enter the train ..."},
                    TextCase{"FadingMessage", 0.5f, 0.35f, 77, "The engineer will stop the train"},
                    TextCase{"Invisible", 0.5f, 0.35f, 0, "gone"}, TextCase{"FullAlpha", 0.5f, 0.35f, 255, "here"},
                    TextCase{"EmptyText", 0.5f, 0.35f, 128, ""}, TextCase{"EmptyOpaqueText", 0.01f, 0.35f, -1, ""},
                    // Longer than any short-string buffer: lives on the heap.
                    TextCase{"LongText", 0.5f, 0.35f, 200, std::string(300, 'x')}),
    kelvane_test::CaseName{});

// ---- Rectangles and bars ----

TEST_F(Drawing, RectIsOneThinRectangleWithFullRed) {
    // The rectangle has a fixed height of 0.005; its colour slots are 255 followed by the three
    // given numbers, then a trailing 0.
    DrawHudRect(0.3f, 0.7f, 0.2f, 10, 20, 30);
    ExpectCalls({{native::DRAW_RECT,
                  {FloatSlot(0.3f), FloatSlot(0.7f), FloatSlot(0.2f), FloatSlot(0.005f), IntSlot(255), IntSlot(10),
                   IntSlot(20), IntSlot(30), IntSlot(0)}}});
}

// fillX and fillWidth are the centre and width that the fill rectangle is expected to get.
struct BarCase {
    const char* name;
    float fraction;
    float fillX;
    float fillWidth;
};

class DrawBar : public Drawing, public testing::WithParamInterface<BarCase> {};

TEST_P(DrawBar, DrawsTheBackgroundThenAFillFromItsLeftEdge) {
    const BarCase& c = GetParam();
    // The background is fixed: centred at x 0.5, 0.1 wide, so it spans 0.45 to 0.55, with colour
    // 255, 255, 255, 63.
    DrawHudBar(0.99f, c.fraction, 127, 126);
    ExpectCalls({
        {native::DRAW_RECT,
         {FloatSlot(0.5f), FloatSlot(0.99f), FloatSlot(0.1f), FloatSlot(0.005f), IntSlot(255), IntSlot(255),
          IntSlot(255), IntSlot(63), IntSlot(0)}},
        {native::DRAW_RECT, {}},
    });
    // The fill is the second call; its centre and width are computed, so they are compared within
    // 1e-7 rather than bit for bit.
    const sim::hook::LoggedCall& fill = sim::hook::CallLog().at(1);
    ASSERT_EQ(fill.argumentCount, 9);
    EXPECT_NEAR(fill.FloatArgument(0), c.fillX, 1e-7f);
    EXPECT_EQ(fill.arguments[1], FloatSlot(0.99f));
    EXPECT_NEAR(fill.FloatArgument(2), c.fillWidth, 1e-7f);
    EXPECT_EQ(fill.arguments[3], FloatSlot(0.005f));
    EXPECT_EQ(fill.arguments[4], IntSlot(255));
    // The two given numbers land in slots 5 and 6, between two 255s.
    EXPECT_EQ(fill.arguments[5], IntSlot(127));
    EXPECT_EQ(fill.arguments[6], IntSlot(126));
    EXPECT_EQ(fill.arguments[7], IntSlot(255));
}

using kelvane_test::Infinity;
using kelvane_test::NaN;

// The fill is 0.1 × the fraction clamped to 0..1 wide, centred at 0.45 plus half its width: Half
// gives width 0.05 and centre 0.475. NaN clamps to an empty fill.
INSTANTIATE_TEST_SUITE_P(Fractions, DrawBar,
                         testing::Values(BarCase{"Empty", 0.0f, 0.45f, 0.0f}, BarCase{"Half", 0.5f, 0.475f, 0.05f},
                                         BarCase{"Quarter", 0.25f, 0.4625f, 0.025f}, BarCase{"Full", 1.0f, 0.5f, 0.1f},
                                         // Outside 0..1 the fill stops at the background's ends.
                                         BarCase{"AboveOne", 1.7f, 0.5f, 0.1f},
                                         BarCase{"Infinite", Infinity, 0.5f, 0.1f},
                                         BarCase{"Negative", -0.2f, 0.45f, 0.0f},
                                         BarCase{"NegativeInfinite", -Infinity, 0.45f, 0.0f},
                                         BarCase{"NaN", NaN, 0.45f, 0.0f}),
                         kelvane_test::CaseName{});

// Four bars make eight calls: each background at an even index, its fill at the next odd one.
TEST_F(Drawing, EmptyAndFullBarsAreExact) {
    DrawHudBar(0.5f, 0.0f, 255, 255);
    DrawHudBar(0.5f, 1.0f, 255, 255);
    DrawHudBar(0.5f, NaN, 255, 255);
    DrawHudBar(0.5f, -0.0f, 255, 255);
    const auto& log = sim::hook::CallLog();
    ASSERT_EQ(log.size(), 8u);
    // The full fill covers the background exactly: same centre, same width.
    EXPECT_EQ(log[3].arguments[0], log[2].arguments[0]);
    EXPECT_EQ(log[3].arguments[2], log[2].arguments[2]);
    // An empty fill is a zero-width rectangle at the left edge, never NaN or -0.
    for (std::size_t fill : {1u, 5u, 7u}) {
        EXPECT_EQ(log[fill].arguments[0], FloatSlot(0.45f)) << "fill " << fill;
        EXPECT_EQ(log[fill].arguments[2], FloatSlot(0.0f)) << "fill " << fill;
    }
}

TEST_F(Drawing, BarFillNeverLeavesItsBackground) {
    // Extremes plus a sweep from -0.5 to 2.5 in steps of 0.01: 301 values.
    std::vector<float> fractions = {-FLT_MAX, -1.0f, FLT_TRUE_MIN, 0.999999f, 1.000001f, FLT_MAX};
    for (int i = -50; i <= 250; ++i) fractions.push_back(static_cast<float>(i) / 100.0f);
    for (float fraction : fractions) {
        // The log is cleared for each fraction so that each bar shows exactly its two calls.
        sim::hook::ClearCallLog();
        DrawHudBar(0.5f, fraction, 255, 255);
        const auto& log = sim::hook::CallLog();
        ASSERT_EQ(log.size(), 2u);
        const float x = log[1].FloatArgument(0);
        const float w = log[1].FloatArgument(2);
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(w)) << fraction;
        EXPECT_GE(w, 0.0f) << fraction;
        // Both fill edges must lie within the background's 0.45 to 0.55, allowing 1e-7 for
        // rounding.
        EXPECT_GE(x - w / 2.0f, 0.45f - 1e-7f) << fraction;
        EXPECT_LE(x + w / 2.0f, 0.55f + 1e-7f) << fraction;
    }
}

}  // namespace
}  // namespace kelvane
