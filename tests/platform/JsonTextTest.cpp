/*
 * Checks writing JSON text through a sink and reading it back with simdjson's On Demand parser.
 * The writing helpers return what one value turns into. The reading helper takes a JSON array and
 * returns the error code and target for each element, so one literal covers many inputs and shows
 * that a failed read neither touches its target nor stops the elements after it. Documents are
 * read forward only, which is why the last test walks an object to its end before it asks whether
 * anything follows.
 */
#include "platform/JsonText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

namespace od = simdjson::ondemand;

std::string Written(std::string_view text) {
    std::string out;
    {
        // The inner block ends the sink before `out` is returned: the string is looked at only
        // once the sink is done with it.
        JsonText::Sink sink(out);
        JsonText::WriteString(sink, text);
    }
    return out;
}

// Keeps the caller's type, since float and double have different shortest forms for the same
// stored value.
template <typename Number> std::string WrittenNumber(Number value) {
    std::string out;
    {
        JsonText::Sink sink(out);
        JsonText::WriteNumber(sink, value);
    }
    return out;
}

// Each element of the JSON array `json`, read by `read`: its error code, and the target after it
// (which starts as `untouched` for every element).
template <typename Target, typename Read>
std::vector<std::pair<simdjson::error_code, Target>> ReadEach(const std::string& json, Target untouched,
                                                              Read read) {
    // Outlives the loop below, because the document and its values refer to the parser's state
    // instead of holding their own copies.
    JsonText::Reader reader;
    od::document document;
    std::vector<std::pair<simdjson::error_code, Target>> results;
    od::array array;
    const simdjson::error_code started = reader.Start(json, json.size(), document);
    EXPECT_EQ(started, simdjson::SUCCESS) << simdjson::error_message(started);
    // The array is asked for only if the start succeeded. Otherwise the result is empty, so
    // callers check the size before they index into it.
    if (started || document.get_array().get(array)) {
        ADD_FAILURE() << "not an array: " << json;
        return results;
    }
    for (auto element : array) {
        od::value value;
        EXPECT_EQ(element.get(value), simdjson::SUCCESS);
        // Set afresh for each element; a target carried over could pass off an earlier success as
        // the result of a failed read.
        Target target = untouched;
        const simdjson::error_code code = read(value, target);
        results.emplace_back(code, target);
    }
    return results;
}

TEST(JsonText, StringsAreEscapedAndBytesThatAreNotUtf8BecomeReplacementCharacters) {
    // The control bytes carry an explicit length because a plain literal would end at the NUL.
    // "a\xFF" and "b" are separate literals because 'b' is a hex digit and would otherwise become
    // part of the escape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Plank", "\"Plank\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"1\n2\r3\t4", "\"1\\n2\\r3\\t4\""},
        {std::string_view("\x01\x1f\x00", 3), "\"\\u0001\\u001f\\u0000\""},
        {"\x7f", "\"\x7f\""},                                                       // DEL needs no escape
        {"Kniebeuge \xC3\xA9 \xE2\x80\x94", "\"Kniebeuge \xC3\xA9 \xE2\x80\x94\""}, // UTF-8 stays
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                      // a stray byte
        {"end \xC3", "\"end \xEF\xBF\xBD\""},         // a sequence cut short
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}, // an overlong '/' is two bad bytes
        {"\xFF\n", "\"\xEF\xBF\xBD\\n\""},            // repaired, then escaped
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(Written(text), json) << text;
}

