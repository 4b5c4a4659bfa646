// Every cloth test starts and ends with the settings and shared state at their start values.
#pragma once

#include "CaseNames.h"
#include "MeshNodes.h"

#include "cloth/Materials.h"
#include "cloth/Mesh.h"
#include "cloth/SharedState.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace weft {

// The number of items of the material list.
inline int PresetCount() {
    return static_cast<int>(MaterialPresets.size());
}

// Preset Index as part of a test's name: its item's name capitalised ("Normal" for 0), "AtStart"
// for -1, the material of program start, and the number for an index outside the list.
inline std::string PresetName(int Index) {
    if (Index == -1) {
        return "AtStart";
    }
    if (Index < 0 || Index >= PresetCount()) {
        return NumberName(Index);
    }
    std::string Name = CaseName(MaterialPresets[static_cast<std::size_t>(Index)].Name);
    if (!Name.empty()) {
        Name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Name[0])));
    }
    return Name;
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
