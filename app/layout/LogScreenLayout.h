#pragma once

// The history screen's panel written in code: a top bar with the back button and the title, the
// size of the routine or set, the no-sessions message, and a scrolling view of the progress
// chart (a member bar above it, the range buttons below) followed by the list of detailed rows.
#include <memory>

#include "history/LogInterface.h"
#include "history/SessionList.h"

class LogScreenLayout {
  public:
    static constexpr const char* backButtonPath = "TopBar/ButtonBack";
    static constexpr const char* listPath = "SessionListScroll/SessionList";

    // The widgets of the panel (the list's container stays empty).
    static void Build(Widget& logPanel);
    static void BuildChart(Widget& chartPanel);
    static void Bind(Widget& logPanel, LogInterface& logInterface);

    // The list is declared first so that the controller, which refers to it, goes first.
    struct LogScreen {
        std::unique_ptr<SessionList> sessionList;
        std::unique_ptr<LogInterface> logInterface;
    };
    // Builds the panel, its list and its controller, and binds the buttons.
    static LogScreen Create(Widget& logPanel, const SessionListServices& services,
                            const LogInterfaceServices& screenServices);
};
