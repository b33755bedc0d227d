#pragma once

#include <cstdint>
#include <string>

struct LocalNotification {
    std::string title;
    std::string text;
    int64_t fireUtcTicks = 0; // the moment to show it, 100-ns ticks since 0001-01-01 UTC
    std::string smallIcon;
    std::string largeIcon;
    std::string channel;
};

// The device's local notifications. A notification whose moment lies ahead is held until then.
class NotificationService {
  public:
    virtual ~NotificationService() = default;
    // The id is what Cancel takes; ids are never reused within a run.
    virtual int Send(const LocalNotification& notification) = 0;
    // Withdraws it whether pending or shown; an unknown id (or -1) does nothing.
    virtual void Cancel(int id) = 0;
};
