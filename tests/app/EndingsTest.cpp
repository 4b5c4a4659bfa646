// Every way the built program ends, on an X server of its own: a close however it comes, the
// signals a shell or a session sends, the display going away, a kill; and every display it
// cannot use. It ends at once, with the status its ending calls for, says why in one line where
// it cannot start, and leaves no process, window, folder or file behind.
#include "app/ProgramFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using weft::test::Shell;
using weft::test::TChild;

// A point inside the colour swatch, in the window's client pixels.
constexpr int SwatchX = weft::test::SwatchLeft + 12;
constexpr int SwatchY = weft::test::SwatchTop + 8;

class EndingsTest : public weft::test::XProgramTest {
protected:
    // Presses the swatch; the colour dialog that opens, with its size, or empty.
    std::string OpenColourDialog(int& Width, int& Height) {
        ClickAt(SwatchX, SwatchY);
        return ColourDialog(Width, Height);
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
    EXPECT_FALSE(ColourDialogShown());
    EXPECT_EQ("", Printed());
}

// Another client destroys the window (a session's clean-up, xdotool's windowclose): taken as a
// close, also with the colour dialog open; no process is left running without its window.
TEST_F(EndingsTest, AWindowDestroyedByAnotherClientEndsTheProgram) {
    for (const bool InDialog : {false, true}) {
        SCOPED_TRACE(InDialog ? "dialog open" : "no dialog");
        OpenWindow({"--start"});
        if (InDialog) {
            int Width = 0;
            int Height = 0;
            ASSERT_FALSE(OpenColourDialog(Width, Height).empty()) << "the colour dialog opened";
        }
        Xdotool("windowclose " + Window);
        ExpectEndedWell(0, std::chrono::seconds(10));
        EXPECT_FALSE(ColourDialogShown());
        EXPECT_EQ("", Printed());
    }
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
            int Width = 0;
            int Height = 0;
            ASSERT_FALSE(OpenColourDialog(Width, Height).empty()) << "the colour dialog opened";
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
    // exit() from inside the toolkit leaves the font cache it would have freed at a normal
    // end: under LeakSanitizer, that is no leak of the program's.
    if (const char* Options = std::getenv("ASAN_OPTIONS")) {
        setenv("ASAN_OPTIONS", (std::string(Options) + ":detect_leaks=0").c_str(), 1);
    }
    OpenWindow({"--start"});
    ASSERT_FALSE(RuntimeFolder.empty());
    Server.Stop();
    const std::optional<int> Status = App.WaitForEnd(std::chrono::seconds(20));
    ASSERT_TRUE(Status.has_value()) << "the program goes on without its display";
    EXPECT_TRUE(WIFEXITED(*Status)) << weft::test::DescribeStatus(Status);
    EXPECT_FALSE(fs::exists(RuntimeFolder));
    Window.clear();
    if (const char* Options = std::getenv("ASAN_OPTIONS")) {
        std::string Restored = Options;
        Restored.resize(Restored.size() - std::string(":detect_leaks=0").size());
        setenv("ASAN_OPTIONS", Restored.c_str(), 1);
    }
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

// The colour dialog's custom colours live for the run: with an empty home and configuration
// folder, a colour added in one run is gone in the next, and nothing has been written.
TEST_F(EndingsTest, CustomColoursLiveForTheRunOnly) {
    std::string Home = testing::TempDir() + "weft-home-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(Home.data()));
    const std::string Config = Home + "/config";
    ASSERT_TRUE(fs::create_directory(Config));
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);

    namespace Places = weft::test::DialogPlaces;
    // The first custom colour's pixel, in a capture of the dialog.
    auto FirstCustomColour = [&](const std::string& Dialog, int Width, int Height) {
        const auto Data = Shell("xwd -silent -id " + Dialog);
        weft::test::TCapture Shot;
        EXPECT_TRUE(Data && Shot.Load(*Data));
        return Shot.At(static_cast<int>(Places::FirstCustom.X * Width),
                       static_cast<int>(Places::FirstCustom.Y * Height));
    };
    auto Click = [&](const std::string& Dialog, int Width, int Height,
                     weft::test::TDialogPlace Place) {
        Xdotool(ClickInDialog(Dialog, Width, Height, Place));
    };

    std::string Dialog;
    int Width = 0;
    int Height = 0;
    OpenWindow();
    Dialog = OpenColourDialog(Width, Height);
    ASSERT_FALSE(Dialog.empty());
    const weft::test::TRgb Empty = FirstCustomColour(Dialog, Width, Height);
    Click(Dialog, Width, Height, Places::DarkRed);
    Click(Dialog, Width, Height, Places::AddCustom);
    ASSERT_TRUE(weft::test::Eventually(
        [&] { return !(FirstCustomColour(Dialog, Width, Height) == Empty); }))
        << "the colour is added to the custom colours";
    const weft::test::TRgb Added = FirstCustomColour(Dialog, Width, Height);
    Click(Dialog, Width, Height, Places::Cancel);
    ASSERT_TRUE(weft::test::Eventually([&] { return !ColourDialogShown(); }));
    // Within the run, the dialog keeps it.
    Dialog = OpenColourDialog(Width, Height);
    ASSERT_FALSE(Dialog.empty());
    EXPECT_EQ(Added, FirstCustomColour(Dialog, Width, Height));
    Click(Dialog, Width, Height, Places::Cancel);
    ASSERT_TRUE(weft::test::Eventually([&] { return !ColourDialogShown(); }));
    CloseAndExpectEndedWell();
    EXPECT_TRUE(fs::is_empty(Config)) << "nothing written in the configuration folder";
    EXPECT_EQ(std::vector<fs::path>{Config}, std::vector<fs::path>(fs::directory_iterator(Home),
                                                                   fs::directory_iterator()))
        << "nothing written in the home folder";

    OpenWindow();
    Dialog = OpenColourDialog(Width, Height);
    ASSERT_FALSE(Dialog.empty());
    EXPECT_EQ(Empty, FirstCustomColour(Dialog, Width, Height)) << "the next run starts without it";
    Click(Dialog, Width, Height, Places::Cancel);
    ASSERT_TRUE(weft::test::Eventually([&] { return !ColourDialogShown(); }));
    CloseAndExpectEndedWell();
    EXPECT_TRUE(fs::is_empty(Config));
    fs::remove_all(Home);
}

// A window far larger than memory can draw in: the picture stays at the last size that fitted,
// the user is told once in words, nothing is printed, and the run goes on, its commands as they
// were.
TEST_F(EndingsTest, APictureTooLargeForMemoryIsKeptSmallerAndToldOnce) {
    if (std::getenv("ASAN_OPTIONS") != nullptr) {
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
    }
    // About 150 MB above what the program takes at its start; one picture of 7680 x 4320 takes
    // 133 MB, and it needs three.
    App.Adopt(weft::test::SpawnLogged(
        {"sh", "-c", "ulimit -v 450000 && exec \"$0\" --start", weft::test::ProgramPath},
        LogPath));
    ASSERT_TRUE(Shell("timeout 60 xdotool search --sync --all --onlyvisible --pid " +
                      std::to_string(App.Pid) + " --name '^Weftwork$' >/dev/null"));
    const auto Found = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(App.Pid) +
                             " --name '^Weftwork$'");
    ASSERT_TRUE(Found);
    std::istringstream(*Found) >> Window;
    auto Messages = [&] {
        const auto All = Shell("xdotool search --all --onlyvisible --pid " +
                               std::to_string(App.Pid) + " --name '^Weftwork$'");
        int Count = 0;
        std::istringstream Lines(All.value_or(""));
        for (std::string Id; Lines >> Id;) {
            Count += Id != Window;
        }
        return Count;
    };
    ClickAt(8 + 37, 40 + 12); // Knock
    for (int Time = 0; Time < 2; ++Time) {
        Xdotool("windowsize --sync " + Window + " 7680 4320");
        Wait(1000);
        ASSERT_TRUE(App.Running()) << Printed();
        EXPECT_EQ(1, Messages()) << "told once, and only once";
        Xdotool("windowsize --sync " + Window + " 536 348");
        Wait(300);
    }
    EXPECT_EQ("", Printed()) << "no warnings of the toolkit";
    // The run goes on: the tick count below the controls changes.
    const auto Ticks = [&] {
        const auto Data = Shell("xwd -silent -id " + Window);
        weft::test::TCapture Shot;
        EXPECT_TRUE(Data && Shot.Load(*Data));
        std::vector<int> Pixels;
        for (int Y = 296; Y < 340; ++Y) {
            for (int X = 8; X < 80; ++X) {
                const weft::test::TRgb P = Shot.At(X, Y);
                Pixels.push_back(P.R * 65536 + P.G * 256 + P.B);
            }
        }
        return Pixels;
    };
    const std::vector<int> Before = Ticks();
    EXPECT_TRUE(weft::test::Eventually([&] { return Ticks() != Before; })) << "the run goes on";
    CloseAndExpectEndedWell();
}

} // namespace

