#include "raster/FastBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

namespace weft {
namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::vector<std::uint8_t> Bytes(const BMFast& B) {
    return {B.Pixels, B.Pixels + B.Size};
}

std::vector<std::uint8_t> BytesAt(const BMFast& B, std::int32_t Offset, int Count) {
    return {B.Pixels + Offset, B.Pixels + Offset + Count};
}

// A small 4-byte buffer whose every pixel differs, so a read of the wrong pixel shows.
class FastBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        Buffer.Setup(9, 5, 4); // 8 x 5
        for (std::int32_t Y = 0; Y < Buffer.Height; ++Y) {
            for (std::int32_t X = 0; X < Buffer.Width; ++X) {
                Buffer.SetRaw(X, Y, 1000 + 10 * Y + X);
            }
        }
    }
    BMFast Buffer;
};

TEST(FastBitmapSetupTest, PaintBoxOf441By329) {
    BMFast B;
    B.Setup(441, 329, 4);
    EXPECT_TRUE(B.Ready);
    EXPECT_EQ(B.Width, 440);
    EXPECT_EQ(B.Height, 329);
    EXPECT_EQ(B.BytesPerPixel, 4);
    EXPECT_EQ(B.Size, 579040);
    EXPECT_EQ(Bytes(B), std::vector<std::uint8_t>(579040, 0));
}

TEST(FastBitmapSetupTest, WidthRoundsDownToAMultipleOf4) {
    const struct {
        std::int32_t W;
        std::int32_t Width;
    } Cases[] = {{441, 440}, {443, 440}, {444, 444}, {3, 0}, {4, 4}, {0, 0}, {-7, 0}};
    for (const auto& C : Cases) {
        BMFast B;
        B.Setup(C.W, 2, 4);
        EXPECT_EQ(B.Width, C.Width) << C.W;
        EXPECT_EQ(B.Size, 4 * C.Width * 2) << C.W;
    }
}

TEST(FastBitmapSetupTest, EmptyBufferIgnoresEverything) {
    for (const auto& [W, H] :
         {std::pair{0, 0}, std::pair{100, 0}, std::pair{-8, 10}, std::pair{Int32Min, Int32Min}}) {
        BMFast B;
        B.Setup(W, H, 4);
        EXPECT_EQ(B.Size, 0);
        B.SetPixel(0, 0, 0xFFFFFF);
        B.SetRaw(0, 0, 1);
        B.FillRect(0, 0, B.Width - 1, B.Height - 1, 0xFFFFFF);
        B.FillRaw(0, 0, B.Width - 1, B.Height - 1, 7);
        EXPECT_EQ(B.GetRaw(0, 0), -1);
    }
}

TEST(FastBitmapSetupTest, SizeBeyond32BitsIsRefused) {
    BMFast B;
    EXPECT_THROW(B.Setup(40000, 20000, 4), std::bad_alloc);
    EXPECT_FALSE(B.Ready);
    EXPECT_EQ(B.Pixels, nullptr);
    EXPECT_THROW(B.Setup(Int32Max, Int32Max, 4), std::bad_alloc);
}

TEST(FastBitmapSetupTest, PixelSizeOutside1To4IsRefused) {
    for (const std::int32_t Bpp : {0, 5, -4}) {
        BMFast B;
        EXPECT_THROW(B.Setup(8, 8, Bpp), std::invalid_argument) << Bpp;
        EXPECT_FALSE(B.Ready);
    }
}

TEST(FastBitmapSetupTest, ReleasedBufferIsEmpty) {
    BMFast B;
    B.Setup(8, 8, 4);
    B.Release();
    EXPECT_FALSE(B.Ready);
    B.SetPixel(1, 1, 0xFFFFFF); // must not touch the memory given back
    B.FillRect(0, 0, 7, 7, 0xFFFFFF);
    EXPECT_EQ(B.GetRaw(1, 1), -1);
}

TEST_F(FastBitmapTest, RowsAreStoredBottomUp) {
    // (0, 0) is the top-left corner of the picture and lies in the last memory row.
    EXPECT_EQ(Buffer.Offset(0, 0), (Buffer.Height - 1) * Buffer.Width * 4);
    EXPECT_EQ(Buffer.Offset(0, Buffer.Height - 1), 0);
    EXPECT_EQ(Buffer.Offset(3, 2), (3 + 2 * 8) * 4);
    std::int32_t Raw = 0;
    std::memcpy(&Raw, Buffer.Pixels + Buffer.Offset(5, 1), 4);
    EXPECT_EQ(Raw, 1015);
}

