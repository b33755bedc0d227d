/*
 * Builds the rows of an exercise list from the store, as flat entries or as groups under headers,
 * depending on the current sorting. A rebuild runs through UpdateList: the old controllers and
 * widgets go, CreateList takes a fresh history index, BuildRows picks one builder, and the sort
 * bar is told which sorting is shown. The builders get their rows from AddHeader and MakeItem,
 * which record the controllers, and fill in records and position before UpdateDisplay. The history
 * index and the cached routine positions serve the rows only while building_ is set.
 */
#include "exerciselist/ExerciseList.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "data/CalculatedExerciseSet.h"
#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "exerciselist/ExerciseListItemBase.h"
#include "exerciselist/ExerciseListRowHost.h"
#include "exerciselist/ExerciseListSet.h"
#include "exerciselist/ExerciseListSortInterface.h"
#include "platform/Culture.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "store/ExerciseManager.h"

namespace {

struct SortingNameEntry {
    ExerciseList::Sorting sorting;
    const char* name;
};
// StoredSorting reads and writes these names in the preferences, so changing one makes values
// already stored unreadable and puts the fallback in their place. The order of the entries has no
// effect.
constexpr SortingNameEntry sortingNames[] = {
    {ExerciseList::Sorting::LastDone, "LastDone"},
    {ExerciseList::Sorting::Tag, "Tag"},
    {ExerciseList::Sorting::Alphabetical, "Alphabetical"},
    {ExerciseList::Sorting::ExerciseType, "ExerciseType"},
    {ExerciseList::Sorting::Routine, "Routine"},
    {ExerciseList::Sorting::SavedSetsAsSets, "SavedSetsAsSets"},
    {ExerciseList::Sorting::SavedSetsAsItems, "SavedSetsAsItems"},
};

} // namespace

std::string ExerciseList::SortingName(Sorting sorting) {
    for (const SortingNameEntry& entry : sortingNames)
        if (entry.sorting == sorting) return entry.name;
    // ParseSorting reads this form back: a nameless value 42 is written as "42" and comes back as
    // 42.
    return std::to_string(static_cast<int>(sorting));
}

std::optional<ExerciseList::Sorting> ExerciseList::ParseSorting(std::string_view text) {
    for (const SortingNameEntry& entry : sortingNames)
        if (text == entry.name) return entry.sorting;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to use up the whole text: "3" passes, "3x" stops before the end, and "+3", "
    // 3" or a value too big for an int is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<Sorting>(value);
}

ExerciseList::Sorting ExerciseList::StoredSorting(PreferenceStore& preferences, DebugLog& log,
                                                  const char* key, Sorting fallback,
                                                  const char* unknownMessage) {
    const std::string fallbackName = SortingName(fallback);
    if (std::optional<Sorting> sorting = ParseSorting(preferences.GetString(key, fallbackName)))
        return *sorting;
    log.Log(unknownMessage);
    // Written back so that the next read parses and does not log the message again.
    preferences.SetString(key, fallbackName);
    return fallback;
}

// Keyed by the tag's name, so a renamed tag starts with a new key. Routines and saved sets are
// keyed by id ("Routine-12-CollapsePreference") and keep theirs through a rename.
std::string ExerciseList::TagCollapseKey(const std::string& tag) {
    return tag + "-CollapsePreference";
}
std::string ExerciseList::RoutineCollapseKey(int routineId) {
    return "Routine-" + std::to_string(routineId) + "-CollapsePreference";
}
std::string ExerciseList::SavedExerciseSetCollapseKey(int savedExerciseSetId) {
    return "SavedExerciseSet-" + std::to_string(savedExerciseSetId) + "-CollapsePreference";
}

