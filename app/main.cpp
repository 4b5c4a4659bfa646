// Weftwork: a square of cloth, simulated as point masses joined by springs, drawn as a wireframe.
#include "app/MainForm.h"
#include "app/OneCore.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before the toolkit starts its threads, so that they stay on the same core.
    weft::KeepOnOneCore();
    QApplication Application(argc, argv);
    weft::TMainForm Form;
    Form.show();
    return Application.exec();
}
