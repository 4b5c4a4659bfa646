// Floating-point errors raised silently by arithmetic: a division by zero, an overflow or an
// invalid operation leaves a flag, which the caller turns into an EMathError.
#pragma once

namespace weft {

// Clears the division-by-zero, overflow and invalid-operation flags.
void ClearFloatingPointErrors();
// Throws EZeroDivide, EOverflow or EInvalidOp (naming What) when one of those flags is set
// since the last clear; underflow and inexact results stay silent.
void RaiseFloatingPointErrors(const char* What);

} // namespace weft
