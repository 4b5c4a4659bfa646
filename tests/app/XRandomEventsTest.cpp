// Random events on the built program under a real X server: clicks on the controls and in the
// picture, keys, pauses that let the run go on, resizes, the colour dialog used in every way,
// and the ways a person ends the program (the close of the window, a close raced by a press on
// the colour swatch, a signal, the window destroyed by another client), after which a new
// program is started. Without a window manager a good share of the resizes go below the
// window's smallest size, down to 1 x 1; under openbox the window is also moved, minimised and
// closed with Alt+F4.
//
// After every batch of events the program runs with its main window shown, or it has ended as
// asked, with the status asked for, its runtime folder removed. It must print nothing; on the
// sanitizer build, any fault it finds ends it with its report. A run is fixed by its seed:
//
//   weft_app_x_random_events <path of weftwork> <events> <seed> [--gtest_filter=...]
//
// runs <events> events of <seed> without a window manager and as many of <seed> + 1 under one.
#include "app/ProgramFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

namespace {

int EventCount = 0;
std::uint64_t Seed = 0;

using weft::test::Shell;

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
constexpr TTarget Swatch{"colour swatch", weft::test::SwatchLeft, weft::test::SwatchTop,
                         weft::test::SwatchWidth, weft::test::SwatchHeight};

// The window's smallest client size under no window manager (its smallest size, no frame).
constexpr int SmallestWidth = 450;
constexpr int SmallestHeight = 348;

using weft::test::TDialogPlace;
namespace Places = weft::test::DialogPlaces;

// What the events of one batch end with, beyond xdotool's commands.
enum class TEnding {
    None,        // the program goes on
    Close,       // the window is asked to close
    Destroy,     // another client destroys the window
    CloseRace,   // a close and a press on the swatch wait for the stopped program, close first
    Signal,      // a signal that ends it
    ColourDialog // the swatch was pressed: the dialog is used
};

class XRandomEvents {
public:
    XRandomEvents(std::uint64_t Seed, bool Managed) : Rng(Seed), Managed(Managed) {}

    // One event, as xdotool commands appended to Batch; what the batch ends with, if not None.
    TEnding Draw(const std::string& Window) {
        ++Tally.Events;
        const std::uint64_t Pick = Below(1000);
        if (Pick < 270) {
            Click(Window, Commands[Below(Commands.size())]);
        } else if (Pick < 390) {
            Click(Window, Rotations[Below(Rotations.size())]);
        } else if (Pick < 420) {
            Click(Window, NormalsBox);
        } else if (Pick < 450) {
            // In the picture, which follows the window: shows or hides the logo.
            ++Tally.PictureClicks;
            ClickAt(Window,
                    88 + static_cast<int>(Below(static_cast<std::uint64_t>(std::max(1, Width - 95)))),
                    8 + static_cast<int>(Below(static_cast<std::uint64_t>(std::max(1, Height - 19)))));
        } else if (Pick < 480) {
            // Opens the list, then leaves it or chooses another material with the keys.
            Click(Window, MaterialList);
            static constexpr std::array<const char*, 3> Ends{"Escape", "Down Return", "Up Return"};
            Batch += " sleep 0.1 key ";
            Batch += Ends[Below(Ends.size())];
        } else if (Pick < 630) {
            // A key to the control that has the focus.
            static constexpr std::array<const char*, 5> Keys{"space", "space", "Tab", "shift+Tab",
                                                             "Down"};
            ++Tally.Keys;
            Batch += " key ";
            Batch += Keys[Below(Keys.size())];
        } else if (Pick < 740) {
            Resize(Window);
        } else if (Pick < 770 && Managed) {
            Manage(Window);
        } else if (Pick < 800) {
            if (Width >= Swatch.X + Swatch.Width && Height >= Swatch.Y + Swatch.Height) {
                Click(Window, Swatch);
                return TEnding::ColourDialog;
            }
            ++Tally.Waits;
            Batch += " sleep 0.05";
        } else if (Pick < 807) {
            return TEnding::Close;
        } else if (Pick < 812) {
            return TEnding::Destroy;
        } else if (Pick < 818) {
            return TEnding::CloseRace;
        } else if (Pick < 821) {
            return TEnding::Signal;
        } else {
            // The run goes on for a while: a few ticks of 10 ms.
            ++Tally.Waits;
            Batch += " sleep 0.0" + std::to_string(1 + Below(9));
        }
        return TEnding::None;
    }

    std::string TakeBatch() { return std::exchange(Batch, std::string()); }

