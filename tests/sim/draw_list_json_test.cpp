// The draw list as JSON: the form that the play page reads, and the ride record's round
// trip through it, which the tool's pictures depend on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "outputs/draw_list_json.h"
#include "outputs/ride_record_json.h"

namespace sim {
namespace {

// Every style field is set away from its default so that a field lost in the round trip shows up.
// Only the alpha of the colour is set; the expected frame form shows the other three as 255.
DrawnText StyledText() {
    DrawnText text;
    text.text = "Hold F";
    text.x = 0.5f;
    text.y = 0.91f;
    TextStyle& style = text.style;
    style.font = 4;
    style.scaleX = 0.3f;
    style.scaleY = 0.45f;
    style.colour[3] = 17;
    style.wrapStart = 0.25f;
    style.wrapEnd = 0.75f;
    style.centre = true;
    for (int i = 0; i < 5; ++i) style.dropShadow[i] = i;
    style.outline = true;
    style.entry = "STRING";
    style.text = text.text;
    return text;
}

// The expected text pins down the order of the keys and prints floats in their short form (0.91),
// not as the longer double that 0.91f widens to.
TEST(DrawListJson, TheFrameFormKeepsItsKeysAndOrder) {
    // The play page reads these keys; a change here breaks the page. The outline travels
    // as the edge the game draws with it.
    const FloatJson text = StyledText();
    EXPECT_EQ(text.dump(),
              R"({"text":"Hold F","x":0.5,"y":0.91,"font":4,"scale":[0.3,0.45],"colour":[255,255,255,17],)"
              R"("centre":true,"wrap":[0.25,0.75],"shadow":[0,1,2,3,4],"edge":[1,0,0,0,255]})");
    // The initialiser follows x, y, width, height and colour, which the form writes as x, y, w, h
    // and colour.
    const FloatJson rect = DrawnRect{0.5f, 0.99f, 0.1f, 0.005f, {255, 127, 126, 63}};
    EXPECT_EQ(rect.dump(), R"({"x":0.5,"y":0.99,"w":0.1,"h":0.005,"colour":[255,127,126,63]})");
}

TEST(DrawListJson, ARideRecordReadsBackWhatWasDrawn) {
    // The values chosen are tiny (1e-7), negative zero, huge (1e30) and six-digit (0.333333).
    // EXPECT_EQ needs the text to restore each float exactly, not just closely. The second text
    // keeps a value-initialised style.
    const std::vector<DrawnText> texts = {StyledText(), DrawnText{"12 mph", 1e-7f, -0.0f, {}}};
    const std::vector<DrawnRect> rects = {{0.333333f, 1e30f, 0.0f, 0.005f, {0, 1, 2, 3}}};
    const auto backTexts = nlohmann::json::parse(nlohmann::json(texts).dump()).get<std::vector<DrawnText>>();
    const auto backRects = nlohmann::json::parse(nlohmann::json(rects).dump()).get<std::vector<DrawnRect>>();

    ASSERT_EQ(backTexts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DrawnText& sent = texts[i];
        const DrawnText& got = backTexts[i];
        SCOPED_TRACE(sent.text);
        EXPECT_EQ(got.text, sent.text);
        EXPECT_EQ(got.x, sent.x);
        EXPECT_EQ(got.y, sent.y);
        EXPECT_EQ(got.style.font, sent.style.font);
        EXPECT_EQ(got.style.scaleX, sent.style.scaleX);
        EXPECT_EQ(got.style.scaleY, sent.style.scaleY);
        EXPECT_EQ(got.style.wrapStart, sent.style.wrapStart);
        EXPECT_EQ(got.style.wrapEnd, sent.style.wrapEnd);
        EXPECT_EQ(got.style.centre, sent.style.centre);
        // The read-back style.text is compared with sent.text, not sent.style.text. The second
        // text's style was left empty, so this passes only if reading back fills style.text from
        // the text.
        EXPECT_EQ(got.style.text, sent.text);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got.style.colour[k], sent.style.colour[k]) << "colour " << k;
        EXPECT_EQ(got.style.outline, sent.style.outline);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(got.style.dropShadow[k], sent.style.dropShadow[k]) << "shadow " << k;
    }
    ASSERT_EQ(backRects.size(), 1u);
    EXPECT_EQ(backRects[0].x, rects[0].x);
    EXPECT_EQ(backRects[0].y, rects[0].y);
    EXPECT_EQ(backRects[0].width, rects[0].width);
    EXPECT_EQ(backRects[0].height, rects[0].height);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(backRects[0].colour[k], rects[0].colour[k]) << "colour " << k;
}

// All seven kinds are built from the same values. Only Respawn and Arrest carry a movedFrom point,
// (7, 8), so both a present and an absent optional must survive the round trip, and the y of 8
// must come back.
TEST(RideRecordJson, EventsReadBackWithTheirKindAndWhereThePlayerWasMovedFrom) {
    RideRecord record;
    using Kind = RideEvent::Kind;
    for (const Kind kind : {Kind::Boarding, Kind::Leaving, Kind::Derailment, Kind::Explosion, Kind::Death, Kind::Respawn,
                            Kind::Arrest}) {
        const bool moved = kind == Kind::Respawn || kind == Kind::Arrest;
        record.events.push_back({kind, 1.5, "goods", {3.0, -4.0}, moved ? std::optional<MapPoint>({7.0, 8.0}) : std::nullopt});
    }
    const RideRecord back = nlohmann::json::parse(nlohmann::json(record).dump()).get<RideRecord>();
    ASSERT_EQ(back.events.size(), record.events.size());
    for (std::size_t i = 0; i < record.events.size(); ++i) {
        EXPECT_EQ(back.events[i].kind, record.events[i].kind) << i;
        EXPECT_EQ(back.events[i].movedFrom.has_value(), record.events[i].movedFrom.has_value()) << i;
        if (back.events[i].movedFrom) {
            EXPECT_EQ(back.events[i].movedFrom->y, 8.0) << i;
        }
    }
}

}  // namespace
}  // namespace sim
