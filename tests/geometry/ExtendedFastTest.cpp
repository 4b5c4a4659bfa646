// The fast form of the expressions of a 64-bit significand (ExtendedFast.h) against the x87's
// long double on x86-64 and against TSoftExtended everywhere (which the x87 holds to the bit in
// ExtendedRealTest): seeded random inputs of every kind (any bits, every exponent, subnormals,
// zeros, signs, huge and tiny) and inputs built to lie at or next to the ties of each rounding,
// the half-integers of the roundings to an integer and the midpoints between doubles of the
// quotients' second rounding. What the fast form decides must be the reference's result; what
// it leaves undecided the program evaluates with TSoftExtended, so that must be rare inside
// the ranges the form claims.
//
// A sample runs with the tests; DISABLED_ManyInputs, 10^8 inputs and more, is the long check
// (ctest -L long).
#include "geometry/ExtendedFast.h"
#include "geometry/Color.h"
#include "geometry/ExtendedReal.h"

#include "RandomDoubles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace weft {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr std::int64_t QuickCount = 20000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr std::int64_t QuickCount = 20000;
#else
constexpr std::int64_t QuickCount = 600000;
#endif
#else
constexpr std::int64_t QuickCount = 600000;
#endif

// The program's expressions, written as the program writes them, in TReal.
template <typename TReal> struct TReference {
    static bool Perspective(std::int32_t Eye, double Z, double& F) {
        const TReal E = Eye;
        const TReal Divisor = E + TReal(Z);
        if (Divisor == TReal(0.0)) {
            return false;
        }
        F = ToDouble(E / Divisor);
        return true;
    }
    static bool ScreenSum(std::int64_t R, double F, std::int32_t C, std::int64_t& Sum) {
        const TReal V = TReal(R) * F + C;
        if (!FitsInt64(V)) {
            return false;
        }
        Sum = RoundHalfEven(V);
        return true;
    }
    static double Shade(double Z, double MinZ, double D) {
        return ToDouble((TReal(Z) - TReal(MinZ)) / D);
    }
    static std::int32_t Channel(std::int32_t K, std::int32_t Ak, double T) {
        TReal V = TReal(K) * TReal(T) + Ak;
        if (V < TReal(-1.0)) {
            V = -1.0;
        } else if (V > TReal(256.0)) {
            V = 256.0;
        }
        return ClampByte(static_cast<std::int32_t>(RoundHalfEven(V)));
    }
};

std::string Hex(double V) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%a", V);
    return Text;
}

class TInputs : public test::TRandomDoubles {
public:
    using TRandomDoubles::TRandomDoubles;

    // A double of any kind.
    double AnyDouble() {
        static constexpr double Specials[] = {0.0,
                                              -0.0,
                                              1.0,
                                              -1.0,
                                              0.5,
                                              std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::max(),
                                              std::numeric_limits<double>::min(),
                                              std::numeric_limits<double>::denorm_min(),
                                              0x1p800,
                                              -0x1p800,
                                              0x1p24,
                                              0x1p23,
                                              0x1p-700};
        switch (Next() % 6) {
        case 0:
            return Nudge(Specials[Next() % std::size(Specials)]);
        case 1: {
            const double V = std::bit_cast<double>(Next());
            return std::isnan(V) ? std::numeric_limits<double>::quiet_NaN() : V;
        }
        case 2:
            return std::bit_cast<double>(Next() & 0x800FFFFFFFFFFFFFu); // subnormals
        case 3: {
            const std::uint64_t Kept = Next() >> Between(11, 63); // few significant bits
            return std::ldexp(static_cast<double>(Kept), static_cast<int>(Between(-60, 20))) *
                   Sign();
        }
        default:
            return Moderate(-1100, 1100);
        }
    }
};

// Counts of one expression's inputs: how many, how many the fast form left undecided, how
// many it got wrong (the first few reported).
struct TTally {
    const char* Name;
    std::int64_t Inputs = 0;
    std::int64_t Undecided = 0;
    std::int64_t Rounded = 0;
    std::int64_t Wrong = 0;
    // Decided inputs whose value with a 64-bit significand lies on a tie of the rounding that
    // follows: a half-integer, or a midpoint between two doubles (where the x87 rounds twice).
    std::int64_t Ties = 0;
    // Undecided inputs inside the ranges the form claims: quotients next to a 64-bit tie,
    // which the caller leaves to TSoftExtended.
    std::int64_t NearTies = 0;

