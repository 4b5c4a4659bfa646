// The material presets: one row each, in the order of the material list of both shells. A row
// is all there is to a material: the window's list, the page's list, ApplyPreset, the rest
// length, the knock and the trails read it here.
#pragma once

#include "cloth/Settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace weft {

// What sets a material apart beyond its constants and its grid. The defaults are the ordinary
// material's, which a Material outside the table has too.
struct TMaterialTraits {
    // The rest length is ScreenCenter.Y x 5 / GridSize times this, rounded: a cloth held by its
    // bends alone (no springs) lies wider.
    double RestFactor = 0.2;
    // The knock of the Knock command: amplitude 13 and the velocity (0, V, 100), up the screen
    // and away from the viewer, rather than 20 to 39 and (V, V, V).
    bool GentleKnock = false;
    // The renderer draws the nodes' trails.
    bool Trails = true;
};

struct TMaterialPreset {
    const char* Name; // the item of the material list
    double Stiffness;
    double ShearStiffness;
    double BendFactor;
    double Damping;
    double NodeMass;
    std::int32_t GridSize; // nodes a side once chosen
    TMaterialTraits Traits{};
};

// Material is the 1-based place of a row; ApplyPreset takes the 0-based index of its item.
// clang-format off
inline constexpr auto MaterialPresets = std::to_array<TMaterialPreset>({
    // Name     Stiffness ShearStiffness BendFactor Damping NodeMass GridSize
    {"normal",  7.56,     2.4,           0.2,       0.14,   0.3,     17},
    {"dance",   13.212,   0.22,          0.1,       0.13,   0.32,    17},
    {"spring",  7.56,     0.3,           0.5,       0.1,    0.3,     17},
    {"angry",   18.0,     1.0,           0.1,       0.17,   0.72,    17},
    {"water",   0.0,      0.0,           2.2,       0.12,   0.3,     28,
     {.RestFactor = 0.32, .GentleKnock = true, .Trails = false}},
});
// clang-format on

// The row of Material (1 to the table's size), or nullptr outside the table.
inline const TMaterialPreset* MaterialRow(std::int32_t Material) {
    if (Material < 1 || Material > static_cast<std::int32_t>(MaterialPresets.size())) {
        return nullptr;
    }
    return &MaterialPresets[static_cast<std::size_t>(Material - 1)];
}

// The traits of the chosen Material: its row's, or the ordinary ones outside the table. Inline:
// the renderer asks it for every node.
inline const TMaterialTraits& ChosenTraits() {
    static constexpr TMaterialTraits Ordinary{};
    const TMaterialPreset* Row = MaterialRow(Material);
    return Row != nullptr ? Row->Traits : Ordinary;
}
// The index of the item Name in the material list, or -1.
std::int32_t MaterialIndex(std::string_view Name);

} // namespace weft
