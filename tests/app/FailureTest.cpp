// Frames that fail: the run halts as if the cloth had left the view, the user is told once per
// run, and nothing is thrown through the event loop.
#include "MainFormFixture.h"

#include "cloth/Settings.h"

#include <QCheckBox>
#include <QComboBox>

#include <limits>

namespace weft {
namespace {

class FailureTest : public MainFormTest {
protected:
    void StartAKnockedRun() {
        Click(Form->Button1);
        Click(Form->Button2);
        Tick(2);
        ASSERT_TRUE(ShownMessages().empty());
    }

    // A node in the eye's plane: its projection divides by zero.
    static void PutANodeInTheEyesPlane() { Nodes()[40]->Position.Z = -ViewDistance; }

    static std::string MessageText() {
        const auto Boxes = ShownMessages();
        return Boxes.empty() ? std::string() : Boxes.front()->text().toStdString();
    }
};

TEST_F(FailureTest, APhysicsErrorHaltsTheRunAndIsToldOnce) {
    StartAKnockedRun();
    const TAvailability Before = Availability();
    Nodes()[40]->Position.Z = std::numeric_limits<double>::max();
    Tick();
    EXPECT_TRUE(Halted);
    EXPECT_EQ(Before, Availability()) << "the commands keep their availability";
    ASSERT_EQ(1u, ShownMessages().size());
    EXPECT_NE(std::string::npos, MessageText().find("loating point")) << MessageText();
    EXPECT_EQ("tick:2", Form->Label1->text().toStdString()) << "the failed frame ended its tick";

    // Resumed, it fails again; the user has been told already.
    Click(Form->Button4);
    ASSERT_FALSE(Halted);
    Tick(3);
    EXPECT_TRUE(Halted);
    EXPECT_EQ(1u, ShownMessages().size());
}

TEST_F(FailureTest, ADrawingErrorInATickHaltsTheRun) {
    StartAKnockedRun();
    // Nothing moves the node away before it is drawn.
    SubSteps = 0;
    AutoCenter = false;
    PutANodeInTheEyesPlane();
    Tick();
    EXPECT_TRUE(Halted);
    ASSERT_EQ(1u, ShownMessages().size());
    EXPECT_NE(std::string::npos, MessageText().find("division by zero")) << MessageText();
}

TEST_F(FailureTest, FailingPaintsTellOnceUntilTheNextStart) {
    StartAKnockedRun();
    PutANodeInTheEyesPlane();
    Form->PaintBox1->repaint();
    EXPECT_TRUE(Halted) << "a failing paint halts the run";
    EXPECT_EQ(1u, ShownMessages().size());
    for (int I = 0; I < 5; ++I) {
        Form->PaintBox1->repaint();
    }
    // A rotation about z keeps the node in the eye's plane: its redraw fails too.
    Click(Form->Button8);
    EXPECT_EQ(1u, ShownMessages().size());
    EXPECT_TRUE(Form->PaintBox1->ShownFrame().isNull()) << "a failed paint shows no frame";

    // The window goes on: the next run works, and its own first failure is told again.
    Click(Form->Button3);
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(2);
    EXPECT_FALSE(Halted);
    EXPECT_FALSE(Form->PaintBox1->ShownFrame().isNull());
    PutANodeInTheEyesPlane();
    Form->PaintBox1->repaint();
    EXPECT_EQ(2u, ShownMessages().size());
}

TEST_F(FailureTest, TheMessageIsNotModal) {
    StartAKnockedRun();
    PutANodeInTheEyesPlane();
    Form->PaintBox1->repaint();
    ASSERT_EQ(1u, ShownMessages().size());
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());
    // The window still takes commands while the message is open.
    Click(Form->Button3);
    EXPECT_TRUE(Form->Button1->isEnabled());
}

} // namespace
} // namespace weft
