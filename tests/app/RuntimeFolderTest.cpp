// The private runtime folder: made only where none is set, safe from other users while it
// lives, and gone with the program.
#include "app/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace weft {
namespace {

// Sets (or unsets, for nullopt) an environment variable for the test's length.
class TEnvironment {
public:
    TEnvironment(const char* Name, std::optional<std::string> Value) : Name(Name) {
        if (const char* Old = std::getenv(Name)) {
            Before = Old;
        }
        Put(Value);
    }
    ~TEnvironment() { Put(Before); }

private:
    void Put(const std::optional<std::string>& Value) {
        if (Value) {
            setenv(Name, Value->c_str(), 1);
        } else {
            unsetenv(Name);
        }
    }
    const char* Name;
    std::optional<std::string> Before;
};

TEST(RuntimeFolderTest, WithoutOneSetMakesAPrivateFolderAndRemovesItAtTheEnd) {
    const std::string Scratch = testing::TempDir();
    const TEnvironment Temporary("TMPDIR", Scratch);
    for (const char* Unset : {"unset", "empty"}) {
        SCOPED_TRACE(Unset);
        const TEnvironment Runtime("XDG_RUNTIME_DIR", std::string(Unset) == "empty"
                                                          ? std::optional<std::string>("")
                                                          : std::nullopt);
        std::string Made;
        {
            const TRuntimeFolder Folder;
            Made = Folder.Made();
            ASSERT_FALSE(Made.empty());
            EXPECT_EQ(Made, std::getenv("XDG_RUNTIME_DIR"));
            EXPECT_EQ(0u, Made.rfind(Scratch, 0)) << Made << " lies under TMPDIR";
            struct stat Info {};
            ASSERT_EQ(0, lstat(Made.c_str(), &Info));
            EXPECT_TRUE(S_ISDIR(Info.st_mode));
            EXPECT_EQ(0700u, Info.st_mode & 07777u) << "only its owner may enter it";
            EXPECT_EQ(getuid(), Info.st_uid);
            // Another program of the session leaves a socket or a lock in it.
            std::ofstream(Made + "/lock") << "x";
            const TRuntimeFolder Second;
            EXPECT_TRUE(Second.Made().empty()) << "one folder is enough";
        }
        EXPECT_FALSE(std::filesystem::exists(Made)) << "removed with what it held";
        const char* After = std::getenv("XDG_RUNTIME_DIR");
        EXPECT_TRUE(After == nullptr || Made != After) << "it names the removed folder no more";
    }
}

TEST(RuntimeFolderTest, OneSetIsKept) {
    const TEnvironment Runtime("XDG_RUNTIME_DIR", "/run/user/4321");
    const TRuntimeFolder Folder;
    EXPECT_TRUE(Folder.Made().empty());
    EXPECT_STREQ("/run/user/4321", std::getenv("XDG_RUNTIME_DIR"));
}

} // namespace
} // namespace weft
