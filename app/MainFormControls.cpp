// The controls of the main window: their kinds, captions, places, sizes, anchors, start states,
// handlers, accessible names and the focus order.
#include "app/MainForm.h"

#include "app/ColorSwatch.h"
#include "app/Logo.h"
#include "app/PaintBox.h"
#include "app/StatusLabel.h"
#include "cloth/Materials.h"
#include "driver/Controls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace weft {

namespace {

struct TButtonLayout {
    QPushButton* TMainForm::*Member;
    const char* Name;
    const char* Caption; // shown as it stands: none holds an '&', so none has an accelerator
    TBounds Bounds;
    bool Enabled;
    void (TMainForm::*Handler)();
    const char* AccessibleName;
};

// In the order the window declares them.
const std::array<TButtonLayout, 11> ButtonLayouts{{
    {&TMainForm::Button1,
     "Button1",
     "Start",
     {8, 8, 75, 25},
     true,
     &TMainForm::Button1Click,
     "Start"},
    {&TMainForm::Button2,
     "Button2",
     "Knock",
     {8, 40, 75, 25},
     false,
     &TMainForm::Button2Click,
     "Knock"},
    {&TMainForm::Button3,
     "Button3",
     "Stop",
     {8, 72, 75, 25},
     false,
     &TMainForm::Button3Click,
     "Stop"},
    {&TMainForm::Button4,
     "Button4",
     "Pause",
     {8, 104, 73, 25},
     false,
     &TMainForm::Button4Click,
     "Pause"},
    {&TMainForm::Button5,
     "Button5",
     "y+",
     {48, 232, 17, 17},
     true,
     &TMainForm::Button5Click,
     "Rotate about y, plus"},
    {&TMainForm::Button6,
     "Button6",
     "y-",
     {64, 232, 17, 17},
     true,
     &TMainForm::Button6Click,
     "Rotate about y, minus"},
    {&TMainForm::Button7,
     "Button7",
     "step",
     {8, 136, 73, 25},
     false,
     &TMainForm::Button7Click,
     "Step one frame"},
    {&TMainForm::Button8,
     "Button8",
     "z+",
     {48, 248, 17, 17},
     true,
     &TMainForm::Button8Click,
     "Rotate about z, plus"},
    {&TMainForm::Button9,
     "Button9",
     "z-",
     {64, 248, 17, 17},
     true,
     &TMainForm::Button9Click,
     "Rotate about z, minus"},
    {&TMainForm::Button10,
     "Button10",
     "x+",
     {48, 264, 17, 17},
     true,
     &TMainForm::Button10Click,
     "Rotate about x, plus"},
    {&TMainForm::Button11,
     "Button11",
     "x-",
     {64, 264, 17, 17},
     true,
     &TMainForm::Button11Click,
     "Rotate about x, minus"},
}};

constexpr int MaterialItemHeight = 16;

// A label's own text is what a screen reader speaks; the description says what it stands for.
template <class TLabel = QLabel>
TLabel* NewLabel(QWidget* Parent, const char* Name, const char* Text, const char* Description) {
    auto* Label = new TLabel(QString::fromLatin1(Text), Parent);
    Label->setObjectName(QString::fromLatin1(Name));
    if constexpr (std::is_base_of_v<QLabel, TLabel>) {
        Label->setTextFormat(Qt::PlainText);
    }
    Label->setAccessibleDescription(QString::fromLatin1(Description));
    return Label;
}

} // namespace