    void Note(TFastForm Form) {
        ++Inputs;
        Undecided += Form == TFastForm::Undecided ? 1 : 0;
        Rounded += Form == TFastForm::Rounded ? 1 : 0;
    }
    void Fail(const std::string& What) {
        if (++Wrong <= 10) {
            ADD_FAILURE() << Name << ": " << What;
        }
    }
    void Print() const {
        std::printf("%-22s %12lld inputs, %10lld rounded, %8lld undecided, %8lld on a tie, %lld "
                    "next to a 64-bit tie\n",
                    Name, static_cast<long long>(Inputs), static_cast<long long>(Rounded),
                    static_cast<long long>(Undecided), static_cast<long long>(Ties),
                    static_cast<long long>(NearTies));
    }
};

// Whether V lies half way between two doubles: its 11 bits below a double's are 1000...
bool BetweenDoubles(TSoftExtended V) {
    return V.Kind() == TSoftExtended::TKind::Finite && (V.Significand() & 0x7FFu) == 0x400u &&
           V.Exponent() + 63 >= -1022;
}

// Whether V is an odd multiple of 1/2.
bool HalfInteger(TSoftExtended V) {
    if (V.Kind() != TSoftExtended::TKind::Finite || V.Exponent() > -1 || V.Exponent() < -64) {
        return false;
    }
    const int Below = -V.Exponent(); // bits below the point
    const std::uint64_t Fraction =
        Below == 64 ? V.Significand() : V.Significand() & ((std::uint64_t{1} << Below) - 1);
    return Fraction == std::uint64_t{1} << (Below - 1);
}

// The references an input is checked against: the x87 where there is one, TSoftExtended
// everywhere (on the x87, both).
template <typename TCheck> void AgainstEachReference(TCheck Check) {
#if WEFT_X87_EXTENDED
    Check.template operator()<long double>();
#endif
    Check.template operator()<TSoftExtended>();
}

struct TTallies {
    TTally Perspective{"perspective"};
    TTally ScreenSum{"screen sum"};
    TTally Place{"screen place"};
    TTally Shade{"shading fraction"};
    TTally Channel{"channel"};
    TTally NearChannel{"channel from near T"};

    void Print() const {
        for (const TTally* T : {&Perspective, &ScreenSum, &Place, &Shade, &Channel, &NearChannel}) {
            T->Print();
        }
    }
    std::int64_t Wrong() const {
        return Perspective.Wrong + ScreenSum.Wrong + Place.Wrong + Shade.Wrong + Channel.Wrong +
               NearChannel.Wrong;
    }
};

void CheckPerspective(TTallies& Tally, std::int32_t Eye, double Z) {
    double F = 0.0;
    const TFastForm Form = ExactPerspective(Eye, Z, F);
    Tally.Perspective.Note(Form);
    if (Form == TFastForm::Undecided) {
        const bool InRange = Eye != 0 && std::fabs(Z) < 0x1p800 && Eye + Z != 0.0;
        Tally.Perspective.NearTies += InRange ? 1 : 0;
        return;
    }
    const TSoftExtended E = Eye;
    Tally.Perspective.Ties += BetweenDoubles(E / (E + TSoftExtended(Z))) ? 1 : 0;
    AgainstEachReference([&]<typename TReal>() {
        double Expected = 0.0;
        if (!TReference<TReal>::Perspective(Eye, Z, Expected)) {
            Tally.Perspective.Fail("decided a zero divisor for " + Hex(Z));
        } else if (std::bit_cast<std::uint64_t>(F) != std::bit_cast<std::uint64_t>(Expected)) {
            Tally.Perspective.Fail(std::to_string(Eye) + " / (" + std::to_string(Eye) + " + " +
                                   Hex(Z) + "): " + Hex(F) + ", not " + Hex(Expected));
        }
    });
}

