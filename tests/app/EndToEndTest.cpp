// The built program under a real X server: started, clicked with real input events, and looked
// at through a capture of its window.
#include "app/ProgramFixture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using weft::test::Eventually;
using weft::test::Shell;
using weft::test::Spawn;
using weft::test::TChild;

using weft::test::TCapture;
using weft::test::TRgb;

class EndToEndTest : public weft::test::XProgramTest {
protected:
    TCapture Capture(const std::string& Of = {}) {
        TCapture Shot;
        const auto Data = Shell("xwd -silent -id " + (Of.empty() ? Window : Of));
        EXPECT_TRUE(Data && Shot.Load(*Data)) << "no capture of the window";
        return Shot;
    }
};

constexpr TRgb Black{0, 0, 0};

// Paint box pixels that are neither the black of the frame nor the window's background.
int ClothPixels(const TCapture& Shot, TRgb Background) {
    int Count = 0;
    for (int Y = 8; Y < 337; ++Y) {
        for (int X = 88; X < 528; ++X) {
            const TRgb P = Shot.At(X, Y);
            Count += !(P == Black) && !(P == Background);
        }
    }
    return Count;
}

int ChangedPixels(const TCapture& A, const TCapture& B) {
    int Count = 0;
    for (int Y = 8; Y < 337; ++Y) {
        for (int X = 88; X < 528; ++X) {
            Count += !(A.At(X, Y) == B.At(X, Y));
        }
    }
    return Count;
}

TEST_F(EndToEndTest, StartAndKnockSetTheClothMovingInThePaintBox) {
    OpenWindow();
    int Width = 0;
    int Height = 0;
    ASSERT_TRUE(weft::test::WindowSize(Window, Width, Height));
    EXPECT_EQ(536, Width);
    EXPECT_EQ(348, Height);

    // Before the first Start the paint box shows the window's background.
    const TCapture Idle = Capture();
    ASSERT_EQ(536, Idle.Width);
    ASSERT_EQ(348, Idle.Height);
    const TRgb Background = Idle.At(4, 4);
    for (int Y = 8; Y < 337; Y += 5) {
        for (int X = 88; X < 529; X += 5) {
            ASSERT_EQ(Background, Idle.At(X, Y)) << X << ", " << Y;
        }
    }
    // The Start button's outline runs down its left edge at column 8.
    int Outline = 0;
    for (int Y = 12; Y < 29; ++Y) {
        Outline += !(Idle.At(8, Y) == Background);
        EXPECT_EQ(Background, Idle.At(6, Y)) << "left of the button, row " << Y;
    }
    EXPECT_GT(Outline, 10);

    ClickAt(8 + 37, 8 + 12); // Start
    ASSERT_TRUE(Eventually([&] { return ClothPixels(Capture(), Background) > 300; }))
        << "Start draws the cloth in the paint box";
    ClickAt(8 + 37, 40 + 12); // Knock
    TCapture First;
    ASSERT_TRUE(Eventually([&] {
        First = Capture();
        Wait(100);
        return ChangedPixels(First, Capture()) > 50;
    })) << "the knocked cloth moves from frame to frame";
    ASSERT_TRUE(App.Running());
    // The frame covers the paint box from column 88 to column 88 + 440 - 1, row 8 down.
    EXPECT_EQ(Black, First.At(88, 8));
    EXPECT_EQ(Black, First.At(527, 336));
    EXPECT_EQ(Background, First.At(87, 100));
    EXPECT_EQ(Background, First.At(528, 100)) << "the copy covers the buffer's width only";
    EXPECT_EQ(Background, First.At(100, 337));
    // The Start button is no part of the frame.
    for (int Y = 12; Y < 29; ++Y) {
        EXPECT_FALSE(First.At(20, Y) == Black) << Y;
    }
}

