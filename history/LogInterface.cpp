/*
 * Fills the history screen from one record: the routine if set, else the saved set, else the
 * exercise. Each time the panel shows, OnShow resolves that record in the store, writes the two
 * labels, then hands its session sets and member exercises to the chart and the sets to the paged
 * list. If no record is set or the chosen one is gone, it leaves for the main screen instead. The
 * three selectors are shared state that the opener must fill before the panel shows.
 */
#include "history/LogInterface.h"

#include <string>

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "screens/Navigation.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

LogInterface::LogInterface(Widget& panel, SessionList& sessionList, const LogInterfaceServices& services)
    : sessionList_(sessionList), services_(services), nameLabel_(panel.FindDescendantHandle(nameLabelName)),
      descriptionLabel_(panel.FindDescendantHandle(descriptionLabelName)),
      noSessionsPanel_(panel.FindDescendantHandle(noSessionsPanelName)),
      scroll_(panel.FindDescendantHandle(scrollName)), chart_(panel, {services.store, services.clock}) {
    lifecycle_.Hook(&panel, [this] { OnShow(); });
}

LogInterface::~LogInterface() = default;

void LogInterface::OnShow() {
    if (!routine && savedExerciseSetId == -1 && exerciseId == -1) {
        services_.navigation.OpenMainInterface();
        return;
    }
    ExerciseManager& store = services_.store;
    Routine* shownRoutine = routine ? routine->Resolve(store) : nullptr;
    // A lower-ranked selector is not even looked up when a higher one is set, so with a missing
    // routine and exerciseId 5 the screen leaves rather than falling back to exercise 5.
    SavedExerciseSet* shownSet =
        routine || savedExerciseSetId == -1 ? nullptr : store.GetSavedExerciseSet(savedExerciseSetId);
    Exercise* shownExercise =
        routine || savedExerciseSetId != -1 || exerciseId == -1 ? nullptr : store.GetExercise(exerciseId);
    if (!shownRoutine && !shownSet && !shownExercise) {
        services_.log.Log(std::string("The history screen was handed the ") +
                          (routine                    ? "routine " + std::to_string(routine->Id())
                           : savedExerciseSetId != -1 ? "saved set " + std::to_string(savedExerciseSetId)
                                                      : "exercise " + std::to_string(exerciseId)) +
                          ", which no longer exists; back to the main screen.");
        // Reset only after the log line, which still reads the ids.
        routine.reset();
        savedExerciseSetId = -1;
        exerciseId = -1;
        services_.navigation.OpenMainInterface();
        return;
    }
    if (ScrollView* view = scroll()) view->SetVerticalNormalizedPosition(1.0f);

    std::vector<std::shared_ptr<SessionSet>> sets;
    std::vector<int> members;
    std::string name;
    std::string description;
    if (shownRoutine) {
        name = "Routine: " + shownRoutine->name;
        description = StringTools::Counted(shownRoutine->ExerciseCount(store), "exercise");
        sets = store.Queries().GetSessionSetsForRoutine(*shownRoutine);
        members = shownRoutine->GetUniqueExerciseIds(store);
    } else if (shownSet) {
        name = "Set: " + shownSet->name;
        description = StringTools::GetSetSizeLabel(*shownSet);
        sets = store.Queries().GetSessionSetsForSavedExerciseSet(*shownSet);
        members = shownSet->GetUniqueExerciseIds(store);
    } else {
        name = "Exercise: " + shownExercise->name;
        description = StringTools::Counted(store.Queries().GetSessionCount(shownExercise->id), "session");
        sets = store.Queries().GetSessionSets(shownExercise->id);
        members = {shownExercise->id};
    }
    if (Label* label = nameLabel()) label->text = name;
    if (Label* label = descriptionLabel()) label->text = description;

    // The list gets no call on this path; its scroll view is hidden and the panel takes its place.
    if (sets.empty()) {
        chart_.Clear();
        EnableNoSessionsPanel(true);
        return;
    }
    EnableNoSessionsPanel(false);
    // Show takes its vector by value and so works on a copy; it must run before the next line
    // moves `sets` away.
    chart_.Show(sets, members);
    // The final false makes the list walk each set's sessions from the last stored to the first.
    sessionList_.GenerateListFromSets(std::move(sets), shownSet, shownRoutine, false);
}

void LogInterface::OnBack() {
    services_.navigation.OpenMainInterface();
    // Forgetting the record means the next opening has to name its own.
    routine.reset();
    savedExerciseSetId = -1;
    exerciseId = -1;
}

void LogInterface::ButtonVibrate() {
    services_.mobileVibrate.Tap();
}

void LogInterface::EnableNoSessionsPanel(bool enable) {
    if (Widget* panel = noSessionsPanel()) panel->SetShown(enable);
    if (Widget* view = scroll()) view->SetShown(!enable);
}
