#pragma once

// std::to_chars and std::from_chars for float and double, where the standard library has them;
// a portable form where it does not (the libc++ of the WebAssembly build). Both forms give the
// same text: the shortest digits that read back to the same value, written fixed or scientific,
// whichever is shorter (fixed on a tie). The desktop build calls the standard library directly;
// the portable form is always there so that tests can hold it against the standard one.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace FloatChars {

namespace detail {

template <typename Float> Float ReadBack(const char* text) {
    if constexpr (std::is_same_v<Float, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

inline std::to_chars_result Copy(char* first, char* last, const char* text, size_t length) {
    if (static_cast<size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc{}};
}

} // namespace detail

template <typename Float> std::to_chars_result PortableToChars(char* first, char* last, Float value) {
    static_assert(std::is_floating_point_v<Float>);
    if (std::isnan(value))
        return detail::Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (std::isinf(value)) return detail::Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
    // The fewest significant digits that read back to the same value.
    char scientific[48];
    for (int digits = 1; digits <= std::numeric_limits<Float>::max_digits10; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (detail::ReadBack<Float>(scientific) == value) break;
    }
    // scientific is now "-d.ddde+XX": split it into sign, digits and exponent.
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative) ++p;
    char mantissa[24];
    size_t count = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa[count++] = *p;
    while (count > 1 && mantissa[count - 1] == '0')
        --count;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    char fixedText[400];
    size_t fixedLength = 0;
    if (negative) fixedText[fixedLength++] = '-';
    if (exponent >= static_cast<int>(count) - 1) {
        // A whole number is written with all its digits, as the standard form does.
        fixedLength +=
            static_cast<size_t>(std::snprintf(fixedText + fixedLength, sizeof fixedText - fixedLength, "%.0f",
                                              std::fabs(static_cast<double>(value))));
    } else if (exponent >= 0) {
        for (size_t i = 0; i < count || i <= static_cast<size_t>(exponent); ++i) {
            if (i == static_cast<size_t>(exponent) + 1) fixedText[fixedLength++] = '.';
            fixedText[fixedLength++] = i < count ? mantissa[i] : '0';
        }
    } else {
        fixedText[fixedLength++] = '0';
        fixedText[fixedLength++] = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            fixedText[fixedLength++] = '0';
        for (size_t i = 0; i < count; ++i)
            fixedText[fixedLength++] = mantissa[i];
    }

    char scientificText[48];
    size_t scientificLength = 0;
    if (negative) scientificText[scientificLength++] = '-';
    scientificText[scientificLength++] = mantissa[0];
    if (count > 1) {
        scientificText[scientificLength++] = '.';
        for (size_t i = 1; i < count; ++i)
            scientificText[scientificLength++] = mantissa[i];
    }
    scientificLength += static_cast<size_t>(std::snprintf(scientificText + scientificLength, 16, "e%c%02d",
                                                          exponent < 0 ? '-' : '+', std::abs(exponent)));

    if (fixedLength <= scientificLength) return detail::Copy(first, last, fixedText, fixedLength);
    return detail::Copy(first, last, scientificText, scientificLength);
}

// The general format of std::from_chars: an optional minus, digits with an optional point, an
// optional exponent; no plus sign, no spaces, no hexadecimal. Out of range leaves `value` alone.
template <typename Float>
std::from_chars_result PortableFromChars(const char* first, const char* last, Float& value) {
    static_assert(std::is_floating_point_v<Float>);
    const char* p = first;
    if (p != last && *p == '-') ++p;
    size_t digits = 0;
    while (p != last && *p >= '0' && *p <= '9') {
        ++p;
        ++digits;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    // strtod wants a terminated text; numbers this long are not written by anything we read.
    char text[512];
    const size_t length = static_cast<size_t>(p - first);
    if (length >= sizeof text) return {first, std::errc::invalid_argument};
    std::memcpy(text, first, length);
    text[length] = '\0';
    errno = 0;
    const Float parsed = detail::ReadBack<Float>(text);
    // A tiny value that still has a (subnormal) form is in range; one that became 0 or infinity is not.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc{}};
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <typename Float> std::to_chars_result ToChars(char* first, char* last, Float value) {
    return std::to_chars(first, last, value);
}
template <typename Float>
std::from_chars_result FromChars(const char* first, const char* last, Float& value) {
    return std::from_chars(first, last, value);
}
#else
template <typename Float> std::to_chars_result ToChars(char* first, char* last, Float value) {
    return PortableToChars(first, last, value);
}
template <typename Float>
std::from_chars_result FromChars(const char* first, const char* last, Float& value) {
    return PortableFromChars(first, last, value);
}
#endif

} // namespace FloatChars
