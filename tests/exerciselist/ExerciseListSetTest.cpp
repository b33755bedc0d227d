/*
 * Checks the headers that divide the exercise list into groups: the two lines of text on them, and
 * the collapsing with its stored state. A test saves records straight to the store and picks a
 * sorting, which forms the groups. Later changes to the clock or the preferences are followed by
 * UpdateList, after which the headers are read afresh by index.
 */
#include "exerciselist/ExerciseListSet.h"

#include <gtest/gtest.h>

#include "ExerciseListTestBed.h"

namespace {

using Sorting = ExerciseList::Sorting;

class ExerciseListSetTest : public ExerciseListTest {
  protected:
    std::vector<std::string> Titles() const {
        std::vector<std::string> out;
        for (const auto& header : list->headers())
            out.push_back(header->setLabelTop()->text + " / " + header->setLabelBottom()->text);
        return out;
    }
    ExerciseListSet& Header(size_t index) { return *list->headers().at(index); }
    // A visible down arrow means that the group is open.
    bool ArrowDown(size_t index) {
        return Header(index).header()->Find(ExerciseListSet::collapseArrowDownName)->IsShown();
    }
};

TEST_F(ExerciseListSetTest, EveryKindOfGroupSaysWhatItHolds) {
    // Two exercises share the tag while the set below has one member, which covers both "2
    // exercises" and "1 exercise". The empty names bring out the "Unnamed" titles.
    Exercise& squat = SaveExercise(store, {.name = "Squat", .tags = {"Legs"}});
    SaveExercise(store, {.name = "Lunge", .tags = {"Legs"}});
    SaveSavedSet(store, {.name = "", .exerciseIds = {squat.id}, .defaultReps = 2});
    SaveSavedSet(store, {.name = "Empty"});
    SaveRoutine(store, {.name = "", .exerciseIds = {}});

    list->SetSorting(Sorting::Tag);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Legs / 2 exercises"}));
    list->SetSorting(Sorting::SavedSetsAsSets);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Unnamed Exercise Set / 2 repetitions of 1 exercise",
                                                  "Empty / There are no exercises in this set"}));
    list->SetSorting(Sorting::Routine);
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Unnamed Routine / There are no exercises in this routine"}));
}

TEST_F(ExerciseListSetTest, TodaysWorkoutIsCurrentForHalfAnHourAfterItsLastSession) {
    Exercise& plank = SaveExercise(store, {.name = "Plank"});
    const DateTime now = DateTime::Now(bed.clock);
    // The session ended one minute ago. Advancing 28 minutes makes that 29, inside the half hour,
    // and 2 more make it 31, just past it.
    SaveSession(store, {.exerciseId = plank.id, .start = now.AddSeconds(-120), .end = now.AddSeconds(-60)});
    list->SetSorting(Sorting::LastDone);
    ASSERT_EQ(list->headers().size(), 1u);
    EXPECT_TRUE(Titles()[0].starts_with("Current workout / ")) << Titles()[0];
    bed.clock.AdvanceSeconds(28 * 60); // 29 minutes after its end
    list->UpdateList();
    EXPECT_TRUE(Titles()[0].starts_with("Current workout / ")) << Titles()[0];
    bed.clock.AdvanceSeconds(2 * 60); // 31
    list->UpdateList();
    EXPECT_TRUE(Titles()[0].starts_with("Today's last workout / ")) << Titles()[0];
}

TEST_F(ExerciseListSetTest, ACollapsedGroupIsStoredAndSurvivesARebuildAndAnEmptyOneStaysOpen) {
    Exercise& squat = SaveExercise(store, {.name = "Squat", .tags = {"Legs"}});
    SavedExerciseSet& empty = SaveSavedSet(store, {.name = "Empty"});
    SavedExerciseSet& full = SaveSavedSet(store, {.name = "Full", .exerciseIds = {squat.id}});
    list->SetSorting(Sorting::SavedSetsAsSets);
    EXPECT_FALSE(bed.preferences.HasKey(ExerciseList::SavedExerciseSetCollapseKey(full.id)))
        << "a group never touched stores nothing";
    ASSERT_EQ(list->headers().size(), 2u);
    // Finds the group by its set, so the test does not depend on the order of the two headers.
    const size_t fullAt = Header(0).associatedSavedExerciseSet() == &full ? 0 : 1;
    Header(fullAt).OnPressedToggleCollapse();
    EXPECT_TRUE(Header(fullAt).IsCollapsed());
    EXPECT_FALSE(ArrowDown(fullAt));
    // The item is hidden but still a child of the group, so opening it again has something to
    // show.
    EXPECT_FALSE(Header(fullAt).itemParent()->Child(0)->IsShown());
    EXPECT_EQ(bed.preferences.GetInt(ExerciseList::SavedExerciseSetCollapseKey(full.id), 0), 1);

    list->UpdateList();
    // The index is worked out again, because the rebuild may have changed the headers.
    const size_t again = Header(0).associatedSavedExerciseSet() == &full ? 0 : 1;
    EXPECT_TRUE(Header(again).IsCollapsed()) << "kept across a rebuild";

    // Stores a collapsed state for the empty group by hand; the rebuild has to disregard it, since
    // a group without items has just its message to show.
    bed.preferences.SetInt(ExerciseList::SavedExerciseSetCollapseKey(empty.id), 1);
    list->UpdateList();
    const size_t emptyAt = Header(0).associatedSavedExerciseSet() == &empty ? 0 : 1;
    EXPECT_FALSE(Header(emptyAt).IsCollapsed()) << "its message stays in sight";
    EXPECT_TRUE(ArrowDown(emptyAt));
}

} // namespace
