// One node of the cloth: a point mass with its links to up to eight grid neighbours.
#pragma once

#include "cloth/Settings.h"
#include "geometry/Vec3.h"

#include <array>
#include <cstdint>

namespace weft {

// The four link kinds, with the ordinal values 1 to 4.
enum TLinkKind : std::int32_t { lkRow = 1, lkColumn = 2, lkDiagonal = 3, lkAntiDiagonal = 4 };
inline constexpr std::array<TLinkKind, 4> AllLinkKinds{lkRow, lkColumn, lkDiagonal, lkAntiDiagonal};

class TD3Node;

// The two neighbours of one kind: A before the node in the traversal order, B after it.
struct TNodeLink {
    TD3Node* A = nullptr;
    TD3Node* B = nullptr;
};

// A projected point of an earlier frame and the colour the node was drawn in then.
struct TTrailPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Depth = 0;
    std::int32_t Color = 0;

    friend bool operator==(const TTrailPoint&, const TTrailPoint&) = default;
};

inline constexpr int TrailLength = 5;

class TD3Node {
public:
    TNodeParams Params;             // copy of NodeParams when the node was created
    TVec3 GravityForce;             // force slots of the last force computation
    std::array<TVec3, 4> LinkForce; // indexed by Kind - 1
    TVec3 DampingForce;
    TVec3 Position; // pixels at depth 0
    TVec3 Velocity; // units per simulated second
    TVec3 Normal;   // cross product of the row and column directions, not normalised
    TVec3 NetForce; // sum of the force slots
    double Mass = 0.0;
    std::array<TNodeLink, 4> Links;             // indexed by Kind - 1
    std::array<TTrailPoint, TrailLength> Trail; // Trail[0] is the newest

    TNodeLink& Link(TLinkKind Kind) { return Links[Kind - 1]; }
    const TNodeLink& Link(TLinkKind Kind) const { return Links[Kind - 1]; }
    TVec3& LinkForceOf(TLinkKind Kind) { return LinkForce[Kind - 1]; }

    TD3Node*& Left() { return Links[lkRow - 1].A; }
    TD3Node*& Right() { return Links[lkRow - 1].B; }
    TD3Node*& Up() { return Links[lkColumn - 1].A; }
    TD3Node*& Down() { return Links[lkColumn - 1].B; }
    TD3Node*& UpLeft() { return Links[lkDiagonal - 1].A; }
    TD3Node*& DownRight() { return Links[lkDiagonal - 1].B; }
    TD3Node*& UpRight() { return Links[lkAntiDiagonal - 1].A; }
    TD3Node*& DownLeft() { return Links[lkAntiDiagonal - 1].B; }
    TD3Node* Left() const { return Links[lkRow - 1].A; }
    TD3Node* Right() const { return Links[lkRow - 1].B; }
    TD3Node* Up() const { return Links[lkColumn - 1].A; }
    TD3Node* Down() const { return Links[lkColumn - 1].B; }
    TD3Node* UpLeft() const { return Links[lkDiagonal - 1].A; }
    TD3Node* DownRight() const { return Links[lkDiagonal - 1].B; }
    TD3Node* UpRight() const { return Links[lkAntiDiagonal - 1].A; }
    TD3Node* DownLeft() const { return Links[lkAntiDiagonal - 1].B; }
};

} // namespace weft
