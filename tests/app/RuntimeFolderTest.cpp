// The private runtime folder: made only where none usable is set, in a safe place, safe from
// other users while it lives, gone with the program however it ends, and swept away at the next
// start where a program was killed before it could remove its own.
#include "app/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace weft {
namespace {

namespace fs = std::filesystem;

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

// A scratch folder of the test's own, for TMPDIR.
class RuntimeFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string Pattern = testing::TempDir() + "weft-runtime-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(Pattern.data()));
        Scratch = fs::canonical(Pattern).string();
    }
    void TearDown() override {
        std::error_code Ignored;
        fs::remove_all(Scratch, Ignored);
    }

    // The folders under Folder, by name.
    static std::vector<std::string> Held(const std::string& Folder) {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Folder)) {
            Names.push_back(Entry.path().filename().string());
        }
        return Names;
    }

    // A folder as a killed program leaves it: its lock file there, held by no one.
    std::string LeftByAKilledProgram(const std::string& Name) const {
        const std::string Folder = Scratch + "/" + RuntimeFolderPrefix + Name;
        EXPECT_EQ(0, mkdir(Folder.c_str(), 0700));
        std::ofstream(Folder + "/" + RuntimeLockName) << "";
        std::ofstream(Folder + "/socket") << "";
        return Folder;
    }

    std::string Scratch;
};

TEST_F(RuntimeFolderTest, WithoutAUsableOneMakesAPrivateFolderAndRemovesItAtTheEnd) {
    const TEnvironment Temporary("TMPDIR", Scratch);
    const std::string Missing = Scratch + "/missing";
    const std::string AFile = Scratch + "/a-file";
    std::ofstream(AFile) << "x";
    const std::string Open = Scratch + "/open";
    ASSERT_EQ(0, mkdir(Open.c_str(), 0700));
    ASSERT_EQ(0, chmod(Open.c_str(), 0777));
    const std::string Relative = "relative";
    struct TCase {
        const char* Name;
        std::optional<std::string> Runtime;
    };
    std::vector<TCase> Cases{{"unset", std::nullopt}, {"empty", std::string()},
                             {"missing", Missing},    {"a file", AFile},
                             {"mode 0777", Open},     {"relative", Relative}};
    const std::string Others = Scratch + "/others";
    if (geteuid() == 0) {
        ASSERT_EQ(0, mkdir(Others.c_str(), 0700));
        ASSERT_EQ(0, chown(Others.c_str(), 65534, 65534));
        Cases.push_back({"another user's", Others});
    }
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TEnvironment Runtime("XDG_RUNTIME_DIR", Case.Runtime);
        std::string Made;
        {
            const TRuntimeFolder Folder;
            Made = Folder.Made();
            ASSERT_FALSE(Made.empty());
            EXPECT_EQ(Made, std::getenv("XDG_RUNTIME_DIR"));
            EXPECT_EQ(0u, Made.rfind(Scratch + "/" + RuntimeFolderPrefix, 0))
                << Made << " lies under TMPDIR";
            struct stat Info {};
            ASSERT_EQ(0, lstat(Made.c_str(), &Info));
            EXPECT_TRUE(S_ISDIR(Info.st_mode));
            EXPECT_EQ(0700u, Info.st_mode & 07777u) << "only its owner may enter it";
            EXPECT_EQ(geteuid(), Info.st_uid);
            EXPECT_TRUE(UsableRuntimeFolder(Made.c_str()));
            // Another program of the session leaves a socket or a lock in it.
            std::ofstream(Made + "/lock") << "x";
            const TRuntimeFolder Second;
            EXPECT_TRUE(Second.Made().empty()) << "one folder is enough";
        }
        EXPECT_FALSE(fs::exists(Made)) << "removed with what it held";
        const char* After = std::getenv("XDG_RUNTIME_DIR");
        EXPECT_TRUE(After == nullptr || Made != After) << "it names the removed folder no more";
    }
    EXPECT_TRUE(fs::exists(Open)) << "a folder the program did not make stays";
    EXPECT_FALSE(fs::exists(Missing));
}

TEST_F(RuntimeFolderTest, OneUsableIsKept) {
    const std::string Usable = Scratch + "/usable";
    ASSERT_EQ(0, mkdir(Usable.c_str(), 0700));
    const TEnvironment Runtime("XDG_RUNTIME_DIR", Usable);
    const TRuntimeFolder Folder;
    EXPECT_TRUE(Folder.Made().empty());
    EXPECT_EQ(Usable, std::getenv("XDG_RUNTIME_DIR"));
}

