// A label sized to its text, for a text that changes many times a second.
#pragma once

#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <vector>

namespace weft {

// One line of plain text, drawn as a plain label (QLabel) draws it and sized to it, up to a
// width limit.
//
// A plain label asks its window for a paint of its own each time its text changes, and for a
// new layout each time its size may have changed: two events through the event loop, tick
// after tick. This one can take a new text without either (ShowTextUnpainted), so that the
// text reaches the screen in the same paint as the frame it belongs to. It keeps a fixed size
// that changes only when the width of the text does.
//
// It also lays out a plain ASCII text that ends in a number, such as "tick:1234", in pieces:
// the part before the number only when it changes, each digit once, set one after the other
// by their advances (screen fonts give the digits one width and no kerning). Any other text
// it lays out whole.
class TStatusLabel : public QWidget {
    Q_OBJECT

public:
    explicit TStatusLabel(const QString& Text, QWidget* Parent = nullptr);

    QString text() const { return Text; }
    // Shows Text, sized to it; the toolkit paints the change later. The same text again does
    // nothing.
    void ShowText(const QString& Text);
    // Takes Text and the size for it without asking for a paint: gives the part of the parent
    // that must be painted to show it, empty when Text is already shown. (A change of size is
    // painted by the toolkit in any case.)
    QRect ShowTextUnpainted(const QString& Text);
    // The label grows with its text up to Width and no further.
    void SetWidthLimit(int Width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    struct TPiece {
        const QStaticText* Text;
        qreal X;
    };

    // Lays out Text in the label's font and works out its size (LaidSize); gives the first x
    // at which the drawing differs from the one before (0 for anything but a change of digits).
    qreal LayOut();
    // Lays out Text whole into Laid; gives its advance.
    qreal LayOutWhole(QStaticText& Laid, const QString& Text);
    void FitSize();

    QString Text;
    int WidthLimit = QWIDGETSIZE_MAX;
    QFont LaidFont;
    int LineHeight = 0; // the height of a line of text, as a plain label sizes it
    QSize LaidSize;
    bool Whole = false; // the text is not set in pieces
    std::vector<TPiece> Pieces;
    std::vector<TPiece> Previous; // the pieces of the text before, while laying out the next
    QStaticText Head;             // the text before the number
    qreal HeadWidth = 0.0;
    QStaticText Digits[10]; // laid out on first use
    qreal DigitWidths[10] = {};
};

} // namespace weft
