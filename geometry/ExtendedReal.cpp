#include "geometry/ExtendedReal.h"

#include <bit>
#include <cfenv>
#include <limits>
#include <utility>

namespace weft {

namespace {

using TU128 = TUInt128;

constexpr std::uint64_t TopBit = std::uint64_t{1} << 63;

// The number of significant bits of V.
std::int32_t BitLength(TU128 V) {
    const auto High = static_cast<std::uint64_t>(V >> 64);
    if (High != 0) {
        return 128 - std::countl_zero(High);
    }
    return 64 - std::countl_zero(static_cast<std::uint64_t>(V));
}

// Whether Kept, with Rest of Shift bits below it (0 < Shift <= 64) and something more below
// those when Sticky, rounds up to nearest, ties to even.
bool RoundsUp(std::uint64_t Kept, TU128 Rest, std::int32_t Shift, bool Sticky) {
    const TU128 Half = TU128{1} << (Shift - 1);
    return Rest > Half || (Rest == Half && (Sticky || (Kept & 1u) != 0));
}

void Raise(int Flags) {
    std::feraiseexcept(Flags);
}

} // namespace

TSoftExtended TSoftExtended::Special(TKind Kind, bool Negative, std::uint64_t Bits) {
    TSoftExtended R;
    R.Class = Kind;
    R.Negative = Negative;
    R.Bits = Bits;
    return R;
}

TSoftExtended TSoftExtended::InvalidResult() {
    Raise(FE_INVALID);
    return Special(TKind::NaN, true, TopBit | (TopBit >> 1));
}

TSoftExtended TSoftExtended::NaNOperand(TSoftExtended A, TSoftExtended B) {
    // Of two NaNs the x87 returns the one of the larger significand, of equal ones the
    // positive one.
    if (A.Class != TKind::NaN) {
        return B;
    }
    if (B.Class != TKind::NaN) {
        return A;
    }
    if (A.Bits != B.Bits) {
        return B.Bits > A.Bits ? B : A;
    }
    return A.Negative ? B : A;
}

TSoftExtended TSoftExtended::Round(bool Negative, TU128 Magnitude, std::int32_t Exponent,
                                   bool Sticky) {
    if (Magnitude == 0) {
        return Special(TKind::Zero, Negative);
    }
    TSoftExtended R;
    R.Class = TKind::Finite;
    R.Negative = Negative;
    const std::int32_t Length = BitLength(Magnitude);
    if (Length <= 64) {
        // Exact: the callers pass Sticky only with more than 64 bits.
        R.Bits = static_cast<std::uint64_t>(Magnitude) << (64 - Length);
        R.Exp = Exponent - (64 - Length);
        return R;
    }
    const std::int32_t Shift = Length - 64;
    auto Kept = static_cast<std::uint64_t>(Magnitude >> Shift);
    const TU128 Rest = Magnitude & ((TU128{1} << Shift) - 1);
    R.Exp = Exponent + Shift;
    if (RoundsUp(Kept, Rest, Shift, Sticky)) {
        ++Kept;
        if (Kept == 0) {
            Kept = TopBit;
            ++R.Exp;
        }
    }
    R.Bits = Kept;
    return R;
}

TSoftExtended::TSoftExtended(double V) {
    const auto Word = std::bit_cast<std::uint64_t>(V);
    Negative = (Word >> 63) != 0;
    const auto Biased = static_cast<std::int32_t>((Word >> 52) & 0x7FF);
    const std::uint64_t Fraction = Word & ((std::uint64_t{1} << 52) - 1);
    if (Biased == 0x7FF) {
        Class = Fraction == 0 ? TKind::Infinite : TKind::NaN;
        // The x87 form of a NaN: the integer bit, the quiet bit, the rest of the payload.
        Bits = Fraction == 0 ? TopBit : TopBit | (TopBit >> 1) | (Fraction << 11);
        return;
    }
    std::uint64_t Whole = Fraction;
    std::int32_t Exponent = -1074;
    if (Biased != 0) {
        Whole |= std::uint64_t{1} << 52;
        Exponent = Biased - 1075;
    }
    if (Whole == 0) {
        return; // Class is Zero
    }
    const int Lead = std::countl_zero(Whole);
    Class = TKind::Finite;
    Bits = Whole << Lead;
    Exp = Exponent - Lead;
}

TSoftExtended::TSoftExtended(std::int64_t V) {
    Negative = V < 0;
    const std::uint64_t Magnitude =
        Negative ? 0 - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V);
    if (Magnitude == 0) {
        Negative = false;
        return;
    }
    const int Lead = std::countl_zero(Magnitude);
    Class = TKind::Finite;
    Bits = Magnitude << Lead;
    Exp = -Lead;
}

TSoftExtended TSoftExtended::FromParts(bool Negative, std::uint64_t Significand,
                                       std::int32_t Exponent) {
    return Round(Negative, Significand, Exponent, false);
}

