#include "raster/Projection.h"
#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "geometry/MathError.h"
#include "geometry/Rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace weft {
namespace {

constexpr TColor White = 0xFFFFFF;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

constexpr TColor Grey(int V) {
    return static_cast<TColor>(V) * 0x010101u;
}

// ViewDistance 300, ScreenCenter (400, 300), no depth cue unless a case sets the box.
class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ViewDistance = 300;
        ScreenCenter = {400, 300};
    }
    void TearDown() override { ResetGlobals(); }
};

struct TProjectCase {
    const char* Name;
    TVec3 P;
    TScreenPoint Expected;
};

const TProjectCase FlatCases[] = {
    {"origin at the centre", {0, 0, 0}, {400, 300, 0}},
    {"half size at depth 300", {100, -50, 300}, {450, 275, -300}},
    {"1.5 + 400 ties to the even 402", {3, 0, 300}, {402, 300, -300}},
    {"2.5 snaps to 2 before the perspective", {2.5, 0, 0}, {402, 300, 0}},
    {"0.4 and 0.5 snap to 0", {0.4, 0.5, 0}, {400, 300, 0}},
    {"-0.4 and -0.5 snap to 0", {-0.4, -0.5, 0}, {400, 300, 0}},
    {"depth 2.5 rounds to 2", {0, 0, 2.5}, {400, 300, -2}},
    {"depth -2.5 rounds to -2", {0, 0, -2.5}, {400, 300, 2}},
    {"depth 3.5 rounds to 4", {0, 0, 3.5}, {400, 300, -4}},
    {"behind the eye: mirrored", {10, 0, -600}, {390, 300, 600}},
    // 7 * F lies just below 37.5 with a 64-bit significand; in doubles it is 37.5 and 438.
    {"sum held with a 64-bit significand", {7, 0, -244}, {437, 300, 244}},
    {"column beyond 32 bits keeps the low bits", {4294967296.0 + 5, 0, 0}, {405, 300, 0}},
    {"column past INT32_MAX wraps", {2147483648.0, 0, 0}, {Int32Min + 400, 300, 0}},
    {"depth of Z 2^31 wraps to INT32_MIN", {0, 0, 2147483648.0}, {400, 300, Int32Min}},
    {"depth of Z -2^31 wraps to INT32_MIN", {0, 0, -2147483648.0}, {400, 300, Int32Min}},
};

TEST_F(ProjectionTest, PlacesPointsAndLeavesTheColourWithoutABoxDepth) {
    for (const TProjectCase& C : FlatCases) {
        TColor Color = 0x123456;
        EXPECT_EQ(ProjectPoint(C.P, Color), C.Expected) << C.Name;
        EXPECT_EQ(Color, 0x123456u) << C.Name << ": no depth cue without a box depth";
    }
}

TEST_F(ProjectionTest, CentreOf401TiesToEvenToo) {
    ScreenCenter.X = 401;
    TColor Color = White;
    EXPECT_EQ(ProjectPoint({3, 0, 300}, Color).X, 402);
}

struct TShadeCase {
    const char* Name;
    double BoxMinZ;
    double BoxSizeZ;
    double Z;
    TColor Color;
    TColor Expected;
};

const TShadeCase ShadeCases[] = {
    {"front of the box keeps its colour", -20, 40, -20, White, White},
    {"T = 0.5: 127.5 ties to 128", -20, 40, 10, White, Grey(128)},
    {"shallow box counts as 50 deep", -20, 10, 10, White, Grey(102)},
    {"in front of the box: brighter", -20, 40, -30, Grey(64), Grey(75)},
    {"in front of the box: capped at 255", -20, 40, -30, 0x0000FF, 0x0000FF},
    {"far behind: black", -20, 40, 100, 0x3399FF, 0},
    // 0.3 - (-0.1) kept with a 64-bit significand: the channel lands on the other side of
    // 223.5 than with a difference held as a double.
    {"difference held with a 64-bit significand", -0.1, 40, 0.3, Grey(225), Grey(224)},
};

TEST_F(ProjectionTest, DimsTheColourByDepthInTheBox) {
    for (const TShadeCase& C : ShadeCases) {
        BoxMin.Z = C.BoxMinZ;
        BoxSize.Z = C.BoxSizeZ;
        TColor Color = C.Color;
        const TScreenPoint P = ProjectPoint({0, 0, C.Z}, Color);
        EXPECT_EQ(Color, C.Expected) << C.Name;
        EXPECT_EQ(P.Depth, -static_cast<std::int32_t>(C.Z)) << C.Name;
    }
}

struct TFailCase {
    const char* Name;
    TVec3 P;
    bool DivisionByZero; // otherwise an invalid operation
};

const TFailCase FailCases[] = {
    {"in the eye's plane", {5, 5, -300}, true},
    {"X not a number", {NaN, 0, 0}, false},
    {"Y infinite", {0, -Inf, 0}, false},
    {"X beyond 64 bits", {1e19, 0, 0}, false},
    {"X at 2^63", {9223372036854775808.0, 0, 0}, false},
    {"Z not a number", {0, 0, NaN}, false},
    {"Z infinite", {0, 0, Inf}, false},
    {"screen column beyond 64 bits", {1e18, 0, -299.9}, false},
};

