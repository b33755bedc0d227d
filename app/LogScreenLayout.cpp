/*
 * Puts together the history panel: a top bar, a hidden message for an empty history, and a scroll
 * view holding the progress chart and the session list. Create runs the steps in a fixed order:
 * Build makes the named widgets, the list is made on its container, the controller takes the panel
 * and the list, and Bind connects the buttons to that controller. The steps find widgets by name
 * or path, so a renamed widget must be renamed in its lookup too.
 */
#include "app/LogScreenLayout.h"

#include "app/SessionListLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Container.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

void LogScreenLayout::Build(Widget& logPanel) {
    Widget& top = logPanel.Add<Panel>("TopBar");
    top.Add<Button>("ButtonBack", "Back");
    Label& name = top.Add<Label>(LogInterface::nameLabelName);
    name.fontScale = 1.4f;
    name.color = Color{0.92f, 0.92f, 0.92f, 1};
    Label& description = logPanel.Add<Label>(LogInterface::descriptionLabelName);
    description.color = Color{0.63f, 0.63f, 0.63f, 1};

    Widget& none = logPanel.Add<Panel>(LogInterface::noSessionsPanelName);
    Label& message =
        none.Add<Label>("NoSessionsLabel", "Nothing done yet. Play it once and its history shows here.");
    message.color = Color{0.63f, 0.63f, 0.63f, 1};
    // Starts hidden, so the sentence does not appear until something shows the panel.
    none.SetShown(false);

    auto& scroll = logPanel.Add<ScrollView>(LogInterface::scrollName);
    // The chart shares the list's scroll view and is added before it, so both scroll together.
    BuildChart(scroll.Add<Panel>(ProgressChart::panelName));
    scroll.Add<Container>("SessionList");
}

void LogScreenLayout::BuildChart(Widget& panel) {
    static constexpr Color quietButtonColor{0.16f, 0.19f, 0.24f, 1};
    Widget& members = panel.Add<Panel>(ProgressChart::memberBarName);
    members.childLayout = ChildLayout::Row;
    auto addButton = [](Widget& parent, const char* name, const char* caption, Vec2 size) -> Button& {
        Button& button = parent.Add<Button>(name, caption);
        button.preferredSize = size;
        button.color = quietButtonColor;
        return button;
    };
    addButton(members, ProgressChart::previousMemberButtonName, "◀", {260, 130});
    Label& member = members.Add<Label>(ProgressChart::memberLabelName);
    member.fontScale = 1.15f;
    member.centered = true;
    member.elide = true;
    addButton(members, ProgressChart::nextMemberButtonName, "▶", {260, 130});

    panel.Add<Chart>(ProgressChart::chartName).preferredSize = {0, 1500};

    Widget& ranges = panel.Add<Panel>("RangeBar");
    ranges.childLayout = ChildLayout::Row;
    const char* captions[] = {"3 months", "1 year", "All"};
    // Names and captions are paired by index, and Bind pairs the same names with its ranges: index
    // 1 is "1 year" here and OneYear there. Change the order in all three together.
    for (size_t i = 0; i < std::size(captions); ++i)
        addButton(ranges, ProgressChart::rangeButtonNames[i], captions[i], {0, 130});
    panel.Add<Image>("Gap", Color::Clear()).preferredSize = {0, 40};
}

void LogScreenLayout::Bind(Widget& logPanel, LogInterface& logInterface) {
    if (Button* back = logPanel.FindAs<Button>(backButtonPath)) {
        back->AddClickAction([&logInterface] { logInterface.ButtonVibrate(); });
        back->AddClickAction([&logInterface] { logInterface.OnBack(); });
    }
    // The lambdas below capture the chart object itself, not this local name, so they stay valid
    // after Bind returns for as long as the controller lives.
    ProgressChart& chart = logInterface.progressChart();
    // Searches the whole tree below the panel. A missing name, or a widget that is no Button,
    // gives null and is skipped.
    auto bind = [&logPanel, &logInterface](const char* name, std::function<void()> action) {
        if (auto* button = dynamic_cast<Button*>(logPanel.FindDescendant(name))) {
            button->AddClickAction([&logInterface] { logInterface.ButtonVibrate(); });
            button->AddClickAction(std::move(action));
        }
    };
    bind(ProgressChart::previousMemberButtonName, [&chart] { chart.PreviousMember(); });
    bind(ProgressChart::nextMemberButtonName, [&chart] { chart.NextMember(); });
    const ProgressRange ranges[] = {ProgressRange::ThreeMonths, ProgressRange::OneYear, ProgressRange::All};
    // The range is copied into the lambda because the array is gone by the time of a click.
    for (size_t i = 0; i < std::size(ranges); ++i)
        bind(ProgressChart::rangeButtonNames[i], [&chart, range = ranges[i]] { chart.SetRange(range); });
}

LogScreenLayout::LogScreen LogScreenLayout::Create(Widget& logPanel, const SessionListServices& services,
                                                   const LogInterfaceServices& screenServices) {
    Build(logPanel);
    LogScreen screen;
    auto* container = logPanel.FindAs<Container>(listPath);
    screen.sessionList =
        SessionListLayout::CreateSessionList(*container, SessionListLayout::BuildDetailedRowTemplate(),
                                             SessionListLayout::DetailedRows(services), services, &logPanel);
    // The controller refers to the list, which stays at its heap address when the LogScreen is
    // moved. The list must outlive the controller.
    screen.logInterface = std::make_unique<LogInterface>(logPanel, *screen.sessionList, screenServices);
    Bind(logPanel, *screen.logInterface);
    return screen;
}
