// The portable reals of a 64-bit significand (TSoftExtended) against the x87's long double: each
// expression of the program that is evaluated with a 64-bit significand, on its edge cases and
// on millions of seeded random inputs with ties and near-ties, must give the same results, the
// same floating-point flags included. Where there is no x87 (ARM64), the same inputs give the
// same hash of their results as they give on the x87.
#include "geometry/ExtendedReal.h"

#include "RandomDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <type_traits>

namespace weft {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int Scale = 8; // the sanitized build checks fewer inputs
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr int Scale = 8;
#else
constexpr int Scale = 1;
#endif
#else
constexpr int Scale = 1;
#endif

// The flags the program checks, in bits of their own: the FE_ values differ between targets.
std::uint64_t TakeFlags() {
    const int Raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    return ((Raised & FE_INVALID) ? 1u : 0u) | ((Raised & FE_DIVBYZERO) ? 2u : 0u) |
           ((Raised & FE_OVERFLOW) ? 4u : 0u);
}

std::uint64_t Bits(double V) {
    return std::bit_cast<std::uint64_t>(V);
}

// What an evaluation shows: up to three results and the flags it raised.
struct TOutcome {
    std::array<std::uint64_t, 3> Values{};
    std::uint64_t Flags = 0;
    bool operator==(const TOutcome&) const = default;
};

std::string Hex(double V) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%a", V);
    return Text;
}

template <typename TReal> TReal Parts(std::uint64_t Significand, std::int32_t Exponent) {
    if constexpr (std::is_same_v<TReal, long double>) {
        return std::ldexp(static_cast<long double>(Significand), Exponent);
    } else {
        return TSoftExtended::FromParts(false, Significand, Exponent);
    }
}

