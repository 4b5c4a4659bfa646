// The floating-point errors of the substeps on a processor without flags (WebAssembly, see
// geometry/SoftFenv.h). A run of substeps raises a flag only if one of its operations makes an
// infinity or a NaN from finite operands, or compares a NaN: SubstepsRaiseNothing rules that
// out from bounds on the mesh and the settings, a few comparisons per node, for every run of
// a cloth that moves as cloth does. The others, rare, are run by the plain step in checked
// numbers, which works the flags out operation by operation.
#pragma once

#include <cstdint>

namespace weft {

// Whether Count plain substeps of the mesh, as it and the settings are, certainly raise no
// division by zero, overflow or invalid operation: every value that they compute stays
// finite and far from overflowing. False for a mesh or settings that are not finite.
bool SubstepsRaiseNothing(std::int32_t Count);
// Runs Count plain substeps (Substep) in checked numbers: the same results to the bit, and
// returns the flags (FE_ bits) that they raise where the processor has flags.
int CheckedSubsteps(std::int32_t Count);
// Where the processor has no flags: runs Count substeps by CheckedSubsteps and raises their
// flags, unless SubstepsRaiseNothing; whether it ran them. Nothing for no mesh or Count <= 0.
bool RanCheckedSubsteps(std::int32_t Count);

// The same for the operations of MeshOps.h that follow the substeps in a frame, each with a
// mesh: whether it certainly raises nothing, and the operation in checked numbers (the same
// results to the bit) with the flags it raises. Where the processor has no flags, those
// operations run so unless they certainly raise nothing.
bool RecenterRaisesNothing();
int CheckedRecenter();
bool PinColumnRaisesNothing();
int CheckedPinColumn();
bool GustsRaiseNothing();
int CheckedGusts();

} // namespace weft
