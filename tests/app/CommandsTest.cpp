// The run commands through real clicks: availability after every sequence of the run states,
// the run state itself, and the two status texts.
#include "MainFormFixture.h"

#include "cloth/Materials.h"
#include "cloth/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <initializer_list>
#include <string>

namespace weft {
namespace {

enum TAct { DoStart, DoKnock, DoStop, DoPause, DoStep, DoTick, DoLeaveView };

struct TSequence {
    const char* Name;
    std::vector<TAct> Acts;
    TAvailability Expected; // Start, Knock, Stop, Pause, step, material choice
    bool Halted;
};

void PrintTo(const TSequence& Sequence, std::ostream* Out) {
    *Out << Sequence.Name;
}

constexpr TAvailability Loaded{true, false, false, false, false, true};
constexpr TAvailability Started{false, true, true, false, true, false};
constexpr TAvailability Knocked{false, true, true, true, true, false};
constexpr TAvailability Held{false, false, true, true, true, false};
constexpr TAvailability Stopped = Loaded;

const std::vector<TSequence> Sequences{
    {"load", {}, Loaded, true},
    {"disabled commands at load do nothing",
     {DoKnock, DoStop, DoPause, DoStep, DoTick},
     Loaded,
     true},
    {"start", {DoStart}, Started, false},
    {"start then tick", {DoStart, DoTick, DoTick}, Started, false},
    {"knock", {DoStart, DoKnock}, Knocked, false},
    {"step at rest knocks and holds", {DoStart, DoStep}, Knocked, true},
    {"step when moving only holds", {DoStart, DoStep, DoPause, DoTick, DoStep}, Knocked, true},
    {"pause holds", {DoStart, DoKnock, DoPause}, Held, true},
    {"held: knock is unavailable", {DoStart, DoKnock, DoPause, DoKnock}, Held, true},
    {"pause resumes", {DoStart, DoKnock, DoPause, DoPause}, Knocked, false},
    {"pause after step resumes", {DoStart, DoStep, DoPause}, Knocked, false},
    {"step then pause twice holds without knock", {DoStart, DoStep, DoPause, DoPause}, Held, true},
    {"held by step, knock", {DoStart, DoStep, DoKnock}, Knocked, true},
    {"held by step, step", {DoStart, DoStep, DoStep, DoStep}, Knocked, true},
    {"stop while running", {DoStart, DoKnock, DoStop}, Stopped, true},
    {"stop while held", {DoStart, DoStep, DoStop}, Stopped, true},
    {"stopped: ticks and disabled commands do nothing",
     {DoStart, DoStop, DoTick, DoKnock, DoStep},
     Stopped,
     true},
    {"start again after stop", {DoStart, DoKnock, DoStop, DoStart}, Started, false},
    {"leaving the view halts, availability kept", {DoStart, DoKnock, DoLeaveView}, Knocked, true},
    {"leaving the view before a knock", {DoStart, DoLeaveView}, Started, true},
    {"after leaving the view, pause resumes",
     {DoStart, DoKnock, DoLeaveView, DoPause},
     Knocked,
     false},
    {"after leaving the view, stop", {DoStart, DoKnock, DoLeaveView, DoStop}, Stopped, true},
};

class CommandsTest : public MainFormTest, public testing::WithParamInterface<TSequence> {
protected:
    void Do(TAct Act) {
        switch (Act) {
        case DoStart:
            Click(Form->Button1);
            break;
        case DoKnock:
            Click(Form->Button2);
            break;
        case DoStop:
            Click(Form->Button3);
            break;
        case DoPause:
            Click(Form->Button4);
            break;
        case DoStep:
            Click(Form->Button7);
            break;
        case DoTick:
            Tick();
            break;
        case DoLeaveView:
            // The first node of the top row far right of the view box: the next tick halts.
            Mesh->Position.X = ScreenCenter.X + 5000.0;
            Tick();
            break;
        }
    }
};

TEST_P(CommandsTest, AvailabilityAndRunStateFollowTheCommands) {
    for (TAct Act : GetParam().Acts) {
        Do(Act);
    }
    EXPECT_EQ(GetParam().Expected, Availability());
    EXPECT_EQ(GetParam().Halted, Halted);
    // Nothing ever disables the rotation buttons, the normals box or the swatch.
    const std::vector<QWidget*> AlwaysAvailable{Form->Button5,   Form->Button6,  Form->Button8,
                                                Form->Button9,   Form->Button10, Form->Button11,
                                                Form->CheckBox1, Form->Shape1,   Form->PaintBox1};
    for (QWidget* Control : AlwaysAvailable) {
        EXPECT_TRUE(Control->isEnabled()) << Control->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(RunStates, CommandsTest, testing::ValuesIn(Sequences), TNameOfRow());

using RunTextsTest = MainFormTest;

std::string Text(const TStatusLabel* Label) {
    return Label->text().toStdString();
}

TEST_F(RunTextsTest, StartTextsAndTheFirstTicks) {
    EXPECT_EQ("tick", Text(Form->Label1));
    EXPECT_EQ("deviation", Text(Form->Label2));
    Tick(3);
    EXPECT_EQ("tick", Text(Form->Label1)) << "ticks before the first Start do nothing";
    EXPECT_EQ(0, TickCount);

    Click(Form->Button1);
    EXPECT_EQ("tick", Text(Form->Label1)) << "Start draws no frame";
    Tick();
    EXPECT_EQ("tick:1", Text(Form->Label1));
    EXPECT_EQ("balance:0", Text(Form->Label2)) << "a cloth at rest does not move";
    EXPECT_TRUE(AtRest);

    Click(Form->Button2);
    EXPECT_FALSE(AtRest);
    Tick();
    EXPECT_EQ("tick:2", Text(Form->Label1));
    EXPECT_EQ("balance:" + std::to_string(std::llrintl(MaxStep * 1000.0L)), Text(Form->Label2));
    EXPECT_GT(MaxStep, 0.0);
    EXPECT_FALSE(AtRest) << "a frame never clears AtRest, nor sets it while nodes move";
}

TEST_F(RunTextsTest, TheLabelsAreSizedToTheirTextAndKeepTheirPlace) {
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(12);
    for (const TStatusLabel* Label : {Form->Label1, Form->Label2}) {
        EXPECT_EQ(Label->sizeHint(), Label->size()) << Text(Label);
    }
    EXPECT_EQ(QPoint(8, 304), Form->Label2->pos());
    EXPECT_EQ(QPoint(8, 320), Form->Label1->pos());
}

TEST_F(RunTextsTest, ANewRunCountsAgainFromOneAndKeepsTheOldTextsUntilItsFirstTick) {
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(4);
    const std::string Balance = Text(Form->Label2);
    Click(Form->Button3);
    Click(Form->Button1);
    EXPECT_EQ(0, TickCount);
    EXPECT_EQ("tick:4", Text(Form->Label1));
    EXPECT_EQ(Balance, Text(Form->Label2));
    Tick();
    EXPECT_EQ("tick:1", Text(Form->Label1));
}

TEST_F(RunTextsTest, StepKnocksThenHoldsAndNeverCounts) {
    Click(Form->Button1);
    Tick(2);
    ASSERT_TRUE(AtRest);
    Click(Form->Button7);
    EXPECT_FALSE(AtRest) << "step at rest knocks first";
    EXPECT_TRUE(Halted);
    EXPECT_TRUE(Form->Button4->isEnabled());
    EXPECT_EQ(2, TickCount);
    EXPECT_EQ("tick:2", Text(Form->Label1));
    EXPECT_NE("balance:0", Text(Form->Label2)) << "the knocked cloth moved in the step's frame";

    const std::string Balance = Text(Form->Label2);
    Tick(3);
    EXPECT_EQ(2, TickCount) << "a held run ignores ticks";
    EXPECT_EQ(Balance, Text(Form->Label2));

    // A second step runs one more frame of the moving cloth, without a new knock.
    const TVec3 Before = Mesh->Velocity;
    Click(Form->Button7);
    EXPECT_NE(Before, Mesh->Velocity);
    EXPECT_EQ(2, TickCount);
    EXPECT_TRUE(Halted);
}

TEST_F(RunTextsTest, WaterKnocksWithAmplitudeThirteen) {
    // Keyboard choice of the material list.
    const int Water = MaterialIndex("water");
    Form->ComboBox1->setFocus();
    for (int I = 0; I < Water; ++I) {
        QTest::keyClick(Form->ComboBox1, Qt::Key_Down);
    }
    ASSERT_EQ(Water + 1, Material);
    Click(Form->Button1);
    Click(Form->Button2);
    const double V = -KnockStrength * 13 * 0.33 / NodeMass;
    int Knocked = 0;
    for (TD3Node* N : Nodes()) {
        if (N->Velocity == TVec3{0.0, V, 100.0}) {
            ++Knocked;
        }
    }
    EXPECT_EQ(3, Knocked);
}

TEST_F(RunTextsTest, KeyboardRunsTheCommandsInFocusOrder) {
    Form->activateWindow();
    Form->Button1->setFocus();
    QTest::keyClick(Form->Button1, Qt::Key_Space);
    ASSERT_FALSE(Halted) << "Space on the focused Start button starts a run";
    Form->Button2->setFocus();
    QTest::keyClick(Form->Button2, Qt::Key_Space);
    EXPECT_FALSE(AtRest);

    // With Start and the material choice unavailable, Tab walks the rest in the stated order.
    const std::vector<QWidget*> Expected{Form->Button3,   Form->Button4,  Form->Button5,
                                         Form->Button6,   Form->Button7,  Form->Button8,
                                         Form->Button9,   Form->Button10, Form->Button11,
                                         Form->CheckBox1, Form->Button2};
    for (QWidget* Next : Expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Next, QApplication::focusWidget()) << Next->objectName().toStdString();
    }
}

} // namespace
} // namespace weft
