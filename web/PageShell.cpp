#include "web/PageShell.h"

#include "cloth/SharedState.h"
#include "geometry/Color.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <bit>
#include <cstring>
#include <exception>
#include <new>

namespace weft {

void ToRgba(const BMFast& Source, std::uint8_t* To) {
    ToRgba(Source, To, {0, 0, Source.Width - 1, Source.Height - 1});
}

void ToRgba(const BMFast& Source, std::uint8_t* To, const TPixelRect& Area) {
    if (Area.Empty()) {
        return;
    }
    const std::size_t RowBytes = static_cast<std::size_t>(Source.Width) * 4u;
    const std::int32_t Count = Area.X2 - Area.X1 + 1;
    for (std::int32_t Y = Area.Y1; Y <= Area.Y2; ++Y) {
        const std::uint8_t* From = Source.Pixels + Source.Offset(Area.X1, Y);
        std::uint8_t* Row =
            To + static_cast<std::size_t>(Y) * RowBytes + static_cast<std::size_t>(Area.X1) * 4u;
        if (Source.BytesPerPixel == 4) {
            // Blue, green, red and a byte of no meaning, as Windows keeps them: the word
            // 0x..RRGGBB becomes the bytes red, green, blue, 0xFF, the word 0xFFBBGGRR.
            for (std::int32_t X = 0; X < Count; ++X) {
                std::uint32_t Word;
                std::memcpy(&Word, From + 4 * X, 4);
                const std::uint32_t Rgba =
                    0xFF000000u | (Word & 0xFF00u) | (Word >> 16 & 0xFFu) | (Word & 0xFFu) << 16;
                std::memcpy(Row + 4 * X, &Rgba, 4);
            }
            continue;
        }
        for (std::int32_t X = 0; X < Count; ++X) {
            const std::uint8_t* Pixel = From + static_cast<std::size_t>(X) * Source.BytesPerPixel;
            Row[4 * X] = Pixel[2];
            Row[4 * X + 1] = Pixel[1];
            Row[4 * X + 2] = Pixel[0];
            Row[4 * X + 3] = 0xFF;
        }
    }
}

TPageShell::TPageShell() {
    // The window's controls at load: Start, the material choice and the rotations on.
    for (TCommand Command : {TCommand::Start, TCommand::MaterialChoice, TCommand::RotateYPlus,
                             TCommand::RotateYMinus}) {
        AvailableBits |= 1u << static_cast<std::uint32_t>(Command);
    }
}

// Nothing may be thrown into the page's script: a failing command ends here, halts the run as
// a cloth that leaves the view does (the commands keep their availability), and the first
// failure of a run is kept for the page to show.
template <typename TAction> std::uint32_t TPageShell::Guarded(TAction&& Action) {
    Changes = 0;
    // The page has put what the command before changed.
    ToPut.Clear();
    try {
        Action();
    } catch (const std::exception& Error) {
        Fail(Error.what());
    } catch (...) {
        Fail("An unknown error ended the command.");
    }
    return Changes;
}

void TPageShell::Fail(const char* Message) {
    Halted = true;
    if (FailureShown) {
        return;
    }
    FailureShown = true;
    try {
        Failure = Message;
        Changes |= FailureToShow;
    } catch (...) {
        // Nothing more can be told.
    }
}

void TPageShell::SetNotice(const char* Text) {
    if (NoticeText != Text) {
        NoticeText = Text;
        Changes |= NoticeChanged;
    }
}

const std::string& TPageShell::TakeFailure() {
    FailureTaken.clear();
    FailureTaken.swap(Failure);
    return FailureTaken;
}

std::uint32_t TPageShell::Resize(std::int32_t NewWidth, std::int32_t NewHeight) {
    return Guarded([&] {
        PaintWidth = NewWidth;
        PaintHeight = NewHeight;
        // The canvas is cleared by its new size: it shows the background until a frame comes.
        Frame = {};
        Width = 0;
        Height = 0;
        FrameMark = {};
        Changes |= FrameChanged;
        // The frame's RGBA bytes are held from here on, so that a size that fits here fits in
        // every frame.
        try {
            CreateFrameBuffers(NewWidth, NewHeight);
            Frame.reserve(static_cast<std::size_t>(FrameBuffer->Width) *
                          static_cast<std::size_t>(FrameBuffer->Height) * 4u);
        } catch (const std::bad_alloc&) {
            ReleaseFrameBuffers();
            Frame = {};
            Changes |= SizeRefused;
            return;
        }
        // The window's box is painted after a resize, and a paint redraws the mesh.
        RedrawFrame(*this);
    });
}

std::uint32_t TPageShell::Start(TRunSeed Seed) {
    return Guarded([&] {
        FailureShown = false;
        Failure.clear();
        SetNotice("");
        StartCommand(*this, Seed);
    });
}

std::uint32_t TPageShell::Knock() {
    return Guarded([this] {
        SetNotice("");
        KnockCommand(*this);
    });
}

std::uint32_t TPageShell::Stop() {
    return Guarded([this] {
        SetNotice("");
        StopCommand(*this);
    });
}

std::uint32_t TPageShell::Pause() {
    return Guarded([this] {
        SetNotice("");
        PauseCommand(*this);
    });
}

std::uint32_t TPageShell::Step() {
    return Guarded([this] {
        SetNotice("");
        StepCommand(*this);
    });
}

std::uint32_t TPageShell::Tick() {
    return Guarded([this] {
        const bool WasRunning = !Halted;
        TimerTick(*this);
        // Only the view-box test halts a run inside a tick that completes.
        if (WasRunning && Halted) {
            SetNotice(LeftViewText);
        }
    });
}

std::uint32_t TPageShell::Rotate(TRotation Button) {
    return Guarded([&] { RotateCommand(*this, Button); });
}

std::uint32_t TPageShell::ToggleLogo() {
    return Guarded([] { ToggleLogoCommand(); });
}

std::uint32_t TPageShell::SetColor(std::uint32_t Red, std::uint32_t Green, std::uint32_t Blue) {
    return Guarded([&] { ColorCommand(ColorOf(Red, Green, Blue)); });
}

std::uint32_t TPageShell::SetNormals(bool Checked) {
    return Guarded([&] { NormalsCommand(Checked); });
}

std::uint32_t TPageShell::SetMaterial(std::int32_t Index) {
    return Guarded([&] { MaterialCommand(Index); });
}

std::uint8_t* TPageShell::LogoRoom(std::int32_t NewWidth, std::int32_t NewHeight) {
    constexpr std::int32_t Largest = 4096;
    if (NewWidth <= 0 || NewHeight <= 0 || NewWidth > Largest || NewHeight > Largest) {
        return nullptr;
    }
    try {
        LogoRgba.assign(
            static_cast<std::size_t>(NewWidth) * static_cast<std::size_t>(NewHeight) * 4u, 0);
    } catch (...) {
        return nullptr;
    }
    LogoWidth = NewWidth;
    LogoHeight = NewHeight;
    return LogoRgba.data();
}

void TPageShell::TakeLogo() {
    TPicture Taken;
    Taken.Width = LogoWidth;
    Taken.Height = LogoHeight;
    const std::size_t Count = LogoRgba.size() / 4u;
    try {
        Taken.Pixels.resize(Count);
    } catch (...) {
        return;
    }
    for (std::size_t I = 0; I < Count; ++I) {
        const std::uint8_t* Pixel = &LogoRgba[4 * I];
        Taken.Pixels[I] = ColorOf(Pixel[0], Pixel[1], Pixel[2]);
    }
    Logo = std::move(Taken);
    LogoRgba = {};
}

void TPageShell::ClearFrame() {
    weft::ClearFrame();
}

void TPageShell::DrawFrame(TColor Color) {
    if (DrawFrameWithLogo(Logo, PaintWidth, PaintHeight, Color)) {
        FrameBuffer->CopyTo(*this, 0, 0);
    }
}

void TPageShell::Present(const BMFast& Source, std::int32_t, std::int32_t) {
    // The page puts the frame at the canvas's top-left, as the window its box's. Frame and the
    // canvas hold the frame before, so only what Source changed since is converted and put.
    static_assert(std::endian::native == std::endian::little);
    TPixelRegion Changed = Source.ChangedSince(FrameMark);
    bool ByBoxes = Source.ChangedBoxesSince(FrameMark, Boxes);
    if (Source.Width != Width || Source.Height != Height || Frame.empty()) {
        Frame.resize(static_cast<std::size_t>(Source.Width) *
                     static_cast<std::size_t>(Source.Height) * 4u);
        Changed = TPixelRegion({0, 0, Source.Width - 1, Source.Height - 1});
        ByBoxes = false;
        Width = Source.Width;
        Height = Source.Height;
    }
    FrameMark = Source.Mark();
    // Inside the rectangles that the page puts, only the boxes' pixels change.
    if (ByBoxes) {
        for (const TPixelRect& Area : Boxes) {
            ToRgba(Source, Frame.data(), Area);
        }
    } else {
        for (const TPixelRect& Area : Changed) {
            ToRgba(Source, Frame.data(), Area);
        }
    }
    ToPut.Add(Changed);
    Changes |= FrameChanged;
}

void TPageShell::ShowTickText(const std::string& Text) {
    TickLabelText = Text;
    Changes |= TextsChanged;
}

void TPageShell::ShowBalanceText(const std::string& Text) {
    BalanceLabelText = Text;
    Changes |= TextsChanged;
}

void TPageShell::SetAvailable(TCommand Command, bool Available) {
    const std::uint32_t Bit = 1u << static_cast<std::uint32_t>(Command);
    AvailableBits = Available ? AvailableBits | Bit : AvailableBits & ~Bit;
    Changes |= AvailabilityChanged;
}

} // namespace weft
