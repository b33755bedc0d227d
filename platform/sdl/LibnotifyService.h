#pragma once

// Local notifications as desktop notifications (freedesktop, through libnotify).
//  - a notification whose moment lies ahead is held, and shown by Update on the frame loop
//  - Cancel withdraws it, pending or shown
//  - without a notification daemon or D-Bus session the first failure is logged and the
//    service stops trying; ids are still handed out, so callers never notice
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/NotificationService.h"
#include "platform/WallClock.h"

// NOLINTNEXTLINE(bugprone-reserved-identifier): libnotify's own name for it
typedef struct _NotifyNotification NotifyNotification;

class LibnotifyService final : public NotificationService {
  public:
    LibnotifyService(const WallClock& clock, DebugLog& log);
    ~LibnotifyService() override;
    LibnotifyService(const LibnotifyService&) = delete;
    LibnotifyService& operator=(const LibnotifyService&) = delete;

    int Send(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void Update();

    size_t PendingCount() const;
    bool Available() const { return available_; }

  private:
    struct Entry {
        int id;
        LocalNotification notification;
        NotifyNotification* shown = nullptr;
    };
    void Fail(const std::string& what);

    const WallClock& clock_;
    DebugLog& log_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
    bool available_ = false;
    bool failureLogged_ = false;
};
