#pragma once

// Local notifications as desktop notifications (freedesktop, through libnotify).
//  - a notification whose moment lies ahead is held, and handed over by Update on the frame loop
//  - Cancel withdraws it, pending or shown
//  - every call to the notification daemon runs on a sender thread of its own: a daemon that
//    hangs (stopped, swapping) holds that thread, never a frame. What is handed over meanwhile
//    waits its turn; leaving the app waits for a hung daemon only a moment
//  - before each notification the sender asks the session bus who serves notifications (a
//    short call the bus itself answers): nobody means the notification is dropped at once;
//    someone new (the daemon was replaced) means libnotify connects afresh, since without a
//    GLib main loop its connection would go on speaking to the daemon that left
//  - without a notification daemon or D-Bus session the log says so once, until one answers
//    again; ids are still handed out, so callers never notice
#include <memory>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/NotificationService.h"
#include "platform/WallClock.h"

class LibnotifyService final : public NotificationService {
  public:
    LibnotifyService(const WallClock& clock, DebugLog& log);
    ~LibnotifyService() override;
    LibnotifyService(const LibnotifyService&) = delete;
    LibnotifyService& operator=(const LibnotifyService&) = delete;

    int Send(const LocalNotification& notification) override;
    void Cancel(int id) override;
    // The frame loop's call: hands over the notifications that are due, and says what the
    // sender saw.
    void Update();

    // Held for a moment ahead, not yet handed over.
    size_t PendingCount() const;
    // Whether the last notification reached a daemon (true until one is tried).
    bool Available() const;

    struct Sender; // the sender thread and what it shares with the frame loop

  private:
    struct Entry {
        int id;
        LocalNotification notification;
        bool handedOver = false;
    };

    const WallClock& clock_;
    DebugLog& log_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
    std::shared_ptr<Sender> sender_;
};
