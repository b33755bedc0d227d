/*
 * Checks the data file's text in both directions: records built in memory are serialized and
 * compared with exact text, and texts written by hand are read and compared with the expected
 * fields. Reading has two entries with different tolerance. Read leaves out a record it cannot
 * take, pulls some values into range, and reports both in counts and notes, while Parse gives no
 * container and an error as soon as one record is unreadable. Many tests write, parse and write
 * again, because equal text then stands for equal fields.
 */
#include "data/DataFileFormat.h"

#include <bit>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"

namespace {

// Builds arrays inside arrays: Nested(2) is [[]], and Nested(2, "1") is [[1]].
std::string Nested(int depth, std::string_view inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(DataFileFormat, SessionsRoundTripInFieldOrder) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = 1734567890;
    auto session = std::make_shared<Session>();
    session->id = 3;
    session->exerciseId = 7;
    session->startTimeSerializable = 133000000000000000;
    session->endTimeSerializable = 133000000600000000;
    session->repetitions = 12;
    container.data.push_back(session);

    // The whole text is compared, so the order of the keys, the absence of spaces and the presence
    // of unset fields are all fixed: amount was never set here and is still written, as 0.
    const std::string json = DataFileFormat::Serialize(container);
    EXPECT_EQ(json, "{\"lastSaveSinceEpoch\":1734567890,\"data\":[{\"id\":3,\"exerciseId\":7,"
                    "\"startTimeSerializable\":133000000000000000,\"endTimeSerializable\":133000000600000000,"
                    "\"repetitions\":12,\"amount\":0}]}");

    std::string error;
    auto parsed = DataFileFormat::Parse<Session>(json, error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->data.size(), 1u);
    EXPECT_EQ(parsed->data[0]->endTimeSerializable, 133000000600000000);
    // Writing the parsed container again compares all the fields at once, the ones not checked by
    // name included.
    EXPECT_EQ(DataFileFormat::Serialize(*parsed), json);
}

// Every length of number, and the ends of both integer types, written as std::to_string
// writes them; and a buffer reused from a longer text ends up holding this one alone.
TEST(DataFileFormat, SessionNumbersOfEveryLengthAreWrittenExactly) {
    std::vector<int64_t> longs = {0, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                                  -1};
    std::vector<int> ints = {0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1};
    // The loop has no condition because the exit must come before the step: 10^18 times ten would
    // overflow int64_t. The largest value made, 7 * 10^18, still fits below 2^63, which is about
    // 9.22 * 10^18.
    for (int64_t power = 1;; power *= 10) {
        // Each power gives the numbers on both sides of a change in length: 100 brings 100, 99,
        // 101, 700, -100 and -99, so two and three digits are covered with and without a sign.
        for (int64_t value : {power, power - 1, power + 1, 7 * power, -power, -(power - 1)}) {
            longs.push_back(value);
            // Only values an int can hold are added, so the cast below loses nothing. Of the group
            // at 10^9 just 7 * 10^9 is left out, and from 10^10 on none fits.
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                ints.push_back(static_cast<int>(value));
        }
        if (power == 1'000'000'000'000'000'000) break; // the last power of ten below 2^63
    }
    DataContainer<Session> container;
    std::string expected = "{\"lastSaveSinceEpoch\":0,\"data\":[";
    // Runs to the length of the longer list, so every value is written at least once: there are
    // 118 longs and 63 ints, and the index wraps round in the shorter one. The offsets give the
    // fields of a record different entries, so two fields swapped by the writer would show.
    for (size_t i = 0; i < std::max(longs.size(), ints.size()); ++i) {
        auto session = std::make_shared<Session>();
        session->id = ints[i % ints.size()];
        session->exerciseId = ints[(i + 1) % ints.size()];
        session->startTimeSerializable = longs[i % longs.size()];
        session->endTimeSerializable = longs[(i + 3) % longs.size()];
        session->repetitions = ints[(i + 2) % ints.size()];
        session->amount = ints[(i + 5) % ints.size()];
        if (i) expected += ",";
        expected += "{\"id\":" + std::to_string(session->id) +
                    ",\"exerciseId\":" + std::to_string(session->exerciseId) +
                    ",\"startTimeSerializable\":" + std::to_string(session->startTimeSerializable) +
                    ",\"endTimeSerializable\":" + std::to_string(session->endTimeSerializable) +
                    ",\"repetitions\":" + std::to_string(session->repetitions) +
                    ",\"amount\":" + std::to_string(session->amount) + "}";
        // The session is given away here, so the expected text has to be built from it before this
        // line.
        container.data.push_back(std::move(session));
    }
    expected += "]}";
    std::string text(expected.size() * 3, 'x');
    DataFileFormat::SerializeTo(container, text);
    EXPECT_EQ(text, expected);
}

// A record made new (nothing set but by its own defaults), as the file stores it: the anchor of
// the defaults a new exercise, set and routine start from, and of the keys' order.
TEST(DataFileFormat, EveryKindWritesItsKeysInFieldOrderAndANewRecordItsDefaults) {
    DataContainer<Exercise> exercises;
    exercises.data.push_back(std::make_shared<Exercise>());
    EXPECT_EQ(
        DataFileFormat::Serialize(exercises),
        "{\"lastSaveSinceEpoch\":0,\"data\":[{\"id\":-1,\"name\":\"\",\"defaultTime\":60,"
        "\"defaultSetupTime\":0,\"defaultReps\":1,\"defaultAmount\":1,\"amountSuffix\":\"kg\",\"type\":0,"
        "\"notes\":\"\",\"tags\":[],\"metronome\":false,\"metronomeTime\":1,\"reminderSound\":false,"
        "\"reminderSoundTime\":0}]}");
    DataContainer<SavedExerciseSet> sets;
    sets.data.push_back(std::make_shared<SavedExerciseSet>());
    // The same exercise twice in a row must be written twice and in this order; the list is a
    // sequence, not a set. The second record leaves its list empty, which is written as [] and not
    // left out.
    sets.data[0]->exerciseIds = {4, 4, 2};
    sets.data.push_back(std::make_shared<SavedExerciseSet>());
    EXPECT_EQ(DataFileFormat::Serialize(sets),
              "{\"lastSaveSinceEpoch\":0,\"data\":[{\"id\":-1,\"name\":\"\",\"exerciseIds\":[4,4,2],"
              "\"defaultReps\":3,\"autoContinue\":false,\"breakTime\":60,\"createdSerializable\":0},"
              "{\"id\":-1,\"name\":\"\",\"exerciseIds\":[],\"defaultReps\":3,\"autoContinue\":false,"
              "\"breakTime\":60,\"createdSerializable\":0}]}");
    DataContainer<Routine> routines;
    routines.data.push_back(std::make_shared<Routine>());
    routines.data[0]->lastDoneSerializable = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(DataFileFormat::Serialize(routines),
              "{\"lastSaveSinceEpoch\":0,\"data\":[{\"id\":-1,\"name\":\"\",\"exerciseIds\":[],"
              "\"lastDoneSerializable\":9223372036854775807,\"createdSerializable\":0}]}");
    // No records at all still gives both root keys, with an empty list.
    DataContainer<Session> empty;
    EXPECT_EQ(DataFileFormat::Serialize(empty), "{\"lastSaveSinceEpoch\":0,\"data\":[]}");
}

TEST(DataFileFormat, WhenASetOrRoutineWasMadeIsKeptAndOlderFilesReadAsNotKnown) {
    // This text has no createdSerializable, so the routine keeps the field's default of 0, which
    // stands for not known. The field beside it must still be read as given.
    const std::string older = "{\"lastSaveSinceEpoch\":0,\"data\":[{\"id\":3,\"name\":\"Legs\","
                              "\"exerciseIds\":[1],\"lastDoneSerializable\":5}]}";
    const auto routines = DataFileFormat::Read<Routine>(older, older.size());
    ASSERT_TRUE(routines.container) << routines.error;
    EXPECT_EQ(routines.container->data.at(0)->createdSerializable, 0);
    EXPECT_EQ(routines.container->data.at(0)->lastDoneSerializable, 5);

    DataContainer<SavedExerciseSet> sets;
    sets.data.push_back(std::make_shared<SavedExerciseSet>());
    sets.data[0]->createdSerializable = 134259972000000000;
    const std::string text = DataFileFormat::Serialize(sets);
    // The second argument is how many bytes may be touched counting from the start of the text.
    // Passing the text's own size says that there is no room behind it.
    const auto read = DataFileFormat::Read<SavedExerciseSet>(text, text.size());
    ASSERT_TRUE(read.container) << read.error;
    EXPECT_EQ(read.container->data.at(0)->createdSerializable, 134259972000000000);
}

TEST(DataFileFormat, ExerciseFloatsUseShortestForm) {
    DataContainer<Exercise> container;
    auto exercise = std::make_shared<Exercise>();
    exercise->defaultTime = 0.1f;
    exercise->tags = {"a\"b", "c"};
    container.data.push_back(exercise);
    const std::string json = DataFileFormat::Serialize(container);
    // As a double, 0.1f is 0.10000000149..., and a writer that widened it first would put those
    // digits in the file. The comma in the searched text is what tells the short form from the
    // long one.
    EXPECT_NE(json.find("\"defaultTime\":0.1,"), std::string::npos) << json;
    std::string error;
    auto parsed = DataFileFormat::Parse<Exercise>(json, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->data[0]->defaultTime, 0.1f);
    EXPECT_EQ(parsed->data[0]->tags, (std::vector<std::string>{"a\"b", "c"}));
}

// Every finite float must come back bit for bit; rounding the text through a double first
// gets some of them wrong.
TEST(DataFileFormat, FloatsReadBackBitForBit) {
    DataContainer<Exercise> container;
    // A fixed seed gives the same floats on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The ends of the range and the odd ones: the smallest normal and denormal floats, negative
    // zero, and 2^24 + 1, the first whole number a float cannot hold, which is stored as 16777216.
    std::vector<float> values = {std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -0.0f,
                                 1e-10f,
                                 16777217.0f};
    while (values.size() < 20000) {
        // Random bits, not random numbers, so that all exponents turn up, tiny and huge alike. The
        // cast is needed because the generator's result type may be wider than 32 bits, and
        // bit_cast takes only types of equal size.
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        // NaN and the infinities are passed over, as the file has no form for them and they would
        // come back as 0.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        auto exercise = std::make_shared<Exercise>();
        exercise->defaultTime = f;
        container.data.push_back(exercise);
    }
    std::string error;
    auto parsed = DataFileFormat::Parse<Exercise>(DataFileFormat::Serialize(container), error);
    ASSERT_TRUE(parsed) << error;
    // The bits are compared, not the values: -0.0f == 0.0f holds, so a lost sign would go
    // unnoticed.
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(parsed->data[i]->defaultTime), std::bit_cast<uint32_t>(values[i]))
            << values[i];
}

