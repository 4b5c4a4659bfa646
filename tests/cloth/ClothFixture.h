// Every cloth test starts and ends with the settings and shared state at their start values.
#pragma once

#include "CaseNames.h"
#include "MeshNodes.h"

#include "cloth/Mesh.h"
#include "cloth/SharedState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace weft {

// Preset Index as part of a test's name: "Normal" (0) to "Water" (4), and "AtStart" for -1, the
// material of program start.
inline std::string PresetName(int Index) {
    constexpr const char* Names[] = {"Normal", "Dance", "Spring", "Angry", "Water"};
    return Index == -1 ? "AtStart" : Index >= 0 && Index < 5 ? Names[Index] : NumberName(Index);
}

class ClothTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    // The node at row I, column J.
    static TD3Node& At(int I, int J) { return MeshNodeAt(I, J); }

    // Every node in the traversal order.
    static std::vector<TD3Node*> Nodes() { return MeshNodes(); }

    // A mesh as Start builds it: spacing from a frame 2 * CenterY high, then recentred.
    static void BuildAt(int CenterX, int CenterY) {
        ScreenCenter = {CenterX, CenterY};
        BuildMesh();
    }
};

} // namespace weft
