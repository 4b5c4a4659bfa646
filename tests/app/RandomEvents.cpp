#include "RandomEvents.h"

#include "app/ColorConversion.h"
#include "cloth/Materials.h"
#include "cloth/Settings.h"
#include "geometry/Random.h"
#include "raster/FrameBuffers.h"
#include "raster/Projection.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QKeySequence>

#include <array>
#include <iostream>
#include <limits>
#include <sstream>

namespace weft {

namespace {

const int LastMaterialItem = static_cast<int>(MaterialPresets.size()) - 1;
constexpr int MaxClientWidth = 2560;
constexpr int MaxClientHeight = 1600;
constexpr std::size_t RecentEvents = 40;

// The toolkit's own complaints. Presses on disabled controls and keys a control has no use
// for are answered with warnings by the test library; anything else it says is a finding.
std::vector<std::string> Complaints;
QtMessageHandler ChainedHandler = nullptr;

void CollectComplaints(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    static const std::array<const char*, 2> Expected{
        "not accepted by receiving widget",
        "This plugin does not support", // the offscreen platform has no window manager
    };
    for (const char* Text : Expected) {
        if (Message.contains(QLatin1String(Text))) {
            return;
        }
    }
    if (Type != QtDebugMsg && Type != QtInfoMsg) {
        Complaints.push_back(Message.toStdString());
    }
    if (ChainedHandler != nullptr) {
        ChainedHandler(Type, Context, Message);
    }
}

std::string Describe(const QWidget* Control) {
    return Control == nullptr ? std::string("nothing") : Control->objectName().toStdString();
}

int BrightestChannel(TColor Color) {
    return std::max({static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                     static_cast<int>((Color >> 16) & 0xFF)});
}

} // namespace

void RandomEventsSeeded::RunSeed(int Count) {
    RunEvents(GetParam(), Count);
    std::cout << "seed " << GetParam() << ": " << Tally.Summary() << "\n";
}

std::string RandomEventsFixture::TTally::Summary() const {
    return std::to_string(Events) + " events, " + std::to_string(Starts) + " starts, " +
           std::to_string(Frames) + " frames, " + std::to_string(Redraws) + " redraws, " +
           std::to_string(Failures) + " failed drawings, " + std::to_string(ViewHalts) +
           " view-box halts, " + std::to_string(DisabledPresses) + " presses on disabled commands, " +
           std::to_string(Squeezes) + " squeezes below the smallest size";
}

void RandomEventsFixture::SetUp() {
    MainFormTest::SetUp();
    Complaints.clear();
    ChainedHandler = qInstallMessageHandler(CollectComplaints);
    QObject::connect(Form->PaintBox1, &TPaintBox::paintRequested, [this] { ++PaintRequests; });
    ActivateForm();
}

void RandomEventsFixture::TearDown() {
    qInstallMessageHandler(ChainedHandler);
    ChainedHandler = nullptr;
    MainFormTest::TearDown();
}

// The user turns back to the main window. A failure message that has just appeared takes the
// activation once the toolkit gets to it, so that comes first.
void RandomEventsFixture::ActivateForm() {
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != Form.get()) {
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
}

void RandomEventsFixture::Note(const std::string& What) {
    Current += Current.empty() ? What : "; " + What;
}

void RandomEventsFixture::RunEvents(std::uint64_t Seed, int Count) {
    Rng.seed(Seed);
    const std::string Replay =
        "seed " + std::to_string(Seed) +
        " (replay: QT_QPA_PLATFORM=offscreen WEFT_SEED=" + std::to_string(Seed) +
        " WEFT_EVENTS=" + std::to_string(Count) +
        " weft_app_tests --gtest_filter=RandomEventsTest.ReplaySeed)";
    SCOPED_TRACE(Replay);
    PaintRequests = 0;
    ASSERT_TRUE(Check()) << "before the first event";
    for (int I = 0; I < Count; ++I) {
        Current.clear();
        Drew = false;
        PaintRequests = 0;
        PaintsAsked = TPaintsAsked::None;
        Do(DrawEvent());
        ++Tally.Events;
        const bool Agrees = !HasFailure() && Check();
        Recent.push_back(std::to_string(I) + ": " + Current);
        if (Recent.size() > RecentEvents) {
            Recent.pop_front();
        }
        if (!Agrees) {
            std::ostringstream Out;
            for (const std::string& Event : Recent) {
                Out << "\n  " << Event;
            }
            FAIL() << "after event " << I << " of " << Replay << "; the last events:" << Out.str();
        }
    }
}

RandomEventsFixture::TEvent RandomEventsFixture::DrawEvent() {
    struct TWeighted {
        int Weight;
        TEvent Event;
    };
    // Ticks and the run commands most, so that runs go on long enough to be turned, knocked,
    // paused, broken and stopped in every state.
    static const std::array<TWeighted, 13> Weights{{
        {24, TEvent::Tick},
        {24, TEvent::RunCommand},
        {12, TEvent::Rotation},
        {5, TEvent::PaintRequest},
        {2, TEvent::Resize},
        {8, TEvent::KeyOnControl},
        {2, TEvent::FocusKey},
        {3, TEvent::NormalsBox},
        {3, TEvent::PaintBoxPress},
        {2, TEvent::ColourDialog},
        {3, TEvent::MaterialList},
        {3, TEvent::CloseMessage},
        {1, TEvent::Fault},
    }};
    int Total = 0;
    for (const TWeighted& W : Weights) {
        Total += W.Weight;
    }
    auto Pick = static_cast<int>(Below(static_cast<std::uint64_t>(Total)));
    for (const TWeighted& W : Weights) {
        if (Pick < W.Weight) {
            return W.Event;
        }
        Pick -= W.Weight;
    }
    return TEvent::Tick;
}

void RandomEventsFixture::Do(TEvent Event) {
    switch (Event) {
    case TEvent::Tick:
        DoTicks(1 + static_cast<int>(Below(4)));
        break;
    case TEvent::RunCommand:
        DoRunCommand();
        break;
    case TEvent::Rotation:
        DoRotation();
        break;
    case TEvent::PaintRequest:
        DoPaintRequest();
        break;
    case TEvent::Resize:
        DoResize();
        break;
    case TEvent::KeyOnControl:
        DoKeyOnControl();
        break;
    case TEvent::FocusKey:
        DoFocusKey();
        break;
    case TEvent::NormalsBox:
        DoNormalsBox();
        break;
    case TEvent::PaintBoxPress:
        DoPaintBoxPress();
        break;
    case TEvent::ColourDialog:
        DoColourDialog();
        break;
    case TEvent::MaterialList:
        DoMaterialList();
        break;
    case TEvent::CloseMessage:
        DoCloseMessage();
        break;
    case TEvent::Fault:
        DoFault();
        break;
    }
}

// ---- what the events do to the run ----

void RandomEventsFixture::OneTick() {
    const bool Runs = !Model.Halted;
    const bool Fails = Model.NextDrawingFails(true);
    Form->Timer1Timer();
    if (!Runs) {
        return;
    }
    Model.Tick(MaxStep);
    if (Fails) {
        ++Tally.Failures;
        return;
    }
    ++Tally.Frames;
    Drew = true;
    if (Halted && !Model.Halted) {
        Model.LeftTheView();
        ++Tally.ViewHalts;
        Note("left the view");
    }
}

void RandomEventsFixture::DoTicks(int Count) {
    Note("tick x" + std::to_string(Count));
    for (int I = 0; I < Count; ++I) {
        OneTick();
    }
}

void RandomEventsFixture::AfterStart() {
    // Knocks and gusts of the new run draw from the sequence's own numbers.
    RandomSeed(Rng());
    RunGridSize = Model.GridSize;
    ++Tally.Starts;
}

// Start, Knock, Stop, Pause or step, pressed as Press presses it; a press on a command that is
// unavailable must do nothing.
void RandomEventsFixture::PressCommand(QWidget* Control, const std::function<void()>& Press) {
    const bool Enabled = Control->isEnabled();
    if (!Enabled) {
        ++Tally.DisabledPresses;
    }
    if (Control == Form->Button1) {
        Press();
        if (Model.Available.Start) {
            Model.Start();
            AfterStart();
        }
    } else if (Control == Form->Button2) {
        Press();
        Model.Knock();
    } else if (Control == Form->Button3) {
        Press();
        Model.Stop();
    } else if (Control == Form->Button4) {
        Press();
        Model.Pause();
    } else if (Control == Form->Button7) {
        const bool Fails = Model.Available.Step && Model.NextDrawingFails(true);
        Press();
        if (Model.Available.Step) {
            Model.Step(MaxStep);
            ++(Fails ? Tally.Failures : Tally.Frames);
            Drew = !Fails;
        }
    }
}

void RandomEventsFixture::PressRotation(QWidget* Control, const std::function<void()>& Press) {
    Note("rotate " + Describe(Control));
    Press();
    Redrawn();
}

void RandomEventsFixture::DoRunCommand() {
    const std::array<QPushButton*, 5> Commands{Form->Button1, Form->Button2, Form->Button3,
                                               Form->Button4, Form->Button7};
    QPushButton* Button = Commands[Below(Commands.size())];
    // Only the left button presses a push button; the others must do nothing at all.
    if (OneIn(10)) {
        Note("right press on " + Describe(Button));
        Click(Button, Qt::RightButton);
        return;
    }
    Note("press " + Describe(Button) + (Button->isEnabled() ? "" : " (disabled)"));
    PressCommand(Button, [Button] { QTest::mouseClick(Button, Qt::LeftButton); });
}

void RandomEventsFixture::DoRotation() {
    const std::array<QPushButton*, 6> Rotations{Form->Button5, Form->Button6,  Form->Button8,
                                                Form->Button9, Form->Button10, Form->Button11};
    QPushButton* Button = Rotations[Below(Rotations.size())];
    PressRotation(Button, [Button] { QTest::mouseClick(Button, Qt::LeftButton); });
}

// A paint request or a turn has asked for the mesh to be drawn again.
void RandomEventsFixture::Redrawn() {
    const bool Fails = Model.HasMesh && Model.NextDrawingFails(false);
    Drew = Model.Redraw();
    if (Drew) {
        ++Tally.Redraws;
    }
    if (Fails) {
        ++Tally.Failures;
    }
}

void RandomEventsFixture::DoPaintRequest() {
    // Repainting the window itself serves the paint box from what it last showed: only a
    // request that reaches the box draws again.
    switch (Below(10)) {
    case 0:
        Note("hide and show the window");
        PaintsAsked = TPaintsAsked::Some;
        Form->hide();
        Form->show();
        if (!QTest::qWaitForWindowExposed(Form.get())) {
            ADD_FAILURE() << "the window did not come back";
        }
        QCoreApplication::processEvents();
        ActivateForm();
        break;
    case 1:
    case 2:
    case 3:
        Note("update the paint box");
        Form->PaintBox1->update();
        QCoreApplication::processEvents();
        break;
    default:
        Note("repaint the paint box");
        Form->PaintBox1->repaint();
        break;
    }
    if (!PaintsReachTheBox()) {
        return;
    }
    if (PaintsAsked == TPaintsAsked::None) {
        PaintsAsked = TPaintsAsked::One;
    }
    Redrawn();
}

// A window squeezed below its smallest size may leave the paint box no pixels: the toolkit then
// sends it no paint events, and a paint request draws nothing.
bool RandomEventsFixture::PaintsReachTheBox() {
    if (!Form->PaintBox1->size().isEmpty()) {
        return true;
    }
    Note("no paint reaches a paint box of no pixels");
    PaintsAsked = TPaintsAsked::None;
    return false;
}

void RandomEventsFixture::DoResize() {
    const QSize Minimum = Form->minimumSize();
    auto Extent = [this](int Least, int Most) {
        // Now and then exactly the smallest size, or below it down to a single pixel.
        if (OneIn(16)) {
            return 1;
        }
        if (OneIn(8)) {
            return 1 + static_cast<int>(Below(static_cast<std::uint64_t>(Least - 1)));
        }
        if (OneIn(8)) {
            return Least;
        }
        return Least + static_cast<int>(Below(static_cast<std::uint64_t>(Most - Least + 1)));
    };
    const QSize Asked(Extent(Minimum.width(), MaxClientWidth),
                      Extent(Minimum.height(), MaxClientHeight));
    // A size below the smallest is either asked of the toolkit, which keeps the smallest size as
    // a window manager does, or imposed by a windowing system that has no window manager to
    // keep it: the window then follows it whatever its smallest size.
    const bool Imposed = Asked != Asked.expandedTo(Minimum) && OneIn(2);
    Note(std::string(Imposed ? "squeeze" : "resize") + " to " + std::to_string(Asked.width()) +
         " x " + std::to_string(Asked.height()));
    if (Imposed) {
        ++Tally.Squeezes;
        Form->windowHandle()->resize(Asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(Asked, Form->size()) << "the window follows the windowing system";
    } else {
        Form->resize(Asked);
        EXPECT_EQ(Asked.expandedTo(Minimum), Form->size()) << "the window keeps its smallest size";
    }
    // Whatever the toolkit repaints on its own first, then a paint request of the new size.
    QCoreApplication::processEvents();
    Form->PaintBox1->repaint();
    PaintsAsked = TPaintsAsked::Some;
    if (PaintsReachTheBox()) {
        Redrawn();
    }
}

void RandomEventsFixture::DoKeyOnControl() {
    // The control the user means: focus lands there only when it is enabled.
    const std::array<QWidget*, 13> Order{
        Form->Button1,  Form->Button2,   Form->Button3,  Form->Button4, Form->Button5,
        Form->Button6,  Form->Button7,   Form->Button8,  Form->Button9, Form->Button10,
        Form->Button11, Form->CheckBox1, Form->ComboBox1};
    ActivateForm();
    QWidget* Meant = Order[Below(Order.size())];
    Meant->setFocus(Qt::TabFocusReason);
    QWidget* Focus = QApplication::focusWidget();
    static const std::array<Qt::Key, 7> Keys{Qt::Key_Space,   Qt::Key_Up,  Qt::Key_Down,
                                             Qt::Key_Home,    Qt::Key_End, Qt::Key_PageUp,
                                             Qt::Key_PageDown};
    Qt::Key Key = Keys[Below(Keys.size())];
    if (Focus == Form->ComboBox1 && Key == Qt::Key_Space) {
        // Space opens the list: that is the material list event.
        Key = Qt::Key_Down;
    }
    Note("key " + QKeySequence(Key).toString().toStdString() + " meant for " + Describe(Meant) +
         ", focus on " + Describe(Focus));
    // With no control focused the window itself takes the key, and has no use for it.
    QWidget* Receiver = Focus != nullptr ? Focus : Form.get();
    auto Press = [Receiver, Key] { QTest::keyClick(Receiver, Key); };
    const bool IsCommand = Focus == Form->Button1 || Focus == Form->Button2 ||
                           Focus == Form->Button3 || Focus == Form->Button4 ||
                           Focus == Form->Button7;
    const bool IsRotation = Focus == Form->Button5 || Focus == Form->Button6 ||
                            Focus == Form->Button8 || Focus == Form->Button9 ||
                            Focus == Form->Button10 || Focus == Form->Button11;
    if (Focus != nullptr && qobject_cast<QMessageBox*>(Focus->window()) != nullptr) {
        // A message that has just appeared holds the focus: Space answers it.
        Press();
        if (Key == Qt::Key_Space) {
            Model.CloseMessage();
        }
    } else if (Key == Qt::Key_Space && IsCommand) {
        PressCommand(Focus, Press);
    } else if (Key == Qt::Key_Space && IsRotation) {
        PressRotation(Focus, Press);
    } else if (Key == Qt::Key_Space && Focus == Form->CheckBox1) {
        Press();
        ModelNormals = !ModelNormals;
    } else if (Focus == Form->ComboBox1) {
        const int From = Model.MaterialItem;
        int To = From;
        if (Key == Qt::Key_Up || Key == Qt::Key_PageUp) {
            To = std::max(0, From - 1);
        } else if (Key == Qt::Key_Down || Key == Qt::Key_PageDown) {
            To = std::min(LastMaterialItem, From + 1);
        } else if (Key == Qt::Key_Home) {
            To = 0;
        } else if (Key == Qt::Key_End) {
            To = LastMaterialItem;
        }
        Press();
        // The keys choose only when the shown item changes.
        if (To != From) {
            Model.ChooseMaterial(To);
        }
    } else {
        // Arrows on a button move the focus at most.
        Press();
    }
}

void RandomEventsFixture::DoFocusKey() {
    ActivateForm();
    QWidget* Focus = QApplication::focusWidget();
    const Qt::Key Key = OneIn(2) ? Qt::Key_Tab : Qt::Key_Backtab;
    Note(std::string(Key == Qt::Key_Tab ? "Tab" : "Backtab") + " from " + Describe(Focus));
    QTest::keyClick(Focus != nullptr ? Focus : Form.get(), Key);
}

void RandomEventsFixture::DoNormalsBox() {
    const bool Left = !OneIn(4);
    Note(std::string(Left ? "click" : "right press on") + " the normals box");
    Click(Form->CheckBox1, Left ? Qt::LeftButton : Qt::RightButton);
    if (Left) {
        ModelNormals = !ModelNormals;
    }
}

void RandomEventsFixture::DoPaintBoxPress() {
    static const std::array<Qt::MouseButton, 3> Buttons{Qt::LeftButton, Qt::RightButton,
                                                        Qt::MiddleButton};
    const Qt::MouseButton Button = Buttons[Below(Buttons.size())];
    const QPoint At(static_cast<int>(Below(static_cast<std::uint64_t>(Form->PaintBox1->width()))),
                    static_cast<int>(Below(static_cast<std::uint64_t>(Form->PaintBox1->height()))));
    Note("press mouse button " + std::to_string(Button) + " in the paint box");
    QTest::mouseClick(Form->PaintBox1, Button, {}, At);
    ModelLogo = !ModelLogo;
}

void RandomEventsFixture::DoColourDialog() {
    const bool Accept = OneIn(2);
    const TColor Chosen = static_cast<TColor>(Below(0x1000000));
    const int TicksInside = static_cast<int>(Below(3));
    Note(std::string("colour dialog, ") + (Accept ? "accepted" : "cancelled") + " with " +
         std::to_string(TicksInside) + " ticks inside");
    bool Answered = false;
    QTimer::singleShot(0, Form.get(), [&] {
        auto* Dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (Dialog == nullptr) {
            ADD_FAILURE() << "no modal colour dialog";
            return;
        }
        Answered = true;
        EXPECT_EQ(ToQColor(ModelColor), Dialog->currentColor()) << "it opens on MeshColor";
        // The timer goes on running frames while the dialog is open.
        for (int I = 0; I < TicksInside; ++I) {
            OneTick();
        }
        Dialog->setCurrentColor(ToQColor(Chosen));
        if (Accept) {
            Dialog->accept();
        } else {
            Dialog->reject();
        }
    });
    static const std::array<Qt::MouseButton, 3> Buttons{Qt::LeftButton, Qt::RightButton,
                                                        Qt::MiddleButton};
    QTest::mouseClick(Form->Shape1, Buttons[Below(Buttons.size())]);
    EXPECT_TRUE(Answered) << "the swatch opens the dialog on any button";
    if (Accept) {
        ModelColor = Chosen;
    }
    // Frames drawn inside the dialog are not the last word: nothing drew after it closed.
    Drew = false;
    ActivateForm();
}

void RandomEventsFixture::DoMaterialList() {
    ActivateForm();
    QComboBox* Box = Form->ComboBox1;
    Note(std::string("open the material list") + (Box->isEnabled() ? "" : " (disabled)"));
    QTest::mouseClick(Box, Qt::LeftButton);
    QAbstractItemView* View = Box->view();
    if (!Model.Available.Material) {
        EXPECT_FALSE(View->isVisible()) << "a disabled list does not open";
        return;
    }
    if (!QTest::qWaitForWindowExposed(View->window())) {
        ADD_FAILURE() << "the material list did not open";
        return;
    }
    // Walk the list with the keys, then choose or leave it.
    int Item = Model.MaterialItem;
    const int Moves = static_cast<int>(Below(4));
    for (int I = 0; I < Moves; ++I) {
        static const std::array<Qt::Key, 4> Keys{Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                                 Qt::Key_End};
        const Qt::Key Key = Keys[Below(Keys.size())];
        QTest::keyClick(View, Key);
        Item = Key == Qt::Key_Up     ? std::max(0, Item - 1)
               : Key == Qt::Key_Down ? std::min(LastMaterialItem, Item + 1)
               : Key == Qt::Key_Home ? 0
                                     : LastMaterialItem;
    }
    const bool Choose = !OneIn(4);
    Note(Choose ? "choose item " + std::to_string(Item) : std::string("leave the list"));
    QTest::keyClick(View, Choose ? Qt::Key_Return : Qt::Key_Escape);
    if (!QTest::qWaitFor([View] { return !View->isVisible(); })) {
        ADD_FAILURE() << "the material list stays open";
    }
    if (Choose) {
        // Choosing the item already shown applies its preset again.
        Model.ChooseMaterial(Item);
    }
    ActivateForm();
}

void RandomEventsFixture::DoCloseMessage() {
    const std::vector<QMessageBox*> Boxes = ShownMessages();
    if (Boxes.empty()) {
        Note("no message to close");
        return;
    }
    if (OneIn(2)) {
        Note("close a message with its button");
        QTest::mouseClick(Boxes.front()->button(QMessageBox::Ok), Qt::LeftButton);
    } else {
        Note("close a message with Escape");
        QTest::keyClick(Boxes.front(), Qt::Key_Escape);
    }
    Model.CloseMessage();
    ActivateForm();
}

void RandomEventsFixture::DoFault() {
    if (Mesh == nullptr) {
        Note("no cloth to break");
        return;
    }
    std::vector<TD3Node*> All = Nodes();
    switch (Below(3)) {
    case 0: {
        TD3Node& N = *All[Below(All.size())];
        const double Values[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()};
        const double V = Values[Below(3)];
        double* Coordinates[] = {&N.Position.X, &N.Position.Y, &N.Position.Z};
        *Coordinates[Below(3)] = V;
        Note("a position becomes " + std::to_string(V));
        Model.PutFault(TFault::InPositions);
        break;
    }
    default:
        // The top-left node: no knock ever sets its velocity back.
        Mesh->Velocity = {1e308, 1e308, 1e308};
        Note("a velocity of 1e308");
        Model.PutFault(TFault::InVelocity);
        break;
    }
}

// ---- the checks ----

bool RandomEventsFixture::Check() {
    // The paint box draws when it is asked to, and only then: a paint it was not asked for
    // redraws the frame and moves the trails on.
    QCoreApplication::processEvents();
    if (PaintsAsked == TPaintsAsked::Some) {
        EXPECT_GE(PaintRequests, 1) << "paint requests";
    } else {
        EXPECT_EQ(PaintsAsked == TPaintsAsked::One ? 1 : 0, PaintRequests) << "paint requests";
    }
    EXPECT_EQ(Model.Available, Availability());
    EXPECT_EQ(Model.Halted, Halted);
    EXPECT_EQ(Model.AtRest, AtRest);
    EXPECT_EQ(Model.TickCount, TickCount);
    EXPECT_EQ(Model.TickText, Form->Label1->text().toStdString());
    EXPECT_EQ(Model.BalanceText, Form->Label2->text().toStdString());
    EXPECT_EQ(Model.HasMesh, Mesh != nullptr);
    if (Model.HasMesh) {
        EXPECT_EQ(RunGridSize * RunGridSize, MeshNodeCount());
    }
    for (QWidget* Control :
         {static_cast<QWidget*>(Form->Button5), static_cast<QWidget*>(Form->Button6),
          static_cast<QWidget*>(Form->Button8), static_cast<QWidget*>(Form->Button9),
          static_cast<QWidget*>(Form->Button10), static_cast<QWidget*>(Form->Button11),
          static_cast<QWidget*>(Form->CheckBox1), static_cast<QWidget*>(Form->Shape1),
          static_cast<QWidget*>(Form->PaintBox1)}) {
        EXPECT_TRUE(Control->isEnabled()) << Describe(Control) << " is always available";
    }

    // The choices.
    EXPECT_EQ(Model.Material, Material);
    EXPECT_EQ(Model.GridSize, GridSize);
    EXPECT_EQ(Model.MaterialItem, Form->ComboBox1->currentIndex());
    EXPECT_EQ(ModelColor, MeshColor);
    EXPECT_EQ(ToQColor(ModelColor), Form->Shape1->Fill());
    EXPECT_EQ(ModelNormals, ShowNormals);
    EXPECT_EQ(ModelNormals, Form->CheckBox1->isChecked());
    EXPECT_EQ(ModelLogo, ShowLogo);

    // One message for a failing run, whatever the number of failures.
    const std::vector<QMessageBox*> Boxes = ShownMessages();
    EXPECT_EQ(static_cast<std::size_t>(Model.OpenMessages), Boxes.size());
    for (QMessageBox* Box : Boxes) {
        EXPECT_TRUE(Box->text().contains(QLatin1String("loating point")))
            << Box->text().toStdString();
    }

    // The buffers follow the paint box, which follows the window.
    const QSize Client = Form->size();
    // A window squeezed below its smallest size leaves the box no pixels, not fewer.
    EXPECT_EQ(QRect(88, 8, std::max(0, Client.width() - 95), std::max(0, Client.height() - 19)),
              Form->PaintBox1->geometry());
    if (FrameBuffer && DepthBuffer) {
        const QSize Buffer(Form->PaintBox1->width() / 4 * 4, Form->PaintBox1->height());
        EXPECT_EQ(Buffer, QSize(FrameBuffer->Width, FrameBuffer->Height));
        EXPECT_EQ(Buffer, QSize(DepthBuffer->Width, DepthBuffer->Height));
        EXPECT_EQ(QPoint(Buffer.width() / 2, Buffer.height() / 2),
                  QPoint(ScreenCenter.X, ScreenCenter.Y));
    } else {
        ADD_FAILURE() << "the window has no frame buffers";
    }

    if (!Model.HasMesh) {
        EXPECT_TRUE(Form->PaintBox1->ShownFrame().isNull()) << "nothing is drawn before Start";
    } else if (Drew && FrameBuffer->Width > 0 && FrameBuffer->Height > 0) {
        // (A buffer of no pixels has nothing to show.)
        CheckDrawn();
    }

    for (const std::string& Complaint : Complaints) {
        ADD_FAILURE() << "the toolkit complained: " << Complaint;
    }
    Complaints.clear();
    return !HasFailure();
}

void RandomEventsFixture::CheckDrawn() {
    const QImage& Shown = Form->PaintBox1->ShownFrame();
    ASSERT_FALSE(Shown.isNull()) << "a frame was drawn but the paint box shows none";
    ASSERT_EQ(QSize(FrameBuffer->Width, FrameBuffer->Height), Shown.size());
    // The paint box shows what the buffer holds: a few whole lines compared.
    const std::int32_t Height = FrameBuffer->Height;
    const std::array<std::int32_t, 5> Lines{0, Height / 4, Height / 2, 3 * Height / 4, Height - 1};
    for (const std::int32_t Y : Lines) {
        const auto* Line = reinterpret_cast<const QRgb*>(Shown.constScanLine(Y));
        for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
            const auto Held = static_cast<QRgb>(FrameBuffer->GetRaw(X, Y)) & 0xFFFFFFu;
            if ((Line[X] & 0xFFFFFFu) != Held) {
                ADD_FAILURE() << "the paint box shows " << std::hex << Line[X] << " at " << std::dec
                              << X << ", " << Y << " where the buffer holds " << std::hex << Held;
                return;
            }
        }
    }
    CheckSomethingVisibleDrawn();
}

// A node in front of the middle of the box keeps at least a third of the mesh colour, so a
// mesh colour of 3 or more in some channel leaves a mark wherever such a node lands. (A cloth
// started in a window squeezed to a few rows has a spacing of 0: all its lines have no length,
// and lines leave out their end point.)
void RandomEventsFixture::CheckSomethingVisibleDrawn() {
    if (BrightestChannel(ModelColor) < 3 || Mesh->Params.RestLength == 0.0) {
        return;
    }
    const auto* Pixels = reinterpret_cast<const std::uint32_t*>(FrameBuffer->Pixels);
    const std::size_t Count = static_cast<std::size_t>(FrameBuffer->Width) *
                              static_cast<std::size_t>(FrameBuffer->Height);
    // The cloth hangs round the middle of the picture: look there first.
    const std::size_t Middle = Count / 2;
    for (std::size_t I = 0; I < Count; ++I) {
        if ((Pixels[(Middle + I) % Count] & 0xFFFFFFu) != 0) {
            return;
        }
    }
    // An all-black frame is right only when no node lands on the picture in a visible colour.
    for (TD3Node* N : Nodes()) {
        TColor C = ModelColor;
        const TScreenPoint P = ProjectPoint(N->Position, C);
        if (P.X >= 0 && P.X < FrameBuffer->Width && P.Y >= 0 && P.Y < FrameBuffer->Height &&
            (C & 0xFFFFFFu) != 0) {
            ADD_FAILURE() << "an all-black frame, though a node lands at " << P.X << ", " << P.Y;
            return;
        }
    }
}

} // namespace weft