// Makes no rows yet; the first ones come with SetSorting or UpdateList. The widgets are held
// weakly and may go before the list does, but `host` is kept as a reference and has to outlive it.
ExerciseList::ExerciseList(Container& root, ScrollView* scroll, Templates templates, RowFactory rowFactory,
                           HeaderFactory headerFactory, const ExerciseListServices& services,
                           ExerciseListRowHost& host)
    : root_(root.Handle()), scroll_(scroll ? scroll->Handle() : std::weak_ptr<Widget>()),
      templates_(std::move(templates)), rowFactory_(std::move(rowFactory)),
      headerFactory_(std::move(headerFactory)), services_(services), host_(host) {}

ExerciseList::~ExerciseList() = default;

void ExerciseList::SetSorting(Sorting newSorting) {
    sorting = newSorting;
    UpdateList();
}

void ExerciseList::SetSortingEnabled(Sorting s, bool enable) {
    if (!sortInterface) return;
    sortInterface->SetSortingEnabled(s, enable);
    // The sorting on show was just disabled, so the bar is asked to move to LastDone; this list's
    // own `sorting` is not touched here.
    if (s == sorting && !enable) sortInterface->SetSorting(Sorting::LastDone);
}

void ExerciseList::UpdateList() {
    ClearList();
    CreateList();
    if (sortInterface) sortInterface->SetCorrectButtonSelected(sorting);
}

void ExerciseList::ClearList() {
    // The controllers first: a row's handler that is running keeps its own controller alive.
    items_.clear();
    // Pointers that AddHeader and MakeItem handed out end with these two vectors, so none may be
    // kept across a rebuild.
    headers_.clear();
    // Counting down keeps the indices still to visit valid even if Destroy takes a child out at
    // once: three children are visited as 2, 1, 0.
    if (Container* list = root())
        for (size_t i = list->ChildCount(); i-- > 0;)
            list->Child(i)->Destroy();
}

void ExerciseList::OnApplicationReturned(int framesDrawn) {
    if (framesDrawn > 0) UpdateList();
}

// Gives none only when the container is gone or there is no header template. Either would hold for
// the next group too, which is why the grouped builders stop at the first none.
ExerciseListSet* ExerciseList::AddHeader() {
    Container* list = root();
    if (!list || !templates_.exerciseListSetPrefab) return nullptr;
    Widget& row = list->InstantiateRow(*templates_.exerciseListSetPrefab);
    std::shared_ptr<ExerciseListSet> header = headerFactory_ ? headerFactory_(row, *this) : nullptr;
    if (!header) header = std::make_shared<ExerciseListSet>(row, services_, host_, this);
    headers_.push_back(header);
    return header.get();
}

// A missing factory, or one that gives none, falls back to the plain base entry, so only a missing
// template gives none.
ExerciseListItemBase* ExerciseList::MakeItem(Container& parent) {
    if (!templates_.exerciseListItemPrefab) return nullptr;
    Widget& row = parent.InstantiateRow(*templates_.exerciseListItemPrefab);
    std::shared_ptr<ExerciseListItemBase> item = rowFactory_ ? rowFactory_(row, *this) : nullptr;
    if (!item) item = std::make_shared<ExerciseListItemBase>(row, services_);
    items_.push_back(item);
    return item.get();
}

// Exercises are searched before saved sets, so an id present in both resolves to the exercise.
ExerciseListItemBase* ExerciseList::AddExerciseListItem(int exerciseId, Container& parent) {
    const ExerciseManager& store = services_.store;
    if (const auto* exercises = store.exerciseData()) {
        if (const auto& e = exercises->Find(exerciseId)) return AddExerciseListItem(e, parent);
    }
    if (const auto* sets = store.savedExerciseSetData()) {
        if (const auto& s = sets->Find(exerciseId)) return AddSavedExerciseSetListItem(s, parent);
    }
    // An id that names nothing still gets its entry, which shows nothing of its own.
    return AddSavedExerciseSetListItem(nullptr, parent);
}

ExerciseListItemBase* ExerciseList::AddExerciseListItem(const std::shared_ptr<Exercise>& e,
                                                        Container& parent) {
    ExerciseListItemBase* item = MakeItem(parent);
    if (!item) return nullptr;
    item->SetExercise(e);
    // Listeners run before the caller adds a routine or position and before UpdateDisplay, so they
    // cannot rely on those yet.
    onItemAdded.Invoke(*item);
    return item;
}

