// The controls that both shells show, by the names both give them (the window's object names,
// the page's element ids): the control whose availability each command is, the rotation
// buttons and the order in which the keyboard moves through the controls. The window places its
// focus chain by these lists, and the page reads them from its module.
#pragma once

#include "driver/SimulationDriver.h"
#include "driver/WindowCommands.h"

#include <array>
#include <cstddef>

namespace weft {

// The control of each command whose availability the driver sets, in the order of TCommand.
inline constexpr std::array<const char*, CommandCount> CommandControls{
    "Button1", "Button2", "Button3", "Button4", "Button7", "ComboBox1", "Button5", "Button6"};

// The rotation buttons, in the order of TRotation.
inline constexpr std::array<const char*, RotationCount> RotationControls{
    "Button5", "Button6", "Button8", "Button9", "Button10", "Button11"};

// The window's keyboard focus order.
inline constexpr std::array<const char*, 13> FocusOrder{
    "Button1", "Button2", "Button3",  "Button4",  "Button5",   "Button6",  "Button7",
    "Button8", "Button9", "Button10", "Button11", "CheckBox1", "ComboBox1"};

constexpr const char* ControlOf(TCommand Command) {
    return CommandControls[static_cast<std::size_t>(Command)];
}
constexpr const char* ControlOf(TRotation Button) {
    return RotationControls[static_cast<std::size_t>(Button)];
}

} // namespace weft
