// The mesh held in arrays for the fast step: one array per component of each node vector,
// every array laid out by TWaveLayout.
#pragma once

#include "cloth/WaveLayout.h"
#include "geometry/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace weft {

// The component arrays. Positions and velocities are read and written by every substep; the
// normals and the force slots are written by the last substep of a run only, since each
// substep replaces them.
enum TWaveField : std::int32_t {
    wfPositionX,
    wfPositionY,
    wfPositionZ,
    wfVelocityX,
    wfVelocityY,
    wfVelocityZ,
    wfNormalX,
    wfNormalY,
    wfNormalZ,
    wfLinkForceX, // component C (0 to 2) of LinkForce of kind K: wfLinkForceX + 3 (K - 1) + C
    wfDampingForceX = wfLinkForceX + 12,
    wfDampingForceY,
    wfDampingForceZ,
    wfNetForceX,
    wfNetForceY,
    wfNetForceZ,
    wfCount
};

// What one call of the wave kernel sweeps in a run of substeps. A substep's waves are its head
// waves (the first TWaveLayout::Folds()), its middle waves and its tail waves (the last Folds()):
// a folded layout steps the tails of one substep side by side with the heads of the next.
enum class TWaveStage : std::int32_t {
    First, // the heads and the middle of the run's first substep
    Next,  // the tails of the substep before, then the heads and the middle of the next one
    Last,  // the tails of the run's last substep
};

// What every node of the mesh shares during a run of substeps, worked out once per run with
// the very operations the plain step performs for each node.
struct TWaveConstants {
    double RestLength = 0.0;
    double DiagonalRest = 0.0;
    double Stiffness = 0.0;
    double ShearStiffness = 0.0;
    double BendFactor = 0.0;
    double NegDamping = 0.0;  // -Damping
    double InverseMass = 0.0; // 1 / Mass
    double Limit = 0.0;       // the largest change of velocity in one substep
    double CutSquare = 0.0;   // the largest squared length whose root is not above Limit
    // Both spring constants are zeros (of either sign) and both rest lengths are above zero:
    // a spring's force is then a zero whose sign follows from the length, which is compared
    // with its rest length by the square, between the largest squares whose roots are not
    // above the rest length (High) and below it (Low).
    bool Slack = false;
    double RestSquareLow = 0.0;
    double RestSquareHigh = 0.0;
    double DiagonalSquareLow = 0.0;
    double DiagonalSquareHigh = 0.0;
    double TimeStep = 0.0;
    // (0, 0, 0) + GravityForce: where the sum of the forces starts. No component is -0, which
    // the kernel relies on (see TWaveKernel::LinkForces).
    TVec3 NetStart;
};

// While every position a run starts from and every move it makes is finite and below this in
// size, no position of the run, even of 2^31 substeps, reaches 2^432: a difference of two stays
// below 2^433, and a term of a cross product of two differences below 2^866. A normal then
// neither overflows nor, with finite operands, turns invalid.
inline constexpr double WildMagnitude = 0x1p400;
// A move whose squared length is below this is shorter than WildMagnitude.
inline constexpr double WildSquare = 0x1p798;

// What the lane of each slot is to the step, one array per kind: every element all ones where
// it holds, zero elsewhere (padding and the margins are zero in all). Head and Tail: the slot
// holds a node of its run's head or tail part. Left, Right, Up and Down: the slot holds a node
// that has that neighbour.
enum TLaneMask : std::int32_t { lmHead, lmTail, lmLeft, lmRight, lmUp, lmDown, lmCount };

class TWaveState {
public:
    static constexpr int MaxWidth = 8;

    // Makes room for a Rows x Columns grid stepped Width lanes at a time, folded where Fold
    // allows it (see TWaveLayout). Every slot is zero after a change of shape; with the same
    // shape the arrays are kept, and their padding is still zero.
    void Reshape(std::int32_t Rows, std::int32_t Columns, std::int32_t Width, bool Fold = false);

    const TWaveLayout& Layout() const { return Shape; }
    double* Field(TWaveField F) { return Base + static_cast<std::size_t>(F) * Stride; }
    const double* Field(TWaveField F) const { return Base + static_cast<std::size_t>(F) * Stride; }
    // From a slot of one field to the same slot of the next.
    std::size_t FieldStride() const { return Stride; }
    // Worked out with the shape: the lanes do not change while it does.
    const std::uint64_t* Mask(TLaneMask K) const {
        return MaskBase + static_cast<std::size_t>(K) * Stride;
    }

    // The largest squared length of a move that each lane has seen so far in this run; the
    // root of the largest, rounded, is the longest move, since the root rounds monotonically.
    double MoveSquareLanes[MaxWidth] = {};
    // The bits of the normals of the substeps before the last, or-ed together. No one reads
    // them, but the plain step works them out, and their arithmetic may raise an error flag
    // once the positions are far enough apart: see WildPositions.
    double DiscardedNormals[MaxWidth] = {};
    // Whether some position of this run may have reached WildMagnitude, or may not be finite.
    // Until then the normals of the substeps before the last cannot raise a flag, and they are
    // not worked out; from then on to the end of the run they are.
    bool WildPositions = false;
    // Set before a call of the kernel: whether the call is to gather in MovedBits the bits by
    // which it changes each position and velocity, or-ed together lane by lane. All of them
    // zero after the call: it left every node exactly as it found it.
    bool WatchMoves = false;
    double MovedBits[MaxWidth] = {};
    bool Moved() const;

private:
    TWaveLayout Shape;
    bool Folded = false;
    std::unique_ptr<double[]> Block;
    double* Base = nullptr;
    std::unique_ptr<std::uint64_t[]> MaskBlock;
    std::uint64_t* MaskBase = nullptr;
    std::size_t Stride = 0;

    void FillMasks();
};

} // namespace weft
