// A double whose operations also work out the floating-point flags that each raises, for a
// processor whose arithmetic raises none (WebAssembly). The value of every operation is the
// double's own, rounded to nearest; the flags follow from its operands and its result as IEEE
// 754 (and the x86 code of GCC and of Clang with strict exceptions) raises them, NaNs being
// quiet (the program makes no signalling one):
// - a sum, difference, product or quotient of finite operands that is infinite overflowed,
//   except a quotient by zero, which divided by zero when its dividend was finite and nonzero;
// - any of them, or a square root, that is NaN from operands that are not is invalid
//   (inf - inf, 0 x inf, 0 / 0, inf / inf, the root of a number below zero);
// - the ordered comparisons (<, <=, >, >=) are invalid with a NaN operand (comisd);
//   == and != are quiet (ucomisd).
// Underflow and inexact results, which the program never reads, are not worked out.
#pragma once

#include <cfenv>
#include <cmath>

namespace weft {

// The flags raised by TCheckedReal operations since the last clear, as FE_ bits.
inline int CheckedFlags = 0;

class TCheckedReal {
public:
    constexpr TCheckedReal() = default;
    constexpr TCheckedReal(double V) : Value(V) {}

    constexpr double Plain() const { return Value; }

    friend TCheckedReal operator-(TCheckedReal A) { return -A.Value; }
    friend TCheckedReal operator+(TCheckedReal A, TCheckedReal B) {
        return Arithmetic(A.Value, B.Value, A.Value + B.Value);
    }
    friend TCheckedReal operator-(TCheckedReal A, TCheckedReal B) {
        return Arithmetic(A.Value, B.Value, A.Value - B.Value);
    }
    friend TCheckedReal operator*(TCheckedReal A, TCheckedReal B) {
        return Arithmetic(A.Value, B.Value, A.Value * B.Value);
    }
    friend TCheckedReal operator/(TCheckedReal A, TCheckedReal B) {
        const double R = A.Value / B.Value;
        if (B.Value == 0.0 && std::isfinite(A.Value) && A.Value != 0.0) {
            CheckedFlags |= FE_DIVBYZERO;
            return R;
        }
        return Arithmetic(A.Value, B.Value, R);
    }
    friend TCheckedReal sqrt(TCheckedReal A) {
        const double R = std::sqrt(A.Value);
        if (std::isnan(R) && !std::isnan(A.Value)) {
            CheckedFlags |= FE_INVALID;
        }
        return R;
    }
    friend TCheckedReal fabs(TCheckedReal A) { return std::fabs(A.Value); }

    friend bool operator<(TCheckedReal A, TCheckedReal B) {
        Ordered(A, B);
        return A.Value < B.Value;
    }
    friend bool operator<=(TCheckedReal A, TCheckedReal B) {
        Ordered(A, B);
        return A.Value <= B.Value;
    }
    friend bool operator>(TCheckedReal A, TCheckedReal B) { return B < A; }
    friend bool operator>=(TCheckedReal A, TCheckedReal B) { return B <= A; }
    friend bool operator==(TCheckedReal A, TCheckedReal B) { return A.Value == B.Value; }

private:
    static TCheckedReal Arithmetic(double A, double B, double R) {
        if (!std::isfinite(R)) {
            if (std::isnan(R)) {
                if (!std::isnan(A) && !std::isnan(B)) {
                    CheckedFlags |= FE_INVALID;
                }
            } else if (std::isfinite(A) && std::isfinite(B)) {
                CheckedFlags |= FE_OVERFLOW;
            }
        }
        return R;
    }
    static void Ordered(TCheckedReal A, TCheckedReal B) {
        if (std::isnan(A.Value) || std::isnan(B.Value)) {
            CheckedFlags |= FE_INVALID;
        }
    }

    double Value = 0.0;
};

} // namespace weft
