// The web page's side of the driver: it runs the commands the page's script calls and keeps
// what the page shows (the frame as RGBA pixels, the two texts, the availability of the
// commands and a failure) for the script to read after each call.
#pragma once

#include "driver/Picture.h"
#include "driver/SimulationDriver.h"
#include "driver/WindowCommands.h"
#include "raster/FastBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace weft {

// What a call changed, for the script to bring the page up to date.
enum TPageChange : std::uint32_t {
    FrameChanged = 1,
    TextsChanged = 2,
    AvailabilityChanged = 4,
    FailureToShow = 8,
    NoticeChanged = 16, // the notice beside the picture: LeftViewText, or none
    SizeRefused = 32,   // no memory for a picture of that size: the shell now has none
};

// The pixels of Source, rows from the top, as the bytes red, green, blue and an opaque alpha:
// what a canvas takes. To holds 4 x Width x Height bytes.
void ToRgba(const BMFast& Source, std::uint8_t* To);
// The same for the pixels of Area alone (inside Source), each at its own place in To.
void ToRgba(const BMFast& Source, std::uint8_t* To, const TPixelRect& Area);

class TPageShell : public TDriverHost, public TPresentTarget {
public:
    TPageShell();

    // The commands of the page. Each one returns what it changed (TPageChange bits), and none
    // throws: a failure halts the run as in the window, and the first of a run is kept to show.
    // A size whose buffers find no memory is refused (SizeRefused) rather than failed: the run
    // goes on undrawn until a size that fits comes.
    std::uint32_t Resize(std::int32_t PaintWidth, std::int32_t PaintHeight);
    std::uint32_t Start(TRunSeed Seed);
    std::uint32_t Knock();
    std::uint32_t Stop();
    std::uint32_t Pause();
    std::uint32_t Step();
    std::uint32_t Tick();
    std::uint32_t Rotate(TRotation Button);
    std::uint32_t ToggleLogo();
    std::uint32_t SetColor(std::uint32_t Red, std::uint32_t Green, std::uint32_t Blue);
    std::uint32_t SetNormals(bool Checked);
    std::uint32_t SetMaterial(std::int32_t Index);

    // Room for a decoded logo of Width x Height RGBA pixels, which the script fills before it
    // calls TakeLogo; null for a size that cannot be a picture.
    std::uint8_t* LogoRoom(std::int32_t Width, std::int32_t Height);
    void TakeLogo();

    // The last frame shown, in ToRgba's bytes.
    const std::uint8_t* FramePixels() const { return Frame.data(); }
    std::int32_t FrameWidth() const { return Width; }
    std::int32_t FrameHeight() const { return Height; }
    // The parts of the frame that the last command changed, which the page puts on its canvas:
    // outside them the canvas already shows the frame. The whole frame after a resize.
    const TPixelRegion& FrameToPut() const { return ToPut; }
    const std::string& TickLabel() const { return TickLabelText; }
    const std::string& BalanceLabel() const { return BalanceLabelText; }
    // LeftViewText from the tick that halted the run by the view-box test until the next run
    // command; empty otherwise.
    const std::string& Notice() const { return NoticeText; }
    // One bit a command, 1 << TCommand.
    std::uint32_t Available() const { return AvailableBits; }
    // The failure of this run not yet shown; empty once taken. Valid until the next take.
    const std::string& TakeFailure();

    void ClearFrame() override;
    void DrawFrame(TColor Color) override;
    void ShowTickText(const std::string& Text) override;
    void ShowBalanceText(const std::string& Text) override;
    void SetAvailable(TCommand Command, bool Available) override;
    void Present(const BMFast& Source, std::int32_t X, std::int32_t Y) override;

private:
    template <typename TAction> std::uint32_t Guarded(TAction&& Action);
    void Fail(const char* Message);
    void SetNotice(const char* Text);

    std::int32_t PaintWidth = 0;
    std::int32_t PaintHeight = 0;
    TPicture Logo;
    std::vector<std::uint8_t> LogoRgba;
    std::int32_t LogoWidth = 0;
    std::int32_t LogoHeight = 0;
    std::vector<std::uint8_t> Frame;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    TBufferMark FrameMark;         // what FrameBuffer held when Frame was last brought up to it
    std::vector<TPixelRect> Boxes; // changed since FrameMark, when known box by box
    TPixelRegion ToPut;
    std::string TickLabelText = "tick";
    std::string BalanceLabelText = "deviation";
    std::string NoticeText;
    std::uint32_t AvailableBits = 0;
    std::string Failure;
    std::string FailureTaken;
    bool FailureShown = false; // a failure of this run has been kept to show
    std::uint32_t Changes = 0;
};

} // namespace weft
