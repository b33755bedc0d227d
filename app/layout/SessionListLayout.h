#pragma once

// The look of the history lists, written in code: the session-set header, the editable row of
// the exercise screen with its correction panels and held +/- buttons, the detailed row of the
// history screen and the load-more panel; and the bindings of their buttons to the controllers.
//
// Rows are made while the app runs, so their buttons are bound by the row factories here each
// time the list instantiates a row.
#include <memory>
#include <vector>

#include "history/SessionList.h"
#include "history/SessionListItem.h"
#include "platform/ui/Container.h"

class MobileVibrate;

// The value each held button of a row adds per step: seconds, repetitions, units of amount.
struct SessionListModifySteps {
    std::vector<float> time{-10, -1, 1, 10};
    std::vector<float> count{-5, -1, 1, 5};
    std::vector<float> amount{-5, -1, 1, 5};
};

class SessionListLayout {
  public:
    static constexpr const char* loadMorePanelName = "LoadMorePanel";
    // The editable row's line holding its value and edit button.
    static constexpr const char* lineName = "Line";
    static constexpr const char* loadMoreButtonName = "ButtonLoadMore";
    // The line that ends each set's block, below its rows.
    static constexpr const char* separatorName = "Separator";
    // Where the exercise screen's layout leaves room for its list.
    static constexpr const char* exerciseListPath = "SessionListScroll/SessionList";

    using ModifySteps = SessionListModifySteps;

    static std::shared_ptr<Widget> BuildSetTemplate();
    // The exercise screen's header of a set of one session leaves its value to the row.
    static void ShowValueOnce(const SessionListSet& header);
    static std::shared_ptr<Widget> BuildEditableRowTemplate(const ModifySteps& steps = {});
    static std::shared_ptr<Widget> BuildDetailedRowTemplate();
    // The load-more panel as the last child of `list`.
    static Widget& BuildLoadMorePanel(Container& list);
    static void BindLoadMore(Widget& loadMorePanel, SessionList& list, MobileVibrate& mobileVibrate);
    // The held buttons are found by the names BuildEditableRowTemplate gives them for `steps`.
    static void BindEditableRow(Widget& row, const std::shared_ptr<SessionListItem>& item,
                                const ModifySteps& steps);
    // The name of the held button that adds `step` to a value ("time", "count", "amount").
    static std::string ModifyButtonName(const char* value, float step);

    static SessionList::RowFactory EditableRows(const SessionListServices& services,
                                                const ModifySteps& steps = {});
    static SessionList::RowFactory DetailedRows(const SessionListServices& services);

    // A list on any container: adds the load-more panel and binds it. The list empties itself
    // whenever `hiddenWith` hides.
    static std::unique_ptr<SessionList> CreateSessionList(Container& container,
                                                          std::shared_ptr<Widget> rowTemplate,
                                                          SessionList::RowFactory rowFactory,
                                                          const SessionListServices& services,
                                                          Widget* hiddenWith);
    // The exercise screen's list, with editable rows, on the container at exerciseListPath below
    // `exercisePanel`; none (and an error in the log) when the layout has no such container.
    static std::unique_ptr<SessionList> CreateExerciseSessionList(Widget& exercisePanel,
                                                                  const SessionListServices& services,
                                                                  const ModifySteps& steps = {});
};
