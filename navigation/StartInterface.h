#pragma once

// The start screen: switches to the main scene as soon as no data file is still downloading.
// The switch is asked for once; later requests change nothing.
#include <functional>

#include "platform/DebugLog.h"

class StartInterface {
  public:
    // Checks at once; with nothing downloading (always, on this platform) the switch happens
    // inside the constructor.
    StartInterface(std::function<bool()> cloudSyncInProgress, std::function<void()> loadMainScene,
                   DebugLog& log);

    // Every frame until the switch.
    void Update();
    bool SwitchRequested() const { return switchRequested; }

  private:
    void LoadMainScene();

    std::function<bool()> cloudSyncInProgress;
    std::function<void()> loadMainScene;
    bool checking = true;
    bool switchRequested = false;
};
