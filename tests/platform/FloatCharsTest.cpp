/*
 * Checks the portable number conversion against the standard library's to_chars and from_chars.
 * Finite values are written both ways, the texts compared, and the text read back to the same
 * bits; a table of odd inputs then compares how the two readers accept, stop or refuse.
 */
#include "platform/FloatChars.h"

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

template <typename Float> std::string Standard(Float value) {
    // The shortest text of a double takes at most 24 characters, so 64 leave ample room.
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}
template <typename Float> std::string Portable(Float value) {
    char text[64];
    return {text, FloatChars::PortableToChars(text, text + sizeof text, value).ptr};
}

// Comparing bits rather than values tells -0.0 from 0.0, which == would treat as equal. The
// function returns void because the ASSERT macros need that, and a failed one leaves only this
// function.
template <typename Float> void ExpectSameText(Float value) {
    const std::string expected = Standard(value);
    ASSERT_EQ(Portable(value), expected) << "for " << expected;
    Float back = 0;
    const auto [end, error] =
        FloatChars::PortableFromChars(expected.data(), expected.data() + expected.size(), back);
    ASSERT_EQ(error, std::errc{}) << expected;
    ASSERT_EQ(end, expected.data() + expected.size()) << expected;
    using Bits = std::conditional_t<sizeof(Float) == 4, uint32_t, uint64_t>;
    ASSERT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(value)) << expected;
}

} // namespace

// The WebAssembly build writes and reads numbers through the portable form; it must give the
// desktop's text for every value, or a file written on one reads differently on the other.
TEST(FloatChars, PortableFormWritesTheStandardTextAndReadsItBack) {
    for (double value : {0.0, -0.0, 1.0, -1.5, 0.1, 100.0, 1e20, 1e21, 1e-4, 1e-5, 123456789.0, 0.000123,
                         1.7976931348623157e308, 5e-324, 2.2250738585072014e-308, 60.0, 2.5, 1234.5678})
        ExpectSameText(value);
    for (float value : {0.0f, 1.0f, 0.1f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, 123456792.0f, 16777216.0f,
                        0.3f, 1e7f, 1e-7f, 42.25f})
        ExpectSameText(value);
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over the whole exponent range. They can also form
        // infinities and NaN, which are left out.
        const auto bits = random();
        const double d = std::bit_cast<double>(bits);
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (std::isfinite(d)) ExpectSameText(d);
        if (std::isfinite(f)) ExpectSameText(f);
        // Values of everyday size, where fixed and scientific forms compete.
        ExpectSameText(static_cast<float>(static_cast<double>(bits % 100000000) / 1000.0));
    }
}

TEST(FloatChars, PortableReadingTakesTheStandardFormOnly) {
    struct Case {
        std::string_view text;
        std::errc error;
        size_t consumed;
    };
    // An exponent without digits is not consumed, so 7e reads as 7 and stops after one character.
    // A leading plus or space is refused, while 1e999 is consumed whole and then reported as out
    // of range.
    for (const Case& c :
         {Case{"12.5", std::errc{}, 4}, Case{"-3e2x", std::errc{}, 4}, Case{"7e", std::errc{}, 1},
          Case{"+1", std::errc::invalid_argument, 0}, Case{" 1", std::errc::invalid_argument, 0},
          Case{".5", std::errc{}, 2}, Case{"-", std::errc::invalid_argument, 0},
          Case{"1e999", std::errc::result_out_of_range, 5}}) {
        // from_chars leaves its output alone on error. Both start at -1, so the final comparison
        // also catches a portable reader that writes a value when it fails.
        double portable = -1, standard = -1;
        const auto p = FloatChars::PortableFromChars(c.text.data(), c.text.data() + c.text.size(), portable);
        const auto s = std::from_chars(c.text.data(), c.text.data() + c.text.size(), standard);
        EXPECT_EQ(p.ec, c.error) << c.text;
        EXPECT_EQ(s.ec, c.error) << c.text;
        if (c.error != std::errc::invalid_argument) {
            EXPECT_EQ(static_cast<size_t>(p.ptr - c.text.data()), c.consumed) << c.text;
        }
        EXPECT_EQ(portable, standard) << c.text;
    }
}
