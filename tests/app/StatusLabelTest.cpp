// The status labels: sized to their texts and drawn as a plain label draws the same text,
// though they lay each character out only once.
#include "app/StatusLabel.h"
#include "app/MainForm.h"

#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QSize& Size, std::ostream* Out) {
    *Out << Size.width() << " x " << Size.height();
}
QT_END_NAMESPACE

namespace weft {
namespace {

// A label that showed another text before Text, sized to it, in Font.
void Prepare(QLabel& Label, const QString& Text, const QFont& Font = ControlFont()) {
    Label.setFont(Font);
    Label.setTextFormat(Qt::PlainText);
    Label.setText(QStringLiteral("tick"));
    Label.setText(Text);
    Label.adjustSize();
}

void ExpectLikeAPlainLabel(TStatusLabel& Status, const QString& Text,
                           const QFont& Font = ControlFont()) {
    QLabel Plain;
    Prepare(Plain, Text, Font);
    ASSERT_EQ(Plain.size(), Status.size());
    EXPECT_EQ(Plain.grab().toImage(), Status.grab().toImage());
}

TEST(StatusLabelTest, ShowsEachTextAsAPlainLabelWould) {
    TStatusLabel Status(QStringLiteral("tick"));
    Prepare(Status, QStringLiteral("tick"));
    // Texts of a run, with characters seen before and new ones, and texts that must be shaped
    // whole: accents, a script that joins its letters, and one written right to left.
    for (const QString& Text :
         {QStringLiteral("tick:1"), QStringLiteral("balance:-9223372036854775807"),
          QStringLiteral("tick:2147483647"), QStringLiteral("tick:10"),
          QStringLiteral("A.V. Wa To ff"), QString::fromUtf8("tick:\u00e9\u0301"),
          QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627"), QString()}) {
        SCOPED_TRACE(Text.toStdString());
        Status.ShowText(Text);
        EXPECT_EQ(Text, Status.text());
        EXPECT_EQ(Status.sizeHint(), Status.size());
        ExpectLikeAPlainLabel(Status, Text);
    }
}

TEST(StatusLabelTest, FollowsAChangeOfFontAndATextSetAsToAPlainLabel) {
    TStatusLabel Status(QStringLiteral("tick"));
    Prepare(Status, QStringLiteral("tick:5"));
    Status.ShowText(QStringLiteral("tick:55"));
    QFont Larger = ControlFont();
    Larger.setPixelSize(23);
    Status.setFont(Larger);
    Status.adjustSize();
    ExpectLikeAPlainLabel(Status, QStringLiteral("tick:55"), Larger);

    Status.setFont(ControlFont());
    Status.setText(QStringLiteral("balance:7"));
    Status.adjustSize();
    ExpectLikeAPlainLabel(Status, QStringLiteral("balance:7"));
}

} // namespace
} // namespace weft
