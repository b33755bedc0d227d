/*
 * Checks the CSV text built from a store's sessions: the header, line order, local times, number
 * formats and the quoting of names. Each test saves exercises and sessions through a real store in
 * a temporary folder, then compares single lines of a fresh export. Sessions must be added oldest
 * first, because the store puts each new one at the front and the export keeps that order.
 */
#include "text/CsvExport.h"

#include <gtest/gtest.h>

#include "support/ScopedTimeZone.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"

namespace {

class CsvExportTest : public ::testing::Test {
  protected:
    CsvExportTest() { store.Start(); }

    // The start is read in the time zone in force at the call. Negative seconds give an end before
    // the start.
    void AddSession(int exerciseId, const DateTimeFields& start, double seconds, int reps, int amount) {
        const DateTime begin = DateTime::Local(start);
        SaveSession(store, {.exerciseId = exerciseId,
                            .start = begin,
                            .end = begin.AddSeconds(seconds),
                            .repetitions = reps,
                            .amount = amount});
    }
    // Index 0 is the header. Lines are cut at every '\n', even inside quotes, and the index must
    // exist: a failed find gives npos, and npos + 1 starts again at 0.
    std::string Line(size_t index) {
        const std::string text = CsvExport::GetAllDataAsCSV(store);
        size_t start = 0;
        for (size_t i = 0; i < index; ++i)
            start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    }

    // Declared first, so the zone is set before the bed is built and outlives it.
    ScopedTimeZone zone{"Europe/Berlin"};
    StoreTestBed bed;
    // Bound to the bed's first store, so it dangles after bed.Restart().
    ExerciseManager& store = bed.store();
};

TEST_F(CsvExportTest, AnEmptyStoreGivesTheHeaderLineAlone) {
    EXPECT_EQ(CsvExport::GetAllDataAsCSV(store),
              "Date,Start Time,End Time,Exercise Name,Total Time,Repetitions,Amount\n");
}

TEST_F(CsvExportTest, OneLinePerSessionNewestFirstInLocalTime) {
    Exercise& plank = SaveExercise(store, {.name = "Plank"});
    AddSession(plank.id, {2024, 3, 5, 9, 7, 3, 0}, 61.5, 1, 0);
    // 3725 s is 1:02:05, so 23:59:00 becomes 01:01:05, while the date column keeps the start's
    // day.
    AddSession(plank.id, {2024, 3, 5, 23, 59, 0, 0}, 3725, 12, 20); // ends after midnight
    AddSession(plank.id, {2024, 3, 7, 10, 0, 0, 0}, 0.004, 0, 0);
    EXPECT_EQ(Line(1), "2024-03-07,10:00:00,10:00:00,Plank,0.00,0,0");
    EXPECT_EQ(Line(2), "2024-03-05,23:59:00,01:01:05,Plank,3725.00,12,20");
    // The end is 09:08:04.5: the clock time drops the fraction, the total keeps it.
    EXPECT_EQ(Line(3), "2024-03-05,09:07:03,09:08:04,Plank,61.50,1,0");
    {
        ScopedTimeZone elsewhere("America/New_York");
        EXPECT_EQ(Line(3), "2024-03-05,03:07:03,03:08:04,Plank,61.50,1,0") << "the device's zone now";
    }
}

TEST_F(CsvExportTest, NamesThatWouldBreakTheLineOrRunAsAFormulaAreQuoted) {
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"Squat, goblet", "\"Squat, goblet\""},
        {"The \"big\" one", "\"The \"\"big\"\" one\""},
        {"Two\nlines", "\"Two\nlines\""},
        {"Plain name", "Plain name"},
        {"", ""},
        // What a spreadsheet would run as a formula stays text behind a leading '.
        {"=HYPERLINK(\"http://x.example\",\"Plank\")",
         "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Plank\"\")\""},
        {"+1", "\"'+1\""},
        {"-10 kg plank", "\"'-10 kg plank\""},
        {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"\tTabbed", "\"'\tTabbed\""},
        {"\r=1+1", "\"'\r=1+1\""},
        {"Plank = core", "Plank = core"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvExport::CsvField(c.name), c.field) << c.name;
    Exercise& squat = SaveExercise(store, {.name = "Squat, goblet"});
    AddSession(squat.id, {2024, 3, 5, 9, 0, 0, 0}, 10, 5, 24);
    EXPECT_EQ(Line(1), "2024-03-05,09:00:00,09:00:10,\"Squat, goblet\",10.00,5,24");
    // Negative numbers are numbers: only the name is made safe.
    Exercise& formula = SaveExercise(store, {.name = "=1+1"});
    AddSession(formula.id, {2024, 3, 6, 9, 0, 0, 0}, -5, -3, -20);
    EXPECT_EQ(Line(1), "2024-03-06,09:00:00,08:59:55,\"'=1+1\",-5.00,-3,-20");
}

TEST_F(CsvExportTest, ASessionWhoseExerciseIsGoneGetsAnEmptyName) {
    // No exercise was saved, so id 42 finds none; both commas stay and the columns keep their
    // places.
    AddSession(42, {2024, 3, 5, 9, 0, 0, 0}, 10, 5, 0);
    EXPECT_EQ(Line(1), "2024-03-05,09:00:00,09:00:10,,10.00,5,0");
}

} // namespace
