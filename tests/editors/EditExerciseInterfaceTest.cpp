/*
 * Drives the exercise editor as a user would: a test adds records through the test bed, opens the
 * editor, types into fields and taps buttons by path, then checks labels, the record, the stored
 * file and the screen shown. Typed text stays in its field until Save, while the kind and the
 * metronome switch change the record at once and are put back by Cancel. The tag tests build on
 * the same fixture and follow the tag buttons from the chooser to the saved exercise.
 */
#include <gtest/gtest.h>

#include "EditorsTestBed.h"

namespace {

// Ends in a slash because In and L put it before their paths. Shown and TapExercise take the path
// from the panel's root and need it written out.
constexpr const char* main_ = "MainEditPanel/";
constexpr const char* save = "MainEditPanel/ButtonsSaveCancelDelete/ButtonSave";
constexpr const char* cancel = "MainEditPanel/ButtonsSaveCancelDelete/ButtonCancel";

class EditExerciseInterfaceTest : public ::testing::Test {
  protected:
    InputField& In(const std::string& path) { return t.Input(t.ExercisePanel(), main_ + path); }
    Label& L(const std::string& path) { return t.LabelAt(t.ExercisePanel(), main_ + path); }
    bool Shown(const std::string& path) { return t.Shown(t.ExercisePanel(), path); }
    // Opens as from the main screen, so both Save and Cancel lead back to Screen::Main.
    void Edit(Exercise& e) { t.navigator.OpenExerciseEditorFromMain(e.id, EditedRecord::Existing); }