// The expressions of the program, as they are written there, for either type.
template <typename TReal> struct TExpressions {
    // Projection: the perspective factor Eye / (Eye + Z), held as a double.
    static TOutcome Perspective(std::int32_t Eye, double Z) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TReal E = Eye;
        const TReal Divisor = E + TReal(Z);
        if (Divisor == TReal(0.0)) {
            O.Values[0] = 1;
        } else {
            O.Values[1] = Bits(ToDouble(E / Divisor));
        }
        O.Flags = TakeFlags();
        return O;
    }
    // Projection: a screen coordinate RX * F + Center, rounded to an integer.
    static TOutcome ScreenSum(std::int64_t RX, double F, std::int32_t Center) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TReal V = TReal(RX) * F + Center;
        O.Values[0] = FitsInt64(V) ? 1 : 0;
        if (O.Values[0] != 0) {
            O.Values[1] = static_cast<std::uint64_t>(RoundHalfEven(V));
        }
        O.Flags = TakeFlags();
        return O;
    }
    // Projection: the depth of the box for the shading, and its overflow check.
    static TOutcome BoxDepth(double BoxZ) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TReal Depth15 = TReal(1.5) * BoxZ;
        O.Values[0] = Abs(Depth15) >= Parts<TReal>(0xFFFFFFFFFFFFFC00u, 960) ? 1 : 0;
        if (O.Values[0] == 0) {
            O.Values[1] = Bits(ToDouble(Depth15));
        }
        O.Flags = TakeFlags();
        return O;
    }
    // Projection: the shading fraction (Z - MinZ) / D.
    static TOutcome Shade(double Z, double MinZ, double D) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        O.Values[0] = Bits(ToDouble((TReal(Z) - TReal(MinZ)) / D));
        O.Flags = TakeFlags();
        return O;
    }
    // Colour: a channel (Bk - Ak) * T + Ak, pulled into -1 .. 256 and rounded.
    static TOutcome Channel(std::int32_t Ak, std::int32_t Bk, double T) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        TReal V = TReal(Bk - Ak) * TReal(T) + Ak;
        if (V < TReal(-1.0)) {
            V = -1.0;
        } else if (V > TReal(256.0)) {
            V = 256.0;
        }
        O.Values[0] = static_cast<std::uint64_t>(RoundHalfEven(V));
        O.Flags = TakeFlags();
        return O;
    }
    // Lines: the step Difference / N held as a double.
    static TOutcome LineStep(std::int32_t Difference, std::int64_t N) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        O.Values[0] = Bits(ToDouble(TReal(Difference) / TReal(N)));
        O.Flags = TakeFlags();
        return O;
    }
    // Lines: step I lands at round(I * Step).
    static TOutcome StepAt(std::int64_t I, double Step) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TReal V = TReal(I) * Step;
        O.Values[0] = FitsInt64(V) ? 1 : 0;
        if (O.Values[0] != 0) {
            O.Values[1] = static_cast<std::uint64_t>(RoundHalfEven(V));
        }
        O.Flags = TakeFlags();
        return O;
    }
    // Trails: the fade Older / 5.
    static TOutcome TrailFade(std::int32_t Older) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        O.Values[0] = Bits(ToDouble(TReal(Older) / TReal(5)));
        O.Flags = TakeFlags();
        return O;
    }
    // Knock: the velocity -KnockStrength * Amplitude * 0.33L / Mass.
    static TOutcome Knock(double Strength, std::int32_t Amplitude, double Mass) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TReal Third = Parts<TReal>(0xA8F5C28F5C28F5C3u, -65);
        O.Values[0] = Bits(ToDouble(-TReal(Strength) * Amplitude * Third / Mass));
        O.Flags = TakeFlags();
        return O;
    }
    // The balance figure: Step * 1000 rounded, below 2^63 - 1.
    static TOutcome Balance(double Step) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TReal Scaled = TReal(Step) * TReal(1000.0);
        const TReal Limit = TReal(std::int64_t{9223372036854775807});
        O.Values[0] = Abs(Scaled) < Limit ? 1 : 0;
        if (O.Values[0] != 0) {
            O.Values[1] = static_cast<std::uint64_t>(RoundHalfEven(Scaled));
        }
        O.Flags = TakeFlags();
        return O;
    }
    // The operations themselves on any two values of a 64-bit significand, each result seen
    // rounded to a double and compared.
    static TOutcome Operation(int Which, TReal A, TReal B) {
        TOutcome O;
        std::feclearexcept(FE_ALL_EXCEPT);
        TReal R = 0.0;
        switch (Which) {
        case 0:
            R = A + B;
            break;
        case 1:
            R = A - B;
            break;
        case 2:
            R = A * B;
            break;
        default:
            R = A / B;
            break;
        }
        O.Values[0] = Bits(ToDouble(R));
        O.Values[1] =
            (A < B ? 1u : 0u) | (A == B ? 2u : 0u) | (A <= B ? 4u : 0u) | (FitsInt64(R) ? 8u : 0u);
        if (FitsInt64(R)) {
            O.Values[2] = static_cast<std::uint64_t>(RoundHalfEven(R));
        }
        O.Flags = TakeFlags();
        return O;
    }
};

// The seeded inputs: doubles of every kind, with many near ties.
class TInputs : public test::TRandomDoubles {
public:
    using TRandomDoubles::TRandomDoubles;

    // A double of any kind: special values, any bits, moderate values, values with few
    // significant bits (which meet ties), denormals.
    double AnyDouble() {
        static constexpr double Specials[] = {0.0,
                                              -0.0,
                                              1.0,
                                              -1.0,
                                              0.5,
                                              1.5,
                                              std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::max(),
                                              -std::numeric_limits<double>::max(),
                                              std::numeric_limits<double>::min(),
                                              std::numeric_limits<double>::denorm_min(),
                                              0x1p63,
                                              -0x1p63,
                                              0x1p1023};
        switch (Next() % 8) {
        case 0:
            return Specials[Next() % std::size(Specials)];
        case 1: {
            // Any bits but those of a signalling NaN, which the program never makes.
            const double V = std::bit_cast<double>(Next());
            return std::isnan(V) ? std::numeric_limits<double>::quiet_NaN() : V;
        }
        case 2:
            return std::bit_cast<double>(Next() & 0x800FFFFFFFFFFFFFu); // denormals
        case 3:
        case 4: {
            // Few significant bits.
            const std::uint64_t Kept = Next() >> Between(40, 63);
            return std::ldexp(static_cast<double>(Kept), static_cast<int>(Between(-40, 20))) *
                   Sign();
        }
        default:
            return Moderate(-64, 64);
        }
    }
    std::int64_t AnyInt64() {
        switch (Next() % 4) {
        case 0:
            return static_cast<std::int64_t>(Next());
        case 1:
            return Between(-1000, 1000);
        default:
            return static_cast<std::int64_t>(Next()) >> Between(1, 62);
        }
    }
};