TEST(DataFileFormat, StringsAreEscapedAndInvalidUtf8IsRepaired) {
    DataContainer<Exercise> container;
    auto exercise = std::make_shared<Exercise>();
    exercise->name = "tab\there\nline \\ \"q\" \x01 caf\xC3\xA9 bad\xFF\xC3 end";
    exercise->notes = "\xE2\x82"; // a truncated sequence at the very end
    container.data.push_back(exercise);
    const std::string json = DataFileFormat::Serialize(container);
    EXPECT_EQ(json.find('\n'), std::string::npos) << "a raw line break would split the file's line";
    EXPECT_NE(json.find(R"(tab\there\nline \\ \"q\" \u0001 caf)"), std::string::npos) << json;
    std::string error;
    auto parsed = DataFileFormat::Parse<Exercise>(json, error);
    ASSERT_TRUE(parsed) << error << "\n" << json;
    // Each bad byte becomes one replacement character, EF BF BD, so FF and C3 give two.
    EXPECT_EQ(parsed->data[0]->name,
              "tab\there\nline \\ \"q\" \x01 caf\xC3\xA9 bad\xEF\xBF\xBD\xEF\xBF\xBD end");
    // The two bytes of the cut-off sequence also count one by one and give two replacement
    // characters, not one for the whole sequence. The repair must not look past the end of the
    // string to find the third byte.
    EXPECT_EQ(parsed->data[0]->notes, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(DataFileFormat, NonFiniteFloatsAreWrittenAsZeroSoTheFileStaysReadable) {
    DataContainer<Exercise> container;
    auto exercise = std::make_shared<Exercise>();
    // JSON has no number for NaN or infinity; written as such, they would make the record
    // unreadable at the next start.
    exercise->defaultTime = std::numeric_limits<float>::quiet_NaN();
    exercise->metronomeTime = std::numeric_limits<float>::infinity();
    container.data.push_back(exercise);
    std::string error;
    auto parsed = DataFileFormat::Parse<Exercise>(DataFileFormat::Serialize(container), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->data[0]->defaultTime, 0.0f);
    EXPECT_EQ(parsed->data[0]->metronomeTime, 0.0f);
}

// What a lenient read of one text gives: how many records it keeps, leaves out and changes;
// records -1 means the whole text is damaged.
struct SessionCase {
    const char* what;
    std::string json;
    int records;
    int skipped = 0;
    int adjusted = 0;
};
constexpr int damaged = -1;

// A session record as the writer writes it, with `inside` after its first field and `atEnd`
// after its last.
std::string Written(std::string_view inside, std::string_view atEnd) {
    // What is passed in brings its own leading comma: Written(",\"x\":1", "") starts
    // {"id":1,"x":1,"exerciseId":2. With two empty strings the result is exactly the form the
    // writer produces.
    return R"({"id":1)" + std::string(inside) +
           R"(,"exerciseId":2,"startTimeSerializable":133000000000000000,"endTimeSerializable":133000000600000000,"repetitions":12,"amount":0)" +
           std::string(atEnd) + "}";
}

std::vector<SessionCase> SessionCases() {
    // A good record placed behind a bad one. A row that expects 1 kept and 1 skipped therefore
    // shows that reading went on after the bad record, not just that it was noticed.
    const std::string one = R"({"id":1,"exerciseId":1})";
    // How far a fault reaches depends on where it lies. A known key given twice costs its record,
    // the same at the root damages the whole text, and a repeated unknown key costs nothing. Whole
    // numbers are judged by value: 600e-1 is 60 and is taken, 1.5 and 2147483648, one more than an
    // int holds, are not. Times are clamped instead: 2650467743999999999 is kept as it is, and one
    // more counts as one adjusted value.
    return {
        // Leniency: what another writer (or an older version of ours) may produce.
        {"keys in any order", R"({"data":[{"amount":2,"id":5,"exerciseId":1}],"lastSaveSinceEpoch":3})", 1},
        {"unknown keys at every level",
         R"({"v":{"x":[1,{"y":null}]},"lastSaveSinceEpoch":0,"data":[{"id":1,"extra":[[[]]],"note":"n"}]})",
         1},
        {"missing keys keep defaults", R"({"data":[{"id":1}]})", 1},
        {"escaped key", R"({"data":[{"\u0069d":7}]})", 1},
        {"integer written as 60.0", R"({"data":[{"id":1,"repetitions":60.0}]})", 1},
        {"integer written as 6e1", R"({"data":[{"id":1,"repetitions":6e1}]})", 1},
        {"integer written as 600e-1", R"({"data":[{"id":1,"repetitions":600e-1}]})", 1},
        {"negative zero", R"({"data":[{"id":-0}]})", 1},
        {"int extremes", R"({"data":[{"id":-2147483648,"exerciseId":2147483647}]})", 1},
        {"whitespace between tokens", " { \"data\" : [ { \"id\" : 1 } ] } ", 1},
        {"empty object", "{}", 0},
        {"duplicate unknown key", R"({"x":1,"x":2,"data":[{"id":1,"y":1,"y":2}]})", 1},
        // One record unreadable: it is left out, the others stay.
        {"no id", R"({"data":[{"exerciseId":1},)" + one + "]}", 1, 1},
        {"record is a number", R"({"data":[1,)" + one + "]}", 1, 1},
        {"record is null", R"({"data":[null,)" + one + "]}", 1, 1},
        {"string in an int field", R"({"data":[{"id":"1"},)" + one + "]}", 1, 1},
        {"bool in an int field", R"({"data":[{"id":2,"amount":true},)" + one + "]}", 1, 1},
        {"null in an int field", R"({"data":[{"id":2,"amount":null},)" + one + "]}", 1, 1},
        {"array in an int field", R"({"data":[{"id":2,"amount":[1,{"a":[]}]},)" + one + "]}", 1, 1},
        {"fraction in an int field", R"({"data":[{"id":2,"repetitions":1.5},)" + one + "]}", 1, 1},
        {"2^31 in an int field", R"({"data":[{"id":2147483648},)" + one + "]}", 1, 1},
        {"18 digits in an int field", R"({"data":[{"id":2,"repetitions":123456789012345678},)" + one + "]}",
         1, 1},
        {"large double in an int field", R"({"data":[{"id":2,"repetitions":1e300},)" + one + "]}", 1, 1},
        {"2^63 in a long field",
         R"({"data":[{"id":2,"startTimeSerializable":9223372036854775808},)" + one + "]}", 1, 1},
        {"2^64 in a long field",
         R"({"data":[{"id":2,"startTimeSerializable":18446744073709551616},)" + one + "]}", 1, 1},
        {"NaN", R"({"data":[{"id":2,"repetitions":NaN},)" + one + "]}", 1, 1},
        {"Infinity", R"({"data":[{"id":2,"repetitions":Infinity},)" + one + "]}", 1, 1},
        {"leading plus", R"({"data":[{"id":+1},)" + one + "]}", 1, 1},
        {"a key given twice", R"({"data":[{"id":1,"id":2},)" + one + "]}", 1, 1},
        // The written form with one key more: it must not pass as the written form.
        {"a written record with a key repeated inside", "{\"data\":[" + Written(R"(,"id":3)", "") + "]}", 0,
         1},
        {"a written record with a key repeated at its end",
         "{\"data\":[" + Written("", R"(,"amount":1)") + "]}", 0, 1},
        {"a written record with an unknown key inside", "{\"data\":[" + Written(R"(,"x":[1])", "") + "]}", 1},
        {"a written record", "{\"data\":[" + Written("", "") + "," + Written("", "") + "]}", 2},
        // Every key in order, but a value the written form never holds: read by the general reader.
        {"a written record with a count written as 1.2e1",
         R"({"data":[{"id":1,"exerciseId":2,"startTimeSerializable":1,"endTimeSerializable":2,"repetitions":1.2e1,"amount":0}]})",
         1},
        {"a written record with 2^31 as its count",
         R"({"data":[{"id":1,"exerciseId":2,"startTimeSerializable":1,"endTimeSerializable":2,"repetitions":2147483648,"amount":0}]})",
         0, 1},
        {"a written record with spaces around its values",
         R"({"data":[{"id": 1 ,"exerciseId":2,"startTimeSerializable":1,"endTimeSerializable":2,"repetitions":3, "amount":0 }]})",
         1},
        {"a key given twice, once escaped", R"({"data":[{"id":1,"amount":1,"\u0061mount":2},)" + one + "]}",
         1, 1},
        {"every record unreadable", R"({"data":[{},{},{"id":"x"}]})", 0, 3},
        {"10,000-deep arrays as a record", "{\"data\":" + Nested(10000) + "}", 0, 1},
        {"10,000-deep arrays in a field", R"({"data":[{"id":1,"amount":)" + Nested(10000) + "}]}", 0, 1},
        // Values clamped into range.
        {"FILETIMEs at the ends of int64",
         R"({"data":[{"id":1,"startTimeSerializable":-9223372036854775808,"endTimeSerializable":9223372036854775807}]})",
         1, 0, 2},
        {"FILETIME one past the year 9999",
         R"({"data":[{"id":1,"endTimeSerializable":2650467744000000000}]})", 1, 0, 1},
        {"FILETIME at the end of 9999", R"({"data":[{"id":1,"endTimeSerializable":2650467743999999999}]})",
         1},
        {"string stamp", R"({"lastSaveSinceEpoch":"1","data":[]})", 0, 0, 1},
        {"-Infinity stamp", R"({"lastSaveSinceEpoch":-Infinity,"data":[]})", 0, 0, 1},
        // Damage.
        {"empty text", "", damaged},
        {"truncated", R"({"lastSaveSinceEpoch":1,"data":[{"id":1,"exerciseId")", damaged},
        {"truncated after a record", R"({"lastSaveSinceEpoch":1,"data":[{"id":1})", damaged},
        {"truncated after an unreadable record", R"({"data":[{"id":"x"},{"id":1})", damaged},
        {"two documents on one line", R"({"data":[]}{"data":[]})", damaged},
        {"trailing NUL bytes", std::string(R"({"data":[]})") + std::string(8, '\0'), damaged},
        {"trailing garbage", R"({"data":[]} x)", damaged},
        {"root is an array", "[]", damaged},
        {"root is a number", "12", damaged},
        {"data is an object", R"({"data":{}})", damaged},
        {"data given twice", R"({"data":[{"id":1}],"data":[{"id":2}]})", damaged},
        {"stamp given twice", R"({"lastSaveSinceEpoch":1,"data":[],"lastSaveSinceEpoch":2})", damaged},
        {"single quotes", R"({'data':[]})", damaged},
        {"10,000-deep arrays as the root", Nested(10000), damaged},
        // Valid JSON, skipped without recursion.
        {"10,000-deep arrays under an unknown key", "{\"x\":" + Nested(10000) + ",\"data\":[]}", 0},
        {"invalid UTF-8 in an unknown key's string", "{\"x\":\"\xC3\x28\",\"data\":[]}", damaged},
        {"unterminated string", R"({"data":[{"x":"abc}]})", damaged},
    };
}

