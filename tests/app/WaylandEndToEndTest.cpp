// The built program on a Wayland compositor: a headless Weston with its own runtime folder and
// socket, beside an X display. The program chooses Wayland by itself; the compositor tells where
// its window is and how large, and takes the screenshots that show the picture.
//
// The headless compositor has no input devices, so nothing can click Start: the program is
// started with --start, which presses it once the window opens.
#include "app/ProgramFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace {

using weft::test::Eventually;
using weft::test::Shell;
using weft::test::Spawn;
using weft::test::TChild;

// A rectangle on the compositor's output, as its scene graph gives it: from (Left, Top) to
// (Right, Bottom), the latter two outside.
struct TArea {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// The program's top-level window in the compositor's scene: all of it, decorations included,
// and the part the program declares opaque, which is its client area.
struct TToplevel {
    TArea Whole;
    TArea Client;
};

std::optional<TToplevel> FindToplevel(const std::string& SceneGraph) {
    // View 0 (role xdg_toplevel, PID 1, surface ID 7, top-level window 'Weftwork' of weftwork, ..):
    //         position: (70, 264) -> (612, 645)
    //         [opaque: (73, 294) -> (609, 642)]
    static const std::regex View(
        R"(role xdg_toplevel, [^\n]*top-level window 'Weftwork' of weftwork[^\n]*\n)"
        R"(\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n)"
        R"(\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])");
    std::smatch Match;
    if (!std::regex_search(SceneGraph, Match, View)) {
        return std::nullopt;
    }
    auto At = [&](int Index) { return std::stoi(Match[Index].str()); };
    return TToplevel{{At(1), At(2), At(3), At(4)}, {At(5), At(6), At(7), At(8)}};
}

// How many times the program's window handed the compositor a new picture, in the timeline the
// compositor writes while it runs.
int WindowCommits(const std::string& Timeline) {
    // { "id":2, "type":"weston_surface", "desc":"top-level window 'Weftwork' of weftwork" }
    // { "T":[1106, 831639547], "N":"core_commit_damage", "ws":2 }
    static const std::regex Surface(R"re(\{ "id":(\d+), "type":"weston_surface", )re"
                                    R"re("desc":"top-level window 'Weftwork' of weftwork" \})re");
    std::smatch Match;
    if (!std::regex_search(Timeline, Match, Surface)) {
        return 0;
    }
    const std::string Commit = "\"N\":\"core_commit_damage\", \"ws\":" + Match[1].str() + " }";
    int Count = 0;
    for (std::size_t At = Timeline.find(Commit); At != std::string::npos;
         At = Timeline.find(Commit, At + 1)) {
        ++Count;
    }
    return Count;
}

// A Wayland session as most desktops have it, with an X display beside the compositor for X
// programs (an Xvfb here, XWayland there), and no platform forced on the program: it must choose
// Wayland.
class WaylandEndToEndTest : public weft::test::XProgramTest {
protected:
    void SetUp() override {
        XProgramTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        char Folder[] = "/tmp/weft-wayland-XXXXXX"; // mode 0700, as a runtime folder must be
        ASSERT_NE(nullptr, mkdtemp(Folder));
        SessionFolder = Folder;
        setenv("XDG_RUNTIME_DIR", Folder, 1);
        setenv("WAYLAND_DISPLAY", "weft-test", 1);
        Compositor.Adopt(
            Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--width=1024",
                   "--height=768", "--socket=weft-test", "--no-config", "--idle-time=0",
                   // exposes the screenshot and scene-graph protocols to clients
                   "--debug", "--log=" + SessionFolder + "/weston.log"}));
        ASSERT_GT(Compositor.Pid, 0) << "Weston could not be started: is it installed?";
        ASSERT_TRUE(Eventually([&] {
            return std::filesystem::exists(SessionFolder + "/weft-test.lock") &&
                   Shell("weston-debug --list 2>/dev/null").has_value();
        })) << "Weston did not open its socket";
    }

    // Starts the program, with what it prints going to the log, and finds its window.
    void OpenWaylandWindow() {
        App.Adopt(weft::test::SpawnLogged({weft::test::ProgramPath, "--start"}, LogPath));
        ASSERT_GT(App.Pid, 0);
        ASSERT_TRUE(Eventually([&] {
            const auto Scene = Shell("weston-debug scene-graph 2>/dev/null");
            Toplevel = Scene ? FindToplevel(*Scene) : std::nullopt;
            return Toplevel.has_value();
        })) << "the window did not appear";
        RuntimeFolder = weft::test::RuntimeFolderOf(App.Pid);
    }

    // The headless compositor has no input to close the window with: the program is asked to
    // end as a session asks it, by SIGTERM, and ends as after a close.
    void EndAndExpectEndedWell() {
        ASSERT_TRUE(App.Running());
        kill(App.Pid, SIGTERM);
        ExpectEndedWell(SIGTERM);
    }

    void TearDown() override {
        App.Stop();
        Compositor.Stop();
        std::error_code Ignored;
        std::filesystem::remove_all(SessionFolder, Ignored);
        XProgramTest::TearDown();
    }

    // The compositor's picture of its whole output, through its screenshot protocol.
    QImage Screenshot() {
        const std::string Folder = SessionFolder + "/shots";
        std::filesystem::create_directories(Folder);
        EXPECT_TRUE(Shell("cd '" + Folder + "' && weston-screenshooter 2>&1")) << "no screenshot";
        QImage Shot;
        for (const auto& File : std::filesystem::directory_iterator(Folder)) {
            Shot.load(QString::fromStdString(File.path().string()));
            std::filesystem::remove(File.path());
        }
        EXPECT_FALSE(Shot.isNull()) << "the screenshot could not be read";
        return Shot;
    }

    // A pixel of the window's client area, from its top-left corner.
    QRgb At(const QImage& Shot, int X, int Y) const {
        return Shot.pixel(Toplevel->Client.Left + X, Toplevel->Client.Top + Y) & 0xffffffu;
    }

    std::string SessionFolder; // the session's runtime folder, with the compositor's socket
    TChild Compositor;
    std::optional<TToplevel> Toplevel;
};

