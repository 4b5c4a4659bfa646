// A cloth broken from outside: a node in the eye's plane, a position that is not finite or far
// too large, a velocity that overflows. Whatever the fault, the drawing that meets it halts the
// run and tells the user once; every later drawing of that cloth fails quietly; the window
// takes commands throughout, and the next Start begins a healthy run.
#include "MainFormFixture.h"

#include "raster/FrameBuffers.h"

#include <limits>
#include <string>

namespace weft {
namespace {

enum class TRunState { Running, Held, Stopped };

struct TFaultRow {
    const char* Name;
    void (*Put)();
    TRunState State;     // of the run when the fault is put
    const char* Message; // what the message names
    // Every drawing of the cloth fails from then on, whatever turns or steps it; a node in the
    // eye's plane stays there only while nothing but turns about the z axis moves it.
    bool StaysBroken;
};

constexpr double Huge = 1e308;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TD3Node& MiddleNode() {
    TD3Node* N = Mesh;
    for (int I = 0; I < 7; ++I) {
        N = N->Down()->Right();
    }
    return *N;
}

void PrintTo(const TFaultRow& Row, std::ostream* Out) {
    *Out << Row.Name;
}

void IntoTheEyesPlane() {
    MiddleNode().Position.Z = -ViewDistance;
}
void NaNInX() {
    MiddleNode().Position.X = NaN;
}
void NaNInY() {
    MiddleNode().Position.Y = NaN;
}
void InfinityInZ() {
    MiddleNode().Position.Z = Inf;
}
void MinusInfinityInX() {
    MiddleNode().Position.X = -Inf;
}
void FarBeyondTheScreen() {
    MiddleNode().Position = {Huge, -Huge, Huge};
}
void CornerVelocityOverflows() {
    Mesh->Velocity = {Huge, Huge, Huge};
}
void MiddleVelocityOverflows() {
    MiddleNode().Velocity = {-Huge, Huge, -Huge};
}
void NaNVelocity() {
    MiddleNode().Velocity.Y = NaN;
}

const char* const InvalidOp = "Invalid floating point operation";
const char* const InvalidInPhysics = "Invalid floating point operation in the cloth simulation";

const std::vector<TFaultRow> FaultRows{
    {"EyePlaneHeld", IntoTheEyesPlane, TRunState::Held, "division by zero", false},
    {"EyePlaneStopped", IntoTheEyesPlane, TRunState::Stopped, "division by zero", false},
    {"NaNPositionRunning", NaNInX, TRunState::Running, InvalidOp, true},
    {"NaNPositionHeld", NaNInY, TRunState::Held, InvalidOp, true},
    {"InfinitePositionRunning", InfinityInZ, TRunState::Running, InvalidOp, true},
    {"InfinitePositionStopped", MinusInfinityInX, TRunState::Stopped, InvalidOp, true},
    {"HugePositionHeld", FarBeyondTheScreen, TRunState::Held,
     "Invalid floating point operation in ProjectPoint", true},
    {"OverflowingVelocityRunning", CornerVelocityOverflows, TRunState::Running, InvalidInPhysics,
     true},
    {"OverflowingVelocityOfTheMiddle", MiddleVelocityOverflows, TRunState::Running,
     InvalidInPhysics, true},
    {"NaNVelocityRunning", NaNVelocity, TRunState::Running, InvalidOp, true},
};

class FaultsTest : public MainFormTest, public testing::WithParamInterface<TFaultRow> {
protected:
    // A knocked cloth two frames into its run, then in the row's state.
    void PrepareRun() {
        Click(Form->Button1);
        Click(Form->Button2);
        Tick(2);
        ASSERT_FALSE(Halted);
        if (GetParam().State == TRunState::Held) {
            Click(Form->Button4);
        } else if (GetParam().State == TRunState::Stopped) {
            Click(Form->Button3);
        }
        ASSERT_TRUE(ShownMessages().empty());
    }

    // The drawing that first meets the fault: the next frame of a running cloth, a paint
    // request of a held or stopped one.
    void MeetTheFault() {
        if (GetParam().State == TRunState::Running) {
            Tick();
        } else {
            Form->PaintBox1->repaint();
        }
    }

    std::string Label(const TStatusLabel* L) const { return L->text().toStdString(); }

