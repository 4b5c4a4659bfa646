// A header shared by the code of both sides of the trap program (TrapMain.cpp, TrapRegion.cpp).
#pragma once

namespace weft {

// Out of line, so that the program keeps one copy of it for every caller.
[[gnu::noinline]] inline double HalfAndOne(double X) {
    return X * 0.5 + 1.0;
}

} // namespace weft