TEST(DataFileFormat, OneRecordIsReadWholeOrLeftOutAndOnlyBrokenTextIsDamaged) {
    // A failed ASSERT in the loop ends the whole test, so the rows after it are not tried; a
    // failed EXPECT lets them run.
    for (const SessionCase& c : SessionCases()) {
        SCOPED_TRACE(c.what);
        const auto read = DataFileFormat::Read<Session>(c.json, c.json.size());
        // A damaged text has no container to look into, so all that can be checked is that there
        // is none and that a reason is given.
        if (c.records == damaged) {
            EXPECT_FALSE(read.container);
            EXPECT_FALSE(read.error.empty());
            continue;
        }
        ASSERT_TRUE(read.container) << read.error;
        EXPECT_EQ(read.container->data.size(), static_cast<size_t>(c.records));
        EXPECT_EQ(read.skippedRecords, static_cast<size_t>(c.skipped));
        EXPECT_EQ(read.adjustedValues, static_cast<size_t>(c.adjusted));
        // One note for each record left out and each value changed. This equality holds because
        // the rows stay at three or fewer; beyond MaxNotes the notes stop while the counts go on.
        EXPECT_EQ(read.notes.size(), static_cast<size_t>(c.skipped + c.adjusted));
        EXPECT_EQ(read.IsWhole(), c.skipped + c.adjusted == 0);
        // Whatever is kept reads back unchanged from our own writing.
        std::string error;
        // The strict Parse is used on purpose: it would refuse the text if a kept record still
        // held something unreadable. Comparing the two texts then shows that clamped values are
        // stable and not moved a second time.
        auto again = DataFileFormat::Parse<Session>(DataFileFormat::Serialize(*read.container), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(DataFileFormat::Serialize(*again), DataFileFormat::Serialize(*read.container));
    }
}

TEST(DataFileFormat, NotesNameTheRecordTheFieldAndWhy) {
    // Five records, counted from 0 in the notes by their place in the file and not among those
    // kept. Record 0 is good, 1 to 3 are left out, and 4 is kept with its time changed.
    const auto read = DataFileFormat::Read<Session>(
        R"({"data":[{"id":1},{"id":7,"amount":"x"},{"exerciseId":2},{"id":9,"id":9},)"
        R"({"id":4,"endTimeSerializable":-1}]})",
        0);
    ASSERT_TRUE(read.container);
    // Only records that were left out and whose id is known are listed: record 2 has no id to
    // give, and record 4 was merely adjusted.
    EXPECT_EQ(read.skippedIds, (std::vector<int>{7, 9}));
    ASSERT_EQ(read.notes.size(), 4u);
    // Just the start is compared, which fixes the record, its id and the field but leaves the
    // wording of the reason free.
    EXPECT_TRUE(read.notes[0].starts_with("record 1 (id 7): \"amount\" ")) << read.notes[0];
    EXPECT_EQ(read.notes[1], "record 2: it has no \"id\"");
    EXPECT_EQ(read.notes[2], "record 3 (id 9): \"id\" given twice");
    EXPECT_TRUE(read.notes[3].starts_with("record 4 (id 4): \"endTimeSerializable\" -1 lies outside"))
        << read.notes[3];
    // The last record kept is the one with id 4, and its time of -1 has been raised to 0, the low
    // end of the range.
    EXPECT_EQ(read.container->data.back()->endTimeSerializable, 0);

    // A file of unreadable records logs a bounded number of lines; the counts say the rest.
    std::string many = R"({"data":[)";
    // Builds {},{},{} and so on, with a comma before each object but the first. None has an id, so
    // all thousand are unreadable.
    for (int i = 0; i < 1000; ++i)
        many += i ? ",{}" : "{}";
    many += "]}";
    const auto manyRead = DataFileFormat::Read<Session>(many, many.size());
    // The count must be exact even though the notes stop at their limit; it is the only sign of
    // how much was lost.
    EXPECT_EQ(manyRead.skippedRecords, 1000u);
    EXPECT_EQ(manyRead.notes.size(), DataFileFormat::ReadResult<Session>::MaxNotes);
}

TEST(DataFileFormat, TagsDropNullAndEmptyEntriesAndNothingElse) {
    // Null and empty entries are dropped and the record stays. A number among the tags, or null in
    // place of the list itself, is a wrong type and costs the record.
    const auto read = DataFileFormat::Read<Exercise>(
        R"({"data":[{"id":1,"tags":["a",null,"","b",null]},{"id":2,"tags":["a",1]},{"id":3,"tags":null}]})",
        0);
    ASSERT_TRUE(read.container) << read.error;
    ASSERT_EQ(read.container->data.size(), 1u);
    EXPECT_EQ(read.container->data[0]->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read.skippedIds, (std::vector<int>{2, 3}));
}

TEST(DataFileFormat, ReaderFillsTheFieldsItFinds) {
    std::string error;
    auto parsed = DataFileFormat::Parse<Session>(
        R"({"data":[{"amount":2,"x":{"id":9},"\u0069d":5,"repetitions":6e1,"exerciseId":-3}],"lastSaveSinceEpoch":4e0})",
        error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->lastSaveSinceEpoch, 4.0);
    ASSERT_EQ(parsed->data.size(), 1u);
    const Session& s = *parsed->data[0];
    EXPECT_EQ(s.id, 5);
    EXPECT_EQ(s.exerciseId, -3);
    EXPECT_EQ(s.repetitions, 60);
    EXPECT_EQ(s.amount, 2);
    // The key is absent from the text, so the field has its default.
    EXPECT_EQ(s.startTimeSerializable, 0);

    // Only three keys are given; the 60 seconds and the kg below come from the defaults of
    // Exercise.
    auto defaults = DataFileFormat::Parse<Exercise>(R"({"data":[{"id":4,"type":7,"name":"x"}]})", error);
    ASSERT_TRUE(defaults) << error;
    const Exercise& e = *defaults->data[0];
    EXPECT_EQ(e.id, 4);
    EXPECT_EQ(e.defaultTime, 60.0f);
    EXPECT_EQ(e.amountSuffix, "kg");
    EXPECT_EQ(static_cast<int>(e.type), 7) << "an unknown kind is kept, not fatal to the exercise";
    // A root with neither key is a valid, empty file and not an error, so the result can be
    // dereferenced.
    EXPECT_TRUE(DataFileFormat::Parse<Exercise>("{}", error)->data.empty());
}

TEST(DataFileFormat, FloatAndListFieldsRejectWhatTheyCannotHold) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"data":[{"id":1,"defaultTime":3.4e38}]})", true},
        {R"({"data":[{"id":1,"defaultTime":1e39}]})", false},
        {R"({"data":[{"id":1,"defaultTime":-1e39}]})", false},
        {R"({"data":[{"id":1,"defaultTime":1e-60}]})", true},
        {R"({"data":[{"id":1,"defaultTime":"60"}]})", false},
        {R"({"data":[{"id":1,"tags":["a",1]}]})", false},
        {R"({"data":[{"id":1,"tags":"a"}]})", false},
        {R"({"data":[{"id":1,"metronome":1}]})", false},
        {R"({"data":[{"id":1,"type":4.5}]})", false},
        {R"({"data":[{"id":1,"type":2147483648}]})", false},
        {R"({"data":[{"id":1,"name":"\ud800"}]})", false},
    };
    for (const auto& [json, ok] : cases) {
        std::string error;
        EXPECT_EQ(DataFileFormat::Parse<Exercise>(json, error).has_value(), ok) << json;
    }
    std::string error;
    EXPECT_FALSE(DataFileFormat::Parse<SavedExerciseSet>(R"({"data":[{"exerciseIds":[1,2.5]}]})", error));
    EXPECT_FALSE(DataFileFormat::Parse<Routine>(R"({"data":[{"exerciseIds":[1,null]}]})", error));
    EXPECT_FALSE(DataFileFormat::Parse<Routine>(R"({"data":[{"exerciseIds":[1,4294967296]}]})", error));
}

