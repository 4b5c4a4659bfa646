// A shell that records what the driver asks of it, in order.
#pragma once

#include "cloth/SharedState.h"
#include "driver/SimulationDriver.h"

#include <string>
#include <vector>

namespace weft {

class TRecordingHost : public TDriverHost {
public:
    void ClearFrame() override { Calls.push_back("clear"); }
    void DrawFrame(TColor Color) override {
        Calls.push_back("draw " + std::to_string(Color) + " at tick " + std::to_string(TickCount));
    }
    void ShowTickText(const std::string& Text) override { Calls.push_back(Text); }
    void ShowBalanceText(const std::string& Text) override { Calls.push_back(Text); }
    void SetAvailable(TCommand, bool) override {}

    std::vector<std::string> Calls;
};

} // namespace weft
