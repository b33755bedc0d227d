#pragma once

// Small device services through the browser's own APIs.
//  - BrowserVibrator: navigator.vibrate (phones; desktop browsers answer that they have none)
//  - BrowserClipboard: navigator.clipboard.writeText (the page must be focused; a refusal is
//    logged by the page)
//  - BrowserScreenWake: the Screen Wake Lock API, taken again when the page is shown after the
//    browser dropped it on hiding
//  - BrowserNotifications: the Notification API once the user allows it (asked on the first
//    notification, which a tap starts); held until their moment and shown by Update on the
//    frame loop, through the service worker's registration where one is active. Without
//    permission nothing is shown and the page's own sounds are the cue
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/NotificationService.h"
#include "platform/ScreenWake.h"
#include "platform/Vibrator.h"
#include "platform/WallClock.h"

class BrowserVibrator final : public Vibrator {
  public:
    bool HasVibrator() override;
    void Vibrate(int64_t milliseconds) override;
    void Vibrate(const std::vector<int64_t>& pattern, int repeat) override;
    void StandardVibration() override;
};

class BrowserClipboard final : public Clipboard {
  public:
    void SetText(const std::string& text) override;
};

class BrowserScreenWake final : public ScreenWake {
  public:
    void SetScreenSleep(ScreenSleep mode) override;
};

class BrowserNotifications final : public NotificationService {
  public:
    explicit BrowserNotifications(const WallClock& clock) : clock_(clock) {}

    int Send(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void Update();

  private:
    struct Entry {
        int id;
        LocalNotification notification;
        bool shown = false;
    };
    const WallClock& clock_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
};
