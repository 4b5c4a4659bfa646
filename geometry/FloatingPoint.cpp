/*
 * Brackets a calculation: sticky flags are cleared before it, and any left after become one
 * exception.
 */
#include "geometry/FloatingPoint.h"

#include "geometry/MathError.h"

#include <cfenv>
#include <string>

namespace weft {

void ClearFloatingPointErrors() {
    std::feclearexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}

void RaiseFloatingPointErrors(const char* What) {
    const int Raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (Raised == 0) {
        return;
    }
    // Cleared before throwing, so the next check does not report them again.
    ClearFloatingPointErrors();
    const std::string Where(What);
    // Several flags give one exception: invalid first, overflow last.
    if (Raised & FE_INVALID) {
        throw EInvalidOp("Invalid floating point operation in " + Where);
    }
    if (Raised & FE_DIVBYZERO) {
        throw EZeroDivide("Floating point division by zero in " + Where);
    }
    throw EOverflow("Floating point overflow in " + Where);
}

} // namespace weft
