// The floating-point errors of the system: a division by zero, an overflow or an invalid
// operation ends the handler in which it occurs, and the window reports its message.
#pragma once

#include <stdexcept>
#include <string>

namespace weft {

class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EZeroDivide : public EMathError {
public:
    using EMathError::EMathError;
};

class EOverflow : public EMathError {
public:
    using EMathError::EMathError;
};

class EInvalidOp : public EMathError {
public:
    using EMathError::EMathError;
};

} // namespace weft
