// The nodes of the current mesh: all of them in the order every operation visits them, or one
// by its place.
#pragma once

#include "cloth/Mesh.h"

#include <vector>

namespace weft {

// Rows from the top by Down, each row from the left by Right.
inline std::vector<TD3Node*> MeshNodes() {
    std::vector<TD3Node*> All;
    for (TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (TD3Node* N = Row; N != nullptr; N = N->Right()) {
            All.push_back(N);
        }
    }
    return All;
}

// The node at Row, Column, reached through the links as every operation reaches it.
inline TD3Node& MeshNodeAt(int Row, int Column) {
    TD3Node* N = Mesh;
    for (int I = 0; I < Row; ++I) {
        N = N->Down();
    }
    for (int J = 0; J < Column; ++J) {
        N = N->Right();
    }
    return *N;
}

} // namespace weft
