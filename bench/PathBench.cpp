// The step of one path against the others, natively and on WebAssembly, where Google Benchmark
// does not build: plain C++, run by bench/web-vs-native.sh.
//
//   weft_path_bench [PATH [REPS [WIDTHxHEIGHT]]]
//
// PATH is a path's name (Scalar, Sse2, Avx2, Avx512, WasmSimd) or "fastest", the widest this
// program runs (the default); REPS the timed repetitions of each case (default 300). For every
// material at its own grid, in a view of a paint box of the size given (default 441 x 329), the
// cloth built at that size: a frame's substeps, as nanoseconds per node-step, and a whole frame
// of the timer (the substeps, the recentering and the drawing), as microseconds. Every repetition starts from the same saved moving cloth; the
// figure is the median of the processor time the repetitions took. One line per material:
//
//   <cloth> <path> <ns per node-step> <frame us>
//
// A frame that ran on another path (a fallback), left the cloth halted or did not move it ends
// the program with an error, rather than time less than the window's work.
#include "BenchCloth.h"

#include "cloth/FastPhysics.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <time.h>
#endif

namespace weft {
namespace {

// The processor time of the process, in seconds: what the code costs, whatever else the
// machine runs meanwhile, where a clock on the wall would count the time the process waited
// for a core. Node gives its process's in microseconds (its other threads, the compilers and
// the collector, are idle once the code is warm); the native program is one thread.
double ProcessSeconds() {
#if defined(__EMSCRIPTEN__)
    return EM_ASM_DOUBLE({
        const Used = process.cpuUsage();
        return (Used.user + Used.system) / 1e6;
    });
#else
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
#endif
}

// Untimed repetitions first, so that an engine that compiles the hot code again once it is
// hot (V8 does) is timed on its final code; a short run, a check of the paths, no more than it
// times.
constexpr int WarmUps = 100;

[[noreturn]] void Fail(const std::string& Why) {
    std::fprintf(stderr, "weft_path_bench: %s\n", Why.c_str());
    std::exit(1);
}

TStepPath PathNamed(const char* Name) {
    if (std::strcmp(Name, "fastest") == 0) {
        return FastestStepPath();
    }
    for (TStepPath Path : {TStepPath::Plain, TStepPath::Scalar, TStepPath::Sse2, TStepPath::Avx2,
                           TStepPath::Avx512, TStepPath::WasmSimd}) {
        if (std::strcmp(Name, StepPathName(Path)) == 0) {
            if (!StepPathAvailable(Path)) {
                Fail(std::string(Name) + " is not available here");
            }
            return Path;
        }
    }
    Fail(std::string("no path is named ") + Name);
}

// The median of Reps timings of Part, each from the saved cloth, in seconds; Part gives the
// report of the substeps it ran.
template <class TPart>
double MedianSeconds(const TSavedCloth& Start, TStepPath Path, int Reps, TPart&& Part) {
    std::vector<double> Seconds;
    for (int Rep = -std::min(WarmUps, Reps); Rep < Reps; ++Rep) {
        Start.Restore();
        const double Begin = ProcessSeconds();
        const TStepReport Report = Part();
        const double End = ProcessSeconds();
        if (const std::string Why = NotRanOn(Path, Report); !Why.empty()) {
            Fail(Why);
        }
        if (const char* Why = NotMoving()) {
            Fail(Why);
        }
        if (Rep >= 0) {
            Seconds.push_back(End - Begin);
        }
    }
    std::nth_element(Seconds.begin(), Seconds.begin() + Reps / 2, Seconds.end());
    return Seconds[static_cast<std::size_t>(Reps / 2)];
}

struct TPaintSize {
    std::int32_t Width = 441;
    std::int32_t Height = 329;
};

void Measure(const TBenchCloth& Cloth, TStepPath Path, int Reps, TPaintSize Size) {
    ResetCoreState();
    CreateFrameBuffers(Size.Width, Size.Height);
    SetUpCloth(Cloth);
    TSavedCloth Start;
    Start.Save();
    const double NodeSteps = static_cast<double>(NodeCount() * SubSteps);
    const double Physics = MedianSeconds(Start, Path, Reps, [Path] {
        MaxStep = 0;
        return RunSubstepsOn(Path, SubSteps);
    });
    const double Frame = MedianSeconds(Start, Path, Reps, [Path] {
        ++TickCount;
        ClearFrame();
        MaxStep = 0;
        const TStepReport Report = RunSubstepsOn(Path, SubSteps);
        Recenter();
        RenderMesh(MeshColor);
        return Report;
    });
    std::printf("%s %s %.2f %.1f\n", Cloth.Name.c_str(), StepPathName(Path), Physics / NodeSteps * 1e9,
                Frame * 1e6);
    std::fflush(stdout);
    ResetCoreState();
}

} // namespace
} // namespace weft

int main(int Count, char** Arguments) {
    using namespace weft;
    const TStepPath Path = PathNamed(Count > 1 ? Arguments[1] : "fastest");
    const int Reps = Count > 2 ? std::atoi(Arguments[2]) : 300;
    if (Reps <= 0) {
        Fail("the repetitions must be a positive number");
    }
    TPaintSize Size;
    if (Count > 3 && (std::sscanf(Arguments[3], "%dx%d", &Size.Width, &Size.Height) != 2 ||
                      Size.Width < 4 || Size.Height < 1 || Size.Width > 8192 ||
                      Size.Height > 8192)) {
        Fail("the size is WIDTHxHEIGHT, each from 4 and 1 up to 8192");
    }
    // The five materials, without the cloth of program start.
    for (const TBenchCloth& Cloth : PresetCloths) {
        if (Cloth.Preset >= 0) {
            Measure(Cloth, Path, Reps, Size);
        }
    }
    return 0;
}