    EditorsTestBed t;
};

TEST_F(EditExerciseInterfaceTest, NumbersOutOfRangeAreCorrectedInTheirField) {
    // All cases run in one open editor, so each starts from the text the one before it left.
    Exercise& plank = t.AddExercise("Plank", EditorsTestBed::Type::EnduranceTime);
    Edit(plank);
    struct Case {
        const char* input;
        const char* typed;
        const char* shown;
    };
    // Setup time drops its sign before the cap applies: -30 shows 30, and -500 becomes 500 and
    // then 120. Repetitions are held to their range instead, so -3 gives 0. Numbers too long for
    // an int, such as 99999999999, end at the maximum too instead of wrapping round.
    const Case cases[] = {
        {"SetupTimePanel/SetupTimeInput", "-30", "30"},
        // One step, so that what is shown is what is saved.
        {"SetupTimePanel/SetupTimeInput", "-500", "120"},
        {"SetupTimePanel/SetupTimeInput", " 2.50 ", "2.5"},
        {"DefaultTimerPanel/DefaultTimerInput", "0", "1"},
        {"DefaultTimerPanel/DefaultTimerInput", "100000", "86400"},
        {"DefaultTimerPanel/DefaultTimerInput", "1e3", "1000"},
        {"DefaultRepsPanel/DefaultRepsInput", "2000", "1000"},
        {"DefaultRepsPanel/DefaultRepsInput", "99999999999", "1000"},
        {"DefaultRepsPanel/DefaultRepsInput", "-3", "0"},
        {"DefaultRepsPanel/DefaultRepsInput", "12.0", "12"},
        {"DefaultAmountPanel/DefaultAmountInput", "123456", "99999"},
        {"ReminderSoundPanel/ReminderSoundSecondsPanel/ReminderSoundSecondsInput", "0.2", "1"},
        {"MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput", "0.1", "0.5"},
        {"MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput", "5000", "3600"},
        {"MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput", "1.234567891", "1.234568"},
    };
    for (const Case& c : cases) {
        In(c.input).EndEdit(c.typed);
        EXPECT_EQ(In(c.input).text, c.shown) << c.input << " typed " << c.typed;
        // A corrected number counts as accepted, so the field carries no complaint.
        EXPECT_EQ(In(c.input).problem, "") << c.input << " typed " << c.typed;
    }
    // The last setup case left 2.5 in the field, so the value is typed again to see a corrected
    // number through to the record.
    In("SetupTimePanel/SetupTimeInput").EndEdit("-500");
    t.TapExercise(save);
    EXPECT_EQ(plank.defaultSetupTime, 120.0f);
    EXPECT_EQ(plank.metronomeTime, 1.234568f) << "the value shown, not the one typed";
}

// A text the field cannot hold is never stored as something else: the field keeps it, is
// marked, the line below says why, and Save leaves the editor open with the record untouched.
TEST_F(EditExerciseInterfaceTest, WhatAFieldCannotHoldIsRefusedWhereTheUserSeesIt) {
    Exercise& farmer = t.AddExercise("Farmer's walk", EditorsTestBed::Type::EnduranceAmount);
    // Stored values that none of the cases type, so that any write by a refused save would show.
    farmer.defaultAmount = 20;
    farmer.defaultReps = 8;
    farmer.defaultSetupTime = 5;
    struct Case {
        const char* input;
        const char* line;
        const char* typed;
        const char* why;
    };
    // A named string, because the table below keeps only a pointer to its characters, which must
    // live as long as the table.
    const std::string tick = "MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput";
    const Case cases[] = {
        {"DefaultAmountPanel/DefaultAmountInput", "DefaultAmountProblem", "22.5", "Whole numbers only."},
        {"DefaultRepsPanel/DefaultRepsInput", "DefaultRepsProblem", "1.5", "Whole numbers only."},
        {"DefaultRepsPanel/DefaultRepsInput", "DefaultRepsProblem", "abc", "Not a number."},
        {"DefaultRepsPanel/DefaultRepsInput", "DefaultRepsProblem", "", "Type a number."},
        // A comma is no decimal separator in English, and 1,5 no grouping.
        {"DefaultAmountPanel/DefaultAmountInput", "DefaultAmountProblem", "1,5", "Not a number."},
        {tick.c_str(), "MetronomePanel/MetronomeSecondsProblem", "x", "Not a number: write it like 2.5."},
    };
    for (const Case& c : cases) {
        Edit(farmer);
        // The line about the metronome's seconds can only be seen with the metronome switched on.
        // The comparison is by content, as tick is a std::string.
        if (c.input == tick)
            t.TapExercise(main_ + std::string("MetronomePanel/MetronomeRow/ButtonToggleMetronome"));
        const std::string path = c.input;
        In(path).EndEdit(c.typed);
        EXPECT_EQ(In(path).text, c.typed) << "left as typed";
        EXPECT_EQ(In(path).problem, c.why) << c.typed;
        Label& why = L(c.line);
        EXPECT_TRUE(why.IsShownInHierarchy()) << c.typed;
        EXPECT_EQ(why.text, c.why);

        // A valid change beside the bad one: a refused save must not store this half of the form
        // either.
        In("NameRow/NameInput").EndEdit("Carry");
        t.TapExercise(save);
        EXPECT_EQ(t.ShownScreen(), Screen::EditExercise) << c.typed << ": nothing saved, the editor stays";
        EXPECT_EQ(farmer.name, "Farmer's walk");
        EXPECT_EQ(farmer.defaultAmount, 20);
        EXPECT_EQ(farmer.defaultReps, 8);

        // Mending the text takes the mark and the line away.
        In(path).EndEdit("3");
        // The mark and the line go as soon as the edit ends, without a new attempt to save.
        EXPECT_EQ(In(path).problem, "");
        EXPECT_FALSE(why.IsShownInHierarchy());
        // Leaves by Cancel, so the name typed above is dropped and the next case opens on the
        // stored values.
        t.TapExercise(cancel);
        // The toggle writes to the record at once, so it is set back here and every case starts
        // with the metronome off.
        farmer.metronome = false;
    }
    // Checks the file as well as the record in memory, once for all the refused saves.
    const std::string stored = t.bed.ReadFile(ExerciseManager::exerciseFile);
    EXPECT_EQ(stored.find("Carry"), std::string::npos);
}

// Only fields in view can block a save. Repetitions belong to the counted kind, so switching to
// the timed kind hides the bad text, and Save then goes through and leaves the stored 8 alone.
TEST_F(EditExerciseInterfaceTest, AHiddenFieldThatCannotBeReadKeepsItsStoredValue) {
    Exercise& e = t.AddExercise("Squat", EditorsTestBed::Type::EnduranceCount);
    e.defaultReps = 8;
    Edit(e);
    In("DefaultRepsPanel/DefaultRepsInput").EndEdit("abc");
    EXPECT_TRUE(L("DefaultRepsProblem").IsShownInHierarchy());
    t.TapExercise("MainEditPanel/TypeRow/ButtonType");
    t.TapExercise("TypeOptionsPanel/ButtonEnduranceTime");
    EXPECT_FALSE(L("DefaultRepsProblem").IsShownInHierarchy()) << "its row went with the kind";
    t.TapExercise(save);
    EXPECT_EQ(t.ShownScreen(), Screen::Main) << "saved";
    EXPECT_EQ(e.defaultReps, 8);
}

TEST_F(EditExerciseInterfaceTest, AGermanCultureReadsADecimalCommaAndShowsItsOwnForm) {
    // The decimal separator comes first, the grouping one second. Set before the editor opens, so
    // that the stored 0.5 is already shown as 0,5.
    t.bed.culture.numbers = {",", "."};
    Exercise& e = t.AddExercise("Plank", EditorsTestBed::Type::EnduranceTime);
    e.metronomeTime = 0.5f;
    e.metronome = true;
    Edit(e);
    EXPECT_EQ(In("MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput").text, "0,5");
    In("SetupTimePanel/SetupTimeInput").EndEdit("1,5");
    EXPECT_EQ(In("SetupTimePanel/SetupTimeInput").text, "1,5");
    EXPECT_EQ(L("SetupTimePanel/Unit").text, "seconds");
    // With one digit after it the point cannot mark a group of thousands, so 2.5 has a single
    // meaning, unlike 1.000 below.
    In("MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput").EndEdit("2.5");
    EXPECT_EQ(In("MetronomePanel/MetronomeSecondsPanel/MetronomeSecondsInput").text, "2,5")
        << "a point is read too, and shown as the culture writes it";
    // In this culture the point groups thousands, but it is accepted as a decimal point too: 1.000
    // may mean one thousand or one. The field asks, and its hint writes both readings in forms
    // that cannot be confused.
    In("DefaultTimerPanel/DefaultTimerInput").EndEdit("1.000");
    EXPECT_EQ(In("DefaultTimerPanel/DefaultTimerInput").problem, "Unclear: 1000 or 1,000?")
        << "never read as one of the two without asking";
    // The comma settles it: it must be the decimal separator, so the point groups and the value is
    // 1000.
    In("DefaultTimerPanel/DefaultTimerInput").EndEdit("1.000,0");
    EXPECT_EQ(In("DefaultTimerPanel/DefaultTimerInput").text, "1000");
    t.TapExercise(save);
    EXPECT_EQ(e.defaultSetupTime, 1.5f);
    EXPECT_EQ(e.metronomeTime, 2.5f);
    EXPECT_EQ(e.defaultTime, 1000.0f);
}

// Walks one open editor through six kinds and checks which rows each leaves in view. The kinds are
// chosen one after another without saving, so a row left over from the kind before would be
// caught.
TEST_F(EditExerciseInterfaceTest, EachKindShowsOnlyItsInputs) {
    Exercise& e = t.AddExercise("Stretch", EditorsTestBed::Type::EnduranceTime);
    Edit(e);
    struct Case {
        const char* choice;
        const char* caption;
        bool setup, timer, reps, amount, reminder;
    };
    // The flags follow the struct's order: setup, timer, reps, amount, reminder. The metronome row
    // has no flag because it is expected for every kind listed.
    const Case cases[] = {
        {"ButtonEnduranceTime", "Endurance (time)", true, false, false, false, true},
        {"ButtonEnduranceCount", "Endurance (count)", true, false, true, false, false},
        {"ButtonStretchCount", "Mobility (count)", false, false, true, false, false},
        {"ButtonPracticeTime", "Practice (time)", false, false, false, false, false},
        {"ButtonConsistencyTime", "Consistency (timer)", true, true, false, false, false},
        {"ButtonEnduranceAmount", "Endurance (amount)", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        // The chooser takes the place of the main panel, and picking a kind brings the main panel
        // back.
        t.TapExercise("MainEditPanel/TypeRow/ButtonType");
        ASSERT_TRUE(Shown("TypeOptionsPanel"));
        EXPECT_FALSE(Shown("MainEditPanel"));
        t.TapExercise(std::string("TypeOptionsPanel/") + c.choice);
        EXPECT_TRUE(Shown("MainEditPanel")) << c.choice;
        EXPECT_EQ(L("TypeRow/TypeLabel").text, c.caption);
        EXPECT_EQ(Shown("MainEditPanel/SetupTimePanel"), c.setup) << c.choice;
        EXPECT_EQ(Shown("MainEditPanel/DefaultTimerPanel"), c.timer) << c.choice;
        EXPECT_EQ(Shown("MainEditPanel/DefaultRepsPanel"), c.reps) << c.choice;
        EXPECT_EQ(Shown("MainEditPanel/DefaultAmountPanel"), c.amount) << c.choice;
        EXPECT_EQ(Shown("MainEditPanel/ReminderSoundPanel"), c.reminder) << c.choice;
        EXPECT_TRUE(Shown("MainEditPanel/MetronomePanel")) << c.choice;
    }
    // The chooser is opened once more to read its heading, which names the exercise. It lies
    // outside the main panel, so L cannot reach it.
    t.TapExercise("MainEditPanel/TypeRow/ButtonType");
    EXPECT_EQ(t.LabelAt(t.ExercisePanel(), "TypeOptionsPanel/TypeOptionLabel").text,
              "The quality of 'Stretch' is determined by:");
}

// Covers both sorts of edit in one go: the kind and the metronome are already in the record and
// have to be restored, while the name never left its field.
TEST_F(EditExerciseInterfaceTest, CancelPutsBackTheLiveSwitchesAndDropsWhatWasTyped) {
    Exercise& e = t.AddExercise("Plank", EditorsTestBed::Type::EnduranceTime);
    Edit(e);
    In("NameRow/NameInput").EndEdit("Side plank");
    t.TapExercise("MainEditPanel/TypeRow/ButtonType");
    t.TapExercise("TypeOptionsPanel/ButtonStretchCount");
    t.TapExercise("MainEditPanel/MetronomePanel/MetronomeRow/ButtonToggleMetronome");
    EXPECT_EQ(e.type, EditorsTestBed::Type::StretchCount) << "the kind changes at once";
    EXPECT_TRUE(e.metronome);
    EXPECT_EQ(L("MetronomePanel/MetronomeRow/MetronomeEnabledLabel").text, "enabled");
    t.TapExercise(cancel);
    EXPECT_EQ(e.type, EditorsTestBed::Type::EnduranceTime);
    EXPECT_FALSE(e.metronome);
    EXPECT_EQ(e.name, "Plank");
    EXPECT_EQ(t.ShownScreen(), Screen::Main) << "opened from the main screen, it returns there";
}

TEST_F(EditExerciseInterfaceTest, SavingWritesTheFieldsAndReturnsWhereTheEditorWasOpened) {
    Exercise& e = t.AddExercise("Plank", EditorsTestBed::Type::EnduranceAmount);
    // Not opened through Edit, as the way in decides where Save returns to.
    t.navigator.OpenExerciseEditor(e.id);
    In("NameRow/NameInput").EndEdit("  Farmer's walk  ");
    In("NoteRow/NoteInput").EndEdit(" grip ");
    In("DefaultAmountPanel/DefaultAmountInput").EndEdit("24");
    In("DefaultAmountPanel/DefaultAmountSuffixInput").EndEdit("lb");
    In("DefaultRepsPanel/DefaultRepsInput").EndEdit("12");
    t.TapExercise(save);
    // The name loses the spaces around it, while the note below keeps its own.
    EXPECT_EQ(e.name, "Farmer's walk");
    EXPECT_EQ(e.notes, " grip ");
    EXPECT_EQ(e.defaultAmount, 24);
    EXPECT_EQ(e.amountSuffix, "lb");
    EXPECT_EQ(e.defaultReps, 12);
    // Saving also writes the file at once, not only the record in memory.
    EXPECT_NE(t.bed.ReadFile(ExerciseManager::exerciseFile).find("Farmer's walk"), std::string::npos);
    EXPECT_EQ(t.ShownScreen(), Screen::Exercise) << "opened from the exercise screen, it returns there";
}

TEST_F(EditExerciseInterfaceTest, UnitWordsFollowTheNumberBesideThem) {
    Exercise& e = t.AddExercise("Plank", EditorsTestBed::Type::EnduranceTime);
    e.defaultSetupTime = 1;
    Edit(e);
    // The reference is kept through all the edits, so the label has to be updated in place, not
    // replaced.
    Label& unit = L("SetupTimePanel/Unit");
    EXPECT_EQ(unit.text, "second");
    In("SetupTimePanel/SetupTimeInput").EndEdit("2");
    EXPECT_EQ(unit.text, "seconds");
    In("SetupTimePanel/SetupTimeInput").EndEdit("1.0");
    EXPECT_EQ(unit.text, "second");
    // Back to the plural first; otherwise the German check below would find the word already there
    // and pass without an update.
    In("SetupTimePanel/SetupTimeInput").EndEdit("2");
    // Changed while the editor is open: the next edit reads its text by the new culture.
    t.bed.culture.numbers = {",", "."};
    In("SetupTimePanel/SetupTimeInput").EndEdit("1,0");
    EXPECT_EQ(unit.text, "second") << "one, in German";
    In("SetupTimePanel/SetupTimeInput").EndEdit("abc");
    EXPECT_EQ(unit.text, "second") << "a text that is no number changes nothing";
    EXPECT_EQ(L("DefaultRepsPanel/Unit").text, "repetition") << "defaultReps of a new exercise is 1";
}

TEST_F(EditExerciseInterfaceTest, CancellingANewExerciseRemovesIt) {
    Exercise& e = t.AddExercise("", EditorsTestBed::Type::ConsistencyTime);
    // Copied because cancelling removes the record, after which e must not be used.
    const int id = e.id;
    t.navigator.OpenExerciseEditorFromMain(id, EditedRecord::JustAdded);
    // Nothing to delete yet: for an exercise just added, Cancel itself takes it away again.
    EXPECT_FALSE(Shown("MainEditPanel/ButtonsSaveCancelDelete/ButtonDelete"));
    EXPECT_TRUE(In("NameRow/NameInput").focused) << "an empty name gets the focus";
    EXPECT_EQ(L("TagsRow/TagsLabel").text, "None");
    EXPECT_EQ(L("TagsRow/TagsLabel").color, Color::Grey());
    t.TapExercise(cancel);
    EXPECT_FALSE(t.store.IdIsExercise(id));
    EXPECT_EQ(t.ShownScreen(), Screen::Main);
}

TEST_F(EditExerciseInterfaceTest, DeletingAsksFirstAndTakesTheExerciseFromEverything) {
    Exercise& plank = t.AddExercise("Plank");
    Exercise& squat = t.AddExercise("Squat");
    // The id outlives the record, which the last steps delete. The set and the routine are still
    // read through their references afterwards, so the delete must leave both in place.
    const int id = plank.id;
    SavedExerciseSet& set = t.AddSet("Core", {id, squat.id});
    // Routines list exercises and sets by id in one row. The set keeps Squat, so its id has to
    // stay in the routine.
    Routine& routine = t.AddRoutine("Morning", {id, squat.id, set.id});
    SaveSession(t.store, {.exerciseId = id,
                          .start = DateTime::Now(t.bed.clock).AddSeconds(-60),
                          .end = DateTime::Now(t.bed.clock),
                          .repetitions = 0,
                          .id = 0});
    t.store.QueueRoutineAdd(id);

    Edit(plank);
    t.TapExercise("MainEditPanel/ButtonsSaveCancelDelete/ButtonDelete");
    EXPECT_TRUE(Shown("MainEditPanel/ButtonsDeleteAreYouSure"));
    // Answering No must leave the exercise alone and let the question be asked again.
    t.TapExercise("MainEditPanel/ButtonsDeleteAreYouSure/Answers/ButtonDeleteNo");
    EXPECT_TRUE(t.store.IdIsExercise(id));
    t.TapExercise("MainEditPanel/ButtonsSaveCancelDelete/ButtonDelete");
    t.TapExercise("MainEditPanel/ButtonsDeleteAreYouSure/Answers/ButtonDeleteYes");
    EXPECT_FALSE(t.store.IdIsExercise(id));
    EXPECT_TRUE(t.store.GetAllSessions().empty());
    // One id leaves each list and the others keep their order.
    EXPECT_EQ(set.exerciseIds, std::vector<int>{squat.id});
    EXPECT_EQ(routine.exerciseIds, (std::vector<int>{squat.id, set.id}));
    EXPECT_TRUE(t.store.queueRoutine().exerciseIds.empty());
    EXPECT_EQ(t.ShownScreen(), Screen::Main);
}

TEST_F(EditExerciseInterfaceTest, TheKindChooserMarksTheCurrentKind) {
    Exercise& e = t.AddExercise("Plank", EditorsTestBed::Type::EnduranceCount);
    Edit(e);
    // Reads the chooser as it looks now, so it is called anew after each change of kind. Taking
    // the close button's colour as the unmarked one spares the test a fixed colour value.
    auto marked = [this] {
        std::vector<std::string> kinds;
        const Color plain =
            t.ExercisePanel().FindAs<Button>("TypeOptionsPanel/ButtonCloseTypeOptions")->color;
        for (Exercise::ExerciseType type : Exercise::allTypes) {
            const std::string path =
                std::string("TypeOptionsPanel/Button") + EditExerciseInterface::TypeName(type);
            if (t.ExercisePanel().FindAs<Button>(path)->color != plain) kinds.push_back(path);
        }
        return kinds;
    };
    t.TapExercise("MainEditPanel/TypeRow/ButtonType");
    EXPECT_EQ(marked(), std::vector<std::string>{"TypeOptionsPanel/ButtonEnduranceCount"});
    t.TapExercise("TypeOptionsPanel/ButtonStretchCount");
    t.TapExercise("MainEditPanel/TypeRow/ButtonType");
    EXPECT_EQ(marked(), std::vector<std::string>{"TypeOptionsPanel/ButtonStretchCount"});
    // The mark is in the caption as well as in the colour, and it leaves the kind chosen before.
    EXPECT_EQ(t.ExercisePanel().FindAs<Button>("TypeOptionsPanel/ButtonStretchCount")->caption,
              "\u2713 Mobility (count)");
    EXPECT_EQ(t.ExercisePanel().FindAs<Button>("TypeOptionsPanel/ButtonEnduranceCount")->caption,
              "Endurance (count)");
}

TEST_F(EditExerciseInterfaceTest, TheDeleteQuestionNamesTheSetsAndRoutinesThatLoseTheExercise) {
    Exercise& plank = t.AddExercise("Plank");
    Exercise& squat = t.AddExercise("Squat");
    SavedExerciseSet& core = t.AddSet("Core", {plank.id, squat.id});
    // Holds nothing but the exercise, twice. Deleting it empties the set, which goes too and drops
    // out of the routine that lists it.
    SavedExerciseSet& planks = t.AddSet("", {plank.id, plank.id});
    t.AddRoutine("Evening", {squat.id, core.id}); // keeps Core, which keeps Squat: unchanged
    t.AddRoutine("Morning", {plank.id});
    t.AddRoutine("Only planks", {planks.id}); // loses the set the delete empties
    // The queue holds the exercise as well, but the question is not expected to mention it.
    t.store.QueueRoutineAdd(plank.id);
    Exercise& alone = t.AddExercise("");

    // Sets are named before routines, each in the order they were added, and a set without a name
    // is still counted in.
    EXPECT_EQ(
        t.exerciseEditor().DeleteQuestion(plank.id),
        "Delete Plank, with all its sessions? It is also taken out of Core, an unnamed set, Morning and "
        "Only planks.");
    EXPECT_EQ(t.exerciseEditor().DeleteQuestion(alone.id), "Delete this exercise, with all its sessions?");
    Edit(squat);
    // The same text reaches the label through the button. Evening is named now because it lists
    // Squat itself.
    t.TapExercise("MainEditPanel/ButtonsSaveCancelDelete/ButtonDelete");
    EXPECT_EQ(L("ButtonsDeleteAreYouSure/Question").text,
              "Delete Squat, with all its sessions? It is also taken out of Core and Evening.");

    // Up to five names are written out. Six shrink to the first four and a count of the other two.
    const std::vector<std::pair<std::vector<std::string>, std::string>> joined = {
        {{}, ""},
        {{"A"}, "A"},
        {{"A", "B"}, "A and B"},
        {{"A", "B", "C", "D", "E"}, "A, B, C, D and E"},
        {{"A", "B", "C", "D", "E", "F"}, "A, B, C, D and 2 more"},
    };
    for (const auto& [names, text] : joined)
        EXPECT_EQ(EditExerciseInterface::JoinNames(names), text);
}

TEST_F(EditExerciseInterfaceTest, AnExerciseGoneBeforeTheEditorShowsSendsItToTheMainScreen) {
    Exercise& e = t.AddExercise("Plank");
    // Copied first, since the record is gone by the time the editor is opened with it.
    const int id = e.id;
    t.store.RemoveExercise(id);
    t.navigator.OpenExerciseEditorFromMain(id, EditedRecord::Existing);
    EXPECT_EQ(t.ShownScreen(), Screen::Main);
}

// ---- Tags -----------------------------------------------------------------------------------

class EditTagsTest : public EditExerciseInterfaceTest {
  protected:
    // Asks for the buttons anew on each call, as adding tags changes which ones there are and
    // their order.
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const auto& button : t.exerciseEditor().tagsInterface().buttons())
            captions.push_back(button->button()->caption);
        return captions;
    }
    // In the same order as Captions, so equal positions in the two lists speak of the same button.
    std::vector<bool> Selected() {
        std::vector<bool> selected;
        for (const auto& button : t.exerciseEditor().tagsInterface().buttons())
            selected.push_back(button->button()->captionColor == EditTagButton::selectedColor);
        return selected;
    }
    void TapTag(const std::string& tag) {
        // Returning with the click ends the walk at once, so it does not matter if the click
        // changes the list. Running off the end fails the test rather than quietly tapping
        // nothing.
        for (const auto& button : t.exerciseEditor().tagsInterface().buttons())
            if (button->tag() == tag) return button->button()->Click();
        FAIL() << "no button " << tag;
    }
};