TEST_F(FastBitmapTest, OffsetWrapsIn32Bits) {
    // (X + (Height - 1 - Y) * Width) * 4, each step wrapped to 32 bits.
    EXPECT_EQ(Buffer.Offset(Int32Max, 4), -4);
    EXPECT_EQ(Buffer.Offset(0, Int32Min), static_cast<std::int32_t>(0x80000004u * 8u * 4u));
}

TEST_F(FastBitmapTest, ColourIsStoredBlueGreenRed) {
    Buffer.SetRaw(2, 3, 0);
    Buffer.SetPixel(2, 3, 0x000000FF); // pure red
    EXPECT_EQ(BytesAt(Buffer, Buffer.Offset(2, 3), 4), (std::vector<std::uint8_t>{0, 0, 0xFF, 0}));
    EXPECT_EQ(Buffer.GetRaw(2, 3), 0x00FF0000);
    Buffer.SetRaw(2, 3, 0x7F000000);
    Buffer.SetPixel(2, 3, 0xAA332211);
    EXPECT_EQ(Buffer.GetRaw(2, 3), 0x7F112233) << "the fourth byte stays";
}

TEST_F(FastBitmapTest, RawValueIsStoredLowByteFirst) {
    Buffer.SetRaw(7, 4, -1000000);
    EXPECT_EQ(BytesAt(Buffer, Buffer.Offset(7, 4), 4),
              (std::vector<std::uint8_t>{0xC0, 0xBD, 0xF0, 0xFF}));
    EXPECT_EQ(Buffer.GetRaw(7, 4), -1000000);
}

TEST_F(FastBitmapTest, WritesOutsideChangeNothing) {
    const std::vector<std::uint8_t> Before = Bytes(Buffer);
    const std::int32_t W = Buffer.Width;
    const std::int32_t H = Buffer.Height;
    const std::pair<std::int32_t, std::int32_t> Outside[] = {
        {W, 0}, {-1, 0}, {0, H}, {0, -1}, {Int32Min, Int32Max}, {Int32Max, Int32Min}};
    for (const auto& [X, Y] : Outside) {
        Buffer.SetPixel(X, Y, 0xFFFFFF);
        Buffer.SetRaw(X, Y, -1);
    }
    EXPECT_EQ(Bytes(Buffer), Before);
}

TEST_F(FastBitmapTest, ReadTestsOnlyTheLinearOffset) {
    const std::int32_t W = Buffer.Width;
    const std::int32_t H = Buffer.Height;
    for (std::int32_t Y = 1; Y < H; ++Y) {
        EXPECT_EQ(Buffer.GetRaw(W, Y), Buffer.GetRaw(0, Y - 1)) << "just right of line " << Y;
    }
    for (std::int32_t Y = 0; Y + 1 < H; ++Y) {
        EXPECT_EQ(Buffer.GetRaw(-1, Y), Buffer.GetRaw(W - 1, Y + 1)) << "just left of " << Y;
    }
    EXPECT_EQ(Buffer.GetRaw(0, H), -1);
    EXPECT_EQ(Buffer.GetRaw(0, -1), -1);
    EXPECT_EQ(Buffer.GetRaw(W, 0), -1);
    EXPECT_EQ(Buffer.GetRaw(-1, H - 1), -1);
    // Offsets wrap in 32 bits; one that lands in the memory reads the pixel it names.
    EXPECT_EQ(Buffer.GetRaw(Int32Min, Int32Min), Buffer.GetRaw(0, 0));
    EXPECT_EQ(Buffer.GetRaw(Int32Max, 0), Buffer.GetRaw(7, 1));
    EXPECT_EQ(Buffer.GetRaw(0, Int32Max), -1);
}

TEST_F(FastBitmapTest, FillRectKeepsTheFourthByte) {
    Buffer.FillRaw(0, 0, Buffer.Width - 1, Buffer.Height - 1, 0x7F112233);
    Buffer.FillRect(0, 0, Buffer.Width - 1, Buffer.Height - 1, 0);
    for (std::int32_t Y = 0; Y < Buffer.Height; ++Y) {
        for (std::int32_t X = 0; X < Buffer.Width; ++X) {
            EXPECT_EQ(Buffer.GetRaw(X, Y), 0x7F000000);
        }
    }
}

