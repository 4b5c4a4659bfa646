// The frame on screen: one presentation per frame without a second redraw, genuine paint
// requests, the logo, the trails and the picture at any pixel density.
#include "MainFormFixture.h"

#include "app/Logo.h"
#include "cloth/Materials.h"
#include "cloth/Settings.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <QBackingStore>
#include <QPaintEvent>

#include <array>
#include <initializer_list>

namespace weft {
namespace {

class PresentationTest : public MainFormTest {
protected:
    void RunAKnockedCloth(int Ticks) {
        Click(Form->Button1);
        Click(Form->Button2);
        Tick(Ticks);
    }

    // The colour of frame buffer pixel (X, Y) as the toolkit writes it, 0x00RRGGBB.
    static QRgb FrameColor(int X, int Y) {
        return static_cast<QRgb>(FrameBuffer->GetRaw(X, Y)) & 0xFFFFFFu;
    }

    // Pixels drawn without a depth: lines of the trails that no mesh line covers.
    static int TrailOnlyPixels() {
        int Count = 0;
        for (std::int32_t Y = 0; Y < FrameBuffer->Height; ++Y) {
            for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
                if (FrameColor(X, Y) != 0 && DepthBuffer->GetRaw(X, Y) == DepthClearValue) {
                    ++Count;
                }
            }
        }
        return Count;
    }

    static std::vector<std::array<TTrailPoint, TrailLength>> Trails() {
        std::vector<std::array<TTrailPoint, TrailLength>> All;
        for (TD3Node* N : Nodes()) {
            All.push_back(N->Trail);
        }
        return All;
    }

    // Every trail moved on by exactly one entry since Before.
    static void
    ExpectOneTrailStep(const std::vector<std::array<TTrailPoint, TrailLength>>& Before) {
        const auto After = Trails();
        ASSERT_EQ(Before.size(), After.size());
        for (std::size_t I = 0; I < After.size(); ++I) {
            for (int K = 1; K < TrailLength; ++K) {
                ASSERT_EQ(Before[I][K - 1], After[I][K]) << "node " << I << ", entry " << K;
            }
        }
    }

    QColor Background() const { return Form->palette().color(QPalette::Window); }

    // What reached the window's backing store, read without asking anything to paint.
    const QImage* Store() const {
        return dynamic_cast<const QImage*>(Form->backingStore()->paintDevice());
    }
    // The store's pixel at the middle of the window's logical pixel P, at any pixel density.
    QRgb StorePixel(const QImage& Shown, QPoint P) const {
        const qreal Ratio = Form->devicePixelRatioF();
        return Shown.pixel(static_cast<int>((P.x() + 0.5) * Ratio),
                           static_cast<int>((P.y() + 0.5) * Ratio));
    }