    std::uint64_t Below(std::uint64_t N) { return N == 0 ? 0 : Rng() % N; }

    // Somewhere in the dialog's rectangle from From to To, as xdotool's move and click.
    std::string ClickIn(const std::string& Dialog, int W, int H, TDialogPlace From,
                        TDialogPlace To) {
        const int X = static_cast<int>(From.X * W) +
                      static_cast<int>(Below(static_cast<std::uint64_t>((To.X - From.X) * W) + 1));
        const int Y = static_cast<int>(From.Y * H) +
                      static_cast<int>(Below(static_cast<std::uint64_t>((To.Y - From.Y) * H) + 1));
        return " mousemove --window " + Dialog + " " + std::to_string(X) + " " +
               std::to_string(Y) + " click 1";
    }

    struct TTally {
        int Events = 0, Clicks = 0, PictureClicks = 0, Keys = 0, Waits = 0;
        int Resizes = 0, Squeezed = 0, OnePixel = 0, Managed = 0;
        int Dialogs = 0, DialogsOpened = 0, CustomColours = 0, BlockedCloses = 0;
        int Closes = 0, Destroys = 0, CloseRaces = 0, Signals = 0, Starts = 0;
        int SmallestWidth = 1 << 30, SmallestHeight = 1 << 30, LargestWidth = 0, LargestHeight = 0;
    };
    TTally Tally;

    // The window's size, as the server reports it after the last resize.
    void Reached(int W, int H) {
        Width = W;
        Height = H;
        Tally.SmallestWidth = std::min(Tally.SmallestWidth, W);
        Tally.SmallestHeight = std::min(Tally.SmallestHeight, H);
        Tally.LargestWidth = std::max(Tally.LargestWidth, W);
        Tally.LargestHeight = std::max(Tally.LargestHeight, H);
    }

    int Width = 536;
    int Height = 348;

private:
    void Click(const std::string& Window, const TTarget& Target) {
        ++Tally.Clicks;
        // Clicks land where the control is, whether or not the squeezed window still shows it.
        ClickAt(Window,
                Target.X + static_cast<int>(Below(static_cast<std::uint64_t>(Target.Width))),
                Target.Y + static_cast<int>(Below(static_cast<std::uint64_t>(Target.Height))));
    }

    void ClickAt(const std::string& Window, int X, int Y) {
        Batch += " mousemove --window " + Window + " " + std::to_string(X) + " " +
                 std::to_string(Y) + " click 1";
    }

    void Resize(const std::string& Window) {
        ++Tally.Resizes;
        const std::uint64_t Kind = Below(8);
        int W = 0;
        int H = 0;
        if (Kind == 0) {
            W = 1;
            H = 1;
            ++Tally.OnePixel;
        } else if (Kind < 4) {
            // Below the smallest size in one direction or both.
            const std::uint64_t Which = Below(3);
            W = Which != 1 ? 1 + static_cast<int>(Below(SmallestWidth - 1))
                           : SmallestWidth + static_cast<int>(Below(600));
            H = Which != 0 ? 1 + static_cast<int>(Below(SmallestHeight - 1))
                           : SmallestHeight + static_cast<int>(Below(400));
        } else {
            W = SmallestWidth + static_cast<int>(Below(600));
            H = SmallestHeight + static_cast<int>(Below(400));
        }
        Tally.Squeezed += W < SmallestWidth || H < SmallestHeight;
        // A window manager keeps the window at its smallest size or more: no size to wait for.
        Batch += std::string(" windowsize ") + (Managed ? "" : "--sync ") + Window + " " +
                 std::to_string(W) + " " + std::to_string(H) + (Managed ? " sleep 0.1" : "");
    }

    // What a window manager lets a person do besides: move, minimise and bring it back.
    void Manage(const std::string& Window) {
        ++Tally.Managed;
        if (Below(2) == 0) {
            Batch += " windowmove " + Window + " " + std::to_string(Below(400)) + " " +
                     std::to_string(Below(300));
        } else {
            Batch += " windowminimize --sync " + Window + " sleep 0.1 windowactivate --sync " +
                     Window;
        }
    }

    std::mt19937_64 Rng;
    bool Managed;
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
    }

    // The program, started anew, has its window at the start size.
    void Restart(XRandomEvents& Events) {
        ASSERT_EQ("", Printed()) << Where << ": the program printed something";
        OpenWindow();
        ASSERT_FALSE(RuntimeFolder.empty()) << Where;
        Events.Reached(536, 348);
        ++Events.Tally.Starts;
    }

