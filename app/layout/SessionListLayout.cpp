/*
 * Builds the widget templates for the history lists and supplies the factories that turn a copied
 * row into a working one. CreateSessionList puts the parts together: the load-more panel, the set
 * template, a row template and a matching row factory. For editable rows the factory creates a
 * controller and binds the row's buttons to it, while detailed rows get a controller only.
 * Template and binding share no pointers, just widget names and the list of steps, so both must be
 * given the same steps.
 */
#include "app/layout/SessionListLayout.h"

#include <cmath>
#include <string>

#include "app/layout/LayoutKit.h"
#include "data/SessionSet.h"
#include "history/SessionListItemDetailed.h"
#include "history/SessionListSet.h"
#include "input/MobileVibrate.h"
#include "platform/DebugLog.h"
#include "platform/ui/Image.h"

namespace {

using namespace LayoutKit;

Widget& AddHiddenPanel(Widget& parent, const char* name) {
    Widget& panel = parent.Add<Panel>(name);
    panel.SetShown(false);
    return panel;
}

std::string StepNumber(float step) {
    const float magnitude = std::fabs(step);
    if (magnitude == std::floor(magnitude)) return std::to_string(static_cast<long long>(magnitude));
    std::string text = std::to_string(magnitude);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    return text;
}

void AddStepButtons(Widget& panel, const char* value, const std::vector<float>& steps, const char* unit) {
    for (float step : steps) {
        // With the unit "s" a step of -10 reads "-10s" and a step of 1 reads "+1s"; a zero step
        // would count as positive.
        const std::string caption = std::string(step < 0 ? "-" : "+") + StepNumber(step) + unit;
        panel.Add<Button>(SessionListLayout::ModifyButtonName(value, step), caption);
    }
    panel.Add<Button>("ButtonDone", "Done");
}

// A click action that reaches the row's controller only while it exists.
template <typename Handler>
void OnClick(Widget& row, const char* path, const std::shared_ptr<SessionListItem>& item, Handler handler) {
    OnRowTap(row.FindAs<Button>(path), item, handler);
}

// Connects the +/- buttons of one correction panel, with press being the controller call for that
// value. Pressing down passes the button's step, and letting go calls OnModifyButtonUp whichever
// value was changed.
template <typename Press>
void BindHeld(Widget& panel, const char* value, const std::vector<float>& steps,
              const std::shared_ptr<SessionListItem>& item, Press press) {
    // The callbacks are stored in the buttons, so a shared pointer here would keep the controller
    // alive as long as its widgets. With a weak one, a press after the controller is gone does
    // nothing.
    std::weak_ptr<SessionListItem> weak = item;
    for (float step : steps) {
        Button* button = panel.FindAs<Button>(SessionListLayout::ModifyButtonName(value, step));
        // A step that has no button in this panel is skipped, and the remaining steps are still
        // bound.
        if (!button) continue;
        // Each step taps by itself, so pressing gives no extra tap.
        button->onPressDown.Add([weak, press, step] {
            if (auto row = weak.lock()) press(*row, step);
        });
        button->onRelease.Add([weak] {
            if (auto row = weak.lock()) row->OnModifyButtonUp();
        });
    }
}
} // namespace