void CheckScreenSum(TTallies& Tally, std::int64_t R, double F, std::int32_t C) {
    std::int64_t Sum = 0;
    const TFastForm Form = ExactScreenSum(R, F, C, Sum);
    Tally.ScreenSum.Note(Form);
    if (Form == TFastForm::Undecided) {
        return;
    }
    Tally.ScreenSum.Ties += HalfInteger(TSoftExtended(R) * F + C) ? 1 : 0;
    AgainstEachReference([&]<typename TReal>() {
        std::int64_t Expected = 0;
        if (!TReference<TReal>::ScreenSum(R, F, C, Expected) || Sum != Expected) {
            Tally.ScreenSum.Fail(std::to_string(R) + " * " + Hex(F) + " + " + std::to_string(C) +
                                 ": " + std::to_string(Sum) + ", not " + std::to_string(Expected));
        }
    });
}

void CheckPlace(TTallies& Tally, std::int32_t Eye, double Z, std::int64_t RX, std::int64_t RY,
                std::int32_t CX, std::int32_t CY) {
    std::int64_t X = 0;
    std::int64_t Y = 0;
    const TFastForm Form = FastScreenPlace(Eye, Z, RX, RY, CX, CY, X, Y);
    Tally.Place.Note(Form);
    if (Form == TFastForm::Undecided) {
        return;
    }
    AgainstEachReference([&]<typename TReal>() {
        double F = 0.0;
        std::int64_t EX = 0;
        std::int64_t EY = 0;
        if (!TReference<TReal>::Perspective(Eye, Z, F) ||
            !TReference<TReal>::ScreenSum(RX, F, CX, EX) ||
            !TReference<TReal>::ScreenSum(RY, F, CY, EY) || X != EX || Y != EY) {
            Tally.Place.Fail("eye " + std::to_string(Eye) + " Z " + Hex(Z) + " at " +
                             std::to_string(RX) + ", " + std::to_string(RY) + ": " +
                             std::to_string(X) + ", " + std::to_string(Y) + ", not " +
                             std::to_string(EX) + ", " + std::to_string(EY));
        }
    });
}

void CheckShade(TTallies& Tally, double Z, double MinZ, double D) {
    double T = 0.0;
    const TFastForm Form = ExactShadeFraction(Z, MinZ, D, T);
    Tally.Shade.Note(Form);
    if (Form == TFastForm::Undecided) {
        const bool InRange = std::fabs(Z) < 0x1p800 && std::fabs(MinZ) < 0x1p800 &&
                             std::fabs(D) < 0x1p100 && std::fabs(D) >= 0x1p-100 &&
                             (Z == MinZ || std::fabs(Z - MinZ) >= 0x1p-700);
        Tally.Shade.NearTies += InRange ? 1 : 0;
        return;
    }
    Tally.Shade.Ties += BetweenDoubles((TSoftExtended(Z) - TSoftExtended(MinZ)) / D) ? 1 : 0;
    AgainstEachReference([&]<typename TReal>() {
        const double Expected = TReference<TReal>::Shade(Z, MinZ, D);
        if (std::bit_cast<std::uint64_t>(T) != std::bit_cast<std::uint64_t>(Expected)) {
            Tally.Shade.Fail("(" + Hex(Z) + " - " + Hex(MinZ) + ") / " + Hex(D) + ": " + Hex(T) +
                             ", not " + Hex(Expected));
        }
    });
}

void CheckChannel(TTallies& Tally, std::int32_t K, std::int32_t Ak, double T) {
    std::int32_t V = 0;
    const TFastForm Form = FastChannel(K, Ak, T, V);
    Tally.Channel.Note(Form);
    if (Form == TFastForm::Undecided) {
        return;
    }
    Tally.Channel.Ties += HalfInteger(TSoftExtended(K) * TSoftExtended(T) + Ak) ? 1 : 0;
    AgainstEachReference([&]<typename TReal>() {
        const std::int32_t Expected = TReference<TReal>::Channel(K, Ak, T);
        if (V != Expected) {
            Tally.Channel.Fail(std::to_string(K) + " * " + Hex(T) + " + " + std::to_string(Ak) +
                               ": " + std::to_string(V) + ", not " + std::to_string(Expected));
        }
    });
}

