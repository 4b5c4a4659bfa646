/*
 * Decodes the logo from the program's resources and flattens an image into a picture of TColor
 * pixels.
 */
#include "app/Logo.h"

#include "app/ColorConversion.h"

namespace weft {

QImage LoadLogoImage() {
    return QImage(QStringLiteral(":/weftwork/logo.jpg"));
}

TPicture PictureFromImage(const QImage& Image) {
    // A null image stays null here: its width and height are 0, and the picture comes out empty.
    const QImage Rgb = Image.convertToFormat(QImage::Format_RGB32);
    TPicture Picture;
    Picture.Width = Rgb.width();
    Picture.Height = Rgb.height();
    Picture.Pixels.reserve(static_cast<std::size_t>(Picture.Width) *
                           static_cast<std::size_t>(Picture.Height));
    for (int Y = 0; Y < Rgb.height(); ++Y) {
        for (int X = 0; X < Rgb.width(); ++X) {
            Picture.Pixels.push_back(FromQColor(QColor(Rgb.pixel(X, Y))));
        }
    }
    return Picture;
}

} // namespace weft
