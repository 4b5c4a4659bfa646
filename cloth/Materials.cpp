#include "cloth/Materials.h"

#include "cloth/Settings.h"

namespace weft {

const TMaterialPreset* MaterialRow(std::int32_t Material) {
    if (Material < 1 || Material > static_cast<std::int32_t>(MaterialPresets.size())) {
        return nullptr;
    }
    return &MaterialPresets[static_cast<std::size_t>(Material - 1)];
}

const TMaterialTraits& ChosenTraits() {
    static constexpr TMaterialTraits Ordinary{};
    const TMaterialPreset* Row = MaterialRow(Material);
    return Row != nullptr ? Row->Traits : Ordinary;
}

std::int32_t MaterialIndex(std::string_view Name) {
    for (std::size_t I = 0; I < MaterialPresets.size(); ++I) {
        if (Name == MaterialPresets[I].Name) {
            return static_cast<std::int32_t>(I);
        }
    }
    return -1;
}

} // namespace weft
