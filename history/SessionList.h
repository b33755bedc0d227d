#pragma once

// The reusable, paged history list: a column of session-set blocks, each a header row with the
// rows of its sessions, newest set first. Pages keep a long history from creating thousands of
// widgets at once: the first ends with the set that takes it past 20 rows, each further page
// (the load-more button) with the set that takes it past 50.
//
// It works on any container with any pair of entry templates: the screen layout decides what a
// header and a row look like and which row controller each row gets (the row factory). The list
// keeps the session sets it was given until it is cleared or filled again, even when the store
// regroups its sessions in the meantime.
//
// It owns the header and row controllers of what it shows; the widgets belong to the container.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "history/SessionListItemBase.h"
#include "history/SessionListServices.h"
#include "history/SessionListSet.h"
#include "platform/ui/Container.h"
#include "screens/SessionListView.h"

class Routine;
class SavedExerciseSet;
class SessionSet;

class SessionList final : public SessionListView {
  public:
    static constexpr int firstPageSessions = 20;
    static constexpr int morePageSessions = 50;

    // Makes the controller of a row just instantiated under `header`; none leaves the row plain.
    using RowFactory = std::function<std::shared_ptr<SessionListItemBase>(
        Widget& row, SessionList& owner, std::weak_ptr<SessionListSet> header)>;

    struct Templates {
        std::shared_ptr<const Widget> sessionListSetPrefab;  // a header with its own row container
        std::shared_ptr<const Widget> sessionListItemPrefab; // one session row
    };

    // `loadMoreSessionsPanel` must be a child of `container` (or none: then no page can be asked
    // for). The list empties itself whenever `hiddenWith` (its screen's panel) is hidden.
    SessionList(Container& container, Templates templates, Widget* loadMoreSessionsPanel,
                RowFactory rowFactory, const SessionListServices& services, Widget* hiddenWith);
    ~SessionList() override;
    SessionList(const SessionList&) = delete;
    SessionList& operator=(const SessionList&) = delete;

    void GenerateListForExercise(int exerciseId) override;
    void GenerateListFromSets(std::vector<std::shared_ptr<SessionSet>> sets,
                              SavedExerciseSet* associatedSavedExerciseSet, Routine* associatedRoutine,
                              bool orderZtoA);
    void LoadMoreSessionSets() { GenerateAdditionalListSegment(morePageSessions); }
    void GenerateAdditionalListSegment(int targetAdditionalSessions);
    void ClearList() override;
    void SetActiveEditButtons(bool active) override;
    // Once per frame while the list's screen is shown: drives the rows' held buttons.
    void Update() override;

    const std::vector<std::shared_ptr<SessionSet>>& sessionSets() const { return sessionSets_; }
    int sessionSetsShown() const { return sessionSetsShown_; }
    const std::vector<std::shared_ptr<SessionListItemBase>>& sessionListItems() const {
        return sessionListItems_;
    }
    const std::vector<std::shared_ptr<SessionListSet>>& headers() const { return headers_; }
    SavedExerciseSet* ses() const { return ses_; }
    Routine* routine() const { return routine_; }
    bool orderFirstToLast() const { return orderFirstToLast_; }
    // The exercise whose history the list shows; none when it shows another list or nothing.
    std::optional<int> exerciseShown() const { return exerciseShown_; }
    Container* container() const { return dynamic_cast<Container*>(container_.lock().get()); }
    Widget* loadMoreSessionsPanel() const { return loadMoreSessionsPanel_.lock().get(); }
    // The panel of the list's screen; none when the list has no screen.
    Widget* hiddenWith() const { return hiddenWith_.lock().get(); }

  private:
    void WritePendingCorrections();

    std::weak_ptr<Widget> container_;
    Templates templates_;
    std::weak_ptr<Widget> loadMoreSessionsPanel_;
    RowFactory rowFactory_;
    SessionListServices services_;
    std::weak_ptr<Widget> hiddenWith_;
    Signal<>::ListenerId hiddenListener_ = 0;

    std::vector<std::shared_ptr<SessionSet>> sessionSets_;
    int sessionSetsShown_ = 0;
    std::vector<std::shared_ptr<SessionListItemBase>> sessionListItems_;
    std::vector<std::shared_ptr<SessionListSet>> headers_;
    std::optional<int> exerciseShown_;
    SavedExerciseSet* ses_ = nullptr;
    Routine* routine_ = nullptr;
    bool orderFirstToLast_ = true;
    // The last SetActiveEditButtons, so rows made later (a rebuild while a timer runs) follow it.
    bool editButtonsActive_ = true;
};
