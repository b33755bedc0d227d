/*
 * Checks the exercise list from its stored settings up to its rows. The first tests need no list:
 * they pin the names, numbers and preference keys that sortings and collapsed groups are stored
 * under. The rest use the fixture's list, save records into its store, pick a sorting and compare
 * the entries, headers and child widgets that come out. The last one puts a real sort bar on that
 * list and follows a press through both.
 */
#include "exerciselist/ExerciseList.h"

#include <gtest/gtest.h>

#include "ExerciseListTestBed.h"
#include "exerciselist/ExerciseListSortInterface.h"
#include "platform/ui/Image.h"

namespace {

using Sorting = ExerciseList::Sorting;

TEST(ExerciseListSortings, AreStoredByNameAndANumberStandsForItsValue) {
    const std::pair<Sorting, const char*> named[] = {
        {Sorting::LastDone, "LastDone"},
        {Sorting::Tag, "Tag"},
        {Sorting::Alphabetical, "Alphabetical"},
        {Sorting::ExerciseType, "ExerciseType"},
        {Sorting::Routine, "Routine"},
        {Sorting::SavedSetsAsSets, "SavedSetsAsSets"},
        {Sorting::SavedSetsAsItems, "SavedSetsAsItems"},
    };
    // Both directions are checked against the same table, so a name that is written can also be
    // read back.
    for (const auto& [sorting, name] : named) {
        EXPECT_EQ(ExerciseList::SortingName(sorting), name);
        EXPECT_EQ(ExerciseList::ParseSorting(name), sorting) << name;
    }
    // A value without a name is written as its digits and read back from them, so ParseSorting can
    // return a sorting that is none of the named ones. Callers have to cope with that.
    EXPECT_EQ(ExerciseList::SortingName(static_cast<Sorting>(9)), "9");
    EXPECT_EQ(ExerciseList::ParseSorting("2"), Sorting::Alphabetical);
    EXPECT_EQ(ExerciseList::ParseSorting("9"), static_cast<Sorting>(9));
    // The match is exact: other case, empty text, and blanks or letters around a number or name
    // are all refused.
    for (const char* refused : {"lastdone", "", " 2", "2x", "Alphabetical "})
        EXPECT_EQ(ExerciseList::ParseSorting(refused), std::nullopt) << '"' << refused << '"';
}

// A tag's key is made from its text, a routine's and a saved set's from a number. Changing any of
// these strings would leave the collapse states already stored under the old keys unread.
TEST(ExerciseListSortings, ACollapsedGroupIsKeptUnderTheseKeys) {
    EXPECT_STREQ(ExerciseList::todaysLastWorkoutCollapseKey, "_TodaysLastWorkout-CollapsePreference");
    EXPECT_EQ(ExerciseList::TagCollapseKey("Legs"), "Legs-CollapsePreference");
    EXPECT_EQ(ExerciseList::RoutineCollapseKey(3), "Routine-3-CollapsePreference");
    EXPECT_EQ(ExerciseList::SavedExerciseSetCollapseKey(12), "SavedExerciseSet-12-CollapsePreference");
}

TEST_F(ExerciseListTest, AStoredSortingThatIsNoNameIsLoggedAndReplaced) {
    const char* key = "SomeListSorting";
    // Three cases in turn: a missing key gives the fallback, a known name gives its sorting, and
    // an unknown name gives the fallback, logs the message once and overwrites the stored text.
    // The next read then finds a valid name and has nothing to log.
    EXPECT_EQ(ExerciseList::StoredSorting(bed.preferences, bed.log, key, Sorting::Alphabetical, "unknown"),
              Sorting::Alphabetical);
    EXPECT_FALSE(bed.preferences.HasKey(key)) << "a missing key is not written";
    bed.preferences.SetString(key, "Tag");
    EXPECT_EQ(ExerciseList::StoredSorting(bed.preferences, bed.log, key, Sorting::Alphabetical, "unknown"),
              Sorting::Tag);
    EXPECT_EQ(bed.log.Count("unknown"), 0);
    bed.preferences.SetString(key, "Sideways");
    EXPECT_EQ(ExerciseList::StoredSorting(bed.preferences, bed.log, key, Sorting::Alphabetical, "unknown"),
              Sorting::Alphabetical);
    EXPECT_EQ(bed.log.Count("unknown"), 1);
    EXPECT_EQ(bed.preferences.GetString(key, ""), "Alphabetical");
}

TEST_F(ExerciseListTest, EachSortingMakesTheRowsItStandsFor) {
    Exercise& squat = SaveExercise(store, {.name = "squat", .tags = {"Legs"}});
    Exercise& lunge = SaveExercise(store, {.name = "Lunge", .tags = {"Legs", "Balance"}});
    Exercise& plank = SaveExercise(store, {.name = "Plank"});
    SavedExerciseSet& core = SaveSavedSet(store, {.name = "Core", .exerciseIds = {plank.id, squat.id}});
    SaveSavedSet(store, {.name = "Empty"});
    // A routine's ids may name an exercise or a saved set; 99 names neither.
    SaveRoutine(store, {.name = "Morning", .exerciseIds = {lunge.id, core.id, 99}});

    list->SetSorting(Sorting::Alphabetical);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"exercise Lunge", "exercise Plank", "exercise squat"}));
    EXPECT_TRUE(list->headers().empty());
    EXPECT_EQ(root->ChildCount(), 3u);

    list->SetSorting(Sorting::Tag);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Balance-CollapsePreference", "Legs-CollapsePreference",
                                                "Untagged-CollapsePreference"}));
    // Three exercises make four entries, since Lunge has two tags and appears under both: Balance
    // holds Lunge, Legs holds squat and Lunge, Untagged holds Plank.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"exercise Lunge", "exercise squat", "exercise Lunge",
                                                   "exercise Plank"}));
    EXPECT_EQ(root->ChildCount(), 3u) << "the entries lie in their headers";

    list->SetSorting(Sorting::Routine);
    EXPECT_EQ(Keys(), (std::vector<std::string>{ExerciseList::RoutineCollapseKey(0)}));
    // The number after @ is the place in the routine's id list. The unknown id keeps place 2, so
    // the places of the others still match the stored list.
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"exercise Lunge in routine Morning @0",
                                        "set Core in routine Morning @1", "nothing in routine Morning @2"}))
        << "an id that names nothing still gets its entry";

    list->SetSorting(Sorting::SavedSetsAsSets);
    // Here a set is a header and its exercises are the entries, numbered by their place in the
    // set. As items, further down, the set itself is the single entry.
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"exercise Plank in set Core @0", "exercise squat in set Core @1"}));
    EXPECT_EQ(list->headers().size(), 2u) << "an empty set has its header";

    list->SetSorting(Sorting::SavedSetsAsItems);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"set Core @0"})) << "but no entry";

    // ExerciseType and a number without a name both build nothing, but the rows of the sorting
    // before them must still go.
    for (Sorting nothing : {Sorting::ExerciseType, static_cast<Sorting>(9)}) {
        list->SetSorting(nothing);
        EXPECT_TRUE(list->items().empty());
        EXPECT_EQ(root->ChildCount(), 0u);
    }
}