// Where TMPDIR cannot be used, the folder goes where it safely can: never to the filesystem's
// root, never into a folder where others could take its name away.
TEST_F(RuntimeFolderTest, AnUnusableTemporaryFolderIsPassedOver) {
    const std::string AFile = Scratch + "/a-file";
    std::ofstream(AFile) << "x";
    const std::string Shared = Scratch + "/shared-not-sticky";
    ASSERT_EQ(0, mkdir(Shared.c_str(), 0700));
    ASSERT_EQ(0, chmod(Shared.c_str(), 0777));
    for (const std::string& Temporary :
         {Scratch + "/missing", AFile, std::string("/"), std::string("//"), std::string("relative"),
          Shared, std::string()}) {
        SCOPED_TRACE("TMPDIR=" + Temporary);
        const TEnvironment Variable("TMPDIR", Temporary);
        const TEnvironment Runtime("XDG_RUNTIME_DIR", std::nullopt);
        const std::vector<std::string> Safe = SafeTemporaryFolders();
        ASSERT_FALSE(Safe.empty());
        for (const std::string& Base : Safe) {
            EXPECT_NE("/", Base);
            EXPECT_NE(Shared, Base);
        }
        const TRuntimeFolder Folder;
        ASSERT_FALSE(Folder.Made().empty());
        EXPECT_EQ(fs::path(Safe.front()), fs::path(Folder.Made()).parent_path());
        EXPECT_NE(fs::path("/"), fs::path(Folder.Made()).parent_path());
        EXPECT_TRUE(Held(Shared).empty());
    }
    EXPECT_FALSE(fs::exists(Scratch + "/missing"));
}

// A start removes the folders of programs that have ended, and only those.
TEST_F(RuntimeFolderTest, AStartRemovesTheFoldersOfEndedProgramsOnly) {
    const TEnvironment Temporary("TMPDIR", Scratch);
    const TEnvironment Runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string Ended = LeftByAKilledProgram("ended1");
    const std::string Live = LeftByAKilledProgram("live01");
    // The lock of a program that still runs.
    const int Holder = open((Live + "/" + RuntimeLockName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Holder, 0);
    ASSERT_EQ(0, flock(Holder, LOCK_EX | LOCK_NB));
    // A folder without a lock file: being made just now, or not made by this program.
    const std::string Unlocked = Scratch + "/" + RuntimeFolderPrefix + "nolock";
    ASSERT_EQ(0, mkdir(Unlocked.c_str(), 0700));
    // A link by the name of one, to a folder of someone else's.
    const std::string Elsewhere = Scratch + "/elsewhere";
    ASSERT_EQ(0, mkdir(Elsewhere.c_str(), 0700));
    std::ofstream(Elsewhere + "/" + RuntimeLockName) << "";
    ASSERT_EQ(0, symlink(Elsewhere.c_str(), (Scratch + "/" + RuntimeFolderPrefix + "link01").c_str()));
    std::string Others;
    if (geteuid() == 0) {
        Others = LeftByAKilledProgram("other1");
        ASSERT_EQ(0, chown(Others.c_str(), 65534, 65534));
    }

    std::string Made;
    {
        const TRuntimeFolder Folder;
        Made = Folder.Made();
        EXPECT_FALSE(fs::exists(Ended)) << "its program has ended";
        EXPECT_TRUE(fs::exists(Live + "/socket")) << "its program still runs";
        EXPECT_TRUE(fs::exists(Unlocked));
        EXPECT_TRUE(fs::exists(Elsewhere + "/" + RuntimeLockName));
        EXPECT_TRUE(Others.empty() || fs::exists(Others)) << "another user's";
        // A second start while this one lives keeps this one's folder.
        const TEnvironment Again("XDG_RUNTIME_DIR", std::nullopt);
        const TRuntimeFolder Second;
        EXPECT_TRUE(fs::exists(Made + "/" + RuntimeLockName));
        EXPECT_NE(Made, Second.Made());
    }
    EXPECT_FALSE(fs::exists(Made));
    close(Holder);
    EXPECT_EQ(1, RemoveStaleRuntimeFolders(Scratch)) << "once the program ends, its folder goes";
    EXPECT_FALSE(fs::exists(Live));
}

#if GTEST_HAS_DEATH_TEST
// The toolkit leaves through exit() when the display goes away: the folder goes all the same.
// A program killed outright leaves its folder, and the next start removes it.
TEST_F(RuntimeFolderTest, GoneAtExitAndAfterAKill) {
    const TEnvironment Temporary("TMPDIR", Scratch);
    const TEnvironment Runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EXIT(
        {
            const TRuntimeFolder Folder;
            std::exit(Folder.Made().empty() ? 3 : 1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(Held(Scratch).empty());

    EXPECT_EXIT(
        {
            const TRuntimeFolder Folder;
            raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(1u, Held(Scratch).size()) << "a killed program cannot remove its folder";
    {
        const TRuntimeFolder Next;
        EXPECT_EQ(std::vector<std::string>{fs::path(Next.Made()).filename().string()},
                  Held(Scratch));
    }
    EXPECT_TRUE(Held(Scratch).empty());
}
#endif

} // namespace
} // namespace weft
