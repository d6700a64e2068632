// The pack's geometry and random helpers.
#include "game/minigames/miniGameMath.h"
#include "game/minigames/miniGameUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// One row of the angle table. The expected value is in degrees and is compared within 0.001, so
// whole numbers are enough.
struct AngleCase {
    const char* name;
    engine::Vec2 vector;
    float degrees;
};

// The expected angles run above 0 up to and including 360: positive x reads 360, not 0, and
// straight down reads 270 rather than -90. The zero vector has no direction, and the table pins it
// to 90.
const AngleCase kAngles[] = {
    {"PositiveXIsAFullTurn", {1, 0}, 360}, {"Down", {0, -1}, 270},      {"Left", {-1, 0}, 180},
    {"ZeroVectorPointsUp", {0, 0}, 90},    {"Up", {0, 5}, 90},          {"FirstQuadrant", {1, 1}, 45},
    {"SecondQuadrant", {-1, 1}, 135},      {"ThirdQuadrant", {-1, -1}, 225}, {"FourthQuadrant", {1, -1}, 315},
};

class OriginAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(OriginAngle, MeasuresCounterClockwiseFromPositiveX) {
    EXPECT_NEAR(miniGameMath::getOriginAngle(GetParam().vector), GetParam().degrees, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(MiniGameMath, OriginAngle, testing::ValuesIn(kAngles),
                         [](const auto& info) { return std::string(info.param.name); });

struct VectorCase {
    const char* name;
    float speed, angle;
    engine::Vec2 expected;
    bool exact;  // snapped onto an axis
};

// Less than a degree past an axis lands exactly on it: 90.5 gives (0, 100), while 91 gives 100
// times the cosine and sine, (-1.745241, 99.98477). 720 + 180.4 loses its two whole turns, and the
// remaining 180.4 snaps to the left.
const VectorCase kVectors[] = {
    {"JustPastUpSnaps", 100, 90.5f, {0, 100}, true},
    {"OneDegreePastUpDoesNot", 100, 91.0f, {-1.745241f, 99.98477f}, false},
    {"ZeroIsAFullTurn", 100, 0, {100, 0}, true},
    {"AFullTurnIsRight", 50, 360, {50, 0}, true},
    {"WholeTurnsAreDropped", 100, 720 + 180.4f, {-100, 0}, true},
    {"NearDownSnaps", 10, 270.9f, {0, -10}, true},
    {"Diagonal", 100, 45, {70.71068f, 70.71068f}, false},
};

class VectorBySpeedAndAngle : public testing::TestWithParam<VectorCase> {};

TEST_P(VectorBySpeedAndAngle, PointsThatWay) {
    const VectorCase& c = GetParam();
    const engine::Vec2 v = miniGameMath::getVectorBySpeedAndAngle(c.speed, c.angle);
    // Snapped rows are compared exactly, because a tolerance would also accept the tiny remainder
    // that a floating-point cosine of 90 degrees leaves.
    if (c.exact) {
        EXPECT_EQ(v, c.expected);
    } else {
        EXPECT_NEAR(v.x, c.expected.x, 1e-3);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(MiniGameMath, VectorBySpeedAndAngle, testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MiniGameMath, MirrorsInTheLineThroughTwoPoints) {
    // The line through (0, 0) and (1, 1) swaps the coordinates, so (2, 0) becomes (0, 2).
    const engine::Vec2 mirrored = miniGameMath::getSymmetry({2, 0}, {0, 0}, {1, 1});
    EXPECT_NEAR(mirrored.x, 0, 1e-5);
    EXPECT_NEAR(mirrored.y, 2, 1e-5);
    // The line x = 1 has no finite slope. The point lies 2 to its right, so its image lies 2 to
    // its left, at -1, with y unchanged.
    const engine::Vec2 onVertical = miniGameMath::getSymmetry({3, 7}, {1, 0}, {1, 5});
    EXPECT_NEAR(onVertical.x, -1, 1e-5);
    EXPECT_NEAR(onVertical.y, 7, 1e-5);
    EXPECT_EQ(miniGameMath::getSymmetry({3, 7}, {1, 1}, {1, 1}), engine::Vec2(3, 7));  // no line: no change
}

// Distances come from 3-4-5 triangles: (13, 4) is 3 past the end and 4 above it, so it is 5 from
// (10, 0), not 4 from the extended line.
struct SegmentCase {
    const char* name;
    engine::Vec2 point;
    float distance;
    engine::Vec2 nearest;
};

// The segment from (0, 0) to (10, 0).
const SegmentCase kSegments[] = {
    {"BeyondBIsMeasuredToB", {13, 4}, 5, {10, 0}},
    {"BeforeAIsMeasuredToA", {-3, -4}, 5, {0, 0}},
    {"AboveTheMiddle", {4, 3}, 3, {4, 0}},
    {"OnTheSegment", {7, 0}, 0, {7, 0}},
};

class SegmentDistance : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentDistance, FindsTheNearestPoint) {
    // Starts at a point that no row expects, so the check on it fails unless the call writes its
    // result.
    engine::Vec2 nearest{-99, -99};
    EXPECT_NEAR(miniGameMath::ptolinesegdist(GetParam().point, {0, 0}, {10, 0}, nearest), GetParam().distance, 1e-5);
    EXPECT_EQ(nearest, GetParam().nearest);
}

INSTANTIATE_TEST_SUITE_P(MiniGameMath, SegmentDistance, testing::ValuesIn(kSegments),
                         [](const auto& info) { return std::string(info.param.name); });

// With both ends equal the squared length is zero, so a projection onto the segment would divide
// by zero. The distance must fall back to that of the single point.
TEST(MiniGameMath, ADegenerateSegmentIsItsPoint) {
    engine::Vec2 nearest;
    EXPECT_NEAR(miniGameMath::ptolinesegdist({3, 4}, {0, 0}, {0, 0}, nearest), 5, 1e-5);
    EXPECT_EQ(nearest, engine::Vec2(0, 0));
    EXPECT_NEAR(miniGameMath::GetPtToPtLen({1, 1}, {4, 5}), 5, 1e-5);
}

TEST(MiniGameUtils, RandomIntegersCoverTheRangeAndStayInside) {
    srand48(7);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int value = miniGameUtils::getRandomInt(0, 7);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 7);
        seen.insert(value);
    }
    // Eight distinct values from 0 to 7 show that both bounds are inclusive.
    EXPECT_EQ(seen.size(), 8u);
    srand48(7);
    const int first = miniGameUtils::getRandomInt(0, 7);
    srand48(7);
    EXPECT_EQ(miniGameUtils::getRandomInt(0, 7), first);  // the seed alone decides
    EXPECT_EQ(miniGameUtils::getRandomInt(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        const int value = miniGameUtils::getRandomInt(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
    }
}

TEST(MiniGameUtils, RandomBoolsFollowTheirPercentage) {
    srand48(11);
    int always = 0, never = 0, half = 0;
    for (int i = 0; i < 2000; ++i) {
        always += miniGameUtils::getRandomBool(100.1f);
        never += miniGameUtils::getRandomBool(0);
        half += miniGameUtils::getRandomBool(50);
    }
    EXPECT_EQ(always, 2000);
    EXPECT_EQ(never, 0);
    // 2000 even draws have a standard deviation of about 22, so 120 leaves more than five of them
    // on either side.
    EXPECT_NEAR(half, 1000, 120);
}

}  // namespace
