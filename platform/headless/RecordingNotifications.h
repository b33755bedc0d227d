#pragma once

// A notification service that keeps what was sent and what was withdrawn, and tells whether a
// notification is still active (sent, not cancelled). Ids count from 1. It shows nothing
// itself; given a service to pass them on to (a live script run), that service shows them.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/NotificationService.h"

class RecordingNotifications final : public NotificationService {
  public:
    struct Sent {
        int id;
        LocalNotification notification;
    };

    explicit RecordingNotifications(NotificationService* passOnTo = nullptr) : passOnTo_(passOnTo) {}

    int Send(const LocalNotification& notification) override {
        const int id = nextId_++;
        sent.push_back({id, notification});
        if (passOnTo_) passedOnIds_[id] = passOnTo_->Send(notification);
        return id;
    }
    void Cancel(int id) override {
        cancelled.push_back(id);
        if (auto passedOn = passedOnIds_.find(id); passedOn != passedOnIds_.end())
            passOnTo_->Cancel(passedOn->second);
    }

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
    NotificationService* passOnTo_;
    std::map<int, int> passedOnIds_; // our id -> the id the other service gave
    int nextId_ = 1;
};
