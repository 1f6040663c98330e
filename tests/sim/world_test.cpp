// The simulated world, through the natives the plug-in calls, where the plug-in relies
// on what the game does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "hook/hook.h"
#include "host/natives.h"
#include "script_hook.h"
#include "support/all_natives.h"
#include "world/geometry.h"
#include "world/native_hashes.h"
#include "world/simulation.h"

namespace sim {
namespace {

// Sixty frames per second, used by most tests as the frame length.
constexpr float FrameTime = 1.0f / 60.0f;

// Evenly spaced points counterclockwise around the origin at height 0, starting at (radius, 0, 0).
// The first point is not repeated at the end; closing the loop is left to Track's flag. For
// example, Circle(100, 720) places a point every half degree.
std::vector<Vec3> Circle(double radius, int pointsPerTurn) {
    std::vector<Vec3> points;
    for (int i = 0; i < pointsPerTurn; ++i) {
        const double angle = 2.0 * Pi * i / pointsPerTurn;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0});
    }
    return points;
}

// The hook's registrations and logs live outside the fixture, so TearDown resets them after every
// test.
class WorldTest : public testing::Test {
protected:
    void TearDown() override { hook::Reset(); }

    World& world() { return simulation.world(); }

    // A straight line east from the origin, and on it a locomotive's lead car at 100 m.
    Handle AddLocomotiveOnALine(std::vector<ModelHash> models = {FreightLocomotiveModel}, double speed = 0.0,
                                double length = 500.0) {
        // An open track (the false flag) from the origin to length metres east.
        const int track = world().AddTrack(Track("line", {{0, 0, 0}, {length, 0, 0}}, false));
        const int train = AddTrainOn(track, 100.0, std::move(models), speed, speed);
        // The lead car's handle, the one the plug-in's natives are asked about.
        return world().Trains()[train].cars[0];
    }

    // The lead car's turn rate in each frame as the plug-in measures it: the angle between
    // its forward vectors (GET_ENTITY_FORWARD_X/Y) before and after the frame, over the frame
    // time. Only frames that start and end with `counts` true of the lead car's distance
    // along its track are measured.
    std::vector<double> LeadTurnRates(int frames, float frameTime, const std::function<bool(double)>& counts) {
        // Watches only the first train's lead car, so callers add their measured train first.
        const Handle lead = world().Trains()[0].cars[0];
        double previousX = kelvane::GET_ENTITY_FORWARD_X(lead);
        double previousY = kelvane::GET_ENTITY_FORWARD_Y(lead);
        // Whether the frame's starting distance counts is carried from one frame to the next, so a
        // frame counts only if it begins and ends inside the range.
        bool previousCounts = counts(world().Trains()[0].distance);
        std::vector<double> rates;
        for (int frame = 0; frame < frames; ++frame) {
            simulation.RunFrame(frameTime);
            const double x = kelvane::GET_ENTITY_FORWARD_X(lead);
            const double y = kelvane::GET_ENTITY_FORWARD_Y(lead);
            const bool nowCounts = counts(world().Trains()[0].distance);
            if (previousCounts && nowCounts) {
                // atan2 of |cross| over dot gives the angle between the two xy forward vectors
                // without needing them to be unit length. Dividing by the frame time gives rad/s.
                // For example, 15 m/s on a 50 m radius is 0.3 rad/s, or 0.005 rad in a 1/60 s
                // frame.
                rates.push_back(std::atan2(std::fabs(previousX * y - previousY * x), previousX * x + previousY * y) /
                                frameTime);
            }
            previousX = x;
            previousY = y;
            previousCounts = nowCounts;
        }
        return rates;
    }

    // Mission trains unless asked otherwise: these tests ask the world through the natives
    // who sits in seats that may be empty, which on an ambient train puts a stranger there.
    int AddTrainOn(int track, double distance, std::vector<ModelHash> models, double speed, double cruise,
                   bool againstTrack = false, bool mission = true) {
        // Each car is added with its second field false. Speed and cruise are set separately, so
        // equal values keep the train at a constant speed.
        TrainSpec definition;
        definition.mission = mission;
        // Numbered by how many trains exist, so every train gets a different name.
        definition.name = "train " + std::to_string(world().Trains().size());
        definition.track = track;
        definition.distance = distance;
        definition.againstTrack = againstTrack;
        for (ModelHash model : models) definition.cars.push_back({model, false});
        definition.speed = speed;
        definition.cruiseSpeed = cruise;
        return world().AddTrain(definition);
    }

    Simulation simulation;
};

// Cars on a 100 m circle, checked every frame against the straight-line distance their origins
// should keep.
TEST_F(WorldTest, CarsKeepTheirSpacingAlongACurve) {
    const double radius = 100.0;
    const int track = world().AddTrack(Track("circle", Circle(radius, 720), true));
    const ModelHash car = ModelFromName("freightcar");
    const std::vector<ModelHash> models = {FreightLocomotiveModel, car, car, car};
    // Starting at 50 m with speed equal to cruise, so the 300 frames (5 s) cover 75 m at a steady
    // 15 m/s.
    AddTrainOn(track, 50.0, models, 15.0, 15.0);
    // Centre to centre along the track: half a locomotive (8.5), the gap (1), half a car (7.5);
    // then a car length and the gap.
    const std::vector<double> arcs = {17.0, 16.0, 16.0};
    // A car's origin lies midway between its bogies, on the chord they span.
    const auto originRadius = [&](ModelHash model) {
        // The origin sits on the chord between the bogies, so it lies radius·cos(half the angle
        // the bogies span) from the centre.
        return radius * std::cos(GeometryOf(model).bogieSpacing / (2.0 * radius));
    };
    for (int frame = 0; frame < 300; ++frame) {
        simulation.RunFrame(FrameTime);
        const std::vector<Handle>& cars = world().Trains()[0].cars;
        for (std::size_t i = 1; i < cars.size(); ++i) {
            const double chord = Distance(world().FindVehicle(cars[i - 1])->position, world().FindVehicle(cars[i])->position);
            const double ahead = originRadius(models[i - 1]);
            const double behind = originRadius(models[i]);
            // Law of cosines: two origins at radii ahead and behind, separated by arc/radius
            // radians. For the first pair that is 17/100 = 0.17 rad.
            const double expected =
                std::sqrt(ahead * ahead + behind * behind - 2.0 * ahead * behind * std::cos(arcs[i - 1] / radius));
            ASSERT_NEAR(chord, expected, 0.001) << "cars " << i - 1 << " and " << i << " in frame " << frame;
        }
    }
}

// A 100 m run rising 10 m. Its length is √10100 ≈ 100.5 m, and the pitch is atan(0.1) ≈ 5.71°.
TEST_F(WorldTest, CarsFaceAlongTheTrackAndClimbWithIt) {
    const int track = world().AddTrack(Track("slope", {{0, 0, 0}, {100, 0, 10}}, false));
    AddTrainOn(track, 50.0, {FreightLocomotiveModel}, 0.0, 0.0);
    const Handle lead = world().Trains()[0].cars[0];
    const kelvane::Vector3 forward = kelvane::GET_ENTITY_FORWARD_VECTOR(lead);
    // The forward vector is the track's unit direction, (100, 0, 10)/√10100.
    EXPECT_NEAR(forward.x, 100.0 / std::sqrt(10100.0), 1e-6);
    EXPECT_NEAR(forward.z, 10.0 / std::sqrt(10100.0), 1e-6);
    const kelvane::Vector3 rotation = kelvane::GET_ENTITY_ROTATION(lead, 0);
    EXPECT_NEAR(rotation.x, std::atan(0.1) * 180.0 / Pi, 1e-4) << "pitch";
    // Yaw 0 faces +y, and turning toward +x makes it negative (yaw = atan2(−x, y) in degrees).
    EXPECT_NEAR(rotation.z, -90.0, 1e-4) << "yaw: facing +x";
    // 50 m along the slope, and the car's origin half a metre above the rail.
    EXPECT_NEAR(kelvane::GET_ENTITY_COORDS(lead, true).z, 0.5 + 10.0 * 50.0 / std::sqrt(10100.0), 1e-5);
}

