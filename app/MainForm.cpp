// The main window's handlers and its frame presentation.
#include "app/MainForm.h"

#include "app/ColorConversion.h"
#include "app/ColorSwatch.h"
#include "app/Logo.h"
#include "app/PaintBox.h"
#include "app/StatusLabel.h"
#include "cloth/SharedState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <initializer_list>

namespace weft {

TMainForm* MainForm = nullptr;

namespace {

constexpr int StartLeft = 194;
constexpr int StartTop = 107;

} // namespace

TMainForm::TMainForm(QWidget* Parent) : QWidget(Parent) {
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Weftwork"));
    setFont(ControlFont());
    // The window fills its own background, and leaves the paint box's area to the box.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CreateControls();
    // The toolkit's own dialog: a desktop's (GTK's) would keep the custom colours in the
    // desktop's settings, from run to run.
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    resize(StartClientWidth, StartClientHeight);
    move(StartLeft, StartTop);
    UpdateMinimumSize();
    // Runs from now to the end; its ticks do nothing until the first Start, as Halted is set.
    Timer1->start();
}

TMainForm::~TMainForm() {
    Timer1->stop();
    // The window owns the frame buffers.
    ReleaseFrameBuffers();
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

// A frame the handler presents reaches the screen when the handler ends, in one paint of the
// window with the texts it set.
template <typename TAction> void TMainForm::Guarded(TAction&& Action) {
    PaintBox1->HoldPresents();
    Reporting(Action);
    Reporting([this] { PaintBox1->ShowHeldPresents(); });
}

// Nothing may be thrown through the toolkit's event loop: a failing handler ends here, halts
// the run and tells the user once.
template <typename TAction> void TMainForm::Reporting(TAction&& Action) {
    try {
        Action();
    } catch (const std::exception& Error) {
        ReportFailure(QString::fromUtf8(Error.what()));
    } catch (...) {
        ReportFailure(tr("An unknown error ended the command."));
    }
}

void TMainForm::ReportFailure(const QString& Message) {
    // A failing frame halts the run as a cloth that leaves the view does: the commands keep
    // their availability. At 100 ticks a second a dialog for every failure would bury the
    // window, so each run tells its first failure only.
    Halted = true;
    if (FailureShown) {
        return;
    }
    FailureShown = true;
    ShowMessage(QStringLiteral("FailureMessage"), Message);
}

void TMainForm::ShowMessage(const QString& Name, const QString& Message) {
    try {
        auto* Box =
            new QMessageBox(QMessageBox::Warning, windowTitle(), Message, QMessageBox::Ok, this);
        Box->setObjectName(Name);
        Box->setAttribute(Qt::WA_DeleteOnClose);
        Box->setWindowModality(Qt::NonModal);
        Box->show();
    } catch (...) {
        // Nothing more can be told.
    }
}

namespace {

// Whether the paint box's own copy of a picture of Size (32-bit pixels, made anew at every
// paint request) finds memory as well.
bool CopyFits(QSize Size) {
    void* Trial = std::malloc(static_cast<std::size_t>(Size.width()) * 4 *
                              static_cast<std::size_t>(std::max(Size.height(), 0)) + 1);
    std::free(Trial);
    return Trial != nullptr;
}

// The buffers at Size, with room for the box's copy beside them: false, with no buffer at all,
// where memory does not hold them.
bool MakeFrameBuffers(QSize Size) {
    try {
        CreateFrameBuffers(Size.width(), Size.height());
        if (CopyFits(QSize(FrameBuffer->Width, FrameBuffer->Height))) {
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    ReleaseFrameBuffers();
    return false;
}

} // namespace

// A window larger than memory can draw in keeps a smaller picture, and the run goes on: the
// cloth is drawn at the last size that fitted, in the box's top-left corner.
void TMainForm::SizeFrameBuffers() {
    const QSize Asked = PaintBox1->size();
    // The toolkit paints the window itself through a picture of the whole window: where that
    // does not find memory either, nothing can be painted at all, and the window goes back to
    // the last size that could.
    if (!CopyFits(size()) && FittedWindowSize.isValid() && FittedWindowSize != size()) {
        resize(FittedWindowSize);
    } else if (MakeFrameBuffers(Asked)) {
        FittedSize = Asked;
        FittedWindowSize = size();
        return;
    }
    const bool Kept = FittedSize.isValid() && MakeFrameBuffers(FittedSize);
    if (!Kept) {
        FittedSize = QSize();
    }
    if (TooLargeTold) {
        return;
    }
    TooLargeTold = true;
    const QString Size = tr("%1 x %2").arg(Asked.width()).arg(Asked.height());
    ShowMessage(QStringLiteral("TooLargeMessage"),
                Kept ? tr("There is not enough memory for a picture of %1 pixels. The picture "
                          "is kept at %2 x %3 pixels while the window is this large.")
                           .arg(Size)
                           .arg(FittedSize.width())
                           .arg(FittedSize.height())
                     : tr("There is not enough memory for a picture of %1 pixels. No picture "
                          "is drawn until the window is made smaller.")
                           .arg(Size));
}

void TMainForm::ClearFrame() {
    weft::ClearFrame();
}

void TMainForm::DrawFrame(TColor Color) {
    if (DrawFrameWithLogo(Logo, PaintBox1->width(), PaintBox1->height(), Color)) {
        FrameBuffer->CopyTo(*PaintBox1, 0, 0);
    }
}

void TMainForm::RedrawFrame() {
    weft::RedrawFrame(*this);
}

// A text set in a command reaches the screen in the same paint as the command's frame.
void TMainForm::ShowTickText(const std::string& Text) {
    PaintBox1->PaintAlong(Label1->ShowTextUnpainted(QString::fromStdString(Text)));
}

void TMainForm::ShowBalanceText(const std::string& Text) {
    PaintBox1->PaintAlong(Label2->ShowTextUnpainted(QString::fromStdString(Text)));
}

void TMainForm::SetAvailable(TCommand Command, bool Available) {
    QWidget* Control = nullptr;
    switch (Command) {
    case TCommand::Start:
        Control = Button1;
        break;
    case TCommand::Knock:
        Control = Button2;
        break;
    case TCommand::Stop:
        Control = Button3;
        break;
    case TCommand::Pause:
        Control = Button4;
        break;
    case TCommand::Step:
        Control = Button7;
        break;
    case TCommand::MaterialChoice:
        Control = ComboBox1;
        break;
    case TCommand::RotateYPlus:
        Control = Button5;
        break;
    case TCommand::RotateYMinus:
        Control = Button6;
        break;
    }
    Control->setEnabled(Available);
}

void TMainForm::Button1Click() {
    Guarded([this] {
        FailureShown = false;
        StartCommand(*this);
    });
}

void TMainForm::FormResize() {
    Guarded([this] { SizeFrameBuffers(); });
}

void TMainForm::Timer1Timer() {
    Guarded([this] { TimerTick(*this); });
}

void TMainForm::Button2Click() {
    Guarded([this] { KnockCommand(*this); });
}

void TMainForm::Button3Click() {
    Guarded([this] { StopCommand(*this); });
}

void TMainForm::PaintBox1Paint() {
    Guarded([this] { RedrawFrame(); });
}

void TMainForm::Button4Click() {
    Guarded([this] { PauseCommand(*this); });
}

void TMainForm::PaintBox1MouseDown() {
    Guarded([] { ToggleLogoCommand(); });
}

void TMainForm::Shape1MouseDown() {
    // A press that reaches the window after its close (both were waiting when the program got
    // to them) opens no dialog over a window that has gone.
    if (Closed) {
        return;
    }
    Guarded([this] {
        ColorDialog1->setCurrentColor(ToQColor(MeshColor));
        // Timer ticks go on running frames in the dialog's own message loop.
        const QPointer<TMainForm> Alive(this);
        const int Result = ColorDialog1->exec();
        if (Alive && Result == QDialog::Accepted) {
            ColorCommand(FromQColor(ColorDialog1->selectedColor()));
            Shape1->SetFill(ToQColor(MeshColor));
        }
    });
}

void TMainForm::Rotate(TRotation Button) {
    Guarded([=, this] { RotateCommand(*this, Button); });
}

void TMainForm::Button5Click() {
    Rotate(TRotation::YPlus);
}
void TMainForm::Button6Click() {
    Rotate(TRotation::YMinus);
}
void TMainForm::Button8Click() {
    Rotate(TRotation::ZPlus);
}
void TMainForm::Button9Click() {
    Rotate(TRotation::ZMinus);
}
void TMainForm::Button10Click() {
    Rotate(TRotation::XPlus);
}
void TMainForm::Button11Click() {
    Rotate(TRotation::XMinus);
}

void TMainForm::Button7Click() {
    Guarded([this] { StepCommand(*this); });
}

void TMainForm::CheckBox1Click() {
    Guarded([this] { NormalsCommand(CheckBox1->isChecked()); });
}

void TMainForm::ComboBox1Change() {
    Guarded([this] { MaterialCommand(ComboBox1->currentIndex()); });
}

void TMainForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    ApplyAnchors();
    FormResize();
}

// The background everywhere but under the paint box and the status labels: they paint every
// pixel of their own, even in a paint of the window that takes them for transparent children.
// A fill under the box first would cost as much as the frame's copy; under the labels, a paint
// of the window for every tick.
void TMainForm::paintEvent(QPaintEvent* Event) {
    QRegion Background = Event->region();
    for (const QWidget* Own : std::initializer_list<const QWidget*>{PaintBox1, Label1, Label2}) {
        if (Own != nullptr && Own->isVisible()) {
            Background -= Own->geometry();
        }
    }
    // A paint of the frame with the texts beside it reaches here with nothing to fill.
    if (Background.isEmpty()) {
        return;
    }
    QPainter Painter(this);
    for (const QRect& Part : Background) {
        Painter.fillRect(Part, palette().window());
    }
}

void TMainForm::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    // The frame is reported only once the window manager has framed the window.
    UpdateMinimumSize();
}

void TMainForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    UpdateMinimumSize();
}

// The run stops, the dialogs go, and the program ends: whatever closes the window (its close
// button, the window manager, a signal to the program) ends everything at once.
void TMainForm::closeEvent(QCloseEvent* Event) {
    QWidget::closeEvent(Event);
    Closed = true;
    Timer1->stop();
    ColorDialog1->reject();
    for (QWidget* Window : QApplication::topLevelWidgets()) {
        if (Window != this && Window->isVisible()) {
            Window->close();
        }
    }
    emit closed();
}

void TMainForm::UpdateMinimumSize() {
    const QMargins Frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    QSize Minimum;
    if (Frame.isNull()) {
        // No frame known yet (a window manager reports it only after framing the window, and
        // there may be none): never grow the window beyond its start height on that account.
        Minimum = QSize(MinimumWindowWidth, std::min(MinimumWindowHeight, StartClientHeight));
    } else {
        Minimum = QSize(MinimumWindowWidth - Frame.left() - Frame.right(),
                        MinimumWindowHeight - Frame.top() - Frame.bottom());
    }
    if (minimumSize() != Minimum) {
        setMinimumSize(Minimum);
    }
}

} // namespace weft