QFont ControlFont() {
    // A small sans-serif of about the same size stands in where "MS Sans Serif" is missing.
    QFont Font(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                           QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(11);
    Font.setWeight(QFont::Normal);
    return Font;
}

void TMainForm::CreateControls() {
    CreateButtons();
    CreateChoiceControls();
    CreateDisplayControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(TimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    // The dialog is no control of the window: it keeps the desktop's own font.
    ColorDialog1->setFont(QFont());

    SetTabOrder();
}

void TMainForm::CreateButtons() {
    for (const TButtonLayout& Layout : ButtonLayouts) {
        auto* Button = new QPushButton(QString::fromLatin1(Layout.Caption), this);
        Button->setObjectName(QString::fromLatin1(Layout.Name));
        Button->setAccessibleName(QString::fromLatin1(Layout.AccessibleName));
        Button->setAutoDefault(false);
        Button->setEnabled(Layout.Enabled);
        Place(Button, Layout.Bounds);
        connect(Button, &QPushButton::clicked, this, Layout.Handler);
        this->*Layout.Member = Button;
    }
}

void TMainForm::CreateChoiceControls() {
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(QStringLiteral("Material"));
    ComboBox1->setEditable(false);
    for (const TMaterialPreset& Preset : MaterialPresets) {
        ComboBox1->addItem(QString::fromLatin1(Preset.Name));
        ComboBox1->setItemData(ComboBox1->count() - 1, QSize(0, MaterialItemHeight),
                               Qt::SizeHintRole);
    }
    ComboBox1->setCurrentIndex(0);
    Place(ComboBox1, {8, 176, 73, 22});
    // Activated, not changed: choosing the item already shown applies its preset again.
    connect(ComboBox1, &QComboBox::activated, this, &TMainForm::ComboBox1Change);

    Label3 = NewLabel(this, "Label3", "Color:", "The colour of the lines, beside it");
    Place(Label3, {8, 208, 27, 13});

    Shape1 = new TColorSwatch(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAccessibleName(QStringLiteral("Line colour"));
    Shape1->setAccessibleDescription(QStringLiteral("Press to choose the colour of the lines"));
    Shape1->SetFill(Qt::white);
    Place(Shape1, {56, 208, 25, 17});
    connect(Shape1, &TColorSwatch::mousePressed, this, &TMainForm::Shape1MouseDown);

    Label4 = NewLabel(this, "Label4", "rotate", "Rotation buttons, beside it");
    Place(Label4, {8, 232, 27, 13});

    CheckBox1 = new QCheckBox(QStringLiteral("N"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setAccessibleName(QStringLiteral("Show normals"));
    CheckBox1->setChecked(false);
    Place(CheckBox1, {8, 256, 33, 17});
    connect(CheckBox1, &QCheckBox::clicked, this, &TMainForm::CheckBox1Click);
}

void TMainForm::CreateDisplayControls() {
    Label2 = NewLabel<TStatusLabel>(this, "Label2", "deviation",
                                    "Largest move of a node in the last frame, times 1000");
    Place(Label2, {8, 304, 43, 13});
    Label1 = NewLabel<TStatusLabel>(this, "Label1", "tick", "Timer ticks since Start");
    Place(Label1, {8, 320, 17, 13});
    Label3->adjustSize();
    Label4->adjustSize();

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setAccessibleName(QStringLiteral("Cloth"));
    PaintBox1->setAccessibleDescription(QStringLiteral("Press to show or hide the logo"));
    Place(PaintBox1, {88, 8, 441, 329}, {true, true, true, true});
    connect(PaintBox1, &TPaintBox::paintRequested, this, &TMainForm::PaintBox1Paint);
    connect(PaintBox1, &TPaintBox::mousePressed, this, &TMainForm::PaintBox1MouseDown);
    // The status labels grow with their texts up to the paint box and no further. The box lies
    // over anything beyond its left edge, so a longer label would show no more; but every
    // change of its text would repaint the part under the box, and each paint of the box
    // redraws the frame, moving the trails on once more.
    for (TStatusLabel* Label : {Label1, Label2}) {
        Label->SetWidthLimit(PaintBox1->x() - Label->x());
    }

    const QImage LogoImage = LoadLogoImage();
    Logo = PictureFromImage(LogoImage);
    Image1 = NewLabel(this, "Image1", "", "The logo picture");
    Image1->setAccessibleName(QStringLiteral("Logo"));
    Image1->setPixmap(QPixmap::fromImage(LogoImage));
    Place(Image1, {376, 264, 143, 63}, {true, false, true, true});
    Image1->hide();
}

void TMainForm::SetTabOrder() {
    QWidget* Previous = nullptr;
    for (const char* Name : FocusOrder) {
        auto* Control = findChild<QWidget*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
        if (Control == nullptr) {
            throw std::logic_error(std::string("The focus order names no control: ") + Name);
        }
        if (Previous != nullptr) {
            setTabOrder(Previous, Control);
        }
        Previous = Control;
    }
}

void TMainForm::Place(QWidget* Control, TBounds Bounds, TAnchors Anchors) {
    Control->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    // Controls held at the left and top keep their place (and labels their size to the text).
    if (Anchors.Right || Anchors.Bottom || !Anchors.Left || !Anchors.Top) {
        Anchored.push_back({Control, Bounds, Anchors});
    }
}

void TMainForm::ApplyAnchors() {
    for (const TAnchoredControl& Item : Anchored) {
        const TBounds B = AnchoredBounds(
            Item.Start, Item.Anchors, {StartClientWidth, StartClientHeight}, {width(), height()});
        Item.Control->setGeometry(B.Left, B.Top, B.Width, B.Height);
    }
}

} // namespace weft