TEST_F(ExerciseListTest, EveryBuildStartsAfreshAndOnlyAReturnAfterTheFirstFrameRebuilds) {
    SaveExercise(store, {.name = "Plank"});
    list->SetSorting(Sorting::LastDone);
    // Builds again over the same store: one exercise must still give one item and one child, so
    // old rows are replaced and not added to.
    list->UpdateList();
    EXPECT_EQ(list->items().size(), 1u);
    EXPECT_EQ(root->ChildCount(), 1u);
    SaveExercise(store, {.name = "Squat"});
    // Saving Squat doesn't change the rows by itself; they stay as they were until a rebuild.
    list->OnApplicationReturned(0);
    EXPECT_EQ(list->items().size(), 1u) << "still starting: the list is built once the app runs";
    list->OnApplicationReturned(5);
    EXPECT_EQ(list->items().size(), 2u);
    EXPECT_EQ(root->ChildCount(), 2u);
    list->ClearList();
    EXPECT_TRUE(list->items().empty());
    EXPECT_EQ(root->ChildCount(), 0u);
}

TEST_F(ExerciseListTest, TheSortBarSwitchesTheListBetweenItsTwoEventsAndMarksTheSortingShown) {
    auto prefab = Widget::Create<Button>("Button");
    prefab->Add<Image>(ExerciseListSortInterface::imageName);
    auto bar = Widget::Create("SortBar");
    // A local, so it is destroyed before the fixture's list, which it is attached to.
    ExerciseListSortInterface sortBar(*bar, prefab, *list, mobileVibrate, nullptr);
    ASSERT_EQ(bar->ChildCount(), 6u);
    std::vector<std::string> captions;
    for (size_t i = 0; i < bar->ChildCount(); ++i)
        captions.push_back(dynamic_cast<Button*>(bar->Child(i))->caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"A-Z", "Tags", "Last done", "Routines", "Sets", "Sets"}));

    std::vector<std::string> events;
    sortBar.beforeSorting.Add([&](Sorting s) {
        // Reads the list's sorting inside the handler: "LastDone -> Alphabetical" proves that the
        // event comes while the old sorting is still in place.
        events.push_back("before " + ExerciseList::SortingName(list->sorting) + " -> " +
                         ExerciseList::SortingName(s));
    });
    sortBar.afterSorting.Add([&](Sorting s) { events.push_back("after " + ExerciseList::SortingName(s)); });
    scroll->SetVerticalNormalizedPosition(0.25f);
    dynamic_cast<Button*>(bar->Child(0))->Click();
    EXPECT_EQ(list->sorting, Sorting::Alphabetical);
    EXPECT_EQ(dynamic_cast<Image*>(sortBar.buttonImages().at(Sorting::Alphabetical).lock().get())->color,
              Color::White());
    EXPECT_EQ(dynamic_cast<Image*>(sortBar.buttonImages().at(Sorting::LastDone).lock().get())->color,
              Color::Black());
    // Switching leaves the scroll position alone; the second press on the same button is what
    // moves it to the top.
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.25f);
    dynamic_cast<Button*>(bar->Child(0))->Click(); // the sorting shown: to the top, nothing rebuilt
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"before LastDone -> Alphabetical", "after Alphabetical",
                                                "before Alphabetical -> Alphabetical"}));
    EXPECT_EQ(vibrator.requests.size(), 2u) << "a tap each";

    // A sorting turned off loses its button; the list shown falls back to the last done.
    list->SetSortingEnabled(Sorting::Alphabetical, false);
    // The call went to the list, yet the bar lost its button: the list passes the change on.
    // Alphabetical was the sorting shown, hence the fallback.
    EXPECT_EQ(bar->ChildCount(), 5u);
    EXPECT_EQ(list->sorting, Sorting::LastDone);
    EXPECT_EQ(sortBar.buttonImages().count(Sorting::Alphabetical), 0u);
}

} // namespace
