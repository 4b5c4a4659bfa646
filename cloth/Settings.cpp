#include "cloth/Settings.h"

#include "cloth/Materials.h"
#include "cloth/SharedState.h"

#include <cmath>

namespace weft {

namespace {

void SetMaterial(const TMaterialPreset& P) {
    Stiffness = P.Stiffness;
    ShearStiffness = P.ShearStiffness;
    BendFactor = P.BendFactor;
    Damping = P.Damping;
    NodeMass = P.NodeMass;
}

constexpr const TMaterialPreset& Normal = MaterialPresets[0];

} // namespace

double Stiffness = Normal.Stiffness;
double ShearStiffness = Normal.ShearStiffness;
double BendFactor = Normal.BendFactor;
double Damping = Normal.Damping;
double NodeMass = Normal.NodeMass;
std::int32_t Material = 1;
std::int32_t GridSize = 16;
std::int32_t SubSteps = 30;
bool AutoCenter = true;
bool WindMode = false;
TNodeParams NodeParams;

void ApplyPreset(std::int32_t Index) {
    // Every choice sets the grid, "normal" too (17 nodes a side); the 16 of program start is used
    // only until the first choice. An index outside the list leaves the material as it was.
    GridSize = 17;
    Material = Index + 1;
    if (const TMaterialPreset* Row = MaterialRow(Material)) {
        GridSize = Row->GridSize;
        SetMaterial(*Row);
    }
}

void BuildNodeParams() {
    const double K = ChosenTraits().RestFactor;
    // The product is taken in integers; the quotient is rounded to a double before the
    // multiplication, and ties go to even (a frame 336 high on 16 nodes gives 10.5 -> 10).
    const double Quotient = static_cast<double>(ScreenCenter.Y * 5) / GridSize;
    NodeParams.RestLength = std::nearbyint(Quotient * K);
    NodeParams.Stiffness = Stiffness;
    NodeParams.ShearStiffness = ShearStiffness;
    NodeParams.BendFactor = BendFactor;
}

void ResetSettings() {
    SetMaterial(Normal);
    Material = 1;
    GridSize = 16;
    SubSteps = 30;
    AutoCenter = true;
    WindMode = false;
    NodeParams = {};
}

} // namespace weft