    // The store shows the frame buffer pixel for pixel, and the background right of the copy.
    void ExpectTheStoreShowsTheFrameBuffer() const {
        const QImage* Shown = Store();
        ASSERT_NE(nullptr, Shown);
        const QPoint Box = Form->PaintBox1->pos();
        auto Seen = [&](int X, int Y) { return StorePixel(*Shown, Box + QPoint(X, Y)); };
        for (int Y = 0; Y < FrameBuffer->Height; ++Y) {
            for (int X = 0; X < FrameBuffer->Width; ++X) {
                ASSERT_EQ(FrameColor(X, Y), Seen(X, Y) & 0xFFFFFFu) << X << ", " << Y;
            }
            ASSERT_EQ(Background().rgb(), Seen(FrameBuffer->Width, Y))
                << "the column right of the copy";
        }
    }
};

TEST_F(PresentationTest, BeforeTheFirstStartThePaintBoxShowsTheBackground) {
    Form->PaintBox1->repaint();
    Click(Form->Button5);
    EXPECT_TRUE(Form->PaintBox1->ShownFrame().isNull());
    const QImage Shown = Form->grab(Form->PaintBox1->geometry()).toImage();
    for (int Y = 0; Y < Shown.height(); Y += 7) {
        for (int X = 0; X < Shown.width(); X += 7) {
            ASSERT_EQ(Background().rgb(), Shown.pixel(X, Y)) << X << ", " << Y;
        }
    }
}

// The window paints its own background around the controls, before and after a resize.
TEST_F(PresentationTest, TheWindowsBackgroundReachesTheStore) {
    auto ExpectBackgroundAt = [this](std::initializer_list<QPoint> Points) {
        QCoreApplication::processEvents();
        const QImage* Shown = Store();
        ASSERT_NE(nullptr, Shown);
        for (const QPoint& P : Points) {
            EXPECT_EQ(Background().rgb(), StorePixel(*Shown, P) | 0xFF000000u)
                << P.x() << ", " << P.y();
        }
    };
    ExpectBackgroundAt({{2, 2}, {84, 200}, {4, 340}, {533, 100}});
    RunAKnockedCloth(2);
    Form->resize(700, 500);
    ExpectBackgroundAt({{2, 2}, {84, 200}, {300, 495}, {697, 100}});
}

TEST_F(PresentationTest, AFrameIsShownUprightAtOnceInOneCopyOfTheBuffersWidth) {
    RunAKnockedCloth(2);
    const QImage& Frame = Form->PaintBox1->ShownFrame();
    ASSERT_EQ(QSize(440, 329), Frame.size());
    for (int Y = 0; Y < Frame.height(); ++Y) {
        for (int X = 0; X < Frame.width(); ++X) {
            ASSERT_EQ(FrameColor(X, Y), Frame.pixel(X, Y) & 0xFFFFFFu) << X << ", " << Y;
        }
    }
    ExpectTheStoreShowsTheFrameBuffer();
    int Lit = 0;
    for (int Y = 0; Y < 329; ++Y) {
        for (int X = 0; X < 440; ++X) {
            Lit += FrameColor(X, Y) != 0;
        }
    }
    EXPECT_GT(Lit, 100) << "the cloth is drawn";
}

// A frame is shown by copying and painting only what changed since the one before; the screen
// must still show every frame whole, whatever appears or goes between frames.
TEST_F(PresentationTest, EveryFrameReachesTheScreenWhole) {
    RunAKnockedCloth(1);
    for (int Frame = 0; Frame < 14; ++Frame) {
        switch (Frame) {
        case 3:
        case 9:
            Click(Form->PaintBox1); // the logo, far from the cloth, comes and goes
            break;
        case 5:
        case 7:
            Click(Form->CheckBox1); // the normals
            break;
        case 11:
            Click(Form->Button8); // rotated
            break;
        default:
            break;
        }
        Tick();
        ASSERT_NO_FATAL_FAILURE(ExpectTheStoreShowsTheFrameBuffer()) << "frame " << Frame;
    }
    Click(Form->Button3);
    Click(Form->Button1);
    Tick();
    ExpectTheStoreShowsTheFrameBuffer();
}

// The timer goes on while the colour dialog is open, and so do the frames behind it.
TEST_F(PresentationTest, FramesReachTheScreenBehindTheColourDialog) {
    RunAKnockedCloth(1);
    bool Checked = false;
    QTimer::singleShot(0, [this, &Checked] {
        QWidget* Dialog = QApplication::activeModalWidget();
        ASSERT_NE(nullptr, Dialog);
        for (int Frame = 0; Frame < 3; ++Frame) {
            Tick();
            ExpectTheStoreShowsTheFrameBuffer();
        }
        Checked = true;
        QMetaObject::invokeMethod(Dialog, "reject");
    });
    Click(Form->Shape1);
    EXPECT_TRUE(Checked);
}

// A frame and its texts reach the window in one paint, within the tick: the store already
// shows the new texts beside the new frame, and unless a label had to change its size, the
// tick leaves nothing for the event loop to paint or lay out afterwards.
TEST_F(PresentationTest, ATickShowsItsFrameAndTextsInOnePaint) {
    RunAKnockedCloth(1);
    QCoreApplication::processEvents();
    struct TCounter : QObject {
        int Later = 0;
        bool eventFilter(QObject*, QEvent* Event) override {
            const QEvent::Type Type = Event->type();
            Later += Type == QEvent::UpdateRequest || Type == QEvent::LayoutRequest ||
                     Type == QEvent::UpdateLater || Type == QEvent::Paint;
            return false;
        }
    } Counter;
    const std::array<TStatusLabel*, 2> Labels{Form->Label1, Form->Label2};
    Form->installEventFilter(&Counter);
    for (TStatusLabel* Label : Labels) {
        Label->installEventFilter(&Counter);
    }
    int SameSizes = 0;
    for (int Frame = 0; Frame < 8; ++Frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << Frame);
        const QString Before = Form->Label1->text();
        const QSize Sizes[] = {Labels[0]->size(), Labels[1]->size()};
        Tick();
        ASSERT_NE(Before, Form->Label1->text());
        ExpectTheStoreShowsTheFrameBuffer();
        const QImage* Whole = Store();
        ASSERT_NE(nullptr, Whole);
        const qreal Ratio = Form->devicePixelRatioF();
        for (TStatusLabel* Label : Labels) {
            const QImage Shown =
                Whole->copy(QRect(Label->geometry().topLeft() * Ratio, Label->size() * Ratio))
                    .convertToFormat(QImage::Format_RGB32);
            QImage Fresh = Label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            Fresh.setDevicePixelRatio(Shown.devicePixelRatio());
            EXPECT_EQ(Fresh, Shown) << Label->text().toStdString();
        }
        Counter.Later = 0;
        QCoreApplication::processEvents();
        if (Sizes[0] == Labels[0]->size() && Sizes[1] == Labels[1]->size()) {
            ++SameSizes;
            EXPECT_EQ(0, Counter.Later);
        }
    }
    EXPECT_GT(SameSizes, 0) << "some ticks keep the labels' sizes";
}

