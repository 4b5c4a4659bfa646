// Every cloth test starts and ends with the settings and shared state at their start values.
#pragma once

#include "cloth/Mesh.h"
#include "cloth/SharedState.h"

#include <gtest/gtest.h>

#include <vector>

namespace weft {

class ClothTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    // The node at row I, column J, reached through the links as every operation does.
    static TD3Node& At(int I, int J) {
        TD3Node* N = Mesh;
        for (int K = 0; K < I; ++K) {
            N = N->Down();
        }
        for (int K = 0; K < J; ++K) {
            N = N->Right();
        }
        return *N;
    }

    // Every node in the traversal order.
    static std::vector<TD3Node*> Nodes() {
        std::vector<TD3Node*> All;
        for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
            for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
                All.push_back(N);
            }
        }
        return All;
    }

    // A mesh as Start builds it: spacing from a frame 2 * CenterY high, then recentred.
    static void BuildAt(int CenterX, int CenterY) {
        ScreenCenter = {CenterX, CenterY};
        BuildMesh();
    }
};

} // namespace weft
