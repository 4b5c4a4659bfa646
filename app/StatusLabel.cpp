#include "app/StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace weft {

TStatusLabel::TStatusLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {
    setTextFormat(Qt::PlainText);
    LayOut();
}

void TStatusLabel::ShowText(const QString& Text) {
    if (Text == text()) {
        return;
    }
    setText(Text);
    LayOut();
    adjustSize();
}

qreal TStatusLabel::LayOutWhole(QStaticText& Laid, const QString& Text) {
    Laid.setTextFormat(Qt::PlainText);
    Laid.setText(Text);
    Laid.prepare(QTransform(), LaidFont);
    return QFontMetricsF(LaidFont).horizontalAdvance(Text);
}

void TStatusLabel::LayOut() {
    if (LaidFont != font() || LineHeight == 0) {
        // What was laid out in another font is of no use.
        LaidFont = font();
        Head = QStaticText();
        std::fill(std::begin(Digits), std::end(Digits), QStaticText());
        // A plain label sets one line as a paragraph, with the font's leading below it.
        LineHeight = QFontMetrics(LaidFont)
                         .boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, QStringLiteral("0"))
                         .height();
    }
    LaidText = text();
    Pieces.clear();
    // Only a text of plain ASCII that ends in a number is set in pieces; any other text is
    // shown as a plain label shows it.
    qsizetype NumberStart = LaidText.size();
    while (NumberStart > 0 && LaidText[NumberStart - 1].unicode() >= '0' &&
           LaidText[NumberStart - 1].unicode() <= '9') {
        --NumberStart;
    }
    const QString HeadText = LaidText.left(NumberStart);
    if (NumberStart == LaidText.size() ||
        !std::all_of(HeadText.begin(), HeadText.end(),
                     [](QChar C) { return C.unicode() >= 0x20 && C.unicode() < 0x7F; })) {
        return;
    }
    qreal Width = 0.0;
    if (!HeadText.isEmpty()) {
        if (Head.text() != HeadText) {
            HeadWidth = LayOutWhole(Head, HeadText);
        }
        Pieces.push_back({&Head, 0.0});
        Width = HeadWidth;
    }
    for (qsizetype I = NumberStart; I < LaidText.size(); ++I) {
        const int Digit = LaidText[I].unicode() - '0';
        if (Digits[Digit].text().isEmpty()) {
            DigitWidths[Digit] = LayOutWhole(Digits[Digit], LaidText.mid(I, 1));
        }
        Pieces.push_back({&Digits[Digit], Width});
        Width += DigitWidths[Digit];
    }
    LaidSize = QSize(static_cast<int>(std::ceil(Width)), LineHeight);
}

QSize TStatusLabel::sizeHint() const {
    if (!LaidOut()) {
        return QLabel::sizeHint();
    }
    const QMargins Margins = contentsMargins();
    return LaidSize + QSize(Margins.left() + Margins.right() + 2 * margin(),
                            Margins.top() + Margins.bottom() + 2 * margin());
}

QSize TStatusLabel::minimumSizeHint() const {
    return LaidOut() ? sizeHint() : QLabel::minimumSizeHint();
}

void TStatusLabel::paintEvent(QPaintEvent* Event) {
    if (!LaidOut()) {
        QLabel::paintEvent(Event);
        return;
    }
    QPainter Painter(this);
    Painter.setFont(LaidFont);
    Painter.setPen(palette().color(foregroundRole()));
    const QPointF Origin = contentsRect().topLeft() + QPoint(margin(), margin());
    for (const TPiece& Piece : Pieces) {
        Painter.drawStaticText(Origin + QPointF(Piece.X, 0.0), *Piece.Text);
    }
}

void TStatusLabel::changeEvent(QEvent* Event) {
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        LayOut();
    }
}

} // namespace weft
