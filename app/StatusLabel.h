// A label sized to its text, for a text that changes many times a second.
#pragma once

#include <QFont>
#include <QLabel>
#include <QStaticText>

#include <vector>

namespace weft {

// A plain label lays its text out anew each time it is sized (three times over) and each time
// it is painted. This one, shown a plain ASCII text that ends in a number such as "tick:1234",
// lays out the part before the number only when it changes, lays out each digit once, and sets
// the digits one after the other by their advances (screen fonts give the digits one width and
// no kerning). It draws such a text exactly as a plain label would; any other text it leaves to
// the plain label.
class TStatusLabel : public QLabel {
    Q_OBJECT

public:
    explicit TStatusLabel(const QString& Text, QWidget* Parent = nullptr);

    // Shows Text and sizes the label to it. The same text again does nothing.
    void ShowText(const QString& Text);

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

    void LayOut();
    // Lays out Text whole into Laid; gives its advance.
    qreal LayOutWhole(QStaticText& Laid, const QString& Text);
    // Whether the pieces hold the label's text in its font. A text set as to a plain label is
    // shown as a plain label shows it.
    bool LaidOut() const { return !Pieces.empty() && LaidText == text() && LaidFont == font(); }

    QString LaidText;
    QFont LaidFont;
    int LineHeight = 0; // the height of a line of text, as a plain label sizes it
    QSize LaidSize;
    std::vector<TPiece> Pieces;
    QStaticText Head; // the text before the number
    qreal HeadWidth = 0.0;
    QStaticText Digits[10]; // laid out on first use
    qreal DigitWidths[10] = {};
};

} // namespace weft
