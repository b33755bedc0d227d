#pragma once

// Debian's emscripten ships libc++ 13, which has no std::bit_cast; the tests that compare
// floats bit for bit get the compiler's own. Included before every file of the web tests only.
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
