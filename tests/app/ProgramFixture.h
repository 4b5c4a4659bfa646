// The built program on its own X server, for the end-to-end tests: started, found, closed as a
// person closes it, and checked to have ended well, leaving no process and no folder behind.
#pragma once

#include "app/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace weft::test {

struct TRgb {
    int R = 0, G = 0, B = 0;
    friend bool operator==(const TRgb&, const TRgb&) = default;
    friend std::ostream& operator<<(std::ostream& Out, const TRgb& C) {
        return Out << "rgb(" << C.R << ", " << C.G << ", " << C.B << ")";
    }
};

// A window capture in the X Window Dump format, as xwd writes it.
class TCapture {
public:
    bool Load(const std::string& Data) {
        if (Data.size() < 100) {
            return false;
        }
        auto Card = [&](std::size_t Index) {
            const auto* P = reinterpret_cast<const unsigned char*>(Data.data()) + 4 * Index;
            return (std::uint32_t{P[0]} << 24) | (std::uint32_t{P[1]} << 16) |
                   (std::uint32_t{P[2]} << 8) | std::uint32_t{P[3]};
        };
        const std::uint32_t HeaderSize = Card(0);
        Width = static_cast<int>(Card(4));
        Height = static_cast<int>(Card(5));
        LsbFirst = Card(7) == 0;
        BitsPerPixel = Card(11);
        BytesPerLine = Card(12);
        RedMask = Card(14);
        GreenMask = Card(15);
        BlueMask = Card(16);
        const std::uint32_t Colors = Card(19);
        Offset = HeaderSize + Colors * 12;
        Pixels = Data;
        return BitsPerPixel == 32 && Offset + std::size_t{BytesPerLine} * Height <= Data.size();
    }

    TRgb At(int X, int Y) const {
        const auto* P = reinterpret_cast<const unsigned char*>(Pixels.data()) + Offset +
                        Y * BytesPerLine + 4 * X;
        const std::uint32_t V = LsbFirst
                                    ? (std::uint32_t{P[3]} << 24) | (std::uint32_t{P[2]} << 16) |
                                          (std::uint32_t{P[1]} << 8) | P[0]
                                    : (std::uint32_t{P[0]} << 24) | (std::uint32_t{P[1]} << 16) |
                                          (std::uint32_t{P[2]} << 8) | P[3];
        return {Channel(V, RedMask), Channel(V, GreenMask), Channel(V, BlueMask)};
    }

    int Width = 0;
    int Height = 0;

private:
    static int Channel(std::uint32_t V, std::uint32_t Mask) {
        if (Mask == 0) {
            return 0;
        }
        int Shift = 0;
        while (((Mask >> Shift) & 1u) == 0) {
            ++Shift;
        }
        return static_cast<int>((V & Mask) >> Shift);
    }

    std::string Pixels;
    std::size_t Offset = 0;
    std::uint32_t BytesPerLine = 0;
    std::uint32_t BitsPerPixel = 0;
    std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
    bool LsbFirst = true;
};

// From the test program's command line: the path of weftwork, and what follows it.
extern std::string ProgramPath;
extern std::vector<std::string> ProgramArguments;

// Sends the window the message by which a window manager asks a window to close itself
// (WM_DELETE_WINDOW), as the close button of its frame or Alt+F4 do; whether it was sent.
bool SendCloseMessage(const std::string& Window);

// The size of the window Id as the X server has it; false where it has none.
bool WindowSize(const std::string& Id, int& Width, int& Height);

// The colour swatch, in the main window's client pixels.
inline constexpr int SwatchLeft = 56, SwatchTop = 208, SwatchWidth = 25, SwatchHeight = 17;

// Places in the colour dialog, as fractions of its size (529 x 405 with the test machine's
// fonts): the basic colours' grid, the spectrum, the button that adds the colour chosen to the
// custom colours, the first custom colour, and the buttons that end the dialog.
struct TDialogPlace {
    double X, Y;
};
namespace DialogPlaces {
inline constexpr TDialogPlace BasicColours{12.0 / 529, 36.0 / 405}; // the top-left of the grid
inline constexpr TDialogPlace BasicColoursEnd{232.0 / 529, 172.0 / 405};
inline constexpr TDialogPlace DarkRed{52.0 / 529, 44.0 / 405};
inline constexpr TDialogPlace Spectrum{250.0 / 529, 20.0 / 405};
inline constexpr TDialogPlace SpectrumEnd{465.0 / 529, 220.0 / 405};
inline constexpr TDialogPlace AddCustom{122.0 / 529, 347.0 / 405};
inline constexpr TDialogPlace FirstCustom{25.0 / 529, 293.0 / 405};
inline constexpr TDialogPlace Ok{392.0 / 529, 381.0 / 405};
inline constexpr TDialogPlace Cancel{470.0 / 529, 381.0 / 405};
} // namespace DialogPlaces

// The private runtime folder the running program Pid holds the lock of, or empty.
std::string RuntimeFolderOf(pid_t Pid);

// The wait status as words, for a failure's message.
std::string DescribeStatus(const std::optional<int>& Status);

class XProgramTest : public testing::Test {
protected:
    // An X server of its own with a screen of this many bits, the program's X session, and
    // no runtime folder (as for root, or a session without a login manager).
    void SetUp() override;
    // A program still running is closed as a person closes it, and must end well.
    void TearDown() override;
    virtual int ScreenDepth() const { return 24; }

    // Openbox, managing the display's windows from now on: frames, focus, Alt+F4.
    void StartWindowManager();

    // Starts the program with Arguments, with what it prints going to LogPath, and finds its
    // window and its runtime folder.
    void OpenWindow(const std::vector<std::string>& Arguments = {});
    // Asks the window to close, as the window manager does.
    void CloseWindow();
    // The program has ended within Limit with Status (a wait status), removed its runtime
    // folder and left no window of its own on the display.
    void ExpectEndedWell(int Status, std::chrono::milliseconds Limit = std::chrono::seconds(20));
    // Closes the window and expects the program to end well, with status 0.
    void CloseAndExpectEndedWell();

    // What the program has printed so far.
    std::string Printed() const;
    // Whether the program's main window is on the display (mapped).
    bool MainWindowShown() const;
    // The colour dialog, once it is shown (waiting a few seconds for it), with its size; empty
    // where it did not appear.
    std::string ColourDialog(int& Width, int& Height) const;
    bool ColourDialogShown() const;
    // Moves the pointer to Place in the dialog and clicks, as xdotool's commands.
    static std::string ClickInDialog(const std::string& Dialog, int Width, int Height,
                                     TDialogPlace Place);

    static void Wait(int Milliseconds);
    void Xdotool(const std::string& Command);
    void ClickAt(int X, int Y);

    TChild Server;
    TChild WindowManager;
    TChild App;
    int Display = -1;
    std::string Window;
    std::string LogPath;
    std::string RuntimeFolder; // of the program last opened
};

} // namespace weft::test
