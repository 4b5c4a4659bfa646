#include "app/RuntimeFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace weft {

namespace {

// The folder to remove should the program end through exit(), outside every destructor of
// main's: kept in plain storage, which no destructor at exit takes away first.
char FolderAtExit[PATH_MAX] = {};

void RemoveFolderAtExit() {
    if (FolderAtExit[0] != '\0') {
        std::error_code Ignored;
        std::filesystem::remove_all(FolderAtExit, Ignored);
        FolderAtExit[0] = '\0';
    }
}

void RemoveAtExit(const std::string& Folder) {
    static const bool Registered = std::atexit(RemoveFolderAtExit) == 0;
    if (Registered && Folder.size() < sizeof FolderAtExit) {
        std::memcpy(FolderAtExit, Folder.c_str(), Folder.size() + 1);
    }
}

// Makes a new private folder under Base and takes its lock. The lock file is made and locked
// under another name and then renamed into place, so that no start sweeping stale folders ever
// sees it unlocked while this program lives. Gives the folder, or empty.
std::string MakeLockedFolder(const std::string& Base, int& Lock) {
    std::string Pattern = Base + "/" + RuntimeFolderPrefix + "XXXXXX";
    // mkdtemp makes the folder with mode 0700, under a name no one could have taken before.
    if (mkdtemp(Pattern.data()) == nullptr) {
        return {};
    }
    const std::string Unlocked = Pattern + "/" + RuntimeLockName + ".new";
    const std::string Locked = Pattern + "/" + RuntimeLockName;
    Lock = open(Unlocked.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Lock >= 0 && flock(Lock, LOCK_EX | LOCK_NB) == 0 &&
        rename(Unlocked.c_str(), Locked.c_str()) == 0) {
        return Pattern;
    }
    if (Lock >= 0) {
        close(Lock);
        Lock = -1;
    }
    std::error_code Ignored;
    std::filesystem::remove_all(Pattern, Ignored);
    return {};
}

} // namespace

bool UsableRuntimeFolder(const char* Path) {
    struct stat Info {};
    return Path != nullptr && Path[0] == '/' && stat(Path, &Info) == 0 && S_ISDIR(Info.st_mode) &&
           Info.st_uid == geteuid() && (Info.st_mode & 0777) == 0700;
}

std::vector<std::string> SafeTemporaryFolders() {
    std::vector<std::string> Candidates;
    if (const char* Temporary = std::getenv("TMPDIR"); Temporary != nullptr) {
        Candidates.emplace_back(Temporary);
    }
    for (const char* Fixed : {"/tmp", "/var/tmp", "/dev/shm"}) {
        Candidates.emplace_back(Fixed);
    }
    std::vector<std::string> Safe;
    for (const std::string& Candidate : Candidates) {
        char Real[PATH_MAX];
        struct stat Info {};
        if (Candidate.empty() || Candidate[0] != '/' || realpath(Candidate.c_str(), Real) == nullptr ||
            std::strcmp(Real, "/") == 0 || stat(Real, &Info) != 0 || !S_ISDIR(Info.st_mode) ||
            (Info.st_uid != geteuid() && Info.st_uid != 0) ||
            ((Info.st_mode & 022) != 0 && (Info.st_mode & S_ISVTX) == 0) ||
            access(Real, W_OK | X_OK) != 0) {
            continue;
        }
        bool Known = false;
        for (const std::string& Taken : Safe) {
            Known = Known || Taken == Real;
        }
        if (!Known) {
            Safe.emplace_back(Real);
        }
    }
    return Safe;
}

int RemoveStaleRuntimeFolders(const std::string& Base) {
    DIR* Folder = opendir(Base.c_str());
    if (Folder == nullptr) {
        return 0;
    }
    int Removed = 0;
    const std::size_t PrefixLength = std::strlen(RuntimeFolderPrefix);
    while (const dirent* Entry = readdir(Folder)) {
        if (std::strncmp(Entry->d_name, RuntimeFolderPrefix, PrefixLength) != 0) {
            continue;
        }
        const std::string Path = Base + "/" + Entry->d_name;
        struct stat Info {};
        // Only real folders of this user: in a sticky temporary folder no one else can rename
        // or replace them, and a mode of 0700 keeps others out of what they hold.
        if (lstat(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != geteuid()) {
            continue;
        }
        // A folder without its lock file is being made now, or by a program that kept no
        // lock: left alone.
        const int Lock =
            open((Path + "/" + RuntimeLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (Lock < 0) {
            continue;
        }
        // Held while the folder goes, so that nothing sees it half removed as unlocked.
        if (flock(Lock, LOCK_EX | LOCK_NB) == 0) {
            std::error_code Failed;
            std::filesystem::remove_all(Path, Failed);
            Removed += Failed ? 0 : 1;
        }
        close(Lock);
    }
    closedir(Folder);
    return Removed;
}

TRuntimeFolder::TRuntimeFolder() {
    const std::vector<std::string> Bases = SafeTemporaryFolders();
    for (const std::string& Base : Bases) {
        RemoveStaleRuntimeFolders(Base);
    }
    if (UsableRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"))) {
        return;
    }
    for (const std::string& Base : Bases) {
        Folder = MakeLockedFolder(Base, Lock);
        if (!Folder.empty()) {
            break;
        }
    }
    if (Folder.empty()) {
        return;
    }
    RemoveAtExit(Folder);
    setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
}

TRuntimeFolder::~TRuntimeFolder() {
    Remove();
}

void TRuntimeFolder::Remove() {
    if (Folder.empty()) {
        return;
    }
    unsetenv("XDG_RUNTIME_DIR");
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
    if (Folder == FolderAtExit) {
        FolderAtExit[0] = '\0';
    }
    close(Lock);
    Lock = -1;
    Folder.clear();
}

} // namespace weft