TEST_F(PresentationTest, EachFrameAdvancesTheTrailsOnce) {
    RunAKnockedCloth(1);
    for (int I = 0; I < 3; ++I) {
        const auto Before = Trails();
        Tick();
        ExpectOneTrailStep(Before);
    }
}

// The status labels lie left of the paint box, and a long text must not reach under it: each
// change of the text would then repaint a sliver of the box, which redraws the whole frame and
// moves the trails on a second time.
TEST_F(PresentationTest, StatusTextsDoNotMakeThePaintBoxDrawAgain) {
    int Requests = 0;
    QObject::connect(Form->PaintBox1, &TPaintBox::paintRequested, [&Requests] { ++Requests; });
    RunAKnockedCloth(1);
    QCoreApplication::processEvents();
    Requests = 0;
    for (int I = 0; I < 5; ++I) {
        const auto Before = Trails();
        Tick();
        QCoreApplication::processEvents();
        ExpectOneTrailStep(Before);
    }
    // Far longer texts than a run gives.
    Form->ShowBalanceText("balance:9223372036854775807");
    Form->ShowTickText("tick:2147483647");
    QCoreApplication::processEvents();
    EXPECT_EQ(0, Requests) << "nothing asked the paint box to paint";
    for (const TStatusLabel* Label : {Form->Label1, Form->Label2}) {
        EXPECT_LT(Label->geometry().right(), Form->PaintBox1->x()) << Label->text().toStdString();
    }
}

TEST_F(PresentationTest, AGenuinePaintRequestRedrawsOnce) {
    RunAKnockedCloth(3);
    Click(Form->Button3);
    const auto Before = Trails();
    Form->PaintBox1->repaint();
    ExpectOneTrailStep(Before);
    EXPECT_FALSE(Form->PaintBox1->ShownFrame().isNull());
}

TEST_F(PresentationTest, TrailsAppearFromTheSixthFrameOfARunningCloth) {
    Click(Form->Button1);
    Click(Form->Button2);
    for (int Frame = 1; Frame <= 5; ++Frame) {
        Tick();
        EXPECT_EQ(0, TrailOnlyPixels()) << "frame " << Frame;
    }
    Tick();
    EXPECT_GT(TrailOnlyPixels(), 0) << "frame 6";
    // A held run draws no trails, though step still runs frames.
    Click(Form->Button4);
    Click(Form->Button7);
    EXPECT_EQ(0, TrailOnlyPixels());
}

TEST_F(PresentationTest, WaterDrawsNoTrails) {
    ApplyPreset(MaterialIndex("water"));
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(8);
    EXPECT_EQ(0, TrailOnlyPixels());
}

TEST_F(PresentationTest, AnyPressInThePaintBoxTogglesTheLogoWithoutRedrawing) {
    RunAKnockedCloth(2);
    Click(Form->Button3);
    const QImage Shown = Form->PaintBox1->ShownFrame();
    Click(Form->PaintBox1);
    EXPECT_TRUE(ShowLogo);
    Click(Form->PaintBox1, Qt::RightButton);
    EXPECT_FALSE(ShowLogo);
    Click(Form->PaintBox1, Qt::MiddleButton);
    EXPECT_TRUE(ShowLogo);
    EXPECT_EQ(Shown, Form->PaintBox1->ShownFrame());
}

struct TLogoRow {
    QSize Client;
    QPoint Corner; // top-left of the logo in the frame
};

