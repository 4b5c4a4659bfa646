#include "ClothFixture.h"

#include "cloth/Materials.h"
#include "cloth/MeshOps.h"
#include "cloth/Physics.h"
#include "cloth/Settings.h"
#include "geometry/Random.h"

#include <cmath>
#include <string>

namespace weft {
namespace {

using MeshOpsTest = ClothTest;

TEST_F(MeshOpsTest, RecenterMeasuresTheBoxAndMovesTheMeanToTheOrigin) {
    BuildAt(220, 164);
    Recenter();
    EXPECT_EQ((TVec3{19200, 19200, 0}), PositionSum);
    EXPECT_EQ((TVec3{0, 0, 0}), BoxMin);
    EXPECT_EQ((TVec3{150, 150, 0}), BoxMax);
    EXPECT_EQ((TVec3{150, 150, 0}), BoxSize);
    EXPECT_EQ((TVec3{-75, -75, 0}), CenterShift);
    EXPECT_EQ((TVec3{-75, -75, 0}), Mesh->Position);
    EXPECT_EQ((TVec3{75, 75, 0}), At(15, 15).Position);

    Recenter();
    EXPECT_EQ((TVec3{-75, -75, 0}), BoxMin);
    EXPECT_EQ((TVec3{75, 75, 0}), BoxMax);
    EXPECT_EQ((TVec3{150, 150, 0}), BoxSize);
    EXPECT_EQ(0.0, CenterShift.X);
    EXPECT_EQ(0.0, CenterShift.Y);
    EXPECT_EQ((TVec3{-75, -75, 0}), Mesh->Position);
}

TEST_F(MeshOpsTest, TheBoxAlwaysIncludesTheOrigin) {
    BuildAt(220, 164);
    for (TD3Node* N : Nodes()) {
        N->Position = VecAdd(N->Position, {1000, 2000, 50});
    }
    Recenter();
    EXPECT_EQ((TVec3{0, 0, 0}), BoxMin);
    EXPECT_EQ((TVec3{1150, 2150, 50}), BoxMax);
    EXPECT_EQ((TVec3{-1075, -2075, -50}), CenterShift);
}

TEST_F(MeshOpsTest, PinColumnHangsTheFirstColumnBelowTheOrigin) {
    BuildAt(220, 164);
    Recenter();
    MeshOrigin = {-75, -75};
    for (TD3Node* N : Nodes()) {
        N->Position = VecAdd(N->Position, {3, 4, 5});
        N->Velocity = {1, 2, 3};
    }
    PinColumn();
    for (int I = 0; I < 16; ++I) {
        EXPECT_EQ((TVec3{-75, -75 + 10.0 * I, 0}), At(I, 0).Position);
        EXPECT_EQ((TVec3{1, 2, 3}), At(I, 0).Velocity);
        EXPECT_EQ((TVec3{-72 + 10.0, -71 + 10.0 * I, 5}), At(I, 1).Position);
    }
}

TEST_F(MeshOpsTest, GustsSkipTheFirstColumnAndAddAboutTheGustVelocity) {
    BuildAt(220, 164);
    RandomSeed(5);
    int Gusts = 0;
    for (int Frame = 0; Frame < 200; ++Frame) {
        for (TD3Node* N : Nodes()) {
            N->Velocity = {};
        }
        ApplyGusts();
        for (TD3Node* N : Nodes()) {
            if (N->Velocity == TVec3{}) {
                continue;
            }
            ++Gusts;
            EXPECT_NE(nullptr, N->Left());
            EXPECT_GE(N->Velocity.X, 44.15);
            EXPECT_LT(N->Velocity.X, 54.15);
            EXPECT_GE(N->Velocity.Y, -5);
            EXPECT_LT(N->Velocity.Y, 5);
        }
    }
    // 240 nodes draw with probability 1/95 in each of 200 frames: about 505 gusts.
    EXPECT_GT(Gusts, 400);
    EXPECT_LT(Gusts, 620);
}

TEST_F(MeshOpsTest, GustsDrawInTraversalOrder) {
    BuildAt(220, 164);
    RandomSeed(77);
    ApplyGusts();
    std::vector<TVec3> Got;
    for (TD3Node* N : Nodes()) {
        Got.push_back(N->Velocity);
    }
    RandomSeed(77);
    size_t I = 0;
    for (TD3Node* N : Nodes()) {
        TVec3 Expected;
        if (N->Left() != nullptr && RandomInt(95) == 0) {
            Expected = VecJitter(GustVelocity, 10);
        }
        EXPECT_EQ(Expected, Got[I++]);
    }
}

TEST_F(MeshOpsTest, OperationsWithoutAMeshDoNothing) {
    RotationAxis = 2;
    RotationAngle = RotationStep;
    RotateMesh(3);
    EXPECT_EQ(2, RotationAxis);
    Knock(20);
    EXPECT_TRUE(AtRest);
    PinColumn();
    ApplyGusts();
    Recenter();
    EXPECT_EQ(nullptr, Mesh);
}

TEST_F(MeshOpsTest, RotationThereAndBackRestoresTheMesh) {
    BuildAt(220, 164);
    Recenter();
    Mesh->Velocity = {0, 0, 0};
    At(7, 7).Velocity = {-300, 20, 5};
    for (int S = 0; S < 5; ++S) {
        Substep(*Mesh);
    }
    std::vector<TD3Node> Before;
    for (TD3Node* N : Nodes()) {
        Before.push_back(*N);
    }
    for (std::int32_t Axis = 1; Axis <= 3; ++Axis) {
        RotationAngle = RotationStep;
        RotateMesh(Axis);
        EXPECT_EQ(Axis, RotationAxis);
        RotationAngle = -RotationStep;
        RotateMesh(Axis);
    }
    size_t I = 0;
    for (TD3Node* N : Nodes()) {
        const TD3Node& B = Before[I++];
        EXPECT_NEAR(B.Position.X, N->Position.X, 1e-9);
        EXPECT_NEAR(B.Position.Y, N->Position.Y, 1e-9);
        EXPECT_NEAR(B.Position.Z, N->Position.Z, 1e-9);
        EXPECT_NEAR(B.Velocity.X, N->Velocity.X, 1e-9);
        EXPECT_NEAR(B.Velocity.Z, N->Velocity.Z, 1e-9);
        if (N != Mesh) {
            EXPECT_NEAR(B.Normal.Y, N->Normal.Y, 1e-9);
            EXPECT_NEAR(B.Normal.Z, N->Normal.Z, 1e-9);
        }
    }
    // The top-left normal is recomputed from its neighbours as they are now.
    const TVec3 T1 = VecFromTo(Mesh->Position, Mesh->Right()->Position);
    const TVec3 T2 = VecFromTo(Mesh->Position, Mesh->Down()->Position);
    EXPECT_EQ(VecCross(T1, T2), Mesh->Normal);
}

TEST_F(MeshOpsTest, RotationTurnsPositionsVelocitiesAndNormals) {
    BuildAt(220, 164);
    Recenter();
    TD3Node& N = At(2, 3);
    N.Velocity = {1, 2, 3};
    N.Normal = {0, 0, 100};
    const TVec3 P = N.Position;
    RotationAngle = RotationStep;
    RotateMesh(2);
    TVec3 ExpectedP = P, ExpectedV{1, 2, 3}, ExpectedN{0, 0, 100};
    VecRotate(ExpectedP, 2, RotationStep);
    VecRotate(ExpectedV, 2, RotationStep);
    VecRotate(ExpectedN, 2, RotationStep);
    EXPECT_EQ(ExpectedP, N.Position);
    EXPECT_EQ(ExpectedV, N.Velocity);
    EXPECT_EQ(ExpectedN, N.Normal);
}

struct TKnockCase {
    int Preset; // -1: the material of program start
    std::int32_t Amplitude;
    TVec3 Velocity;
    int FirstRow, LastRow;
};

void PrintTo(const TKnockCase& C, std::ostream* Out) {
    *Out << "preset " << C.Preset << ", amplitude " << C.Amplitude << ": velocity "
         << VecText(C.Velocity) << " in rows " << C.FirstRow << " to " << C.LastRow;
}

// Water_Amplitude13: the material and the amplitude of the knock.
std::string KnockCaseName(const ::testing::TestParamInfo<TKnockCase>& Info) {
    return PresetName(Info.param.Preset) + "_Amplitude" + NumberName(Info.param.Amplitude);
}

class KnockTable : public MeshOpsTest, public ::testing::WithParamInterface<TKnockCase> {};

TEST_P(KnockTable, SetsThreeVelocitiesNearTheMiddle) {
    const TKnockCase& C = GetParam();
    if (C.Preset >= 0) {
        ApplyPreset(C.Preset);
    }
    for (std::uint64_t Seed = 0; Seed < 40; ++Seed) {
        BuildAt(220, 164);
        for (TD3Node* N : Nodes()) {
            N->Velocity = {7, 7, 7};
        }
        RandomSeed(Seed);
        AtRest = true;
        Knock(C.Amplitude);
        EXPECT_FALSE(AtRest);
        int Knocked = 0;
        for (int I = 0; I < GridSize; ++I) {
            for (int J = 0; J < GridSize; ++J) {
                const TVec3 V = At(I, J).Velocity;
                if (V == TVec3{7, 7, 7}) {
                    continue;
                }
                ++Knocked;
                EXPECT_EQ(C.Velocity, V);
                EXPECT_GE(I, C.FirstRow);
                EXPECT_LE(I, C.LastRow);
                EXPECT_GE(J, C.FirstRow - 1);
                EXPECT_LE(J, C.LastRow + 1);
            }
        }
        EXPECT_EQ(3, Knocked);
    }
}

INSTANTIATE_TEST_SUITE_P(Materials, KnockTable,
                         ::testing::Values(TKnockCase{-1, 20, {-440, -440, -440}, 6, 9},
                                           TKnockCase{-1, 39, {-858, -858, -858}, 6, 9},
                                           TKnockCase{0, 20, {-440, -440, -440}, 6, 9},
                                           TKnockCase{
                                               MaterialIndex("water"), 13, {0, -286, 100}, 12, 15}),
                         KnockCaseName);

TEST_F(MeshOpsTest, KnockDrawsRowThenColumn) {
    BuildAt(220, 164);
    RandomSeed(123);
    const std::int32_t R = RandomInt(4) + 6;
    const std::int32_t C = RandomInt(4) + 6;
    RandomSeed(123);
    Knock(25);
    EXPECT_EQ(-22.0 * 25, At(R, C).Velocity.X);
    EXPECT_EQ(At(R, C).Velocity, At(R, C - 1).Velocity);
    EXPECT_EQ(At(R, C).Velocity, At(R, C + 1).Velocity);
}

TEST_F(MeshOpsTest, KnockAmplitudeFollowsTheMaterial) {
    RandomSeed(8);
    bool Seen20 = false, Seen39 = false;
    for (int I = 0; I < 2000; ++I) {
        const std::int32_t A = KnockAmplitude();
        ASSERT_GE(A, 20);
        ASSERT_LE(A, 39);
        Seen20 |= A == 20;
        Seen39 |= A == 39;
    }
    EXPECT_TRUE(Seen20 && Seen39);
    ApplyPreset(MaterialIndex("water"));
    EXPECT_EQ(13, KnockAmplitude());
}

TEST_F(MeshOpsTest, KnockOnATinyGridStaysInsideIt) {
    // With two nodes a side the knock's walk would leave the grid; it stops at the edge.
    GridSize = 2;
    for (std::uint64_t Seed = 0; Seed < 20; ++Seed) {
        BuildAt(220, 164);
        RandomSeed(Seed);
        Knock(20);
        EXPECT_FALSE(AtRest);
    }
}

} // namespace
} // namespace weft
