/*
 * Builds the history list page by page from a vector of session sets. Both Generate methods clear
 * the old content, store the new sets and their context, then ask for a first page; later pages go
 * on from sessionSetsShown_, the index of the next set to show. For each set it creates a header,
 * then a row and its controller per session. Clearing writes pending corrections before it lets
 * the rows go, and hiding the screen's panel clears the list too.
 */
#include "history/SessionList.h"

#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/SessionSet.h"
#include "store/ExerciseManager.h"

SessionList::SessionList(Container& container, Templates templates, Widget* loadMoreSessionsPanel,
                         RowFactory rowFactory, const SessionListServices& services, Widget* hiddenWith)
    : container_(container.Handle()), templates_(std::move(templates)),
      loadMoreSessionsPanel_(loadMoreSessionsPanel ? loadMoreSessionsPanel->Handle()
                                                   : std::weak_ptr<Widget>()),
      rowFactory_(std::move(rowFactory)), services_(services) {
    if (hiddenWith) {
        hiddenWith_ = hiddenWith->Handle();
        hiddenListener_ = hiddenWith->onHidden.Add([this] { ClearList(); });
    }
}

SessionList::~SessionList() {
    // The listener captures `this`, so it must be removed if the panel outlives the list.
    if (auto panel = hiddenWith_.lock()) panel->onHidden.Remove(hiddenListener_);
}

void SessionList::GenerateListForExercise(int exerciseId) {
    ClearList();
    // Set after ClearList, which resets it.
    exerciseShown_ = exerciseId;
    sessionSets_ = services_.store.Queries().GetSessionSets(exerciseId);
    ses_ = nullptr;
    routine_ = nullptr;
    orderFirstToLast_ = true;
    GenerateAdditionalListSegment(firstPageSessions);
}

// Leaves exerciseShown_ empty, so an undo offered by a row will not replace this list with that of
// a single exercise.
void SessionList::GenerateListFromSets(std::vector<std::shared_ptr<SessionSet>> sets,
                                       SavedExerciseSet* associatedSavedExerciseSet,
                                       Routine* associatedRoutine, bool orderZtoA) {
    ClearList();
    sessionSets_ = std::move(sets);
    ses_ = associatedSavedExerciseSet;
    routine_ = associatedRoutine;
    orderFirstToLast_ = orderZtoA;
    GenerateAdditionalListSegment(firstPageSessions);
}

void SessionList::GenerateAdditionalListSegment(int targetAdditionalSessions) {
    Container* list = container();
    if (!list || !templates_.sessionListSetPrefab || !templates_.sessionListItemPrefab) return;
    int added = 0;
    // The limit is checked between sets, so no set is split. With a target of 20 and sets of 8
    // sessions the page ends after the third, at 24; a total of exactly 20 still takes one more
    // set.
    while (sessionSetsShown_ < static_cast<int>(sessionSets_.size()) && added <= targetAdditionalSessions) {
        const std::shared_ptr<SessionSet> set = sessionSets_[static_cast<size_t>(sessionSetsShown_)];
        // Counted before the null check, so an empty entry is passed once and cannot stall the
        // loop.
        ++sessionSetsShown_;
        if (!set) continue;

        Widget& headerRow = list->InstantiateRow(*templates_.sessionListSetPrefab);
        auto header = std::make_shared<SessionListSet>(headerRow, services_);
        headers_.push_back(header);
        header->SetSessionSet(set);
        if (ses_) header->SetSavedExerciseSet(ses_);
        if (routine_) header->SetRoutine(routine_);

        // A header template without its own container still shows its rows, right below it.
        Container* parent = header->itemParent();
        if (!parent) parent = list;
        const int count = static_cast<int>(set->sessions.size());
        for (int i = 0; i < count; ++i) {
            const auto& session = set->sessions[static_cast<size_t>(orderFirstToLast_ ? i : count - 1 - i)];
            Widget& row = parent->InstantiateRow(*templates_.sessionListItemPrefab);
            std::shared_ptr<SessionListItemBase> item =
                rowFactory_ ? rowFactory_(row, *this, header) : nullptr;
            if (!item) item = std::make_shared<SessionListItemBase>(row, services_);
            item->SetSession(session);
            item->SetAlternatingBackground(i);
            // Only the "off" state is passed on, so that rows of a later page match those already
            // shown.
            if (!editButtonsActive_) item->AllowEditting(false);
            sessionListItems_.push_back(std::move(item));
        }
        added += count;
    }

    Widget* loadMore = loadMoreSessionsPanel();
    if (!loadMore) return;
    // New blocks are appended behind the load-more panel, so it is moved back to the end, or
    // hidden once all sets are shown.
    if (sessionSetsShown_ >= static_cast<int>(sessionSets_.size()))
        loadMore->SetShown(false);
    else
        loadMore->SetSiblingIndex(static_cast<int>(list->ChildCount()) - 1);
}

void SessionList::WritePendingCorrections() {
    for (const auto& item : sessionListItems_) {
        if (item->HasUnsavedChanges()) {
            // One write for every row: the rows share the one sessions file.
            services_.store.SaveSessionCorrections();
            return;
        }
    }
}

void SessionList::ClearList() {
    exerciseShown_.reset();
    // A row closed by its destruction would otherwise leave its correction unwritten.
    WritePendingCorrections();
    sessionListItems_.clear();
    headers_.clear();
    Widget* loadMore = loadMoreSessionsPanel();
    if (Container* list = container()) {
        // Walks backwards so that a child leaving the container does not shift those still to be
        // visited. The load-more panel is spared because later pages reuse it.
        for (size_t i = list->ChildCount(); i-- > 0;) {
            Widget* child = list->Child(i);
            if (child != loadMore) child->Destroy();
        }
    }
    ses_ = nullptr;
    routine_ = nullptr;
    orderFirstToLast_ = true;
    sessionSetsShown_ = 0;
    // Shown again because the previous list may have hidden it on its last page; the next fill
    // decides anew.
    if (loadMore) loadMore->SetShown(true);
}

void SessionList::SetActiveEditButtons(bool active) {
    editButtonsActive_ = active;
    // By index: a row's save regroups the store, never this list, but stay safe if it ever does.
    for (size_t i = 0; i < sessionListItems_.size(); ++i) {
        // The local copy keeps the row alive during the call, even if the list were changed by it.
        auto item = sessionListItems_[i];
        item->AllowEditting(active);
    }
}

// The size is read again on each turn, and the copied pointer holds the row while it runs.
void SessionList::Update() {
    for (size_t i = 0; i < sessionListItems_.size(); ++i) {
        auto item = sessionListItems_[i];
        item->Update();
    }
}
