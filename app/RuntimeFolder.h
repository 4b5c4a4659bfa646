// The per-user runtime folder that desktop programs keep sockets and locks in.
#pragma once

#include <string>
#include <vector>

namespace weft {

// Where XDG_RUNTIME_DIR names no folder the toolkit can use (not set, relative, missing, not a
// folder, another user's, open to others), gives the program a private one for its lifetime: a
// new folder under the first safe temporary folder (TMPDIR, /tmp, /var/tmp, /dev/shm; never the
// filesystem's root), made with a random name, mode 0700 and owned by the user, so that no other
// user can have made it first. The toolkit otherwise falls back to a fixed name of its own, warns
// about it on every start and leaves that folder behind. Where the variable is usable, nothing
// changes.
//
// The folder holds a lock for as long as its program lives. It is removed when this ends, and
// when the program ends through exit() (the toolkit's way out when the display goes away); a
// program killed outright leaves it, and the next start removes every such folder of the user
// whose lock no program holds.
class TRuntimeFolder {
public:
    TRuntimeFolder();
    ~TRuntimeFolder();
    TRuntimeFolder(const TRuntimeFolder&) = delete;
    TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

    // The folder made, removed with everything in it at the end; empty when none was needed
    // or none could be made.
    const std::string& Made() const { return Folder; }

private:
    void Remove();

    std::string Folder;
    int Lock = -1;
};

// Whether the toolkit takes Path for its runtime folder: absolute, a folder (a link to one will
// do), the user's own, and open to no one else (mode 0700).
bool UsableRuntimeFolder(const char* Path);

// The temporary folders a private runtime folder may be made in, safest guess first: those of
// TMPDIR, /tmp, /var/tmp and /dev/shm that are folders the user may write in which no other
// user can take a name from another (the user's or root's own, and sticky where others may
// write), other than the filesystem's root.
std::vector<std::string> SafeTemporaryFolders();

// Removes the private runtime folders under Base that belong to the user and whose program has
// ended (no one holds their lock); leaves every other. Gives how many it removed.
int RemoveStaleRuntimeFolders(const std::string& Base);

// The lock file in each private folder, and the start of the folders' names.
inline constexpr const char* RuntimeLockName = "weftwork.lock";
inline constexpr const char* RuntimeFolderPrefix = "weftwork-runtime-";

} // namespace weft
