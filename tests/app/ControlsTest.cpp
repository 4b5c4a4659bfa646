// The window as laid out: every control's kind, caption, place, size, start state and accessible
// name; the focus order; the timer; resizing and the smallest size.
#include "MainFormFixture.h"

#include "cloth/Materials.h"
#include "driver/Controls.h"
#include "raster/FrameBuffers.h"

#include <QAccessible>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QWindow>

#include <string>

namespace weft {
namespace {

struct TControlRow {
    const char* Name;
    const char* Kind;    // class name
    const char* Caption; // nullptr: no caption
    QRect Bounds;        // left, top, width, height in client pixels at start
    bool Enabled;
};

const std::vector<TControlRow> ControlRows{
    {"Button1", "QPushButton", "Start", {8, 8, 75, 25}, true},
    {"Button2", "QPushButton", "Knock", {8, 40, 75, 25}, false},
    {"Button3", "QPushButton", "Stop", {8, 72, 75, 25}, false},
    {"Button4", "QPushButton", "Pause", {8, 104, 73, 25}, false},
    {"Button7", "QPushButton", "step", {8, 136, 73, 25}, false},
    {"ComboBox1", "QComboBox", nullptr, {8, 176, 73, 22}, true},
    {"Shape1", "weft::TColorSwatch", nullptr, {56, 208, 25, 17}, true},
    {"Button5", "QPushButton", "y+", {48, 232, 17, 17}, true},
    {"Button6", "QPushButton", "y-", {64, 232, 17, 17}, true},
    {"Button8", "QPushButton", "z+", {48, 248, 17, 17}, true},
    {"Button9", "QPushButton", "z-", {64, 248, 17, 17}, true},
    {"Button10", "QPushButton", "x+", {48, 264, 17, 17}, true},
    {"Button11", "QPushButton", "x-", {64, 264, 17, 17}, true},
    {"CheckBox1", "QCheckBox", "N", {8, 256, 33, 17}, true},
    {"PaintBox1", "weft::TPaintBox", nullptr, {88, 8, 441, 329}, true},
};

// Labels are sized to their text: only their place is fixed.
struct TLabelRow {
    const char* Name;
    const char* Caption;
    QPoint Place;
};

const std::vector<TLabelRow> LabelRows{
    {"Label3", "Color:", {8, 208}},
    {"Label4", "rotate", {8, 232}},
    {"Label2", "deviation", {8, 304}},
    {"Label1", "tick", {8, 320}},
};

QString CaptionOf(QWidget* Control) {
    if (auto* Button = qobject_cast<QAbstractButton*>(Control)) {
        return Button->text();
    }
    if (auto* Label = qobject_cast<QLabel*>(Control)) {
        return Label->text();
    }
    if (auto* Label = qobject_cast<TStatusLabel*>(Control)) {
        return Label->text();
    }
    return {};
}

// What a screen reader gets as the control's name.
QString SpokenName(QWidget* Control) {
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Control);
    return Interface != nullptr ? Interface->text(QAccessible::Name) : QString();
}

using ControlsTest = MainFormTest;

TEST_F(ControlsTest, EveryControlAsLaidOut) {
    EXPECT_EQ("Weftwork", Form->windowTitle().toStdString());
    EXPECT_EQ(QSize(536, 348), Form->size());
    for (const TControlRow& Row : ControlRows) {
        SCOPED_TRACE(Row.Name);
        auto* Control = Form->findChild<QWidget*>(QString::fromLatin1(Row.Name));
        ASSERT_NE(nullptr, Control);
        EXPECT_STREQ(Row.Kind, Control->metaObject()->className());
        if (Row.Caption != nullptr) {
            EXPECT_EQ(Row.Caption, CaptionOf(Control).toStdString());
        }
        EXPECT_EQ(Row.Bounds, Control->geometry());
        EXPECT_EQ(Row.Enabled, Control->isEnabled());
        EXPECT_TRUE(Control->isVisible());
        EXPECT_FALSE(SpokenName(Control).isEmpty()) << "a screen reader has a name to speak";
    }
    for (const TLabelRow& Row : LabelRows) {
        SCOPED_TRACE(Row.Name);
        auto* Label = Form->findChild<QWidget*>(QString::fromLatin1(Row.Name));
        ASSERT_NE(nullptr, Label);
        EXPECT_EQ(Row.Caption, CaptionOf(Label).toStdString());
        EXPECT_EQ(Row.Place, Label->pos());
        EXPECT_EQ(Label->sizeHint(), Label->size());
        EXPECT_EQ(Row.Caption, SpokenName(Label).toStdString()) << "the label speaks its text";
    }
    EXPECT_FALSE(Form->CheckBox1->isChecked());
    EXPECT_EQ(QColor(Qt::white), Form->Shape1->Fill()) << "the swatch shows MeshColor";
    EXPECT_FALSE(Form->ComboBox1->isEditable());
}

TEST_F(ControlsTest, TheHiddenImageCarriesTheLogo) {
    EXPECT_FALSE(Form->Image1->isVisible());
    EXPECT_EQ(QRect(376, 264, 143, 63), Form->Image1->geometry());
    EXPECT_EQ(QSize(143, 63), Form->Image1->pixmap().size());
}

TEST_F(ControlsTest, TheMaterialListHoldsThePresetsWithNormalChosen) {
    ASSERT_EQ(static_cast<int>(MaterialPresets.size()), Form->ComboBox1->count());
    for (int I = 0; I < Form->ComboBox1->count(); ++I) {
        EXPECT_EQ(MaterialPresets[static_cast<std::size_t>(I)].Name,
                  Form->ComboBox1->itemText(I).toStdString());
        EXPECT_EQ(16, Form->ComboBox1->itemData(I, Qt::SizeHintRole).toSize().height());
    }
    EXPECT_EQ(0, Form->ComboBox1->currentIndex());
}

TEST_F(ControlsTest, NoCaptionHasAnAccelerator) {
    for (QAbstractButton* Button :
         Form->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(Button->text().contains(QLatin1Char('&'))) << Button->text().toStdString();
        EXPECT_TRUE(Button->shortcut().isEmpty()) << Button->text().toStdString();
    }
    for (QLabel* Label : Form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(Qt::PlainText, Label->textFormat());
        EXPECT_EQ(nullptr, Label->buddy());
    }
}

TEST_F(ControlsTest, FocusMovesInTheStatedOrder) {
    const std::vector<QWidget*> Order{
        Form->Button1,  Form->Button2,   Form->Button3,  Form->Button4, Form->Button5,
        Form->Button6,  Form->Button7,   Form->Button8,  Form->Button9, Form->Button10,
        Form->Button11, Form->CheckBox1, Form->ComboBox1};
    // Walk the focus chain from Button1, keeping only the controls that can take focus.
    std::vector<QWidget*> Chain;
    QWidget* W = Form->Button1;
    do {
        if (W->focusPolicy() & Qt::TabFocus) {
            Chain.push_back(W);
        }
        W = W->nextInFocusChain();
    } while (W != Form->Button1 && Chain.size() < 40);
    std::vector<QWidget*> OwnControls;
    for (QWidget* C : Chain) {
        if (C->parentWidget() == Form.get()) {
            OwnControls.push_back(C);
        }
    }
    EXPECT_EQ(Order, OwnControls);
    EXPECT_EQ(Qt::NoFocus, Form->PaintBox1->focusPolicy());
    EXPECT_EQ(Qt::NoFocus, Form->Shape1->focusPolicy());
}

// The shared lists that the page follows (driver/Controls.h) name the window's own controls.
TEST_F(ControlsTest, EachCommandsAvailabilityIsTheControlTheSharedListNames) {
    for (std::size_t I = 0; I < CommandCount; ++I) {
        const auto Command = static_cast<TCommand>(I);
        SCOPED_TRACE(ControlOf(Command));
        auto* Control = Form->findChild<QWidget*>(QString::fromLatin1(ControlOf(Command)));
        ASSERT_NE(nullptr, Control);
        Form->SetAvailable(Command, false);
        EXPECT_FALSE(Control->isEnabled());
        Form->SetAvailable(Command, true);
        EXPECT_TRUE(Control->isEnabled());
    }
}

TEST_F(ControlsTest, EachRotationButtonTurnsAsTheSharedListSays) {
    Click(Form->Button1);
    for (std::size_t I = 0; I < RotationCount; ++I) {
        const auto Button = static_cast<TRotation>(I);
        SCOPED_TRACE(ControlOf(Button));
        auto* Control = Form->findChild<QPushButton*>(QString::fromLatin1(ControlOf(Button)));
        ASSERT_NE(nullptr, Control);
        RotationAngle = 0.0;
        Click(Control);
        EXPECT_EQ(TurnOf(Button).Angle, RotationAngle);
        EXPECT_EQ(TurnOf(Button).Axis, RotationAxis);
    }
}

TEST_F(ControlsTest, ControlsUseASmallSansSerifOfElevenPixels) {
    for (QWidget* Control : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QColorDialog*>(Control) != nullptr) {
            continue;
        }
        SCOPED_TRACE(Control->objectName().toStdString());
        EXPECT_EQ(11, Control->font().pixelSize());
        EXPECT_EQ("MS Sans Serif", Control->font().families().value(0).toStdString());
        EXPECT_EQ(QFont::SansSerif, Control->font().styleHint()) << "the stand-in is sans-serif";
        EXPECT_FALSE(Control->font().bold());
        EXPECT_FALSE(Control->font().italic());
    }
}

