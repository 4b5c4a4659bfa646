#include "ClothFixture.h"

#include "cloth/MeshOps.h"
#include "cloth/Physics.h"
#include "cloth/Settings.h"

#include <cmath>

namespace weft {
namespace {

struct TSpringCase {
    const char* Name;
    TVec3 D;
    double Rest, K;
    TVec3 Force;
};

void PrintTo(const TSpringCase& C, std::ostream* Out) {
    *Out << "d " << VecText(C.D) << ", rest " << C.Rest << ", k " << C.K << ": force "
         << VecText(C.Force);
}

class SpringForceTable : public ::testing::TestWithParam<TSpringCase> {};

TEST_P(SpringForceTable, PullsWhenStretchedAndPushesWhenCompressed) {
    const TSpringCase& C = GetParam();
    EXPECT_EQ(C.Force, SpringForce(C.D, C.Rest, C.K));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpringForceTable,
                         ::testing::Values(TSpringCase{"AtRest", {3, 0, 4}, 5, 7, {0, 0, 0}},
                                           TSpringCase{"Stretched", {6, 0, 8}, 5, 2, {6, 0, 8}},
                                           TSpringCase{"Compressed", {1, 0, 0}, 5, 2, {-8, 0, 0}},
                                           TSpringCase{"ZeroLength", {0, 0, 0}, 5, 2, {-10, 0, 0}},
                                           TSpringCase{
                                               "ZeroStiffness", {0, -20, 0}, 10, 0, {0, -0.0, 0}}),
                         TNameOfRow());

TEST(DiagonalRest, IsTheDoubleNearestToRestTimesRootTwo) {
    for (int R = 1; R <= 64; ++R) {
        const double Diagonal = DiagonalRestLength(R);
        // A built diagonal from (0, 0) to (R, R) measures exactly this length.
        EXPECT_EQ(VecLength({double(R), double(R), 0}), Diagonal) << R;
    }
    // The product with the rounded root is off by one bit for these.
    for (int R : {3, 6, 9, 11, 12, 13}) {
        EXPECT_NE(R * std::sqrt(2.0), DiagonalRestLength(R)) << R;
    }
}

class PhysicsTest : public ClothTest {
protected:
    // Start's mesh: built for a 441 x 329 paint box and recentred.
    void StartMesh(int Preset = -1) {
        if (Preset >= 0) {
            ApplyPreset(Preset);
        }
        BuildAt(220, 164);
        Recenter();
    }

