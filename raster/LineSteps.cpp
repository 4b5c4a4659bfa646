#include "raster/LineSteps.h"

#include <algorithm>

namespace weft {

// The steps are quotients evaluated with a 64-bit significand (TExtended) before being held as
// doubles.

namespace {

constexpr std::int64_t Wrap = std::int64_t{1} << 32;

// The first I of [Lo, Hi) for which Holds(I) is true, or Hi; Holds must be false, then true.
template <typename TPredicate>
std::int64_t FirstWhere(std::int64_t Lo, std::int64_t Hi, TPredicate Holds) {
    while (Lo < Hi) {
        const std::int64_t Mid = Lo + (Hi - Lo) / 2;
        if (Holds(Mid)) {
            Hi = Mid;
        } else {
            Lo = Mid + 1;
        }
    }
    return Lo;
}

// Which copy of the 32-bit range an unwrapped coordinate lies in.
std::int64_t Band(std::int64_t U) {
    return (U + Wrap / 2 + Wrap) / Wrap - 1;
}

std::int32_t Wrap32(std::int64_t U) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(U));
}

} // namespace

TLineAxis MakeLineAxis(std::int32_t From, std::int32_t Difference, std::int64_t N) {
    return {From, ToDouble(TExtended(Difference) / TExtended(N))};
}

TStepRange StepsInside(const TLineAxis& Axis, TStepRange Range, std::int32_t Limit) {
    if (Range.Empty() || Limit <= 0) {
        return {Range.First, Range.First};
    }
    const bool Rising = Axis.Step >= 0.0;
    // A wrapped coordinate lies in 0 .. Limit - 1 when its unwrapped value lies in one of the
    // copies of that window 2^32 apart; a line spans at most 2^31 + 1 values, so it meets at
    // most one of them.
    for (std::int64_t Base = -Wrap; Base <= Wrap; Base += Wrap) {
        const std::int64_t Low = Base;
        const std::int64_t High = Base + Limit; // one past the window
        TStepRange Inside;
        if (Rising) {
            Inside.First = FirstWhere(Range.First, Range.Last,
                                      [&](std::int64_t I) { return Axis.Unwrapped(I) >= Low; });
            Inside.Last = FirstWhere(Inside.First, Range.Last,
                                     [&](std::int64_t I) { return Axis.Unwrapped(I) >= High; });
        } else {
            Inside.First = FirstWhere(Range.First, Range.Last,
                                      [&](std::int64_t I) { return Axis.Unwrapped(I) < High; });
            Inside.Last = FirstWhere(Inside.First, Range.Last,
                                     [&](std::int64_t I) { return Axis.Unwrapped(I) < Low; });
        }
        if (!Inside.Empty()) {
            return Inside;
        }
    }
    return {Range.First, Range.First};
}

std::int64_t NextChange(const TLineAxis& Axis, std::int64_t I, std::int64_t Last) {
    const std::int64_t Here = Axis.Unwrapped(I);
    // The coordinate moves one way only, so "differs" turns true once and stays so.
    return FirstWhere(I + 1, Last, [&](std::int64_t J) { return Axis.Unwrapped(J) != Here; });
}

std::int32_t GreatestAt(const TLineAxis& Axis, std::int64_t First, std::int64_t Last) {
    const std::int64_t A = Axis.Unwrapped(First);
    const std::int64_t B = Axis.Unwrapped(Last - 1);
    std::int32_t Greatest = std::max(Wrap32(A), Wrap32(B));
    if (Band(A) != Band(B)) {
        // The coordinates wrap once within the steps: each side of the wrap is monotone, so
        // its greatest value is at one of its ends.
        const std::int64_t BandA = Band(A);
        const std::int64_t C = FirstWhere(
            First + 1, Last, [&](std::int64_t J) { return Band(Axis.Unwrapped(J)) != BandA; });
        Greatest = std::max({Greatest, Wrap32(Axis.Unwrapped(C - 1)), Wrap32(Axis.Unwrapped(C))});
    }
    return Greatest;
}

} // namespace weft
