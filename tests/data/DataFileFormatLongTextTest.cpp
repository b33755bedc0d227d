// Long sessions files (tens of megabytes, as a long history writes them) read exactly as short
// ones do, whatever lies where: each case is compared with the same text written with one
// space after the root's opening brace, which any reader takes the same way.
#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/Session.h"

namespace {

// About 24 MB: the size of a history of 170,000 sessions.
constexpr int longCount = 170000;

DataContainer<Session> LongHistory() {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = 1734567890;
    container.data.reserve(longCount);
    for (int i = 0; i < longCount; ++i) {
        auto session = std::make_shared<Session>();
        session->id = longCount - i;
        session->exerciseId = i % 97;
        session->startTimeSerializable = 638000000000000000 - int64_t{i} * 36'000'000'000;
        session->endTimeSerializable = session->startTimeSerializable + 900'000'000;
        session->repetitions = i % 50;
        session->amount = i % 7;
        container.data.push_back(session);
    }
    return container;
}

const std::string& LongText() {
    static const std::string text = DataFileFormat::Serialize(LongHistory());
    return text;
}

// The text with the record at `index` replaced by `record`.
std::string WithRecord(size_t index, std::string_view record) {
    std::string text = LongText();
    size_t at = text.find("[{") + 1;
    for (size_t i = 0; i < index; ++i)
        at = text.find("},{", at) + 2;
    const size_t end = text.find('}', at) + 1;
    return text.replace(at, end - at, record);
}

void ExpectSameRead(const std::string& text) {
    std::string spaced = text;
    spaced.insert(1, " ");
    const auto read = DataFileFormat::Read<Session>(text, text.size());
    const auto reference = DataFileFormat::Read<Session>(spaced, spaced.size());
    ASSERT_EQ(read.container.has_value(), reference.container.has_value());
    EXPECT_EQ(read.error, reference.error);
    EXPECT_EQ(read.skippedRecords, reference.skippedRecords);
    EXPECT_EQ(read.adjustedValues, reference.adjustedValues);
    EXPECT_EQ(read.skippedIds, reference.skippedIds);
    EXPECT_EQ(read.notes, reference.notes);
    if (!read.container) return;
    EXPECT_EQ(read.container->lastSaveSinceEpoch, reference.container->lastSaveSinceEpoch);
    // The same records: written back, the same text.
    EXPECT_EQ(DataFileFormat::Serialize(*read.container), DataFileFormat::Serialize(*reference.container));
}

TEST(DataFileFormatLongText, ReadsAsTheSameTextReadAnyOtherWay) {
    const size_t middle = longCount / 2;
    // "},{" inside a string or a nested list, long enough to reach over where a reader that
    // cuts the text into pieces would cut it.
    const std::string braces = [] {
        std::string s;
        for (int i = 0; i < 1'500'000; ++i)
            s += "},{";
        return s;
    }();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"as written", LongText()},
        {"a record that cannot be read, far into the list", WithRecord(middle, R"({"id":5,"amount":"x"})")},
        {"a time out of range near the end",
         WithRecord(longCount - 3, R"({"id":9,"endTimeSerializable":-4})")},
        {"a stamp that is not a number",
         [] {
             std::string t = LongText();
             return t.replace(t.find("1734567890"), 10, "\"soon\"");
         }()},
        {"a long string of braces and commas", WithRecord(middle, "{\"id\":1,\"note\":\"" + braces + "\"}")},
        {"a long nested list of objects", WithRecord(middle, "{\"id\":1,\"x\":[{" + braces + "}]}")},
        {"a record that is not an object", WithRecord(middle, "17")},
        {"cut short", LongText().substr(0, LongText().size() - 1000)},
        {"an unclosed string far into the list", WithRecord(middle, R"({"id":1,"x":"open})")},
        {"a space between two records", WithRecord(middle, R"( {"id":1})")},
        {"bytes that are not UTF-8 in a string", WithRecord(middle, "{\"id\":1,\"x\":\"\xff\"}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameRead(c.text);
    }
}

TEST(DataFileFormatLongText, RecordsOfTheWrittenFormReadBackUnchanged) {
    std::string error;
    const auto parsed = DataFileFormat::Parse<Session>(LongText(), error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->data.size(), static_cast<size_t>(longCount));
    EXPECT_EQ(DataFileFormat::Serialize(*parsed), LongText());
}

// A save of a long history sizes its buffer once: one that grew on the way would have doubled
// it, which at a million sessions is hundreds of megabytes.
TEST(DataFileFormatLongText, TheSaveBufferIsSizedOnce) {
    std::string text;
    DataFileFormat::SerializeTo(LongHistory(), text);
    EXPECT_EQ(text, LongText());
    EXPECT_LT(text.capacity(), text.size() + 64 * 1024);
}

} // namespace
