// One way to put the whole core back to its start: tests and a fresh window rely on it.
#pragma once

namespace weft {

// Puts every global of the core (settings, shared state, mesh, buffers, pen, draw colour) back
// to its start value.
void ResetCoreState();

} // namespace weft
