// The settings of the simulation: the cloth material, the grid and the built-in constants.
#pragma once

#include "geometry/Vec3.h"

#include <cstdint>

namespace weft {

// Material, set by ApplyPreset; the start values are those of "normal".
extern double Stiffness;      // spring constant of row and column links
extern double ShearStiffness; // spring constant of diagonal links
extern double BendFactor;     // weight of the pull toward the midpoint of two opposite neighbours
extern double Damping;        // damping force = -Damping * velocity, read at every step
extern double NodeMass;       // mass of every new node

extern std::int32_t Material; // chosen preset: its row of MaterialPresets, from 1 ("normal")
extern std::int32_t GridSize; // nodes in one row, and number of rows

// Built in: nothing changes these while the program runs.
inline constexpr double TimeStep = 0.01; // simulated seconds per substep
extern std::int32_t SubSteps;            // substeps per frame (30; tests may change it)
inline constexpr double Gravity = 0.0;   // strength of gravity: the cloth has no weight
inline constexpr TVec3 GravityDir{0, 1, 0};
inline constexpr double KnockStrength = 20.0;
inline constexpr TVec3 GustVelocity{49.15, 0, 0}; // mean velocity a gust adds, units/s
extern bool AutoCenter; // recenter after every frame (when not in wind mode)
extern bool WindMode;   // pinned column and gusts instead of recentering
inline constexpr double RotationStep = 0.08726646259971647; // 5 degrees, radians

// The template that every new node copies.
struct TNodeParams {
    double Stiffness = 0.0;
    double RestLength = 0.0; // always a whole number: the grid spacing in pixels at depth 0
    double ShearStiffness = 0.0;
    double BendFactor = 0.0;
};
extern TNodeParams NodeParams;

// Index of an item of the material list, from 0 ("normal"): sets GridSize, Material and the
// five material values of its row of MaterialPresets (cloth/Materials.h).
void ApplyPreset(std::int32_t Index);
// Fills NodeParams from the material, Material, GridSize and ScreenCenter.Y.
void BuildNodeParams();
// Puts the settings above back to their start values.
void ResetSettings();

} // namespace weft
