// The long checks: tens of thousands of random events per seed, and a hundred thousand frames
// over repeated runs of every preset with the process's memory taken before and after.
#include "RandomEvents.h"

#include "cloth/Materials.h"
#include "cloth/Settings.h"
#include "raster/FrameBuffers.h"

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

namespace weft {
namespace {

constexpr int LongEventsPerSeed = 25000;

using LongRandomEvents = RandomEventsSeeded;

TEST_P(LongRandomEvents, TheWindowFollowsTheModel) {
    RunSeed(LongEventsPerSeed);
}

INSTANTIATE_TEST_SUITE_P(LongSeeds, LongRandomEvents, testing::Values(101u, 102u, 103u, 104u),
                         LongRandomEvents::SeedName);

// What the process holds: the heap in use by the allocator, and the resident set now and at
// its highest.
struct TMemory {
    std::size_t HeapInUse = 0;
    long ResidentKb = 0;
    long PeakResidentKb = 0;
};

long StatusKb(const std::string& Field) {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        if (Line.rfind(Field + ":", 0) == 0) {
            return std::stol(Line.substr(Field.size() + 1));
        }
    }
    return -1;
}

TMemory Measure() {
    // Whatever the toolkit has left to delete goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return {mallinfo2().uordblks, StatusKb("VmRSS"), StatusKb("VmHWM")};
}

std::ostream& operator<<(std::ostream& Out, const TMemory& M) {
    return Out << "heap in use " << M.HeapInUse << " bytes, VmRSS " << M.ResidentKb << " kB, VmHWM "
               << M.PeakResidentKb << " kB";
}

class SoakTest : public MainFormTest {
protected:
    // One run of the preset Item through the window: Start, a knock, Frames frames with a
    // knock now and then, turns, paint requests, a step and a pause, then Stop.
    void RunPreset(int Item, int Frames) {
        ChooseMaterialByKeys(Item);
        ASSERT_EQ(Item + 1, Material);
        Click(Form->Button1);
        Click(Form->Button2);
        int Ran = 0;
        for (int I = 0; Ran < Frames; ++I) {
            const std::int32_t Before = TickCount;
            Tick();
            Ran += TickCount - Before;
            if (Halted) {
                // The cloth left the view, or a step held it: go on.
                Click(Form->Button4);
            }
            if (I % 50 == 49) {
                Click(Form->Button2);
            }
            if (I % 97 == 96) {
                Click(I % 2 == 0 ? Form->Button5 : Form->Button10);
            }
            if (I % 211 == 210) {
                Form->PaintBox1->repaint();
            }
            if (I % 307 == 306) {
                Click(Form->Button7);
                ++Ran;
            }
        }
        TotalFrames += Ran;
        Click(Form->Button3);
        ASSERT_TRUE(ShownMessages().empty()) << "no frame failed";
    }

    long long TotalFrames = 0;
};

TEST_F(SoakTest, AHundredThousandFramesOverEveryPresetKeepMemoryFlat) {
    constexpr int FramesPerRun = 1000;
    constexpr int Runs = 100;
    // One run of each preset first, long enough for every kind of event of a run, so that
    // every size of mesh and every cache of the toolkit has been made.
    constexpr int WarmUpFrames = 400;
    for (int Item = 0; Item < static_cast<int>(MaterialPresets.size()); ++Item) {
        RunPreset(Item, WarmUpFrames);
    }
    RunPreset(0, WarmUpFrames);
    const TMemory Start = Measure();
    const auto Began = std::chrono::steady_clock::now();
    TotalFrames = 0;
    for (int Run = 0; Run < Runs; ++Run) {
        RunPreset(Run % 5, FramesPerRun);
    }
    // The same state as at the start: a stopped "normal" run.
    RunPreset(0, WarmUpFrames);
    const TMemory End = Measure();
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count();
    std::cout << TotalFrames << " frames over " << Runs + 1 << " runs in " << Seconds << " s\n"
              << "at the start: " << Start << "\nat the end:   " << End << "\n";
    EXPECT_GE(TotalFrames, 100000);
    // A node is a few hundred bytes: a cloth not given back, a frame buffer or a picture kept
    // per run would each show here many times over.
    EXPECT_LT(static_cast<long long>(End.HeapInUse) - static_cast<long long>(Start.HeapInUse),
              64 * 1024);
    EXPECT_LT(End.ResidentKb - Start.ResidentKb, 2048);
}

} // namespace
} // namespace weft