// Each expression's inputs: Count random ones, near ties among them, after its edge cases.
// Visit(Name, Evaluate, Describe) for each: Evaluate.operator()<TReal>() gives the outcome with
// either type, Describe() the input as text.
template <typename TVisit> void ForEachCase(std::uint64_t Seed, std::int64_t Count, TVisit Visit) {
    TInputs In(Seed);
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Perspective.
    for (const std::int32_t Eye : {200, 300, 0, -1, 1, 2147483647}) {
        for (const double Z : {0.0, -0.0, -200.0, -300.0, -199.99999999999997, 1e300, -1e300, Inf,
                               -Inf, NaN, 0x1p-1074, -0x1p-1074, 1e-300, 5e-324}) {
            Visit(
                "perspective", [=]<typename R>() { return TExpressions<R>::Perspective(Eye, Z); },
                [=] { return Hex(Z) + " eye " + std::to_string(Eye); });
        }
    }
    for (std::int64_t I = 0; I < Count; ++I) {
        const auto Eye = static_cast<std::int32_t>(
            I % 3 == 0 ? In.Between(-2147483647 - 1, 2147483647) : In.Between(1, 2000));
        double Z = In.AnyDouble();
        if (I % 4 == 1) {
            Z = In.Nudge(-static_cast<double>(Eye)) * (1 + In.Moderate(-60, -20));
        } else if (I % 4 == 2) {
            Z = In.Moderate(-12, 12);
        }
        Visit(
            "perspective", [=]<typename R>() { return TExpressions<R>::Perspective(Eye, Z); },
            [=] { return Hex(Z) + " eye " + std::to_string(Eye); });
    }

    // Screen sums: RX * F + Center near half-integers.
    for (std::int64_t I = 0; I < Count; ++I) {
        const std::int64_t RX = I % 2 ? In.Between(-5000, 5000) : In.AnyInt64();
        const auto Center = static_cast<std::int32_t>(
            I % 5 == 0 ? static_cast<std::int32_t>(In.Next()) : In.Between(-4000, 4000));
        double F = I % 3 == 0 ? In.AnyDouble() : In.Moderate(-8, 4);
        if (I % 3 == 1 && RX != 0) {
            // A tie: RX * F + Center = k + 1/2.
            const double K = static_cast<double>(In.Between(-100000, 100000)) + 0.5;
            F = In.Nudge((K - Center) / static_cast<double>(RX));
        }
        Visit(
            "screen sum", [=]<typename R>() { return TExpressions<R>::ScreenSum(RX, F, Center); },
            [=] { return std::to_string(RX) + " * " + Hex(F) + " + " + std::to_string(Center); });
    }

    // Box depth.
    for (const double Z : {0x1p1023, 0x1.5555555555555p1023, 0x1.5555555555556p1023,
                           0x1.5555555555554p1023, -0x1.5555555555556p1023, 0x1.fffffffffffffp1023,
                           33.333333333333336, Inf, -Inf, NaN, 0.0}) {
        Visit(
            "box depth", [=]<typename R>() { return TExpressions<R>::BoxDepth(Z); },
            [=] { return Hex(Z); });
    }
    for (std::int64_t I = 0; I < Count / 4; ++I) {
        const double Z = I % 2 ? In.AnyDouble() : In.Nudge(0x1.5555555555555p1023);
        Visit(
            "box depth", [=]<typename R>() { return TExpressions<R>::BoxDepth(Z); },
            [=] { return Hex(Z); });
    }

    // Shading fraction.
    for (std::int64_t I = 0; I < Count; ++I) {
        const double Z = I % 4 == 0 ? In.AnyDouble() : In.Moderate(-30, 30);
        const double MinZ = I % 4 == 1 ? In.AnyDouble() : In.Moderate(-30, 30);
        const double D = I % 3 == 0 ? In.AnyDouble() : std::fabs(In.Moderate(5, 40));
        Visit(
            "shading", [=]<typename R>() { return TExpressions<R>::Shade(Z, MinZ, D); },
            [=] { return Hex(Z) + " " + Hex(MinZ) + " " + Hex(D); });
    }

    // Colour channels: every pair of channel values at the fractions of the trails and
    // around every half-integer between them.
    for (std::int32_t Ak = 0; Ak < 256; Ak += 5) {
        for (std::int32_t Bk = 0; Bk < 256; Bk += 3) {
            for (const double T :
                 {0.1, 0.2, 0.4, 0.6, 0.8, 0.5, -1.0 / 6, Inf, -Inf, 1e308, -1e308, 5e-324}) {
                Visit(
                    "channel", [=]<typename R>() { return TExpressions<R>::Channel(Ak, Bk, T); },
                    [=] { return std::to_string(Ak) + " " + std::to_string(Bk) + " " + Hex(T); });
            }
        }
    }
    for (std::int64_t I = 0; I < Count; ++I) {
        const auto Ak = static_cast<std::int32_t>(In.Between(0, 255));
        auto Bk = static_cast<std::int32_t>(In.Between(0, 255));
        if (Bk == Ak) {
            Bk = 255 - Ak;
        }
        double T = In.AnyDouble();
        if (I % 4 != 0 && Bk != Ak) {
            const double K = static_cast<double>(In.Between(-2, 256)) + 0.5;
            T = In.Nudge((K - Ak) / (Bk - Ak));
        }
        Visit(
            "channel", [=]<typename R>() { return TExpressions<R>::Channel(Ak, Bk, T); },
            [=] { return std::to_string(Ak) + " " + std::to_string(Bk) + " " + Hex(T); });
    }

    // Line steps and the points of a line.
    for (std::int64_t I = 0; I < Count; ++I) {
        const std::int64_t N = I % 2 ? In.Between(1, 5000) : In.Between(1, std::int64_t{1} << 33);
        const auto Difference = static_cast<std::int32_t>(
            I % 3 ? In.Between(-N, N) : static_cast<std::int32_t>(In.Next()));
        Visit(
            "line step", [=]<typename R>() { return TExpressions<R>::LineStep(Difference, N); },
            [=] { return std::to_string(Difference) + " / " + std::to_string(N); });
    }
    for (std::int64_t I = 0; I < Count; ++I) {
        const std::int64_t Steps = In.Between(1, std::int64_t{1} << 32);
        const std::int64_t At = In.Between(0, Steps);
        double Step = In.Moderate(-40, 0);
        if (I % 3 == 0) {
            Step = static_cast<double>(In.Between(-Steps, Steps)) / static_cast<double>(Steps);
        } else if (I % 3 == 1 && At != 0) {
            const double K = static_cast<double>(In.Between(-At, At)) + 0.5;
            Step = In.Nudge(K / static_cast<double>(At));
        }
        Visit(
            "line point", [=]<typename R>() { return TExpressions<R>::StepAt(At, Step); },
            [=] { return std::to_string(At) + " * " + Hex(Step); });
    }
    for (std::int64_t I = 0; I < Count / 8; ++I) {
        const std::int64_t At = In.AnyInt64();
        const double Step = In.AnyDouble();
        Visit(
            "line point", [=]<typename R>() { return TExpressions<R>::StepAt(At, Step); },
            [=] { return std::to_string(At) + " * " + Hex(Step); });
    }

    // Trail fades.
    for (std::int32_t Older = -1000; Older <= 1000; ++Older) {
        Visit(
            "trail fade", [=]<typename R>() { return TExpressions<R>::TrailFade(Older); },
            [=] { return std::to_string(Older); });
    }

    // Knocks: every amplitude of the program with the masses of the materials, then any.
    for (std::int32_t Amplitude = -100; Amplitude <= 100; ++Amplitude) {
        for (const double Mass : {0.3, 0.1, 0.2, 0.5, 1.0, 2.0, 0.0, -0.0, Inf, NaN}) {
            Visit(
                "knock",
                [=]<typename R>() { return TExpressions<R>::Knock(20.0, Amplitude, Mass); },
                [=] { return std::to_string(Amplitude) + " " + Hex(Mass); });
        }
    }
    for (std::int64_t I = 0; I < Count; ++I) {
        const auto Amplitude = static_cast<std::int32_t>(
            I % 2 ? In.Between(-1000, 1000) : static_cast<std::int32_t>(In.Next()));
        const double Mass = I % 3 ? In.Moderate(-10, 10) : In.AnyDouble();
        const double Strength = I % 5 ? 20.0 : In.AnyDouble();
        Visit(
            "knock",
            [=]<typename R>() { return TExpressions<R>::Knock(Strength, Amplitude, Mass); },
            [=] { return Hex(Strength) + " " + std::to_string(Amplitude) + " " + Hex(Mass); });
    }

    // Balance figures: near every half of a thousandth.
    for (const double Step : {0.0374, 0.0376, 0.0375, 0.0005, 0.0015, 0x1p53, 9223372036854774.0,
                              9223372036854775.0, 9223372036854776.0, Inf, NaN, -0.0}) {
        Visit(
            "balance", [=]<typename R>() { return TExpressions<R>::Balance(Step); },
            [=] { return Hex(Step); });
    }
    for (std::int64_t I = 0; I < Count; ++I) {
        double Step = In.AnyDouble();
        if (I % 2 == 0) {
            Step = In.Nudge((static_cast<double>(In.Between(0, 1000000)) + 0.5) / 1000.0);
        }
        Visit(
            "balance", [=]<typename R>() { return TExpressions<R>::Balance(Step); },
            [=] { return Hex(Step); });
    }

    // The operations on any values of a 64-bit significand, near each other and far apart.
    for (std::int64_t I = 0; I < Count; ++I) {
        const int Which = static_cast<int>(I % 4);
        const std::uint64_t SA = In.Next() | (std::uint64_t{1} << 63);
        std::uint64_t SB = I % 3 ? In.Next() | (std::uint64_t{1} << 63) : SA + In.Between(-4, 4);
        if (I % 7 == 0) {
            SB &= ~std::uint64_t{0} << In.Between(0, 63); // few bits: ties
        }
        const auto EA = static_cast<std::int32_t>(In.Between(-1200, 1000));
        const auto EB =
            static_cast<std::int32_t>(I % 2 ? EA + In.Between(-140, 140) : In.Between(-1200, 1000));
        const bool NA = In.Next() % 2 != 0;
        const bool NB = In.Next() % 2 != 0;
        const std::string Name = std::string("operation ") + "+-*/"[Which];
        Visit(
            Name.c_str(),
            [=]<typename R>() {
                R A = Parts<R>(SA, EA);
                R B = Parts<R>(SB, EB);
                return TExpressions<R>::Operation(Which, NA ? -A : A, NB ? -B : B);
            },
            [=] {
                return std::to_string(SA) + "p" + std::to_string(EA) + " " + std::to_string(SB) +
                       "p" + std::to_string(EB);
            });
    }
    for (std::int64_t I = 0; I < Count; ++I) {
        const double A = In.AnyDouble();
        const double B = I % 3 ? In.AnyDouble() : In.Nudge(A);
        const int Which = static_cast<int>(I % 4);
        const std::string Name = std::string("operation on doubles ") + "+-*/"[Which];
        Visit(
            Name.c_str(),
            [=]<typename R>() { return TExpressions<R>::Operation(Which, R(A), R(B)); },
            [=] { return Hex(A) + " " + Hex(B); });
    }
}