    void Frame() {
        MaxStep = 0;
        for (int S = 0; S < SubSteps; ++S) {
            Substep(*Mesh);
        }
        Recenter();
    }
};

TEST_F(PhysicsTest, AMeshAsBuiltStaysExactlyAtRest) {
    for (int Preset : {-1, 0, 1, 2, 3}) {
        StartMesh(Preset);
        std::vector<TVec3> Before;
        for (TD3Node* N : Nodes()) {
            Before.push_back(N->Position);
        }
        Frame();
        EXPECT_EQ(0.0, MaxStep) << Preset;
        size_t I = 0;
        for (TD3Node* N : Nodes()) {
            EXPECT_EQ(Before[I++], N->Position);
            EXPECT_EQ(TVec3{}, N->NetForce);
            for (const TVec3& F : N->LinkForce) {
                EXPECT_EQ(TVec3{}, F);
            }
            EXPECT_EQ(TVec3{}, N->GravityForce);
        }
    }
}

TEST_F(PhysicsTest, WaterAsBuiltStaysAtRestUpToTheRoundingOfItsMean) {
    // 784 nodes: the mean is the sum times the double nearest to 1/784, which is not exact, so
    // the recentred grid is spaced by 9 only up to the last bit and the bend pulls move it by
    // far less than a pixel.
    StartMesh(4);
    const TVec3 Before = At(27, 27).Position;
    Frame();
    EXPECT_LT(MaxStep, 1e-12);
    EXPECT_NEAR(Before.X, At(27, 27).Position.X, 1e-12);
}

TEST_F(PhysicsTest, BendPullNeedsBothNeighboursOfTheKind) {
    StartMesh();
    At(1, 1).Position.Z = 4; // bent: its neighbours feel the bend pull toward it
    TD3Node& Corner = At(0, 0);
    ComputeForces(Corner);
    // The corner has one neighbour of each of three kinds: springs only.
    const TVec3 ToBent = VecFromTo(Corner.Position, At(1, 1).Position);
    EXPECT_EQ(SpringForce(ToBent, DiagonalRestLength(10), 2.4), Corner.LinkForceOf(lkDiagonal));
    TD3Node& EndOfRow = At(0, 15);
    ComputeForces(EndOfRow);
    EXPECT_EQ(TVec3{}, EndOfRow.LinkForceOf(lkRow));

    TD3Node& Inner = At(1, 2);
    ComputeForces(Inner);
    const TVec3 DA = VecFromTo(Inner.Position, At(1, 1).Position);
    const TVec3 DB = VecFromTo(Inner.Position, At(1, 3).Position);
    const TVec3 Expected = VecAdd(VecScale(VecAdd(DA, DB), 0.2),
                                  VecAdd(SpringForce(DA, 10, 7.56), SpringForce(DB, 10, 7.56)));
    EXPECT_EQ(Expected, Inner.LinkForceOf(lkRow));
}

TEST_F(PhysicsTest, WaterHoldsTogetherByBendPullsAlone) {
    StartMesh(4);
    At(5, 5).Position = VecAdd(At(5, 5).Position, {1, -2, 3});
    TD3Node& N = At(5, 6);
    ComputeForces(N);
    const TVec3 DA = VecFromTo(N.Position, At(5, 5).Position);
    const TVec3 DB = VecFromTo(N.Position, At(5, 7).Position);
    EXPECT_EQ(VecScale(VecAdd(DA, DB), 2.2), N.LinkForceOf(lkRow));
}

TEST_F(PhysicsTest, NetForceSumsTheSlotsInOrder) {
    StartMesh();
    TD3Node& N = At(4, 4);
    N.Position = VecAdd(N.Position, {0.3, 0.7, -1.1});
    N.Velocity = {2, -3, 5};
    ComputeForces(N);
    TVec3 Sum;
    Sum = VecAdd(Sum, N.GravityForce);
    for (const TVec3& F : N.LinkForce) {
        Sum = VecAdd(Sum, F);
    }
    Sum = VecAdd(Sum, N.DampingForce);
    EXPECT_EQ(Sum, N.NetForce);
    EXPECT_EQ(VecScale({2, -3, 5}, -0.14), N.DampingForce);
}

TEST_F(PhysicsTest, VelocityChangeIsLimitedToHalfARestLengthPerStep) {
    StartMesh();
    // A node pulled far away: its first change of velocity is cut to 0.5 * 10 / 0.01 = 500.
    TD3Node& N = At(8, 8);
    N.Position = VecAdd(N.Position, {0, 0, 5000});
    const TVec3 Start = N.Position;
    StepNode(N);
    EXPECT_NEAR(500.0, VecLength(N.Velocity), 1e-9);
    EXPECT_LT(N.Velocity.Z, 0);
    EXPECT_EQ(VecAdd(Start, VecScale(N.Velocity, 0.01)), N.Position);
}

TEST_F(PhysicsTest, ASmallChangeOfVelocityIsKeptAsItIs) {
    StartMesh();
    // The top-left node is stepped first, so it sees its neighbours as they are now.
    Mesh->Position = VecAdd(Mesh->Position, {0.5, 0, 0});
    TD3Node Copy = *Mesh;
    ComputeForces(Copy);
    const TVec3 DV = VecScale(VecScale(Copy.NetForce, 1 / Copy.Mass), 0.01);
    ASSERT_LT(VecLength(DV), 500);
    ASSERT_GT(VecLength(DV), 0);
    Substep(*Mesh);
    EXPECT_EQ(DV, Mesh->Velocity);
}

TEST_F(PhysicsTest, EachNodeReadsItsLeftNeighbourAtItsNewPosition) {
    StartMesh();
    Mesh->Velocity = {-300, 0, 0};
    const TVec3 Old = Mesh->Position;
    Substep(*Mesh);
    // The top-left node moved first; its right neighbour's row force used the new position.
    ASSERT_NE(Old, Mesh->Position);
    TD3Node& Second = At(0, 1);
    const TVec3 D = VecFromTo(Second.Position, Mesh->Position);
    EXPECT_GT(VecLength(D), 10.0);
    EXPECT_LT(Second.Velocity.X, 0.0);
}

TEST_F(PhysicsTest, MaxStepIsTheLongestSingleMove) {
    StartMesh();
    At(3, 3).Velocity = {100, 0, 0};
    At(9, 9).Velocity = {0, -250, 0};
    MaxStep = 0;
    Substep(*Mesh);
    EXPECT_GE(MaxStep, 2.0);
    const double FirstStep = MaxStep;
    double Longest = 0;
    for (TD3Node* N : Nodes()) {
        Longest = std::max(Longest, VecLength(VecScale(N->Velocity, 0.01)));
    }
    EXPECT_EQ(Longest, FirstStep);
}

TEST_F(PhysicsTest, NormalIsTheCrossOfRowAndColumnDirections) {
    StartMesh();
    for (TD3Node* N : Nodes()) {
        UpdateNormal(*N);
        EXPECT_EQ((TVec3{0, 0, 100}), N->Normal);
    }
}

struct TViewBoxCase {
    const char* Name;
    int Row, Column;
    TVec3 Position;
    bool Halts;
};

void PrintTo(const TViewBoxCase& C, std::ostream* Out) {
    *Out << "row " << C.Row << ", column " << C.Column << " at " << VecText(C.Position)
         << (C.Halts ? ": halts" : ": runs on");
}

class ViewBox : public PhysicsTest, public ::testing::WithParamInterface<TViewBoxCase> {};

TEST_P(ViewBox, OnlyTheFirstColumnLeavingTheBoxHalts) {
    StartMesh();
    Damping = 0; // keep the placed node where it is apart from the spring pull
    Halted = false;
    const TViewBoxCase& C = GetParam();
    TD3Node& N = At(C.Row, C.Column);
    // With every spring and bend off, the placed node stays where it is put.
    N.Position = C.Position;
    for (TD3Node* M : Nodes()) {
        M->Params.Stiffness = 0;
        M->Params.ShearStiffness = 0;
        M->Params.BendFactor = 0;
    }
    Substep(*Mesh);
    EXPECT_EQ(C.Position, N.Position);
    EXPECT_EQ(C.Halts, Halted);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ViewBox,
    ::testing::Values(TViewBoxCase{"OnTheEdgeOfX", 3, 0, {220, 0, 0}, false},
                      TViewBoxCase{"JustPastX", 3, 0, {220.000001, 0, 0}, true},
                      TViewBoxCase{"OnTheCornerOfMinusXAndY", 3, 0, {-220, 164, 0}, false},
                      TViewBoxCase{"PastMinusY", 3, 0, {0, -164.5, 0}, true},
                      TViewBoxCase{"LastRowPastMinusX", 15, 0, {-221, 0, 0}, true},
                      TViewBoxCase{"FarAlongZ", 3, 0, {0, 0, 1e9}, false},
                      TViewBoxCase{"SecondColumnFarOut", 3, 1, {5000, 5000, 0}, false},
                      TViewBoxCase{"LastColumnFarOut", 15, 15, {-9000, 0, 0}, false}),
    TNameOfRow());

TEST_F(PhysicsTest, HaltingDoesNotCutTheSubstepShort) {
    StartMesh();
    Halted = false;
    Mesh->Position = {-1000, 0, 0};
    At(15, 15).Velocity = {10, 0, 0};
    const TVec3 Before = At(15, 15).Position;
    Substep(*Mesh);
    EXPECT_TRUE(Halted);
    EXPECT_NE(Before, At(15, 15).Position);
}

} // namespace
} // namespace weft
