/*
 * Drives the one editor that serves both saved exercise sets and routines, through its widgets, as
 * a user would. A test opens a record by way of the navigator, taps rows and buttons by path, then
 * compares the record, the stored files and the preferences. Row edits and the automatic
 * continuation switch reach the record at once, while the name and the numbers wait for a save. A
 * test that opens several records leaves one by save, cancel or delete before it opens the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EditorsTestBed.h"
#include "platform/ui/Image.h"

namespace {

// Paths run from the set panel down by widget name. A misspelt one still compiles and shows up
// when a test looks it up.
constexpr const char* rows = "EditInterface/ExerciseListScroll/ExerciseListParent";
constexpr const char* save = "EditInterface/SaveCancelDeleteButtons/ButtonSave";
constexpr const char* cancel = "EditInterface/SaveCancelDeleteButtons/ButtonCancel";

// Keeps references to the store's own records instead of copies, so a test sees what the editor
// wrote without fetching them again. A reference must not be read once its record has been
// deleted.
class EditExerciseSetInterfaceTest : public ::testing::Test {
  protected:
    // The routine holds exercise a and then the set as a single step, which gives the tests a
    // routine that mixes both kinds.
    EditExerciseSetInterfaceTest()
        : a(t.AddExercise("a")), b(t.AddExercise("b")), c(t.AddExercise("c")),
          set(t.AddSet("Core", {a.id, b.id, c.id})), routine(t.AddRoutine("Morning", {a.id, set.id})) {}

    DragList& List() { return *t.SetPanel().FindAs<DragList>(rows); }
    // Reads the labels in row order, so comparing the result with exerciseIds tells whether the
    // shown rows and the stored ids still agree.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& row : List().Children())
            names.push_back(row->FindAs<Label>("Line/Texts/ExerciseNameLabel")->text);
        return names;
    }
    // The index counts the rows as they are at the moment of the tap, so a delete moves the later
    // ones up. The button has to be visible, as it would for a finger. A failed ASSERT leaves this
    // helper but not the test that called it.
    void TapRow(int index, const char* button) {
        Widget* row = List().Child(static_cast<size_t>(index));
        ASSERT_TRUE(row) << index;
        auto* tapped = row->FindAs<Button>(std::string("Line/") + button);
        ASSERT_TRUE(tapped && tapped->IsShownInHierarchy()) << button;
        tapped->Click();
    }
    // The row itself must exist. A button that is not found reads the same as a hidden one.
    bool RowButtonShown(int index, const char* button) {
        Widget* found = List().Child(static_cast<size_t>(index))->Find(std::string("Line/") + button);
        return found && found->IsShownInHierarchy();
    }
    void EditSet() { t.navigator.OpenSavedExerciseSetEditor(set.id, EditedRecord::Existing); }
    void EditRoutine() { t.navigator.OpenRoutineEditor(RoutineRef::Of(routine), EditedRecord::Existing); }
    // The add-exercise panel's entry whose name reads `name`.
    ExerciseListItemRoutineEdit* AddRowFor(const std::string& name) {
        // Entries of another type, or without a built row, are passed over. The first matching
        // name wins, and null means that the panel lists no such entry.
        for (const auto& item : t.setEditor().addExerciseList().items()) {
            auto* row = dynamic_cast<ExerciseListItemRoutineEdit*>(item.get());
            auto* label =
                row && row->row() ? row->row()->FindAs<Label>("Line/Texts/ExerciseNameLabel") : nullptr;
            if (label && label->text == name) return row;
        }
        return nullptr;
    }
    // Needs an entry whose row is built, which AddRowFor has already checked for the ones it
    // returns.
    Button& AddButtonOf(ExerciseListItemRoutineEdit& row) {
        return *dynamic_cast<Button*>(row.row()->FindDescendant("ButtonAdd"));
    }
    Image& AddMarkOf(ExerciseListItemRoutineEdit& row) {
        return *dynamic_cast<Image*>(row.row()->FindDescendant("ButtonImage"));
    }
    // Uses the panel's sort control, as a user would, and not the list's own field. A choice made
    // this way also ends up in the preferences.
    void Sort(ExerciseList::Sorting sorting) { t.setEditor().addExerciseSortInterface().SetSorting(sorting); }

    // Members are initialised in the order they are declared, whatever the constructor's list
    // says. The bed must come first, then the exercises, because the set and the routine read
    // their ids.
    EditorsTestBed t;
    Exercise& a;
    Exercise& b;
    Exercise& c;
    SavedExerciseSet& set;
    Routine& routine;
};

TEST_F(EditExerciseSetInterfaceTest, ShowsTheSetWithItsTextsNumbersAndRows) {
    // Written to the record before the editor opens, since the fields are filled on opening.
    set.autoContinue = true;
    set.breakTime = 45;
    EditSet();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.LabelAt(t.SetPanel(), "EditInterface/NameRow/NameInputLabel").text, "Set name:");
    EXPECT_EQ(t.Input(t.SetPanel(), "EditInterface/NameRow/NameInput").placeholder, "Unnamed Set");
    EXPECT_EQ(t.LabelAt(t.SetPanel(), "EditInterface/AreYouSureButtons/AreYouSureLabel").text,
              "Are you sure you want to delete this set?");
    EXPECT_EQ(t.SetPanel().FindAs<Button>("EditInterface/ButtonAddExercise")->caption,
              "Add exercise(s) to set");
    // No test code set this 3; it is what a set has when AddSet gives no number of rounds.
    EXPECT_EQ(t.Input(t.SetPanel(), "EditInterface/DefaultRepetitionsPanel/DefaultRepetitionsInput").text,
              "3");
    EXPECT_EQ(
        t.Input(t.SetPanel(), "EditInterface/AutoContinuePanel/BreakSecondsPanel/BreakSecondsInput").text,
        "45");
    EXPECT_TRUE(t.Shown(t.SetPanel(), "EditInterface/AutoContinueNote"));
    // The same widgets are used for the routine next, so its opening has to replace the set's
    // texts and hide the panels that belong to sets.
    t.TapSet(cancel);
    EditRoutine();
    // The set counts as one row with "Set: " before its name; its three members are not unfolded.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "Set: Core"}));
    EXPECT_EQ(t.LabelAt(t.SetPanel(), "AddExerciseInterface/TopBar/TitleArea/Title").text,
              "Add exercise(s) to routine:");
    EXPECT_FALSE(t.Shown(t.SetPanel(), "EditInterface/DefaultRepetitionsPanel"));
    EXPECT_FALSE(t.Shown(t.SetPanel(), "EditInterface/AutoContinuePanel"));
}

TEST_F(EditExerciseSetInterfaceTest, DuplicateDragAndRemoveKeepTheIdsInStepWithTheRows) {
    EditSet();
    TapRow(0, "ButtonDuplicate");
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{a.id, a.id, b.id, c.id})) << "the copy lands right after";
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a", "b", "c"}));
    TapRow(3, "ButtonDuplicate");
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{a.id, a.id, b.id, c.id, c.id}))
        << "the last row's copy is appended";
    // From a, a, b, c, c the first delete leaves a, b, c, c, so index 3 is now the last c and the
    // second delete leaves a, b, c.
    TapRow(0, "ButtonDelete");
    TapRow(3, "ButtonDelete");
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{a.id, b.id, c.id}));

    // The drop index is the row's final place: a lifted from a, b, c and dropped at 2 gives b, c,
    // a.
    ASSERT_TRUE(List().PickUp(0));
    EXPECT_EQ(t.dragWaits, 1) << "the back swipe waits for the fingers to lift";
    // The buttons of a lifted row are hidden for the length of the drag and come back with the
    // drop, which is checked below at the row's new index.
    EXPECT_FALSE(RowButtonShown(0, "ButtonDelete"));
    EXPECT_FALSE(RowButtonShown(0, "ButtonDuplicate"));
    ASSERT_TRUE(List().Drop(2));
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{b.id, c.id, a.id}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_TRUE(RowButtonShown(2, "ButtonDelete"));
    // The row controllers followed the drag: deleting the last row deletes a.
    TapRow(2, "ButtonDelete");
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{b.id, c.id}));
}

TEST_F(EditExerciseSetInterfaceTest, CancelRestoresTheListAndTheSwitchAndDropsTheName) {
    EditSet();
    // Has to be a copy, because the edits below change exerciseIds itself.
    const std::vector<int> before = set.exerciseIds;
    // The edits go from a, b, c to b, c, a by the drag, to c, a by the delete and to c, a, a by
    // the add. Cancel has to undo the whole chain, not just the last step.
    List().PickUp(0);
    List().Drop(2);
    TapRow(0, "ButtonDelete");
    t.TapSet("EditInterface/AutoContinuePanel/AutoContinueRow/ButtonToggleAutoContinue");
    // The switch is already on in the record here, so the false after cancel proves that it was
    // put back and not merely left alone.
    EXPECT_TRUE(set.autoContinue);
    t.Input(t.SetPanel(), "EditInterface/NameRow/NameInput").EndEdit("Renamed");
    t.TapSet("EditInterface/ButtonAddExercise");
    AddButtonOf(*AddRowFor("a")).Click();
    t.TapSet("AddExerciseInterface/TopBar/ButtonDone");
    t.TapSet(cancel);
    EXPECT_EQ(set.exerciseIds, before);
    EXPECT_FALSE(set.autoContinue);
    EXPECT_EQ(set.name, "Core");
    EXPECT_EQ(t.ShownScreen(), Screen::Main);
}

TEST_F(EditExerciseSetInterfaceTest, SavingCorrectsTheNumbersAndWritesTheSet) {
    // One text goes into both fields, and the results differ where the bounds do: rounds run from
    // 1 to 1000, the break from 1 to 900, so "1200" gives 1000 and 900. "99999999999" does not fit
    // a 32-bit int and must still end at the upper bound, and the spaces around " 7 " are ignored.
    struct Case {
        const char* typed;
        int reps;
        int breakTime;
    };
    // Beyond the bounds a number becomes the nearest bound, shown in its field before saving.
    for (const Case& entry : {Case{"1200", 1000, 900}, Case{"-5", 1, 1}, Case{"0", 1, 1},
                              Case{"99999999999", 1000, 900}, Case{" 7 ", 7, 7}}) {
        // Saving closes the editor, so it is opened again for each text, with the numbers of the
        // previous round stored in the set.
        EditSet();
        InputField& rounds =
            t.Input(t.SetPanel(), "EditInterface/DefaultRepetitionsPanel/DefaultRepetitionsInput");
        rounds.EndEdit(entry.typed);
        EXPECT_EQ(rounds.text, std::to_string(entry.reps)) << entry.typed;
        InputField& pause =
            t.Input(t.SetPanel(), "EditInterface/AutoContinuePanel/BreakSecondsPanel/BreakSecondsInput");
        // Assigned without EndEdit, so nothing has corrected the text yet and the save has to
        // bring it within bounds by itself.
        pause.text = entry.typed; // typed while automatic continuation is off
        t.TapSet(save);
        EXPECT_EQ(set.defaultReps, entry.reps) << entry.typed;
        EXPECT_EQ(set.breakTime, entry.breakTime) << entry.typed;
    }
    // The last text was " 7 ", so finding a 7 in the file shows that the save reached the disk and
    // not just the record in memory.
    EXPECT_NE(t.bed.ReadFile(ExerciseManager::savedExerciseSetFile).find("\"breakTime\":7"),
              std::string::npos);
}

TEST_F(EditExerciseSetInterfaceTest, RoundsOrABreakItCannotHoldKeepTheSetUnsaved) {
    // Known starting values, different from what is typed below, so that a kept number can be told
    // from a written one.
    set.defaultReps = 3;
    set.breakTime = 20;
    const std::string roundsPath = "EditInterface/DefaultRepetitionsPanel/DefaultRepetitionsInput";
    // A fraction, a word and an empty field give no whole number, so there is no nearest bound to
    // move to, as there was for "-5". The text is refused instead of corrected.
    for (const char* typed : {"1.5", "abc", ""}) {
        EditSet();
        t.Input(t.SetPanel(), "EditInterface/NameRow/NameInput").EndEdit("Renamed");
        InputField& rounds = t.Input(t.SetPanel(), roundsPath);
        rounds.EndEdit(typed);
        EXPECT_EQ(rounds.text, typed) << "left as typed, not made 1";
        EXPECT_FALSE(rounds.problem.empty()) << typed;
        EXPECT_TRUE(t.Shown(t.SetPanel(), "EditInterface/DefaultRepetitionsProblem")) << typed;
        // The new name is valid, yet it must wait as well: a save writes the whole record or
        // nothing.
        t.TapSet(save);
        EXPECT_EQ(t.ShownScreen(), Screen::EditExerciseSet) << typed;
        EXPECT_EQ(set.defaultReps, 3);
        EXPECT_EQ(set.name, "Core") << "nothing written while a field is refused";
        t.TapSet(cancel);
    }
    // The routine uses the same panel, so a message left over from the set would show up here.
    EditRoutine();
    EXPECT_FALSE(t.Shown(t.SetPanel(), "EditInterface/DefaultRepetitionsProblem"))
        << "a routine has no rounds";
    t.TapSet(cancel);
    EditSet();
    EXPECT_FALSE(t.Shown(t.SetPanel(), "EditInterface/DefaultRepetitionsProblem")) << "the refused text went";
    t.TapSet(cancel);
    // The break counts only while it is shown: hidden, a text it cannot hold keeps the stored
    // length; shown, it keeps the set unsaved like the rounds.
    EditSet();
    InputField& pause =
        t.Input(t.SetPanel(), "EditInterface/AutoContinuePanel/BreakSecondsPanel/BreakSecondsInput");
    // Automatic continuation starts off in this set, so this tap turns it on and brings the break
    // field into view. The same tap further down turns it off again.
    t.TapSet("EditInterface/AutoContinuePanel/AutoContinueRow/ButtonToggleAutoContinue");
    pause.EndEdit("2.5");
    EXPECT_TRUE(t.Shown(t.SetPanel(), "EditInterface/AutoContinuePanel/BreakSecondsProblem"));
    t.TapSet(save);
    EXPECT_EQ(t.ShownScreen(), Screen::EditExerciseSet);
    t.TapSet("EditInterface/AutoContinuePanel/AutoContinueRow/ButtonToggleAutoContinue");
    EXPECT_FALSE(t.Shown(t.SetPanel(), "EditInterface/AutoContinuePanel/BreakSecondsProblem"));
    t.TapSet(save);
    EXPECT_EQ(t.ShownScreen(), Screen::Main);
    EXPECT_EQ(set.breakTime, 20);
}

TEST_F(EditExerciseSetInterfaceTest, RoundsAreReadInTheUsersCulture) {
    // The comma is now the decimal mark and the dot groups thousands. "1.000" may mean one
    // thousand or a one with three decimals, so the field asks instead of guessing, while "5,0"
    // has an empty fraction and counts as a whole 5.
    t.bed.culture.numbers = {",", "."};
    EditSet();
    InputField& rounds =
        t.Input(t.SetPanel(), "EditInterface/DefaultRepetitionsPanel/DefaultRepetitionsInput");
    rounds.EndEdit("1.000");
    EXPECT_EQ(rounds.problem, "Unclear: 1000 or 1,000?");
    rounds.EndEdit("5,0");
    EXPECT_EQ(rounds.text, "5");
    t.TapSet(save);
    EXPECT_EQ(set.defaultReps, 5);
}

TEST_F(EditExerciseSetInterfaceTest, TheQueuesNameIsLockedAndItsSaveWritesNoFile) {
    t.store.QueueRoutineAdd(a.id);
    // Read after the queue was filled, so the comparison at the end covers what the editor does
    // and not the add above.
    const std::string routinesBefore = t.bed.ReadFile(ExerciseManager::routineFile);
    t.navigator.OpenRoutineEditor(RoutineRef::Queue(), EditedRecord::Existing);
    // The input widget is reused for the next record, so this reference stays good after the
    // routine opens, and the lock and the grey have to be taken off again there.
    InputField& name = t.Input(t.SetPanel(), "EditInterface/NameRow/NameInput");
    EXPECT_EQ(name.text, "Queue");
    EXPECT_FALSE(name.interactable);
    EXPECT_EQ(name.textColor, Color::Grey());
    t.TapSet("EditInterface/ButtonAddExercise");
    AddButtonOf(*AddRowFor("b")).Click();
    t.TapSet("AddExerciseInterface/TopBar/ButtonDone");
    t.TapSet(save);
    // Shows that the edit took effect, a followed by b; without this the unchanged file below
    // would prove nothing.
    EXPECT_EQ(t.store.queueRoutine().exerciseIds, (std::vector<int>{a.id, b.id}));
    EXPECT_TRUE(t.store.queueRoutine().isQueue());
    EXPECT_EQ(t.bed.ReadFile(ExerciseManager::routineFile), routinesBefore);
    EditRoutine();
    EXPECT_TRUE(name.interactable) << "the next record has an editable name again";
    EXPECT_NE(name.textColor, Color::Grey());
}

TEST_F(EditExerciseSetInterfaceTest, TheTitleSaysWhichRecordIsEdited) {
    // The new set and routine get an id but no name, which brings out the titles for unnamed and
    // just-added records.
    auto freshSet = std::make_shared<SavedExerciseSet>();
    freshSet->id = t.store.GetNewUniqueSavedExerciseSetId();
    const int freshSetId = freshSet->id;
    t.store.SaveNewSavedExerciseSet(freshSet);
    auto freshRoutine = std::make_shared<Routine>();
    freshRoutine->id = t.store.GetNewUniqueRoutineId();
    // freshRoutine holds the record until the test ends, so this reference stays valid even if the
    // store lets go of it.
    Routine& unnamed = *freshRoutine;
    t.store.SaveNewRoutine(freshRoutine);
    t.store.QueueRoutineAdd(a.id);

    // The order matters: cancelling a just-added record removes it, so the unnamed routine is
    // opened as an existing one before it is opened as a new one.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { EditSet(); }, "Set: Core"},
        {[&] { EditRoutine(); }, "Routine: Morning"},
        {[&] { t.navigator.OpenRoutineEditor(RoutineRef::Of(unnamed), EditedRecord::Existing); },
         "Routine: Unnamed routine"},
        {[&] { t.navigator.OpenRoutineEditor(RoutineRef::Queue(), EditedRecord::Existing); }, "Queue"},
        {[&] { t.navigator.OpenSavedExerciseSetEditor(freshSetId, EditedRecord::JustAdded); }, "New set"},
        {[&] { t.navigator.OpenRoutineEditor(RoutineRef::Of(unnamed), EditedRecord::JustAdded); },
         "New routine"},
    };
    for (const auto& [open, title] : cases) {
        open();
        EXPECT_EQ(t.LabelAt(t.SetPanel(), "EditInterface/TopBar/TitleArea/Title").text, title);
        t.TapSet(cancel);
    }
}

TEST_F(EditExerciseSetInterfaceTest, AddButtonsCountWhatTheListHolds) {
    // Holds a twice, so the caption has to count occurrences and not merely say that the exercise
    // is present.
    set.exerciseIds = {a.id, a.id, b.id};
    EditSet();
    t.TapSet("EditInterface/ButtonAddExercise");
    ExerciseListItemRoutineEdit* rowA = AddRowFor("a");
    ASSERT_TRUE(rowA);
    EXPECT_EQ(AddButtonOf(*rowA).caption, "Added 2x");
    EXPECT_EQ(AddButtonOf(*rowA).captionColor, Color::White());
    EXPECT_EQ(AddMarkOf(*rowA).color, Color::White());
    t.TapSet("AddExerciseInterface/TopBar/ButtonDone");
    // Index 0 both times, because the second a moves up after the first delete. From a, a, b only
    // b is left.
    TapRow(0, "ButtonDelete");
    TapRow(0, "ButtonDelete");
    t.TapSet("EditInterface/ButtonAddExercise");
    // Looked up again instead of using rowA, as the panel was closed and opened in between and its
    // entries may have been rebuilt.
    EXPECT_EQ(AddButtonOf(*AddRowFor("a")).caption, "Add");
    EXPECT_EQ(AddButtonOf(*AddRowFor("a")).captionColor, Color::White())
        << "a button to press, not a disabled one";
    EXPECT_EQ(AddMarkOf(*AddRowFor("a")).color, Color::Clear())
        << "no mark beneath what the list does not hold";
    AddButtonOf(*AddRowFor("c")).Click();
    EXPECT_EQ(AddButtonOf(*AddRowFor("c")).caption, "Added 1x");
    // The added c is in the record before Done or save is tapped: b was left, and c goes to the
    // end.
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{b.id, c.id}));
}

TEST_F(EditExerciseSetInterfaceTest, ASavedSetNeverReceivesASavedSet) {
    EditRoutine();
    t.TapSet("EditInterface/ButtonAddExercise");
    EXPECT_TRUE(
        t.setEditor().addExerciseSortInterface().IsSortingEnabled(ExerciseList::Sorting::SavedSetsAsItems));
    Sort(ExerciseList::Sorting::SavedSetsAsItems);
    ASSERT_TRUE(AddRowFor("Set: Core"));
    AddButtonOf(*AddRowFor("Set: Core")).Click();
    // A routine may hold the same set more than once, so a, set becomes a, set, set.
    EXPECT_EQ(routine.exerciseIds, (std::vector<int>{a.id, set.id, set.id}));
    t.TapSet("AddExerciseInterface/TopBar/ButtonDone");
    // Cancel takes back the added step but not the chosen sorting, so the set's editor opens next
    // with a sorting that it does not offer.
    t.TapSet(cancel);

    EditSet();
    EXPECT_FALSE(
        t.setEditor().addExerciseSortInterface().IsSortingEnabled(ExerciseList::Sorting::SavedSetsAsItems));
    EXPECT_EQ(t.setEditor().addExerciseList().sorting, ExerciseList::Sorting::LastDone)
        << "the sorting that was switched off falls back";
    // The fallback is stored too, and so replaces the sorting picked for the routine.
    EXPECT_EQ(t.bed.preferences.GetString(EditExerciseSetInterface::addExerciseListSortingKey, ""),
              "LastDone");
    t.TapSet("EditInterface/ButtonAddExercise");
    // This sorting lists the steps of routines, sets among them, so switching off one sorting is
    // not enough and the entry's button has to be hidden as well.
    Sort(ExerciseList::Sorting::Routine);
    ExerciseListItemRoutineEdit* setEntry = AddRowFor("Set: Core");
    ASSERT_TRUE(setEntry) << "the routine's set step is listed";
    EXPECT_FALSE(AddButtonOf(*setEntry).IsShown()) << "but cannot be added to a set";
    // Goes past the hidden button and asks the editor directly to put the set into itself. The
    // method has to refuse on its own, and the ids stay a, b, c.
    t.setEditor().AddSavedExerciseSet(set);
    EXPECT_EQ(set.exerciseIds, (std::vector<int>{a.id, b.id, c.id}));
}

TEST_F(EditExerciseSetInterfaceTest, TheAddPanelKeepsItsOwnSorting) {
    // "Tags" names no sorting; the valid text is "Tag", as the end of the test shows. The editor
    // was already built with the bed, so the value must be read later than that for this line to
    // count.
    t.bed.preferences.SetString(EditExerciseSetInterface::addExerciseListSortingKey, "Tags");
    EditRoutine();
    EXPECT_EQ(t.setEditor().addExerciseList().sorting, ExerciseList::Sorting::Alphabetical);
    EXPECT_EQ(t.bed.log.Count("Unknown sorting string found, defaulting to Alphabetical."), 1);
    t.TapSet("EditInterface/ButtonAddExercise");
    Sort(ExerciseList::Sorting::Tag);
    EXPECT_EQ(t.bed.preferences.GetString(EditExerciseSetInterface::addExerciseListSortingKey, ""), "Tag");
    EXPECT_FALSE(t.bed.preferences.HasKey("ExerciseListSorting")) << "the main list's sorting is its own";
}

TEST_F(EditExerciseSetInterfaceTest, NewRecordsGoAgainOnCancelAndDeleteRemovesWithConfirmation) {
    auto fresh = std::make_shared<SavedExerciseSet>();
    fresh->id = t.store.GetNewUniqueSavedExerciseSetId();
    const int freshId = fresh->id;
    t.store.SaveNewSavedExerciseSet(fresh);
    t.navigator.OpenSavedExerciseSetEditor(freshId, EditedRecord::JustAdded);
    // A just-added record offers no delete, because cancel already removes it.
    EXPECT_FALSE(t.Shown(t.SetPanel(), "EditInterface/SaveCancelDeleteButtons/ButtonDelete"));
    t.TapSet(cancel);
    EXPECT_FALSE(t.store.IdIsSavedExerciseSet(freshId));

    const int setId = set.id; // the record goes with the delete
    EditSet();
    // The first tap just brings up the question; the record goes with the Yes.
    t.TapSet("EditInterface/SaveCancelDeleteButtons/ButtonDelete");
    EXPECT_TRUE(t.Shown(t.SetPanel(), "EditInterface/AreYouSureButtons"));
    t.TapSet("EditInterface/AreYouSureButtons/Answers/ButtonDeleteYes");
    EXPECT_FALSE(t.store.IdIsSavedExerciseSet(setId));
    EXPECT_EQ(routine.exerciseIds, std::vector<int>{a.id}) << "the set is gone from the routine too";
    EXPECT_EQ(t.ShownScreen(), Screen::Main);

    // Something has to be in the queue first, or the check for an empty one would pass without the
    // delete. The queue itself remains as a record.
    t.store.QueueRoutineAdd(a.id);
    t.navigator.OpenRoutineEditor(RoutineRef::Queue(), EditedRecord::Existing);
    t.TapSet("EditInterface/SaveCancelDeleteButtons/ButtonDelete");
    t.TapSet("EditInterface/AreYouSureButtons/Answers/ButtonDeleteYes");
    EXPECT_TRUE(t.store.queueRoutine().exerciseIds.empty()) << "deleting the queue empties it";
}

TEST_F(EditExerciseSetInterfaceTest, HandOverSettersLeaveTheOtherRecordAlone) {
    EditExerciseSetInterface& editor = t.setEditor();
    // Calls the setters directly, without the navigator, to see how the two hand-overs affect each
    // other.
    editor.SetEditingSavedExerciseSet(set.id, false);
    EXPECT_EQ(editor.EditingSet(), &set);
    editor.SetEditingRoutine(RoutineRef::Of(routine), true);
    // The routine handed over before stays the edited record, although the set is named last. The
    // just-added flag is shared, so this false replaces the routine's true.
    editor.SetEditingSavedExerciseSet(set.id, false);
    EXPECT_EQ(editor.EditingSet(), &routine);
    EXPECT_FALSE(editor.editingSetJustAdded());
    // Has to drop both records; if the set were kept, it would come forward once the routine is
    // gone.
    editor.ClearEditingSet();
    EXPECT_EQ(editor.EditingSet(), nullptr);
}

} // namespace
