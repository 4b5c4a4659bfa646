#include "geometry/Vec3.h"
#include "CaseNames.h"
#include "SinCosTable.h"
#include "geometry/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace weft {
namespace {

void ExpectVec(TVec3 Expected, TVec3 Actual) {
    EXPECT_EQ(Expected.X, Actual.X);
    EXPECT_EQ(Expected.Y, Actual.Y);
    EXPECT_EQ(Expected.Z, Actual.Z);
}

void ExpectNear(TVec3 Expected, TVec3 Actual, double Tolerance = 1e-12) {
    EXPECT_NEAR(Expected.X, Actual.X, Tolerance);
    EXPECT_NEAR(Expected.Y, Actual.Y, Tolerance);
    EXPECT_NEAR(Expected.Z, Actual.Z, Tolerance);
}

TEST(Vec3, ArithmeticKeepsItsOperandOrder) {
    ExpectVec({3, 4, 5}, VecFromTo({1, 2, 3}, {4, 6, 8}));
    ExpectVec({-3, -4, -5}, VecFromTo({4, 6, 8}, {1, 2, 3}));
    ExpectVec({0, 0, 0}, VecFromTo({1.5, -2, 7}, {1.5, -2, 7}));
    ExpectVec({5, 8, 11}, VecAdd({1, 2, 3}, {4, 6, 8}));
    ExpectVec({0, 0, 0}, VecScale({1, -2, 3}, 0));
    const TVec3 A{0.1, -7.25, 1e300};
    ExpectVec({0, 0, 0}, VecAdd(A, VecScale(A, -1)));
}

TEST(Vec3, LengthAndNormalization) {
    EXPECT_EQ(5.0, VecLength({3, 0, 4}));
    ExpectVec({0.6, 0, 0.8}, VecNormalize({3, 0, 4}));
    // No division by zero: the zero vector, and one whose squares vanish, become the X unit.
    ExpectVec({1, 0, 0}, VecNormalize({0, 0, 0}));
    ExpectVec({1, 0, 0}, VecNormalize({1e-200, 0, -1e-200}));
    ExpectVec({10, 0, 0}, VecSetLength({0, 0, 0}, 10));
    ExpectVec({0, -3, 0}, VecSetLength({0, 2, 0}, -3));
    ExpectVec({0, 0, 7}, VecSetLength({0, 0, 0.5}, 7));
}

TEST(Vec3, CrossProductIsRightHanded) {
    ExpectVec({0, 0, 1}, VecCross({1, 0, 0}, {0, 1, 0}));
    ExpectVec({0, 0, -1}, VecCross({0, 1, 0}, {1, 0, 0}));
    ExpectVec({0, 0, 0}, VecCross({1, 2, 3}, {2, 4, 6}));
    ExpectVec({-3, 6, -3}, VecCross({1, 2, 3}, {4, 5, 6}));
}

struct TRotateCase {
    const char* Name;
    std::int32_t Axis;
    TVec3 From;
    TVec3 To;
};

void PrintTo(const TRotateCase& C, std::ostream* Out) {
    *Out << "axis " << C.Axis << ": " << VecText(C.From) << " to " << VecText(C.To);
}

class VecRotateQuarterTurn : public ::testing::TestWithParam<TRotateCase> {};

TEST_P(VecRotateQuarterTurn, TurnsByMinusTheAngle) {
    TVec3 V = GetParam().From;
    VecRotate(V, GetParam().Axis, std::numbers::pi / 2);
    ExpectNear(GetParam().To, V);
}

INSTANTIATE_TEST_SUITE_P(Axes, VecRotateQuarterTurn,
                         ::testing::Values(TRotateCase{"AboutX_UnitY", 1, {0, 1, 0}, {0, 0, -1}},
                                           TRotateCase{"AboutX_UnitZ", 1, {0, 0, 1}, {0, 1, 0}},
                                           TRotateCase{"AboutY_UnitX", 2, {1, 0, 0}, {0, 0, 1}},
                                           TRotateCase{"AboutY_UnitZ", 2, {0, 0, 1}, {-1, 0, 0}},
                                           TRotateCase{"AboutZ_UnitX", 3, {1, 0, 0}, {0, -1, 0}},
                                           TRotateCase{"AboutZ_UnitY", 3, {0, 1, 0}, {1, 0, 0}},
                                           TRotateCase{"AboutX_OnTheAxis", 1, {5, 0, 0}, {5, 0, 0}},
                                           TRotateCase{"NoAxis0", 0, {1, 2, 3}, {1, 2, 3}},
                                           TRotateCase{"NoAxis4", 4, {1, 2, 3}, {1, 2, 3}}),
                         TNameOfRow());

TEST(Vec3, RotationLeavesTheAxisComponentAndZeroAngleAlone) {
    for (std::int32_t Axis = 1; Axis <= 3; ++Axis) {
        TVec3 V{1.25, -3.5, 7.75};
        VecRotate(V, Axis, 0.0);
        ExpectVec({1.25, -3.5, 7.75}, V);
    }
}

TEST(Vec3, RotationThereAndBackKeepsVectorAndLength) {
    const TVec3 Start{12.5, -40.25, 3.125};
    for (std::int32_t Axis = 1; Axis <= 3; ++Axis) {
        TVec3 V = Start;
        VecRotate(V, Axis, 0.08726646259971647);
        EXPECT_NEAR(VecLength(Start), VecLength(V), 1e-12);
        VecRotate(V, Axis, -0.08726646259971647);
        ExpectNear(Start, V, 1e-12);
    }
}

// A cloth's positions, velocities and normals turned by angles whose sine or cosine the C
// libraries round differently (1.31, -2.5) about each axis: each component is the products
// of the doubles nearest the true cosine and sine (SinCosTable.h), on every processor.
TEST(Vec3, RotationTakesTheNearestCosineAndSine) {
    for (const TSinCosRow& Row : {SinCosRows[0], SinCosRows[1]}) {
        const double C = std::bit_cast<double>(Row.Cos);
        const double S = std::bit_cast<double>(Row.Sin);
        for (std::int32_t Axis = 1; Axis <= 3; ++Axis) {
            for (int I = 0; I < 17; ++I) {
                for (int J = 0; J < 17; ++J) {
                    const TVec3 From[] = {{I * 21.5 - 172.0, J * 21.5 - 172.0, (I - J) * 0.375},
                                          {0.1 * I - 0.7, -0.05 * J, 0.3},
                                          {0.0, 0.0, -1.0}};
                    for (const TVec3& Start : From) {
                        TVec3 V = Start;
                        VecRotate(V, Axis, Row.Angle);
                        TVec3 Want = Start;
                        double* A = Axis == 1 ? &Want.Y : Axis == 2 ? &Want.Z : &Want.X;
                        double* B = Axis == 1 ? &Want.Z : Axis == 2 ? &Want.X : &Want.Y;
                        const double OldA = *A;
                        const double OldB = *B;
                        *A = OldA * C + OldB * S;
                        *B = OldB * C - OldA * S;
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(Want.X),
                                  std::bit_cast<std::uint64_t>(V.X));
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(Want.Y),
                                  std::bit_cast<std::uint64_t>(V.Y));
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(Want.Z),
                                  std::bit_cast<std::uint64_t>(V.Z));
                    }
                }
            }
        }
    }
}