TEST(DataFileFormat, ParseFailureNamesTheRecordAndField) {
    std::string error;
    // Here the first record is fine and the second is not, and Parse still gives nothing. The
    // error counts from 0, so the second is record 1.
    EXPECT_FALSE(DataFileFormat::Parse<Session>(R"({"data":[{"id":1},{"id":1,"amount":"x"}]})", error));
    EXPECT_NE(error.find("record 1"), std::string::npos) << error;
    EXPECT_NE(error.find("\"amount\""), std::string::npos) << error;
}

TEST(DataFileFormat, ParsesInPlaceWhateverFollowsTheLine) {
    // The line sits in a larger buffer (a file's text); the bytes behind it belong to the
    // file and may be anything.
    const std::string line = R"({"lastSaveSinceEpoch":9,"data":[{"id":1,"exerciseId":2}]})";
    // Each tail would upset a reader that looked past the line: a second document, quotes that
    // open a string, NUL bytes, and backslashes that would escape what follows.
    for (const std::string& after :
         {std::string("\n"), std::string("\n{\"data\":[]}") + std::string(100, '"'), std::string(200, '\0'),
          std::string(100, '\\')}) {
        std::string buffer = line + after;
        // Makes sure of at least 64 spare bytes behind the text, enough for the parser to work in
        // the buffer itself.
        buffer.reserve(buffer.size() + 64);
        // The view ends with the line, while the capacity covers the whole buffer. The two agree
        // because the view starts at the buffer's first byte; for a view that began later, the
        // skipped bytes would have to be taken off.
        auto read =
            DataFileFormat::Read<Session>(std::string_view(buffer).substr(0, line.size()), buffer.capacity());
        ASSERT_TRUE(read.IsWhole()) << read.error;
        EXPECT_EQ(read.container->data.at(0)->exerciseId, 2);
    }
    // Too little room behind the line: the parser works on a copy instead.
    auto read = DataFileFormat::Read<Session>(line, line.size() + 1);
    ASSERT_TRUE(read.IsWhole()) << read.error;
}

