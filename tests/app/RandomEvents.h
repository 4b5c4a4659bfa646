// Random sequences of what a person can do with the window, each checked against the model of
// the run states after every event. A sequence is fixed by its seed: the window's own random
// numbers are reseeded from it at every Start, so a failing seed replays exactly.
#pragma once

#include "MainFormFixture.h"
#include "RunStateModel.h"

#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace weft {

class RandomEventsFixture : public MainFormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Count events drawn from Seed. Stops at the first event after which the window and
    // the model disagree, and reports the seed, the event and the events before it.
    void RunEvents(std::uint64_t Seed, int Count);

    // What the events did, for the report.
    struct TTally {
        int Events = 0;
        int Frames = 0;    // frames run by ticks and step
        int Redraws = 0;   // paint requests and rotations that drew
        int Failures = 0;  // drawings that failed on a broken cloth
        int ViewHalts = 0; // runs halted by leaving the view box
        int DisabledPresses = 0;
        int Starts = 0;
        int Squeezes = 0; // resizes below the smallest size that the window follows

        std::string Summary() const;
    };
    TTally Tally;

private:
    enum class TEvent {
        Tick,
        RunCommand,
        Rotation,
        PaintRequest,
        Resize,
        KeyOnControl,
        FocusKey,
        NormalsBox,
        PaintBoxPress,
        ColourDialog,
        MaterialList,
        CloseMessage,
        Fault,
    };

    std::uint64_t Below(std::uint64_t N) { return N == 0 ? 0 : Rng() % N; }
    bool OneIn(std::uint64_t N) { return Below(N) == 0; }
    TEvent DrawEvent();
    void Do(TEvent Event);
    void Note(const std::string& What);

    void DoTicks(int Count);
    void DoRunCommand();
    void DoRotation();
    void DoPaintRequest();
    void DoResize();
    void DoKeyOnControl();
    void DoFocusKey();
    void DoNormalsBox();
    void DoPaintBoxPress();
    void DoColourDialog();
    void DoMaterialList();
    void DoCloseMessage();
    void DoFault();

    // The events that reach the driver, with the model told what they did.
    void PressCommand(QWidget* Control, const std::function<void()>& Press);
    void PressRotation(QWidget* Control, const std::function<void()>& Press);
    void AfterStart();
    void OneTick();
    void Redrawn();
    bool PaintsReachTheBox();
    void ActivateForm();

    // The window against the model; returns false (with failures recorded) on a disagreement.
    bool Check();
    void CheckDrawn();
    void CheckSomethingVisibleDrawn();

    std::mt19937_64 Rng;
    TRunStateModel Model;
    TColor ModelColor = 0xFFFFFF;
    bool ModelNormals = false;
    bool ModelLogo = false;
    std::int32_t RunGridSize = 0;
    bool Drew = false; // the event ended with a frame drawn and shown
    // The paint requests the event made of the paint box, and those it received.
    enum class TPaintsAsked { None, One, Some };
    TPaintsAsked PaintsAsked = TPaintsAsked::None;
    int PaintRequests = 0;
    std::deque<std::string> Recent;
    std::string Current;
    QtMessageHandler Previous = nullptr;
};

// One sequence a seed, given as the test's parameter.
class RandomEventsSeeded : public RandomEventsFixture,
                           public testing::WithParamInterface<std::uint64_t> {
public:
    // Seed101: the case of seed 101.
    static std::string SeedName(const testing::TestParamInfo<std::uint64_t>& Info) {
        return "Seed" + std::to_string(Info.param);
    }

protected:
    // Runs Count events of the seed and prints what they did.
    void RunSeed(int Count);
};

} // namespace weft