// However a fourth byte came to be set, colour fills keep it: the first fill of a colour, a
// repeat of it over what was written since, and a fill of part of the buffer.
TEST(FastBitmapFourthByteTest, ColourFillsKeepEveryFourthByte) {
    const struct {
        const char* Name;
        void (*Write)(BMFast&);
    } Cases[] = {
        {"none set", [](BMFast&) {}},
        {"one pixel's raw value", [](BMFast& B) { B.SetRaw(3, 2, 0x01000000); }},
        {"part filled raw",
         [](BMFast& B) { B.FillRaw(1, 1, 2, 3, static_cast<std::int32_t>(0x80ABCDEFu)); }},
        {"all filled raw",
         [](BMFast& B) { B.FillRaw(0, 0, B.Width - 1, B.Height - 1, 0x7F000000); }},
        {"all filled raw, then part without",
         [](BMFast& B) {
             B.FillRaw(0, 0, B.Width - 1, B.Height - 1, 0x7F000000);
             B.FillRaw(0, 0, 5, 2, 0x123456);
         }},
        {"all filled without, after a pixel with",
         [](BMFast& B) {
             B.SetRaw(0, 0, -1);
             B.FillRaw(0, 0, B.Width - 1, B.Height - 1, 0x00123456);
         }},
        {"a pixel with, after all filled without",
         [](BMFast& B) {
             B.FillRaw(0, 0, B.Width - 1, B.Height - 1, 0x00123456);
             B.SetRaw(7, 4, -1);
         }},
    };
    for (const auto& C : Cases) {
        BMFast B;
        B.Setup(8, 5, 4);
        // A whole fill first, so that the later ones can be repeats of it.
        B.FillRect(0, 0, B.Width - 1, B.Height - 1, 0x0000FF);
        C.Write(B);
        for (const TColor Colour : {TColor{0x0000FF}, TColor{0x0000FF}, TColor{0x00FF00}}) {
            std::vector<std::int32_t> Before;
            for (std::int32_t Y = 0; Y < B.Height; ++Y) {
                for (std::int32_t X = 0; X < B.Width; ++X) {
                    Before.push_back(B.GetRaw(X, Y));
                }
            }
            B.FillRect(0, 0, B.Width - 1, B.Height - 1, Colour);
            std::size_t I = 0;
            for (std::int32_t Y = 0; Y < B.Height; ++Y) {
                for (std::int32_t X = 0; X < B.Width; ++X, ++I) {
                    const auto Expected = static_cast<std::int32_t>(
                        (static_cast<std::uint32_t>(Before[I]) & FourthByteMask) |
                        PixelWord(Colour));
                    ASSERT_EQ(B.GetRaw(X, Y), Expected) << C.Name << " at " << X << "," << Y;
                }
            }
            // Written again between fills, so that a repeat has something to restore.
            B.SetPixel(4, 1, 0xFFFFFF);
        }
    }
}

TEST_F(FastBitmapTest, FillsCoverTheRectangleBoundsInclusive) {
    Buffer.FillRect(2, 1, 4, 3, 0x00FF00);
    Buffer.FillRaw(6, 0, 6, 0, -5);
    for (std::int32_t Y = 0; Y < Buffer.Height; ++Y) {
        for (std::int32_t X = 0; X < Buffer.Width; ++X) {
            std::int32_t Expected = 1000 + 10 * Y + X;
            if (X >= 2 && X <= 4 && Y >= 1 && Y <= 3) {
                Expected = (Expected & ~0xFFFFFF) | 0x00FF00;
            }
            if (X == 6 && Y == 0) {
                Expected = -5;
            }
            EXPECT_EQ(Buffer.GetRaw(X, Y), Expected) << X << "," << Y;
        }
    }
}

TEST_F(FastBitmapTest, ReversedRectangleWritesNothing) {
    const std::vector<std::uint8_t> Before = Bytes(Buffer);
    Buffer.FillRect(3, 0, 2, 4, 0xFFFFFF);
    Buffer.FillRect(0, 3, 7, 2, 0xFFFFFF);
    Buffer.FillRaw(3, 0, 2, 4, -1);
    Buffer.FillRaw(0, 3, 7, 2, -1);
    EXPECT_EQ(Bytes(Buffer), Before);
}

