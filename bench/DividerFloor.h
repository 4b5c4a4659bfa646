// The floor that the divide unit sets under the physics. Per node, the step takes a square
// root and three divisions for every spring to a neighbour (its length, then its direction
// divided by that length). The lengths of the change of velocity and of the move are compared
// as squares, so their roots are taken only for a change cut to the limit (rare) and once per
// lane and frame for MaxStep. Springs whose constants are zeros ("water") pull with signed
// zeros, which take neither. Divisions and roots share one unit of the processor, so their
// throughput at the widest vector width the step runs on bounds the cost of a node-step from
// below.
#pragma once

#include "cloth/FastPhysics.h"

#include <cstdint>

namespace weft {

struct TDividerWork {
    double Divisions; // per node-step, averaged over the grid
    double Roots;
};

// What one node-step of a Grid x Grid cloth whose springs are all stretched or compressed must
// divide and take roots of: interior nodes have eight springs, edge nodes five, corners three.
// Slack: the spring constants are zeros, and nothing is divided.
TDividerWork StepDividerWork(int Grid, bool Slack);

enum class TDividerOp { Divide, Root };

// The independent chains of DividerLoop: enough to cover the latency of a division or root
// many times over, so that only the unit's throughput limits the loop.
inline constexpr int DividerChains = 12;

// Rounds x DividerChains independent packed divisions (or square roots) of varied operands at
// the width of Path (one double for Plain), each dependent only on an add; returns a sum of
// the results, to keep them alive.
double DividerLoop(TStepPath Path, TDividerOp Op, std::int64_t Rounds);
// The lanes of each of DividerLoop's chains on Path: the doubles of one of its vectors.
std::int32_t DividerLanes(TStepPath Path);

// The best seconds per lane of each operation seen so far in this run; 0 until measured.
struct TDividerFloor {
    double DivideSeconds = 0.0;
    double RootSeconds = 0.0;

    // The floor of one node-step of a Grid x Grid cloth (see StepDividerWork), or 0 while a
    // part is unmeasured or there is nothing to divide.
    double NodeStepSeconds(int Grid, bool Slack) const;
};
extern TDividerFloor DividerFloor;

} // namespace weft
