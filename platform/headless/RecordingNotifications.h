#pragma once

// A notification service that shows nothing: it keeps what was sent and what was withdrawn,
// and tells whether a notification is still active (sent, not cancelled). Ids count from 1.
#include <algorithm>
#include <vector>

#include "platform/NotificationService.h"

class RecordingNotifications final : public NotificationService {
  public:
    struct Sent {
        int id;
        LocalNotification notification;
    };

    int Send(const LocalNotification& notification) override {
        const int id = nextId_++;
        sent.push_back({id, notification});
        return id;
    }
    void Cancel(int id) override { cancelled.push_back(id); }

    bool IsActive(int id) const {
        const bool wasSent =
            std::any_of(sent.begin(), sent.end(), [id](const Sent& s) { return s.id == id; });
        return wasSent && std::find(cancelled.begin(), cancelled.end(), id) == cancelled.end();
    }
    int ActiveCount() const {
        return static_cast<int>(
            std::count_if(sent.begin(), sent.end(), [this](const Sent& s) { return IsActive(s.id); }));
    }

    std::vector<Sent> sent;
    std::vector<int> cancelled; // every Cancel call, unknown ids included
  private:
    int nextId_ = 1;
};