TEST_F(ProjectionTest, FailuresLeaveColourUnwritten) {
    BoxMin.Z = -20;
    BoxSize.Z = 40;
    for (const TFailCase& C : FailCases) {
        TColor Color = 0x123456;
        if (C.DivisionByZero) {
            EXPECT_THROW(ProjectPoint(C.P, Color), EZeroDivide) << C.Name;
        } else {
            EXPECT_THROW(ProjectPoint(C.P, Color), EInvalidOp) << C.Name;
        }
        EXPECT_EQ(Color, 0x123456u) << C.Name;
    }
}

TEST_F(ProjectionTest, BoxTooDeepForADoubleIsAnOverflow) {
    for (const double Depth : {1.5e308, Inf}) {
        BoxSize.Z = Depth;
        TColor Color = 0x123456;
        EXPECT_THROW(ProjectPoint({0, 0, 0}, Color), EOverflow) << Depth;
        EXPECT_EQ(Color, 0x123456u);
    }
    BoxSize.Z = 1.1e308; // 1.5 times it is still a double
    TColor Color = White;
    ProjectPoint({0, 0, 0}, Color);
    EXPECT_EQ(Color, White);
}

TEST_F(ProjectionTest, DivisionByZeroSaysWhatFailed) {
    TColor Color = White;
    try {
        ProjectPoint({0, 0, -300}, Color);
        FAIL() << "no error";
    } catch (const EZeroDivide& E) {
        EXPECT_NE(std::string(E.what()).find("Floating point division by zero"), std::string::npos);
    }
}

TEST_F(ProjectionTest, LargestInt64ColumnStillProjects) {
    // 2^62 is exact and stays within 64 bits after the perspective at depth 0.
    TColor Color = White;
    const TScreenPoint P = ProjectPoint({4611686018427387904.0, 0, 0}, Color);
    EXPECT_EQ(P.X, 400);
}

// The roundings of the projection, without a library call, against the library's: values on
// and beside ties, and at the ends of the 64-bit range.
TEST(RoundingTest, ExtendedValuesRoundAsTheLibraryDoes) {
    const long double Cases[] = {0.5L,
                                 1.5L,
                                 2.5L,
                                 -0.5L,
                                 -1.5L,
                                 -2.5L,
                                 0.49999999999999999L,
                                 13.5L - 0x1p-60L,
                                 1e18L + 0.5L,
                                 0x1p62L + 0.5L,
                                 0x1p63L - 1.0L,
                                 0x1p63L - 1.5L,
                                 -0x1p63L,
                                 -0x1p63L + 0.5L,
                                 12345.678L};
    for (const long double V : Cases) {
        ASSERT_TRUE(FitsInt64(V)) << static_cast<double>(V);
        EXPECT_EQ(RoundHalfEven(V), static_cast<std::int64_t>(std::nearbyint(V)))
            << static_cast<double>(V);
    }
    // 2^63 - 1/2 is a tie that goes up to 2^63, beyond the range.
    for (const long double V : {0x1p63L - 0.5L, 0x1p63L, -0x1p63L - 1.0L, 1e19L, -1e19L,
                                std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN()}) {
        EXPECT_FALSE(FitsInt64(V)) << static_cast<double>(V);
    }
}

TEST(RoundingTest, DoublesRoundAsTheLibraryDoes) {
    const double Cases[] = {0.5,
                            1.5,
                            2.5,
                            -0.5,
                            -2.5,
                            4503599627370495.5,
                            -4503599627370495.5,
                            0x1p63 - 1024.0,
                            -0x1p63,
                            3.4999999999999996,
                            1e15 + 0.5};
    for (const double V : Cases) {
        ASSERT_TRUE(FitsInt64(V)) << V;
        EXPECT_EQ(RoundHalfEven(V), static_cast<std::int64_t>(std::nearbyint(V))) << V;
    }
    for (const double V : {0x1p63, -0x1p63 - 2048.0, Inf, -Inf, NaN}) {
        EXPECT_FALSE(FitsInt64(V)) << V;
    }
}

// The projection as it reads, every rounding by the library, for comparison.
TScreenPoint ReferenceProject(TVec3 P, TColor& Color) {
    const auto RX = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(P.X)));
    const auto RY = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(P.Y)));
    const long double Eye = ViewDistance;
    const auto F = static_cast<double>(Eye / (Eye + static_cast<long double>(P.Z)));
    const auto X = static_cast<std::int64_t>(
        std::nearbyint(static_cast<long double>(RX) * F + ScreenCenter.X));
    const auto Y = static_cast<std::int64_t>(
        std::nearbyint(static_cast<long double>(RY) * F + ScreenCenter.Y));
    const auto Depth = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(P.Z)));
    if (BoxSize.Z != 0.0) {
        double D = static_cast<double>(1.5L * BoxSize.Z);
        if (D < 50.0) {
            D = 50.0;
        }
        const auto T = static_cast<double>(
            (static_cast<long double>(P.Z) - static_cast<long double>(BoxMin.Z)) / D);
        Color = BlendColor(Color, 0, T);
    }
    return {static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y),
            static_cast<std::int32_t>(-Depth)};
}

