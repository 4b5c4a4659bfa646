// Random events on the built program under a real X server with no window manager: clicks on the
// controls and in the picture, keys, pauses that let the run go on, and resizes, a good share of
// them below the window's smallest size down to 1 x 1, as only a missing window manager allows.
// The program must go on through all of them and print nothing; on the sanitizer build, any fault
// it finds ends the program with its report.
//
//   weft_app_x_random_events <path of weftwork> <events> <seed>
#include "app/ProgramFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

namespace {

int EventCount = 0;
std::uint64_t Seed = 0;

using weft::test::Shell;
using weft::test::TChild;

// A place to click, in the window's client pixels at its start size.
struct TTarget {
    const char* Name;
    int X, Y, Width, Height;
};

// The controls as the window lays them out; their places do not follow the window's size.
constexpr std::array<TTarget, 5> Commands{{{"Start", 8, 8, 75, 25},
                                           {"Knock", 8, 40, 75, 25},
                                           {"Stop", 8, 72, 75, 25},
                                           {"Pause", 8, 104, 73, 25},
                                           {"step", 8, 136, 73, 25}}};
constexpr std::array<TTarget, 6> Rotations{{{"y+", 48, 232, 17, 17},
                                            {"y-", 64, 232, 17, 17},
                                            {"z+", 48, 248, 17, 17},
                                            {"z-", 64, 248, 17, 17},
                                            {"x+", 48, 264, 17, 17},
                                            {"x-", 64, 264, 17, 17}}};
constexpr TTarget NormalsBox{"N", 8, 256, 33, 17};
constexpr TTarget MaterialList{"material list", 8, 176, 73, 22};

// The window's smallest client size under no window manager (its smallest size, no frame).
constexpr int SmallestWidth = 450;
constexpr int SmallestHeight = 348;

class XRandomEvents {
public:
    XRandomEvents(std::string Window, std::uint64_t Seed) : Window(std::move(Window)), Rng(Seed) {}

    // One event, as xdotool commands appended to Batch.
    void Draw() {
        const std::uint64_t Pick = Below(100);
        if (Pick < 30) {
            Click(Commands[Below(Commands.size())]);
        } else if (Pick < 42) {
            Click(Rotations[Below(Rotations.size())]);
        } else if (Pick < 45) {
            Click(NormalsBox);
        } else if (Pick < 48) {
            // In the picture, which follows the window: shows or hides the logo.
            ++Tally.PictureClicks;
            ClickAt(88 + static_cast<int>(Below(static_cast<std::uint64_t>(std::max(1, Width - 95)))),
                    8 + static_cast<int>(Below(static_cast<std::uint64_t>(std::max(1, Height - 19)))));
        } else if (Pick < 51) {
            // Opens the list, then leaves it or chooses another material with the keys.
            Click(MaterialList);
            static constexpr std::array<const char*, 3> Ends{"Escape", "Down Return", "Up Return"};
            Batch += " sleep 0.1 key ";
            Batch += Ends[Below(Ends.size())];
        } else if (Pick < 66) {
            // A key to the control that has the focus.
            static constexpr std::array<const char*, 5> Keys{"space", "space", "Tab", "shift+Tab",
                                                             "Down"};
            ++Tally.Keys;
            Batch += " key ";
            Batch += Keys[Below(Keys.size())];
        } else if (Pick < 78) {
            Resize();
        } else {
            // The run goes on for a while: a few ticks of 10 ms.
            ++Tally.Waits;
            Batch += " sleep 0.0" + std::to_string(1 + Below(9));
        }
        ++Tally.Events;
    }

    std::string TakeBatch() { return std::exchange(Batch, std::string()); }

    struct TTally {
        int Events = 0, Clicks = 0, PictureClicks = 0, Keys = 0, Waits = 0;
        int Resizes = 0, Squeezed = 0, OnePixel = 0;
        int SmallestWidth = 1 << 30, SmallestHeight = 1 << 30, LargestWidth = 0, LargestHeight = 0;
    };
    TTally Tally;

    // The window's size, as the server reports it after the last resize.
    void Reached(int W, int H) {
        Tally.SmallestWidth = std::min(Tally.SmallestWidth, W);
        Tally.SmallestHeight = std::min(Tally.SmallestHeight, H);
        Tally.LargestWidth = std::max(Tally.LargestWidth, W);
        Tally.LargestHeight = std::max(Tally.LargestHeight, H);
    }

    int Width = 536;
    int Height = 348;

private:
    std::uint64_t Below(std::uint64_t N) { return N == 0 ? 0 : Rng() % N; }

