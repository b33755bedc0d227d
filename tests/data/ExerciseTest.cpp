#include "data/Exercise.h"

#include <gtest/gtest.h>

namespace {

using Type = Exercise::ExerciseType;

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
