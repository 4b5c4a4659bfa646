#include "app/PaintBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <bit>
#include <cmath>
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
    const QRect Changed = CopyFrame(Source, QPoint(X, Y));
    if (Painting) {
        return;
    }
    Unshown |= Changed;
    if (Holds == 0) {
        ShowUnshown();
    }
}

void TPaintBox::HoldPresents() {
    ++Holds;
}

void TPaintBox::ShowHeldPresents() {
    if (Holds > 0) {
        --Holds;
    }
    // Not only at the end of the outermost hold: a handler run by a modal dialog's loop inside
    // another handler shows its frames as it ends.
    ShowUnshown();
}

void TPaintBox::ShowUnshown() {
    // A paint in progress cannot start another; what it does not cover is shown after it.
    if (Unshown.isEmpty() || Painting) {
        return;
    }
    const QRect Area = Unshown;
    Unshown = QRect();
    // Painting the presented frame must not count as a paint request: a request redraws the
    // mesh, and each redraw advances the trails.
    Presenting = true;
    repaint(Area);
    Presenting = false;
}

QRect TPaintBox::CopyFrame(const BMFast& Source, QPoint At) {
    const QSize Size(Source.Width, Source.Height);
    const QRect Before(FrameAt, Frame.size());
    TPixelRect Area = Source.ChangedSince(FrameMark);
    if (Frame.size() != Size) {
        Frame = QImage(Size, QImage::Format_RGB32);
        Area = {0, 0, Source.Width - 1, Source.Height - 1};
    }
    FrameMark = Source.Mark();
    if (!Area.Empty()) {
        // The buffer keeps its bottom line first; each pixel is blue, green, red (and a fourth
        // byte, which a 32-bit picture here must hold opaque).
        const std::int32_t Count = Area.X2 - Area.X1 + 1;
        for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
            const std::uint8_t* From = Source.Pixels + Source.Offset(Area.X1, Y);
            auto* To = reinterpret_cast<QRgb*>(Frame.scanLine(Y)) + Area.X1;
            // Read as one little-endian word, blue, green, red and the fourth byte are
            // 0xXXRRGGBB.
            static_assert(std::endian::native == std::endian::little);
            if (Source.BytesPerPixel == 4) {
                // One pass per row: copied and made opaque together.
                for (std::int32_t X = 0; X < Count; ++X) {
                    std::uint32_t Pixel;
                    std::memcpy(&Pixel, From + 4 * X, sizeof Pixel);
                    To[X] = Pixel | 0xFF000000u;
                }
                continue;
            }
            for (std::int32_t X = 0; X < Count; ++X) {
                To[X] = qRgb(From[2], From[1], From[0]);
                From += Source.BytesPerPixel;
            }
        }
    }
    // A frame of a new size or in a new place, or one whose pixels do not fall on whole device
    // pixels, is shown whole, and the place of the one before is painted again.
    const qreal Ratio = devicePixelRatioF();
    if (Before != QRect(At, Size) || Ratio != std::floor(Ratio)) {
        FrameAt = At;
        return Before | QRect(At, Size);
    }
    if (Area.Empty()) {
        return QRect();
    }
    return QRect(QPoint(Area.X1, Area.Y1), QPoint(Area.X2, Area.Y2)).translated(At);
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
    if (!Presenting) {
        Frame = QImage();
        FrameMark = TBufferMark();
        Painting = true;
        emit paintRequested();
        Painting = false;
    }
    QPainter Painter(this);
    QRegion Background = Event->region();
    if (!Frame.isNull()) {
        // The buffer is in logical pixels: on a high-density screen it is scaled to the logical
        // rect.
        const QRect Shown(FrameAt, Frame.size());
        for (const QRect& Part : Event->region() & Shown) {
            Painter.drawImage(Part.topLeft(), Frame, Part.translated(-FrameAt));
        }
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
