// The display the window goes to, looked at before the toolkit starts, so that a display the
// program cannot use is told in one line rather than by the toolkit's abort.
#pragma once

#include <chrono>
#include <string>

namespace weft {

struct TDisplayChoice {
    // The windowing system for the toolkit: "wayland" or "xcb", or empty to leave the choice
    // given to the toolkit as it stands (a platform asked for that is neither).
    std::string Platform;
    // Why the window cannot be shown, in one line; empty when it can.
    std::string Refusal;
};

// What the program was asked for: a platform (-platform, else QT_QPA_PLATFORM) and an X display
// (-display, else DISPLAY). Where nothing is asked, a Wayland display that answers comes first
// and an X display second, as in most desktop sessions; one that does not answer in Wait is
// passed over without a word while another answers. An X display must show true colour at a
// depth the toolkit draws in.
TDisplayChoice ChooseDisplay(const std::string& Platform, const std::string& XDisplay,
                             std::chrono::milliseconds Wait = std::chrono::seconds(10));

// Whether the toolkit draws on an X screen of this visual: true or direct colour at 15, 16, 24,
// 30 or 32 bits.
bool DrawableXVisual(int Depth, int VisualClass);

} // namespace weft
