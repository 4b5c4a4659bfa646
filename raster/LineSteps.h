// The steps of a line: which point each step lands on, and which steps can land inside a
// buffer, so that a line reaching far outside need not walk every one of its steps.
#pragma once

#include "geometry/ExtendedReal.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace weft {

// Step I of a line lands, on each axis, at Start + round(I * Step): Step is the axis's
// difference divided by the number of steps, held as a double; the product is rounded with a
// 64-bit significand (exact for I * Step while I < 2048), ties to even, and the sum is wrapped
// to 32 bits.
struct TLineAxis {
    std::int32_t Start = 0;
    double Step = 0.0;

    // The sum before the wrap: monotone in I, never more than 2^32 from zero.
    std::int64_t Unwrapped(std::int64_t I) const {
        return Start + RoundHalfEven(TExtended(I) * Step);
    }
    std::int32_t At(std::int64_t I) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unwrapped(I)));
    }
};

// Lines of at most this many steps can be walked in integers (TAxisWalk): for them the step
// d / N rounded to a double equals the quotient taken with a 64-bit significand and then
// rounded to a double, its magnitude is 0 or at least 2^-11, and I * Step is exact in 64 bits.
inline constexpr std::int64_t ShortLineLimit = 2047;

// The magnitude of the step Magnitude / N (0 <= Magnitude < N <= ShortLineLimit) held as a
// double, in units of 2^-64. For N < 2^11 the double quotient equals the quotient rounded
// first to a 64-bit significand and then to a double: a quotient of integers with such a
// divisor lies more than half a unit of the 64-bit significand away from every midpoint
// between two doubles that it does not equal, so the first rounding cannot land on one. Being
// 0 or at least 2^-11, it has no bits below 2^-63: times 2^63 it is a whole number below 2^63.
constexpr std::uint64_t StepFraction(std::int64_t Magnitude, std::int64_t N) {
    const double Quotient = static_cast<double>(Magnitude) / static_cast<double>(N);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(Quotient * 0x1p63)) << 1;
}

// The step fractions of lines of up to TabledSteps steps, worked out when the program is
// built: a mesh line or a trail segment is rarely longer, and a division is the slowest part
// of setting a line up. Entry N * (N - 1) / 2 + Magnitude.
inline constexpr std::int64_t TabledSteps = 48;
inline constexpr auto StepFractions = [] {
    std::array<std::uint64_t, TabledSteps*(TabledSteps + 1) / 2> Table{};
    for (std::int64_t N = 1; N <= TabledSteps; ++N) {
        for (std::int64_t Magnitude = 0; Magnitude < N; ++Magnitude) {
            Table[static_cast<std::size_t>(N * (N - 1) / 2 + Magnitude)] =
                StepFraction(Magnitude, N);
        }
    }
    return Table;
}();

// The coordinates Start + round(I * Step) of TLineAxis for I = 0, 1, 2, ..., with the same
// rounding, in exact integer arithmetic. For a line of at most ShortLineLimit steps, Step is
// a multiple of 2^-63 in -1 .. 1, so I * Step + 1/2 splits exactly into a whole part, kept as
// the coordinate Start + floor(I * Step + 1/2), and a fraction in units of 2^-64. That floor is
// the rounding to nearest except at a tie (a fraction of zero), where an odd result must go
// one down to the even one; only a step with few significant bits can meet a tie (MayTie).
class TAxisWalk {
public:
    TAxisWalk() = default;
    // The step of Difference over N steps, 0 < N <= ShortLineLimit and |Difference| <= N.
    TAxisWalk(std::int32_t Start, std::int32_t Difference, std::int64_t N)
        : Start(static_cast<std::uint32_t>(Start)), Coordinate(static_cast<std::uint32_t>(Start)) {
        const std::int64_t Magnitude = Difference < 0 ? -std::int64_t{Difference} : Difference;
        if (Magnitude == N) {
            WholeStep = Difference < 0 ? ~0u : 1u;
            return;
        }
        const std::uint64_t Fraction64 =
            N <= TabledSteps ? StepFractions[static_cast<std::size_t>(N * (N - 1) / 2 + Magnitude)]
                             : StepFraction(Magnitude, N);
        // A negative step is -1 plus the fraction 1 - |Step|.
        FractionStep = Difference < 0 ? 0 - Fraction64 : Fraction64;
        WholeStep = Difference < 0 ? ~0u : 0u;
    }

    // Whether some step can land exactly half way between two integers: I * Step is then an
    // odd multiple of 1/2, which for I < 2^11 needs a step with no bits below 2^-11.
    bool MayTie() const {
        return FractionStep != 0 && (FractionStep & ((std::uint64_t{1} << 53) - 1)) == 0;
    }
    // The coordinate of the current step, wrapped to 32 bits, for a walk that cannot tie.
    std::int32_t At() const { return static_cast<std::int32_t>(Coordinate); }
    // The same for any walk: at a tie an odd offset from the start goes down to the even one.
    std::int32_t AtWithTies() const {
        const std::uint32_t Down = (Fraction == 0 ? 1u : 0u) & (Coordinate - Start);
        return static_cast<std::int32_t>(Coordinate - Down);
    }
    // For a caller that keeps the coordinate itself: advances the fraction alone and tells
    // whether the coordinate moves one further than WholeStep this step.
    bool AdvanceFraction() { return __builtin_add_overflow(Fraction, FractionStep, &Fraction); }
    // floor(Step): -1, 0 or 1.
    std::int32_t Whole() const { return static_cast<std::int32_t>(WholeStep); }
    // Whether the coordinate moves by exactly Whole every step (|Step| is 0 or 1).
    bool Even() const { return FractionStep == 0; }
    void Advance() {
        const bool Carry = __builtin_add_overflow(Fraction, FractionStep, &Fraction);
        Coordinate += WholeStep + static_cast<std::uint32_t>(Carry);
    }

private:
    std::uint32_t Start = 0;
    std::uint32_t Coordinate = 0;                    // Start + floor(I * Step + 1/2)
    std::uint64_t Fraction = std::uint64_t{1} << 63; // of I * Step + 1/2, in units of 2^-64
    std::uint64_t FractionStep = 0;                  // of Step, in units of 2^-64
    std::uint32_t WholeStep = 0;                     // floor(Step): -1, 0 or 1, wrapped
};

// To - From in 32-bit arithmetic that wraps.
inline std::int32_t Difference32(std::int32_t From, std::int32_t To) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(To) -
                                     static_cast<std::uint32_t>(From));
}
// The axis of a line of N steps (N > 0) from From along Difference.
TLineAxis MakeLineAxis(std::int32_t From, std::int32_t Difference, std::int64_t N);

// The steps First, First + 1, ..., Last - 1.
struct TStepRange {
    std::int64_t First = 0;
    std::int64_t Last = 0;

    bool Empty() const { return First >= Last; }
};

// The steps of Range whose coordinate on Axis lies in 0 .. Limit - 1: again a range, since the
// coordinate moves one way only and cannot wrap round to the buffer a second time.
TStepRange StepsInside(const TLineAxis& Axis, TStepRange Range, std::int32_t Limit);
// The first step after I, and before Last, at which Axis's coordinate differs from that of
// step I; Last when there is none.
std::int64_t NextChange(const TLineAxis& Axis, std::int64_t I, std::int64_t Last);
// The greatest coordinate on Axis of the steps First .. Last - 1 (First < Last), after the wrap.
std::int32_t GreatestAt(const TLineAxis& Axis, std::int64_t First, std::int64_t Last);

} // namespace weft
