// The per-user runtime folder that desktop programs keep sockets and locks in.
#pragma once

#include <string>

namespace weft {

// Where XDG_RUNTIME_DIR is not set (a session without a login manager, or root in a container),
// gives the program a private one for its lifetime: a new folder under the temporary folder,
// made with a random name, mode 0700 and owned by the user, so that no other user can have made
// it first. The toolkit otherwise falls back to a fixed name under /tmp and warns about it on
// every start. Where the variable is set, nothing changes.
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
    std::string Folder;
};

} // namespace weft
