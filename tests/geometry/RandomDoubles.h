#pragma once

// Seeded random doubles for the comparisons of the 64-bit-significand forms: the pieces that
// each test's own mix of inputs is made of.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace weft::test {

class TRandomDoubles {
public:
    explicit TRandomDoubles(std::uint64_t Seed) : Random(Seed) {}

    std::uint64_t Next() { return Random(); }
    std::int64_t Between(std::int64_t Low, std::int64_t High) {
        return Low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(High - Low + 1));
    }
    double Sign() { return Next() % 2 ? -1.0 : 1.0; }
    // V moved by up to three units in the last place either way, or not at all.
    double Nudge(double V) {
        const std::int64_t Steps = Between(-3, 3);
        for (std::int64_t I = 0; I < Steps; ++I) {
            V = std::nextafter(V, std::numeric_limits<double>::infinity());
        }
        for (std::int64_t I = 0; I > Steps; --I) {
            V = std::nextafter(V, -std::numeric_limits<double>::infinity());
        }
        return V;
    }
    // Sign, exponent in [Low, High], random significand.
    double Moderate(std::int64_t Low, std::int64_t High) {
        const double Fraction = static_cast<double>(Next() >> 11) * 0x1p-53 + 0.5; // [0.5, 1)
        const auto Exponent = static_cast<int>(Between(Low, High));
        return std::ldexp(Fraction, Exponent) * Sign();
    }

private:
    std::mt19937_64 Random;
};

} // namespace weft::test
