// The seeded run that the web page replays in a browser (tests/SeededRun.json): started from its
// seed, knocked at once when the file says so, then its ticks, drawn as the window draws with
// the logo hidden. The frame hashes to the value in the file, on every build.
#include "driver/SimulationDriver.h"
#include "driver/WindowCommands.h"

#include "Fnv1a.h"
#include "cloth/SharedState.h"
#include "raster/CoreState.h"
#include "raster/FrameBuffers.h"
#include "raster/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>

namespace weft {
namespace {

// A window without a toolkit: the frame goes to the buffer and stays there.
class TBufferHost : public TDriverHost {
public:
    void ClearFrame() override { weft::ClearFrame(); }
    void DrawFrame(TColor Color) override {
        DrawFrameWithLogo(Logo, WEFT_SEEDED_RUN_WIDTH, WEFT_SEEDED_RUN_HEIGHT, Color);
    }
    void ShowTickText(const std::string&) override {}
    void ShowBalanceText(const std::string&) override {}
    void SetAvailable(TCommand, bool) override {}

private:
    TPicture Logo;
};

// Red, green and blue of each pixel, rows from the top: what a canvas gives back of the frame.
std::uint64_t FrameHash(const BMFast& Frame) {
    std::uint64_t Hash = Fnv1aStart;
    for (std::int32_t Y = 0; Y < Frame.Height; ++Y) {
        for (std::int32_t X = 0; X < Frame.Width; ++X) {
            const std::uint8_t* Pixel = Frame.Pixels + Frame.Offset(X, Y);
            const std::uint8_t Rgb[3]{Pixel[2], Pixel[1], Pixel[0]};
            Hash = Fnv1a(Hash, Rgb, sizeof Rgb);
        }
    }
    return Hash;
}

std::string Hex(std::uint64_t Value) {
    std::ostringstream Text;
    Text << "0x" << std::hex << std::setw(16) << std::setfill('0') << Value;
    return Text.str();
}

TEST(SeededRunTest, TheFrameHashesAsRecorded) {
    ResetCoreState();
    TBufferHost Host;
    CreateFrameBuffers(WEFT_SEEDED_RUN_WIDTH, WEFT_SEEDED_RUN_HEIGHT);
    ASSERT_EQ(WEFT_SEEDED_RUN_FRAME_WIDTH, FrameBuffer->Width);
    ASSERT_EQ(WEFT_SEEDED_RUN_FRAME_HEIGHT, FrameBuffer->Height);
    StartCommand(Host, std::uint64_t{WEFT_SEEDED_RUN_SEED});
    if (WEFT_SEEDED_RUN_KNOCK) {
        KnockCommand(Host);
    }
    for (int Tick = 0; Tick < WEFT_SEEDED_RUN_TICKS; ++Tick) {
        TimerTick(Host);
    }
    EXPECT_EQ(WEFT_SEEDED_RUN_TICKS, TickCount);
    // A run worth replaying: the cloth still moves at its last tick.
    EXPECT_GT(MaxStep, 0.0);
    EXPECT_EQ(WEFT_SEEDED_RUN_HASH, Hex(FrameHash(*FrameBuffer)));
    ResetCoreState();
}

} // namespace
} // namespace weft
