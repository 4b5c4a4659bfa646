#include "app/PaintBox.h"

#include <QPainter>

#include <bit>
#include <cstring>

namespace weft {

// Where no frame covers the box (before the first Start, and right of the buffer's width rounded
// down to a multiple of 4) the window's background shows. The box paints that background itself,
// so that a presented frame costs no fill of the whole box underneath it first.
TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::Present(const BMFast& Source, std::int32_t X, std::int32_t Y) {
    if (Source.Pixels == nullptr || Source.BytesPerPixel < 3) {
        return;
    }
    CopyFrame(Source);
    FrameAt = QPoint(X, Y);
    if (Painting) {
        return;
    }
    // Painting the presented frame must not count as a paint request: a request redraws the
    // mesh, and each redraw advances the trails.
    Presenting = true;
    repaint();
    Presenting = false;
}

void TPaintBox::CopyFrame(const BMFast& Source) {
    const QSize Size(Source.Width, Source.Height);
    if (Frame.size() != Size) {
        Frame = QImage(Size, QImage::Format_RGB32);
    }
    // The buffer keeps its bottom line first; each pixel is blue, green, red (and a fourth byte,
    // which a 32-bit picture here must hold opaque).
    for (std::int32_t Y = 0; Y < Source.Height; ++Y) {
        const std::uint8_t* From = Source.Pixels + Source.Offset(0, Y);
        auto* To = reinterpret_cast<QRgb*>(Frame.scanLine(Y));
        // Read as one little-endian word, blue, green, red and the fourth byte are 0xXXRRGGBB.
        static_assert(std::endian::native == std::endian::little);
        if (Source.BytesPerPixel == 4) {
            // One pass per row: copied and made opaque together.
            for (std::int32_t X = 0; X < Source.Width; ++X) {
                std::uint32_t Pixel;
                std::memcpy(&Pixel, From + 4 * X, sizeof Pixel);
                To[X] = Pixel | 0xFF000000u;
            }
            continue;
        }
        for (std::int32_t X = 0; X < Source.Width; ++X) {
            To[X] = qRgb(From[2], From[1], From[0]);
            From += Source.BytesPerPixel;
        }
    }
}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!Presenting) {
        Frame = QImage();
        Painting = true;
        emit paintRequested();
        Painting = false;
    }
    QPainter Painter(this);
    QRegion Background(rect());
    if (!Frame.isNull()) {
        // The buffer is in logical pixels: on a high-density screen it is scaled to the logical
        // rect.
        const QRect Shown(FrameAt, Frame.size());
        Painter.drawImage(Shown, Frame);
        Background -= Shown;
    }
    for (const QRect& Part : Background) {
        Painter.fillRect(Part, palette().window());
    }
}

void TPaintBox::mousePressEvent(QMouseEvent*) {
    emit mousePressed();
}

} // namespace weft
