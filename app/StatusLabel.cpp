#include "app/StatusLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace weft {

namespace {

// A screen reader meets the label as it meets a plain one: static text that speaks its text.
class TStatusLabelAccessible : public QAccessibleWidget {
public:
    explicit TStatusLabelAccessible(TStatusLabel* Label)
        : QAccessibleWidget(Label, QAccessible::StaticText) {}

    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const TStatusLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(Kind);
    }
};

QAccessibleInterface* StatusLabelAccessible(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String(TStatusLabel::staticMetaObject.className())) {
        return new TStatusLabelAccessible(static_cast<TStatusLabel*>(Object));
    }
    return nullptr;
}

// A plain label's alignment of a line of text in the given direction.
int PlainLabelFlags(const QString& Text) {
    const Qt::LayoutDirection Direction = Text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return QStyle::visualAlignment(Direction, Qt::AlignLeft | Qt::AlignVCenter) |
           Qt::TextExpandTabs;
}

} // namespace

TStatusLabel::TStatusLabel(const QString& Text, QWidget* Parent) : QWidget(Parent), Text(Text) {
    static const bool Installed = [] {
        QAccessible::installFactory(StatusLabelAccessible);
        return true;
    }();
    (void)Installed;
    LayOut();
    FitSize();
}

void TStatusLabel::ShowText(const QString& NewText) {
    const QRect Changed = ShowTextUnpainted(NewText);
    if (!Changed.isEmpty()) {
        update(Changed.translated(-pos()));
    }
}

QRect TStatusLabel::ShowTextUnpainted(const QString& NewText) {
    if (NewText == Text) {
        return {};
    }
    Text = NewText;
    const qreal From = LayOut();
    const QSize Before = size();
    FitSize();
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent Event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&Event);
    }
    if (size() != Before) {
        return geometry();
    }
    // A glyph may reach a little left of its advance.
    const int Left = std::max(0, static_cast<int>(std::floor(From)) - 2);
    return QRect(Left, 0, width() - Left, height()).translated(pos());
}

void TStatusLabel::SetWidthLimit(int Width) {
    WidthLimit = Width;
    FitSize();
}

qreal TStatusLabel::LayOutWhole(QStaticText& Laid, const QString& Part) {
    Laid.setTextFormat(Qt::PlainText);
    Laid.setText(Part);
    Laid.prepare(QTransform(), LaidFont);
    return QFontMetricsF(LaidFont).horizontalAdvance(Part);
}

qreal TStatusLabel::LayOut() {
    bool Fresh = Whole;
    if (LaidFont != font() || LineHeight == 0) {
        // What was laid out in another font is of no use.
        LaidFont = font();
        Head = QStaticText();
        std::fill(std::begin(Digits), std::end(Digits), QStaticText());
        // A plain label sets one line as a paragraph, with the font's leading below it.
        LineHeight = QFontMetrics(LaidFont)
                         .boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, QStringLiteral("0"))
                         .height();
        Fresh = true;
    }
    Previous.swap(Pieces);
    Pieces.clear();
    Whole = true;
    // Only a text of plain ASCII that ends in a number is set in pieces.
    qsizetype NumberStart = Text.size();
    while (NumberStart > 0 && Text[NumberStart - 1].unicode() >= '0' &&
           Text[NumberStart - 1].unicode() <= '9') {
        --NumberStart;
    }
    const QString HeadText = Text.left(NumberStart);
    if (NumberStart == Text.size() || !std::all_of(HeadText.begin(), HeadText.end(), [](QChar C) {
            return C.unicode() >= 0x20 && C.unicode() < 0x7F;
        })) {
        // As a plain label sizes a text it lays out whole; an empty one takes no room.
        LaidSize =
            Text.isEmpty()
                ? QSize(0, 0)
                : QFontMetrics(LaidFont)
                      .boundingRect(0, 0, 2000, 2000,
                                    PlainLabelFlags(Text) & ~(Qt::AlignVCenter | Qt::AlignHCenter),
                                    Text)
                      .size();
        return 0.0;
    }
    Whole = false;
    qreal Width = 0.0;
    if (!HeadText.isEmpty()) {
        if (Head.text() != HeadText) {
            HeadWidth = LayOutWhole(Head, HeadText);
            Fresh = true;
        }
        Pieces.push_back({&Head, 0.0});
        Width = HeadWidth;
    }
    for (qsizetype I = NumberStart; I < Text.size(); ++I) {
        const int Digit = Text[I].unicode() - '0';
        if (Digits[Digit].text().isEmpty()) {
            DigitWidths[Digit] = LayOutWhole(Digits[Digit], Text.mid(I, 1));
        }
        Pieces.push_back({&Digits[Digit], Width});
        Width += DigitWidths[Digit];
    }
    LaidSize = QSize(static_cast<int>(std::ceil(Width)), LineHeight);
    if (Fresh) {
        return 0.0;
    }
    // The drawing is the same up to the first piece that differs.
    std::size_t Same = 0;
    while (Same < Previous.size() && Same < Pieces.size() &&
           Previous[Same].Text == Pieces[Same].Text && Previous[Same].X == Pieces[Same].X) {
        ++Same;
    }
    if (Same < Pieces.size()) {
        return Pieces[Same].X;
    }
    return Same < Previous.size() ? Previous[Same].X : Width;
}

void TStatusLabel::FitSize() {
    const QSize Wanted = sizeHint().boundedTo(QSize(WidthLimit, QWIDGETSIZE_MAX));
    if (minimumSize() != Wanted || maximumSize() != Wanted) {
        setFixedSize(Wanted);
    }
}

QSize TStatusLabel::sizeHint() const {
    const QMargins Margins = contentsMargins();
    return LaidSize + QSize(Margins.left() + Margins.right(), Margins.top() + Margins.bottom());
}

QSize TStatusLabel::minimumSizeHint() const {
    return sizeHint();
}

void TStatusLabel::paintEvent(QPaintEvent* Event) {
    QPainter Painter(this);
    // The label paints the window's background under its text itself, so that a change of the
    // text costs the window no paint of its own (TMainForm leaves the label's area to it). It
    // does not declare itself opaque: the window's paint of the frame and the texts together
    // must reach it. A brush with a pattern continues across from the window.
    Painter.setBrushOrigin(-mapTo(window(), QPoint(0, 0)));
    for (const QRect& Part : Event->region()) {
        Painter.fillRect(Part, palette().window());
    }
    if (Whole) {
        style()->drawItemText(&Painter, contentsRect(), PlainLabelFlags(Text), palette(),
                              isEnabled(), Text, foregroundRole());
        return;
    }
    Painter.setFont(LaidFont);
    Painter.setPen(palette().color(foregroundRole()));
    const QPoint Origin = contentsRect().topLeft();
    for (const TPiece& Piece : Pieces) {
        Painter.drawStaticText(Origin + QPointF(Piece.X, 0.0), *Piece.Text);
    }
}

void TStatusLabel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        LayOut();
        FitSize();
        update();
    }
}

} // namespace weft