TSoftExtended operator+(TSoftExtended A, TSoftExtended B) {
    using TKind = TSoftExtended::TKind;
    if (A.Class == TKind::NaN || B.Class == TKind::NaN) {
        return TSoftExtended::NaNOperand(A, B);
    }
    if (A.Class == TKind::Infinite || B.Class == TKind::Infinite) {
        if (A.Class == TKind::Infinite && B.Class == TKind::Infinite && A.Negative != B.Negative) {
            return TSoftExtended::InvalidResult();
        }
        return A.Class == TKind::Infinite ? A : B;
    }
    if (A.Class == TKind::Zero) {
        if (B.Class == TKind::Zero) {
            return TSoftExtended::Special(TKind::Zero, A.Negative && B.Negative);
        }
        return B;
    }
    if (B.Class == TKind::Zero) {
        return A;
    }
    // A the larger in magnitude.
    if (B.Exp > A.Exp || (B.Exp == A.Exp && B.Bits > A.Bits)) {
        std::swap(A, B);
    }
    // A with 62 bits below its significand: a sum stays below 2^127, and B, shifted by the
    // difference of the exponents, keeps every bit while that is at most 62. Beyond that B is
    // smaller than half a unit of those 62 bits, and what it loses is only sticky.
    const std::uint32_t Apart = static_cast<std::uint32_t>(A.Exp - B.Exp);
    const TU128 MA = TU128{A.Bits} << 62;
    TU128 MB = 0;
    bool Sticky = false;
    if (Apart < 126) {
        MB = (TU128{B.Bits} << 62) >> Apart;
        Sticky = (MB << Apart) != (TU128{B.Bits} << 62);
    } else {
        Sticky = true;
    }
    const std::int32_t Exponent = A.Exp - 62;
    if (A.Negative == B.Negative) {
        return TSoftExtended::Round(A.Negative, MA + MB, Exponent, Sticky);
    }
    TU128 Difference = MA - MB;
    if (Sticky) {
        // The exact difference lies strictly between Difference - 1 and Difference.
        --Difference;
    }
    if (Difference == 0) {
        return TSoftExtended::Special(TKind::Zero, false);
    }
    return TSoftExtended::Round(A.Negative, Difference, Exponent, Sticky);
}

TSoftExtended operator-(TSoftExtended A, TSoftExtended B) {
    if (A.Class == TSoftExtended::TKind::NaN || B.Class == TSoftExtended::TKind::NaN) {
        return TSoftExtended::NaNOperand(A, B);
    }
    return A + (-B);
}

TSoftExtended operator*(TSoftExtended A, TSoftExtended B) {
    using TKind = TSoftExtended::TKind;
    if (A.Class == TKind::NaN || B.Class == TKind::NaN) {
        return TSoftExtended::NaNOperand(A, B);
    }
    const bool Negative = A.Negative != B.Negative;
    if (A.Class == TKind::Infinite || B.Class == TKind::Infinite) {
        if (A.Class == TKind::Zero || B.Class == TKind::Zero) {
            return TSoftExtended::InvalidResult();
        }
        return TSoftExtended::Special(TKind::Infinite, Negative, TopBit);
    }
    if (A.Class == TKind::Zero || B.Class == TKind::Zero) {
        return TSoftExtended::Special(TKind::Zero, Negative);
    }
    return TSoftExtended::Round(Negative, TU128{A.Bits} * B.Bits, A.Exp + B.Exp, false);
}

TSoftExtended operator/(TSoftExtended A, TSoftExtended B) {
    using TKind = TSoftExtended::TKind;
    if (A.Class == TKind::NaN || B.Class == TKind::NaN) {
        return TSoftExtended::NaNOperand(A, B);
    }
    const bool Negative = A.Negative != B.Negative;
    if (A.Class == TKind::Infinite) {
        if (B.Class == TKind::Infinite) {
            return TSoftExtended::InvalidResult();
        }
        return TSoftExtended::Special(TKind::Infinite, Negative, TopBit);
    }
    if (B.Class == TKind::Infinite) {
        return TSoftExtended::Special(TKind::Zero, Negative);
    }
    if (B.Class == TKind::Zero) {
        if (A.Class == TKind::Zero) {
            return TSoftExtended::InvalidResult();
        }
        Raise(FE_DIVBYZERO);
        return TSoftExtended::Special(TKind::Infinite, Negative, TopBit);
    }
    if (A.Class == TKind::Zero) {
        return TSoftExtended::Special(TKind::Zero, Negative);
    }
    // A.Bits x 2^64 / B.Bits lies in (2^63, 2^65): at least 64 bits of quotient, one more when
    // it is below 2^64, so that the remainder alone is sticky.
    const TU128 Dividend = TU128{A.Bits} << 64;
    TU128 Quotient = Dividend / B.Bits;
    TU128 Remainder = Dividend - Quotient * B.Bits;
    std::int32_t Exponent = A.Exp - B.Exp - 64;
    if ((Quotient >> 64) == 0) {
        Remainder <<= 1;
        Quotient <<= 1;
        if (Remainder >= B.Bits) {
            Remainder -= B.Bits;
            Quotient |= 1u;
        }
        --Exponent;
    }
    return TSoftExtended::Round(Negative, Quotient, Exponent, Remainder != 0);
}