TEST(DataFileFormat, RecordsOutliveTheirContainerOrLiveInItsStorage) {
    std::string error;
    std::shared_ptr<Exercise> keptExercise;
    {
        auto parsed = DataFileFormat::Parse<Exercise>(R"({"data":[{"id":1},{"id":2}]})", error);
        ASSERT_TRUE(parsed) << error;
        // An exercise owns itself, so this handle alone keeps it alive when the container goes at
        // the end of the block.
        keptExercise = parsed->data[1];
    }
    EXPECT_EQ(keptExercise->id, 2);

    // The long list's handles own nothing; whatever holds the storage keeps them valid, a copy
    // of the container included.
    std::optional<DataContainer<Session>> copy;
    {
        auto parsed = DataFileFormat::Parse<Session>(R"({"data":[{"id":1},{"id":2}]})", error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_FALSE(DataContainer<Session>::OwnsItself(parsed->data[1]));
        EXPECT_FALSE(parsed->storage.empty());
        // The copy must be made while parsed still exists. It takes over a share in the storage
        // along with the handles; a copy of data[1] alone would point into freed memory after the
        // block.
        copy = *parsed;
    }
    EXPECT_EQ(copy->data[1]->id, 2);
}

TEST(DataFileFormat, FirstLineSkipsTheByteOrderMarkAndEndsAtAnyLineEnd) {
    // The text on the left, its first line on the right. Only one whole mark is dropped: the first
    // of two goes and the second stays, and two of its three bytes are ordinary text. Some
    // literals are split because a, b and c are hex digits, and \xBF followed directly by abc
    // would be read as one long escape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc\n", "abc"},
        {"abc\r\ndef", "abc"},
        {"abc\rdef", "abc"},
        {"\nabc", ""},
        {"\xEF\xBB\xBF"
         "abc\n",
         "abc"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB"
         "abc",
         "\xEF\xBB"
         "abc"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "abc",
         "\xEF\xBB\xBF"
         "abc"},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(DataFileFormat::FirstLine(text), line) << text;
}

} // namespace