TEST_F(EditTagsTest, OwnTagsFirstThenTheOthersTypedOnesJoinAndTogglesAreSavedOnlyOnSave) {
    Exercise& a = t.AddExercise("A", EditorsTestBed::Type::EnduranceCount, {"legs", "core"});
    t.AddExercise("B", EditorsTestBed::Type::EnduranceCount, {"core", "arms"});
    Edit(a);
    t.TapExercise("MainEditPanel/TagsRow/ButtonTags");
    // The exercise's own tags come first in their stored order, then those only others have. A tag
    // both have gets one button.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"legs", "core", "arms"}));
    EXPECT_EQ(Selected(), (std::vector<bool>{true, true, false}));

    InputField& input = t.Input(t.ExercisePanel(), "TagsPanel/AddTagsRow/TagNameInput");
    // Split at the commas, trimmed and stripped of blanks: hips and glutes are new, and legs is
    // already there and gets no second button.
    input.EndEdit(" hips , , legs ,glutes ");
    t.TapExercise("TagsPanel/AddTagsRow/ButtonAddTags");
    EXPECT_EQ(input.text, "");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"legs", "core", "hips", "glutes", "arms"}));
    EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true, true, false}));

    TapTag("core");
    EXPECT_EQ(Captions()[1], "core") << "a toggled button keeps its place";
    EXPECT_FALSE(Selected()[1]);
    input.EndEdit("Core");
    t.TapExercise("TagsPanel/AddTagsRow/ButtonAddTags");
    // Adding sorts the buttons again, selected ones first. The core switched off above therefore
    // moves behind them, next to arms.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"legs", "hips", "glutes", "Core", "core", "arms"}))
        << "Core is another tag than core";
    t.TapExercise("TagsPanel/ButtonCloseTags");
    // The label lists only the selected tags, in button order, and shows them before anything is
    // saved.
    EXPECT_EQ(L("TagsRow/TagsLabel").text, "legs, hips, glutes, Core");
    EXPECT_EQ(a.tags, (std::vector<std::string>{"legs", "core"})) << "nothing written before saving";
    t.TapExercise(save);
    EXPECT_EQ(a.tags, (std::vector<std::string>{"legs", "hips", "glutes", "Core"}));
}

