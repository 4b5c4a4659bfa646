// The rotation buttons: angle and axis of each, the redraw at once, and plus then minus.
#include "MainFormFixture.h"

#include "cloth/Settings.h"

#include <cmath>

namespace weft {
namespace {

// Presses the rotation buttons on a live form and compares the mesh with a copy turned directly by
// VecRotate. The parameterized tests run once for each row of Rotations, which ties a plus and a
// minus button to the axis and angle expected of them. Those that compare nodes first hold a
// moving cloth, so that no frame alters it between two snapshots. The last test leaves the run
// going and turns the mesh between ticks.
struct TRotationRow {
    const char* Axis;
    QPushButton* TMainForm::*Plus;
    QPushButton* TMainForm::*Minus;
    std::int32_t AxisNumber;
    double PlusAngle; // y+ turns by the positive step; z+ and x+ by the negative one
};

void PrintTo(const TRotationRow& Row, std::ostream* Out) {
    *Out << Row.Axis;
}

// The buttons are pointers to members, bound to a form only when a test presses them. Minus has no
// angle here: it is the negated PlusAngle, so z- turns by +RotationStep.
const std::vector<TRotationRow> Rotations{
    {"y", &TMainForm::Button5, &TMainForm::Button6, 2, RotationStep},
    {"z", &TMainForm::Button8, &TMainForm::Button9, 3, -RotationStep},
    {"x", &TMainForm::Button10, &TMainForm::Button11, 1, -RotationStep},
};

struct TNodeState {
    TVec3 Position;
    TVec3 Velocity;
};

class RotationTest : public MainFormTest, public testing::WithParamInterface<TRotationRow> {
protected:
    // A knocked cloth, moving in all three axes, held between two frames.
    void HoldAMovingCloth() {
        Click(Form->Button1);
        Click(Form->Button2);
        Tick(3);
        Click(Form->Button4);
        ASSERT_TRUE(Halted);
    }

    static std::vector<TNodeState> State() {
        std::vector<TNodeState> All;
        // Copies the values, so a snapshot outlives later turns; snapshots are compared index by
        // index and rely on Nodes() keeping its order.
        for (TD3Node* N : Nodes()) {
            All.push_back({N->Position, N->Velocity});
        }
        return All;
    }
};

TEST_P(RotationTest, PlusTurnsByItsAngleAndRedrawsAtOnce) {
    HoldAMovingCloth();
    std::vector<TNodeState> Expected = State();
    for (TNodeState& S : Expected) {
        // The same call on the same starting values, which is why the comparison below can be
        // exact.
        VecRotate(S.Position, GetParam().AxisNumber, GetParam().PlusAngle);
        VecRotate(S.Velocity, GetParam().AxisNumber, GetParam().PlusAngle);
    }
    const QImage Before = Form->PaintBox1->ShownFrame();
    const TTrailPoint Newest = Mesh->Trail[0];

    Click(Form.get()->*GetParam().Plus);
    EXPECT_EQ(GetParam().PlusAngle, RotationAngle);
    EXPECT_EQ(GetParam().AxisNumber, RotationAxis);
    const std::vector<TNodeState> After = State();
    for (std::size_t I = 0; I < After.size(); ++I) {
        ASSERT_EQ(Expected[I].Position, After[I].Position) << "node " << I;
        ASSERT_EQ(Expected[I].Velocity, After[I].Velocity) << "node " << I;
    }
    EXPECT_NE(Before, Form->PaintBox1->ShownFrame()) << "the turned mesh is shown at once";
    // Each redraw moves the trail on by one place: a second one would have put Newest at index 2.
    EXPECT_EQ(Newest, Mesh->Trail[1]) << "one redraw, one trail step";
}

TEST_P(RotationTest, PlusThenMinusRestoresTheMesh) {
    HoldAMovingCloth();
    const std::vector<TNodeState> Before = State();
    Click(Form.get()->*GetParam().Plus);
    Click(Form.get()->*GetParam().Minus);
    EXPECT_EQ(-GetParam().PlusAngle, RotationAngle);
    const std::vector<TNodeState> After = State();
    for (std::size_t I = 0; I < After.size(); ++I) {
        const TVec3 Moved = VecFromTo(Before[I].Position, After[I].Position);
        const TVec3 Sped = VecFromTo(Before[I].Velocity, After[I].Velocity);
        ASSERT_LT(VecLength(Moved), 1e-9) << "node " << I;
        // Turning there and back rounds, so equality is too strict. The bound grows with the
        // speed: at length 99 it is 1e-7.
        ASSERT_LT(VecLength(Sped), 1e-9 * (1.0 + VecLength(Before[I].Velocity))) << "node " << I;
    }
}

TEST_P(RotationTest, BeforeTheFirstStartOnlyTheAngleChanges) {
    Click(Form.get()->*GetParam().Plus);
    EXPECT_EQ(GetParam().PlusAngle, RotationAngle);
    // A press that set the axis would leave 2 in the y row and 3 in the z row.
    EXPECT_EQ(1, RotationAxis) << "no mesh to turn: the axis stays";
    EXPECT_TRUE(Form->PaintBox1->ShownFrame().isNull()) << "nothing is drawn";
}

INSTANTIATE_TEST_SUITE_P(Axes, RotationTest, testing::ValuesIn(Rotations),
                         [](const testing::TestParamInfo<TRotationRow>& Info) {
                             return CaseName(Info.param.Axis);
                         });

using RunningRotationTest = MainFormTest;

TEST_F(RunningRotationTest, TheRunGoesOnFromTheTurnedMesh) {
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(2);
    const TVec3 Before = Mesh->Velocity;
    Click(Form->Button5);
    TVec3 Turned = Before;
    VecRotate(Turned, 2, RotationStep);
    EXPECT_EQ(Turned, Mesh->Velocity);
    EXPECT_FALSE(Halted);
    Tick();
    // Two ticks came before the turn and one after; the rotation itself counts as none.
    EXPECT_EQ("tick:3", Form->Label1->text().toStdString());
}

} // namespace
} // namespace weft
