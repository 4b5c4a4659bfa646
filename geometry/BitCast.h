// std::bit_cast where the C++ library lacks it (Emscripten's libc++), from the compiler's own
// built-in, which GCC and Clang have: the same function as the library's wherever it is.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& Value) noexcept {
    return __builtin_bit_cast(To, Value);
}

} // namespace std
#endif
