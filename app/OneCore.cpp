/*
 * Narrows the calling thread's Linux affinity mask to its current core.
 */
#include "app/OneCore.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace weft {

bool KeepOnOneCore() {
#if defined(__linux__)
    const int Core = sched_getcpu();
    // A cpu_set_t has bits only for cores below CPU_SETSIZE.
    if (Core < 0 || Core >= CPU_SETSIZE) {
        return false;
    }
    cpu_set_t Only;
    CPU_ZERO(&Only);
    CPU_SET(Core, &Only);
    return sched_setaffinity(0, sizeof Only, &Only) == 0;
#else
    return false;
#endif
}

} // namespace weft
