#include "app/ColorSwatch.h"

#include <QPainter>

namespace weft {

TColorSwatch::TColorSwatch(QWidget* Parent) : QWidget(Parent) {}

void TColorSwatch::SetFill(const QColor& Color) {
    FillColor = Color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.fillRect(rect(), FillColor);
    // A one-pixel outline on the swatch's own edge pixels.
    Painter.setPen(QPen(Qt::black, 1));
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorSwatch::mousePressEvent(QMouseEvent*) {
    emit mousePressed();
}

} // namespace weft