// The channel of the shading from the fraction in plain doubles: the value the program's T
// gives.
void CheckNearChannel(TTallies& Tally, std::int32_t K, std::int32_t Ak, double Z, double MinZ,
                      double D) {
    double TNear = 0.0;
    if (!NearShadeFraction(Z, MinZ, D, TNear)) {
        return;
    }
    std::int32_t V = 0;
    const TFastForm Form = RoundedChannel(K, Ak, TNear, V);
    Tally.NearChannel.Note(Form);
    if (Form == TFastForm::Undecided) {
        return;
    }
    AgainstEachReference([&]<typename TReal>() {
        const double T = TReference<TReal>::Shade(Z, MinZ, D);
        const std::int32_t Expected = TReference<TReal>::Channel(K, Ak, T);
        if (V != Expected) {
            Tally.NearChannel.Fail(std::to_string(K) + " * " + Hex(T) + " (near " + Hex(TNear) +
                                   ") + " + std::to_string(Ak) + ": " + std::to_string(V) +
                                   ", not " + std::to_string(Expected));
        }
    });
}

// Count rounds of inputs: each round one input of every kind of each expression.
TTallies CheckInputs(std::uint64_t Seed, std::int64_t Count) {
    TTallies Tally;
    TInputs In(Seed);
    for (std::int64_t I = 0; I < Count; ++I) {
        const int Kind = static_cast<int>(I % 4);
        // The perspective: the program's eye, others, any; Z of any kind, near -Eye, moderate,
        // and Z that put the quotient next to a midpoint between two doubles.
        const auto Eye = static_cast<std::int32_t>(
            Kind == 0 ? 300
                      : (Kind == 1 ? In.Between(1, 2000) : static_cast<std::int32_t>(In.Next())));
        double Z = In.Moderate(-12, 12);
        switch (In.Next() % 4) {
        case 0:
            Z = In.AnyDouble();
            break;
        case 1:
            Z = In.Nudge(-static_cast<double>(Eye)) * (1 + In.Moderate(-60, -20));
            break;
        case 2: {
            // F next to a midpoint m: E / (E + Z) = m for Z = E / m - E.
            const double F0 = In.Moderate(-4, 2);
            const double M = F0 + (std::nextafter(F0, 2 * F0) - F0) / 2;
            Z = In.Nudge(static_cast<double>(Eye) / M - static_cast<double>(Eye));
            break;
        }
        default:
            break;
        }
        CheckPerspective(Tally, Eye, Z);

        // Screen sums: small and large R, centres of a frame and any; F near the ties.
        const std::int64_t R =
            Kind == 0 ? In.Between(-5000, 5000)
                      : (Kind == 1 ? In.Between(-(std::int64_t{1} << 26), std::int64_t{1} << 26)
                                   : static_cast<std::int64_t>(In.Next()) >> In.Between(1, 63));
        const auto C = static_cast<std::int32_t>(Kind == 3 ? static_cast<std::int32_t>(In.Next())
                                                           : In.Between(-4000, 4000));
        double F = In.Moderate(-8, 4);
        if (I % 3 == 0) {
            F = In.AnyDouble();
        } else if (I % 3 == 1 && R != 0) {
            const double Tie = static_cast<double>(In.Between(-100000, 100000)) + 0.5;
            F = In.Nudge((Tie - C) / static_cast<double>(R));
        }
        CheckScreenSum(Tally, R, F, C);

        // The screen place: both sums, the fast form deciding from F in doubles or exactly.
        const std::int64_t RY = Kind == 2 ? R : In.Between(-3000, 3000);
        CheckPlace(Tally, Kind == 3 ? Eye : 300, Z, In.Between(-3000, 3000), RY, C,
                   static_cast<std::int32_t>(In.Between(-3000, 3000)));
        if (I % 2 == 0 && R != 0 && std::abs(R) < 100000) {
            // RX * F + CX at a tie: F = 1/2 (Z = Eye) and odd RX, or F a few units off a tie.
            const std::int64_t RX = In.Between(-5000, 5000) | 1;
            const double Tie = static_cast<double>(In.Between(-5000, 5000)) + 0.5;
            const double FTie = In.Nudge((Tie - C) / static_cast<double>(RX));
            CheckPlace(Tally, 300, I % 4 == 0 ? 300.0 : 300.0 / FTie - 300.0, RX, RY, C, C);
        }

        // Shading: moderate depths and boxes, any values, fractions next to midpoints.
        double SZ = In.Moderate(-10, 10);
        double MinZ = Kind == 0 ? -In.Moderate(-4, 8) * In.Sign() : In.Moderate(-10, 10);
        double D = std::fabs(In.Moderate(5, 12));
        if (Kind == 1) {
            SZ = In.AnyDouble();
            MinZ = In.Next() % 2 ? In.AnyDouble() : MinZ;
            D = In.Next() % 2 ? In.AnyDouble() : D;
        } else if (Kind == 2) {
            const double T0 = In.Moderate(-6, 0);
            const double M = T0 + (std::nextafter(T0, 2 * T0) - T0) / 2;
            SZ = In.Nudge(MinZ + M * D);
        }
        CheckShade(Tally, SZ, MinZ, D);

        // Channels: every kind of T, T next to the ties of each channel value.
        const auto Ak = static_cast<std::int32_t>(In.Between(0, 255));
        auto Bk = static_cast<std::int32_t>(In.Between(0, 255));
        if (Bk == Ak) {
            Bk = 255 - Ak;
        }
        const std::int32_t K = Bk - Ak;
        double T = Kind == 0 ? In.AnyDouble() : In.Moderate(-12, 2);
        if (Kind >= 2) {
            const double Tie = static_cast<double>(In.Between(-2, 256)) + 0.5;
            T = In.Nudge((Tie - Ak) / K);
        }
        CheckChannel(Tally, K, Ak, T);
        // The shading's channels from the near fraction, also where the fraction lies next to
        // a channel's tie (blended toward black: K = -Ak).
        const std::int32_t Shaded = Ak == 0 ? 1 : Ak;
        double NZ = SZ;
        if (Kind >= 2) {
            const double Tie = static_cast<double>(In.Between(0, Shaded)) + 0.5;
            NZ = In.Nudge(MinZ + In.Nudge((Shaded - Tie) / Shaded) * D);
        }
        CheckNearChannel(Tally, -Shaded, Shaded, NZ, MinZ, D);
    }
    return Tally;
}