    void Click(const TTarget& Target) {
        ++Tally.Clicks;
        // Clicks land where the control is, whether or not the squeezed window still shows it.
        ClickAt(Target.X + static_cast<int>(Below(static_cast<std::uint64_t>(Target.Width))),
                Target.Y + static_cast<int>(Below(static_cast<std::uint64_t>(Target.Height))));
    }

    void ClickAt(int X, int Y) {
        Batch += " mousemove --window " + Window + " " + std::to_string(X) + " " +
                 std::to_string(Y) + " click 1";
    }

    void Resize() {
        ++Tally.Resizes;
        const std::uint64_t Kind = Below(8);
        if (Kind == 0) {
            Width = 1;
            Height = 1;
            ++Tally.OnePixel;
        } else if (Kind < 4) {
            // Below the smallest size in one direction or both.
            const std::uint64_t Which = Below(3);
            Width = Which != 1 ? 1 + static_cast<int>(Below(SmallestWidth - 1))
                               : SmallestWidth + static_cast<int>(Below(600));
            Height = Which != 0 ? 1 + static_cast<int>(Below(SmallestHeight - 1))
                                : SmallestHeight + static_cast<int>(Below(400));
        } else {
            Width = SmallestWidth + static_cast<int>(Below(600));
            Height = SmallestHeight + static_cast<int>(Below(400));
        }
        Tally.Squeezed += Width < SmallestWidth || Height < SmallestHeight;
        Batch += " windowsize --sync " + Window + " " + std::to_string(Width) + " " +
                 std::to_string(Height);
    }

    std::string Window;
    std::mt19937_64 Rng;
    std::string Batch;
};

class XRandomEventsTest : public weft::test::XProgramTest {
protected:
    void SetUp() override {
        const std::vector<std::string>& Arguments = weft::test::ProgramArguments;
        ASSERT_EQ(2u, Arguments.size())
            << "usage: weft_app_x_random_events <path of weftwork> <events> <seed>";
        EventCount = std::stoi(Arguments[0]);
        Seed = std::stoull(Arguments[1]);
        XProgramTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        OpenWindow();
    }

    // The window's size as the X server has it.
    bool Size(int& Width, int& Height) {
        const auto Geometry = Shell("xdotool getwindowgeometry --shell " + Window);
        if (!Geometry) {
            return false;
        }
        std::istringstream Lines(*Geometry);
        std::string Line;
        while (std::getline(Lines, Line)) {
            if (Line.rfind("WIDTH=", 0) == 0) {
                Width = std::stoi(Line.substr(6));
            } else if (Line.rfind("HEIGHT=", 0) == 0) {
                Height = std::stoi(Line.substr(7));
            }
        }
        return true;
    }

};

TEST_F(XRandomEventsTest, TheProgramGoesOnThroughEveryEventAndSize) {
    XRandomEvents Events(Window, Seed);
    // Events go to the program in batches; after each, it must still run. A resize ends a batch,
    // so that the size the server gives the window is known.
    constexpr int BatchEvents = 25;
    int Done = 0;
    while (Done < EventCount) {
        for (int I = 0; I < BatchEvents && Done < EventCount; ++I, ++Done) {
            const int Resizes = Events.Tally.Resizes;
            Events.Draw();
            if (Events.Tally.Resizes != Resizes) {
                ++Done;
                break;
            }
        }
        const std::string Batch = Events.TakeBatch();
        ASSERT_TRUE(Shell("xdotool" + Batch + " >/dev/null 2>&1") || !App.Running())
            << "xdotool" << Batch;
        ASSERT_TRUE(App.Running()) << "seed " << Seed << ", after event " << Done << " ("
                                   << Events.Width << " x " << Events.Height << "):\n"
                                   << Printed();
        int Width = 0;
        int Height = 0;
        ASSERT_TRUE(Size(Width, Height));
        Events.Reached(Width, Height);
    }
    const std::string Said = Printed();
    EXPECT_EQ(std::string::npos, Said.find("runtime error")) << Said;
    EXPECT_EQ(std::string::npos, Said.find("Sanitizer")) << Said;
    EXPECT_EQ("", Said) << "the program printed something";
    const XRandomEvents::TTally& T = Events.Tally;
    std::cout << "seed " << Seed << ": " << T.Events << " events (" << T.Clicks << " clicks on "
              << "the controls, " << T.PictureClicks << " in the picture, " << T.Keys << " keys, "
              << T.Waits << " waits, " << T.Resizes << " resizes, " << T.Squeezed
              << " below the smallest size, " << T.OnePixel << " to 1 x 1); sizes reached from "
              << T.SmallestWidth << " x " << T.SmallestHeight << " to " << T.LargestWidth << " x "
              << T.LargestHeight << "\n";
}

} // namespace
