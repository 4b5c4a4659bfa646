#include "raster/WordRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace weft {
namespace {

// Rows of every length up to a few vectors of the widest kind, starting at every word of a
// vector: the loops' heads, bodies and tails all show, and so does a word written outside.
constexpr std::int32_t LongestRow = 70;
constexpr std::int32_t Starts = 16;

// Three rows of Stride words, every word different, with the picture's rows running
// back through the memory as in a frame buffer.
struct TRows {
    static constexpr std::ptrdiff_t Stride = LongestRow + 2 * Starts;
    std::vector<std::uint32_t> Words = std::vector<std::uint32_t>(3 * Stride);
    std::uint32_t* FirstOf(std::int32_t Start) { return Words.data() + 2 * Stride + Start; }
    void Fill(std::uint32_t Seed) {
        for (std::size_t I = 0; I < Words.size(); ++I) {
            Words[I] = Seed * 0x9E3779B9u + static_cast<std::uint32_t>(I) * 0x01000193u;
        }
    }
};

TEST(WordRowsTest, FillsSetExactlyTheirWords) {
    for (std::int32_t Count = 0; Count <= LongestRow; ++Count) {
        for (std::int32_t Start = 0; Start < Starts; ++Start) {
            TRows Raw;
            Raw.Fill(7);
            TRows Colour = Raw;
            TRows Expected = Raw;
            TRows ExpectedColour = Raw;
            for (std::int32_t Row = 0; Row < 3; ++Row) {
                for (std::int32_t X = 0; X < Count; ++X) {
                    const std::ptrdiff_t I = (2 - Row) * TRows::Stride + Start + X;
                    Expected.Words[I] = 0x80FF0102u;
                    ExpectedColour.Words[I] = (ExpectedColour.Words[I] & 0xFF000000u) | 0x00FF0102u;
                }
            }
            FillWordRows(Raw.FirstOf(Start), -TRows::Stride, 3, Count, 0x80FF0102u);
            FillColourRows(Colour.FirstOf(Start), -TRows::Stride, 3, Count, 0x00FF0102u);
            ASSERT_EQ(Raw.Words, Expected.Words) << Count << " words from " << Start;
            ASSERT_EQ(Colour.Words, ExpectedColour.Words) << Count << " words from " << Start;
        }
    }
}

TEST(WordRowsTest, CopyMakesPixelsOpaqueAndTellsWhetherAnyChanged) {
    for (std::int32_t Count = 0; Count <= LongestRow; ++Count) {
        for (std::int32_t Start = 0; Start < Starts; ++Start) {
            TRows From;
            From.Fill(3);
            // What a viewer holds after the copy: every pixel opaque, the rest untouched.
            TRows Copied;
            Copied.Fill(11);
            std::vector<std::uint32_t> Expected = Copied.Words;
            for (std::int32_t X = 0; X < Count; ++X) {
                Expected[static_cast<std::size_t>(2 * TRows::Stride + Start + X)] =
                    From.FirstOf(Start)[X] | 0xFF000000u;
            }
            EXPECT_EQ(CopyOpaqueRow(From.FirstOf(Start), Copied.FirstOf(Start), Count), Count > 0);
            ASSERT_EQ(Copied.Words, Expected) << Count << " pixels from " << Start;
            // The same row again changes nothing.
            EXPECT_FALSE(CopyOpaqueRow(From.FirstOf(Start), Copied.FirstOf(Start), Count));
            // Nor does a fourth byte: the copy holds every pixel opaque whatever the buffer's.
            for (std::int32_t X = 0; X < Count; ++X) {
                From.FirstOf(Start)[X] ^= 0x5A000000u;
            }
            EXPECT_FALSE(CopyOpaqueRow(From.FirstOf(Start), Copied.FirstOf(Start), Count));
            // A single colour bit anywhere in the row does.
            for (std::int32_t X = 0; X < Count; ++X) {
                From.FirstOf(Start)[X] ^= 0x00010000u;
                ASSERT_TRUE(CopyOpaqueRow(From.FirstOf(Start), Copied.FirstOf(Start), Count))
                    << "pixel " << X << " of " << Count << " from " << Start;
                EXPECT_EQ(Copied.FirstOf(Start)[X], From.FirstOf(Start)[X] | 0xFF000000u);
            }
        }
    }
}

} // namespace
} // namespace weft