// A straight run-in east to the origin, an arc turning left through 120 degrees drawn with
// a point every 10 degrees, and a straight run-out along the arc's last tangent.
struct ArcLine {
    // The straight, the 13 arc points and the run-out end, in drawing order.
    std::vector<Vec3> points;
    double arcStart = 0.0;  // distances along the line
    double arcEnd = 0.0;
};

// The arc's centre is at (0, radius), so the arc starts at the origin heading +x and turns left.
// For example, radius 50 gives arcEnd = 100 + 50·2π/3 ≈ 204.7 m.
ArcLine StraightArcStraight(double radius) {
    constexpr double runIn = 100.0;
    constexpr double runOut = 100.0;
    constexpr int steps = 12;
    ArcLine line;
    line.points.push_back({-runIn, 0.0, 0.0});
    // k runs from 0 to 12 inclusive: 13 points, one every 10 degrees.
    for (int k = 0; k <= steps; ++k) {
        const double angle = k * 10.0 * Pi / 180.0;
        line.points.push_back({radius * std::sin(angle), radius - radius * std::cos(angle), 0.0});
    }
    const double last = steps * 10.0 * Pi / 180.0;
    // The run-out's end point lies 100 m along the tangent at 120°, (cos 120°, sin 120°).
    line.points.push_back(line.points.back() + Vec3{std::cos(last), std::sin(last), 0.0} * runOut);
    line.arcStart = runIn;
    line.arcEnd = runIn + radius * last;
    return line;
}

struct ArcCase {
    std::string name;
    ModelHash model;
    double radius;
    double speed;
};

// Lets gtest print a case by its name in failure output, instead of its bytes.
void PrintTo(const ArcCase& arc, std::ostream* out) { *out << arc.name; }

// Each arc case is combined with a frame rate, so every arc is checked at every rate.
class TurningOnAnArc : public WorldTest, public testing::WithParamInterface<std::tuple<ArcCase, int>> {};

TEST_P(TurningOnAnArc, TheTurnRateIsSpeedOverRadiusInEveryFrame) {
    const auto& [arc, framesPerSecond] = GetParam();
    const ArcLine line = StraightArcStraight(arc.radius);
    const int track = world().AddTrack(Track("arc", line.points, false));
    // Starts 20 m before the arc with speed equal to cruise, so the speed holds through the whole
    // run.
    AddTrainOn(track, line.arcStart - 20.0, {arc.model}, arc.speed, arc.speed);
    const double halfSpacing = GeometryOf(arc.model).bogieSpacing / 2.0;
    // True only while both bogies, half the spacing either side of the car's distance, lie on the
    // arc. A car bridging straight and arc turns at less than the full rate.
    const auto bothBogiesOnTheArc = [&](double distance) {
        return distance - halfSpacing >= line.arcStart && distance + halfSpacing <= line.arcEnd;
    };
    const float frameTime = 1.0f / static_cast<float>(framesPerSecond);
    // Frames enough to run from the arc's start to 20 m past its end. For example, radius 50 at 15
    // m/s and 60 fps: (204.7 + 20 − 100)/15·60 ≈ 498 frames.
    const int frames = static_cast<int>((line.arcEnd + 20.0 - line.arcStart) / arc.speed * framesPerSecond);
    const std::vector<double> rates = LeadTurnRates(frames, frameTime, bothBogiesOnTheArc);

    const double expected = arc.speed / arc.radius;
    // Guards against an empty rates vector passing the loop below without checking anything.
    ASSERT_GT(rates.size(), static_cast<std::size_t>(framesPerSecond)) << "more than a second on the arc";
    for (std::size_t frame = 0; frame < rates.size(); ++frame) {
        // A 5 % tolerance in every single frame, so an uneven frame fails even if the average is
        // right. For example, 15/50 gives 0.3 ± 0.015 rad/s.
        ASSERT_NEAR(rates[frame], expected, 0.05 * expected) << "frame " << frame << " on the arc";
    }
}

// Four arcs times three frame rates make twelve tests, with names such as
// TramRadius50At8MetresPerSecondAt144Fps.
INSTANTIATE_TEST_SUITE_P(
    ArcsAndFrameRates, TurningOnAnArc,
    testing::Combine(testing::Values(ArcCase{"FreightLocomotiveRadius50At15", FreightLocomotiveModel, 50.0, 15.0},
                                     ArcCase{"FreightLocomotiveRadius200At30", FreightLocomotiveModel, 200.0, 30.0},
                                     ArcCase{"TramRadius50At8", TramModel, 50.0, 8.0},
                                     ArcCase{"TramRadius200At5", TramModel, 200.0, 5.0}),
                     testing::Values(30, 60, 144)),
    [](const auto& info) {
        return std::get<0>(info.param).name + "MetresPerSecondAt" + std::to_string(std::get<1>(info.param)) + "Fps";
    });

// A point every 10 degrees. Starting 30 m before the loop's end and running a full lap makes the
// lead car cross the seam, and every frame is measured there too. The expected rate is 10/80 =
// 0.125 rad/s.
TEST_F(WorldTest, ALoopTurnsEvenlyAcrossItsSeam) {
    const double radius = 80.0;
    const int track = world().AddTrack(Track("circle", Circle(radius, 36), true));
    const double length = world().Tracks()[track].Length();
    const double speed = 10.0;
    AddTrainOn(track, length - 30.0, {TramModel, TramModel}, speed, speed);
    // A lap's frames: the loop's length over the speed, over the frame time.
    const int lap = static_cast<int>(length / speed / FrameTime);
    const std::vector<double> rates = LeadTurnRates(lap, FrameTime, [](double) { return true; });
    for (std::size_t frame = 0; frame < rates.size(); ++frame) {
        ASSERT_NEAR(rates[frame], speed / radius, 0.05 * speed / radius) << "frame " << frame;
    }
}

// A city block drawn as straights with short chords across its corners, one straight drawn
// with points in between at uneven spacing, and the loop's seam on it.
TEST_F(WorldTest, StraightsStayStraightUpToTheirCorners) {
    // The closed loop starts at the origin, so its seam lies on the bottom straight. The extra
    // point at (60, 0, 0) is the uneven spacing.
    const int track = world().AddTrack(Track("block",
                                             {{0, 0, 0},
                                              {60, 0, 0},
                                              {150, 0, 0},
                                              {160, 10, 0},
                                              {160, 150, 0},
                                              {150, 160, 0},
                                              {-20, 160, 0},
                                              {-30, 150, 0},
                                              {-30, 10, 0},
                                              {-20, 0, 0}},
                                             true));
    const double length = world().Tracks()[track].Length();
    // 12 m before the loop's end is x = −12 on the bottom straight, just before the seam.
    AddTrainOn(track, length - 12.0, {TramModel, TramModel}, 10.0, 10.0);
    const double halfSpacing = GeometryOf(TramModel).bogieSpacing / 2.0;
    int measured = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        simulation.RunFrame(FrameTime);
        // From the corner at x = -20 to the one at x = 150, across the seam at x = 0.
        const double distance = world().Trains()[0].distance;
        // Distances past half the loop are turned negative, so the bottom straight reads as one
        // range from −20 to 150 across the seam. For example, length − 12 becomes −12.
        const double alongTheStraight = distance > length / 2.0 ? distance - length : distance;
        // Skips frames while either bogie is on a corner chord.
        if (alongTheStraight - halfSpacing < -20.0 || alongTheStraight + halfSpacing > 150.0) continue;
        ++measured;
        const Handle lead = world().Trains()[0].cars[0];
        const kelvane::Vector3 forward = kelvane::GET_ENTITY_FORWARD_VECTOR(lead);
        // Exact equality: on a straight the heading must be exactly +x, not just close to it.
        ASSERT_EQ(forward.x, 1.0f) << "frame " << frame;
        ASSERT_EQ(forward.y, 0.0f) << "frame " << frame;
        ASSERT_NEAR(world().FindVehicle(lead)->position.y, 0.0, 1e-9) << "frame " << frame;
        // The straight lies on the x axis with the seam at the origin, so x equals the distance
        // along it.
        ASSERT_NEAR(world().FindVehicle(lead)->position.x, alongTheStraight, 1e-9) << "frame " << frame;
    }
    // 1200 frames at 10 m/s is 200 m. The measurable stretch is 170 m less a bogie spacing, about
    // 17 s, and more than 600 frames is required.
    EXPECT_GT(measured, 60 * 10) << "ten seconds along the straight";
}

