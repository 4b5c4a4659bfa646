// The window's tick with all the toolkit does for it: the frame, the status texts, and the
// paint of the window that shows them. On the offscreen platform, so the cost of a display
// server's round trips is left out (bench/cpu_share.sh measures the program on a real one).
#include "BenchMain.h"
#include "BenchScene.h"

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
// The timed part is the tick and the events it posts, in processor time.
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
    // A few ticks, so that the waves spread and the window has painted, then every timed tick
    // starts from that cloth, put back untimed.
    for (int Tick = 0; Tick < 6; ++Tick) {
        Form.Timer1Timer();
        QCoreApplication::processEvents();
    }
    if (GridSize != 28) {
        State.SkipWithError("the cloth was not the running water");
    }
    TSavedCloth Start;
    Start.Save();
    for (auto _ : State) {
        State.PauseTiming();
        Start.Restore();
        State.ResumeTiming();
        Form.Timer1Timer();
        QCoreApplication::processEvents();
        if (StopUnlessMoving(State)) {
            break;
        }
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
    return weft::RunBenchmarks(argc, argv);
}
