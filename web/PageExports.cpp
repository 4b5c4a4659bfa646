// The functions the page's script calls: plain exports of the one shell, numbers in and out.
// Those that run a command give its TPageChange bits.
#include "cloth/Materials.h"
#include "driver/Controls.h"
#include "web/PageShell.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

weft::TPageShell& Shell() {
    static weft::TPageShell TheShell;
    return TheShell;
}

// Item Index of a list, or null past its end: the script reads a list until the null.
template <typename TList> const char* ItemOf(const TList& List, std::int32_t Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= List.size()) {
        return nullptr;
    }
    return List[static_cast<std::size_t>(Index)];
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t weft_resize(std::int32_t Width, std::int32_t Height) {
    return Shell().Resize(Width, Height);
}

// Seeded from the clock, or (Seeded not 0) from the 64-bit seed of the page's address.
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_start(std::int32_t Seeded, std::uint32_t Low,
                                              std::uint32_t High) {
    weft::TRunSeed Seed;
    if (Seeded != 0) {
        Seed = static_cast<std::uint64_t>(High) << 32 | Low;
    }
    return Shell().Start(Seed);
}

EMSCRIPTEN_KEEPALIVE std::uint32_t weft_knock() {
    return Shell().Knock();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_stop() {
    return Shell().Stop();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_pause() {
    return Shell().Pause();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_step() {
    return Shell().Step();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_tick() {
    return Shell().Tick();
}

// 0 y+, 1 y-, 2 z+, 3 z-, 4 x+, 5 x-: the order of TRotation.
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_rotate(std::int32_t Button) {
    if (Button < 0 || Button > static_cast<std::int32_t>(weft::TRotation::XMinus)) {
        return 0;
    }
    return Shell().Rotate(static_cast<weft::TRotation>(Button));
}

EMSCRIPTEN_KEEPALIVE std::uint32_t weft_toggle_logo() {
    return Shell().ToggleLogo();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_color(std::uint32_t Red, std::uint32_t Green,
                                              std::uint32_t Blue) {
    return Shell().SetColor(Red, Green, Blue);
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_normals(std::int32_t Checked) {
    return Shell().SetNormals(Checked != 0);
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_material(std::int32_t Index) {
    return Shell().SetMaterial(Index);
}

EMSCRIPTEN_KEEPALIVE std::uint8_t* weft_logo_room(std::int32_t Width, std::int32_t Height) {
    return Shell().LogoRoom(Width, Height);
}
EMSCRIPTEN_KEEPALIVE void weft_take_logo() {
    Shell().TakeLogo();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* weft_frame() {
    return Shell().FramePixels();
}
EMSCRIPTEN_KEEPALIVE std::int32_t weft_frame_width() {
    return Shell().FrameWidth();
}
EMSCRIPTEN_KEEPALIVE std::int32_t weft_frame_height() {
    return Shell().FrameHeight();
}
// The parts of the frame to put on the canvas after the last command: their count, then X, Y,
// width and height of each.
EMSCRIPTEN_KEEPALIVE const std::int32_t* weft_frame_areas() {
    static std::array<std::int32_t, 1 + 4 * weft::TPixelRegion::Most> Areas;
    std::int32_t* Next = Areas.data() + 1;
    Areas[0] = Shell().FrameToPut().Size();
    for (const weft::TPixelRect& Area : Shell().FrameToPut()) {
        *Next++ = Area.X1;
        *Next++ = Area.Y1;
        *Next++ = Area.X2 - Area.X1 + 1;
        *Next++ = Area.Y2 - Area.Y1 + 1;
    }
    return Areas.data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t weft_available() {
    return Shell().Available();
}
EMSCRIPTEN_KEEPALIVE const char* weft_tick_text() {
    return Shell().TickLabel().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* weft_balance_text() {
    return Shell().BalanceLabel().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* weft_notice_text() {
    return Shell().Notice().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* weft_failure_text() {
    return Shell().TakeFailure().c_str();
}

// The lists the page's controls follow, item by item (null past the end): the material list's
// items, the control of each bit of weft_available, the rotation buttons in weft_rotate's order
// and the window's focus order.
EMSCRIPTEN_KEEPALIVE const char* weft_material_item(std::int32_t Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) >= weft::MaterialPresets.size()) {
        return nullptr;
    }
    return weft::MaterialPresets[static_cast<std::size_t>(Index)].Name;
}
EMSCRIPTEN_KEEPALIVE const char* weft_command_control(std::int32_t Bit) {
    return ItemOf(weft::CommandControls, Bit);
}
EMSCRIPTEN_KEEPALIVE const char* weft_rotation_control(std::int32_t Button) {
    return ItemOf(weft::RotationControls, Button);
}
EMSCRIPTEN_KEEPALIVE const char* weft_focus_control(std::int32_t Place) {
    return ItemOf(weft::FocusOrder, Place);
}

} // extern "C"