constexpr std::uint64_t Seed = 20261216;

#if WEFT_X87_EXTENDED

std::string Show(const TOutcome& O) {
    char Text[128];
    std::snprintf(
        Text, sizeof Text, "{%llx %llx %llx flags %llu}",
        static_cast<unsigned long long>(O.Values[0]), static_cast<unsigned long long>(O.Values[1]),
        static_cast<unsigned long long>(O.Values[2]), static_cast<unsigned long long>(O.Flags));
    return Text;
}

// Both forms of each value: the x87's bits and the portable form's.
std::pair<std::uint64_t, std::uint32_t> X87Bits(long double V) {
    std::uint64_t Significand = 0;
    std::uint16_t SignExponent = 0;
    std::memcpy(&Significand, &V, 8);
    std::memcpy(&SignExponent, reinterpret_cast<const char*>(&V) + 8, 2);
    return {Significand, SignExponent};
}

std::pair<std::uint64_t, std::uint32_t> X87Bits(TSoftExtended V) {
    const std::uint32_t Sign = V.IsNegative() ? 0x8000u : 0u;
    switch (V.Kind()) {
    case TSoftExtended::TKind::Zero:
        return {0, Sign};
    case TSoftExtended::TKind::Infinite:
    case TSoftExtended::TKind::NaN:
        return {V.Significand(), Sign | 0x7FFFu};
    case TSoftExtended::TKind::Finite:
        break;
    }
    return {V.Significand(), Sign | static_cast<std::uint32_t>(V.Exponent() + 63 + 16383)};
}

