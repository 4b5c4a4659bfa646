// The nodes of the current mesh in the order every operation visits them.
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

} // namespace weft
