// The plane geometry of the motion code: pure arithmetic, tested without the game.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "motion/plane_geometry.h"
#include "support/case_name.h"

namespace kelvane {
namespace {

using kelvane_test::CaseName;

// Expected angles are kept as floats so that EXPECT_FLOAT_EQ, which allows a few units in the last
// place of a float, compares like with like.
constexpr float Pi = static_cast<float>(std::numbers::pi);
constexpr float HalfPi = static_cast<float>(std::numbers::pi / 2.0);

// ---- AngleBetween2D ----

struct AngleCase {
    // The name labels the case, (ax, ay) and (bx, by) are the two vectors, and angle is the
    // expected unsigned angle in radians.
    const char* name;
    float ax, ay, bx, by;
    float angle;
};

class AngleBetween2DTest : public testing::TestWithParam<AngleCase> {};

// Swapping the vectors must give the same value, so the angle has no sign: a clockwise quarter
// turn gives HalfPi, not -HalfPi.
TEST_P(AngleBetween2DTest, GivesTheUnsignedAngle) {
    const AngleCase& c = GetParam();
    EXPECT_FLOAT_EQ(AngleBetween2D(c.ax, c.ay, c.bx, c.by), c.angle);
    EXPECT_FLOAT_EQ(AngleBetween2D(c.bx, c.by, c.ax, c.ay), c.angle) << "either order gives the same angle";
}

// Worked cases: (3, 4)·(-4, 3) = -12 + 12 = 0, a right angle; (3, 4) and (-6, -8) have lengths 5
// and 10 and a dot product of -50, a cosine of -1, so Pi; (1, 0) and (3, 3) give 3 / sqrt(18),
// which is 1/sqrt(2), so Pi/4. A vector of zero length gives 0, not NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, AngleBetween2DTest,
    testing::Values(AngleCase{"RightAngle", 1, 0, 0, 1, HalfPi}, AngleCase{"Opposite", 1, 0, -1, 0, Pi},
                    AngleCase{"SameDirection", 1, 0, 2, 0, 0.0f}, AngleCase{"RightAngleClockwise", 1, 0, 0, -1, HalfPi},
                    AngleCase{"Diagonal", 1, 0, 3, 3, Pi / 4.0f}, AngleCase{"RightAngleOffAxis", 3, 4, -4, 3, HalfPi},
                    AngleCase{"OppositeOffAxis", 3, 4, -6, -8, Pi},
                    // A vector without length.
                    AngleCase{"FirstWithoutLength", 0, 0, 1, 0, 0.0f}, AngleCase{"BothWithoutLength", 0, 0, 0, 0, 0.0f},
                    AngleCase{"SecondWithoutLength", -5, 2, 0, 0, 0.0f}),
    CaseName{});

// std::acos of a value past 1 or -1 is NaN, so these expectations hold only if the rounded cosine
// is brought back within [-1, 1] before the angle is taken.
TEST(AngleBetween2D, ParallelVectorsWhoseCosineRoundsPastOneStillGiveAnAngle) {
    // sqrt(2) x sqrt(2) rounds to just below 2 in floats, so the cosine of (1, 1) with
    // itself comes out just above 1, and that of (1, 1) with (-2, -2) just below -1.
    const float root2 = std::sqrt(2.0f);
    const float root8 = std::sqrt(8.0f);
    // If a platform rounded these products exactly, the test would not reach the case it is meant
    // for, so it stops here rather than pass without testing it.
    ASSERT_GT(2.0f / (root2 * root2), 1.0f) << "premise of this test";
    ASSERT_LT(-4.0f / (root2 * root8), -1.0f) << "premise of this test";

    // An exact 0, not just a float close to it.
    EXPECT_EQ(AngleBetween2D(1, 1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(AngleBetween2D(1, 1, -2, -2), Pi);
}

// ---- DistanceToLine2D and DistanceToSegment2D ----

struct DistanceCase {
    // p is the point measured from, a and b are the ends of the line or segment, and distance is
    // the expected result.
    const char* name;
    float px, py, ax, ay, bx, by;
    float distance;
};

class DistanceToLine2DTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceToLine2DTest, MeasuresToTheInfiniteLine) {
    const DistanceCase& c = GetParam();
    EXPECT_FLOAT_EQ(DistanceToLine2D(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.distance);
}

// The line runs past both ends, so a point beyond B or before A measures only its height above the
// line, and a point below it still gives a positive 5. For the line x + y = 1, both (0, 0) and (1,
// 1) lie |0 or 2, minus 1| / sqrt(2) = sqrt(0.5) away. Coincident ends give 0 here, where the
// segment below measures to A.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceToLine2DTest,
    testing::Values(DistanceCase{"AboveTheStart", 0, 5, 0, 0, 10, 0, 5},
                    DistanceCase{"BeyondTheEnd", 20, 5, 0, 0, 10, 0, 5},
                    DistanceCase{"BeforeTheStartBelow", -7, -5, 0, 0, 10, 0, 5},
                    DistanceCase{"EndsSwapped", -7, -5, 10, 0, 0, 0, 5},
                    DistanceCase{"OnTheLine", 4, 0, 0, 0, 10, 0, 0},
                    DistanceCase{"DiagonalLineFromTheOrigin", 0, 0, 1, 0, 0, 1, std::sqrt(0.5f)},
                    DistanceCase{"DiagonalLineFromBeyond", 1, 1, 1, 0, 0, 1, std::sqrt(0.5f)},
                    DistanceCase{"VerticalLine", 13, 7, 10, 3, 10, 50, 3},
                    // A and B coincide: no line.
                    DistanceCase{"NoLine", 3, 4, 1, 1, 1, 1, 0}),
    CaseName{});

class DistanceToSegment2DTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceToSegment2DTest, MeasuresToTheNearestPointOfTheSegment) {
    const DistanceCase& c = GetParam();
    EXPECT_FLOAT_EQ(DistanceToSegment2D(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.distance);
}

// Worked cases: (20, 5) is nearest to B = (10, 0), giving sqrt(100 + 25) = sqrt(125). (2, 0)
// projects onto the diagonal at t = 4 / 8 = 0.5, the point (1, 1), giving sqrt(2). (4, 5) is
// sqrt(9 + 16) = 5 from the single point (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceToSegment2DTest,
    testing::Values(DistanceCase{"BeyondB", 20, 5, 0, 0, 10, 0, std::sqrt(125.0f)},
                    DistanceCase{"BeforeA", -3, 4, 0, 0, 10, 0, 5},
                    DistanceCase{"AboveTheMiddle", 5, 5, 0, 0, 10, 0, 5},
                    DistanceCase{"BelowTheMiddle", 5, -5, 0, 0, 10, 0, 5}, DistanceCase{"AtB", 10, 0, 0, 0, 10, 0, 0},
                    DistanceCase{"BesideADiagonal", 2, 0, 0, 0, 2, 2, std::sqrt(2.0f)},
                    DistanceCase{"BesideAVerticalSegment", 0, 0, 5, 1, 5, -1, 5},
                    // A and B coincide: the distance to A.
                    DistanceCase{"APoint", 4, 5, 1, 1, 1, 1, 5}),
    CaseName{});

}  // namespace
}  // namespace kelvane
