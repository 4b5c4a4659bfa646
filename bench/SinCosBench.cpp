// The sine and cosine of one angle: SinCos (correctly rounded, the same everywhere) against the
// C library's std::sin and std::cos, as VecRotate took them before, and glibc's sincos, which
// works out both at once. Each case goes through the same 4,096 angles in turn, per set:
// "Rotation" from -pi to pi (what a rotation takes), "Large" up to 2^30 (reduced by the long
// reduction); the figure is the time of one pair.
#include "geometry/SinCos.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__GLIBC__)
#include <math.h>
#endif

namespace weft {
namespace {

std::vector<double> Angles(double Span) {
    std::vector<double> All;
    std::uint64_t State = 12345;
    for (int I = 0; I < 4096; ++I) {
        State = State * 6364136223846793005 + 1442695040888963407;
        All.push_back((static_cast<double>(State >> 11) * 0x1p-53 * 2.0 - 1.0) * Span);
    }
    return All;
}

enum class TWay { Ours, Library, LibrarySinCos };

void Pair(benchmark::State& State, TWay Way, double Span) {
    const std::vector<double> All = Angles(Span);
    std::size_t I = 0;
    for (auto _ : State) {
        const double A = All[I];
        I = (I + 1) % All.size();
        double S = 0.0;
        double C = 0.0;
        switch (Way) {
        case TWay::Ours: {
            const TSinCos R = SinCos(A);
            S = R.Sin;
            C = R.Cos;
            break;
        }
        case TWay::Library:
            S = std::sin(A);
            C = std::cos(A);
            break;
        case TWay::LibrarySinCos:
#if defined(__GLIBC__)
            ::sincos(A, &S, &C);
#endif
            break;
        }
        benchmark::DoNotOptimize(S);
        benchmark::DoNotOptimize(C);
    }
}

const bool Registered = [] {
    for (const auto& [SetName, Span] :
         {std::pair{"Rotation", 3.141592653589793}, std::pair{"Large", 0x1p30}}) {
        for (const auto& [WayName, Way] :
             {std::pair{"SinCos", TWay::Ours}, std::pair{"StdSinCos", TWay::Library},
              std::pair{"GlibcSincos", TWay::LibrarySinCos}}) {
#if !defined(__GLIBC__)
            if (Way == TWay::LibrarySinCos) {
                continue;
            }
#endif
            benchmark::RegisterBenchmark((std::string("SinCos/") + SetName + "/" + WayName).c_str(),
                                         Pair, Way, Span);
        }
    }
    return true;
}();

} // namespace
} // namespace weft