TEST_F(WorldTest, OnACurveTheWholeCarFollowsItsBogies) {
    const double radius = 50.0;
    const int track = world().AddTrack(Track("circle", Circle(radius, 36), true));
    TrainSpec definition;
    definition.name = "tram";
    definition.track = track;
    definition.cars = {{TramModel, false}, {TramModel, true}};
    definition.speed = definition.cruiseSpeed = 8.0;
    // The second car is added with its flag true; the checks below find it reversed through
    // FindVehicle.
    definition.passenger = true;
    world().AddTrain(definition);
    // 100 frames, well into the circle, before both cars are inspected.
    simulation.RunFrames(100, FrameTime);

    for (const Handle car : world().Trains()[0].cars) {
        const kelvane::Vector3 position = kelvane::GET_ENTITY_COORDS(car, true);
        const kelvane::Vector3 forward = kelvane::GET_ENTITY_FORWARD_VECTOR(car);
        // The body spans the chord between its bogies: at right angles to the radius, with
        // its origin inside the rail by the chord's sagitta.
        const double sagitta = radius - radius * std::cos(GeometryOf(TramModel).bogieSpacing / (2.0 * radius));
        EXPECT_NEAR(std::hypot(position.x, position.y), radius - sagitta, 1e-3);
        EXPECT_NEAR(position.z, 0.5, 1e-6) << "the origin's height above the rail";
        // A forward vector at right angles to the origin's radius: the body lies along the
        // tangent.
        EXPECT_NEAR(forward.x * position.x + forward.y * position.y, 0.0, 1e-3);
        EXPECT_NEAR(std::hypot(forward.x, forward.y), 1.0, 1e-6);

        const kelvane::Vector3 rotation = kelvane::GET_ENTITY_ROTATION(car, 0);
        EXPECT_NEAR(rotation.x, 0.0, 1e-4) << "pitch on flat track";
        // The same yaw convention as on the slope. remainder folds the difference into ±180, so
        // 179 and −181 agree.
        const double yaw = std::atan2(-forward.x, forward.y) * 180.0 / Pi;
        EXPECT_NEAR(std::remainder(rotation.z - yaw, 360.0), 0.0, 1e-3);

        // Moving along the train's heading, which the reversed rear car faces away from.
        const kelvane::Vector3 velocity = kelvane::GET_ENTITY_SPEED_VECTOR(car, false);
        // The velocity's component along the car's own forward vector. Its sign shows whether the
        // car faces along the train's motion.
        const double along = velocity.x * forward.x + velocity.y * forward.y;
        EXPECT_NEAR(std::fabs(along), 8.0, 1e-4);
        EXPECT_EQ(along > 0.0, !world().FindVehicle(car)->reversed);
    }

    const Handle lead = world().Trains()[0].cars[0];
    const kelvane::Vector3 leadForward = kelvane::GET_ENTITY_FORWARD_VECTOR(lead);
    // Seat −1 is the driver's and 0 the other. Each occupant faces exactly as the car does and
    // sits within 1 m of its origin.
    for (const int seat : {-1, 0}) {
        const Handle ped = kelvane::GET_PED_IN_VEHICLE_SEAT(lead, seat);
        const kelvane::Vector3 pedForward = kelvane::GET_ENTITY_FORWARD_VECTOR(ped);
        EXPECT_EQ(pedForward.x, leadForward.x) << "seat " << seat;
        EXPECT_EQ(pedForward.y, leadForward.y) << "seat " << seat;
        const kelvane::Vector3 seatPosition = kelvane::GET_ENTITY_COORDS(ped, true);
        const kelvane::Vector3 carPosition = kelvane::GET_ENTITY_COORDS(lead, true);
        EXPECT_LT(std::hypot(seatPosition.x - carPosition.x, seatPosition.y - carPosition.y), 1.0) << "seat " << seat;
    }
}

// A negative cruise runs the train backwards. againstTrack places it facing against the track's
// direction.
struct CruiseCase {
    double cruise;
    bool againstTrack;
};

class CruiseControl : public WorldTest, public testing::WithParamInterface<CruiseCase> {};

TEST_P(CruiseControl, TheGamesTrainControlReachesTheCruiseSpeedAtABoundedRate) {
    // A 300 m circle with a point every degree, so the train can run 15 s without reaching an end.
    const int track = world().AddTrack(Track("loop", Circle(300.0, 360), true));
    AddTrainOn(track, 0.0, {FreightLocomotiveModel}, 0.0, GetParam().cruise, GetParam().againstTrack);
    double previous = 0.0;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        simulation.RunFrame(FrameTime);
        const double speed = world().Trains()[0].speed;
        // Acceleration is limited to 1.5 m/s² per frame. Reaching 12 m/s therefore takes at least
        // 8 s, inside the 900 frames.
        EXPECT_LE(std::fabs(speed - previous), 1.5 * FrameTime + 1e-9) << "frame " << frame;
        previous = speed;
    }
    // Exact equality: the controller lands on the cruise speed rather than oscillating around it.
    EXPECT_DOUBLE_EQ(world().Trains()[0].speed, GetParam().cruise);
    const Handle lead = world().Trains()[0].cars[0];
    // GET_ENTITY_SPEED is a magnitude, hence the fabs for the backward case.
    EXPECT_NEAR(kelvane::GET_ENTITY_SPEED(lead), std::fabs(GetParam().cruise), 1e-4);
}

// Names such as Forwards12FacingAlongTheTrack and Backwards6FacingAlongTheTrack.
INSTANTIATE_TEST_SUITE_P(Speeds, CruiseControl,
                         testing::Values(CruiseCase{12.0, false}, CruiseCase{-6.0, false}, CruiseCase{8.0, true}),
                         [](const testing::TestParamInfo<CruiseCase>& info) {
                             const CruiseCase& c = info.param;
                             return std::string(c.cruise < 0.0 ? "Backwards" : "Forwards") +
                                    std::to_string(static_cast<int>(std::fabs(c.cruise))) +
                                    (c.againstTrack ? "FacingAgainstTheTrack" : "FacingAlongTheTrack");
                         });

TEST_F(WorldTest, SetTrainSpeedHoldsForItsFrameOnly) {
    // A 5000 m line so the train never reaches its end. The cruise speed is 0.
    const Handle lead = AddLocomotiveOnALine({FreightLocomotiveModel}, 0.0, 5000.0);
    kelvane::SET_TRAIN_SPEED(lead, 20.0f);
    simulation.RunFrame(FrameTime);
    EXPECT_DOUBLE_EQ(world().Trains()[0].speed, 20.0);
    simulation.RunFrame(FrameTime);
    // One frame later the speed falls toward the cruise of 0 by at most 1.5 m/s² × 1/60 s = 0.025
    // m/s.
    EXPECT_NEAR(world().Trains()[0].speed, 20.0 - 1.5 * FrameTime, 1e-6) << "back under the cruise control";
    // Backwards: the velocity points against the heading.
    kelvane::SET_TRAIN_SPEED(lead, -5.0f);
    simulation.RunFrame(FrameTime);
    EXPECT_LT(kelvane::GET_ENTITY_SPEED_VECTOR(lead, false).x, 0.0f);
    EXPECT_GT(kelvane::GET_ENTITY_FORWARD_X(lead), 0.0f);
}