TEST_F(EditTagsTest, CancelLeavesTheTagsAndTheNextOpeningStartsAfresh) {
    Exercise& a = t.AddExercise("A", EditorsTestBed::Type::EnduranceCount, {"legs"});
    Edit(a);
    t.TapExercise("MainEditPanel/TagsRow/ButtonTags");
    // Switches the exercise's only tag off, so an edit that survived Cancel would show as an empty
    // list.
    TapTag("legs");
    t.TapExercise("TagsPanel/ButtonCloseTags");
    t.TapExercise(cancel);
    EXPECT_EQ(a.tags, std::vector<std::string>{"legs"});
    Edit(a);
    t.TapExercise("MainEditPanel/TagsRow/ButtonTags");
    EXPECT_EQ(Captions(), std::vector<std::string>{"legs"}) << "no tag twice from the last opening";
}

TEST(EditTagsLayoutTest, ButtonsWrapIntoRowsTenUnitsApart) {
    const std::vector<Vec2> sizes{{300, 100}, {300, 100}, {300, 100}, {1200, 100}, {50, 100}};
    // With a gap of 10 the second button starts at 310 and ends at 610. The third would end at
    // 920, beyond 700, so it opens a row at 110. The 1200 wide one gets the row at 220, and the
    // small one after it no longer fits there and goes to 330.
    EXPECT_EQ(EditTagsInterface::WrappedPositions(sizes, 700),
              (std::vector<Vec2>{{0, 0}, {310, 0}, {0, 110}, {0, 220}, {0, 330}}));
    EXPECT_EQ(EditTagsInterface::WrappedPositions({{900, 100}, {10, 100}}, 700),
              (std::vector<Vec2>{{0, 0}, {0, 110}}))
        << "a button wider than the row has a row of its own, without an empty one above";
}