ExerciseListItemBase* ExerciseList::AddSavedExerciseSetListItem(const std::shared_ptr<SavedExerciseSet>& s,
                                                                Container& parent) {
    ExerciseListItemBase* item = MakeItem(parent);
    if (!item) return nullptr;
    item->SetSavedExerciseSet(s);
    onItemAdded.Invoke(*item);
    return item;
}

int ExerciseList::ContinuousNext(const Routine& routine) const {
    if (!building_) return services_.store.Queries().GetContinuousNext(routine);
    // One lookup both finds and inserts: `added` is true on the first ask of a build, and the
    // placeholder 0 is then replaced by the query's answer. Outside a build the query above runs
    // afresh each time.
    const auto [found, added] = continuousNext_.try_emplace(&routine, 0);
    if (added) found->second = services_.store.Queries().GetContinuousNext(routine);
    return found->second;
}

void ExerciseList::CreateList() {
    Container* list = root();
    if (!list) return;
    // Filled before building_ is set, because historyIndex() hands the index out from that moment.
    historyIndex_ = services_.store.Queries().IndexByExercise();
    continuousNext_.clear();
    building_ = true;
    BuildRows(*list);
    // Switched off before both caches are emptied, so they are no longer offered. The cache is
    // keyed by the routine's address, which is only good as a key while the build lasts.
    building_ = false;
    historyIndex_ = {};
    continuousNext_.clear();
}

void ExerciseList::BuildRows(Container& list) {
    switch (sorting) {
    case Sorting::LastDone:
        CreateLastDone(list);
        break;
    case Sorting::Tag:
        CreateTag();
        break;
    case Sorting::Alphabetical:
        CreateAlphabetical(list);
        break;
    case Sorting::Routine:
        CreateRoutine();
        break;
    case Sorting::SavedSetsAsSets:
        CreateSavedSetsAsSets();
        break;
    case Sorting::SavedSetsAsItems:
        CreateSavedSetsAsItems(list);
        break;
    // Makes no rows, and neither does a number without a name that ParseSorting let through.
    case Sorting::ExerciseType:
    default:
        break;
    }
    // The widget tree is laid out as it is drawn, so the new rows' sizes hold from the next
    // frame on and a scroll position set now is applied to them.
}

// Today's workout goes under a header and the other exercises follow in the store's order. With
// today's ids 3 and 7 and a store order of 7, 5, 3, 2, the rows below the group are 5 and 2.
void ExerciseList::CreateLastDone(Container& list) {
    ExerciseManager& store = services_.store;
    // Stays empty when there is no workout today, so nothing is skipped below.
    std::unordered_set<int> inGroup;
    if (const std::shared_ptr<CalculatedExerciseSet> today = store.exerciseSetTodaysLastWorkout()) {
        if (ExerciseListSet* header = AddHeader()) {
            header->SetTodaysWorkout(today->startTime, today->endTime);
            if (Container* parent = header->itemParent()) {
                for (int id : today->exerciseIds)
                    if (ExerciseListItemBase* item = AddExerciseListItem(id, *parent)) item->UpdateDisplay();
            }
            header->SetCollapsePreferenceKey(todaysLastWorkoutCollapseKey);
        }
        inGroup.insert(today->exerciseIds.begin(), today->exerciseIds.end());
    }
    // Left out by id, not by counting off the front of the recency order: a corrected session
    // can make an exercise outside the newest workout the most recent one until the next load
    // sorts the sessions again.
    const auto* exercises = store.exerciseData();
    if (!exercises) return;
    for (const auto& exercise : exercises->data) {
        if (exercise && inGroup.count(exercise->id)) continue;
        if (ExerciseListItemBase* item = AddExerciseListItem(exercise, list)) item->UpdateDisplay();
    }
}