    // Uses the dialog as a person does: colours chosen, added to the custom colours, and then
    // confirmed, cancelled, closed, or left open while the main window is asked to close (which
    // the dialog, being modal, keeps from closing) or while a signal asks the program to end.
    // Gives whether the program is to go on.
    bool UseDialog(XRandomEvents& Events, bool Managed) {
        ++Events.Tally.Dialogs;
        int W = 0;
        int H = 0;
        // Empty where the press did not open it: one that a squeezed window did not take, or
        // one that came as the window was going.
        const std::string Shown = ColourDialog(W, H);
        if (Shown.empty() || W <= 0 || H <= 0) {
            return true;
        }
        ++Events.Tally.DialogsOpened;
        std::string Batch;
        for (std::uint64_t I = Events.Below(4); I > 0; --I) {
            if (Events.Below(3) == 0) {
                ++Events.Tally.CustomColours;
                Batch += Events.ClickIn(Shown, W, H, Places::AddCustom, Places::AddCustom);
            } else if (Events.Below(2) == 0) {
                Batch += Events.ClickIn(Shown, W, H, Places::BasicColours, Places::BasicColoursEnd);
            } else {
                Batch += Events.ClickIn(Shown, W, H, Places::Spectrum, Places::SpectrumEnd);
            }
        }
        if (!Batch.empty()) {
            EXPECT_TRUE(Shell("timeout 60 xdotool" + Batch + " >/dev/null 2>&1")) << Where;
        }
        switch (Events.Below(6)) {
        case 0:
            // The main window's close: refused while the dialog is open.
            ++Events.Tally.BlockedCloses;
            CloseWindow();
            Wait(100);
            [[fallthrough]];
        case 1:
            Shell("xdotool" + Events.ClickIn(Shown, W, H, Places::Cancel, Places::Cancel) + " >/dev/null 2>&1");
            break;
        case 2:
            Shell("xdotool" + Events.ClickIn(Shown, W, H, Places::Ok, Places::Ok) + " >/dev/null 2>&1");
            break;
        case 3:
            EXPECT_TRUE(weft::test::SendCloseMessage(Shown)) << Where;
            break;
        case 4:
            ++Events.Tally.Signals;
            kill(App.Pid, SIGTERM);
            ExpectEndedWell(SIGTERM);
            return false;
        default:
            // Alt+F4 to the dialog, where a window manager closes it so; else its Cancel.
            if (Managed) {
                Shell("xdotool windowactivate --sync " + Shown + " key alt+F4 >/dev/null 2>&1");
            } else {
                Shell("xdotool" + Events.ClickIn(Shown, W, H, Places::Cancel, Places::Cancel) + " >/dev/null 2>&1");
            }
            break;
        }
        EXPECT_TRUE(weft::test::Eventually([&] { return !ColourDialogShown(); }))
            << Where << ": the dialog went";
        return true;
    }

    // The window closed as a person closes it; the program must end, with status 0.
    void Close(XRandomEvents& Events, bool Managed) {
        ++Events.Tally.Closes;
        if (Managed && Events.Below(2) == 0) {
            ASSERT_TRUE(Shell("xdotool windowactivate --sync " + Window + " key alt+F4"))
                << Where;
        } else {
            CloseWindow();
        }
        ExpectEndedWell(0);
    }

    // The close, and a press on the swatch right after it, reach a program that was busy.
    // Another client destroys the window: taken as a close.
    void Destroy(XRandomEvents& Events) {
        ++Events.Tally.Destroys;
        ASSERT_TRUE(Shell("xdotool windowclose " + Window)) << Where;
        ExpectEndedWell(0);
    }

    void CloseRace(XRandomEvents& Events) {
        ++Events.Tally.CloseRaces;
        ASSERT_EQ(0, kill(App.Pid, SIGSTOP));
        if (Events.Below(2) == 0) {
            CloseWindow();
        } else {
            ASSERT_TRUE(Shell("xdotool windowclose " + Window)) << Where;
        }
        Shell("xdotool mousemove --window " + Window + " " + std::to_string(Swatch.X + 10) + " " +
              std::to_string(Swatch.Y + 8) + " click 1");
        Wait(50);
        ASSERT_EQ(0, kill(App.Pid, SIGCONT));
        ExpectEndedWell(0);
    }