TEST(JsonText, NumbersAreWrittenInTheirShortestFormAndNonFiniteOnesAsZero) {
    EXPECT_EQ(WrittenNumber(60), "60");
    EXPECT_EQ(WrittenNumber(-3), "-3");
    // Its magnitude, 9223372036854775808, does not fit in int64_t, so writing a minus sign and
    // then the negated value would overflow.
    EXPECT_EQ(WrittenNumber(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    // Written as a float: widened to double first, the same value would come out as
    // 0.10000000149011612.
    EXPECT_EQ(WrittenNumber(0.1f), "0.1");
    EXPECT_EQ(WrittenNumber(1.5f), "1.5");
    EXPECT_EQ(WrittenNumber(60.0f), "60");
    EXPECT_EQ(WrittenNumber(0.1), "0.1");
    // JSON has no way to write NaN or an infinity, and one of them in the output would make the
    // whole text unreadable.
    EXPECT_EQ(WrittenNumber(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(WrittenNumber(-std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(WrittenNumber(std::numeric_limits<double>::infinity()), "0");
}

TEST(JsonText, ASinkWritesFromWhereItStartsAndLeavesTheStringAtItsEnd) {
    std::string text = "abcdef";
    {
        // Keeps the first two characters and writes over the rest. What remains of "cdef" is cut
        // off, which gives "abXY!" and not "abXY!f".
        JsonText::Sink sink(text, 2);
        sink.Put("XY");
        sink.Put('!');
    }
    EXPECT_EQ(text, "abXY!");
    {
        JsonText::Sink sink(text, 99); // past the end: it appends
        sink.Put(std::string(5000, 'z'));
    }
    // The 5 characters already there plus 5000: a start past the end counts as the end and leaves
    // no gap.
    EXPECT_EQ(text.size(), 5005u);
    { JsonText::Sink untouched(text, 0); }
    // The length comes from where the sink stopped, so even a sink that wrote nothing cuts the
    // string at its start.
    EXPECT_TRUE(text.empty()) << "nothing written from 0 leaves nothing";
}

TEST(JsonText, AnIntegerIsAWholeNumberInRangeInAnyFormAndAFailureChangesNothing) {
    const auto results = ReadEach<int>(
        R"([60, 60.0, 6e1, -0.0, 60.5, 2147483647, 2147483648, -2147483648, -2147483649, 1e300,
            18446744073709551615, "60", null])",
        -7, [](od::value& value, int& target) { return JsonText::ReadInteger(value, target); });
    // The value counts, not its spelling: 60.0 and 6e1 are 60, while 60.5 is refused, not rounded.
    // The limits of int pass and one beyond them fails. 18446744073709551615 is 2^64 - 1, which an
    // unchecked narrowing would turn into -1. Text and null give a different error from a number
    // that does not fit.
    const std::vector<std::pair<simdjson::error_code, int>> expected = {
        {simdjson::SUCCESS, 60},
        {simdjson::SUCCESS, 60},
        {simdjson::SUCCESS, 60},
        {simdjson::SUCCESS, 0},
        {simdjson::NUMBER_OUT_OF_RANGE, -7},
        {simdjson::SUCCESS, 2147483647},
        {simdjson::NUMBER_OUT_OF_RANGE, -7},
        {simdjson::SUCCESS, -2147483648},
        {simdjson::NUMBER_OUT_OF_RANGE, -7},
        {simdjson::NUMBER_OUT_OF_RANGE, -7},
        {simdjson::NUMBER_OUT_OF_RANGE, -7},
        {simdjson::NUMBER_ERROR, -7},
        {simdjson::NUMBER_ERROR, -7},
    };
    EXPECT_EQ(results, expected);

    // A 64-bit field: the largest whole double below 2^63 fits, 2^63 itself does not.
    const auto wide = ReadEach<int64_t>(
        "[9223372036854775807, 9223372036854775808, 9.2233720368547748e18, 9.2233720368547758e18]", 0,
        [](od::value& value, int64_t& target) { return JsonText::ReadInteger(value, target); });
    ASSERT_EQ(wide.size(), 4u);
    // No double holds this value; the nearest is 2^63, which is out of range. Digits without a
    // point or exponent therefore have to be read as an integer.
    EXPECT_EQ(wide[0], std::make_pair(simdjson::SUCCESS, std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(wide[1].first, simdjson::NUMBER_OUT_OF_RANGE);
    // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024, the last one that fits.
    EXPECT_EQ(wide[2], std::make_pair(simdjson::SUCCESS, int64_t{9223372036854774784}));
    // Rounds to 2^63 itself. The range check has to come before the conversion, as converting a
    // double that does not fit is undefined.
    EXPECT_EQ(wide[3].first, simdjson::NUMBER_OUT_OF_RANGE);

    // A time another program wrote with a fraction, its digits beyond what the fast float path
    // takes: the number it is, never a silent 0.
    const auto long_ = ReadEach<int64_t>(
        "[638000000000000000.0, 638000000000000000.5, 63800000000000000000.0e-2, 1234567890123456789.0]", 0,
        [](od::value& value, int64_t& target) { return JsonText::ReadInteger(value, target); });
    ASSERT_EQ(long_.size(), 4u);
    EXPECT_EQ(long_[0], std::make_pair(simdjson::SUCCESS, int64_t{638000000000000000}));
    // Doubles of this size are 128 apart, so the .5 is lost in parsing and a whole number is left.
    EXPECT_EQ(long_[1], std::make_pair(simdjson::SUCCESS, int64_t{638000000000000000}))
        << "a fraction beyond double's precision is a whole number";
    // The digits before the point exceed 64 bits; the exponent brings the value back into range.
    EXPECT_EQ(long_[2], std::make_pair(simdjson::SUCCESS, int64_t{638000000000000000}));
    // The ".0" sends it through double, where neighbours are 256 apart here, so it comes out 21
    // lower than written.
    EXPECT_EQ(long_[3], std::make_pair(simdjson::SUCCESS, int64_t{1234567890123456768}));
}

TEST(JsonText, AFloatReadsBackAsWrittenAndOneBeyondFloatsRangeFails) {
    const auto results =
        ReadEach<float>("[0.1, 60, 3.4028235e38, 3.5e38, -3.5e38, 1e-50, \"1\"]", -7.0f,
                        [](od::value& value, float& target) { return JsonText::ReadFloat(value, target); });
    ASSERT_EQ(results.size(), 7u);
    EXPECT_EQ(results[0], std::make_pair(simdjson::SUCCESS, 0.1f));
    EXPECT_EQ(results[1], std::make_pair(simdjson::SUCCESS, 60.0f));
    // As a double this literal lies slightly above the largest float but rounds to it. Comparing
    // the double with that limit would refuse a value that the writer can produce.
    EXPECT_EQ(results[2], std::make_pair(simdjson::SUCCESS, std::numeric_limits<float>::max()));
    EXPECT_EQ(results[3], std::make_pair(simdjson::NUMBER_OUT_OF_RANGE, -7.0f));
    EXPECT_EQ(results[4], std::make_pair(simdjson::NUMBER_OUT_OF_RANGE, -7.0f));
    EXPECT_EQ(results[5], std::make_pair(simdjson::SUCCESS, 0.0f)) << "below float's smallest: 0";
    // Text is refused here too, but with another code than ReadInteger gives for it.
    EXPECT_EQ(results[6].first, simdjson::INCORRECT_TYPE);
    EXPECT_EQ(results[6].second, -7.0f);
}

TEST(JsonText, TextInsideALargerBufferIsReadInPlaceAndTrailingContentIsSeen) {
    // The line, then what follows it in the same buffer: only the line is the document.
    const std::string buffer = std::string("{\"a\":1}") + "\n{\"b\":2}" + std::string(64, ' ');
    // 7 is the length of {"a":1}, without the line break.
    const std::string_view line(buffer.data(), 7);
    JsonText::Reader reader;
    od::document document;
    // The size passed is that of the whole buffer, not of the line. It leaves 72 bytes after the
    // line, enough for the 64 bytes of padding simdjson asks for.
    ASSERT_EQ(reader.Start(line, buffer.size(), document), simdjson::SUCCESS);
    od::object object;
    ASSERT_EQ(document.get_object().get(object), simdjson::SUCCESS);
    int64_t a = 0;
    // Parsing happens as the members are visited, so the document reaches its end only once this
    // loop has finished.
    for (auto member : object)
        ASSERT_EQ(member.value().get(a), simdjson::SUCCESS);
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(JsonText::Reader::AtEnd(document)) << "what follows the line is not read";

    const std::string two = "{\"a\":1} {\"b\":2}";
    JsonText::Reader second;
    od::document both;
    // This time the view covers both objects, so the second one is part of the text that was
    // handed over.
    ASSERT_EQ(second.Start(two, two.size(), both), simdjson::SUCCESS);
    od::object root;
    ASSERT_EQ(both.get_object().get(root), simdjson::SUCCESS);
    // Reads nothing; it only moves the document past the first object.
    for (auto member : root)
        (void)member;
    EXPECT_FALSE(JsonText::Reader::AtEnd(both)) << "a second document after the first";
}

} // namespace