// BeginFrame and EndFrame are called directly, without Simulation, so the frame's command list can
// be read right after the script's calls.
TEST_F(WorldTest, ACruiseSpeedAScriptSetsIsKeptAsItsFramesCommand) {
    const Handle lead = AddLocomotiveOnALine({FreightLocomotiveModel, FreightLocomotiveModel});
    const Handle rear = world().Trains()[0].cars[1];
    world().BeginFrame(FrameTime, {});
    // Sent to the rear car, yet it sets the whole train's cruise speed.
    kelvane::SET_TRAIN_CRUISE_SPEED(rear, 7.5f);
    kelvane::SET_TRAIN_CRUISE_SPEED(0, 3.0f);  // no vehicle: no command
    world().EndFrame();
    ASSERT_EQ(world().Frame().cruiseCommands.size(), 1u);
    EXPECT_EQ(world().Frame().cruiseCommands[0].vehicle, rear);
    EXPECT_EQ(world().Frame().cruiseCommands[0].speed, 7.5f);
    EXPECT_DOUBLE_EQ(world().Trains()[0].cruiseSpeed, 7.5);
    world().SetTrainCruiseSpeed(lead, 2.0);  // the world's own change is no script's command
    // In the next frame only the world's own change has happened, so the list is empty.
    simulation.RunFrame(FrameTime);
    EXPECT_TRUE(world().Frame().cruiseCommands.empty());
}

// The player is seated beside the engineer. The leave task is then followed frame by frame, up to
// 600 frames.
TEST_F(WorldTest, ALeaveTaskEmptiesTheSeatAfterSomeFrames) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    EXPECT_TRUE(kelvane::IS_PED_IN_ANY_VEHICLE(player, true));
    EXPECT_TRUE(kelvane::IS_PED_IN_ANY_TRAIN(player));
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), player);
    EXPECT_NE(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, -1), 0) << "the engineer";

    kelvane::TASK_LEAVE_VEHICLE(player, lead, -1);
    int frames = 0;
    while (kelvane::IS_PED_IN_ANY_VEHICLE(player, true) && frames < 600) {
        // While still seated, the player counts as using the vehicle.
        EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), lead);
        simulation.RunFrame(FrameTime);
        ++frames;
    }
    EXPECT_GT(frames, 5) << "leaving takes the game a moment";
    EXPECT_LT(frames, 600);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), 0);
    EXPECT_FALSE(kelvane::IS_PED_IN_ANY_TRAIN(player));
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), lead) << "still stepping away from it";
    // Half a second later the player no longer uses the vehicle.
    simulation.RunFrames(30, FrameTime);
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), 0);
}

// A shuffle moves only into a free seat. It waits out 60 frames while the engineer holds seat −1,
// then succeeds once the engineer is moved out by script.
TEST_F(WorldTest, ASeatShuffleMovesToTheFreeSeatOnly) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    const Handle engineer = kelvane::GET_PED_IN_VEHICLE_SEAT(lead, -1);
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    kelvane::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT(player, lead);
    simulation.RunFrames(60, FrameTime);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), player) << "the driver's seat is taken";

    kelvane::SET_ENTITY_COORDS(engineer, 0.0f, 5.0f, 1.0f, false, false, false, false);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, -1), 0) << "a ped moved by script leaves its seat";
    kelvane::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT(player, lead);
    simulation.RunFrames(60, FrameTime);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, -1), player);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), 0);
}

// IS_VEHICLE_SEAT_FREE: free is a seat of a vehicle with nobody in it; asked with its
// last argument TRUE, a seat that a shuffle is taking its ped to is no longer free.
TEST_F(WorldTest, ASeatIsFreeWhenNobodySitsThereOrIsOnTheWayToIt) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    // One row per seat: its free answer when not counting tasks and when counting them.
    struct Case {
        const char* what;
        Handle vehicle;
        int seat;
        bool free;
        bool freeCountingTasks;
    };
    const auto check = [](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(kelvane::IS_VEHICLE_SEAT_FREE(c.vehicle, c.seat, false), c.free) << c.what;
            EXPECT_EQ(kelvane::IS_VEHICLE_SEAT_FREE(c.vehicle, c.seat, true), c.freeCountingTasks) << c.what;
        }
    };
    // Seat 1 does not exist on this model, and handle 777 was never given out. Neither is free.
    check({{"the engineer's seat", lead, -1, false, false},
           {"the empty right seat", lead, 0, true, true},
           {"a seat the car does not have", lead, 1, false, false},
           {"any seat of no vehicle", 777, 0, false, false}});

    // The engineer is moved away and the shuffle starts before any frame runs, so the seat is
    // empty but already claimed.
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    const Handle engineer = world().PedInSeat(lead, -1);
    kelvane::SET_ENTITY_COORDS(engineer, 0.0f, 5.0f, 1.0f, false, false, false, false);
    kelvane::TASK_SHUFFLE_TO_NEXT_VEHICLE_SEAT(player, lead);
    check({{"the seat a shuffle heads for", lead, -1, true, false},
           {"the seat the shuffling ped still sits in", lead, 0, false, false}});
    simulation.RunFrames(60, FrameTime);
    check({{"the seat the shuffle took the ped to", lead, -1, false, false},
           {"the seat it left", lead, 0, true, true}});
    // The raw IS_VEHICLE_SEAT_FREE calls must also match the declared argument counts.
    EXPECT_TRUE(hook::ArgumentCountFaults().empty());
}

// Asked who sits in an empty seat of an ambient vehicle, the game puts a random ped there
// and answers with them; a mission vehicle's empty seat stays empty, and asking whether a
// seat is free creates no one.
struct SeatQuestionCase {
    const char* name;
    bool ambientTrain;  // otherwise a mission train
    bool createdVehicle;  // ask about a vehicle that CREATE_VEHICLE made instead
    // Seat asked about: −1 is the driver's.
    int seat;
    // Whether the question should create a stranger in that seat.
    bool stranger;
};

class AskingWhoSitsInASeat : public WorldTest, public testing::WithParamInterface<SeatQuestionCase> {};

TEST_P(AskingWhoSitsInASeat, FillsAnEmptySeatOfAnAmbientVehicleWithAStranger) {
    const SeatQuestionCase& c = GetParam();
    const int track = world().AddTrack(Track("line", {{0, 0, 0}, {500, 0, 0}}, false));
    // mission is the opposite of ambientTrain.
    const int train = AddTrainOn(track, 100.0, {FreightLocomotiveModel}, 0.0, 0.0, false, !c.ambientTrain);
    // The created vehicle stands off the track at (5, 5, 0.5).
    const Handle vehicle = c.createdVehicle ? kelvane::CREATE_VEHICLE(FreightLocomotiveModel, 5.0f, 5.0f, 0.5f, 0.0f,
                                                                      false, true)
                                            : world().Trains()[train].cars[0];
    const Handle before = world().PedInSeat(vehicle, c.seat);
    // Both forms of the question are asked with their answers discarded; only their side effects
    // are checked.
    for (const kelvane::BOOL countTasks : {0, 1}) kelvane::IS_VEHICLE_SEAT_FREE(vehicle, c.seat, countTasks);
    EXPECT_TRUE(world().Strangers().empty()) << "asking whether a seat is free creates nobody";
    EXPECT_EQ(world().PedInSeat(vehicle, c.seat), before);

    const Handle answer = kelvane::GET_PED_IN_VEHICLE_SEAT(vehicle, c.seat);
    if (!c.stranger) {
        EXPECT_EQ(answer, before);
        EXPECT_TRUE(world().Strangers().empty());
        return;
    }
    // Exactly one stranger, named with the number 1, sitting in the seat asked about.
    ASSERT_EQ(world().Strangers().size(), 1u);
    const Stranger& stranger = world().Strangers()[0];
    EXPECT_NE(answer, 0);
    EXPECT_EQ(stranger.ped, answer);
    EXPECT_EQ(stranger.vehicle, vehicle);
    EXPECT_EQ(stranger.seat, c.seat);
    EXPECT_EQ(world().FindPed(answer)->name, "stranger 1");
    EXPECT_FALSE(kelvane::IS_VEHICLE_SEAT_FREE(vehicle, c.seat, false));
    // Ten seconds later the stranger is still there. The repeated question found the seat occupied
    // and created nobody.
    simulation.RunFrames(600, FrameTime);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(vehicle, c.seat), answer) << "the stranger stays";
    EXPECT_EQ(world().Strangers().size(), 1u) << "an occupied seat creates nobody";
}

