// FNV-1a, 64 bits: the hash the golden tests record of node states and frame buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace weft {

inline constexpr std::uint64_t Fnv1aStart = 0xCBF29CE484222325ull;

// Hash carried on over the Bytes bytes at Data.
inline std::uint64_t Fnv1a(std::uint64_t Hash, const void* Data, std::size_t Bytes) {
    const auto* P = static_cast<const unsigned char*>(Data);
    for (std::size_t I = 0; I < Bytes; ++I) {
        Hash = (Hash ^ P[I]) * 0x100000001B3ull;
    }
    return Hash;
}

} // namespace weft