TEST_F(FastBitmapTest, RectangleReachingOutsideIsClipped) {
    BMFast Whole;
    Whole.Setup(9, 5, 4);
    Whole.FillRaw(0, 0, 7, 4, 42);
    Buffer.FillRaw(-3, -2, Int32Max, 100, 42);
    EXPECT_EQ(Bytes(Buffer), Bytes(Whole));
    Buffer.FillRect(Int32Min, Int32Min, Int32Max, Int32Max, 0x010203);
    Whole.FillRect(0, 0, 7, 4, 0x010203);
    EXPECT_EQ(Bytes(Buffer), Bytes(Whole));
}

TEST(FastBitmapNarrowTest, ThreeBytePixels) {
    BMFast B;
    B.Setup(4, 2, 3);
    EXPECT_EQ(B.Size, 24);
    B.SetPixel(1, 0, 0x00AABBCC);
    EXPECT_EQ(BytesAt(B, B.Offset(1, 0), 3), (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(B.GetRaw(1, 0), 0x00CCBBAA);
    B.SetRaw(3, 1, -1);
    EXPECT_EQ(B.GetRaw(3, 1), 0x00FFFFFF) << "only three bytes are kept";
    B.FillRaw(0, 0, 3, 1, 0x11223344);
    EXPECT_EQ(B.GetRaw(2, 1), 0x00223344);
}

TEST(FastBitmapNarrowTest, WrappedOffsetOfAThreeBytePixelCannotReadPastTheEnd) {
    BMFast B;
    B.Setup(4, 1, 3);
    // 3 * X wraps to 10: inside the 12 bytes, but the pixel would end two bytes beyond them.
    const auto X = static_cast<std::int32_t>(0xAAAAAAAEu);
    ASSERT_EQ(B.Offset(X, 0), 10);
    EXPECT_EQ(B.GetRaw(X, 0), -1);
}

TEST(FastBitmapNarrowTest, OneBytePixelsTakeTheLowByte) {
    BMFast B;
    B.Setup(4, 2, 1);
    B.SetPixel(2, 1, 0x00AABBCC);
    EXPECT_EQ(B.Pixels[B.Offset(2, 1)], 0xCC);
    B.FillRaw(0, 0, 3, 1, 0x11223344);
    B.FillRect(0, 0, 0, 0, 0x000055);
    EXPECT_EQ(B.GetRaw(0, 0), 0x55);
    EXPECT_EQ(B.GetRaw(3, 1), 0x44);
}

class TRecordingTarget : public TPresentTarget {
public:
    void Present(const BMFast& Source, std::int32_t X, std::int32_t Y) override {
        Shown = &Source;
        At = {X, Y};
        ++Count;
    }
    const BMFast* Shown = nullptr;
    std::pair<std::int32_t, std::int32_t> At;
    int Count = 0;
};

TEST(FastBitmapCopyTest, CopyPresentsTheWholeBufferOnce) {
    BMFast B;
    TRecordingTarget Target;
    B.CopyTo(Target, 0, 0);
    EXPECT_EQ(Target.Count, 0) << "nothing to show before Setup";
    B.Setup(16, 4, 4);
    B.CopyTo(Target, 3, 5);
    EXPECT_EQ(Target.Count, 1);
    EXPECT_EQ(Target.Shown, &B);
    EXPECT_EQ(Target.At, (std::pair<std::int32_t, std::int32_t>{3, 5}));
    BMFast Grey;
    Grey.Setup(16, 4, 1);
    Grey.CopyTo(Target, 0, 0);
    EXPECT_EQ(Target.Count, 1) << "one-byte pixels cannot be shown";
}

// A fill of the whole buffer that repeats the previous one rewrites only what was written
// since. Random writes of every kind, between whole fills of a few values, must leave the
// buffer after each fill exactly as a fill of every pixel would.
std::vector<std::uint8_t> FilledEverywhere(const BMFast& B, std::vector<std::uint8_t> Bytes,
                                           bool Colour, std::uint32_t Value) {
    for (std::int32_t P = 0; P < B.Width * B.Height; ++P) {
        std::uint8_t* Pixel = Bytes.data() + static_cast<std::size_t>(P) * B.BytesPerPixel;
        if (B.BytesPerPixel < 3) {
            Pixel[0] = static_cast<std::uint8_t>(Value);
        } else if (Colour) {
            Pixel[0] = static_cast<std::uint8_t>(Value >> 16);
            Pixel[1] = static_cast<std::uint8_t>(Value >> 8);
            Pixel[2] = static_cast<std::uint8_t>(Value);
        } else {
            for (std::int32_t K = 0; K < B.BytesPerPixel; ++K) {
                Pixel[K] = static_cast<std::uint8_t>(Value >> (8 * K));
            }
        }
    }
    return Bytes;
}

// The colour bytes of B's pixels: the fourth byte of a 4-byte pixel reads as zero.
std::vector<std::uint8_t> ColourBytes(const BMFast& B, std::vector<std::uint8_t> Bytes) {
    if (B.BytesPerPixel == 4) {
        for (std::size_t I = 3; I < Bytes.size(); I += 4) {
            Bytes[I] = 0;
        }
    }
    return Bytes;
}

// A viewer's copy of B's colours, brought up to date by copying only the pixels changed since
// its mark: box by box where the buffer tells them so.
void UpdateCopy(const BMFast& B, std::vector<std::uint8_t>& Copy, TBufferMark& Mark) {
    std::vector<TPixelRect> Areas;
    if (!B.ChangedBoxesSince(Mark, Areas)) {
        const TPixelRegion Region = B.ChangedSince(Mark);
        Areas.assign(Region.begin(), Region.end());
    }
    for (const TPixelRect& Changed : Areas) {
        for (std::int32_t Y = Changed.Y1; Y <= Changed.Y2; ++Y) {
            for (std::int32_t X = Changed.X1; X <= Changed.X2; ++X) {
                std::copy_n(B.Pixels + B.Offset(X, Y), B.BytesPerPixel,
                            Copy.begin() + B.Offset(X, Y));
            }
        }
    }
    Copy = ColourBytes(B, std::move(Copy));
    Mark = B.Mark();
}

// Also checks, between any two steps, that a copy of the colours kept up to date from the
// changed areas alone stays equal to the buffer's.
TEST(FastBitmapTrackingTest, RepeatedWholeFillsWriteWhatFillingEveryPixelWould) {
    std::mt19937 Random(20240613);
    const auto Pick = [&](std::int32_t Low, std::int32_t High) {
        return std::uniform_int_distribution<std::int32_t>(Low, High)(Random);
    };
    const std::uint32_t Values[] = {0, 0xFF000000u, 0x00123456u, 0xFFF0BDC0u};
    for (const std::int32_t Bpp : {4, 3, 1}) {
        BMFast B;
        B.Setup(37, 23, Bpp); // 36 x 23
        int WholeFills = 0;
        // Most whole fills repeat the one before, which is when only the written area is
        // filled again.
        bool Colour = true;
        auto Value = static_cast<std::int32_t>(Values[0]);
        std::vector<std::uint8_t> Copy(static_cast<std::size_t>(B.Size), 0xAB);
        TBufferMark Mark;
        for (int Step = 0; Step < 20000; ++Step) {
            if (Pick(0, 2) == 0) {
                UpdateCopy(B, Copy, Mark);
                ASSERT_EQ(Copy, ColourBytes(B, Bytes(B))) << Bpp << " bytes, step " << Step;
            }
            const std::int32_t X = Pick(-3, B.Width + 2);
            const std::int32_t Y = Pick(-3, B.Height + 2);
            switch (Pick(0, 9)) {
            case 0:
            case 1:
                B.SetPixel(X, Y, static_cast<TColor>(Random()));
                break;
            case 2:
            case 3:
                B.SetRaw(X, Y, static_cast<std::int32_t>(Random()));
                break;
            case 4:
                B.FillRect(X, Y, X + Pick(-2, 8), Y + Pick(-2, 8), static_cast<TColor>(Random()));
                break;
            case 5:
                B.FillRaw(X, Y, X + Pick(-2, 8), Y + Pick(-2, 8),
                          static_cast<std::int32_t>(Random()));
                break;
            case 6:
                if (std::uint32_t* Words = B.WordsToWrite({X, Y, X + 2, Y + 1})) {
                    for (std::int32_t V = std::max(Y, 0); V <= std::min(Y + 1, B.Height - 1); ++V) {
                        for (std::int32_t U = std::max(X, 0); U <= std::min(X + 2, B.Width - 1);
                             ++U) {
                            // Such writers keep the fourth byte.
                            std::uint32_t& Word = Words[B.Offset(U, V) / 4];
                            Word = (Word & FourthByteMask) |
                                   (static_cast<std::uint32_t>(Random()) & ~FourthByteMask);
                        }
                    }
                }
                break;
            default: {
                if (Pick(0, 3) == 0) {
                    Colour = Pick(0, 1) == 0;
                    Value = static_cast<std::int32_t>(Values[Pick(0, 3)] ^ Pick(0, 1));
                }
                const std::vector<std::uint8_t> Expected =
                    FilledEverywhere(B, Bytes(B), Colour, static_cast<std::uint32_t>(Value));
                if (Colour) {
                    B.FillRect(0, 0, B.Width - 1, B.Height - 1, static_cast<TColor>(Value));
                } else {
                    B.FillRaw(0, 0, B.Width - 1, B.Height - 1, Value);
                }
                ASSERT_EQ(Bytes(B), Expected) << Bpp << " bytes, step " << Step;
                ++WholeFills;
            }
            }
        }
        EXPECT_GT(WholeFills, 1000);
    }
}

TEST(FastBitmapTrackingTest, WrittenAreaGrowsWithEachWriteAndEmptiesWithAWholeFill) {
    BMFast B;
    B.Setup(16, 8, 4);
    EXPECT_TRUE(B.WrittenArea().Empty()) << "a new buffer is all zero";
    B.SetPixel(3, 2, 0xFFFFFF);
    EXPECT_EQ(B.WrittenArea().Bounds(), (TPixelRect{3, 2, 3, 2}));
    B.SetRaw(20, 1, 5); // outside: nothing written
    B.FillRaw(-4, 5, 1, 100, 7);
    EXPECT_EQ(B.WrittenArea().Bounds(), (TPixelRect{0, 2, 3, 7}));
    EXPECT_NE(B.WordsToWrite({10, -3, 30, 0}), nullptr);
    EXPECT_EQ(B.WrittenArea().Bounds(), (TPixelRect{0, 0, 15, 7}));
    B.FillRect(0, 0, 15, 7, 0);
    EXPECT_TRUE(B.WrittenArea().Empty());
    BMFast Narrow;
    Narrow.Setup(8, 2, 3);
    EXPECT_EQ(Narrow.WordsToWrite({0, 0, 1, 1}), nullptr) << "only 4-byte pixels are words";
}

TEST(FastBitmapTrackingTest, AreasChangedSinceAMark) {
    BMFast B;
    B.Setup(16, 8, 4);
    const TPixelRect Whole{0, 0, 15, 7};
    const auto Changed = [&](const TBufferMark& Since) {
        const TPixelRegion Region = B.ChangedSince(Since);
        EXPECT_EQ(Region.Size(), Region.Empty() ? 0 : 1) << "one rectangle where all lie close";
        return Region.Bounds();
    };
    EXPECT_EQ(Changed(TBufferMark{}), Whole) << "a mark of nothing";
    TBufferMark Mark = B.Mark();
    EXPECT_TRUE(B.ChangedSince(Mark).Empty());
    B.SetPixel(3, 2, 0xFFFFFF);
    EXPECT_EQ(Changed(Mark), (TPixelRect{3, 2, 3, 2}));
    Mark = B.Mark();
    B.FillRaw(0, 0, 15, 7, 0); // restores the pixel
    B.SetPixel(9, 6, 0xFFFFFF);
    EXPECT_EQ(Changed(Mark), (TPixelRect{3, 2, 9, 6})) << "the old pixel and the new";
    B.FillRaw(0, 0, 15, 7, 1);
    EXPECT_EQ(Changed(Mark), Whole) << "a whole fill of another value";
    B.FillRaw(0, 0, 15, 7, 0);
    EXPECT_EQ(Changed(Mark), Whole) << "the same value again, but not known to be";

    BMFast Other;
    Other.Setup(16, 8, 4);
    EXPECT_EQ(Other.ChangedSince(B.Mark()).Bounds(), Whole) << "a mark of another buffer";
    Mark = Other.Mark();
    Other.Setup(16, 8, 4);
    EXPECT_EQ(Other.ChangedSince(Mark).Bounds(), Whole) << "set up anew";
    Other.Release();
    EXPECT_TRUE(Other.ChangedSince(Mark).Empty()) << "no pixels at all";
}

} // namespace
} // namespace weft