TEST_F(ProjectionTest, RandomPointsProjectAsTheLibraryRoundingDoes) {
    std::mt19937 Random(20240614);
    const auto Uniform = [&](double Low, double High) {
        return std::uniform_real_distribution<double>(Low, High)(Random);
    };
    BoxMin.Z = -37.25;
    BoxSize.Z = 81.5;
    for (int I = 0; I < 200000; ++I) {
        // Half the points on half units, so that the snapping ties.
        TVec3 P{Uniform(-400, 400), Uniform(-300, 300), Uniform(-120, 120)};
        if (I % 2 == 0) {
            P = {std::round(P.X * 2) / 2, std::round(P.Y * 2) / 2, std::round(P.Z * 2) / 2};
        }
        const TColor Start = static_cast<TColor>(Random());
        TColor Expected = Start;
        TColor Got = Start;
        const TScreenPoint Want = ReferenceProject(P, Expected);
        ASSERT_EQ(ProjectPoint(P, Got), Want) << P.X << " " << P.Y << " " << P.Z;
        ASSERT_EQ(Got, Expected) << P.X << " " << P.Y << " " << P.Z;
    }
}

// What projecting a point in one form gives: the point and the colour, or the error's kind
// and message.
struct TProjectOutcome {
    TScreenPoint Point;
    TColor Color = 0;
    std::string Error;

    friend bool operator==(const TProjectOutcome&, const TProjectOutcome&) = default;
};

TProjectOutcome ProjectIn(TExtendedForm Form, TVec3 P, TColor Color) {
    TProjectOutcome O;
    try {
        O.Point = ProjectPointIn(Form, P, Color);
    } catch (const EZeroDivide& E) {
        O.Error = std::string("zero divide: ") + E.what();
    } catch (const EOverflow& E) {
        O.Error = std::string("overflow: ") + E.what();
    } catch (const EInvalidOp& E) {
        O.Error = std::string("invalid: ") + E.what();
    }
    O.Color = Color;
    return O;
}

// The fast form (the projection without an x87) against the exact software routine and, where
// there is one, the x87: views, centres and boxes of every kind, points of every kind, on
// the ties of the snapping and of the screen sums.
TEST_F(ProjectionTest, EveryFormProjectsAlike) {
    std::mt19937_64 Random(20270103);
    const auto Uniform = [&](double Low, double High) {
        return std::uniform_real_distribution<double>(Low, High)(Random);
    };
    const auto AnyBits = [&] {
        const double V = std::bit_cast<double>(Random());
        return std::isnan(V) ? NaN : V;
    };
    std::int64_t Errors = 0;
    for (int I = 0; I < 100000; ++I) {
        if (I % 100 == 0) {
            ViewDistance = I % 300 == 0 ? static_cast<std::int32_t>(Random()) : 300;
            ScreenCenter = {static_cast<std::int32_t>(Random() % 4000),
                            static_cast<std::int32_t>(Random() % 3000)};
            BoxMin.Z = I % 700 == 0 ? AnyBits() : Uniform(-200, 0);
            BoxSize.Z = I % 500 == 0 ? AnyBits() : (I % 3 == 0 ? 0.0 : Uniform(0, 400));
        }
        TVec3 P{Uniform(-2000, 2000), Uniform(-2000, 2000), Uniform(-400, 400)};
        switch (I % 8) {
        case 0:
            P = {std::round(P.X * 2) / 2, std::round(P.Y * 2) / 2, std::round(P.Z * 2) / 2};
            break;
        case 1:
            P.Z = static_cast<double>(ViewDistance) *
                  (I % 3 == 0 ? 1.0 : -1.0); // F = 1/2, or the eye's plane
            break;
        case 2:
            P = {AnyBits(), AnyBits(), AnyBits()};
            break;
        case 3:
            P.Z = std::nextafter(-static_cast<double>(ViewDistance), P.Z);
            break;
        default:
            break;
        }
        const TColor Color = static_cast<TColor>(Random());
        const TProjectOutcome Soft = ProjectIn(TExtendedForm::Soft, P, Color);
        const TProjectOutcome Fast = ProjectIn(TExtendedForm::Fast, P, Color);
        ASSERT_EQ(Fast, Soft) << P.X << " " << P.Y << " " << P.Z << " " << Soft.Error;
#if WEFT_X87_EXTENDED
        ASSERT_EQ(ProjectIn(TExtendedForm::X87, P, Color), Soft) << P.X << " " << P.Y << " " << P.Z;
#endif
        Errors += Soft.Error.empty() ? 0 : 1;
    }
    EXPECT_GT(Errors, 0) << "the errors were compared too";
}

} // namespace
} // namespace weft
