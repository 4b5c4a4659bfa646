// Keeping the program on the processor core it starts on.
#pragma once

namespace weft {

// Restricts the calling thread, and every thread it starts from now on, to the core it is
// running on (one of those it was allowed). False where the system cannot do it; nothing
// changes then.
//
// Only on request: main calls it, before the toolkit starts its threads, when the program is
// started with --one-core. By default the scheduler moves the program's threads as it sees fit,
// as a desktop program's should be: a core chosen at start may be wanted by other work later.
//
// Why one may ask for it: the program works about one millisecond in every ten on one thread,
// and hands each frame to the display server through a thread of the toolkit that reads the
// server's replies. Left to the scheduler, both threads changed cores at almost every tick,
// following their wake-ups: each frame then began with cold caches, and each hand-over between
// the two threads had to interrupt another core. Kept together on one core, the program used
// about a quarter less processor time for the same frames on one two-core virtual machine, and
// no less on another.
bool KeepOnOneCore();

} // namespace weft