// Only an empty seat of an ambient train gets a stranger. An occupied seat answers its occupant, a
// missing seat and a mission train answer no one, and so does a vehicle made by CREATE_VEHICLE,
// even with the ambient flag set.
INSTANTIATE_TEST_SUITE_P(
    Seats, AskingWhoSitsInASeat,
    testing::Values(SeatQuestionCase{"AmbientEmptyRightSeat", true, false, 0, true},
                    SeatQuestionCase{"AmbientEngineersSeat", true, false, -1, false},
                    SeatQuestionCase{"AmbientSeatTheCarLacks", true, false, 3, false},
                    SeatQuestionCase{"MissionEmptyRightSeat", false, false, 0, false},
                    SeatQuestionCase{"CreatedVehiclesEmptyDriverSeat", true, true, -1, false}),
    [](const testing::TestParamInfo<SeatQuestionCase>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, AStrangerStaysWhenTheGameDeletesItsTrain) {
    const int track = world().AddTrack(Track("line", {{0, 0, 0}, {500, 0, 0}}, false));
    // An ambient tram (mission false), so asking about its empty seat 0 creates a stranger.
    const Handle lead = world().Trains()[AddTrainOn(track, 100.0, {TramModel}, 0.0, 0.0, false, false)].cars[0];
    const Handle stranger = kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0);
    ASSERT_NE(stranger, 0);
    kelvane::DELETE_ALL_TRAINS();
    EXPECT_TRUE(kelvane::DOES_ENTITY_EXIST(stranger)) << "left standing beside where the car was";
    EXPECT_FALSE(kelvane::IS_PED_IN_ANY_VEHICLE(stranger, true));
    EXPECT_EQ(world().Strangers().size(), 1u);
}

// Twelve vehicles on the +x axis at the given distances from the player. Sorting the pairs gives
// the order the answers must come in.
TEST_F(WorldTest, NearbyVehiclesComeNearestFirstUpToTheCapacity) {
    const Handle player = kelvane::PLAYER_PED_ID();
    world().PlacePed(player, {0.0, 0.0, 1.0}, 0.0);
    const std::vector<double> distances = {30.0, 5.0, 60.0, 12.0, 8.0, 90.0, 3.0, 45.0, 20.0, 70.0, 15.0, 150.0};
    std::vector<std::pair<double, Handle>> created;
    for (double distance : distances) {
        created.emplace_back(distance, kelvane::CREATE_VEHICLE(0x1234u, static_cast<float>(distance), 0.0f, 0.5f, 0.0f,
                                                               false, true));
    }
    std::sort(created.begin(), created.end());

    for (int capacity : {10, 3, 0}) {
        // The buffer's first element holds the capacity, and vehicle k's handle lands at index 2k
        // + 2. 22 elements is room for 2·10 + 2.
        std::int32_t buffer[22] = {capacity};
        const int count = kelvane::GET_PED_NEARBY_VEHICLES(player, buffer);
        // The count equals the capacity asked for, even 0, since more vehicles than that are near.
        EXPECT_EQ(count, capacity);
        for (int k = 0; k < count; ++k) EXPECT_EQ(buffer[2 * k + 2], created[k].second) << "vehicle " << k;
    }
    std::int32_t roomForTwenty[2 * 20 + 2] = {20};
    // Of the twelve, only the one at 150 m is left out, so 11 come back despite room for 20.
    EXPECT_EQ(kelvane::GET_PED_NEARBY_VEHICLES(player, roomForTwenty), 11) << "the one 150 m away is not near";
}

// Control 23 is held in frames 10 to 19. Pressed counts 10 frames and released counts the other
// 20, while just pressed fires only at frame 10 and just released only at frame 20.
TEST_F(WorldTest, AHeldControlIsJustPressedInExactlyOneFrame) {
    int pressed = 0, justPressed = 0, justReleased = 0, released = 0;
    for (int frame = 0; frame < 30; ++frame) {
        std::set<int> held;
        if (frame >= 10 && frame < 20) held.insert(23);
        simulation.RunFrame(FrameTime, held);
        pressed += kelvane::IS_CONTROL_PRESSED(2, 23);
        justPressed += kelvane::IS_CONTROL_JUST_PRESSED(2, 23);
        justReleased += kelvane::IS_CONTROL_JUST_RELEASED(2, 23);
        released += kelvane::IS_CONTROL_RELEASED(2, 23);
        if (frame == 10) {
            EXPECT_TRUE(kelvane::IS_CONTROL_JUST_PRESSED(2, 23));
        }
        if (frame == 20) {
            EXPECT_TRUE(kelvane::IS_CONTROL_JUST_RELEASED(2, 23));
        }
    }
    EXPECT_EQ(pressed, 10);
    EXPECT_EQ(justPressed, 1);
    EXPECT_EQ(justReleased, 1);
    EXPECT_EQ(released, 20);
}

// Upper-case input must hash the same as lower-case input; the expected values are fixed
// constants.
TEST_F(WorldTest, HashKeysAreTheGamesJenkinsOneAtATimeOverLowerCase) {
    EXPECT_EQ(kelvane::GET_HASH_KEY("freight"), 0x3D6AAA9Bu) << "the freight locomotive's model";
    EXPECT_EQ(kelvane::GET_HASH_KEY("METROTRAIN"), 0x33C9E158u) << "the tram's model, any case";
    EXPECT_EQ(kelvane::GET_HASH_KEY("a"), 0xCA2E9442u);
    EXPECT_EQ(kelvane::GET_HASH_KEY("NORMAL"), kelvane::GET_HASH_KEY("normal"));
    EXPECT_EQ(kelvane::GET_HASH_KEY(""), 0u);
}

// A wall across x = 30 from y = −10 to 10. One vehicle heads into it at 30 m/s, and one 50 m to
// the side slides freely at 20 m/s.
TEST_F(WorldTest, AFreeVehicleSlidesToAStopOrStopsDeadAtAWall) {
    world().AddWall({30.0, -10.0, 0.0}, {30.0, 10.0, 0.0});
    const Handle toWall = kelvane::CREATE_VEHICLE(0x1234u, 0.0f, 0.0f, 0.5f, 270.0f, false, true);  // faces +x
    const Handle free = kelvane::CREATE_VEHICLE(0x1234u, 0.0f, 50.0f, 0.5f, 90.0f, false, true);    // faces -x
    kelvane::SET_VEHICLE_FORWARD_SPEED(toWall, 30.0f);
    kelvane::SET_VEHICLE_FORWARD_SPEED(free, 20.0f);
    double largestDrop = 0.0;
    float previous = 30.0f;
    for (int frame = 0; frame < 300; ++frame) {
        simulation.RunFrame(FrameTime);
        const float speed = kelvane::GET_ENTITY_SPEED(toWall);
        // The largest speed drop in any single frame. Friction alone takes 6 m/s² × 1/60 s = 0.1
        // m/s per frame, so a drop above 10 can only be the wall.
        largestDrop = std::max(largestDrop, static_cast<double>(previous - speed));
        previous = speed;
    }
    EXPECT_GT(largestDrop, 10.0) << "the wall stops it within one frame";
    EXPECT_LT(kelvane::GET_ENTITY_COORDS(toWall, true).x, 30.0f);
    EXPECT_GT(kelvane::GET_ENTITY_COORDS(toWall, true).x, 29.0f);
    // 20 m/s at 6 m/s² stops in about 3.3 s, inside the 5 s run.
    EXPECT_EQ(kelvane::GET_ENTITY_SPEED(free), 0.0f);
    // 20 m/s under 6 m/s² of friction slides about 33 m.
    EXPECT_NEAR(kelvane::GET_ENTITY_COORDS(free, true).x, -20.0f * 20.0f / 12.0f, 0.5f);
}

