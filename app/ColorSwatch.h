// The colour swatch: a rectangle filled with the mesh colour, outlined in black.
#pragma once

#include <QColor>
#include <QWidget>

namespace weft {

class TColorSwatch : public QWidget {
    Q_OBJECT

public:
    explicit TColorSwatch(QWidget* Parent = nullptr);

    QColor Fill() const { return FillColor; }
    void SetFill(const QColor& Color);

signals:
    // A press of any mouse button anywhere on the swatch.
    void mousePressed();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QColor FillColor = Qt::white;
};

} // namespace weft