namespace {

// What the environment holds for one start that cannot show the window.
struct TStartCase {
    const char* Name;
    const char* Display;   // "live": the fixture's X server, "8-bit": one of 8 bits, nullptr: unset
    const char* Wayland;   // WAYLAND_DISPLAY, nullptr: unset
    const char* Platform;  // QT_QPA_PLATFORM, nullptr: unset
    bool StopServer;       // the X server is stopped: it takes connections and never answers
    const char* Told;      // a part of the one line said, or nullptr: the window opens
};

void PrintTo(const TStartCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TStartCase StartCases[] = {
    {"NoDisplay", nullptr, nullptr, nullptr, false, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
    {"NoXServerThere", ":4711", nullptr, nullptr, false, "cannot be opened"},
    {"AnXServerThatDoesNotAnswer", "live", nullptr, nullptr, true, "does not answer"},
    {"EightBitPseudoColor", "8-bit", nullptr, nullptr, false, "8-bit PseudoColor"},
    {"ADeadWaylandDisplayAlone", nullptr, "weft-none", nullptr, false,
     "the Wayland display weft-none does not answer"},
    {"WaylandAskedForAndDead", "live", "weft-none", "wayland", false,
     "the Wayland display weft-none does not answer"},
    {"XAskedForWithoutDisplay", nullptr, nullptr, "xcb", false, "DISPLAY is not set"},
    {"ADeadWaylandDisplayBesideX", "live", "weft-none", nullptr, false, nullptr},
};

class StartTest : public EndingsTest, public testing::WithParamInterface<TStartCase> {};

// One line that says why, status 1, before any window; no plugin noise, no abort, no core
// file, no folder left. Where X answers beside a dead Wayland display, the window opens on X
// without a word.
TEST_P(StartTest, ADisplayThatCannotBeUsedIsToldInOneLine) {
    const TStartCase& Case = GetParam();
    TChild EightBit;
    std::string Display;
    if (Case.Display != nullptr && std::string(Case.Display) == "live") {
        Display = ":" + std::to_string(this->Display);
    } else if (Case.Display != nullptr && std::string(Case.Display) == "8-bit") {
        const int Number = weft::test::StartXvfb(EightBit, 8);
        ASSERT_GE(Number, 0);
        Display = ":" + std::to_string(Number);
    } else if (Case.Display != nullptr) {
        Display = Case.Display;
    }
    auto Put = [](const char* Name, const std::string& Value) {
        if (Value.empty()) {
            unsetenv(Name);
        } else {
            setenv(Name, Value.c_str(), 1);
        }
    };
    Put("DISPLAY", Display);
    Put("WAYLAND_DISPLAY", Case.Wayland != nullptr ? Case.Wayland : "");
    Put("QT_QPA_PLATFORM", Case.Platform != nullptr ? Case.Platform : "");
    std::string Scratch = testing::TempDir() + "weft-start-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(Scratch.data()));
    setenv("TMPDIR", Scratch.c_str(), 1);

    if (Case.Told == nullptr) {
        OpenWindow();
        EXPECT_EQ(0u, RuntimeFolder.rfind(Scratch, 0)) << RuntimeFolder;
        CloseAndExpectEndedWell();
        EXPECT_EQ("", Printed());
    } else {
        if (Case.StopServer) {
            ASSERT_EQ(0, kill(Server.Pid, SIGSTOP));
        }
        App.Adopt(weft::test::SpawnLogged({weft::test::ProgramPath}, LogPath));
        const std::optional<int> Status = App.WaitForEnd(std::chrono::seconds(30));
        if (Case.StopServer) {
            kill(Server.Pid, SIGCONT);
        }
        EXPECT_EQ("exit status 1", weft::test::DescribeStatus(Status));
        const std::string Said = Printed();
        EXPECT_EQ(0u, Said.rfind("weftwork: ", 0)) << Said;
        EXPECT_NE(std::string::npos, Said.find(Case.Told)) << Said;
        EXPECT_EQ(1, std::count(Said.begin(), Said.end(), '\n')) << "one line:\n" << Said;
        EXPECT_EQ('\n', Said.empty() ? ' ' : Said.back());
    }
    EXPECT_TRUE(fs::is_empty(Scratch)) << "nothing left in the temporary folder";
    unsetenv("TMPDIR");
    fs::remove_all(Scratch);
}

INSTANTIATE_TEST_SUITE_P(Displays, StartTest, testing::ValuesIn(StartCases),
                         [](const testing::TestParamInfo<TStartCase>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
