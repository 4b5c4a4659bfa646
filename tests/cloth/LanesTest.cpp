// The lane test that decides when the fast step must work out the normals it discards: each
// lane type tells a value at or above the bound, or NaN of either sign, from one below it, in
// every lane, and raises no floating-point flag doing so.
#include "cloth/FastPhysics.h"
#include "cloth/LanesScalar.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>

#include "cloth/LanesSse2.h"
#include "cloth/TargetRegion.h"

WEFT_BEGIN_AVX2
#include "cloth/LanesAvx2.h"
WEFT_END_TARGET

WEFT_BEGIN_AVX512
#include "cloth/LanesAvx512.h"
WEFT_END_TARGET
#endif

namespace weft {
namespace {

// Bit K of the result is NotBelow for lane K of Values.
using TNotBelowBits = std::function<std::uint32_t(const double* Values, double Bound)>;

std::uint32_t ScalarBits(const double* Values, double Bound) {
    return TScalarLanes::NotBelow(*Values, Bound) ? 1u : 0u;
}

#if defined(__x86_64__)
std::uint32_t Sse2Bits(const double* Values, double Bound) {
    return static_cast<std::uint32_t>(
        _mm_movemask_pd(TSse2Lanes::NotBelow(TSse2Lanes::Load(Values), TSse2Lanes::Splat(Bound))));
}

WEFT_BEGIN_AVX2
std::uint32_t Avx2Bits(const double* Values, double Bound) {
    return static_cast<std::uint32_t>(_mm256_movemask_pd(
        TAvx2Lanes::NotBelow(TAvx2Lanes::Load(Values), TAvx2Lanes::Splat(Bound))));
}
WEFT_END_TARGET

WEFT_BEGIN_AVX512
std::uint32_t Avx512Bits(const double* Values, double Bound) {
    return TAvx512Lanes::NotBelow(TAvx512Lanes::Load(Values), TAvx512Lanes::Splat(Bound));
}
WEFT_END_TARGET
#endif

struct TLaneType {
    TStepPath Path;
    int Width;
    TNotBelowBits Bits;
};

std::vector<TLaneType> LaneTypes() {
    std::vector<TLaneType> All{{TStepPath::Scalar, 1, ScalarBits}};
#if defined(__x86_64__)
    All.push_back({TStepPath::Sse2, 2, Sse2Bits});
    All.push_back({TStepPath::Avx2, 4, Avx2Bits});
    All.push_back({TStepPath::Avx512, 8, Avx512Bits});
#endif
    return All;
}

void PrintTo(const TLaneType& Type, std::ostream* Out) {
    *Out << StepPathName(Type.Path);
}

class LanesNotBelow : public ::testing::TestWithParam<TLaneType> {};

TEST_P(LanesNotBelow, TellsValuesAtOrAboveTheBoundAndNaNsQuietlyInEveryLane) {
    const TLaneType& Type = GetParam();
    if (!StepPathAvailable(Type.Path)) {
        GTEST_SKIP() << StepPathName(Type.Path) << " is not available on this processor";
    }
    constexpr double Bound = 0x1p400;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        double Value;
        bool NotBelow;
    };
    const TCase Cases[] = {
        {0.0, false},
        {-0.0, false},
        {1.0, false},
        {std::nextafter(Bound, 0.0), false},
        {Bound, true},
        {std::nextafter(Bound, Inf), true},
        {std::numeric_limits<double>::max(), true},
        {Inf, true},
        {-Inf, false},
        {-Bound, false},
        {NaN, true},
        {-NaN, true}, // the sign of the NaN an invalid operation makes on this processor
    };
    for (const TCase& C : Cases) {
        for (int Lane = 0; Lane < Type.Width; ++Lane) {
            SCOPED_TRACE(::testing::Message() << std::hexfloat << C.Value << " in lane " << Lane);
            double Values[8] = {};
            Values[Lane] = C.Value;
            std::feclearexcept(FE_ALL_EXCEPT);
            const std::uint32_t Bits = Type.Bits(Values, Bound);
            EXPECT_EQ(0, std::fetestexcept(FE_ALL_EXCEPT));
            EXPECT_EQ(C.NotBelow ? 1u << Lane : 0u, Bits);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, LanesNotBelow, ::testing::ValuesIn(LaneTypes()),
                         [](const auto& Info) {
                             return std::string(StepPathName(Info.param.Path));
                         });

} // namespace
} // namespace weft
