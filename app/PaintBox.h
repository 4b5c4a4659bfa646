// The paint box: shows the frames that the frame buffer presents to it.
#pragma once

#include "raster/FastBitmap.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace weft {

class TPaintBox : public QWidget, public TPresentTarget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* Parent = nullptr);

    // One transfer of the whole buffer, shown at once with its top-left corner at (X, Y).
    void Present(const BMFast& Source, std::int32_t X, std::int32_t Y) override;
    // What the box shows now: null before the first frame, and after a paint that drew none.
    const QImage& ShownFrame() const { return Frame; }

    // Between these two, presented frames are taken at once but put on the screen only at the
    // end, in the same paint of the window as whatever else a command changed. They nest, and
    // the end of each shows what was presented before it.
    void HoldPresents();
    void ShowHeldPresents();
    // Paints Area of the parent (a control that changed beside the box) in the same paint as the
    // held frames; while none are held, the toolkit paints it later.
    void PaintAlong(const QRect& Area);

signals:
    // A genuine paint request (expose, resize, an explicit update): the frame must be redrawn.
    void paintRequested();
    // A press of any mouse button anywhere in the box.
    void mousePressed();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    // Brings Frame up to Source, looking only at the pixels Source may have changed since the
    // last copy; gives the part of the box that shows something new.
    QRegion CopyFrame(const BMFast& Source, QPoint At);
    // Copies the pixels of Area, of Source, into Frame; gives the rows that changed, in Frame's
    // own pixels.
    QRect CopyArea(const BMFast& Source, const TPixelRect& Area);
    void ShowUnshown();

    QImage Frame;
    QPoint FrameAt;
    TBufferMark FrameMark;         // what Source held at the last copy into Frame
    std::vector<TPixelRect> Boxes; // changed since FrameMark, when known box by box
    TPixelTiles Tiles;             // the changes of a copy box by box, to be shown
    std::vector<TPixelRect> Bands;
    QRegion Unshown; // of the box: taken from a presented frame, not yet painted
    QRegion Along;   // of the parent: to be painted with the held frames
    int Holds = 0;
    bool Presenting = false; // the paint in progress shows a presented frame: draw nothing anew
    bool Painting = false;   // a genuine paint is in progress: it shows what gets presented
};

} // namespace weft
