/*
 * Checks colour blending and byte clamping with fixed tables, then with seeded random colours. The
 * tables pin single results: ties, extrapolation, infinite fractions and the dropped top byte. The
 * random test needs no recorded answers, because it compares a blend of whole colours with blends
 * of their separate channels. The tests share no changing state, so they can run in any order.
 */
#include "geometry/Color.h"
#include "geometry/MathError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace weft {
namespace {

// Colours are written 0x00BBGGRR: red in the low byte.
constexpr TColor Rgb(int R, int G, int B) {
    // Each argument must lie in 0 to 255, as nothing is masked here: a larger value would spill
    // into the next channel.
    return static_cast<TColor>(R) | static_cast<TColor>(G) << 8 | static_cast<TColor>(B) << 16;
}

struct TBlendCase {
    const char* Name;
    TColor A;
    TColor B;
    double T;
    TColor Expected;
};

// Each channel is (B - A) * T + A, rounded half to even and limited to a byte. In the first row 1,
// 3 and 5 become 0.5, 1.5 and 2.5, hence 0, 2 and 2. With an infinite T, equal channels would give
// 0 * infinity, which is NaN, so those rows expect the channel unchanged.
const TBlendCase BlendCases[] = {
    {"half way ties to even", Rgb(1, 3, 5), 0, 0.5, Rgb(0, 2, 2)},
    {"red toward blue", Rgb(255, 0, 0), Rgb(0, 0, 255), 0.5, Rgb(128, 0, 128)},
    {"top byte cleared at T = 0", 0xAB123456u, 0xAB123456u, 0.0, 0x00123456u},
    {"T = 1 gives B without its top byte", 0x11223344u, 0xFF556677u, 1.0, 0x00556677u},
    {"trail fade 0.2", 0xFFFFFF, 0, 0.2, 0xCCCCCC},
    {"trail fade 0.4", 0xFFFFFF, 0, 0.4, 0x999999},
    {"trail fade 0.6", 0xFFFFFF, 0, 0.6, 0x666666},
    {"trail fade 0.8", 0xFFFFFF, 0, 0.8, 0x333333},
    // -15 * 0.1 + 15 lies just below 13.5 with a 64-bit significand; a double gives 13.5.
    {"extended precision keeps 13.5- below the tie", Rgb(15, 0, 0), 0, 0.1, Rgb(13, 0, 0)},
    {"white half way", 0xFFFFFF, 0, 0.5, Rgb(128, 128, 128)},
    {"extrapolated brighter", Rgb(64, 64, 64), 0, -1.0 / 6, Rgb(75, 75, 75)},
    {"extrapolation capped at 255", Rgb(255, 0, 0), 0, -1.0 / 6, Rgb(255, 0, 0)},
    {"beyond B clamps to 0", Rgb(10, 200, 255), 0, 2.0, 0},
    {"huge T", Rgb(10, 200, 255), 0, 1e300, 0},
    {"huge negative T", Rgb(10, 0, 255), 0, -1e300, Rgb(255, 0, 255)},
    {"infinite T, equal channel kept", Rgb(10, 0, 20), Rgb(30, 0, 5),
     std::numeric_limits<double>::infinity(), Rgb(255, 0, 0)},
    {"minus infinite T", Rgb(10, 7, 20), Rgb(30, 7, 5), -std::numeric_limits<double>::infinity(),
     Rgb(0, 7, 255)},
};

TEST(BlendColorTest, InterpolatesRoundsAndClampsEachChannel) {
    for (const TBlendCase& C : BlendCases) {
        EXPECT_EQ(BlendColor(C.A, C.B, C.T), C.Expected) << C.Name;
    }
}

TEST(BlendColorTest, FractionThatIsNotANumberIsAnInvalidOperation) {
    EXPECT_THROW(BlendColor(0xFFFFFF, 0, std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
}

TEST(BlendColorTest, EachChannelBlendsOnItsOwn) {
    // Channels of equal values are worked out once; every channel must still come out as it
    // would alone, whatever the others hold.
    std::mt19937 Random(20240615);
    // The last but one has only two equal channels: red is 0x80, green and blue are 0x7F.
    const TColor Greys[] = {0x000000, 0xFFFFFF, 0x808080, 0x7F7F80, 0x0F0F0F};
    for (int I = 0; I < 20000; ++I) {
        const TColor A = I % 3 == 0 ? Greys[I % 5] : static_cast<TColor>(Random());
        // The mask applies to the random colour only. It leaves 16 values per channel, so two
        // channels of B often coincide.
        const TColor B = I % 4 == 0 ? Greys[(I / 4) % 5] : static_cast<TColor>(Random()) & 0x0F0F0F;
        // Reaches half a span beyond either end, so clamping is exercised too.
        const double T = std::uniform_real_distribution<double>(-0.5, 1.5)(Random);
        const TColor Blend = BlendColor(A, B, T);
        for (int Shift = 0; Shift <= 16; Shift += 8) {
            // The channel moves to the low byte with the others zero, and comparing the whole
            // result also requires those to stay zero.
            const TColor Alone = BlendColor(A >> Shift & 0xFFu, B >> Shift & 0xFFu, T);
            ASSERT_EQ(Blend >> Shift & 0xFFu, Alone) << std::hex << A << " " << B << " " << T;
        }
    }
}

TEST(ClampByteTest, LimitsToByteRange) {
    // A plain cast to a byte would turn -1 into 255 and 256 into 0.
    const struct {
        std::int32_t V;
        std::int32_t Expected;
    } Cases[] = {{-1, 0},
                 {0, 0},
                 {128, 128},
                 {255, 255},
                 {256, 255},
                 {std::numeric_limits<std::int32_t>::min(), 0},
                 {std::numeric_limits<std::int32_t>::max(), 255}};
    for (const auto& C : Cases) {
        EXPECT_EQ(ClampByte(C.V), C.Expected) << C.V;
    }
}

} // namespace
} // namespace weft
