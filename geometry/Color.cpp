#include "geometry/Color.h"

#include "geometry/ExtendedFast.h"
#include "geometry/ExtendedReal.h"
#include "geometry/MathError.h"
#include "geometry/Rounding.h"

#include <cmath>
#include <stdexcept>

namespace weft {

// A channel lying within a few units in the last place of a half-integer is decided by the
// 64-bit significand (TExtended): 15 blended toward 0 by the double 0.1 stays just below 13.5.

namespace {

// The channel value rounded to an integer, ties to even, limited to 0..255. Values beyond
// the byte range are pulled in first, so that an extreme fraction cannot overflow the
// conversion.
template <typename TReal> std::int32_t RoundChannel(TReal V) {
    if (V < TReal(-1.0)) {
        V = -1.0;
    } else if (V > TReal(256.0)) {
        V = 256.0;
    }
    return ClampByte(static_cast<std::int32_t>(RoundHalfEven(V)));
}

// The channel A + (B - A) * T: in the fast form where it decides (ExtendedFast.h), with
// TReal where it does not or Fast is false.
template <typename TReal, bool Fast>
std::int32_t Channel(std::int32_t Ak, std::int32_t Bk, double T) {
    if constexpr (Fast) {
        if (std::int32_t V = 0; FastChannel(Bk - Ak, Ak, T, V) != TFastForm::Undecided) {
            return V;
        }
    }
    return RoundChannel(TReal(Bk - Ak) * TReal(T) + Ak);
}

// Each channel of A moved toward B by ChannelOf(Ak, Bk, V), which returns false where it cannot
// decide the channel, and then so does this. Channels of equal values blend alike (grey lines,
// black backgrounds): each pair of values is worked out once. A channel that does not move keeps
// its value for every T, infinite ones included.
template <typename TChannelOf>
bool BlendChannels(TColor A, TColor B, TChannelOf ChannelOf, TColor& Blended) {
    TColor Result = 0;
    std::int32_t LastA = -1;
    std::int32_t LastB = -1;
    std::int32_t LastV = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const auto Ak = static_cast<std::int32_t>((A >> Shift) & 0xFFu);
        const auto Bk = static_cast<std::int32_t>((B >> Shift) & 0xFFu);
        std::int32_t V = Ak;
        if (Bk != Ak) {
            if (Ak != LastA || Bk != LastB) {
                LastA = Ak;
                LastB = Bk;
                if (!ChannelOf(Ak, Bk, LastV)) {
                    return false;
                }
            }
            V = LastV;
        }
        Result |= static_cast<TColor>(V) << Shift;
    }
    Blended = Result;
    return true;
}

template <typename TReal, bool Fast> TColor Blend(TColor A, TColor B, double T) {
    if (std::isnan(T)) {
        throw EInvalidOp("Invalid floating point operation in BlendColor: the fraction is not "
                         "a number");
    }
    TColor Result = 0;
    BlendChannels(
        A, B,
        [T](std::int32_t Ak, std::int32_t Bk, std::int32_t& V) {
            V = Channel<TReal, Fast>(Ak, Bk, T);
            return true;
        },
        Result);
    return Result;
}

} // namespace

std::int32_t ClampByte(std::int32_t V) {
    if (V < 0) {
        return 0;
    }
    if (V > 255) {
        return 255;
    }
    return V;
}

TColor BlendColor(TColor A, TColor B, double T) {
    return Blend<TExtended, !WEFT_X87_EXTENDED>(A, B, T);
}

TColor BlendColorIn(TExtendedForm Form, TColor A, TColor B, double T) {
    switch (Form) {
#if WEFT_X87_EXTENDED
    case TExtendedForm::X87:
        return Blend<long double, false>(A, B, T);
#else
    case TExtendedForm::X87:
        break;
#endif
    case TExtendedForm::Fast:
        return Blend<TSoftExtended, true>(A, B, T);
    case TExtendedForm::Soft:
        return Blend<TSoftExtended, false>(A, B, T);
    }
    throw std::invalid_argument("BlendColorIn: no x87 on this target");
}

bool BlendColorNear(TColor A, TColor B, double TNear, TColor& Blended) {
    return BlendChannels(
        A, B,
        [TNear](std::int32_t Ak, std::int32_t Bk, std::int32_t& V) {
            return RoundedChannel(Bk - Ak, Ak, TNear, V) != TFastForm::Undecided;
        },
        Blended);
}

} // namespace weft
