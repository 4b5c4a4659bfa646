// The logo's drawing into a bottom-up frame buffer.
#include "driver/Picture.h"

#include <gtest/gtest.h>

namespace weft {
namespace {

// Three columns, two rows, every pixel its own colour.
TPicture SmallPicture() {
    return {3, 2, {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006}};
}

// The raw pixel a colour leaves in a buffer whose top bytes are zero: blue in the low byte.
std::int32_t RawOf(TColor C) {
    return static_cast<std::int32_t>(((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
}

struct TPlacementRow {
    std::int32_t X, Y;
};

TEST(PictureTest, DrawsUprightAndOpaqueWhereverItLands) {
    const TPicture Picture = SmallPicture();
    // Inside, at the corners of the buffer, and partly outside on every side.
    for (const TPlacementRow Row :
         {TPlacementRow{1, 1}, {0, 0}, {5, 3}, {-1, -1}, {6, 4}, {-2, 3}, {7, -1}}) {
        BMFast Buffer;
        Buffer.Setup(8, 5, 4);
        Buffer.FillRect(0, 0, 7, 4, 0xABCDEF);
        DrawPicture(Buffer, Picture, Row.X, Row.Y);
        for (std::int32_t Y = 0; Y < 5; ++Y) {
            for (std::int32_t X = 0; X < 8; ++X) {
                const std::int32_t PX = X - Row.X;
                const std::int32_t PY = Y - Row.Y;
                const bool Covered = PX >= 0 && PX < 3 && PY >= 0 && PY < 2;
                ASSERT_EQ(RawOf(Covered ? Picture.At(PX, PY) : 0xABCDEF), Buffer.GetRaw(X, Y))
                    << "at " << Row.X << ", " << Row.Y << ": pixel " << X << ", " << Y;
            }
        }
    }
}

TEST(PictureTest, TheTopLineOfThePictureIsTheTopLineInTheBuffer) {
    BMFast Buffer;
    Buffer.Setup(4, 2, 4);
    DrawPicture(Buffer, SmallPicture(), 0, 0);
    // Pixel (0, 0) is the last row of memory: the picture's first line must land there.
    const std::uint8_t* Top = Buffer.Pixels + Buffer.Offset(0, 0);
    EXPECT_EQ(Buffer.Pixels + (2 - 1) * 4 * 4, Top);
    EXPECT_EQ(0, Top[0]); // blue
    EXPECT_EQ(0, Top[1]); // green
    EXPECT_EQ(1, Top[2]); // red
}

} // namespace
} // namespace weft
