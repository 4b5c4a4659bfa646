// The projection of a point in each form of the 64-bit significand, natively and on
// WebAssembly: plain C++, run by bench/projection-forms.sh.
//
//   weft_projection_bench [ROUNDS [FRAMES]]
//
// The points are those the renderer projects in FRAMES frames of "water" (default 300) in a
// 441 x 329 view, each with the box of its frame's recentering. Each round projects all of
// them once in each form the target has (X87: the x87's long double; Fast: the fast form with
// the software routine where it cannot tell; Soft: the software routine, TSoftExtended, alone),
// the forms in turn; the figure is the median over ROUNDS rounds (default 15) of nanoseconds
// per projected point. The forms must give the same points and colours, or the program stops
// with an error. Then how the fast form decided those points: from doubles (rounded), from the
// exact transformations (exact), or not (undecided, the software routine):
//
//   projection <form> <ns per point>
//   decided water28 <frames> <points> place <rounded> <exact> <undecided> shade <rounded> <exact>
//   <undecided>
#include "BenchCloth.h"

#include "cloth/FastPhysics.h"
#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Projection.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace weft {
namespace {

[[noreturn]] void Fail(const std::string& Why) {
    std::fprintf(stderr, "weft_projection_bench: %s\n", Why.c_str());
    std::exit(1);
}

// A point as the renderer projects it, with the box it is shaded in.
struct TRecorded {
    TVec3 P;
    double BoxMinZ;
    double BoxSizeZ;
};

std::vector<TRecorded> RecordWater(int Frames) {
    ResetCoreState();
    CreateFrameBuffers(441, 329);
    SetUpCloth(Water28());
    ViewDistance = 300; // as Start sets it
    std::vector<TRecorded> Points;
    for (int Frame = 0; Frame < Frames; ++Frame) {
        MaxStep = 0;
        RunSubstepsOn(FastestStepPath(), SubSteps);
        Recenter();
        if (Halted) {
            Fail("the water left the view");
        }
        for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
            for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
                Points.push_back({N->Position, BoxMin.Z, BoxSize.Z});
            }
        }
    }
    return Points;
}

// One pass over the points in Form: the seconds it took and a hash of its results.
std::pair<double, std::uint64_t> Pass(TExtendedForm Form, const std::vector<TRecorded>& Points) {
    std::uint64_t Hash = 14695981039346656037u;
    const auto Begin = std::chrono::steady_clock::now();
    for (const TRecorded& R : Points) {
        BoxMin.Z = R.BoxMinZ;
        BoxSize.Z = R.BoxSizeZ;
        TColor Color = MeshColor;
        const TScreenPoint S = ProjectPointIn(Form, R.P, Color);
        Hash = (Hash ^ static_cast<std::uint32_t>(S.X)) * 1099511628211u;
        Hash = (Hash ^ static_cast<std::uint32_t>(S.Y)) * 1099511628211u;
        Hash = (Hash ^ static_cast<std::uint32_t>(S.Depth)) * 1099511628211u;
        Hash = (Hash ^ Color) * 1099511628211u;
    }
    const auto End = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(End - Begin).count(), Hash};
}

const char* FormName(TExtendedForm Form) {
    switch (Form) {
    case TExtendedForm::X87:
        return "X87";
    case TExtendedForm::Fast:
        return "Fast";
    case TExtendedForm::Soft:
        return "Soft";
    }
    return "?";
}

void CountDecisions(const std::vector<TRecorded>& Points, int Frames) {
    std::int64_t Place[3] = {};
    std::int64_t Shade[3] = {};
    for (const TRecorded& R : Points) {
        const std::int64_t RX = RoundHalfEven(R.P.X);
        const std::int64_t RY = RoundHalfEven(R.P.Y);
        std::int64_t X = 0;
        std::int64_t Y = 0;
        ++Place[static_cast<int>(
            FastScreenPlace(ViewDistance, R.P.Z, RX, RY, ScreenCenter.X, ScreenCenter.Y, X, Y))];
        if (R.BoxSizeZ != 0.0) {
            TColor Color = MeshColor;
            ++Shade[static_cast<int>(FastDepthShade(R.P.Z, R.BoxMinZ, R.BoxSizeZ, Color))];
        }
    }
    // TFastForm: Undecided, Rounded, Exact.
    std::printf("decided water28 %d %zu place %lld %lld %lld shade %lld %lld %lld\n", Frames,
                Points.size(), static_cast<long long>(Place[1]), static_cast<long long>(Place[2]),
                static_cast<long long>(Place[0]), static_cast<long long>(Shade[1]),
                static_cast<long long>(Shade[2]), static_cast<long long>(Shade[0]));
}

} // namespace
} // namespace weft

int main(int Count, char** Arguments) {
    using namespace weft;
    const int Rounds = Count > 1 ? std::atoi(Arguments[1]) : 15;
    const int Frames = Count > 2 ? std::atoi(Arguments[2]) : 300;
    if (Rounds <= 0 || Frames <= 0) {
        Fail("the rounds and frames must be positive numbers");
    }
    const std::vector<TRecorded> Points = RecordWater(Frames);
    std::vector<TExtendedForm> Forms;
    if (WEFT_X87_EXTENDED) {
        Forms.push_back(TExtendedForm::X87);
    }
    Forms.push_back(TExtendedForm::Fast);
    Forms.push_back(TExtendedForm::Soft);
    std::vector<std::vector<double>> Seconds(Forms.size());
    std::uint64_t Expected = 0;
    for (int Round = -1; Round < Rounds; ++Round) { // the first round warms up, untimed
        for (std::size_t F = 0; F < Forms.size(); ++F) {
            const auto [Time, Hash] = Pass(Forms[F], Points);
            if (Round == -1 && F == 0) {
                Expected = Hash;
            } else if (Hash != Expected) {
                Fail(std::string(FormName(Forms[F])) + " projects otherwise than " +
                     FormName(Forms[0]));
            }
            if (Round >= 0) {
                Seconds[F].push_back(Time);
            }
        }
    }
    for (std::size_t F = 0; F < Forms.size(); ++F) {
        std::vector<double>& S = Seconds[F];
        std::nth_element(S.begin(), S.begin() + Rounds / 2, S.end());
        std::printf("projection %s %.1f\n", FormName(Forms[F]),
                    S[static_cast<std::size_t>(Rounds / 2)] / static_cast<double>(Points.size()) *
                        1e9);
    }
    CountDecisions(Points, Frames);
    ResetCoreState();
    return 0;
}
