#pragma once

// The reusable exercise list: entries and group headers in one of seven sortings, in a
// scrolling container. It is always rebuilt whole: every change (a new sorting, something
// queued, data changed elsewhere, the app returning to the foreground) clears all rows and
// makes them again from the store and the derived history.
//
// The screen layout decides what an entry and a header look like and binds their buttons (the
// row and header factories); the list decides which rows there are and what they stand for. It
// owns the controllers of its rows; the widgets belong to the container.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/HistoryQueries.h"
#include "exerciselist/ExerciseListServices.h"
#include "exerciselist/ExerciseListSortTarget.h"
#include "exerciselist/ExerciseListSorting.h"
#include "platform/ui/Container.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Signal.h"

class DebugLog;
class Exercise;
class ExerciseListItemBase;
class ExerciseListRowHost;
class ExerciseListSet;
class ExerciseListSortInterface;
class PreferenceStore;
class Routine;
class SavedExerciseSet;

class ExerciseList : public ExerciseListSortTarget {
  public:
    using Sorting = ExerciseListSorting;
    // The value's name ("LastDone"); a value without a name is written as its number.
    static std::string SortingName(Sorting sorting);
    // An exact, case-sensitive name, or a decimal number taken as the value; none otherwise.
    static std::optional<Sorting> ParseSorting(std::string_view text);
    // The sorting stored under `key`. One that reads as none is logged with `unknownMessage` and
    // replaced, in the store too, by `fallback`.
    static Sorting StoredSorting(PreferenceStore& preferences, DebugLog& log, const char* key,
                                 Sorting fallback, const char* unknownMessage);

    // Collapse keys of the groups; they do not depend on the screen, so every list showing a
    // group shares its collapsed state.
    static constexpr const char* todaysLastWorkoutCollapseKey = "_TodaysLastWorkout-CollapsePreference";
    static std::string TagCollapseKey(const std::string& tag);
    static std::string RoutineCollapseKey(int routineId);
    static std::string SavedExerciseSetCollapseKey(int savedExerciseSetId);

    // Makes the controller of an entry row just instantiated; none leaves a plain base entry.
    using RowFactory = std::function<std::shared_ptr<ExerciseListItemBase>(Widget& row, ExerciseList& list)>;
    // Makes the controller of a header row; none gives a header without bound buttons.
    using HeaderFactory = std::function<std::shared_ptr<ExerciseListSet>(Widget& header, ExerciseList& list)>;

    struct Templates {
        std::shared_ptr<const Widget> exerciseListItemPrefab;
        std::shared_ptr<const Widget> exerciseListSetPrefab; // with its own container for the entries
    };

    ExerciseList(Container& root, ScrollView* scroll, Templates templates, RowFactory rowFactory,
                 HeaderFactory headerFactory, const ExerciseListServices& services,
                 ExerciseListRowHost& host);
    ~ExerciseList() override;
    ExerciseList(const ExerciseList&) = delete;
    ExerciseList& operator=(const ExerciseList&) = delete;

    void SetSortInterface(ExerciseListSortInterface* bar) override { sortInterface = bar; }
    void SetSorting(Sorting newSorting) override;
    void SetSortingEnabled(Sorting s, bool enable);
    void UpdateList();
    void ClearList();
    // The app came back from the background; `framesDrawn` is 0 while the app is still starting.
    void OnApplicationReturned(int framesDrawn);

    // Raised for every entry made, once its exercise or saved set is set.
    Signal<ExerciseListItemBase&> onItemAdded;

    Sorting sorting = Sorting::LastDone;
    Sorting CurrentSorting() const override { return sorting; }
    ScrollView* scroll() const override { return dynamic_cast<ScrollView*>(scroll_.lock().get()); }
    Container* root() const { return dynamic_cast<Container*>(root_.lock().get()); }
    ExerciseListSortInterface* sortBar() const override { return sortInterface; }
    const std::vector<std::shared_ptr<ExerciseListItemBase>>& items() const { return items_; }
    const std::vector<std::shared_ptr<ExerciseListSet>>& headers() const { return headers_; }
    ExerciseListRowHost& rowHost() const { return host_; }
    // While the rows are made: every exercise's session count and last session set, so each
    // row need not search the whole history. None between builds.
    const HistoryQueries::ExerciseIndex* historyIndex() const { return building_ ? &historyIndex_ : nullptr; }
    // A routine's next position, asked once per routine while its rows are made.
    int ContinuousNext(const Routine& routine) const;
    const ExerciseListServices& listServices() const { return services_; }

  private:
    void CreateList();
    void BuildRows(Container& list);
    ExerciseListSet* AddHeader();
    ExerciseListItemBase* AddExerciseListItem(int exerciseId, Container& parent);
    ExerciseListItemBase* AddExerciseListItem(const std::shared_ptr<Exercise>& e, Container& parent);
    ExerciseListItemBase* AddSavedExerciseSetListItem(const std::shared_ptr<SavedExerciseSet>& s,
                                                      Container& parent);
    ExerciseListItemBase* MakeItem(Container& parent);
    void CreateLastDone(Container& list);
    void CreateTag();
    void CreateAlphabetical(Container& list);
    void CreateRoutine();
    void CreateSavedSetsAsSets();
    void CreateSavedSetsAsItems(Container& list);

    std::weak_ptr<Widget> root_;
    std::weak_ptr<Widget> scroll_;
    Templates templates_;
    RowFactory rowFactory_;
    HeaderFactory headerFactory_;
    ExerciseListServices services_;
    ExerciseListRowHost& host_;
    ExerciseListSortInterface* sortInterface = nullptr;

    HistoryQueries::ExerciseIndex historyIndex_;
    bool building_ = false;
    mutable std::unordered_map<const Routine*, int> continuousNext_;

    std::vector<std::shared_ptr<ExerciseListItemBase>> items_;
    std::vector<std::shared_ptr<ExerciseListSet>> headers_;
};
