#include "cloth/Materials.h"

namespace weft {

std::int32_t MaterialIndex(std::string_view Name) {
    for (std::size_t I = 0; I < MaterialPresets.size(); ++I) {
        if (Name == MaterialPresets[I].Name) {
            return static_cast<std::int32_t>(I);
        }
    }
    return -1;
}

} // namespace weft