namespace {

// -1, 0 or 1 as A is below, equal to or above B; neither is a NaN.
int Compare(TSoftExtended A, TSoftExtended B) {
    using TKind = TSoftExtended::TKind;
    const auto SignOf = [](TSoftExtended V) {
        return V.Kind() == TKind::Zero ? 0 : (V.IsNegative() ? -1 : 1);
    };
    const int SA = SignOf(A);
    const int SB = SignOf(B);
    if (SA != SB) {
        return SA < SB ? -1 : 1;
    }
    if (SA == 0) {
        return 0;
    }
    int Magnitude = 0;
    if (A.Kind() == TKind::Infinite || B.Kind() == TKind::Infinite) {
        Magnitude = (A.Kind() == TKind::Infinite ? 1 : 0) - (B.Kind() == TKind::Infinite ? 1 : 0);
    } else if (A.Exponent() != B.Exponent()) {
        Magnitude = A.Exponent() < B.Exponent() ? -1 : 1;
    } else if (A.Significand() != B.Significand()) {
        Magnitude = A.Significand() < B.Significand() ? -1 : 1;
    }
    return SA * Magnitude;
}

bool Unordered(TSoftExtended A, TSoftExtended B) {
    return A.Kind() == TSoftExtended::TKind::NaN || B.Kind() == TSoftExtended::TKind::NaN;
}

} // namespace

bool operator==(TSoftExtended A, TSoftExtended B) {
    return !Unordered(A, B) && Compare(A, B) == 0;
}

bool operator<(TSoftExtended A, TSoftExtended B) {
    if (Unordered(A, B)) {
        Raise(FE_INVALID);
        return false;
    }
    return Compare(A, B) < 0;
}

bool operator<=(TSoftExtended A, TSoftExtended B) {
    if (Unordered(A, B)) {
        Raise(FE_INVALID);
        return false;
    }
    return Compare(A, B) <= 0;
}

double TSoftExtended::ToDouble() const {
    const std::uint64_t Sign = Negative ? TopBit : 0;
    constexpr std::uint64_t InfinityBits = std::uint64_t{0x7FF} << 52;
    switch (Class) {
    case TKind::Zero:
        return std::bit_cast<double>(Sign);
    case TKind::Infinite:
        return std::bit_cast<double>(Sign | InfinityBits);
    case TKind::NaN:
        return std::bit_cast<double>(Sign | InfinityBits |
                                     ((Bits >> 11) & ((std::uint64_t{1} << 52) - 1)));
    case TKind::Finite:
        break;
    }
    // The value lies in [2^Top, 2^(Top + 1)).
    std::int32_t Top = Exp + 63;
    const std::int32_t Shift = Top >= -1022 ? 11 : 11 + (-1022 - Top);
    if (Shift > 64) {
        return std::bit_cast<double>(Sign); // below half the smallest denormal
    }
    std::uint64_t Kept = Shift == 64 ? 0 : Bits >> Shift;
    const TU128 Rest = TU128{Bits} & ((TU128{1} << Shift) - 1);
    if (RoundsUp(Kept, Rest, Shift, false)) {
        ++Kept;
    }
    if (Top < -1022) {
        // A denormal, or the smallest normal double when rounded up to 2^52: its bits are
        // those of the significand as they stand.
        return std::bit_cast<double>(Sign | Kept);
    }
    if (Kept == std::uint64_t{1} << 53) {
        Kept >>= 1;
        ++Top;
    }
    if (Top > 1023) {
        Raise(FE_OVERFLOW);
        return std::bit_cast<double>(Sign | InfinityBits);
    }
    return std::bit_cast<double>(Sign | (static_cast<std::uint64_t>(Top + 1023) << 52) |
                                 (Kept & ((std::uint64_t{1} << 52) - 1)));
}

bool TSoftExtended::FitsInt64() const {
    // As FitsInt64(long double): -2^63 <= V < 2^63 - 1/2, the two compared as the x87 does.
    return *this >= FromParts(true, TopBit, 0) && *this < FromParts(false, ~std::uint64_t{0}, -1);
}

std::int64_t TSoftExtended::RoundHalfEven() const {
    if (Class == TKind::Zero) {
        return 0;
    }
    if (Class != TKind::Finite || Exp > 0) {
        return std::numeric_limits<std::int64_t>::min(); // the x87's integer indefinite: the value
                                                         // does not fit
    }
    std::uint64_t Magnitude = 0;
    if (Exp == 0) {
        Magnitude = Bits;
    } else if (-Exp <= 64) {
        const std::int32_t Shift = -Exp;
        Magnitude = Shift == 64 ? 0 : Bits >> Shift;
        const TU128 Rest = TU128{Bits} & ((TU128{1} << Shift) - 1);
        if (RoundsUp(Magnitude, Rest, Shift, false)) {
            ++Magnitude;
        }
    }
    return static_cast<std::int64_t>(Negative ? 0 - Magnitude : Magnitude);
}

} // namespace weft
