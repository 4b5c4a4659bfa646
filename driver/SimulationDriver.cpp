#include "driver/SimulationDriver.h"

#include "cloth/FastPhysics.h"
#include "cloth/Mesh.h"
#include "cloth/MeshOps.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "geometry/FloatingPoint.h"
#include "geometry/MathError.h"

#include <cmath>

namespace weft {

std::string TickText(std::int32_t Count) {
    return "tick:" + std::to_string(Count);
}

std::string BalanceText(double Step) {
    // The product is formed with a 64-bit significand: 0.0374 must give 37 and 0.0376 give 38
    // exactly as a rounding of the extended product decides.
    const TExtended Scaled = TExtended(Step) * TExtended(1000.0);
    const TExtended Limit = TExtended(std::int64_t{9223372036854775807}); // exact
    if (!(Abs(Scaled) < Limit)) {
        throw EInvalidOp("Invalid floating point operation in the balance of a frame");
    }
    return "balance:" + std::to_string(RoundHalfEven(Scaled));
}

void RunFrame(TDriverHost& Host) {
    if (Mesh == nullptr) {
        return;
    }
    Host.ClearFrame();
    MaxStep = 0.0;
    ClearFloatingPointErrors();
    // SubSteps is read once. A substep that halts the run does not cut the frame short. The
    // wave-parallel steps give exactly the results of Substep called that many times.
    RunSubsteps(SubSteps);
    if (WindMode) {
        PinColumn();
        ApplyGusts();
    } else if (AutoCenter) {
        Recenter();
    }
    // The arithmetic reports nothing by itself: a cloth that blew up ends the frame here.
    RaiseFloatingPointErrors("the cloth simulation");
    Host.DrawFrame(MeshColor);
    Host.ShowBalanceText(BalanceText(MaxStep));
    if (MaxStep == 0.0) {
        AtRest = true;
    }
}

void TimerTick(TDriverHost& Host) {
    if (Halted) {
        return;
    }
    // Counted before the frame, so the renderer sees 1 in the first frame of a run. The count
    // wraps as a 32-bit integer after 2^31 ticks rather than overflowing.
    TickCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(TickCount) + 1u);
    RunFrame(Host);
    Host.ShowTickText(TickText(TickCount));
}

void StartCommand(TDriverHost& Host, TRunSeed Seed) {
    ViewDistance = 300;
    Host.SetAvailable(TCommand::RotateYPlus, true);
    Host.SetAvailable(TCommand::RotateYMinus, true);
    StartSimulation(Seed);
    Host.SetAvailable(TCommand::Start, false);
    Host.SetAvailable(TCommand::Knock, true);
    Host.SetAvailable(TCommand::Stop, true);
    Host.SetAvailable(TCommand::Pause, false);
    Host.SetAvailable(TCommand::MaterialChoice, false);
    Host.SetAvailable(TCommand::Step, true);
}

void KnockCommand(TDriverHost& Host) {
    Knock(KnockAmplitude());
    Host.SetAvailable(TCommand::Pause, true);
}

void StopCommand(TDriverHost& Host) {
    Halted = true;
    Host.SetAvailable(TCommand::MaterialChoice, true);
    Host.SetAvailable(TCommand::Knock, false);
    Host.SetAvailable(TCommand::Start, true);
    Host.SetAvailable(TCommand::Pause, false);
    Host.SetAvailable(TCommand::Stop, false);
    Host.SetAvailable(TCommand::Step, false);
}

void PauseCommand(TDriverHost& Host) {
    Halted = !Halted;
    Host.SetAvailable(TCommand::Knock, !Halted);
}

void StepCommand(TDriverHost& Host) {
    // A cloth at rest would not move in the frame: step knocks it first, available or not.
    if (AtRest) {
        KnockCommand(Host);
    }
    RunFrame(Host);
    Halted = true;
}

} // namespace weft