    void ExpectToldOnce() {
        const auto Boxes = ShownMessages();
        ASSERT_EQ(1u, Boxes.size()) << "one message, however many drawings failed";
        EXPECT_TRUE(Boxes.front()->text().contains(QLatin1String(GetParam().Message)))
            << Boxes.front()->text().toStdString();
    }
};

TEST_P(FaultsTest, TheRunHaltsTellsOnceAndTheNextStartIsHealthy) {
    PrepareRun();
    const TAvailability Before = Availability();
    const std::string TickBefore = Label(Form->Label1);
    const std::string BalanceBefore = Label(Form->Label2);

    GetParam().Put();
    MeetTheFault();
    EXPECT_TRUE(Halted);
    EXPECT_EQ(Before, Availability()) << "a failure changes no command's availability";
    EXPECT_EQ(TickBefore, Label(Form->Label1)) << "the failed frame ended its tick";
    EXPECT_EQ(BalanceBefore, Label(Form->Label2));
    ExpectToldOnce();

    // Paint requests and turns that keep the fault fail again, quietly, and show no frame.
    for (int I = 0; I < 3; ++I) {
        Form->PaintBox1->repaint();
    }
    Click(Form->Button8);
    Click(Form->Button9);
    EXPECT_TRUE(Form->PaintBox1->ShownFrame().isNull()) << "a failed drawing shows no frame";
    if (GetParam().StaysBroken) {
        for (QPushButton* Turn : {Form->Button5, Form->Button6, Form->Button10, Form->Button11}) {
            Click(Turn);
        }
        EXPECT_TRUE(Form->PaintBox1->ShownFrame().isNull());
        if (GetParam().State != TRunState::Stopped) {
            // Resumed, stepped and knocked: each frame fails and halts again.
            Click(Form->Button4);
            Tick(3);
            EXPECT_TRUE(Halted);
            Click(Form->Button7);
            EXPECT_TRUE(Halted);
            Click(Form->Button2);
            EXPECT_EQ(TickBefore, Label(Form->Label1));
        }
    }
    ExpectToldOnce();

    // The window goes on: Stop, and a new run on a new cloth.
    if (GetParam().State != TRunState::Stopped) {
        Click(Form->Button3);
    }
    ASSERT_TRUE(Form->Button1->isEnabled());
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(6);
    EXPECT_FALSE(Halted);
    EXPECT_EQ("tick:6", Label(Form->Label1));
    EXPECT_EQ(0u, Label(Form->Label2).rfind("balance:", 0));
    const QImage& Shown = Form->PaintBox1->ShownFrame();
    ASSERT_FALSE(Shown.isNull()) << "the new run is drawn";
    bool Lit = false;
    for (int Y = 0; Y < Shown.height() && !Lit; ++Y) {
        for (int X = 0; X < Shown.width() && !Lit; ++X) {
            Lit = (Shown.pixel(X, Y) & 0xFFFFFFu) != 0;
        }
    }
    EXPECT_TRUE(Lit) << "the new cloth shows in the paint box";
    ExpectToldOnce();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultsTest, testing::ValuesIn(FaultRows), TNameOfRow());

using FaultBehindTheDialogTest = MainFormTest;

// The timer goes on while the colour dialog is open: the first frame that meets the fault
// halts the run behind the dialog, paints fail quietly, and the message is told once.
TEST_F(FaultBehindTheDialogTest, IsToldOnce) {
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(2);
    Mesh->Position.X = NaN;
    bool HaltedInside = false;
    QTimer::singleShot(0, [this, &HaltedInside] {
        QWidget* Dialog = QApplication::activeModalWidget();
        ASSERT_NE(nullptr, Dialog);
        Tick(5);
        HaltedInside = Halted;
        Form->PaintBox1->repaint();
        QMetaObject::invokeMethod(Dialog, "reject");
    });
    Click(Form->Shape1);
    EXPECT_TRUE(HaltedInside);
    EXPECT_EQ(3, TickCount) << "the failed frame counted its tick; the later ticks did nothing";
    EXPECT_EQ(1u, ShownMessages().size());
    EXPECT_EQ(0xFFFFFFu, MeshColor);
}

} // namespace
} // namespace weft
