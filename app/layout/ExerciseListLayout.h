#pragma once

// The look of the exercise lists, written in code: the entry with its open and options buttons
// and its options panel, the group header with its collapse arrow, its texts and its button
// row, and the sort bar's tab button; and the bindings of their buttons to the controllers.
//
// Rows are made while the app runs, so their buttons are bound by the factories here each time
// the list instantiates a row.
#include <memory>

#include "editors/ExerciseListItemRoutineEdit.h"
#include "exerciselist/ExerciseList.h"
#include "exerciselist/ExerciseListSet.h"
#include "navigation/ExerciseListItem.h"

class ExerciseListLayout {
  public:
    // Names of the entry's own buttons (the controller knows the queue buttons' names).
    static constexpr const char* openButtonName = "ButtonOpen";
    static constexpr const char* editButtonName = "ButtonEdit";
    static constexpr const char* historyButtonName = "ButtonHistory";
    static constexpr const char* closeOptionsButtonName = "ButtonCloseOptions";

    static std::shared_ptr<Widget> BuildEntryTemplate();
    static std::shared_ptr<Widget> BuildHeaderTemplate();
    static std::shared_ptr<Widget> BuildSortButtonTemplate();

    static void BindEntry(Widget& row, const std::shared_ptr<ExerciseListItem>& item);
    static void BindHeader(Widget& header, const std::shared_ptr<ExerciseListSet>& set);

    // The main screen's entries and headers, bound, with the list's host as their screen.
    static ExerciseList::RowFactory MainRows();
    static ExerciseList::HeaderFactory MainHeaders();

    // The set editor's add-exercise panel: an entry with its add button (and the strip under it
    // that shows whether the edited list holds the entry), and a group header that only
    // collapses, since the editor's rows lead to no other screen.
    static std::shared_ptr<Widget> BuildAddExerciseEntryTemplate();
    static std::shared_ptr<Widget> BuildAddExerciseHeaderTemplate();
    static ExerciseList::RowFactory AddExerciseRows();
    static ExerciseList::HeaderFactory AddExerciseHeaders();
    // A row of the edited list: the name, and the duplicate and delete buttons.
    static std::shared_ptr<Widget> BuildRoutineEditRowTemplate();
    static void BindRoutineEditRow(Widget& row, const std::shared_ptr<ExerciseListItemRoutineEdit>& item);
};