TEST(ExtendedFastTest, EdgeCases) {
    TTallies Tally;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Values[] = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             1.0,
                             -1.0,
                             1.5,
                             2.5,
                             300.0,
                             -300.0,
                             -299.99999999999994,
                             -300.00000000000006,
                             0x1p-1074,
                             -0x1p-1074,
                             0x1p-1022,
                             1e-300,
                             1e300,
                             0x1p800,
                             0x1.fffffffffffffp799,
                             0x1p24,
                             0x1.fffffffffffffp23,
                             0x1p23,
                             0.1,
                             1.0 / 3,
                             -1.0 / 6,
                             127.5,
                             2e9,
                             Inf,
                             -Inf,
                             NaN};
    for (const double A : Values) {
        for (const std::int32_t Eye : {300, 200, 1, -1, 0, 2147483647, -2147483647 - 1}) {
            CheckPerspective(Tally, Eye, A);
            CheckPlace(Tally, Eye, A, 7, -3, 400, 300);
        }
        for (const double B : Values) {
            for (const std::int64_t R : {0, 1, -1, 3, 7, 255, -255, 1 << 26, -(1 << 26)}) {
                for (const std::int32_t C : {0, 400, -1, 2147483647}) {
                    CheckScreenSum(Tally, R, A, C);
                }
            }
            for (const double D : {50.0, 60.0, 0.5, 1e30, 0x1p100, 0x1p-100, 1e-300, Inf, NaN}) {
                CheckShade(Tally, A, B, D);
                for (const std::int32_t Ak : {1, 15, 128, 255}) {
                    CheckNearChannel(Tally, -Ak, Ak, A, B, D);
                }
            }
        }
        for (const std::int32_t Ak : {0, 1, 15, 127, 128, 255}) {
            for (const std::int32_t K : {-255, -128, -15, -1, 1, 2, 127, 255}) {
                CheckChannel(Tally, K, Ak, A);
            }
        }
    }
    // The blends of the program's own cases: 15 toward 0 by 0.1 lies just below 13.5, 255 at
    // half way ties to the even 128.
    std::int32_t V = 0;
    ASSERT_NE(FastChannel(-15, 15, 0.1, V), TFastForm::Undecided);
    EXPECT_EQ(V, 13);
    ASSERT_NE(FastChannel(-255, 255, 0.5, V), TFastForm::Undecided);
    EXPECT_EQ(V, 128);
    Tally.Print();
    EXPECT_EQ(Tally.Wrong(), 0);
}