    void Signal(XRandomEvents& Events) {
        ++Events.Tally.Signals;
        static constexpr std::array<int, 4> Signals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};
        const int Chosen = Signals[Events.Below(Signals.size())];
        ASSERT_EQ(0, kill(App.Pid, Chosen));
        ExpectEndedWell(Chosen);
    }

    void RunEvents(std::uint64_t RunSeed, bool Managed) {
        const std::string Replay = "seed " + std::to_string(RunSeed) + (Managed ? ", openbox" : "") +
                                   " (replay: weft_app_x_random_events <weftwork> " +
                                   std::to_string(EventCount) + " " + std::to_string(Seed) +
                                   " --gtest_filter=*" + (Managed ? "Under" : "Without") + "*)";
        SCOPED_TRACE(Replay);
        if (Managed) {
            StartWindowManager();
        }
        XRandomEvents Events(RunSeed, Managed);
        Restart(Events);
        // Events go to the program in batches; after each, it must still run with its window
        // shown, or have ended as asked. A resize ends a batch, so that the size the server
        // gives the window is known.
        constexpr int BatchEvents = 25;
        int Done = 0;
        while (Done < EventCount && !HasFatalFailure()) {
            TEnding Ending = TEnding::None;
            for (int I = 0; I < BatchEvents && Done < EventCount; ++I) {
                const int Resizes = Events.Tally.Resizes;
                Ending = Events.Draw(Window);
                ++Done;
                if (Ending != TEnding::None || Events.Tally.Resizes != Resizes) {
                    break;
                }
            }
            Where = "after event " + std::to_string(Done) + " (" + std::to_string(Events.Width) +
                    " x " + std::to_string(Events.Height) + ")";
            const std::string Batch = Events.TakeBatch();
            if (!Batch.empty()) {
                ASSERT_TRUE(Shell("timeout 120 xdotool" + Batch + " >/dev/null 2>&1") ||
                            !App.Running())
                    << Where << ": xdotool" << Batch;
            }
            bool GoesOn = true;
            switch (Ending) {
            case TEnding::Close:
                Close(Events, Managed);
                GoesOn = false;
                break;
            case TEnding::Destroy:
                Destroy(Events);
                GoesOn = false;
                break;
            case TEnding::CloseRace:
                CloseRace(Events);
                GoesOn = false;
                break;
            case TEnding::Signal:
                Signal(Events);
                GoesOn = false;
                break;
            case TEnding::ColourDialog:
                GoesOn = UseDialog(Events, Managed);
                break;
            case TEnding::None:
                break;
            }
            if (HasFatalFailure()) {
                break;
            }
            if (!GoesOn) {
                ASSERT_FALSE(HasFailure()) << Where;
                Restart(Events);
                continue;
            }
            ASSERT_TRUE(App.Running()) << Where << ": the program ended:\n" << Printed();
            ASSERT_TRUE(MainWindowShown()) << Where << ": a program without its window";
            int Width = 0;
            int Height = 0;
            ASSERT_TRUE(weft::test::WindowSize(Window, Width, Height)) << Where;
            Events.Reached(Width, Height);
        }
        const std::string Said = Printed();
        EXPECT_EQ(std::string::npos, Said.find("runtime error")) << Said;
        EXPECT_EQ(std::string::npos, Said.find("Sanitizer")) << Said;
        EXPECT_EQ("", Said) << "the program printed something";
        const XRandomEvents::TTally& T = Events.Tally;
        std::cout << Replay << ": " << T.Events << " events (" << T.Clicks << " clicks on the "
                  << "controls, " << T.PictureClicks << " in the picture, " << T.Keys << " keys, "
                  << T.Waits << " waits, " << T.Resizes << " resizes, " << T.Squeezed
                  << " below the smallest size, " << T.OnePixel << " to 1 x 1, " << T.Managed
                  << " moves and minimises; the colour dialog " << T.DialogsOpened << " times of "
                  << T.Dialogs << " presses, " << T.CustomColours << " custom colours, "
                  << T.BlockedCloses << " closes refused while it was open; " << T.Closes
                  << " closes, " << T.Destroys << " windows destroyed by another client, "
                  << T.CloseRaces << " closes or destroys raced by a press on the swatch, "
                  << T.Signals << " signals, " << T.Starts << " programs started); sizes reached "
                  << "from " << T.SmallestWidth << " x " << T.SmallestHeight << " to "
                  << T.LargestWidth << " x " << T.LargestHeight << "\n";
    }

    std::string Where = "before the first event";
};

TEST_F(XRandomEventsTest, WithoutAWindowManager) {
    RunEvents(Seed, false);
}

TEST_F(XRandomEventsTest, UnderAWindowManager) {
    RunEvents(Seed + 1, true);
}

} // namespace
