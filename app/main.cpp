// Weftwork: a square of cloth, simulated as point masses joined by springs, drawn as a wireframe.
#include "app/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    weft::TMainForm Form;
    Form.show();
    return Application.exec();
}