constexpr QRgb Black = 0x000000;

TEST_F(WaylandEndToEndTest, TheWindowOpensAtItsSizeAndShowsTheRunningCloth) {
    OpenWaylandWindow();
    // The client area has the window's start size; the decorations are the program's own, as
    // Weston leaves them to the client, and lie around it.
    EXPECT_EQ(536, Toplevel->Client.Width());
    EXPECT_EQ(348, Toplevel->Client.Height());
    EXPECT_LE(Toplevel->Whole.Left, Toplevel->Client.Left);
    EXPECT_LE(Toplevel->Whole.Top, Toplevel->Client.Top);
    EXPECT_GE(Toplevel->Whole.Right, Toplevel->Client.Right);
    EXPECT_GE(Toplevel->Whole.Bottom, Toplevel->Client.Bottom);

    // Started, the run draws the cloth in the paint box: the frame is black from column 88 to
    // column 88 + 440 - 1, row 8 down, with the lines of the cloth in it.
    QImage First;
    QRgb Background = 0;
    int Cloth = 0;
    ASSERT_TRUE(Eventually([&] {
        First = Screenshot();
        Background = At(First, 4, 4);
        Cloth = 0;
        for (int Y = 8; Y < 337; ++Y) {
            for (int X = 88; X < 528; ++X) {
                const QRgb P = At(First, X, Y);
                Cloth += P != Black && P != Background;
            }
        }
        return At(First, 88, 8) == Black && Cloth > 300;
    })) << "the run draws the cloth in the paint box ("
        << Cloth << " pixels of it)";
    EXPECT_EQ(Black, At(First, 527, 336));
    EXPECT_EQ(Background, At(First, 87, 100));
    EXPECT_EQ(Background, At(First, 528, 100)) << "the copy covers the buffer's width only";
    EXPECT_EQ(Background, At(First, 100, 337));

    // Frames go on arriving: the tick count below the controls changes from one screenshot to
    // the next.
    ASSERT_TRUE(Eventually([&] {
        const QImage Later = Screenshot();
        int Changed = 0;
        for (int Y = 296; Y < 340; ++Y) {
            for (int X = 8; X < 80; ++X) {
                Changed += At(First, X, Y) != At(Later, X, Y);
            }
        }
        return Changed > 0;
    })) << "the tick count changes as frames arrive";

    // The compositor receives a new picture at every tick, once in 10 ms: over a second at least
    // a few dozen of them, even on a loaded machine.
    const auto Timeline = Shell("timeout 1 weston-debug timeline 2>/dev/null; true");
    ASSERT_TRUE(Timeline);
    EXPECT_GT(WindowCommits(*Timeline), 20) << "frames reach the compositor";
    EXPECT_EQ("", Printed()) << "a normal start and run print nothing";
    EndAndExpectEndedWell();
}

// A compositor reached by the full path of its socket needs no runtime folder; the toolkit wants
// one all the same, and warns without it.
TEST_F(WaylandEndToEndTest, WithoutARuntimeFolderTheProgramPrintsNothing) {
    setenv("WAYLAND_DISPLAY", (SessionFolder + "/weft-test").c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    OpenWaylandWindow();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(RuntimeFolder.empty()) << "a private runtime folder of its own";
    EXPECT_EQ("", Printed());
    EndAndExpectEndedWell();
}

} // namespace
