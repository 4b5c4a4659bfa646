#include "app/PaintBox.h"

#include "raster/WordRows.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>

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
    const QRegion Changed = CopyFrame(Source, QPoint(X, Y));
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

void TPaintBox::PaintAlong(const QRect& Area) {
    if (Area.isEmpty() || parentWidget() == nullptr) {
        return;
    }
    if (Holds == 0) {
        parentWidget()->update(Area);
        return;
    }
    Along += Area;
}

void TPaintBox::ShowUnshown() {
    // A paint in progress cannot start another; what it does not cover is shown after it.
    if (Painting) {
        if (!Along.isEmpty()) {
            parentWidget()->update(Along);
            Along = QRegion();
        }
        return;
    }
    if (Unshown.isEmpty() && Along.isEmpty()) {
        return;
    }
    const QRegion Area = Unshown;
    const QRegion Others = Along;
    Unshown = QRegion();
    Along = QRegion();
    // Painting the presented frame must not count as a paint request: a request redraws the
    // mesh, and each redraw advances the trails.
    Presenting = true;
    if (Others.isEmpty()) {
        repaint(Area);
    } else {
        // One paint of the window for the frame and the controls beside it. The window leaves
        // out what an opaque child covers, so for this paint the box is not one (the window
        // still leaves the box's area to it).
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        parentWidget()->repaint(Others + Area.translated(pos()));
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    Presenting = false;
}

namespace {

// Copies Count pixels of a buffer of 3-byte pixels into To, opaque; whether any of them
// differed from what To held. (Rows of 4-byte pixels go through CopyOpaqueRow.)
bool CopyRow3(const std::uint8_t* From, QRgb* To, std::int32_t Count) {
    // A pass that only reads comes first: a row drawn again just as it was is left alone.
    QRgb Differ = 0;
    for (std::int32_t X = 0; X < Count; ++X) {
        Differ |= qRgb(From[3 * X + 2], From[3 * X + 1], From[3 * X]) ^ To[X];
    }
    if (Differ == 0) {
        return false;
    }
    for (std::int32_t X = 0; X < Count; ++X) {
        To[X] = qRgb(From[3 * X + 2], From[3 * X + 1], From[3 * X]);
    }
    return true;
}

// A pixel of the buffer is blue, green, red and a fourth byte: read as one little-endian word,
// 0xXXRRGGBB, which the picture holds with the fourth byte opaque.
bool CopyRow(const std::uint8_t* From, std::int32_t BytesPerPixel, QRgb* To, std::int32_t Count) {
    static_assert(std::endian::native == std::endian::little && sizeof(QRgb) == 4);
    if (BytesPerPixel == 4) {
        // The pixel memory of a buffer is made of words.
        return CopyOpaqueRow(reinterpret_cast<const std::uint32_t*>(From), To, Count);
    }
    return CopyRow3(From, To, Count);
}

// A picture of 32-bit pixels in memory of its own: where there is too little, std::bad_alloc
// (the toolkit would warn and give a null picture).
QImage AllocatePicture(QSize Size) {
    // A picture of no pixels is null, and would never hand memory of its own back.
    if (Size.isEmpty()) {
        return QImage();
    }
    const std::size_t Bytes =
        static_cast<std::size_t>(Size.width()) * 4 * static_cast<std::size_t>(Size.height());
    void* Pixels = std::malloc(Bytes);
    if (Pixels == nullptr) {
        throw std::bad_alloc();
    }
    return QImage(static_cast<uchar*>(Pixels), Size.width(), Size.height(), Size.width() * 4,
                  QImage::Format_RGB32, [](void* Info) { std::free(Info); }, Pixels);
}

} // namespace

QRegion TPaintBox::CopyFrame(const BMFast& Source, QPoint At) {
    const QSize Size(Source.Width, Source.Height);
    const QRect Before(FrameAt, Frame.size());
    TPixelRegion Areas = Source.ChangedSince(FrameMark);
    bool ByBoxes = Source.ChangedBoxesSince(FrameMark, Boxes);
    const bool NewPicture = Frame.size() != Size;
    if (NewPicture) {
        // Filled, so that every pixel has a value to be compared with.
        Frame = AllocatePicture(Size);
        Frame.fill(0u);
        Areas = TPixelRegion({0, 0, Source.Width - 1, Source.Height - 1});
        ByBoxes = false;
    }
    FrameMark = Source.Mark();
    QRegion Differs;
    if (ByBoxes) {
        // The tiles of the rows that changed in each box, as the bands a region is made of.
        if (!Tiles.SizedFor(Source.Width, Source.Height)) {
            Tiles.Reset(Source.Width, Source.Height);
        }
        for (const TPixelRect& Box : Boxes) {
            const QRect Changed = CopyArea(Source, Box);
            if (!Changed.isEmpty()) {
                Tiles.Mark({Changed.left(), Changed.top(), Changed.right(), Changed.bottom()});
            }
        }
        Tiles.TakeBands(Bands);
        std::vector<QRect> Rects;
        Rects.reserve(Bands.size());
        for (const TPixelRect& Band : Bands) {
            Rects.emplace_back(QPoint(Band.X1, Band.Y1), QPoint(Band.X2, Band.Y2));
        }
        Differs.setRects(Rects.data(), static_cast<int>(Rects.size()));
    } else {
        for (const TPixelRect& Area : Areas) {
            Differs += CopyArea(Source, Area);
        }
    }
    // A frame of a new size or in a new place, or one whose pixels do not fall on whole device
    // pixels, is shown whole, and the place of the one before is painted again.
    const qreal Ratio = devicePixelRatioF();
    if (NewPicture || Before != QRect(At, Size) || Ratio != std::floor(Ratio)) {
        FrameAt = At;
        return QRegion(Before) + QRect(At, Size);
    }
    return Differs.translated(At);
}

QRect TPaintBox::CopyArea(const BMFast& Source, const TPixelRect& Area) {
    // An empty area (nothing drawn since the last copy, or a buffer with no pixels) may hold
    // bounds far outside any picture: no width or height is made of them.
    if (Area.Empty()) {
        return QRect();
    }
    // The rows of Area that now differ from what the box shows; the buffer keeps its bottom
    // line first.
    std::int32_t FirstChanged = -1;
    std::int32_t LastChanged = -1;
    const std::int32_t Count = Area.X2 - Area.X1 + 1;
    // The picture's memory once: each scanLine would check again that it is not shared.
    uchar* const Bits = Frame.bits();
    const qsizetype Stride = Frame.bytesPerLine();
    for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
        if (CopyRow(Source.Pixels + Source.Offset(Area.X1, Y), Source.BytesPerPixel,
                    reinterpret_cast<QRgb*>(Bits + Y * Stride) + Area.X1, Count)) {
            FirstChanged = FirstChanged < 0 ? Y : FirstChanged;
            LastChanged = Y;
        }
    }
    if (FirstChanged < 0) {
        return QRect();
    }
    return QRect(QPoint(Area.X1, FirstChanged), QPoint(Area.X2, LastChanged));
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
    if (!Presenting) {
        Frame = QImage();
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
