// The simulation driver: the start of a run, one frame, the timer tick and the five run commands.
// It knows the window only through TDriverHost, so it stays free of the toolkit.
#pragma once

#include "cloth/RunStart.h"
#include "geometry/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace weft {

// The commands whose availability the driver sets; the page has their availability as bits in
// this order (driver/Controls.h names their controls).
enum class TCommand { Start, Knock, Stop, Pause, Step, MaterialChoice, RotateYPlus, RotateYMinus };
inline constexpr std::size_t CommandCount = static_cast<std::size_t>(TCommand::RotateYMinus) + 1;

// What the driver needs of the main window.
class TDriverHost {
public:
    virtual ~TDriverHost() = default;
    // FrameBuffer all black.
    virtual void ClearFrame() = 0;
    // Logo, mesh in Color, and the copy of the frame to the paint box.
    virtual void DrawFrame(TColor Color) = 0;
    virtual void ShowTickText(const std::string& Text) = 0;
    virtual void ShowBalanceText(const std::string& Text) = 0;
    virtual void SetAvailable(TCommand Command, bool Available) = 0;
};

// What a shell that talks to its user says while a run is held because the cloth left the view
// box. The window keeps that halt silent; the page, which may open on any screen, says it.
inline constexpr char LeftViewText[] =
    "The cloth left the picture, so the run has halted. Press Stop and then Start to begin "
    "again, or make the picture larger.";

// "tick:" and the count, no blank after the colon.
std::string TickText(std::int32_t Count);
// "balance:" and MaxStep x 1000 rounded to the nearest integer, ties to even. Throws EInvalidOp
// for a value that has no 64-bit integer.
std::string BalanceText(double Step);

// Substeps, recentering (or the wind passes), drawing and the balance text of one frame. Throws
// an EMathError when the physics raised a floating-point error, before anything is drawn.
void RunFrame(TDriverHost& Host);
// One tick of the 10 ms timer: nothing while Halted, else count, frame and tick text.
void TimerTick(TDriverHost& Host);

void StartCommand(TDriverHost& Host, TRunSeed Seed = std::nullopt);
void KnockCommand(TDriverHost& Host);
void StopCommand(TDriverHost& Host);
void PauseCommand(TDriverHost& Host);
void StepCommand(TDriverHost& Host);

} // namespace weft
