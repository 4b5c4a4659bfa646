// The status labels: sized to their texts and drawn as a plain label draws the same text,
// though they lay each character out only once.
#include "app/StatusLabel.h"
#include "app/MainForm.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QSize& Size, std::ostream* Out) {
    *Out << Size.width() << " x " << Size.height();
}
QT_END_NAMESPACE

namespace weft {
namespace {

// A plain label that showed another text before Text, sized to it, in Font.
void Prepare(QLabel& Label, const QString& Text, const QFont& Font = ControlFont()) {
    Label.setFont(Font);
    Label.setTextFormat(Qt::PlainText);
    Label.setText(QStringLiteral("tick"));
    Label.setText(Text);
    Label.adjustSize();
}

QImage PlainLabelImage(const QString& Text, const QFont& Font = ControlFont()) {
    QLabel Plain;
    Prepare(Plain, Text, Font);
    return Plain.grab().toImage();
}

void ExpectLikeAPlainLabel(TStatusLabel& Status, const QString& Text,
                           const QFont& Font = ControlFont()) {
    const QImage Plain = PlainLabelImage(Text, Font);
    ASSERT_EQ(Plain.size(), Status.size());
    EXPECT_EQ(Plain, Status.grab().toImage());
}

TEST(StatusLabelTest, ShowsEachTextAsAPlainLabelWould) {
    TStatusLabel Status(QStringLiteral("tick"));
    Status.setFont(ControlFont());
    ExpectLikeAPlainLabel(Status, QStringLiteral("tick"));
    // Texts of a run, with characters seen before and new ones, and texts that must be shaped
    // whole: accents, a script that joins its letters, and one written right to left.
    for (const QString& Text :
         {QStringLiteral("tick:1"), QStringLiteral("balance:-9223372036854775807"),
          QStringLiteral("tick:2147483647"), QStringLiteral("tick:10"), QStringLiteral("deviation"),
          QStringLiteral("A.V. Wa To ff"), QString::fromUtf8("tick:\u00e9\u0301"),
          QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627"), QString(),
          QStringLiteral("tick:7")}) {
        SCOPED_TRACE(Text.toStdString());
        Status.ShowText(Text);
        EXPECT_EQ(Text, Status.text());
        EXPECT_EQ(Status.sizeHint(), Status.size());
        ExpectLikeAPlainLabel(Status, Text);
    }
}

TEST(StatusLabelTest, FollowsAChangeOfFont) {
    TStatusLabel Status(QStringLiteral("tick"));
    Status.setFont(ControlFont());
    Status.ShowText(QStringLiteral("tick:5"));
    Status.ShowText(QStringLiteral("tick:55"));
    QFont Larger = ControlFont();
    Larger.setPixelSize(23);
    Status.setFont(Larger);
    ExpectLikeAPlainLabel(Status, QStringLiteral("tick:55"), Larger);

    Status.setFont(ControlFont());
    Status.ShowText(QStringLiteral("balance:7"));
    ExpectLikeAPlainLabel(Status, QStringLiteral("balance:7"));
}

TEST(StatusLabelTest, GrowsWithItsTextUpToItsWidthLimit) {
    TStatusLabel Status(QStringLiteral("tick"));
    Status.setFont(ControlFont());
    Status.SetWidthLimit(40);
    Status.ShowText(QStringLiteral("balance:9223372036854775807"));
    EXPECT_EQ(40, Status.width());
    EXPECT_EQ(Status.sizeHint().height(), Status.height());
    Status.ShowText(QStringLiteral("tick:1"));
    EXPECT_EQ(Status.sizeHint(), Status.size());
    EXPECT_LT(Status.width(), 40);
}

struct TChangeRow {
    const char* Name;
    const char* Before;
    const char* After;
};

void PrintTo(const TChangeRow& Row, std::ostream* Out) {
    *Out << '"' << Row.Before << "\" to \"" << Row.After << '"';
}

// A text shown without a paint gives the part of the parent to paint; painting that part alone
// over the label as it was must give the label as a plain one shows the new text.
class StatusLabelChangeTest : public ::testing::TestWithParam<TChangeRow> {};

TEST_P(StatusLabelChangeTest, PaintingWhatChangedShowsTheNewText) {
    QWidget Parent;
    Parent.setFont(ControlFont());
    Parent.resize(200, 60);
    auto* Status = new TStatusLabel(QStringLiteral("tick"), &Parent);
    Status->move(8, 20);
    Parent.show();
    const QString Before = QString::fromLatin1(GetParam().Before);
    const QString After = QString::fromLatin1(GetParam().After);
    Status->ShowText(Before);
    QImage Shown = Status->grab().toImage();

    const QRect Changed = Status->ShowTextUnpainted(After);
    EXPECT_EQ(After, Status->text());
    ASSERT_FALSE(Changed.isEmpty());
    EXPECT_TRUE(Status->geometry().contains(Changed)) << "only the label's own area";
    if (Shown.size() != Status->size()) {
        EXPECT_EQ(Status->geometry(), Changed) << "a new size repaints the whole label";
        Shown = QImage(Status->size(), Shown.format());
    }
    Status->render(&Shown, Changed.topLeft() - Status->pos(),
                   QRegion(Changed.translated(-Status->pos())));
    EXPECT_EQ(PlainLabelImage(After), Shown.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(Status->ShowTextUnpainted(After).isEmpty()) << "the same text changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StatusLabelChangeTest,
    ::testing::Values(TChangeRow{"TickText_LastDigit", "tick:1234", "tick:1235"},
                      TChangeRow{"TickText_Wraps", "tick:1299", "tick:1300"},
                      TChangeRow{"BalanceText_Shortens", "balance:17", "balance:3"},
                      TChangeRow{"TickText_Lengthens", "tick:9", "tick:10"},
                      TChangeRow{"TickToBalance", "tick:5", "balance:5"},
                      TChangeRow{"DeviationToBalance", "deviation", "balance:0"}),
    TNameOfRow());

} // namespace
} // namespace weft