TEST_F(WorldTest, AVehicleCreatedAboveTheGroundFallsOntoIt) {
    const Handle vehicle = kelvane::CREATE_VEHICLE(0x1234u, 0.0f, 0.0f, 10.0f, 0.0f, false, true);
    // Height above ground right after creation is the full 10, so the fall has not started yet.
    EXPECT_NEAR(kelvane::GET_ENTITY_HEIGHT_ABOVE_GROUND(vehicle), 10.0f, 1e-6);
    simulation.RunFrames(120, FrameTime);
    // After 2 s it rests at the same 0.5 that vehicles created at z 0.5 elsewhere in these tests
    // stand at.
    EXPECT_NEAR(kelvane::GET_ENTITY_HEIGHT_ABOVE_GROUND(vehicle), 0.5f, 1e-6);
}

TEST_F(WorldTest, DoorsFollowTheirControlUnlessBlocked) {
    const Handle lead = AddLocomotiveOnALine({TramModel, TramModel}, 0.0);
    // The ratio reads back immediately, without running a frame.
    kelvane::SET_VEHICLE_DOOR_CONTROL(lead, 0, 0, 0.4f);
    EXPECT_EQ(kelvane::GET_VEHICLE_DOOR_ANGLE_RATIO(lead, 0), 0.4f);
    kelvane::SET_VEHICLE_DOOR_CONTROL(lead, 0, 0, 1.02f);
    EXPECT_EQ(kelvane::GET_VEHICLE_DOOR_ANGLE_RATIO(lead, 0), 1.0f) << "a door opens no further than fully";
    // The block caps door 2 at 0.3, so a control asking for 0.5 stops there.
    world().BlockDoor(lead, 2, 0.3f);
    kelvane::SET_VEHICLE_DOOR_CONTROL(lead, 2, 0, 0.5f);
    EXPECT_EQ(kelvane::GET_VEHICLE_DOOR_ANGLE_RATIO(lead, 2), 0.3f);
}

TEST_F(WorldTest, DeletingAVehicleClearsTheCallersHandle) {
    AddLocomotiveOnALine({FreightLocomotiveModel, ModelFromName("freightcar")}, 0.0);
    Handle wreck = kelvane::CREATE_VEHICLE(0x1234u, 0.0f, 50.0f, 0.5f, 0.0f, false, true);
    const Handle copy = wreck;
    // DELETE_VEHICLE takes the handle's address and zeroes it. The copy shows the vehicle itself
    // is gone.
    kelvane::DELETE_VEHICLE(&wreck);
    EXPECT_EQ(wreck, 0);
    EXPECT_FALSE(kelvane::DOES_ENTITY_EXIST(copy));

    const Handle lead = world().Trains()[0].cars[0];
    const Handle engineer = kelvane::GET_PED_IN_VEHICLE_SEAT(lead, -1);
    // Carriage 1 is the freight car behind the locomotive. Index 2 is past the train's end.
    EXPECT_NE(kelvane::GET_TRAIN_CARRIAGE(lead, 1), 0);
    EXPECT_EQ(kelvane::GET_TRAIN_CARRIAGE(lead, 2), 0) << "a walk over the cars stops at the first 0";
    // Deleting all trains removes the cars, but the engineer is left standing outside them.
    kelvane::DELETE_ALL_TRAINS();
    EXPECT_FALSE(kelvane::DOES_ENTITY_EXIST(lead));
    EXPECT_EQ(kelvane::GET_TRAIN_CARRIAGE(lead, 0), 0);
    EXPECT_TRUE(kelvane::DOES_ENTITY_EXIST(engineer)) << "the crew is left standing";
    EXPECT_FALSE(kelvane::IS_PED_IN_ANY_VEHICLE(engineer, true));
}

TEST_F(WorldTest, EveryNativeThePlugInCallsIsKnown) {
    AddLocomotiveOnALine();
    // One call of every native the plug-in uses, with a train present so the vehicle natives find
    // one.
    for (const kelvane_test::NativeCase& native : kelvane_test::AllNatives) native.call();
    EXPECT_TRUE(hook::UnknownNatives().empty());
    // Every argument count fault becomes its own failure, with Describe's text.
    for (const auto& [hash, fault] : hook::ArgumentCountFaults()) ADD_FAILURE() << hook::Describe(fault);
}

// The hook checks the count of arguments pushed only for a native whose count the world's
// table declares; without its row there, a wrong count would pass unseen.
TEST(NativeHashes, DeclareTheArgumentCountOfEveryNativeThePlugInCalls) {
    for (const kelvane_test::NativeCase& called : kelvane_test::AllNatives) {
        // Finds the table row by hash and compares its declared count with the count the plug-in's
        // wrapper pushes.
        const auto row = std::find_if(std::begin(native::Natives), std::end(native::Natives),
                                      [&](const native::NativeInfo& info) { return info.hash == called.hash; });
        if (row == std::end(native::Natives)) {
            ADD_FAILURE() << called.name << " has no row in Natives[] of sim/world/native_hashes.h";
        } else {
            EXPECT_EQ(row->arguments, called.argumentCount) << called.name;
        }
    }
}

TEST_F(WorldTest, HandlesThatDoNotExistGetZerosAndChangeNothing) {
    // Each native once more, now on handles the world never gave out (5 and 1 in the list
    // are peds or vehicles only if a scenario made them; here there are none but the player).
    for (const kelvane_test::NativeCase& native : kelvane_test::AllNatives) native.call();
    EXPECT_TRUE(hook::UnknownNatives().empty());
    // 777 was never given out. Each query on it answers zero or false.
    EXPECT_EQ(kelvane::GET_ENTITY_SPEED(777), 0.0f);
    EXPECT_EQ(kelvane::GET_ENTITY_COORDS(777, true).x, 0.0f);
    EXPECT_EQ(kelvane::GET_TRAIN_CARRIAGE(777, 0), 0);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(777, -1), 0);
    EXPECT_FALSE(kelvane::IS_ENTITY_DEAD(777));
    std::int32_t buffer[22] = {10};
    EXPECT_EQ(kelvane::GET_PED_NEARBY_VEHICLES(777, buffer), 0);
    // Deleting a handle that names nothing still zeroes the caller's copy.
    Handle nothing = 777;
    kelvane::DELETE_VEHICLE(&nothing);
    EXPECT_EQ(nothing, 0);
    // The world must still run its frames after all those calls.
    simulation.RunFrames(5, FrameTime);
}

struct WalkCase {
    const char* name;
    // Neither normalised nor necessarily level; only its horizontal part is used.
    Vec3 direction;
    Gait gait;
    double speed;  // m/s the game moves a ped on foot at
};

class WalkingInADirection : public WorldTest, public testing::WithParamInterface<WalkCase> {};

TEST_P(WalkingInADirection, APedOnFootKeepsItsGaitAlongTheDirectionAndFacesIt) {
    const Handle player = kelvane::PLAYER_PED_ID();
    // The player starts at (10, 20, 1) with heading 0, on flat ground.
    world().PlacePed(player, {10.0, 20.0, 1.0}, 0.0);
    world().WalkPedInDirection(player, GetParam().direction, GetParam().gait);
    simulation.RunFrames(120, FrameTime);  // two seconds
    // Height is dropped before normalising. For example, (−1, 0, 5) becomes (−1, 0, 0), and (−3,
    // −3, 0) becomes (−0.707, −0.707, 0).
    const Vec3 unit = Normalized({GetParam().direction.x, GetParam().direction.y, 0.0});
    const kelvane::Vector3 at = kelvane::GET_ENTITY_COORDS(player, true);
    // 120 frames at 1/60 s is two seconds at the gait's speed.
    EXPECT_NEAR(at.x, 10.0 + unit.x * GetParam().speed * 2.0, 1e-3);
    EXPECT_NEAR(at.y, 20.0 + unit.y * GetParam().speed * 2.0, 1e-3);
    EXPECT_FLOAT_EQ(at.z, 1.0f) << "on flat ground";
    EXPECT_NEAR(kelvane::GET_ENTITY_FORWARD_X(player), unit.x, 1e-6);
    EXPECT_NEAR(kelvane::GET_ENTITY_FORWARD_Y(player), unit.y, 1e-6);
    EXPECT_NEAR(kelvane::GET_ENTITY_SPEED(player), GetParam().speed, 1e-4);

    world().WalkPedInDirection(player, {}, GetParam().gait);
    // One frame to stop. Position is then read after it, so the later comparison is exact.
    simulation.RunFrame(FrameTime);
    const kelvane::Vector3 stopped = kelvane::GET_ENTITY_COORDS(player, true);
    simulation.RunFrames(30, FrameTime);
    const kelvane::Vector3 later = kelvane::GET_ENTITY_COORDS(player, true);
    EXPECT_EQ(later.x, stopped.x) << "a zero direction stops the ped";
    EXPECT_EQ(later.y, stopped.y);
    EXPECT_EQ(kelvane::GET_ENTITY_SPEED(player), 0.0f);
}

