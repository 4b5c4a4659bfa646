// Every way the built program ends, on an X server of its own: a close however it comes, the
// signals a shell or a session sends, the display going away, a kill; and every display it
// cannot use. It ends at once, with the status its ending calls for, says why in one line where
// it cannot start, and leaves no process, window, folder or file behind.
#include "app/ProgramFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using weft::test::Shell;
using weft::test::TChild;

// The colour swatch, in the window's client pixels.
constexpr int SwatchX = 56 + 12;
constexpr int SwatchY = 208 + 8;

class EndingsTest : public weft::test::XProgramTest {
protected:
    // The colour dialog's window, once it has appeared, or empty.
    std::string FindDialog() {
        std::string Dialog;
        if (const auto Found = Shell("timeout 20 xdotool search --sync --onlyvisible --name "
                                     "'^Select Color$' 2>/dev/null")) {
            std::istringstream(*Found) >> Dialog;
        }
        return Dialog;
    }
    bool DialogShown() {
        return Shell("xdotool search --onlyvisible --name '^Select Color$' >/dev/null 2>&1")
            .has_value();
    }
};

// The window manager's close and a press on the colour swatch both wait for the program (it is
// stopped, or busy), close first. The close ends the program; no dialog opens over the window
// that has gone, and no process is left running without a window.
TEST_F(EndingsTest, ACloseAndThenAPressOnTheSwatchEndTheProgramWithoutADialog) {
    OpenWindow({"--start"});
    ASSERT_EQ(0, kill(App.Pid, SIGSTOP));
    CloseWindow();
    Xdotool("mousemove --window " + Window + " " + std::to_string(SwatchX) + " " +
            std::to_string(SwatchY) + " click 1");
    Wait(200);
    ASSERT_EQ(0, kill(App.Pid, SIGCONT));
    ExpectEndedWell(0, std::chrono::seconds(10));
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ("", Printed());
}

// The signals by which a shell (Ctrl+C, Ctrl+\), a closed terminal and a session or service
// manager ask a program to end: each ends it as a close does, the run stopped and the folder
// removed, also from inside the colour dialog; then the process ends by the signal, as the
// shell expects (128 + its number), and leaves no core file.
TEST_F(EndingsTest, EachEndingSignalEndsTheProgramAsACloseDoes) {
    struct TCase {
        int Signal;
        bool InDialog;
    };
    for (const TCase Case : {TCase{SIGTERM, false}, TCase{SIGINT, false}, TCase{SIGHUP, false},
                             TCase{SIGQUIT, false}, TCase{SIGTERM, true}, TCase{SIGINT, true}}) {
        SCOPED_TRACE(std::string(strsignal(Case.Signal)) + (Case.InDialog ? ", dialog open" : ""));
        OpenWindow({"--start"});
        ASSERT_FALSE(RuntimeFolder.empty());
        if (Case.InDialog) {
            ClickAt(SwatchX, SwatchY);
            ASSERT_FALSE(FindDialog().empty()) << "the colour dialog opened";
        }
        ASSERT_EQ(0, kill(App.Pid, Case.Signal));
        ExpectEndedWell(Case.Signal, std::chrono::seconds(10));
        EXPECT_EQ("", Printed());
        EXPECT_FALSE(MainWindowShown());
    }
}

// The toolkit ends the program through exit() when the X server goes away: the folder goes
// before it ends.
TEST_F(EndingsTest, ALostDisplayTakesTheRuntimeFolderAlong) {
    OpenWindow({"--start"});
    ASSERT_FALSE(RuntimeFolder.empty());
    Server.Stop();
    const std::optional<int> Status = App.WaitForEnd(std::chrono::seconds(20));
    ASSERT_TRUE(Status.has_value()) << "the program goes on without its display";
    EXPECT_TRUE(WIFEXITED(*Status)) << weft::test::DescribeStatus(Status);
    EXPECT_FALSE(fs::exists(RuntimeFolder));
    Window.clear();
}

// A program killed outright cannot clean up: the next start removes its folder, and keeps the
// folder of one that still runs.
TEST_F(EndingsTest, AKilledProgramsFolderGoesAtTheNextStart) {
    OpenWindow();
    const std::string Killed = RuntimeFolder;
    ASSERT_EQ(0, kill(App.Pid, SIGKILL));
    ASSERT_TRUE(App.WaitForEnd(std::chrono::seconds(10)).has_value());
    ASSERT_TRUE(fs::exists(Killed));
    Window.clear();

    TChild Other;
    Other.Adopt(weft::test::Spawn({weft::test::ProgramPath}));
    ASSERT_TRUE(weft::test::Eventually([&] { return !weft::test::RuntimeFolderOf(Other.Pid).empty(); }));
    const std::string Running = weft::test::RuntimeFolderOf(Other.Pid);
    EXPECT_FALSE(fs::exists(Killed)) << "the killed program's folder is removed at the next start";
    ASSERT_TRUE(Shell("timeout 60 xdotool search --sync --onlyvisible --name '^Weftwork$' "
                      ">/dev/null"));

    OpenWindow();
    EXPECT_TRUE(fs::exists(Running)) << "a program that runs keeps its folder";
    EXPECT_NE(Running, RuntimeFolder);
    CloseAndExpectEndedWell();
    Other.Stop();
    EXPECT_FALSE(fs::exists(Running));
}

} // namespace
