// The material list, the colour swatch with its dialog, and the normals box.
#include "MainFormFixture.h"

#include "cloth/Materials.h"
#include "cloth/Settings.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>

namespace weft {
namespace {

// The preset values themselves are the cloth model's business: the list must apply the preset
// of the chosen index, which shows in Material and GridSize.
const int LastItem = static_cast<int>(MaterialPresets.size()) - 1;
const int Water = MaterialIndex("water");

class ChoicesTest : public MainFormTest {
protected:
    // Opens the list with the mouse and clicks the item.
    void ChooseMaterial(int Index) {
        QComboBox* Box = Form->ComboBox1;
        Click(Box);
        QAbstractItemView* View = Box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View->window()));
        // The list ignores a release that comes right after it opened.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect Item = View->visualRect(Box->model()->index(Index, 0));
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Item.center());
        QTRY_VERIFY(!View->isVisible());
    }
};

TEST_F(ChoicesTest, EachItemAppliesItsPreset) {
    // From the last item up, so that every choice changes the shown item.
    for (int Index = LastItem; Index >= 0; --Index) {
        SCOPED_TRACE(Index);
        ChooseMaterial(Index);
        EXPECT_EQ(Index, Form->ComboBox1->currentIndex());
        EXPECT_EQ(Index + 1, Material);
        EXPECT_EQ(MaterialPresets[static_cast<std::size_t>(Index)].GridSize, GridSize);
    }
    EXPECT_EQ(0.14, Damping) << "\"normal\" again: its material, not the one chosen before";
}

TEST_F(ChoicesTest, ChoosingTheShownNormalAgainStillAppliesIt) {
    ASSERT_EQ(16, GridSize);
    ChooseMaterial(0);
    EXPECT_EQ(17, GridSize) << "any choice gives 17 nodes a side, the first one too";
    EXPECT_EQ(1, Material);
}

TEST_F(ChoicesTest, TheNextStartBuildsTheChosenGrid) {
    ChooseMaterial(Water);
    Click(Form->Button1);
    EXPECT_EQ(28 * 28, MeshNodeCount());
    EXPECT_FALSE(Form->ComboBox1->isEnabled());
    // Unavailable during the run: neither the mouse nor the keys change the choice.
    Click(Form->ComboBox1);
    QTest::keyClick(Form->ComboBox1, Qt::Key_Up);
    EXPECT_EQ(Water + 1, Material);
    Click(Form->Button3);
    ChooseMaterial(1);
    EXPECT_EQ(28 * 28, MeshNodeCount()) << "a choice changes no existing mesh";
    Click(Form->Button1);
    EXPECT_EQ(17 * 17, MeshNodeCount());
}

// The colour dialog is modal: it is answered from a timer while its own loop runs.
class ColorDialogTest : public MainFormTest {
protected:
    template <typename TAnswer> void AnswerDialog(TAnswer Answer) {
        QTimer::singleShot(0, [this, Answer] {
            auto* Dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (Dialog == nullptr) {
                ADD_FAILURE() << "no modal colour dialog";
                return;
            }
            Opened = Dialog->currentColor();
            Answer(*Dialog);
        });
    }

    QColor Opened;
};

TEST_F(ColorDialogTest, ConfirmSetsMeshColorAndTheSwatch) {
    AnswerDialog([](QColorDialog& Dialog) {
        Dialog.setCurrentColor(QColor(10, 20, 30));
        Dialog.accept();
    });
    Click(Form->Shape1);
    EXPECT_EQ(QColor(Qt::white), Opened) << "the dialog opens on MeshColor";
    EXPECT_EQ(0x1E140Au, MeshColor) << "red in the low byte";
    EXPECT_EQ(QColor(10, 20, 30), Form->Shape1->Fill());

    // Any button opens it, and it opens on the colour now chosen.
    AnswerDialog([](QColorDialog& Dialog) { Dialog.reject(); });
    Click(Form->Shape1, Qt::RightButton);
    EXPECT_EQ(QColor(10, 20, 30), Opened);
}

TEST_F(ColorDialogTest, CancelChangesNothing) {
    AnswerDialog([](QColorDialog& Dialog) {
        Dialog.setCurrentColor(QColor(200, 0, 0));
        Dialog.reject();
    });
    Click(Form->Shape1);
    EXPECT_EQ(0xFFFFFFu, MeshColor);
    EXPECT_EQ(QColor(Qt::white), Form->Shape1->Fill());
}

TEST_F(ColorDialogTest, TicksGoOnWhileTheDialogIsOpen) {
    Click(Form->Button1);
    Click(Form->Button2);
    Form->Timer1->start();
    std::int32_t TicksInDialog = 0;
    AnswerDialog([&TicksInDialog](QColorDialog& Dialog) {
        const std::int32_t Before = TickCount;
        QTest::qWait(100);
        TicksInDialog = TickCount - Before;
        Dialog.setCurrentColor(QColor(0, 255, 0));
        Dialog.accept();
    });
    Click(Form->Shape1);
    Form->Timer1->stop();
    EXPECT_GT(TicksInDialog, 0);
    EXPECT_EQ(0xFFFFFFu, DrawColor) << "frames in the dialog used the old colour";
    EXPECT_EQ(0x00FF00u, MeshColor);
    Tick();
    EXPECT_EQ(0x00FF00u, DrawColor) << "the next frame uses the new colour";
}

bool HasNormalPixel() {
    // Normals are drawn in red dimmed by depth; the white mesh only in greys.
    for (std::int32_t Y = 0; Y < FrameBuffer->Height; ++Y) {
        for (std::int32_t X = 0; X < FrameBuffer->Width; ++X) {
            const auto Raw = static_cast<std::uint32_t>(FrameBuffer->GetRaw(X, Y));
            if ((Raw & 0xFF0000u) != 0 && (Raw & 0x00FFFFu) == 0) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ChoicesTest, TheNormalsBoxFollowsItsCheckedStateAndShowsAtTheNextDrawing) {
    Click(Form->Button1);
    Click(Form->Button2);
    Tick(2);
    Click(Form->Button3);
    EXPECT_FALSE(HasNormalPixel());
    Click(Form->CheckBox1);
    EXPECT_TRUE(ShowNormals);
    EXPECT_FALSE(HasNormalPixel()) << "nothing is redrawn by the box itself";
    Form->PaintBox1->repaint();
    EXPECT_TRUE(HasNormalPixel());
    Click(Form->CheckBox1);
    EXPECT_FALSE(ShowNormals);
}

} // namespace
} // namespace weft
