// The window's tick with all the toolkit does for it: the frame, the status texts, and the
// paint of the window that shows them. On the offscreen platform, so the cost of a display
// server's round trips is left out (bench/cpu_share.sh measures the program on a real one).
#include "app/MainForm.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace weft {
namespace {

// The "water" preset at the window's start size, started and knocked, one tick per iteration.
void WindowTick(benchmark::State& State) {
    ResetCoreState();
    TMainForm Form;
    Form.Timer1->stop();
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form)) {
        State.SkipWithError("the window was not shown");
        return;
    }
    Form.ComboBox1->setCurrentIndex(Form.ComboBox1->findText(QStringLiteral("water")));
    Form.ComboBox1Change();
    Form.Button1Click();
    Form.Button2Click();
    for (auto _ : State) {
        Form.Timer1Timer();
        QCoreApplication::processEvents();
    }
    if (Halted || GridSize != 28) {
        State.SkipWithError("the cloth was not the running water");
    }
    ResetCoreState();
}
BENCHMARK(WindowTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace weft

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
