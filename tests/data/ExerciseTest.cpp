/*
 * Pins the values that a newly constructed exercise and saved set carry, and what each kind of
 * exercise supports. The capability test changes nothing but the type of a default exercise, so
 * differences between rows come from the kind alone. Its table also covers the caption shown for
 * each kind and the answers for numbers that name no kind.
 */
#include "data/Exercise.h"

#include <gtest/gtest.h>

#include "data/SavedExerciseSet.h"

namespace {

using Type = Exercise::ExerciseType;

TEST(Exercise, NewRecordDefaults) {
    const Exercise e;
    EXPECT_EQ(e.id, -1);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.defaultTime, 60.0f);
    EXPECT_EQ(e.defaultSetupTime, 0.0f);
    EXPECT_EQ(e.defaultReps, 1);
    EXPECT_EQ(e.defaultAmount, 1);
    EXPECT_EQ(e.amountSuffix, "kg");
    EXPECT_EQ(e.type, Type::EnduranceTime);
    EXPECT_EQ(e.notes, "");
    EXPECT_TRUE(e.tags.empty());
    EXPECT_FALSE(e.metronome);
    EXPECT_EQ(e.metronomeTime, 1.0f);
    EXPECT_FALSE(e.reminderSound);
    EXPECT_EQ(e.reminderSoundTime, 0.0f);
}

TEST(Exercise, NewSavedSetDefaults) {
    const SavedExerciseSet s;
    EXPECT_EQ(s.id, -1);
    EXPECT_EQ(s.name, "");
    EXPECT_TRUE(s.exerciseIds.empty());
    EXPECT_EQ(s.defaultReps, 3);
    EXPECT_FALSE(s.autoContinue);
    EXPECT_EQ(s.breakTime, 60);
    // Three default rounds of no members still count as zero exercises.
    EXPECT_EQ(s.ExerciseCount(), 0);
}

// One row per kind, columns as the capability table: time, count, amount, timer, setup,
// metronome, reminder, maximum time; then the editor's caption.
TEST(Exercise, CapabilitiesFollowTheKind) {
    struct Row {
        int type;
        bool time, count, amount, timer, setup, metronome, reminder, maximum;
        const char* caption;
    };
    const Row rows[] = {
        {0, true, false, false, false, true, true, true, true, "Endurance (time)"},
        {1, false, true, false, false, true, true, false, true, "Endurance (count)"},
        {2, false, true, false, false, false, true, false, false, "Mobility (count)"},
        {3, true, false, false, false, false, true, false, false, "Practice (time)"},
        {4, true, false, false, true, true, true, false, false, "Consistency (timer)"},
        {5, false, true, true, false, false, true, false, true, "Endurance (amount)"},
        // A kind outside 0..5 from a damaged file has no capabilities.
        {6, false, false, false, false, false, false, false, false, ""},
        {-1, false, false, false, false, false, false, false, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        Exercise e;
        // The kind is set from its raw number, so the table fixes the numeric values as well as
        // the capabilities. Reordering the enum would fail here even if each name kept its
        // behaviour.
        e.type = static_cast<Type>(r.type);
        EXPECT_EQ(e.hasTime(), r.time);
        EXPECT_EQ(e.hasCount(), r.count);
        EXPECT_EQ(e.hasAmount(), r.amount);
        EXPECT_EQ(e.hasTimer(), r.timer);
        EXPECT_EQ(e.hasSetupTime(), r.setup);
        EXPECT_EQ(e.hasMetronome(), r.metronome);
        EXPECT_EQ(e.hasReminderSound(), r.reminder);
        EXPECT_EQ(e.hasMaximumTime(), r.maximum);
        // The text is compared, not the pointer. An unknown kind must give an empty string, since
        // a null pointer would not match it.
        EXPECT_STREQ(Exercise::TypeCaption(e.type), r.caption);
    }
}

} // namespace
