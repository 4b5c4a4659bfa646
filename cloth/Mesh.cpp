#include "cloth/Mesh.h"

#include <memory>
#include <vector>

namespace weft {

TD3Node* Mesh = nullptr;

namespace {

// Nodes live in blocks owned by the mesh, in the order they are created: a mesh built by
// BuildMesh is one contiguous block, row after row, so the traversal order walks memory forward.
class TNodeArena {
public:
    explicit TNodeArena(std::size_t FirstBlock) { AddBlock(FirstBlock); }

    TD3Node* New() {
        if (Used == Capacity) {
            AddBlock(Capacity);
        }
        return &Blocks.back()[Used++];
    }

private:
    void AddBlock(std::size_t Count) {
        Count = Count == 0 ? 1 : Count;
        Blocks.push_back(std::make_unique<TD3Node[]>(Count));
        Used = 0;
        Capacity = Count;
    }

    std::vector<std::unique_ptr<TD3Node[]>> Blocks;
    std::size_t Used = 0;
    std::size_t Capacity = 0;
};

std::unique_ptr<TNodeArena> MeshArena; // the nodes of the current mesh
std::unique_ptr<TNodeArena> NewArena;  // the nodes of a mesh being built
std::uint64_t Generation = 1;

TD3Node* NewNode() {
    if (!NewArena) {
        NewArena = std::make_unique<TNodeArena>(static_cast<std::size_t>(GridSize));
    }
    return NewArena->New();
}

} // namespace

void InitNode(TD3Node& N) {
    N.Position = {};
    N.Velocity = {};
    N.NetForce = {};
    N.Mass = NodeMass;
    N.Params = NodeParams;
    N.Links = {};
    N.Trail = {};
}

TD3Node* AppendRight(TD3Node& L) {
    TD3Node* N = NewNode();
    InitNode(*N);
    N->Left() = &L;
    N->Position = {L.Position.X + L.Params.RestLength, L.Position.Y, 0.0};
    L.Right() = N;
    return N;
}

TD3Node* BuildRow() {
    BuildNodeParams();
    TD3Node* First = NewNode();
    InitNode(*First);
    TD3Node* Last = First;
    for (std::int32_t I = 1; I < GridSize; ++I) {
        Last = AppendRight(*Last);
    }
    return First;
}

void LinkRows(TD3Node& P, TD3Node& Q) {
    TD3Node* U = &P;
    for (TD3Node* D = &Q; D != nullptr; D = D->Right(), U = U->Right()) {
        U->Down() = D;
        D->Up() = U;
        D->Position.Y = U->Position.Y + P.Params.RestLength;
        D->UpLeft() = U->Left();
        if (U->Left() != nullptr) {
            U->Left()->DownRight() = D;
        }
        D->UpRight() = U->Right();
        if (U->Right() != nullptr) {
            U->Right()->DownLeft() = D;
        }
    }
}

void BuildMesh() {
    const auto Count = static_cast<std::size_t>(GridSize > 0 ? GridSize : 1);
    ++Generation;
    NewArena = std::make_unique<TNodeArena>(Count * Count);
    Mesh = BuildRow();
    TD3Node* Upper = Mesh;
    for (std::int32_t I = 1; I < GridSize; ++I) {
        TD3Node* Lower = BuildRow();
        LinkRows(*Upper, *Lower);
        Upper = Upper->Down();
    }
    // The previous mesh is never used again.
    MeshArena = std::move(NewArena);
}

void ReleaseMesh() {
    ++Generation;
    Mesh = nullptr;
    MeshArena.reset();
    NewArena.reset();
}

std::uint64_t MeshGeneration() {
    return Generation;
}

int MeshNodeCount() {
    int Count = 0;
    for (const TD3Node* Row = Mesh; Row != nullptr; Row = Row->Down()) {
        for (const TD3Node* N = Row; N != nullptr; N = N->Right()) {
            ++Count;
        }
    }
    return Count;
}

} // namespace weft
