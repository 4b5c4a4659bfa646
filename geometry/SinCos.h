// The sine and cosine of an angle in radians, each the double nearest the true value, for every
// double: the same bits on every processor and in every build, where the C library's may round
// either way (and differs between libraries, and between the variants one library picks for
// one processor or another).
#pragma once

namespace weft {

struct TSinCos {
    double Sin = 0.0;
    double Cos = 1.0;
};

// Both correctly rounded. A NaN or an infinity gives NaNs and raises invalid for an infinity,
// as the C library does. Otherwise it raises no flag but inexact.
//
// First in double-double arithmetic, with a bound on its error: where every value within the
// bound rounds to the same double, that is the answer; elsewhere (about once in 2^35 angles) the
// answer is SinCosExact's.
TSinCos SinCos(double Angle);

// The same, worked out in fixed-point words alone, with a bound on their error small enough
// for every double to round as its true value does. Some microseconds a call.
TSinCos SinCosExact(double Angle);

} // namespace weft
