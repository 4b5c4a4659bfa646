#include "driver/Picture.h"

namespace weft {

void DrawPicture(BMFast& Buffer, const TPicture& Picture, std::int32_t X, std::int32_t Y) {
    // SetPixel takes picture coordinates and drops what lies outside, so the bottom-up memory
    // of the buffer needs no thought here.
    for (std::int32_t Row = 0; Row < Picture.Height; ++Row) {
        for (std::int32_t Column = 0; Column < Picture.Width; ++Column) {
            Buffer.SetPixel(X + Column, Y + Row, Picture.At(Column, Row));
        }
    }
}

} // namespace weft