void ExerciseList::CreateTag() {
    for (const auto& group : services_.store.Queries().GetExerciseSetsBasedOnTags()) {
        ExerciseListSet* header = AddHeader();
        if (!header) return;
        header->SetTag(group->name, static_cast<int>(group->exerciseIds.size()));
        if (Container* parent = header->itemParent()) {
            for (int id : group->exerciseIds)
                if (ExerciseListItemBase* item = AddExerciseListItem(id, *parent)) item->UpdateDisplay();
        }
        header->SetCollapsePreferenceKey(TagCollapseKey(group->name));
    }
}

void ExerciseList::CreateAlphabetical(Container& list) {
    // The sort works on this local vector and leaves the store's own order alone. The comparison
    // reads the names unchecked, so it needs a list without null entries.
    std::vector<std::shared_ptr<Exercise>> exercises = services_.store.GetExercises();
    const Culture& culture = services_.culture;
    // Names that compare equal keep the store's order, so the same data gives the same list.
    std::stable_sort(exercises.begin(), exercises.end(), [&culture](const auto& a, const auto& b) {
        return culture.CompareIgnoreCase(a->name, b->name) < 0;
    });
    for (const auto& e : exercises)
        if (ExerciseListItemBase* item = AddExerciseListItem(e, list)) item->UpdateDisplay();
}

void ExerciseList::CreateRoutine() {
    ExerciseManager& store = services_.store;
    for (const std::shared_ptr<Routine>& routine : store.GetRoutines()) {
        ExerciseListSet* header = AddHeader();
        if (!header) return;
        header->SetRoutine(routine);
        // Asking through ContinuousNext fills the cache, so rows that ask again during this build
        // cost no second query.
        const int next = ContinuousNext(*routine);
        // Turns the continuous position into an index of exerciseIds, to be compared with `p`
        // below. If it gives 1, the second entry is selected, unless `next` is 0.
        const int selected = routine->GetListIdFromContinuousId(store, next);
        if (Container* parent = header->itemParent()) {
            for (size_t p = 0; p < routine->exerciseIds.size(); ++p) {
                ExerciseListItemBase* item = AddExerciseListItem(routine->exerciseIds[p], *parent);
                if (!item) continue;
                item->SetRoutine(routine);
                // The position is the index in the routine, so an id listed twice gives two
                // entries that differ by position.
                item->SetListPosition(static_cast<int>(p));
                item->UpdateDisplay();
                // The next thing to do of a routine in progress.
                if (next != 0 && selected == static_cast<int>(p)) item->MakeItemSelected();
            }
        }
        header->SetCollapsePreferenceKey(RoutineCollapseKey(routine->id));
    }
}

void ExerciseList::CreateSavedSetsAsSets() {
    for (const std::shared_ptr<SavedExerciseSet>& set : services_.store.GetSavedExerciseSets()) {
        ExerciseListSet* header = AddHeader();
        if (!header) return;
        header->SetSavedExerciseSet(set);
        if (Container* parent = header->itemParent()) {
            for (size_t p = 0; p < set->exerciseIds.size(); ++p) {
                ExerciseListItemBase* item = AddExerciseListItem(set->exerciseIds[p], *parent);
                if (!item) continue;
                // The lookup by id set the exercise; adding the set turns the entry into a member
                // of that set.
                item->SetSavedExerciseSet(set);
                item->SetListPosition(static_cast<int>(p));
                item->UpdateDisplay();
            }
        }
        header->SetCollapsePreferenceKey(SavedExerciseSetCollapseKey(set->id));
    }
}

void ExerciseList::CreateSavedSetsAsItems(Container& list) {
    for (const std::shared_ptr<SavedExerciseSet>& set : services_.store.GetSavedExerciseSets()) {
        // An empty set gets no entry here, whereas CreateSavedSetsAsSets still shows its header.
        if (set->exerciseIds.empty()) continue;
        ExerciseListItemBase* item = AddSavedExerciseSetListItem(set, list);
        if (!item) continue;
        // Position 0 marks the set by itself; an entry starts at -1.
        item->SetListPosition(0);
        item->UpdateDisplay();
    }
}
