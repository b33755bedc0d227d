#include "app/LogScreenLayout.h"

#include "app/SessionListLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Container.h"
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
    none.SetShown(false);

    logPanel.Add<ScrollView>(LogInterface::scrollName).Add<Container>("SessionList");
}

void LogScreenLayout::Bind(Widget& logPanel, LogInterface& logInterface) {
    if (Button* back = logPanel.FindAs<Button>(backButtonPath)) {
        back->AddClickAction([&logInterface] { logInterface.ButtonVibrate(); });
        back->AddClickAction([&logInterface] { logInterface.OnBack(); });
    }
}

LogScreenLayout::LogScreen LogScreenLayout::Create(Widget& logPanel, const SessionListServices& services,
                                                   const AppServices& screenServices) {
    Build(logPanel);
    LogScreen screen;
    auto* container = logPanel.FindAs<Container>(listPath);
    screen.sessionList =
        SessionListLayout::CreateSessionList(*container, SessionListLayout::BuildDetailedRowTemplate(),
                                             SessionListLayout::DetailedRows(services), services, &logPanel);
    screen.logInterface = std::make_unique<LogInterface>(logPanel, *screen.sessionList, screenServices);
    Bind(logPanel, *screen.logInterface);
    return screen;
}
