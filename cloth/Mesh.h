// The mesh: a square grid of linked nodes, built whole at every Start.
#pragma once

#include "cloth/Node.h"

#include <cstdint>

namespace weft {

// The top-left node of the current mesh; none until the first Start. Every operation reaches
// the other nodes through the links: rows from the top by Down, each row from the left by Right.
extern TD3Node* Mesh;

// Builds a GridSize x GridSize mesh at rest from the current settings and makes Mesh refer to
// its top-left node. The nodes of the previous mesh are released.
void BuildMesh();
// Builds one row of GridSize nodes linked along the row, and returns its first node.
TD3Node* BuildRow();
void InitNode(TD3Node& N);
// Creates a node to the right of L, links the two, and returns the new node.
TD3Node* AppendRight(TD3Node& L);
// Places the row of Q one spacing below the row of P and links the two rows.
void LinkRows(TD3Node& P, TD3Node& Q);
// Releases the current mesh; Mesh becomes none.
void ReleaseMesh();
// Changes whenever nodes are released (by BuildMesh and ReleaseMesh), and only then: pointers
// to nodes taken while it held one value can be followed as long as it still does.
std::uint64_t MeshGeneration();
// The number of nodes of the current mesh (0 without one).
int MeshNodeCount();

} // namespace weft
