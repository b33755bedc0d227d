#pragma once

// Owns the switching between the seven full-screen panels of the main scene and scales the
// interface to the screen. Showing a panel runs its screen's on-show handling at once (the
// screens listen to the panel's onShown / onHidden).
//
// It does not know what the screens do: it only shows and hides their panels. Screens never
// call it: they ask the app's navigation, which queues a switch asked for during another.
#include "platform/ui/SafeArea.h"
#include "platform/ui/Widget.h"
#include "screens/Screen.h"

struct InterfacePanels {
    Widget* mainPanel = nullptr;
    Widget* editExercisePanel = nullptr;
    Widget* editExerciseSetPanel = nullptr;
    Widget* exercisePanel = nullptr;
    Widget* breakPanel = nullptr;
    Widget* toolsPanel = nullptr;
    Widget* logPanel = nullptr;
};

class InterfaceManager {
  public:
    // The panels must outlive the manager; missing ones are skipped.
    InterfaceManager(const InterfacePanels& panels, SafeArea& safeArea);
    ~InterfaceManager();
    InterfaceManager(const InterfaceManager&) = delete;
    InterfaceManager& operator=(const InterfaceManager&) = delete;

    void OpenInterface(bool main, bool editExercise, bool exercise, bool exerciseBreak, bool editExerciseSet,
                       bool tools, bool log);
    // The one-flag form every caller uses.
    void OpenInterface(Screen screen);

    void OnResolutionChanged();
    static Vec2 ReferenceResolution(int screenWidth, int screenHeight);

    const InterfacePanels& Panels() const { return panels; }
    Widget* PanelOf(Screen screen) const;

  private:
    InterfacePanels panels;
    SafeArea& safeArea;
    Signal<>::ListenerId resolutionListener;
};
