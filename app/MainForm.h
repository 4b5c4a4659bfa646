// The main window: the paint box, the run commands, the material choice, the colour swatch, the
// normals box, the rotation buttons and the status labels, and the timer that drives the run.
#pragma once

#include "app/Anchors.h"
#include "driver/Picture.h"
#include "driver/SimulationDriver.h"
#include "driver/WindowCommands.h"

#include <QFont>
#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace weft {

class TColorSwatch;
class TPaintBox;
class TStatusLabel;

inline constexpr int StartClientWidth = 536;
inline constexpr int StartClientHeight = 348;
inline constexpr int MinimumWindowWidth = 450; // the whole window, frame included
inline constexpr int MinimumWindowHeight = 350;
inline constexpr int TimerInterval = 10; // ms

class TMainForm : public QWidget, public TDriverHost {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    QPushButton* Button1 = nullptr; // Start
    TPaintBox* PaintBox1 = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* Button2 = nullptr; // Knock
    TStatusLabel* Label1 = nullptr; // tick text
    TStatusLabel* Label2 = nullptr; // balance text
    QPushButton* Button3 = nullptr; // Stop
    QPushButton* Button4 = nullptr; // Pause
    QLabel* Image1 = nullptr;       // hidden: carries the logo picture
    TColorSwatch* Shape1 = nullptr;
    QLabel* Label3 = nullptr;
    QColorDialog* ColorDialog1 = nullptr;
    QPushButton* Button5 = nullptr;  // y+
    QPushButton* Button6 = nullptr;  // y-
    QPushButton* Button7 = nullptr;  // step
    QPushButton* Button8 = nullptr;  // z+
    QPushButton* Button9 = nullptr;  // z-
    QPushButton* Button10 = nullptr; // x+
    QPushButton* Button11 = nullptr; // x-
    QLabel* Label4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;

    // The frame presentation.
    void ClearFrame() override;
    void DrawFrame(TColor Color) override;
    // ClearFrame and DrawFrame(MeshColor), when a mesh exists.
    void RedrawFrame();

    // The rest of what the driver needs of the window.
    void ShowTickText(const std::string& Text) override;
    void ShowBalanceText(const std::string& Text) override;
    void SetAvailable(TCommand Command, bool Available) override;

signals:
    // The window has been closed: the program ends.
    void closed();

public slots:
    void Button1Click();
    void FormResize();
    void Timer1Timer();
    void Button2Click();
    void Button3Click();
    void PaintBox1Paint();
    void Button4Click();
    void PaintBox1MouseDown();
    void Shape1MouseDown();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void CheckBox1Click();
    void ComboBox1Change();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    struct TAnchoredControl {
        QWidget* Control;
        TBounds Start;
        TAnchors Anchors;
    };

    void CreateControls();
    void CreateButtons();
    void CreateChoiceControls();
    void CreateDisplayControls();
    void SetTabOrder();
    void Place(QWidget* Control, TBounds Bounds, TAnchors Anchors = {});
    void ApplyAnchors();
    void UpdateMinimumSize();
    void Rotate(TRotation Button);
    template <typename TAction> void Guarded(TAction&& Action);
    template <typename TAction> void Reporting(TAction&& Action);
    void ReportFailure(const QString& Message);
    void ShowMessage(const QString& Name, const QString& Message);
    // Frame buffers at the paint box's size, or, where memory is short, at the last size that
    // fitted (or none); the user is told once.
    void SizeFrameBuffers();

    std::vector<TAnchoredControl> Anchored;
    TPicture Logo;
    bool FailureShown = false; // a failure of this run has been shown to the user
    bool Closed = false;       // the window has been closed: nothing opens any more
    QSize FittedSize;          // the last size of the picture that memory held
    QSize FittedWindowSize;    // the window's size then
    bool TooLargeTold = false; // the user has been told that a picture did not fit
};

// "MS Sans Serif" at 11 pixels, or a small sans-serif where it is missing.
QFont ControlFont();

// The one main window, from its creation to its end.
extern TMainForm* MainForm;

} // namespace weft
