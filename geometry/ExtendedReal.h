// Reals with a 64-bit significand: the x87 extended format in which some expressions of the
// program are evaluated, on every processor.
//
// TExtended is the type those expressions use. Where long double is the x87 format (x86-64,
// with GCC or Clang) it is long double itself, and the hardware evaluates them. Elsewhere
// (ARM64, whose long double is a 113-bit quad) it is TSoftExtended: each operation takes the
// exact result of its operands, rounds it to a 64-bit significand, ties to even, and raises
// the floating-point flags the x87 raises for it. The expressions then round as they
// prescribe (ToDouble, RoundHalfEven), giving on every processor the results of the x87 with
// its precision control at 64 bits, as the program leaves it.
//
// Only the arithmetic the program needs is here: sums, differences, products and quotients of
// values that come from doubles and 64-bit integers, comparisons, and roundings to a double
// and to an integer. Such values stay far inside the exponent range of the x87 format (their
// exponents are held in 32 bits here), so neither its overflow nor its denormals are met; a
// signalling NaN is taken as a quiet one, and the inexact, underflow and denormal flags, which
// the program never reads, are not raised.
#pragma once

#include "geometry/Rounding.h"

#include <cfloat>
#include <cstdint>

namespace weft {

// 128-bit integers (GCC and Clang on 64-bit targets) hold exact products and quotients.
__extension__ typedef unsigned __int128 TUInt128;

class TSoftExtended {
public:
    enum class TKind : std::uint8_t { Zero, Finite, Infinite, NaN };

    constexpr TSoftExtended() = default;
    // Exactly the value given.
    TSoftExtended(double V);
    TSoftExtended(std::int64_t V);
    TSoftExtended(std::int32_t V) : TSoftExtended(static_cast<std::int64_t>(V)) {}
    // Significand x 2^Exponent, exactly (zero for a significand of 0).
    static TSoftExtended FromParts(bool Negative, std::uint64_t Significand, std::int32_t Exponent);

    // Each rounded to a 64-bit significand, ties to even.
    friend TSoftExtended operator+(TSoftExtended A, TSoftExtended B);
    friend TSoftExtended operator-(TSoftExtended A, TSoftExtended B);
    friend TSoftExtended operator*(TSoftExtended A, TSoftExtended B);
    friend TSoftExtended operator/(TSoftExtended A, TSoftExtended B);
    friend TSoftExtended operator-(TSoftExtended A) {
        A.Negative = !A.Negative;
        return A;
    }
    // The ordered comparisons raise the invalid-operation flag for a NaN, as the x87 code of
    // GCC and of Clang (with strict floating-point exceptions) does (fcomi); == and != raise
    // nothing (fucomi).
    friend bool operator==(TSoftExtended A, TSoftExtended B);
    friend bool operator<(TSoftExtended A, TSoftExtended B);
    friend bool operator<=(TSoftExtended A, TSoftExtended B);
    friend bool operator>(TSoftExtended A, TSoftExtended B) { return B < A; }
    friend bool operator>=(TSoftExtended A, TSoftExtended B) { return B <= A; }

    // The nearest double, ties to even: the second rounding of an expression that ends in a
    // double. Overflow gives an infinity and raises the overflow flag.
    double ToDouble() const;
    // Whether the value rounds to an integer of the 64-bit range (as FitsInt64(long double)).
    bool FitsInt64() const;
    // The nearest integer, ties to even; the value must fit (FitsInt64).
    std::int64_t RoundHalfEven() const;
    TSoftExtended Abs() const {
        TSoftExtended R = *this;
        R.Negative = false;
        return R;
    }

    TKind Kind() const { return Class; }
    bool IsNegative() const { return Negative; }
    // For a finite value: Significand x 2^Exponent, the significand's top bit set.
    std::uint64_t Significand() const { return Bits; }
    std::int32_t Exponent() const { return Exp; }

private:
    static TSoftExtended Special(TKind Kind, bool Negative, std::uint64_t Bits = 0);
    // The NaN of an invalid operation: the x87's "real indefinite".
    static TSoftExtended InvalidResult();
    // The quiet NaN that the x87 returns for an operation with NaN operands.
    static TSoftExtended NaNOperand(TSoftExtended A, TSoftExtended B);
    // The exact value (Negative, Magnitude x 2^Exponent, plus something below Magnitude's last
    // bit when Sticky) rounded to a 64-bit significand, ties to even.
    static TSoftExtended Round(bool Negative, TUInt128 Magnitude, std::int32_t Exponent,
                               bool Sticky);

    TKind Class = TKind::Zero;
    bool Negative = false;
    std::uint64_t Bits = 0;
    std::int32_t Exp = 0;
};

inline double ToDouble(TSoftExtended V) {
    return V.ToDouble();
}
inline bool FitsInt64(TSoftExtended V) {
    return V.FitsInt64();
}
inline std::int64_t RoundHalfEven(TSoftExtended V) {
    return V.RoundHalfEven();
}
inline TSoftExtended Abs(TSoftExtended V) {
    return V.Abs();
}

// The x87 extended format as the hardware's long double.
inline double ToDouble(long double V) {
    return static_cast<double>(V);
}
inline long double Abs(long double V) {
    return __builtin_fabsl(V);
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define WEFT_X87_EXTENDED 1
using TExtended = long double;
#else
#define WEFT_X87_EXTENDED 0
using TExtended = TSoftExtended;
#endif

// Significand x 2^Exponent as a TExtended: how a constant of a 64-bit significand that is not
// a double (a long double literal such as 0.33L) is written for every target.
inline TExtended ExtendedFromParts(std::uint64_t Significand, std::int32_t Exponent) {
#if WEFT_X87_EXTENDED
    return __builtin_ldexpl(static_cast<long double>(Significand), Exponent);
#else
    return TSoftExtended::FromParts(false, Significand, Exponent);
#endif
}

} // namespace weft
