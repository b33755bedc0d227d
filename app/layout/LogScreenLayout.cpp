/*
 * Builds the history panel's widgets, creates the session list and the screen's controller on
 * them, and connects the buttons to that controller. Create runs the steps in a fixed order: Build
 * makes the widgets, the list is made on the container found at listPath, the controller is made
 * on the panel and the list, and Bind comes last because it needs the finished controller. Widgets
 * are looked up again by name, so the names given while building and those used while binding have
 * to agree.
 */
#include "app/layout/LogScreenLayout.h"

#include "app/layout/LayoutKit.h"
#include "app/layout/SessionListLayout.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Container.h"
#include "platform/ui/ScrollView.h"

using namespace LayoutKit;

void LogScreenLayout::Build(Widget& logPanel) {
    Widget& top = logPanel.Add<Panel>("TopBar");
    top.Add<Button>("ButtonBack", "Back");
    AddLabel(top, LogInterface::nameLabelName, "", Theme::textColor, 1.4f);
    AddLabel(logPanel, LogInterface::descriptionLabelName, "", Theme::dimTextColor);

    Widget& none = logPanel.Add<Panel>(LogInterface::noSessionsPanelName);
    AddLabel(none, "NoSessionsLabel", "Nothing done yet. Play it once and its history shows here.",
             Theme::dimTextColor);
    none.SetShown(false);

    auto& scroll = logPanel.Add<ScrollView>(LogInterface::scrollName);
    BuildChart(scroll.Add<Panel>(ProgressChart::panelName));
    scroll.Add<Container>("SessionList");
}

void LogScreenLayout::BuildChart(Widget& panel) {
    constexpr Vec2 memberButton{260, 130};
    Widget& members = AddRow(panel, ProgressChart::memberBarName);
    AddButton(members, ProgressChart::previousMemberButtonName, "◀", Theme::quietButtonColor, memberButton);
    Label& member = AddLabel(members, ProgressChart::memberLabelName, "", Color::White(), 1.15f);
    member.centered = true;
    member.elide = true;
    AddButton(members, ProgressChart::nextMemberButtonName, "▶", Theme::quietButtonColor, memberButton);

    panel.Add<Chart>(ProgressChart::chartName).preferredSize = {0, 1500};

    Widget& ranges = AddRow(panel, "RangeBar");
    const char* captions[] = {"3 months", "1 year", "All"};
    // The index ties a caption to its button name here and to its ProgressRange in Bind: index 0
    // is "3 months" and ThreeMonths. A new order has to be applied in both places.
    for (size_t i = 0; i < std::size(captions); ++i)
        AddButton(ranges, ProgressChart::rangeButtonNames[i], captions[i], Theme::quietButtonColor, {0, 130});
    AddGap(panel, 40);
}

void LogScreenLayout::Bind(Widget& logPanel, LogInterface& logInterface) {
    OnTap(logPanel, backButtonPath, logInterface, [](LogInterface& log) { log.OnBack(); });
    ProgressChart& chart = logInterface.progressChart();
    // The tap handler ignores the controller it receives, since each action carries its own
    // reference to the chart; the chart must therefore still exist when a button is tapped.
    auto bind = [&logPanel, &logInterface](const char* name, std::function<void()> action) {
        OnTap(dynamic_cast<Button*>(logPanel.FindDescendant(name)), logInterface,
              [action = std::move(action)](LogInterface&) { action(); });
    };
    bind(ProgressChart::previousMemberButtonName, [&chart] { chart.PreviousMember(); });
    bind(ProgressChart::nextMemberButtonName, [&chart] { chart.NextMember(); });
    const ProgressRange ranges[] = {ProgressRange::ThreeMonths, ProgressRange::OneYear, ProgressRange::All};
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
    screen.logInterface = std::make_unique<LogInterface>(logPanel, *screen.sessionList, screenServices);
    Bind(logPanel, *screen.logInterface);
    // Returning hands over only the two pointers. The list and the controller stay at their
    // addresses, so the references taken above remain valid.
    return screen;
}