TEST_F(EditTagsTest, TheRowsOfTheLayoutHoldTheButtonsAsTheyWrap) {
    std::vector<std::string> tags;
    for (int i = 0; i < 12; ++i)
        tags.push_back("tag number " + std::to_string(i));
    Exercise& a = t.AddExercise("A", EditorsTestBed::Type::EnduranceCount, tags);
    Edit(a);
    t.TapExercise("MainEditPanel/TagsRow/ButtonTags");
    auto* parent = t.ExercisePanel().FindAs<Container>("TagsPanel/TagButtonParent");
    // With a single row the comparison below would hold whatever the wrapping did.
    ASSERT_GT(parent->ChildCount(), 1u);
    const auto& positions = t.exerciseEditor().tagsInterface().buttonPositions();
    // Runs on across the rows, because the positions form one flat list while the buttons are
    // grouped by row.
    size_t index = 0;
    for (const auto& row : parent->Children()) {
        for (const auto& button : row->Children()) {
            // Taking away a button's place within its row gives the index of the row's first
            // button, so each button must share the height of the one that opens its row.
            EXPECT_EQ(positions[index].y, positions[index - button->GetSiblingIndex()].y);
            ++index;
        }
    }
    // No button was lost or placed twice when the rows were built.
    EXPECT_EQ(index, tags.size());
}

} // namespace