// Both AddStepButtons and BindHeld get their names here, which is how a button is found again
// after its row was copied from the template. "Time" with -10 gives "ButtonTimeMinus10", and
// "Amount" with 0.5 gives "ButtonAmountPlus0_5". The words Minus and Plus keep -1 and 1 apart, as
// StepNumber drops the sign. Two equal steps in one list would share a name.
std::string SessionListLayout::ModifyButtonName(const char* value, float step) {
    std::string name = std::string("Button") + value + (step < 0 ? "Minus" : "Plus") + StepNumber(step);
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

std::shared_ptr<Widget> SessionListLayout::BuildSetTemplate() {
    // One block per set: when, what it came to, its rows, and only then the line to the next.
    auto header = Widget::Create<Panel>("SessionListSet");
    AddLabel(*header, SessionListSet::timeLabelName, "", Theme::dimTextColor, 0.9f);
    AddLabel(*header, SessionListSet::valueLabelName, "", Theme::textColor, 1.1f);
    header->Add<Container>(SessionListSet::itemParentName);
    header->Add<Image>(separatorName, Theme::separatorColor).preferredSize = {0, 3};
    return header;
}

void SessionListLayout::ShowValueOnce(const SessionListSet& header) {
    // The row of a set of one session shows the same value; the header would only repeat it.
    const bool single = header.sessionSet && header.sessionSet->sessions.size() == 1;
    if (Label* value = header.valueLabel()) value->SetShown(!single);
}

// Only the background and the line with the value start visible; the choice, time, count, amount
// and delete panels are hidden siblings for the controller to show. BindEditableRow reaches the
// buttons through the names of these panels, so moving a button to another panel breaks its path.
std::shared_ptr<Widget> SessionListLayout::BuildEditableRowTemplate(const ModifySteps& steps) {
    auto row = Widget::Create<Panel>("SessionListItem");
    row->Add<Image>(SessionListItemBase::backgroundName, Color::Clear()).background = true;
    // The value and its edit button side by side, so the list stays one line a session.
    Widget& line = row->Add<Panel>(lineName);
    line.childLayout = ChildLayout::Row;
    AddLabel(line, SessionListItemBase::valueLabelName);
    line.Add<Button>(SessionListItem::editButtonName, "Edit").preferredSize = {400, 120};

    Widget& choose = AddHiddenPanel(*row, SessionListItem::editPanelName);
    choose.Add<Button>(SessionListItem::editTimeButtonName, "Time");
    choose.Add<Button>(SessionListItem::editCountButtonName, "Count");
    choose.Add<Button>(SessionListItem::editAmountButtonName, "Amount");
    // Red like the editors' Delete: it removes a record.
    choose.Add<Button>("ButtonDelete", "Delete").color = Theme::deleteColor;
    choose.Add<Button>("ButtonClose", "Done");

    Widget& time = AddHiddenPanel(*row, SessionListItem::editTimePanelName);
    AddLabel(time, SessionListItem::editExtraLabelName, "", Theme::dimTextColor);
    // Only time carries a unit in its captions; count and amount show the bare number.
    AddStepButtons(time, "Time", steps.time, "s");
    AddStepButtons(AddHiddenPanel(*row, SessionListItem::editCountPanelName), "Count", steps.count, "");
    AddStepButtons(AddHiddenPanel(*row, SessionListItem::editAmountPanelName), "Amount", steps.amount, "");

    // A separate question stands between the first Delete button and the removal, with its own
    // button names so that the two cannot be confused.
    Widget& confirm = AddHiddenPanel(*row, SessionListItem::deletePanelName);
    AddLabel(confirm, "DeleteQuestion", "Delete this session?");
    confirm.Add<Button>("ButtonConfirmDelete", "Delete").color = Theme::deleteColor;
    confirm.Add<Button>("ButtonCancelDelete", "Cancel");
    return row;
}

std::shared_ptr<Widget> SessionListLayout::BuildDetailedRowTemplate() {
    auto row = Widget::Create<Panel>("SessionListItemDetailed");
    row->Add<Image>(SessionListItemBase::backgroundName, Color::Clear()).background = true;
    AddLabel(*row, SessionListItemDetailed::exerciseNameLabelName);
    AddLabel(*row, SessionListItemBase::valueLabelName);
    AddLabel(*row, SessionListItemDetailed::dateLabelName, "", Theme::dimTextColor, 0.9f);
    return row;
}

Widget& SessionListLayout::BuildLoadMorePanel(Container& list) {
    Widget& panel = list.Add<Panel>(loadMorePanelName);
    panel.Add<Button>(loadMoreButtonName, "Load more");
    return panel;
}

void SessionListLayout::BindLoadMore(Widget& loadMorePanel, SessionList& list, MobileVibrate& mobileVibrate) {
    Button* button = loadMorePanel.FindAs<Button>(loadMoreButtonName);
    if (!button) return;
    // Both actions hold references, so the vibration service and the list must outlive the button
    // or at least its last tap.
    button->AddClickAction([&mobileVibrate] { mobileVibrate.Tap(); });
    button->AddClickAction([&list] { list.LoadMoreSessionSets(); });
}

// Gives one copied row its behaviour. Buttons are addressed by panel and name, because a name such
// as "ButtonDone" occurs in several panels of the same row. The steps have to equal those the
// template was built with, or the +/- buttons are not found.
void SessionListLayout::BindEditableRow(Widget& row, const std::shared_ptr<SessionListItem>& item,
                                        const ModifySteps& steps) {
    OnClick(row, (std::string(lineName) + "/" + SessionListItem::editButtonName).c_str(), item,
            [](SessionListItem& r) { r.ShowEditPanel(); });
    const std::string choose = SessionListItem::editPanelName;
    OnClick(row, (choose + "/" + SessionListItem::editTimeButtonName).c_str(), item,
            [](SessionListItem& r) { r.ShowEditTimePanel(); });
    OnClick(row, (choose + "/" + SessionListItem::editCountButtonName).c_str(), item,
            [](SessionListItem& r) { r.ShowEditCountPanel(); });
    OnClick(row, (choose + "/" + SessionListItem::editAmountButtonName).c_str(), item,
            [](SessionListItem& r) { r.ShowEditAmountPanel(); });
    // This only asks for confirmation; the record is deleted by ButtonConfirmDelete, bound at the
    // end.
    OnClick(row, (choose + "/ButtonDelete").c_str(), item, [](SessionListItem& r) { r.VerifyDelete(); });
    OnClick(row, (choose + "/ButtonClose").c_str(), item,
            [](SessionListItem& r) { r.SaveModificationsAndShowEditButton(); });

    // Done in a correction panel calls the same method as Done in the choice panel, so either one
    // saves the changes and leads back to the edit button.
    for (const char* panel : {SessionListItem::editTimePanelName, SessionListItem::editCountPanelName,
                              SessionListItem::editAmountPanelName})
        OnClick(row, (std::string(panel) + "/ButtonDone").c_str(), item,
                [](SessionListItem& r) { r.SaveModificationsAndShowEditButton(); });
    // The three values differ only in name, steps and controller call. A row that lacks one of the
    // panels keeps the others working.
    if (Widget* panel = row.Find(SessionListItem::editTimePanelName))
        BindHeld(*panel, "Time", steps.time, item,
                 [](SessionListItem& r, float s) { r.OnModifyTimeButtonDown(s); });
    if (Widget* panel = row.Find(SessionListItem::editCountPanelName))
        BindHeld(*panel, "Count", steps.count, item,
                 [](SessionListItem& r, float s) { r.OnModifyCountButtonDown(s); });
    if (Widget* panel = row.Find(SessionListItem::editAmountPanelName))
        BindHeld(*panel, "Amount", steps.amount, item,
                 [](SessionListItem& r, float s) { r.OnModifyAmountButtonDown(s); });

    const std::string confirm = SessionListItem::deletePanelName;
    OnClick(row, (confirm + "/ButtonConfirmDelete").c_str(), item, [](SessionListItem& r) { r.Delete(); });
    OnClick(row, (confirm + "/ButtonCancelDelete").c_str(), item,
            [](SessionListItem& r) { r.CancelDelete(); });
}

SessionList::RowFactory SessionListLayout::EditableRows(const SessionListServices& services,
                                                        const ModifySteps& steps) {
    // Services and steps are captured by value, since the factory is called for rows long after
    // this function has returned.
    return [services, steps](Widget& row, SessionList& owner, std::weak_ptr<SessionListSet> header) {
        // The header has to be looked at before the next line moves it into the controller. If it
        // no longer exists, the value label is left as it is.
        if (auto shownHeader = header.lock()) ShowValueOnce(*shownHeader);
        auto item = std::make_shared<SessionListItem>(row, services, owner, std::move(header));
        BindEditableRow(row, item, steps);
        // The list receives the shared pointer that keeps the controller alive; the button
        // callbacks hold none of their own. The explicit base type gives the lambda the return
        // type that a row factory needs.
        return std::shared_ptr<SessionListItemBase>(item);
    };
}

SessionList::RowFactory SessionListLayout::DetailedRows(const SessionListServices& services) {
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the row factory's signature
    return [services](Widget& row, SessionList&, std::weak_ptr<SessionListSet>) {
        // Owner and header are not used: these rows have no buttons to bind, and their header
        // keeps its value label even for a set of one session.
        return std::shared_ptr<SessionListItemBase>(std::make_shared<SessionListItemDetailed>(row, services));
    };
}

std::unique_ptr<SessionList> SessionListLayout::CreateSessionList(Container& container,
                                                                  std::shared_ptr<Widget> rowTemplate,
                                                                  SessionList::RowFactory rowFactory,
                                                                  const SessionListServices& services,
                                                                  Widget* hiddenWith) {
    // The panel comes first because the list takes a pointer to it, and its button is bound last
    // because the tap action needs the finished list.
    Widget& loadMore = BuildLoadMorePanel(container);
    auto list = std::make_unique<SessionList>(
        container, SessionList::Templates{BuildSetTemplate(), std::move(rowTemplate)}, &loadMore,
        std::move(rowFactory), services, hiddenWith);
    BindLoadMore(loadMore, *list, services.mobileVibrate);
    // Ownership passes to the caller while the list stays at its address, so the reference held by
    // the load-more button remains correct until the caller destroys the list.
    return list;
}

std::unique_ptr<SessionList> SessionListLayout::CreateExerciseSessionList(Widget& exercisePanel,
                                                                          const SessionListServices& services,
                                                                          const ModifySteps& steps) {
    auto* container = exercisePanel.FindAs<Container>(exerciseListPath);
    if (!container) {
        services.log.LogError(std::string("The exercise screen has no container ") + exerciseListPath +
                              " for its history list.");
        return nullptr;
    }
    // The same steps go to the template and to the row factory, which keeps button names and
    // bindings in agreement.
    return CreateSessionList(*container, BuildEditableRowTemplate(steps), EditableRows(services, steps),
                             services, &exercisePanel);
}
