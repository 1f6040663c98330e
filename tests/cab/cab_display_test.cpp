// The driving display as the game shows it: the speed text and the bars in the world's
// draw list, in cab frames and when the display is drawn on its own.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cab/cab_display.h"
#include "config/settings.h"
#include "support/cab_frames.h"
#include "support/cab_setup.h"
#include "support/default_settings.h"
#include "support/non_finite.h"

namespace kelvane {
namespace {

using kelvane_test::AddStraightTrain;
using kelvane_test::CabFrames;
using kelvane_test::FreightCars;
using kelvane_test::PutPlayerInCab;
using kelvane_test::TramCars;

// Tests for the cab's driving display. Each test boards the player onto a freight locomotive or a
// two-car tram, then either runs a full cab frame through CabFrames or calls DrawCabHud or
// DrawTrainDistanceBar alone on a cleared draw list. The tests then read back the drawn texts and
// rects, finding each bar by the exact y of its line. The suites cover the speed text's truncation
// and saturation, the dead band on the shown speed, the derailment, doors and distance bars, the
// per-element display switches and the top or bottom position.
constexpr float SpeedTopY = 0.01f, SpeedBottomY = 0.956f;
constexpr float RiskTopY = 0.005f, RiskBottomY = 0.99f;
constexpr float DoorsTopY = 0.044f, DoorsBottomY = 0.951f;
// Every bar, background and fill alike, is measured against this width: a fill showing a fraction
// f of its value is 0.1·f wide.
constexpr float FullBarWidth = 0.1f;
// The fill's left side stays here whatever its width, so the bar grows to the right; its centre is
// this edge plus half the width, 0.475 for a half-full bar.
constexpr float BarLeftEdge = 0.45f;

class DrivingHud : public testing::Test {
protected:
    // The frames read the plug-in's own record.
    void SetUp() override { settings = kelvane_test::DefaultSettings(); }

    // A freight locomotive alone or a tram of two cars, the player in the cab.
    sim::Handle Board(TrainType type, double speed = 0.0) {
        // Trams seat the player in the driver's seat and freight in the passenger seat; the speed
        // in metres per second is given to the train when it is created, and the lead handle is
        // returned for the door and distance tests.
        const sim::Handle lead = AddStraightTrain(frames.world(), type == Tram ? TramCars() : FreightCars(0), speed);
        PutPlayerInCab(frames, lead, type, type == Tram ? sim::DriverSeat : sim::PassengerSeat);
        return lead;
    }

    // The display on its own, into an empty draw list, so that no other step of the
    // frame changes the values it shows.
    void DrawHud() {
        frames.world().Frame().Clear();
        DrawCabHud(frames.state);
    }
    void DrawDistanceBar() {
        frames.world().Frame().Clear();
        DrawTrainDistanceBar(frames.state);
    }

    const std::vector<sim::DrawnText>& Texts() { return frames.world().Frame().texts; }
    // Matches y exactly with no tolerance, so a bar is found only when it is drawn on one of the
    // line constants above; the result keeps draw order.
    std::vector<sim::DrawnRect> RectsOn(float y) {
        std::vector<sim::DrawnRect> found;
        for (const sim::DrawnRect& rect : frames.world().Frame().rects) {
            if (rect.y == y) found.push_back(rect);
        }
        return found;
    }
    // The fill of the one bar on line y; the background comes first.
    sim::DrawnRect FillOn(float y) {
        const std::vector<sim::DrawnRect> rects = RectsOn(y);
        EXPECT_EQ(rects.size(), 2u) << "one bar on line " << y;
        // Returning an empty rect after a failed count lets the test go on to its other checks
        // instead of indexing past the end of the list.
        if (rects.size() != 2u) return {};
        EXPECT_FLOAT_EQ(rects[0].width, FullBarWidth) << "the background first";
        // Alpha 63 marks the translucent background, which tells it apart from the opaque fill
        // drawn after it.
        EXPECT_EQ(rects[0].colour[3], 63);
        return rects[1];
    }
    void ExpectFillFromLeftEdge(const sim::DrawnRect& fill, float width) {
        EXPECT_NEAR(fill.width, width, 1e-6f);
        // The rect's x is its centre, so x minus half the width is the left side: a 0.05 fill
        // centred at 0.475 starts at 0.45.
        EXPECT_NEAR(fill.x - fill.width / 2.0f, BarLeftEdge, 1e-6f);
    }
    std::string ShownText() {
        EXPECT_EQ(Texts().size(), 1u);
        // An empty string when nothing was drawn makes the comparison fail with a message rather
        // than read from an empty list.
        return Texts().empty() ? "" : Texts()[0].text;
    }

