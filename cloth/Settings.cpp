#include "cloth/Settings.h"

#include "cloth/SharedState.h"

#include <array>
#include <cmath>

namespace weft {

namespace {

struct TMaterialPreset {
    double Stiffness;
    double ShearStiffness;
    double BendFactor;
    double Damping;
    double NodeMass;
};

// "normal", "dance", "spring", "angry", "water"
constexpr std::array<TMaterialPreset, 5> Presets{{
    {7.56, 2.4, 0.2, 0.14, 0.3},
    {13.212, 0.22, 0.1, 0.13, 0.32},
    {7.56, 0.3, 0.5, 0.1, 0.3},
    {18.0, 1.0, 0.1, 0.17, 0.72},
    {0.0, 0.0, 2.2, 0.12, 0.3},
}};

void SetMaterial(const TMaterialPreset& P) {
    Stiffness = P.Stiffness;
    ShearStiffness = P.ShearStiffness;
    BendFactor = P.BendFactor;
    Damping = P.Damping;
    NodeMass = P.NodeMass;
}

} // namespace

double Stiffness = Presets[0].Stiffness;
double ShearStiffness = Presets[0].ShearStiffness;
double BendFactor = Presets[0].BendFactor;
double Damping = Presets[0].Damping;
double NodeMass = Presets[0].NodeMass;
std::int32_t Material = 1;
std::int32_t GridSize = 16;
std::int32_t SubSteps = 30;
bool AutoCenter = true;
bool WindMode = false;
TNodeParams NodeParams;

void ApplyPreset(std::int32_t Index) {
    // Any choice, "normal" included, gives 17 nodes a side; the 16 of program start is used
    // only until the first choice.
    GridSize = 17;
    Material = Index + 1;
    if (Material == 5) {
        GridSize = 28;
    }
    if (Material < 1 || Material > static_cast<std::int32_t>(Presets.size())) {
        return;
    }
    SetMaterial(Presets[static_cast<std::size_t>(Material - 1)]);
}

void BuildNodeParams() {
    const double K = Material == 5 ? 0.32 : 0.2;
    // The product is taken in integers; the quotient is rounded to a double before the
    // multiplication, and ties go to even (a frame 336 high on 16 nodes gives 10.5 -> 10).
    const double Quotient = static_cast<double>(ScreenCenter.Y * 5) / GridSize;
    NodeParams.RestLength = std::nearbyint(Quotient * K);
    NodeParams.Stiffness = Stiffness;
    NodeParams.ShearStiffness = ShearStiffness;
    NodeParams.BendFactor = BendFactor;
}

void ResetSettings() {
    SetMaterial(Presets[0]);
    Material = 1;
    GridSize = 16;
    SubSteps = 30;
    AutoCenter = true;
    WindMode = false;
    NodeParams = {};
}

} // namespace weft
