#pragma once

// A group header of an exercise list: today's last workout, a tag, a routine or a saved set,
// with its title and description, the entries of the group in its own container, and a row of
// buttons behind an options button (edit, history, queue the set, save the queue as a routine,
// clear the queue). A tap on the arrow collapses or expands the group; the state is kept in the
// preference store under the group's key, so it survives a rebuild and a restart.
//
// The calling order: one of SetTodaysWorkout, SetTag, SetRoutine, SetSavedExerciseSet; then the
// group's entries under itemParent(); then SetCollapsePreferenceKey, which collapses the entries
// that exist at that moment.
//
// It keeps its records weakly and its widgets weakly, so a header whose row was destroyed by a
// rebuild does nothing.
#include <memory>
#include <string>

#include "data/DateTime.h"
#include "exerciselist/ExerciseListServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Container.h"
#include "platform/ui/Label.h"

class ExerciseList;
class ExerciseListRowHost;
class Routine;
class SavedExerciseSet;

class ExerciseListSet : public std::enable_shared_from_this<ExerciseListSet> {
  public:
    // Names of the parts inside the header template.
    static constexpr const char* setLabelTopName = "SetLabelTop";
    static constexpr const char* setLabelBottomName = "SetLabelBottom";
    static constexpr const char* itemParentName = "ItemParent";
    static constexpr const char* optionsButtonName = "ButtonSetOptions";
    static constexpr const char* backButtonName = "ButtonSetBack";
    static constexpr const char* editButtonName = "ButtonSetEdit";
    static constexpr const char* statsButtonName = "ButtonSetStats";
    static constexpr const char* queueButtonName = "ButtonSetQueue";
    static constexpr const char* saveButtonName = "ButtonSetSave";
    static constexpr const char* clearButtonName = "ButtonSetClear";
    static constexpr const char* collapseArrowDownName = "CollapseArrowDown";
    static constexpr const char* collapseArrowRightName = "CollapseArrowRight";

    static constexpr const char* currentWorkout = "Current workout";
    static constexpr const char* todaysLastWorkout = "Today's last workout";
    static constexpr const char* unnamedRoutine = "Unnamed Routine";
    static constexpr const char* unnamedSet = "Unnamed Exercise Set";
    static constexpr const char* emptyRoutine = "There are no exercises in this routine";
    static constexpr const char* emptySet = "There are no exercises in this set";

    // `list` is the list the header lies in (rebuilt by clear and queue); none outside a list.
    ExerciseListSet(Widget& header, const ExerciseListServices& services, ExerciseListRowHost& host,
                    ExerciseList* list);
    virtual ~ExerciseListSet() = default;
    ExerciseListSet(const ExerciseListSet&) = delete;
    ExerciseListSet& operator=(const ExerciseListSet&) = delete;

    void SetTodaysWorkout(const DateTime& startTime, const DateTime& endTime);
    void SetTag(const std::string& header, int exerciseCount);
    void SetRoutine(const std::shared_ptr<Routine>& routine);
    void SetSavedExerciseSet(const std::shared_ptr<SavedExerciseSet>& set);
    void SetCollapsePreferenceKey(const std::string& preferenceKey);

    void OnPressedOptions();
    void OnPressedBack();
    void OnPressedEdit();
    void OnPressedToggleCollapse();
    void OnPressedStats();
    void OnPressedSaveAsRoutine();
    void OnPressedClear();
    void OnPressedQueue();
    void ButtonVibrate();

    Routine* associatedRoutine() const { return associatedRoutine_.lock().get(); }
    SavedExerciseSet* associatedSavedExerciseSet() const { return associatedSavedExerciseSet_.lock().get(); }
    const std::string& collapsePreferenceKey() const { return collapsePreferenceKey_; }
    bool IsCollapsed() const { return collapsed_; }

    Widget* header() const { return header_.lock().get(); }
    Label* setLabelTop() const { return dynamic_cast<Label*>(setLabelTop_.lock().get()); }
    Label* setLabelBottom() const { return dynamic_cast<Label*>(setLabelBottom_.lock().get()); }
    Container* itemParent() const { return dynamic_cast<Container*>(itemParent_.lock().get()); }

  private:
    enum class Store { Always, WhenChanged };
    void SetCollapsed(bool collapse, Store store = Store::Always);
    void EnableButtons(bool options, bool back, bool edit, bool stats, bool save, bool clear, bool queue);
    void SetLabels(const std::string& top, const std::string& bottom);

    ExerciseListServices services;
    ExerciseListRowHost& host;
    ExerciseList* list;
    std::weak_ptr<Widget> header_;
    std::weak_ptr<Widget> setLabelTop_;
    std::weak_ptr<Widget> setLabelBottom_;
    std::weak_ptr<Widget> itemParent_;
    std::weak_ptr<Widget> buttons_[7]; // options, back, edit, stats, save, clear, queue
    std::weak_ptr<Widget> collapseArrowDown_;
    std::weak_ptr<Widget> collapseArrowRight_;

    std::string collapsePreferenceKey_;
    std::weak_ptr<Routine> associatedRoutine_;
    std::weak_ptr<SavedExerciseSet> associatedSavedExerciseSet_;
    bool collapsed_ = false;
};
