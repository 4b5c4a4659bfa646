#include "ClothFixture.h"

#include "cloth/Materials.h"
#include "cloth/Settings.h"

#include <string>

namespace weft {
namespace {

// The five materials of the list as they were made, in their order: the first rows of the table.
struct TPresetCase {
    const char* Name;
    std::int32_t GridSize;
    double Stiffness, ShearStiffness, BendFactor, Damping, NodeMass;
    double RestFactor;
    bool GentleKnock, Trails;
};

void PrintTo(const TPresetCase& C, std::ostream* Out) {
    *Out << C.Name << ": grid " << C.GridSize << ", stiffness " << C.Stiffness << ", shear "
         << C.ShearStiffness << ", bend " << C.BendFactor << ", damping " << C.Damping << ", mass "
         << C.NodeMass << ", rest factor " << C.RestFactor
         << (C.GentleKnock ? ", gentle knock" : "") << (C.Trails ? ", trails" : "");
}

const TPresetCase FirstPresets[] = {
    {"normal", 17, 7.56, 2.4, 0.2, 0.14, 0.3, 0.2, false, true},
    {"dance", 17, 13.212, 0.22, 0.1, 0.13, 0.32, 0.2, false, true},
    {"spring", 17, 7.56, 0.3, 0.5, 0.1, 0.3, 0.2, false, true},
    {"angry", 17, 18.0, 1.0, 0.1, 0.17, 0.72, 0.2, false, true},
    // Held by its bends alone, it lies wider, is knocked gently and draws no trails.
    {"water", 28, 0.0, 0.0, 2.2, 0.12, 0.3, 0.32, true, false},
};

class FirstPresetTest : public ClothTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirstPresetTest, HoldsItsMaterialAtItsPlace) {
    const auto Place = static_cast<std::size_t>(GetParam());
    const TPresetCase& C = FirstPresets[Place];
    SCOPED_TRACE(::testing::PrintToString(C));
    ASSERT_LT(Place, MaterialPresets.size());
    const TMaterialPreset& Row = MaterialPresets[Place];
    EXPECT_STREQ(C.Name, Row.Name);
    EXPECT_EQ(C.GridSize, Row.GridSize);
    EXPECT_EQ(C.Stiffness, Row.Stiffness);
    EXPECT_EQ(C.ShearStiffness, Row.ShearStiffness);
    EXPECT_EQ(C.BendFactor, Row.BendFactor);
    EXPECT_EQ(C.Damping, Row.Damping);
    EXPECT_EQ(C.NodeMass, Row.NodeMass);
    EXPECT_EQ(C.RestFactor, Row.Traits.RestFactor);
    EXPECT_EQ(C.GentleKnock, Row.Traits.GentleKnock);
    EXPECT_EQ(C.Trails, Row.Traits.Trails);
}

// Named by the item: water.
INSTANTIATE_TEST_SUITE_P(Materials, FirstPresetTest,
                         ::testing::Range(0, static_cast<int>(std::size(FirstPresets))),
                         [](const ::testing::TestParamInfo<int>& Info) {
                             return CaseName(FirstPresets[Info.param].Name);
                         });

class PresetTest : public ClothTest, public ::testing::WithParamInterface<int> {};

TEST_P(PresetTest, SetsEveryValueOfItsRow) {
    const int Index = GetParam();
    const TMaterialPreset& Row = MaterialPresets[static_cast<std::size_t>(Index)];
    // Start from another preset so that no value could survive by accident.
    ApplyPreset(Index == 1 ? 3 : 1);
    ApplyPreset(Index);
    EXPECT_EQ(Index + 1, Material);
    EXPECT_EQ(Row.GridSize, GridSize);
    EXPECT_EQ(Row.Stiffness, Stiffness);
    EXPECT_EQ(Row.ShearStiffness, ShearStiffness);
    EXPECT_EQ(Row.BendFactor, BendFactor);
    EXPECT_EQ(Row.Damping, Damping);
    EXPECT_EQ(Row.NodeMass, NodeMass);
    EXPECT_EQ(&Row.Traits, &ChosenTraits());
    EXPECT_EQ(Index, MaterialIndex(Row.Name));
}

// Every row of the table, named by its item: Water.
INSTANTIATE_TEST_SUITE_P(Materials, PresetTest, ::testing::Range(0, PresetCount()),
                         [](const ::testing::TestParamInfo<int>& Info) {
                             return PresetName(Info.param);
                         });

TEST_F(ClothTest, EveryItemHasAName) {
    for (const TMaterialPreset& Row : MaterialPresets) {
        EXPECT_FALSE(CaseName(Row.Name).empty()) << "\"" << Row.Name << "\"";
        EXPECT_EQ(&Row, &MaterialPresets[static_cast<std::size_t>(MaterialIndex(Row.Name))])
            << "a second item is named " << Row.Name;
    }
}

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
    ApplyPreset(PresetCount() + 2);
    EXPECT_EQ(PresetCount() + 3, Material);
    EXPECT_EQ(17, GridSize);
    EXPECT_EQ(13.212, Stiffness);
    EXPECT_EQ(0.32, NodeMass);
    // Such a material is an ordinary one: the usual spacing, knock and trails.
    EXPECT_EQ(0.2, ChosenTraits().RestFactor);
    EXPECT_FALSE(ChosenTraits().GentleKnock);
    EXPECT_TRUE(ChosenTraits().Trails);
    ApplyPreset(-1);
    EXPECT_EQ(0, Material);
    EXPECT_EQ(0.22, ShearStiffness);
}

const std::int32_t WaterMaterial = MaterialIndex("water") + 1;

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

// Water28_CentreY540: the material (from 1, "normal"), the grid and the centre's row.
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
                                           TRestCase{164, 28, WaterMaterial, 9},
                                           TRestCase{168, 16, 1, 10}, // 10.5, tie to even
                                           TRestCase{88, 16, 1, 6},   // 5.5, tie to even
                                           TRestCase{0, 16, 1, 0}, TRestCase{1080, 17, 2, 64},
                                           TRestCase{540, 28, WaterMaterial, 31}),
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
    ApplyPreset(MaterialIndex("water"));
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
