// The logo picture: a 143 x 63 JPEG stored with the program, drawn into frames on request.
#pragma once

#include "driver/Picture.h"

#include <QImage>

namespace weft {

// The decoded logo; a null image if the resource cannot be decoded.
QImage LoadLogoImage();
// The colours of Image, row by row from the top.
TPicture PictureFromImage(const QImage& Image);

} // namespace weft
