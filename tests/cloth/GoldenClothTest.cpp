// Fixed runs of the cloth whose every node state hashes to a recorded value. Any change to
// the physics that is not bit-identical (an operand order, a fused multiply-add, a reordered
// traversal) changes these hashes.
#include "ClothFixture.h"
#include "Fnv1a.h"

#include "cloth/Materials.h"
#include "cloth/MeshOps.h"
#include "cloth/Physics.h"
#include "cloth/RunStart.h"
#include "cloth/Settings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace weft {
namespace {

std::uint64_t HashMesh() {
    std::uint64_t Hash = Fnv1aStart;
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            Hash = Fnv1a(Hash, &N->Position, sizeof N->Position);
            Hash = Fnv1a(Hash, &N->Velocity, sizeof N->Velocity);
            Hash = Fnv1a(Hash, &N->Normal, sizeof N->Normal);
        }
    }
    return Hash;
}

struct TGoldenCase {
    std::string Name; // "start", a material's item or "wind"
    int Preset;       // -1: the material of program start
    bool Wind;
    int Frames;
};

void PrintTo(const TGoldenCase& C, std::ostream* Out) {
    *Out << "preset " << C.Preset << (C.Wind ? ", wind" : "") << ", " << C.Frames << " frames";
}

// The material of program start, every material of the list and the wind mode.
std::vector<TGoldenCase> GoldenCases() {
    std::vector<TGoldenCase> All{{"start", -1, false, 300}};
    for (int Preset = 0; Preset < PresetCount(); ++Preset) {
        All.push_back({MaterialPresets[static_cast<std::size_t>(Preset)].Name, Preset, false, 300});
    }
    All.push_back({"wind", 0, true, 200});
    return All;
}

// What each run gave when it was recorded: a new material records its run here.
struct TRecordedRun {
    const char* Name;
    std::uint64_t Hash;
    double MaxStepAtEnd;
};

const TRecordedRun RecordedRuns[] = {
    {"start", 0x127dae8fa2d89140ull, 0x1.0183c8b46421fp-11},
    {"normal", 0x18789f2144c50d3cull, 0x1.9b18f947c11b6p-10},
    {"dance", 0x1596d03017a37ae3ull, 0x1.f5999b03a9189p-5},
    {"spring", 0x4e011ec543f13cf5ull, 0x1.aad2171909ecbp-8},
    {"angry", 0x795ab6c80e45a8ddull, 0x1.219cb7e4993bfp-3},
    {"water", 0xcddaa6a43e09acd7ull, 0x1.ca6e959b312fdp-12},
    {"wind", 0xd4c42a44a2ea8eaeull, 0x1.fab3d82e71497p+0},
};

const TRecordedRun* RecordedRun(const std::string& Name) {
    for (const TRecordedRun& Run : RecordedRuns) {
        if (Name == Run.Name) {
            return &Run;
        }
    }
    return nullptr;
}

class GoldenCloth : public ClothTest, public ::testing::WithParamInterface<TGoldenCase> {};

TEST_P(GoldenCloth, NodeStatesHashToTheRecordedValue) {
    const TGoldenCase& C = GetParam();
    if (C.Preset >= 0) {
        ApplyPreset(C.Preset);
    }
    WindMode = C.Wind;
    // A 441 x 329 paint box, as at program start; Start and a knock.
    ScreenCenter = {220, 164};
    StartSimulation(20261216);
    Knock(KnockAmplitude());
    for (int Frame = 0; Frame < C.Frames; ++Frame) {
        MaxStep = 0;
        for (int S = 0; S < SubSteps; ++S) {
            Substep(*Mesh);
        }
        if (WindMode) {
            PinColumn();
            ApplyGusts();
        } else {
            Recenter();
        }
    }
    const TRecordedRun* Recorded = RecordedRun(C.Name);
    ASSERT_NE(nullptr, Recorded) << "no recorded run for \"" << C.Name << "\" in RecordedRuns: {\""
                                 << C.Name << "\", 0x" << std::hex << HashMesh() << "ull, "
                                 << std::hexfloat << MaxStep << "}";
    EXPECT_EQ(Recorded->Hash, HashMesh()) << "hash 0x" << std::hex << HashMesh();
    EXPECT_EQ(Recorded->MaxStepAtEnd, MaxStep) << "MaxStep " << std::hexfloat << MaxStep;
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenCloth, ::testing::ValuesIn(GoldenCases()), TNameOfRow());

// A recorded run whose material left the list, or was renamed, would check nothing.
TEST_F(ClothTest, EveryRecordedRunIsRun) {
    const std::vector<TGoldenCase> Cases = GoldenCases();
    for (const TRecordedRun& Run : RecordedRuns) {
        EXPECT_TRUE(std::any_of(Cases.begin(), Cases.end(),
                                [&](const TGoldenCase& C) { return C.Name == Run.Name; }))
            << "\"" << Run.Name << "\" is recorded but not run";
    }
}

} // namespace
} // namespace weft