// Nothing on the terminal at a normal start, run and close, with the runtime folder set as a
// login session sets it, not set at all, or set to a folder the toolkit refuses; with the
// temporary folder usable or not. Nothing is left behind: no folder of the program's, none of
// the toolkit's own fallback (runtime-<user>, under the temporary folder or at the root).
TEST_F(EndToEndTest, ANormalStartRunAndClosePrintNothingAndLeaveNothing) {
    const std::string Scratch = testing::TempDir() + "weft-e2e-runtime-" + std::to_string(getpid());
    std::filesystem::create_directories(Scratch + "/usable");
    std::filesystem::create_directories(Scratch + "/open");
    std::filesystem::permissions(Scratch + "/usable", std::filesystem::perms::owner_all);
    std::filesystem::permissions(Scratch + "/open", std::filesystem::perms::all);
    std::ofstream(Scratch + "/a-file") << "x";
    struct TCase {
        const char* Name;
        const char* Runtime; // under Scratch; nullptr: not set
        const char* Temporary;
    };
    const TCase Cases[] = {
        {"not set", nullptr, nullptr},
        {"set", "/usable", nullptr},
        {"open to everyone", "/open", nullptr},
        {"missing", "/missing", nullptr},
        {"a file", "/a-file", nullptr},
        {"not set, TMPDIR missing", nullptr, "/missing-tmp"},
        {"open to everyone, TMPDIR a file", "/open", "/a-file"},
    };
    const char* User = std::getenv("USER");
    const std::string Fallback = std::string("runtime-") + (User != nullptr ? User : "root");
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Runtime != nullptr) {
            setenv("XDG_RUNTIME_DIR", (Scratch + Case.Runtime).c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        if (Case.Temporary != nullptr) {
            setenv("TMPDIR", (Scratch + Case.Temporary).c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        // Programs of other tests may leave the toolkit's fallback: only a new one counts.
        const std::vector<std::string> Fallbacks{"/" + Fallback, "/tmp/" + Fallback,
                                                 Scratch + "/missing-tmp/" + Fallback};
        std::vector<bool> Before;
        for (const std::string& Place : Fallbacks) {
            Before.push_back(std::filesystem::exists(Place));
        }
        OpenWindow();
        EXPECT_EQ(Case.Runtime != nullptr && std::string(Case.Runtime) == "/usable",
                  RuntimeFolder.empty())
            << "a private folder where the one set cannot be used: " << RuntimeFolder;
        EXPECT_TRUE(RuntimeFolder.empty() ||
                    RuntimeFolder.find("/weftwork-runtime-") != std::string::npos)
            << RuntimeFolder;
        ClickAt(8 + 37, 8 + 12);  // Start
        ClickAt(8 + 37, 40 + 12); // Knock
        Wait(500);
        ASSERT_TRUE(App.Running());
        CloseAndExpectEndedWell();
        EXPECT_EQ("", Printed());
        for (std::size_t I = 0; I < Fallbacks.size(); ++I) {
            EXPECT_TRUE(Before[I] || !std::filesystem::exists(Fallbacks[I])) << Fallbacks[I];
        }
        EXPECT_FALSE(std::filesystem::exists(Scratch + "/missing"));
        EXPECT_FALSE(std::filesystem::exists(Scratch + "/missing-tmp"));
        EXPECT_TRUE(std::filesystem::is_empty(Scratch + "/usable"));
        EXPECT_TRUE(std::filesystem::is_empty(Scratch + "/open"));
    }
    unsetenv("TMPDIR");
    std::filesystem::remove_all(Scratch);
}

// An X server without a window manager lets a window be made smaller than its smallest size,
// down to nothing. Frames that draw nothing then follow each other; the window goes on, and
// comes back whole.
TEST_F(EndToEndTest, SqueezedBelowItsSmallestTheWindowGoesOnAndComesBack) {
    OpenWindow();
    const TRgb Background = Capture().At(4, 4);
    ClickAt(8 + 37, 8 + 12); // Start
    ASSERT_TRUE(Eventually([&] { return ClothPixels(Capture(), Background) > 300; }));
    ClickAt(8 + 37, 136 + 12); // step: the run is held, and the button has the focus
    Wait(300);
    const TCapture Held = Capture();
    Xdotool("windowsize --sync " + Window + " 10 10");
    for (int Press = 0; Press < 2; ++Press) {
        Xdotool("key space");
        Wait(200);
        ASSERT_TRUE(App.Running()) << "after the step " << Press + 1 << " at 10 x 10:\n"
                                   << Printed();
    }
    for (const char* Size : {"1 1", "449 1", "1 349", "536 348"}) {
        Xdotool("windowsize --sync " + Window + " " + Size);
        Xdotool("key space");
        Wait(200);
        ASSERT_TRUE(App.Running()) << "after a step at " << Size << ":\n" << Printed();
    }
    // Five steps later the tick count below the controls reads otherwise.
    int Changed = 0;
    ASSERT_TRUE(Eventually([&] {
        const TCapture Back = Capture();
        Changed = 0;
        for (int Y = 296; Y < 340; ++Y) {
            for (int X = 8; X < 80; ++X) {
                Changed += !(Held.At(X, Y) == Back.At(X, Y));
            }
        }
        return Back.Width == 536 && Changed > 0;
    })) << "the steps reached the program";
    ClickAt(8 + 37, 104 + 12); // Pause: the run goes on
    ASSERT_TRUE(Eventually([&] { return ClothPixels(Capture(), Background) > 300; }))
        << "the cloth is drawn again at the window's full size";
    ASSERT_TRUE(App.Running());
    EXPECT_EQ("", Printed());
}

} // namespace