// Walking and running at the speeds these tests use for each gait, in level, diagonal and sloped
// directions.
INSTANTIATE_TEST_SUITE_P(
    Gaits, WalkingInADirection,
    testing::Values(WalkCase{"WalkNorth", {0.0, 1.0, 0.0}, Gait::Walk, PedWalkingSpeed},
                    WalkCase{"WalkSouthWest", {-3.0, -3.0, 0.0}, Gait::Walk, PedWalkingSpeed},
                    WalkCase{"RunEast", {2.0, 0.0, 0.0}, Gait::Run, PedRunningSpeed},
                    WalkCase{"RunWestIgnoringHeight", {-1.0, 0.0, 5.0}, Gait::Run, PedRunningSpeed}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Walking input moves neither a seated ped nor a dead one.
TEST_F(WorldTest, APedInASeatOrDeadDoesNotWalk) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    world().WalkPedInDirection(player, {0.0, 1.0, 0.0}, Gait::Run);
    simulation.RunFrames(60, FrameTime);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), player) << "walking keys do not take a ped out of a seat";
    const kelvane::Vector3 car = kelvane::GET_ENTITY_COORDS(lead, true);
    const kelvane::Vector3 seat = kelvane::GET_ENTITY_COORDS(player, true);
    EXPECT_LT(std::hypot(seat.x - car.x, seat.y - car.y), 1.0);

    // SET_ENTITY_COORDS takes the player out of the seat, as it did the engineer in the shuffle
    // test.
    kelvane::SET_ENTITY_COORDS(player, 50.0f, 50.0f, 1.0f, false, false, false, false);
    world().WalkPedInDirection(player, {1.0, 0.0, 0.0}, Gait::Walk);
    world().KillPed(player);
    simulation.RunFrames(60, FrameTime);
    const kelvane::Vector3 dead = kelvane::GET_ENTITY_COORDS(player, true);
    EXPECT_EQ(dead.x, 50.0f);
    EXPECT_EQ(dead.y, 50.0f);
}

// With 2.0 as the respawn's first field, the player is still dead after 110 frames (1.83 s) and
// respawned by 130 (2.17 s). The train moves at 8 m/s, so the body rides along in its seat.
TEST_F(WorldTest, ADeadPlayerStaysInTheSeatUntilTheGameRespawnsThemOnFoot) {
    const Handle lead = AddLocomotiveOnALine({FreightLocomotiveModel}, 8.0);
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    world().KillPlayer({2.0, {900.0, 900.0, 1.0}, 90.0});
    simulation.RunFrames(110, FrameTime);
    EXPECT_TRUE(kelvane::IS_ENTITY_DEAD(player));
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), lead) << "the body rides on in its seat";
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), player);

    simulation.RunFrames(20, FrameTime);
    EXPECT_FALSE(kelvane::IS_ENTITY_DEAD(player));
    // Unlike leaving by task, respawning leaves nothing being used.
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), 0) << "respawned on foot, not stepping away from the cab";
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), 0);
    const kelvane::Vector3 at = kelvane::GET_ENTITY_COORDS(player, true);
    EXPECT_EQ(at.x, 900.0f);
    EXPECT_EQ(at.y, 900.0f);
    EXPECT_NEAR(kelvane::GET_ENTITY_FORWARD_X(player), -1.0f, 1e-6f) << "facing the heading given: 90 degrees is west";
}

// Both are killed. Ten seconds later only the player has come back.
TEST_F(WorldTest, AnyDeathOfThePlayerEndsInARespawnButOtherPedsStayDead) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle engineer = world().PedInSeat(lead, DriverSeat);
    world().KillPed(engineer);
    world().KillPed(kelvane::PLAYER_PED_ID());
    simulation.RunFrames(600, FrameTime);
    EXPECT_TRUE(kelvane::IS_ENTITY_DEAD(engineer));
    EXPECT_FALSE(kelvane::IS_ENTITY_DEAD(kelvane::PLAYER_PED_ID()));
}

// The arrest takes effect at once, with no frame run. It unseats the player, leaves them alive and
// places them at the arrest point.
TEST_F(WorldTest, AnArrestTakesThePlayerOutOfTheVehicleAndAway) {
    const Handle lead = AddLocomotiveOnALine({FreightLocomotiveModel}, 8.0);
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    world().ArrestPlayer({440.0, -980.0, 1.0}, 0.0);
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), 0);
    EXPECT_EQ(kelvane::GET_PED_IN_VEHICLE_SEAT(lead, 0), 0);
    EXPECT_FALSE(kelvane::IS_ENTITY_DEAD(player));
    EXPECT_EQ(kelvane::GET_ENTITY_COORDS(player, true).y, -980.0f);
    EXPECT_EQ(world().Arrests(), 1);
    // Killed with a default respawn, then arrested: neither the count nor the position changes.
    world().KillPlayer({});
    world().ArrestPlayer({0.0, 0.0, 1.0}, 0.0);
    EXPECT_EQ(world().Arrests(), 1) << "the game arrests no dead player";
    EXPECT_EQ(kelvane::GET_ENTITY_COORDS(player, true).y, -980.0f);
}

TEST_F(WorldTest, ARespawnedPlayerWalksAgain) {
    const Handle player = kelvane::PLAYER_PED_ID();
    world().KillPlayer({1.0, {900.0, 900.0, 1.0}, 0.0});
    // Respawn after 1.0 at (900, 900), reached within the 1.5 s run.
    simulation.RunFrames(90, FrameTime);
    ASSERT_FALSE(kelvane::IS_ENTITY_DEAD(player));
    world().WalkPedInDirection(player, {1.0, 0.0, 0.0}, Gait::Run);
    simulation.RunFrames(60, FrameTime);
    // A second of running east from the respawn point.
    EXPECT_NEAR(kelvane::GET_ENTITY_COORDS(player, true).x, 900.0 + PedRunningSpeed, 1e-3)
        << "a second's run from the respawn point, not held there";
}

// Killed ten frames into leaving, with a 5 s respawn, so the 2 s run ends while still dead.
TEST_F(WorldTest, APlayerWhoDiesGettingOutStaysInTheSeat) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    kelvane::TASK_LEAVE_VEHICLE(player, lead, -1);
    simulation.RunFrames(10, FrameTime);
    world().KillPlayer({5.0, {900.0, 900.0, 1.0}, 0.0});
    simulation.RunFrames(120, FrameTime);
    EXPECT_EQ(world().PedInSeat(lead, PassengerSeat), player) << "the dead finish no task";
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), lead);
}

TEST_F(WorldTest, APlayerRespawnedJustAfterSteppingOutUsesNoVehicle) {
    // Run frame by frame until the ped is out of the seat, while still stepping away from the car.
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    kelvane::TASK_LEAVE_VEHICLE(player, lead, -1);
    while (world().FindPed(player)->vehicle != 0) simulation.RunFrame(FrameTime);
    ASSERT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), lead) << "stepping away from it";
    world().KillPlayer({0.1, {900.0, 900.0, 1.0}, 0.0});
    simulation.RunFrames(12, FrameTime);  // respawned 0.2 s after stepping out
    ASSERT_FALSE(kelvane::IS_ENTITY_DEAD(player));
    EXPECT_EQ(kelvane::GET_VEHICLE_PED_IS_USING(player), 0);
}

