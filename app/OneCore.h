// Keeping the program on the processor core it starts on.
#pragma once

namespace weft {

// Restricts the calling thread, and every thread it starts from now on, to the core it is
// running on (one of those it was allowed). Called first thing in main, it keeps the whole
// program on one core. False where the system cannot do it; nothing changes then.
//
// The program works about one millisecond in every ten on one thread, and hands each frame to
// the display server through a thread of the toolkit that reads the server's replies. Left to
// the scheduler, both threads changed cores at almost every tick, following their wake-ups:
// each frame then began with cold caches, and each hand-over between the two threads had to
// interrupt another core. Kept together on one core, the program uses about a quarter less
// processor time for the same frames.
bool KeepOnOneCore();

} // namespace weft