TEST(ExtendedRealTest, ConstantsAreTheLongDoubleLiterals) {
    EXPECT_EQ(X87Bits(ExtendedFromParts(0xA8F5C28F5C28F5C3u, -65)), X87Bits(0.33L));
    EXPECT_EQ(X87Bits(TSoftExtended::FromParts(false, 0xA8F5C28F5C28F5C3u, -65)), X87Bits(0.33L));
    EXPECT_EQ(X87Bits(ExtendedFromParts(0xFFFFFFFFFFFFFC00u, 960)), X87Bits(0x1p1024L - 0x1p970L));
    EXPECT_EQ(X87Bits(TSoftExtended::FromParts(false, 0xFFFFFFFFFFFFFC00u, 960)),
              X87Bits(0x1p1024L - 0x1p970L));
}

// Every operation of the soft form gives the x87's bits, on values and on the results of
// operations, ties and specials included.
TEST(ExtendedRealTest, OperationsGiveTheX87Bits) {
    TInputs In(Seed + 1);
    std::int64_t Checked = 0;
    for (std::int64_t I = 0; I < 500000 / Scale; ++I) {
        const double DA = In.AnyDouble();
        const double DB = I % 3 ? In.AnyDouble() : In.Nudge(DA);
        const std::int64_t IA = In.AnyInt64();
        const std::uint64_t SA = In.Next() | (std::uint64_t{1} << 63);
        std::uint64_t SB = SA + In.Between(-2, 2);
        if (I % 2) {
            SB = (In.Next() | (std::uint64_t{1} << 63)) & (~std::uint64_t{0} << In.Between(0, 63));
        }
        const auto EA = static_cast<std::int32_t>(In.Between(-1200, 1200));
        const auto EB = static_cast<std::int32_t>(EA + In.Between(-130, 130));
        const std::pair<long double, TSoftExtended> Values[] = {
            {DA, DA},
            {DB, DB},
            {static_cast<long double>(IA), TSoftExtended(IA)},
            {Parts<long double>(SA, EA), Parts<TSoftExtended>(SA, EA)},
            {-Parts<long double>(SB, EB), -Parts<TSoftExtended>(SB, EB)},
        };
        for (const auto& [HA, SoftA] : Values) {
            ASSERT_EQ(X87Bits(HA), X87Bits(SoftA)) << Hex(DA) << " " << IA << " " << SA;
        }
        const int A = static_cast<int>(In.Next() % 5);
        const int B = static_cast<int>(In.Next() % 5);
        const auto [HA0, SoftA] = Values[A];
        const auto [HB0, SoftB] = Values[B];
        for (int Which = 0; Which < 4; ++Which) {
            std::feclearexcept(FE_ALL_EXCEPT);
            // Read after the flags are cleared: the operation cannot be done before.
            volatile long double VA = HA0;
            volatile long double VB = HB0;
            const long double HA = VA;
            const long double HB = VB;
            volatile long double HR = Which == 0   ? HA + HB
                                      : Which == 1 ? HA - HB
                                      : Which == 2 ? HA * HB
                                                   : HA / HB;
            const std::uint64_t HardFlags = TakeFlags();
            const TSoftExtended SR = Which == 0   ? SoftA + SoftB
                                     : Which == 1 ? SoftA - SoftB
                                     : Which == 2 ? SoftA * SoftB
                                                  : SoftA / SoftB;
            const std::uint64_t SoftFlags = TakeFlags();
            const long double Hard = HR;
            ASSERT_EQ(X87Bits(Hard), X87Bits(SR))
                << "operation " << Which << " on " << A << " " << B << " of " << Hex(DA) << " "
                << Hex(DB) << " " << IA << " " << SA << "p" << EA << " " << SB << "p" << EB;
            ASSERT_EQ(HardFlags, SoftFlags) << "operation " << Which;
            ++Checked;
        }
    }
    EXPECT_EQ(Checked, 4 * 500000 / Scale);
}

