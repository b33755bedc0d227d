#pragma once

// Small desktop services on SDL.
//  - SdlClipboard: the system clipboard
//  - SdlScreenWake: keep-awake through SDL's screen-saver inhibition
#include "platform/Clipboard.h"
#include "platform/ScreenWake.h"

class SdlClipboard final : public Clipboard {
  public:
    void SetText(const std::string& text) override;
};

class SdlScreenWake final : public ScreenWake {
  public:
    void SetScreenSleep(ScreenSleep mode) override;
};