TEST(Vec3, JitterUsesThreeDrawsInOrderXYZ) {
    RandomSeed(42);
    const std::int32_t R1 = RandomInt(100000000);
    const std::int32_t R2 = RandomInt(100000000);
    const std::int32_t R3 = RandomInt(100000000);
    RandomSeed(42);
    const TVec3 J = VecJitter({49.15, 0, 0}, 10);
    ExpectVec({49.15 + (R1 - 50000000.0) / 1e7, (R2 - 50000000.0) / 1e7, (R3 - 50000000.0) / 1e7},
              J);
}

TEST(Vec3, JitterStaysWithinHalfTheWidth) {
    RandomSeed(7);
    for (int I = 0; I < 2000; ++I) {
        const TVec3 J = VecJitter({0, 0, 0}, 10);
        for (double C : {J.X, J.Y, J.Z}) {
            EXPECT_GE(C, -5.0);
            EXPECT_LT(C, 5.0);
        }
    }
}

TEST(Vec3, JitterOfZeroWidthStillDrawsThreeTimes) {
    RandomSeed(3);
    ExpectVec({1, 2, 3}, VecJitter({1, 2, 3}, 0));
    const std::int32_t After = RandomInt(1000);
    RandomSeed(3);
    RandomInt(0);
    RandomInt(0);
    RandomInt(0);
    EXPECT_EQ(After, RandomInt(1000));
}

} // namespace
} // namespace weft