    // Runs cab frames against the simulated world and holds the cab state that the tests set and
    // read.
    CabFrames frames;
};

// ---- Speed text ----

struct SpeedCase {
    // Name of the generated test, speed in metres per second, and the exact text expected.
    const char* name;
    float speed;
    const char* text;
};

class SpeedText : public DrivingHud, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedText, ShowsTruncatedMphAndKmhInTheCab) {
    Board(Freight, GetParam().speed);
    frames.Frame();
    // With the default settings the speed line is the only text the cab draws.
    ASSERT_EQ(Texts().size(), 1u);
    const sim::DrawnText& text = Texts()[0];
    // Both units are truncated from the absolute speed: 16.7 m/s is 37.36 mph and 60.12 km/h,
    // shown as 37 and 60, and -10 m/s reads the same as +10.
    EXPECT_EQ(text.text, GetParam().text);
    EXPECT_FLOAT_EQ(text.x, 0.5f);
    // The default position puts the text on the top line, centred at x 0.5.
    EXPECT_FLOAT_EQ(text.y, SpeedTopY);
    EXPECT_FLOAT_EQ(text.style.scaleX, 0.35f);
    EXPECT_FLOAT_EQ(text.style.scaleY, 0.35f);
    EXPECT_EQ(text.style.colour[3], 255);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedText,
    testing::Values(SpeedCase{"SixteenPointSeven", 16.7f, "37 mph (60 km/h)"},
                    SpeedCase{"BackwardsAtTen", -10.0f, "22 mph (36 km/h)"},
                    SpeedCase{"Forty", 40.0f, "89 mph (144 km/h)"},
                    SpeedCase{"TwentyFive", 25.0f, "55 mph (90 km/h)"},
                    // 24.99995 mph: truncated, where rounding would give 25.
                    SpeedCase{"MphAHairBelowTwentyFive", 11.176f, "24 mph (40 km/h)"},
                    SpeedCase{"BelowOneKmh", 0.27f, "0 mph (0 km/h)"}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

struct ExtremeSpeedCase {
    const char* name;
    // The speed the text showed before the call; the display moves it to speed only when the
    // difference passes the dead band.
    float shownSpeed;
    float speed;
    const char* text;
};

class ExtremeSpeed : public DrivingHud, public testing::WithParamInterface<ExtremeSpeedCase> {};

TEST_P(ExtremeSpeed, SaturatesInsteadOfOverflowing) {
    Board(Freight);
    // Both values are set directly and DrawHud runs without a frame, so no simulation step
    // rewrites speed before the text is formatted.
    frames.state.shownSpeed = GetParam().shownSpeed;
    frames.state.speed = GetParam().speed;
    DrawHud();
    EXPECT_EQ(ShownText(), GetParam().text);
}

using kelvane_test::Infinity;
using kelvane_test::NaN;
constexpr float Largest = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    Speeds, ExtremeSpeed,
    testing::Values(ExtremeSpeedCase{"TenToTheThirty", 0.0f, 1e30f, "2147483647 mph (2147483647 km/h)"},
                    ExtremeSpeedCase{"LargestBackwards", 0.0f, -Largest, "2147483647 mph (2147483647 km/h)"},
                    ExtremeSpeedCase{"Infinite", 0.0f, Infinity, "2147483647 mph (2147483647 km/h)"},
                    // The km/h go beyond the integer range, the mph still fit.
                    ExtremeSpeedCase{"KmhBeyondTheIntegerRange", 0.0f, 6.5e8f, "1454005888 mph (2147483647 km/h)"},
                    // A speed that is no number never passes the dead band: the text keeps
                    // the speed it showed, and a shown speed that is none reads as 0.
                    ExtremeSpeedCase{"NoNumberKeepsTheShownSpeed", 25.0f, NaN, "55 mph (90 km/h)"},
                    ExtremeSpeedCase{"ShownSpeedNoNumber", NaN, NaN, "0 mph (0 km/h)"}),
    [](const testing::TestParamInfo<ExtremeSpeedCase>& info) { return std::string(info.param.name); });

struct DeadBandCase {
    const char* name;
    float speed;
    // Whether shownSpeed takes the new signed speed or keeps 10.
    bool updates;
    const char* text;
};

class DeadBand : public DrivingHud, public testing::WithParamInterface<DeadBandCase> {};

TEST_P(DeadBand, TheTextFollowsOnlyBeyondAFifthOfAMetrePerSecond) {
    Board(Freight, GetParam().speed);
    // Starting the shown speed at 10 m/s makes each case measure its distance from that value
    // against the band of 0.2 m/s.
    frames.state.shownSpeed = 10.0f;
    frames.Frame();
    // The check is on shownSpeed itself as well as the text: 10.25 m/s updates but still reads 22
    // mph (36 km/h), because 22.93 and 36.9 truncate to the old text. -10 is 20 away from +10, so
    // it updates and stores the negative value.
    const float shown = GetParam().updates ? GetParam().speed : 10.0f;
    EXPECT_EQ(frames.state.shownSpeed, shown);
    EXPECT_EQ(ShownText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Speeds, DeadBand,
                         // 10 m/s shows 22 mph (36 km/h).
                         testing::Values(DeadBandCase{"TenPointTwoUnchanged", 10.2f, false, "22 mph (36 km/h)"},
                                         DeadBandCase{"TenPointThreeUpdates", 10.3f, true, "23 mph (37 km/h)"},
                                         // A quarter beyond: inside a wider band, outside the fifth.
                                         DeadBandCase{"TenPointTwoFiveUpdates", 10.25f, true, "22 mph (36 km/h)"},
                                         DeadBandCase{"NinePointSevenFiveUpdates", 9.75f, true, "21 mph (35 km/h)"},
                                         DeadBandCase{"NinePointEightUnchanged", 9.8f, false, "22 mph (36 km/h)"},
                                         DeadBandCase{"NinePointSevenUpdates", 9.7f, true, "21 mph (34 km/h)"},
                                         DeadBandCase{"BackwardsUpdates", -10.0f, true, "22 mph (36 km/h)"}),
                         [](const testing::TestParamInfo<DeadBandCase>& info) { return std::string(info.param.name); });

TEST_F(DrivingHud, TheShownSpeedStaysWhileTheSpeedTextIsOff) {
    Board(Freight, 30.0);
    frames.state.shownSpeed = 10.0f;
    settings.Display.Speed = false;
    // Switching the text off skips the dead-band update as well: 30 m/s is far outside the band,
    // yet shownSpeed stays at 10.
    frames.Frame();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(frames.state.shownSpeed, 10.0f);
}

// ---- Derailment bar ----

struct RiskCase {
    const char* name;
    float derailRisk;
    // FullBarWidth times the risk, capped at a risk of 1.0 and taken as 0 for NaN: 0.5 gives 0.05,
    // and 1.7 gives the full 0.1.
    float fillWidth;
};

class RiskBar : public DrivingHud, public testing::WithParamInterface<RiskCase> {};

TEST_P(RiskBar, FillsWithTheRiskUpToTheThreshold) {
    Board(Freight);
    frames.state.derailRisk = GetParam().derailRisk;
    DrawHud();
    const sim::DrawnRect fill = FillOn(RiskTopY);
    ExpectFillFromLeftEdge(fill, GetParam().fillWidth);
    // The derailment fill uses channels 255, 127, 127 and is fully opaque.
    EXPECT_EQ(fill.colour[0], 255);
    EXPECT_EQ(fill.colour[1], 127);
    EXPECT_EQ(fill.colour[2], 127);
    EXPECT_EQ(fill.colour[3], 255);
}

INSTANTIATE_TEST_SUITE_P(Risks, RiskBar,
                         testing::Values(RiskCase{"None", 0.0f, 0.0f}, RiskCase{"Half", 0.5f, 0.05f},
                                         RiskCase{"AtTheThreshold", 1.0f, FullBarWidth},
                                         RiskCase{"BeyondTheThreshold", 1.7f, FullBarWidth},
                                         RiskCase{"NoNumber", NaN, 0.0f}),
                         [](const testing::TestParamInfo<RiskCase>& info) { return std::string(info.param.name); });

// ---- Doors bar ----

struct DoorsBarCase {
    const char* name;
    // Opening ratio of the lead car's door 0, from 0 shut to 1 open; the bar shows 1 minus it, so
    // a quarter open leaves 0.075 of 0.1.
    float doorRatio;
    float fillWidth;
};

class DoorsBar : public DrivingHud, public testing::WithParamInterface<DoorsBarCase> {};

TEST_P(DoorsBar, EmptiesAsTheTramsFrontDoorOpens) {
    const sim::Handle lead = Board(Tram);
    // Door 0 of the lead car is the door the tram's bar follows.
    frames.world().SetDoorRatio(lead, 0, GetParam().doorRatio);
    frames.Frame();
    const sim::DrawnRect fill = FillOn(DoorsTopY);
    ExpectFillFromLeftEdge(fill, GetParam().fillWidth);
    EXPECT_EQ(fill.colour[1], 255);
    EXPECT_EQ(fill.colour[2], 255);
    EXPECT_EQ(fill.colour[3], 255);
}

INSTANTIATE_TEST_SUITE_P(Ratios, DoorsBar,
                         testing::Values(DoorsBarCase{"Shut", 0.0f, FullBarWidth},
                                         DoorsBarCase{"HalfOpen", 0.5f, 0.05f},
                                         DoorsBarCase{"QuarterOpen", 0.25f, 0.075f},
                                         DoorsBarCase{"Open", 1.0f, 0.0f}),
                         [](const testing::TestParamInfo<DoorsBarCase>& info) { return std::string(info.param.name); });

TEST_F(DrivingHud, AFreightTrainNeverShowsADoorsBar) {
    const sim::Handle lead = Board(Freight);
    ASSERT_TRUE(settings.Display.Doors);
    // Both doors are half open and the setting is on, yet a freight cab must draw no doors bar.
    for (int door : {0, 1}) frames.world().SetDoorRatio(lead, door, 0.5f);
    frames.Frame();
    EXPECT_TRUE(RectsOn(DoorsTopY).empty());
    // Two rects in all: the derailment bar's background and its fill.
    EXPECT_EQ(frames.world().Frame().rects.size(), 2u) << "the derailment bar only";
}

TEST_F(DrivingHud, TheDoorsBarFollowsTheDoorsAsTheyMove) {
    const sim::Handle lead = Board(Tram);
    // The control is pressed for one frame only; after that the doors move on their own while
    // doorMotion is nonzero.
    constexpr int DoorsKey = 113;
    frames.Frame({DoorsKey});
    float lastWidth = FullBarWidth;
    // The 200-frame cap ends the loop if the doors never stop. Each pass checks the bar against
    // the current door ratio and requires it to shrink every frame, from the first frame after the
    // key.
    for (int i = 0; i < 200 && frames.state.doorMotion != 0; ++i) {
        // The doors step runs before the display: the bar shows this frame's command.
        const float width = FillOn(DoorsTopY).width;
        EXPECT_NEAR(width, FullBarWidth * (1.0f - frames.world().FindVehicle(lead)->doors[0]), 1e-6f);
        EXPECT_LT(width, lastWidth);
        lastWidth = width;
        frames.Frame();
    }
    EXPECT_EQ(FillOn(DoorsTopY).width, 0.0f) << "empty once the doors are open";
}

// ---- Show/hide and position ----

struct SwitchCase {
    const char* name;
    // Member pointer to the one display switch this case turns off, applied with .* to
    // settings.Display.
    bool Settings::DisplayGroup::*setting;
    // The line whose element must vanish while the others still draw; the test boards a tram
    // because only trams draw a doors bar.
    float hiddenLine;
};

class DisplaySwitch : public DrivingHud, public testing::WithParamInterface<SwitchCase> {};

TEST_P(DisplaySwitch, HidesItsOwnElementOnly) {
    Board(Tram);
    settings.Display.*GetParam().setting = false;
    DrawHud();
    const bool speedShown = GetParam().hiddenLine != SpeedTopY;
    EXPECT_EQ(Texts().size(), speedShown ? 1u : 0u);
    for (float barLine : {RiskTopY, DoorsTopY}) {
        EXPECT_EQ(RectsOn(barLine).size(), barLine == GetParam().hiddenLine ? 0u : 2u) << "line " << barLine;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, DisplaySwitch,
                         testing::Values(SwitchCase{"Speed", &Settings::DisplayGroup::Speed, SpeedTopY},
                                         SwitchCase{"Derailment", &Settings::DisplayGroup::Derailment, RiskTopY},
                                         SwitchCase{"Doors", &Settings::DisplayGroup::Doors, DoorsTopY}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

struct PositionCase {
    const char* name;
    // Any value other than 0 puts the display at the bottom: 1, 2 and -1 all use the bottom lines.
    int position;
    float speedY, riskY, doorsY;
};

class Position : public DrivingHud, public testing::WithParamInterface<PositionCase> {};

TEST_P(Position, PlacesEveryElementOnItsLine) {
    const sim::Handle lead = Board(Tram, 16.7);
    settings.Displays.Position = GetParam().position;
    // A half risk and a half-open door give both bars a fill, so each element has rects to find.
    frames.state.derailRisk = 0.5f;
    frames.world().SetDoorRatio(lead, 0, 0.5f);
    DrawHud();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_FLOAT_EQ(Texts()[0].y, GetParam().speedY);
    EXPECT_EQ(RectsOn(GetParam().riskY).size(), 2u);
    EXPECT_EQ(RectsOn(GetParam().doorsY).size(), 2u);
    // Four rects: the background and fill of each of the two bars.
    EXPECT_EQ(frames.world().Frame().rects.size(), 4u) << "nothing on another line";

    // The distance bar measures from the autopilot train and is drawn alone on a cleared list.
    frames.state.autopilotTrain = lead;
    DrawDistanceBar();
    EXPECT_EQ(RectsOn(GetParam().riskY).size(), 2u) << "the distance bar shares the derailment bar's line";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Position,
    testing::Values(PositionCase{"Top", 0, SpeedTopY, RiskTopY, DoorsTopY},
                    PositionCase{"Bottom", 1, SpeedBottomY, RiskBottomY, DoorsBottomY},
                    PositionCase{"TwoIsAlsoBottom", 2, SpeedBottomY, RiskBottomY, DoorsBottomY},
                    PositionCase{"NegativeIsAlsoBottom", -1, SpeedBottomY, RiskBottomY, DoorsBottomY}),
    [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

// ---- Train-distance bar ----

struct DistanceCase {
    const char* name;
    double dx, dy;  // the player from the train, in the plane
    // Distance is taken in the plane: (-75, 100) is 125 m, so it fills 0.05 just like 125 m
    // straight ahead, and 250 m or more fills the bar.
    float fillWidth;
};

class DistanceBar : public DrivingHud, public testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceBar, FillsWithTheDistanceUpToTwoHundredFiftyMetres) {
    const sim::Handle lead = Board(Freight);
    // The player is on foot, and the boarded train is the autopilot train the bar measures from.
    frames.state.phase = CabPhase::OnFoot;
    frames.state.autopilotTrain = lead;
    const sim::Vec3 train = frames.world().FindVehicle(lead)->position;
    // 40 m above the train: heights do not count.
    frames.world().PlacePed(frames.world().PlayerPed(), {train.x + GetParam().dx, train.y + GetParam().dy, train.z + 40.0},
                            0.0);
    DrawDistanceBar();
    const sim::DrawnRect fill = FillOn(RiskTopY);
    ExpectFillFromLeftEdge(fill, GetParam().fillWidth);
    // Channels 1 and 2 at 255 and full opacity are checked; channel 0 is not.
    EXPECT_EQ(fill.colour[1], 255);
    EXPECT_EQ(fill.colour[2], 255);
    EXPECT_EQ(fill.colour[3], 255);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, DistanceBar,
    testing::Values(DistanceCase{"AtTheTrain", 0.0, 0.0, 0.0f}, DistanceCase{"Half", 125.0, 0.0, 0.05f},
                    DistanceCase{"HalfAcrossTheLine", 0.0, -125.0, 0.05f},
                    DistanceCase{"HalfOnTheDiagonal", -75.0, 100.0, 0.05f},
                    DistanceCase{"Full", 250.0, 0.0, FullBarWidth},
                    // Beyond 250 m until the engineer lets the train go: never more than full.
                    DistanceCase{"BeyondFull", 300.0, 0.0, FullBarWidth},
                    DistanceCase{"FarBeyondFull", 0.0, 40000.0, FullBarWidth}),
    [](const testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

TEST_F(DrivingHud, TheDistanceBarIsHiddenByItsSetting) {
    frames.state.autopilotTrain = Board(Freight);
    settings.Display.TrainDistance = false;
    DrawDistanceBar();
    // With the setting off, not even the background rect is drawn.
    EXPECT_TRUE(frames.world().Frame().rects.empty());
}

}  // namespace
}  // namespace kelvane