TEST_F(PresentationTest, TheLogoSitsInTheBottomRightCornerOfThePaintBox) {
    const TPicture Logo = PictureFromImage(LoadLogoImage());
    ASSERT_EQ(143, Logo.Width);
    ASSERT_EQ(63, Logo.Height);
    RunAKnockedCloth(1);
    Click(Form->Button3);
    Click(Form->PaintBox1);
    // The paint box is 441 wide at start: the corner is measured from it, not from the buffer.
    const std::vector<TLogoRow> Rows{{{536, 348}, {293, 261}}, {{700, 500}, {457, 413}}};
    for (const TLogoRow& Row : Rows) {
        Form->resize(Row.Client);
        Form->PaintBox1->repaint();
        for (int Y = 0; Y < Logo.Height; ++Y) {
            for (int X = 0; X < Logo.Width; ++X) {
                const int FX = Row.Corner.x() + X;
                const int FY = Row.Corner.y() + Y;
                if (FX >= FrameBuffer->Width) {
                    continue;
                }
                const TColor C = Logo.At(X, Y);
                const QRgb Expected = qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
                ASSERT_EQ(Expected, FrameColor(FX, FY) | 0xFF000000u) << X << ", " << Y;
                ASSERT_EQ(DepthClearValue, DepthBuffer->GetRaw(FX, FY)) << "no depth for the logo";
            }
        }
    }
}

TEST_F(PresentationTest, TheFrameFillsTheLogicalRectAtAnyPixelDensity) {
    RunAKnockedCloth(2);
    Click(Form->Button3);
    // The grab is a genuine paint: it draws the frame anew, which the buffers then hold.
    const QPixmap Grabbed = Form->PaintBox1->grab();
    const QImage Shown = Grabbed.toImage();
    const qreal Ratio = Grabbed.devicePixelRatio();
    EXPECT_EQ(Form->PaintBox1->size() * Ratio, Shown.size());
    int Lit = 0;
    for (int Y = 0; Y < FrameBuffer->Height; ++Y) {
        for (int X = 0; X < FrameBuffer->Width; ++X) {
            // The middle of the logical pixel, on a screen of any density.
            const QRgb Seen = Shown.pixel(static_cast<int>((X + 0.5) * Ratio),
                                          static_cast<int>((Y + 0.5) * Ratio));
            ASSERT_EQ(FrameColor(X, Y), Seen & 0xFFFFFFu) << X << ", " << Y;
            Lit += FrameColor(X, Y) != 0;
        }
    }
    EXPECT_GT(Lit, 100);
}

// The paint events of a widget, as regions.
class TPaintRegions : public QObject {
public:
    explicit TPaintRegions(QWidget* Widget) { Widget->installEventFilter(this); }
    std::vector<QRegion> Seen;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            Seen.push_back(static_cast<QPaintEvent*>(Event)->region());
        }
        return false;
    }
};

TEST(PaintBoxTest, PaintsOnlyWhatChangedSinceTheFrameBefore) {
    BMFast Buffer;
    Buffer.Setup(64, 48, 4);
    TPaintBox Box;
    Box.resize(70, 48);
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    TPaintRegions Paints(&Box);
    Buffer.FillRect(0, 0, 63, 47, 0);
    Buffer.CopyTo(Box, 0, 0);
    ASSERT_EQ(1u, Paints.Seen.size());
    EXPECT_EQ(QRegion(0, 0, 64, 48), Paints.Seen.back()) << "the first frame is painted whole";

    Buffer.SetPixel(10, 20, 0xFFFFFF);
    Buffer.CopyTo(Box, 0, 0);
    ASSERT_EQ(2u, Paints.Seen.size());
    EXPECT_EQ(QRegion(10, 20, 1, 1), Paints.Seen.back());

    // The next frame clears the pixel and draws another.
    Buffer.FillRect(0, 0, 63, 47, 0);
    Buffer.SetPixel(30, 5, 0x00FF00);
    Buffer.CopyTo(Box, 0, 0);
    ASSERT_EQ(3u, Paints.Seen.size());
    EXPECT_EQ(QRegion(10, 20, 1, 1) + QRegion(30, 5, 1, 1), Paints.Seen.back())
        << "two pixels far apart, each on its own";
    EXPECT_EQ(qRgb(0, 0, 0), Box.ShownFrame().pixel(10, 20));
    EXPECT_EQ(qRgb(0, 255, 0), Box.ShownFrame().pixel(30, 5));

    // The same frame drawn again shows nothing new: nothing is painted.
    Buffer.FillRect(0, 0, 63, 47, 0);
    Buffer.SetPixel(30, 5, 0x00FF00);
    Buffer.CopyTo(Box, 0, 0);
    EXPECT_EQ(3u, Paints.Seen.size());

    // Held, two frames reach the screen in one paint, of the pixels that changed.
    Box.HoldPresents();
    Buffer.SetPixel(1, 1, 0xFF0000);
    Buffer.CopyTo(Box, 0, 0);
    Buffer.SetPixel(60, 40, 0xFF0000);
    Buffer.CopyTo(Box, 0, 0);
    EXPECT_EQ(3u, Paints.Seen.size());
    Box.ShowHeldPresents();
    ASSERT_EQ(4u, Paints.Seen.size());
    EXPECT_EQ(QRegion(1, 1, 1, 1) + QRegion(60, 40, 1, 1), Paints.Seen.back());

    Buffer.FillRect(0, 0, 63, 47, 0x0000FF);
    Buffer.CopyTo(Box, 0, 0);
    ASSERT_EQ(5u, Paints.Seen.size());
    EXPECT_EQ(QRegion(0, 0, 64, 48), Paints.Seen.back()) << "a new background";
    EXPECT_EQ(qRgb(255, 0, 0), Box.ShownFrame().pixel(60, 40));
}