// The arrest comes while the player is dead and is ignored. Six seconds later the 5 s respawn has
// placed the body at (900, 900).
TEST_F(WorldTest, ADeadPlayerIsNotArrested) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
    const Vec3 seated = world().FindPed(player)->position;
    world().KillPlayer({5.0, {900.0, 900.0, 1.0}, 0.0});
    world().ArrestPlayer(DefaultArrestPoint, 0.0);
    EXPECT_TRUE(kelvane::IS_ENTITY_DEAD(player));
    EXPECT_EQ(world().PedInSeat(lead, PassengerSeat), player);
    EXPECT_EQ(world().FindPed(player)->position, seated);
    simulation.RunFrames(360, FrameTime);
    EXPECT_EQ(kelvane::GET_ENTITY_COORDS(player, true).x, 900.0f) << "the game respawns the body as usual";
}

// The same seat is reused for each delay. Without a delay the player is out within 1 s; with 2000
// ms they are still in after 1 s and out by 3 s.
TEST_F(WorldTest, LeavingAnyVehicleStartsAfterTheDelayInMilliseconds) {
    const Handle lead = AddLocomotiveOnALine();
    const Handle player = kelvane::PLAYER_PED_ID();
    for (const int delay : {0, 2000}) {
        kelvane::SET_PED_INTO_VEHICLE(player, lead, 0);
        kelvane::TASK_LEAVE_ANY_VEHICLE(player, delay, -1);
        simulation.RunFrames(60, FrameTime);
        EXPECT_EQ(kelvane::IS_PED_IN_ANY_VEHICLE(player, true), delay > 0) << delay << " ms, after 1 s";
        simulation.RunFrames(120, FrameTime);
        EXPECT_FALSE(kelvane::IS_PED_IN_ANY_VEHICLE(player, true)) << delay << " ms, after 3 s";
    }
}

// A BOOL in the slot after the eighth argument makes the explosion harmless. The wrapper
// pushes FALSE there; a call that pushed only eight would leave the slot as an earlier
// call had it.
TEST_F(WorldTest, AnExplosionIsHarmlessOnlyWhenItsNinthSlotSaysSo) {
    // Eight zero arguments, then the raw value of the ninth slot.
    const auto rawExplosion = [](std::uint64_t noDamage) {
        nativeInit(native::ADD_EXPLOSION);
        for (int i = 0; i < 8; ++i) nativePush64(0);
        nativePush64(noDamage);
        nativeCall();
    };
    rawExplosion(1);
    ASSERT_EQ(world().Frame().explosions.size(), 1u);
    EXPECT_TRUE(world().Frame().explosions[0].noDamage);
    // The wrapper's eight parameters; it pushes the ninth slot itself.
    kelvane::ADD_EXPLOSION(1.0f, 2.0f, 3.0f, 37, 0.5f, true, false, 0.5f);
    ASSERT_EQ(world().Frame().explosions.size(), 2u);
    EXPECT_FALSE(world().Frame().explosions[1].noDamage) << "the slot still held TRUE from the call before";
}

// Text as the game draws it: the edge draws nothing, an outline comes only from
// SET_TEXT_OUTLINE, a shadow from SET_TEXT_DROP_SHADOW or from a drop shadow that is not
// transparent; and the style is forgotten once a text is drawn.
struct TextLookCase {
    const char* name;
    // Raw native calls, hash and pushed arguments, made before the two draws.
    std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> styleCalls;
    bool outline;
    bool shadow;
};

class TextLook : public WorldTest, public testing::WithParamInterface<TextLookCase> {};

// Two texts are drawn after the style calls. The first shows the style they set, and the second
// shows the style cleared by the first draw.
TEST_P(TextLook, IsWhatTheGameDrawsAroundTheLetters) {
    const auto call = [](std::uint64_t hash, const std::vector<std::uint64_t>& arguments) {
        nativeInit(hash);
        for (std::uint64_t argument : arguments) nativePush64(argument);
        nativeCall();
    };
    for (const auto& [hash, arguments] : GetParam().styleCalls) call(hash, arguments);
    kelvane::_DRAW_TEXT(0.5f, 0.5f);
    kelvane::_DRAW_TEXT(0.5f, 0.6f);
    const std::vector<DrawnText>& texts = world().Frame().texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].style.outline, GetParam().outline);
    // The fifth drop-shadow value: 0 in the transparent case, 120 in the visible one.
    EXPECT_EQ(texts[0].style.dropShadow[4] > 0, GetParam().shadow);
    EXPECT_FALSE(texts[1].style.outline) << "the style is forgotten after a draw";
    EXPECT_EQ(texts[1].style.dropShadow[4], 0);
    EXPECT_TRUE(hook::UnknownNatives().empty());
    for (const auto& [hash, fault] : hook::ArgumentCountFaults()) ADD_FAILURE() << hook::Describe(fault);
}

// The last case combines an edge and a transparent shadow, which add nothing, with an outline,
// which still shows.
INSTANTIATE_TEST_SUITE_P(
    Styles, TextLook,
    testing::Values(
        TextLookCase{"Plain", {}, false, false},
        TextLookCase{"EdgeDrawsNothing", {{native::SET_TEXT_EDGE, {1, 0, 0, 0, 205}}}, false, false},
        TextLookCase{"Outline", {{native::SET_TEXT_OUTLINE, {}}}, true, false},
        TextLookCase{"TransparentDropShadow", {{native::SET_TEXT_DROPSHADOW, {1, 0, 0, 0, 0}}}, false, false},
        TextLookCase{"VisibleDropShadow", {{native::SET_TEXT_DROPSHADOW, {2, 0, 0, 0, 120}}}, false, true},
        TextLookCase{"StandardDropShadow", {{native::SET_TEXT_DROP_SHADOW, {}}}, false, true},
        TextLookCase{"EdgeAndTransparentShadowWithOutline",
                     {{native::SET_TEXT_DROPSHADOW, {1, 0, 0, 0, 0}},
                      {native::SET_TEXT_EDGE, {1, 0, 0, 0, 205}},
                      {native::SET_TEXT_OUTLINE, {}}},
                     true, false}),
    [](const testing::TestParamInfo<TextLookCase>& info) { return std::string(info.param.name); });

// A frame time of zero still counts the frames, but neither moves the train nor advances game
// time.
TEST_F(WorldTest, AFrameTimeOfZeroFreezesTheWorld) {
    AddLocomotiveOnALine({FreightLocomotiveModel}, 10.0);
    const double before = world().Trains()[0].distance;
    simulation.RunFrames(10, 0.0f);
    EXPECT_EQ(world().Trains()[0].distance, before);
    EXPECT_EQ(world().GameTime(), 0.0);
    EXPECT_EQ(world().FrameNumber(), 10u);
}

TEST(PortableTrigonometry, AgreesWithTheLibraryToNearlyFullPrecision) {
    // About 4000 angles from −20 to 20 rad in steps of 0.01. The atan2 inputs use different
    // frequencies for y and x, so all four quadrants are covered.
    for (double angle = -20.0; angle <= 20.0; angle += 0.01) {
        ASSERT_NEAR(PortableSin(angle), std::sin(angle), 1e-14) << angle;
        ASSERT_NEAR(PortableCos(angle), std::cos(angle), 1e-14) << angle;
        const double y = std::sin(angle * 3.1), x = std::cos(angle * 1.7);
        ASSERT_NEAR(PortableAtan2(y, x), std::atan2(y, x), 1e-14) << y << ", " << x;
    }
    // Edge inputs: the origin gives 0, straight up gives π/2, and the negative x axis gives π
    // rather than −π.
    EXPECT_EQ(PortableAtan2(0.0, 0.0), 0.0);
    EXPECT_NEAR(PortableAtan2(1.0, 0.0), Pi / 2.0, 1e-15);
    EXPECT_NEAR(PortableAtan2(0.0, -1.0), Pi, 1e-15);
}

}  // namespace
}  // namespace sim