// Each expression of the program gives the x87's results and flags on the same inputs.
TEST(ExtendedRealTest, ExpressionsGiveTheX87Results) {
    std::map<std::string, std::int64_t> Compared;
    std::int64_t Differ = 0;
    ForEachCase(Seed, 250000 / Scale, [&](const char* Name, auto Evaluate, auto Describe) {
        const TOutcome Hard = Evaluate.template operator()<long double>();
        const TOutcome Soft = Evaluate.template operator()<TSoftExtended>();
        if (!(Hard == Soft) && ++Differ <= 20) {
            ADD_FAILURE() << Name << " of " << Describe() << ": x87 " << Show(Hard) << ", soft "
                          << Show(Soft);
        }
        ++Compared[Name];
    });
    for (const auto& [Name, Count] : Compared) {
        std::printf("%-24s %lld inputs\n", Name.c_str(), static_cast<long long>(Count));
    }
    EXPECT_EQ(Differ, 0);
}

#endif

// The results of TExtended, the x87 or the portable form, hashed over the same seeded inputs:
// the same on every target. (On the x87 the test above shows the portable form agrees.)
TEST(ExtendedRealTest, ResultsHashAlikeOnEveryTarget) {
    std::uint64_t Hash = 14695981039346656037u;
    std::int64_t Count = 0;
    ForEachCase(Seed + 2, 60000, [&](const char*, auto Evaluate, auto) {
        const TOutcome O = Evaluate.template operator()<TExtended>();
        for (const std::uint64_t V : {O.Values[0], O.Values[1], O.Values[2], O.Flags}) {
            for (int Byte = 0; Byte < 64; Byte += 8) {
                Hash = (Hash ^ ((V >> Byte) & 0xFFu)) * 1099511628211u;
            }
        }
        ++Count;
    });
    std::printf("%lld inputs hash to %016llx\n", static_cast<long long>(Count),
                static_cast<unsigned long long>(Hash));
    EXPECT_EQ(Hash, 0xa02a753ec52e3bbfu);
}

} // namespace
} // namespace weft
