// A fresh main window for every test, on a core put back to its start values.
#pragma once

#include "CaseNames.h"
#include "MeshNodes.h"

#include "app/ColorSwatch.h"
#include "app/MainForm.h"
#include "app/PaintBox.h"
#include "app/StatusLabel.h"
#include "cloth/Mesh.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace weft {

// Which run commands are enabled.
struct TAvailability {
    bool Start = false;
    bool Knock = false;
    bool Stop = false;
    bool Pause = false;
    bool Step = false;
    bool Material = false;

    friend bool operator==(const TAvailability&, const TAvailability&) = default;
    friend std::ostream& operator<<(std::ostream& Out, const TAvailability& A) {
        return Out << "Start " << A.Start << ", Knock " << A.Knock << ", Stop " << A.Stop
                   << ", Pause " << A.Pause << ", step " << A.Step << ", material " << A.Material;
    }
};

class MainFormTest : public testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        Form = std::make_unique<TMainForm>();
        // Ticks are driven one at a time through Tick(), so every test sees the same frames.
        Form->Timer1->stop();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    void TearDown() override {
        Form.reset();
        ResetCoreState();
    }

    // A left click in the middle of the control, as the user makes it.
    static void Click(QWidget* Control, Qt::MouseButton Button = Qt::LeftButton) {
        QTest::mouseClick(Control, Button);
    }

    // The handler of Timer1's tick, run as the timer would run it.
    void Tick(int Count = 1) {
        for (int I = 0; I < Count; ++I) {
            Form->Timer1Timer();
        }
    }

    // Chooses item Item of the material list by keyboard, as the user would: every move to
    // another item applies it, and the last one applied is Item's.
    void ChooseMaterialByKeys(int Item) {
        QComboBox* Box = Form->ComboBox1;
        Box->setFocus();
        if (Box->currentIndex() == Item) {
            QTest::keyClick(Box, Item == 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        QTest::keyClick(Box, Qt::Key_Home);
        for (int I = 0; I < Item; ++I) {
            QTest::keyClick(Box, Qt::Key_Down);
        }
    }

    TAvailability Availability() const {
        return {Form->Button1->isEnabled(), Form->Button2->isEnabled(),
                Form->Button3->isEnabled(), Form->Button4->isEnabled(),
                Form->Button7->isEnabled(), Form->ComboBox1->isEnabled()};
    }

    // The failure messages the window shows now.
    static std::vector<QMessageBox*> ShownMessages() {
        std::vector<QMessageBox*> Boxes;
        for (QWidget* Widget : QApplication::topLevelWidgets()) {
            if (auto* Box = qobject_cast<QMessageBox*>(Widget);
                Box != nullptr && Box->isVisible()) {
                Boxes.push_back(Box);
            }
        }
        return Boxes;
    }

    // Every node, rows from the top and each row from the left.
    static std::vector<TD3Node*> Nodes() { return MeshNodes(); }

    std::unique_ptr<TMainForm> Form;
};

} // namespace weft