// Frames that draw nothing leave the buffer's changed area empty, however often they come and
// whatever the size, down to a buffer with no pixels (a window squeezed below its smallest size).
TEST(PaintBoxTest, FramesThatDrawNothingShowNothingNew) {
    struct TRow {
        const char* Name;
        std::int32_t Width, Height; // asked of the buffer, which rounds the width down to 4s
    };
    for (const TRow& Row : {TRow{"no pixels", 3, 5}, TRow{"no rows", 8, 0},
                            TRow{"one column of 4", 4, 1}, TRow{"a picture", 64, 48}}) {
        SCOPED_TRACE(Row.Name);
        BMFast Buffer;
        Buffer.Setup(Row.Width, Row.Height, 4);
        TPaintBox Box;
        Box.resize(70, 48);
        Box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
        TPaintRegions Paints(&Box);
        Buffer.FillRect(0, 0, Buffer.Width - 1, Buffer.Height - 1, 0);
        Buffer.CopyTo(Box, 0, 0);
        const std::size_t First = Paints.Seen.size();
        // Twice the same fill with nothing drawn between, then nothing at all.
        for (int Frame = 0; Frame < 3; ++Frame) {
            if (Frame < 2) {
                Buffer.FillRect(0, 0, Buffer.Width - 1, Buffer.Height - 1, 0);
            }
            Buffer.CopyTo(Box, 0, 0);
            EXPECT_EQ(First, Paints.Seen.size()) << "frame " << Frame;
        }
        if (Buffer.Width > 0 && Buffer.Height > 0) {
            Buffer.SetPixel(Buffer.Width - 1, 0, 0x00FF00);
            Buffer.CopyTo(Box, 0, 0);
            ASSERT_EQ(First + 1, Paints.Seen.size());
            EXPECT_EQ(QRegion(Buffer.Width - 1, 0, 1, 1), Paints.Seen.back());
            EXPECT_EQ(qRgb(0, 255, 0), Box.ShownFrame().pixel(Buffer.Width - 1, 0));
        }
    }
}

TEST(PaintBoxTest, PresentsThreeAndFourBytePixelsUprightAndOpaque) {
    for (std::int32_t Bytes : {3, 4}) {
        SCOPED_TRACE(Bytes);
        BMFast Buffer;
        Buffer.Setup(8, 3, Bytes);
        Buffer.FillRaw(0, 0, 7, 2, 0x7F000000); // a fourth byte that must not show
        Buffer.SetPixel(0, 0, 0x0000FF);        // red, top left
        Buffer.SetPixel(7, 2, 0xFF0000);        // blue, bottom right
        Buffer.SetPixel(3, 1, 0x123456);
        TPaintBox Box;
        Buffer.CopyTo(Box, 0, 0);
        const QImage& Shown = Box.ShownFrame();
        ASSERT_EQ(QSize(8, 3), Shown.size());
        EXPECT_EQ(qRgb(255, 0, 0), Shown.pixel(0, 0));
        EXPECT_EQ(qRgb(0, 0, 255), Shown.pixel(7, 2));
        EXPECT_EQ(qRgb(0x56, 0x34, 0x12), Shown.pixel(3, 1));
        EXPECT_EQ(qRgb(0, 0, 0), Shown.pixel(5, 0));
    }
}

} // namespace
} // namespace weft