// A window whose timer runs as it does for the user.
class RunningTimerTest : public testing::Test {
protected:
    void SetUp() override { ResetCoreState(); }
    void TearDown() override { ResetCoreState(); }
};

TEST_F(RunningTimerTest, TheTimerRunsFromCreationAndItsTicksWaitForStart) {
    TMainForm Fresh;
    EXPECT_TRUE(Fresh.Timer1->isActive());
    EXPECT_EQ(10, Fresh.Timer1->interval());
    EXPECT_EQ(Qt::PreciseTimer, Fresh.Timer1->timerType());
    EXPECT_EQ(&Fresh, MainForm);
    Fresh.show();
    QTest::qWait(60);
    EXPECT_EQ(0, TickCount) << "ticks do nothing while Halted";
    EXPECT_EQ("tick", Fresh.Label1->text().toStdString());

    QTest::mouseClick(Fresh.Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(TickCount >= 3, 5000);
    EXPECT_TRUE(Fresh.Label1->text().startsWith(QLatin1String("tick:")));
}

TEST_F(ControlsTest, EnlargingTheWindowEnlargesOnlyThePaintBox) {
    Form->resize(700, 500);
    EXPECT_EQ(QRect(88, 8, 441 + 164, 329 + 152), Form->PaintBox1->geometry());
    for (const TControlRow& Row : ControlRows) {
        if (std::string(Row.Name) != "PaintBox1") {
            EXPECT_EQ(Row.Bounds, Form->findChild<QWidget*>(Row.Name)->geometry()) << Row.Name;
        }
    }
    for (const TLabelRow& Row : LabelRows) {
        EXPECT_EQ(Row.Place, Form->findChild<QWidget*>(Row.Name)->pos()) << Row.Name;
    }
    // The hidden image keeps its distance to the bottom and to both sides.
    EXPECT_EQ(QRect(376, 264 + 152, 143 + 164, 63), Form->Image1->geometry());
}

struct TResizeRow {
    QSize Client;
    QSize Buffer;  // width rounded down to a multiple of 4
    QPoint Center; // ScreenCenter
};

TEST_F(ControlsTest, EveryResizeMakesNewBuffersAtThePaintBoxSize) {
    const std::vector<TResizeRow> Rows{
        {{536, 348}, {440, 329}, {220, 164}},
        {{700, 500}, {604, 481}, {302, 240}},
        {{539, 351}, {444, 332}, {222, 166}},
        {{537, 348}, {440, 329}, {220, 164}},
    };
    for (const TResizeRow& Row : Rows) {
        Form->resize(Row.Client);
        ASSERT_TRUE(FrameBuffer && DepthBuffer);
        EXPECT_EQ(Row.Buffer, QSize(FrameBuffer->Width, FrameBuffer->Height)) << Row.Client.width();
        EXPECT_EQ(Row.Buffer, QSize(DepthBuffer->Width, DepthBuffer->Height));
        EXPECT_EQ(Row.Center, QPoint(ScreenCenter.X, ScreenCenter.Y));
    }
}

TEST_F(ControlsTest, TheWindowIsNeverSmallerThanItsMinimumFrameIncluded) {
    Form->resize(100, 100);
    const QMargins Frame = Form->windowHandle()->frameMargins();
    ASSERT_FALSE(Frame.isNull()) << "the test platform draws a frame";
    EXPECT_EQ(QSize(450, 350), Form->frameGeometry().size());
    EXPECT_EQ(QSize(450 - Frame.left() - Frame.right(), 350 - Frame.top() - Frame.bottom()),
              Form->size());
    EXPECT_EQ(QSize(FrameBuffer->Width, FrameBuffer->Height),
              QSize(Form->PaintBox1->width() / 4 * 4, Form->PaintBox1->height()));
}

TEST_F(ControlsTest, ClosingTheWindowEndsWithoutSavingAnything) {
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(3);
    EXPECT_TRUE(Form->close());
    Form.reset();
    EXPECT_EQ(nullptr, MainForm);
    EXPECT_FALSE(FrameBuffer) << "the window owns the frame buffers";
}

} // namespace
} // namespace weft
