// The run states of the window written out a second time, from the description of the
// commands rather than from the driver: what each command, tick and redraw does to the run,
// which commands that leaves available, and what the two status labels then read. A random
// sequence of events is checked against it after every event.
#pragma once

#include "MainFormFixture.h"

#include "cloth/Materials.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace weft {

inline constexpr TAvailability AtLoad{true, false, false, false, false, true};

// A fault put into the cloth from outside: a position that is not finite breaks every drawing
// from then on; a velocity that overflows breaks the next frame, which then spreads the
// overflow into the positions.
enum class TFault { None, InVelocity, InPositions };

class TRunStateModel {
public:
    bool HasMesh = false;
    bool Halted = true;
    bool AtRest = true;
    TAvailability Available = AtLoad;
    std::int32_t TickCount = 0;
    std::string TickText = "tick";
    std::string BalanceText = "deviation";
    TFault Fault = TFault::None;
    // A failure has been told in this run; a new run may tell its own.
    bool FailureTold = false;
    int OpenMessages = 0;
    // Material, GridSize and the shown item of the material list.
    std::int32_t Material = 1;
    std::int32_t GridSize = 16;
    int MaterialItem = 0;

    // The outcome of a frame or a redraw as the model foresees it.
    bool NextDrawingFails(bool RunsPhysics) const {
        return Fault == TFault::InPositions || (RunsPhysics && Fault == TFault::InVelocity);
    }

    void Start() {
        if (!Available.Start) {
            return;
        }
        HasMesh = true;
        Halted = false;
        AtRest = true;
        TickCount = 0;
        Fault = TFault::None;
        FailureTold = false;
        Available.Start = false;
        Available.Knock = true;
        Available.Stop = true;
        Available.Pause = false;
        Available.Material = false;
        Available.Step = true;
    }

    void Knock() {
        if (Available.Knock) {
            DoKnock();
        }
    }

    void Stop() {
        if (!Available.Stop) {
            return;
        }
        Halted = true;
        Available = AtLoad;
    }

    void Pause() {
        if (!Available.Pause) {
            return;
        }
        Halted = !Halted;
        Available.Knock = !Halted;
    }

    // MaxStep is what the frame measured, read only when the frame completed.
    void Step(double MaxStep) {
        if (!Available.Step) {
            return;
        }
        if (AtRest) {
            DoKnock();
        }
        Frame(MaxStep);
        Halted = true;
    }

    // One tick of the timer. Returns whether it ran a frame.
    bool Tick(double MaxStep) {
        if (Halted) {
            return false;
        }
        ++TickCount;
        if (Frame(MaxStep)) {
            TickText = "tick:" + std::to_string(TickCount);
        }
        return true;
    }

    // A paint request or a rotation: the mesh drawn again, when there is one. Returns whether a
    // frame was drawn.
    bool Redraw() {
        if (!HasMesh) {
            return false;
        }
        if (NextDrawingFails(false)) {
            Fail();
            return false;
        }
        return true;
    }

    void ChooseMaterial(int Item) {
        if (!Available.Material) {
            return;
        }
        MaterialItem = Item;
        Material = Item + 1;
        GridSize = MaterialPresets[static_cast<std::size_t>(Item)].GridSize;
    }

    void PutFault(TFault Kind) {
        if (HasMesh && Fault != TFault::InPositions) {
            Fault = Kind;
        }
    }

    // A frame that completed and left the run halted: its cloth left the view box.
    void LeftTheView() { Halted = true; }

    void CloseMessage() {
        if (OpenMessages > 0) {
            --OpenMessages;
        }
    }

private:
    void DoKnock() {
        AtRest = false;
        Available.Pause = true;
    }

    // Returns whether the frame completed.
    bool Frame(double MaxStep) {
        if (NextDrawingFails(true)) {
            // The overflow has reached the positions: every later drawing fails too.
            Fault = TFault::InPositions;
            Fail();
            return false;
        }
        BalanceText =
            "balance:" + std::to_string(std::llrintl(static_cast<long double>(MaxStep) * 1000.0L));
        if (MaxStep == 0.0) {
            AtRest = true;
        }
        return true;
    }

    // A failing drawing halts the run as leaving the view does, and tells the first failure
    // of the run; the commands keep their availability.
    void Fail() {
        Halted = true;
        if (!FailureTold) {
            FailureTold = true;
            ++OpenMessages;
        }
    }
};

} // namespace weft
