// SinCos against MPFR over ten million angles, 4,886 in every binade (./dev long); every
// sixteenth of them through the exact path alone too.
#include "MpfrSinCos.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace weft {
namespace {

TEST(SinCosMpfrLong, TenMillionAnglesOverEveryBinade) {
    const std::vector<double> Angles = AnglesOfEveryBinade(4886, 2);
    ASSERT_GE(Angles.size(), 10'000'000u);
    ExpectMpfrBits(Angles, &SinCos, "SinCos");
    std::vector<double> Some;
    for (std::size_t I = 0; I < Angles.size(); I += 16) {
        Some.push_back(Angles[I]);
    }
    ExpectMpfrBits(Some, &SinCosExact, "SinCosExact");
}

} // namespace
} // namespace weft
