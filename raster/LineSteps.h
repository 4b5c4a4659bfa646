// The steps of a line: which point each step lands on, and which steps can land inside a
// buffer, so that a line reaching far outside need not walk every one of its steps.
#pragma once

#include <cmath>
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
        return Start + std::llrintl(static_cast<long double>(I) * Step);
    }
    std::int32_t At(std::int64_t I) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unwrapped(I)));
    }
};

// To - From in 32-bit arithmetic that wraps.
std::int32_t Difference32(std::int32_t From, std::int32_t To);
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
