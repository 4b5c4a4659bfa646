#include "app/RuntimeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace weft {

TRuntimeFolder::TRuntimeFolder() {
    const char* Set = std::getenv("XDG_RUNTIME_DIR");
    if (Set != nullptr && *Set != '\0') {
        return;
    }
    const char* Temporary = std::getenv("TMPDIR");
    std::string Pattern = Temporary != nullptr && *Temporary == '/' ? Temporary : "/tmp";
    Pattern += "/weftwork-runtime-XXXXXX";
    std::vector<char> Name(Pattern.begin(), Pattern.end());
    Name.push_back('\0');
    // mkdtemp makes the folder with mode 0700, under a name no one could have taken before.
    if (mkdtemp(Name.data()) == nullptr) {
        return;
    }
    Folder = Name.data();
    setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
}

TRuntimeFolder::~TRuntimeFolder() {
    if (Folder.empty()) {
        return;
    }
    unsetenv("XDG_RUNTIME_DIR");
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

} // namespace weft
