#pragma once

// An entry of the main screen's exercise list: an exercise or a saved set with its last result
// (or its progress inside a routine), a button to open it, and an options panel to queue it,
// take it out of the queue, edit it or see its history. Only one row of the screen has its options open at a
// time; the host keeps track.
#include <memory>
#include <optional>
#include <string>

#include "exerciselist/ExerciseListItemBase.h"
#include "exerciselist/ExerciseListRowHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class ExerciseList;

class ExerciseListItem final : public ExerciseListItemBase {
  public:
    // Names of the parts inside the entry template.
    static constexpr const char* nameLabelName = "NameLabel";
    static constexpr const char* dateLabelName = "DateLabel";
    static constexpr const char* optionsButtonName = "ButtonOptions";
    static constexpr const char* optionsPanelName = "OptionsPanel";
    static constexpr const char* queueAddButtonName = "ButtonQueueAdd";
    static constexpr const char* queueRemoveButtonName = "ButtonQueueRemove";

    static constexpr const char* unnamedExercise = "Unnamed exercise";
    static constexpr const char* unnamedSet = "Unnamed set";
    // An entry for an id whose record is gone (kept because its file may come back).
    static constexpr const char* missingExercise = "Missing exercise";
    static constexpr const char* neverDone = "You haven't done this exercise yet.";
    static constexpr const char* emptySet = "There are no exercises in this set.";
    static constexpr const char* selectedMarker = "<color=orange>●</color> ";

    // `list` is the list the entry lies in; none for an entry outside any list.
    ExerciseListItem(Widget& row, const ExerciseListServices& services, ExerciseListRowHost& host,
                     ExerciseList* list);

    void SetRoutine(const std::shared_ptr<Routine>& r) override;
    void UpdateDisplay() override;
    void MakeItemSelected() override;
    void UpdateDisplayForExercise();

    void Open();
    void OpenOptions();
    void CloseOptions();
    void QueueAdd();
    void QueueRemove();
    void Edit();
    void ShowHistory();
    void ButtonVibrate();

    Label* nameLabel() const { return LockedAs<Label>(nameLabel_); }
    Label* dateLabel() const { return LockedAs<Label>(dateLabel_); }
    Button* optionsButton() const { return LockedAs<Button>(optionsButton_); }
    Widget* optionsPanel() const { return optionsPanel_.lock().get(); }

  private:
    void UpdateDisplayForSavedExerciseSet();
    void SetDate(std::string text);
    int ContinuousNext(const Routine& r) const;
    bool IsStillToDo(const Routine& r) const;
    // The id the queue buttons act on: the exercise's, else the saved set's; none without either.
    std::optional<int> QueueId() const;

    ExerciseListRowHost& host;
    ExerciseList* list;
    std::weak_ptr<Widget> nameLabel_;
    std::weak_ptr<Widget> dateLabel_;
    std::weak_ptr<Widget> optionsButton_;
    std::weak_ptr<Widget> optionsPanel_;
};