// Quotients within 2^-30 units of a tie of their 64-bit rounding (a numerator of few bits over
// a divisor 2^k (1 + 2^-52), say) are left undecided, to TSoftExtended, which agrees with the
// x87 there too.
TEST(ExtendedFastTest, QuotientsNextToA64BitTieAreLeftUndecided) {
    struct TShade {
        double Z;
        double D;
    };
    for (const TShade C :
         {TShade{0x1.3c5p+10, 0x1.0000000000001p+23}, TShade{0x1.15ap+23, 0x1.fffffffffffffp+23},
          TShade{0x1.aa5p-14, 0x1.0000000000003p+24}}) {
        double T = 0.0;
        EXPECT_EQ(ExactShadeFraction(C.Z, 0.0, C.D, T), TFastForm::Undecided) << Hex(C.Z);
#if WEFT_X87_EXTENDED
        EXPECT_EQ(TReference<TSoftExtended>::Shade(C.Z, 0.0, C.D),
                  TReference<long double>::Shade(C.Z, 0.0, C.D));
#endif
    }
    double F = 0.0;
    EXPECT_EQ(ExactPerspective(16, -0x1.a9d741c61a87cp-55, F), TFastForm::Undecided);
}

TEST(ExtendedFastTest, RandomInputsAndTies) {
    const TTallies Tally = CheckInputs(20270103, QuickCount);
    Tally.Print();
    EXPECT_EQ(Tally.Wrong(), 0);
    // Inside their ranges the forms decide: what is left undecided is out of range (a
    // channel from the near fraction next to a tie is left to the exact fraction, by design).
    EXPECT_LT(Tally.Channel.Undecided, Tally.Channel.Inputs / 4);
    // The inputs met the ties of each rounding that follows a 64-bit one.
    for (const TTally* T : {&Tally.Perspective, &Tally.ScreenSum, &Tally.Shade, &Tally.Channel}) {
        EXPECT_GT(T->Ties, 0) << T->Name;
    }
}

// The blend of every pair of channel values at fractions of every kind, as the program calls
// it, in the three forms.
TEST(ExtendedFastTest, BlendsAlikeInEveryForm) {
    TInputs In(77);
    std::int64_t Differ = 0;
    for (int I = 0; I < 20000; ++I) {
        const auto A = static_cast<TColor>(In.Next());
        const auto B = static_cast<TColor>(In.Next() % 4 ? 0 : In.Next());
        double T = I % 2 ? In.AnyDouble() : In.Moderate(-8, 1);
        if (std::isnan(T)) {
            T = 0.5;
        }
        const TColor Soft = BlendColorIn(TExtendedForm::Soft, A, B, T);
        const TColor Fast = BlendColorIn(TExtendedForm::Fast, A, B, T);
        Differ += Soft != Fast ? 1 : 0;
        EXPECT_EQ(BlendColor(A, B, T), Soft);
#if WEFT_X87_EXTENDED
        EXPECT_EQ(BlendColorIn(TExtendedForm::X87, A, B, T), Soft);
#endif
    }
    EXPECT_EQ(Differ, 0);
}

TEST(ExtendedFastTest, DISABLED_ManyInputs) {
    // 100 million rounds of about seven inputs each, against the x87 and TSoftExtended.
    const TTallies Tally = CheckInputs(20270104, 100000000);
    Tally.Print();
    EXPECT_EQ(Tally.Wrong(), 0);
}

} // namespace
} // namespace weft
