#include "ClothFixture.h"

#include "cloth/Settings.h"

#include <string>

namespace weft {
namespace {

struct TPresetCase {
    std::int32_t Index;
    std::int32_t Material;
    std::int32_t GridSize;
    double Stiffness, ShearStiffness, BendFactor, Damping, NodeMass;
};

void PrintTo(const TPresetCase& C, std::ostream* Out) {
    *Out << "preset " << C.Index << ": material " << C.Material << ", grid " << C.GridSize
         << ", stiffness " << C.Stiffness << ", shear " << C.ShearStiffness << ", bend "
         << C.BendFactor << ", damping " << C.Damping << ", mass " << C.NodeMass;
}

// Water28: the preset and the nodes a side it sets.
std::string PresetCaseName(const ::testing::TestParamInfo<TPresetCase>& Info) {
    return PresetName(Info.param.Index) + NumberName(Info.param.GridSize);
}

class PresetTest : public ClothTest, public ::testing::WithParamInterface<TPresetCase> {};

TEST_P(PresetTest, SetsEveryValueOfItsRow) {
    // Start from another preset so that no value could survive by accident.
    ApplyPreset(GetParam().Index == 1 ? 3 : 1);
    ApplyPreset(GetParam().Index);
    const TPresetCase& C = GetParam();
    EXPECT_EQ(C.Material, Material);
    EXPECT_EQ(C.GridSize, GridSize);
    EXPECT_EQ(C.Stiffness, Stiffness);
    EXPECT_EQ(C.ShearStiffness, ShearStiffness);
    EXPECT_EQ(C.BendFactor, BendFactor);
    EXPECT_EQ(C.Damping, Damping);
    EXPECT_EQ(C.NodeMass, NodeMass);
}

INSTANTIATE_TEST_SUITE_P(Materials, PresetTest,
                         ::testing::Values(TPresetCase{0, 1, 17, 7.56, 2.4, 0.2, 0.14, 0.3},
                                           TPresetCase{1, 2, 17, 13.212, 0.22, 0.1, 0.13, 0.32},
                                           TPresetCase{2, 3, 17, 7.56, 0.3, 0.5, 0.1, 0.3},
                                           TPresetCase{3, 4, 17, 18.0, 1.0, 0.1, 0.17, 0.72},
                                           TPresetCase{4, 5, 28, 0.0, 0.0, 2.2, 0.12, 0.3}),
                         PresetCaseName);

TEST_F(ClothTest, ProgramStartHoldsTheNormalMaterialOnSixteenNodes) {
    EXPECT_EQ(1, Material);
    EXPECT_EQ(16, GridSize);
    EXPECT_EQ(7.56, Stiffness);
    EXPECT_EQ(2.4, ShearStiffness);
    EXPECT_EQ(0.2, BendFactor);
    EXPECT_EQ(0.14, Damping);
    EXPECT_EQ(0.3, NodeMass);
    EXPECT_TRUE(Halted);
    EXPECT_TRUE(AtRest);
    EXPECT_EQ(200, ViewDistance);
    EXPECT_EQ(0xFFFFFFu, MeshColor);
    EXPECT_EQ(nullptr, Mesh);
}

TEST_F(ClothTest, AnIndexOutsideTheListChangesOnlyGridAndMaterial) {
    ApplyPreset(1);
    ApplyPreset(7);
    EXPECT_EQ(8, Material);
    EXPECT_EQ(17, GridSize);
    EXPECT_EQ(13.212, Stiffness);
    EXPECT_EQ(0.32, NodeMass);
    ApplyPreset(-1);
    EXPECT_EQ(0, Material);
    EXPECT_EQ(0.22, ShearStiffness);
}

struct TRestCase {
    std::int32_t CenterY;
    std::int32_t GridSize;
    std::int32_t Material;
    double RestLength;
};

void PrintTo(const TRestCase& C, std::ostream* Out) {
    *Out << "centre row " << C.CenterY << ", grid " << C.GridSize << ", material " << C.Material
         << ": rest length " << C.RestLength;
}

// Water28_CentreY540: the material (1 "normal" to 5 "water"), the grid and the centre's row.
std::string RestCaseName(const ::testing::TestParamInfo<TRestCase>& Info) {
    return PresetName(Info.param.Material - 1) + NumberName(Info.param.GridSize) + "_CentreY" +
           NumberName(Info.param.CenterY);
}

class RestLengthTest : public ClothTest, public ::testing::WithParamInterface<TRestCase> {};

TEST_P(RestLengthTest, RoundsTheScaledHeightTiesToEven) {
    ScreenCenter.Y = GetParam().CenterY;
    GridSize = GetParam().GridSize;
    Material = GetParam().Material;
    BuildNodeParams();
    EXPECT_EQ(GetParam().RestLength, NodeParams.RestLength);
}

INSTANTIATE_TEST_SUITE_P(Heights, RestLengthTest,
                         ::testing::Values(TRestCase{164, 16, 1, 10}, TRestCase{164, 17, 1, 10},
                                           TRestCase{164, 28, 5, 9},
                                           TRestCase{168, 16, 1, 10}, // 10.5, tie to even
                                           TRestCase{88, 16, 1, 6},   // 5.5, tie to even
                                           TRestCase{0, 16, 1, 0}, TRestCase{1080, 17, 2, 64},
                                           TRestCase{540, 28, 5, 31}),
                         RestCaseName);

TEST_F(ClothTest, TemplateCopiesTheMaterial) {
    ApplyPreset(3);
    ScreenCenter.Y = 164;
    BuildNodeParams();
    EXPECT_EQ(18.0, NodeParams.Stiffness);
    EXPECT_EQ(1.0, NodeParams.ShearStiffness);
    EXPECT_EQ(0.1, NodeParams.BendFactor);
}

TEST_F(ClothTest, APresetChosenAfterTheBuildLeavesTheMeshAlone) {
    BuildAt(220, 164);
    ApplyPreset(3);
    for (TD3Node* N : Nodes()) {
        EXPECT_EQ(7.56, N->Params.Stiffness);
        EXPECT_EQ(0.3, N->Mass);
    }
    BuildMesh();
    EXPECT_EQ(17 * 17, MeshNodeCount());
    EXPECT_EQ(0.72, Mesh->Mass);
}

TEST_F(ClothTest, ResetPutsEverythingBack) {
    ApplyPreset(4);
    BuildAt(220, 164);
    Halted = false;
    TickCount = 12;
    ShowLogo = true;
    MeshColor = 0x123456;
    BoxSize = {1, 2, 3};
    ResetGlobals();
    EXPECT_EQ(nullptr, Mesh);
    EXPECT_EQ(16, GridSize);
    EXPECT_EQ(1, Material);
    EXPECT_EQ(7.56, Stiffness);
    EXPECT_TRUE(Halted);
    EXPECT_EQ(0, TickCount);
    EXPECT_FALSE(ShowLogo);
    EXPECT_EQ(0xFFFFFFu, MeshColor);
    EXPECT_EQ(TVec3{}, BoxSize);
    EXPECT_EQ(0, ScreenCenter.Y);
}

} // namespace
} // namespace weft
