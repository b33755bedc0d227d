#pragma once

// Schedules and withdraws the player's three local notifications (count-down end, reminder,
// break end) and keeps the id of the last one of each kind so it can withdraw it. Ids live
// for one run only.
#include <string>

#include "data/DateTime.h"
#include "platform/NotificationService.h"

class NotificationManager {
  public:
    static constexpr const char* smallIcon = "timersmall";
    static constexpr const char* largeIcon = "timerlarge";
    static constexpr const char* channel = "brisklantern";

    // What follows a count-down's end: the user saves the session, or a set that continues by
    // itself saves it and goes on to its break or its next exercise.
    enum class TimerEndFollowUp { SaveByHand, BreakBegins, NextExerciseBegins };

    explicit NotificationManager(NotificationService& notificationService) : service(notificationService) {}

    void ScheduleTimerEnd(DateTime triggerTime, const std::string& timerEndString,
                          const std::string& exerciseName,
                          TimerEndFollowUp followUp = TimerEndFollowUp::SaveByHand);
    void ScheduleReminderSound(DateTime triggerTime, const std::string& reminderTimeString,
                               const std::string& exerciseName);
    void ScheduleBreakEnd(DateTime triggerTime);
    // cancelBeforeDelivered tells whether the moment has not come yet; the withdrawal is the
    // same either way.
    void CancelTimerEnd(bool cancelBeforeDelivered);
    void CancelReminderSound(bool cancelBeforeDelivered);
    void CancelBreakEnd(bool cancelBeforeDelivered);

    int AndroidTimerEndId() const { return androidTimerEndId; }
    int AndroidReminderId() const { return androidReminderId; }
    int AndroidBreakEndId() const { return androidBreakEndId; }

  private:
    int Send(DateTime triggerTime, std::string title, std::string text);

    NotificationService& service;
    int androidTimerEndId = -1;
    int androidReminderId = -1;
    int androidBreakEndId = -1;
};
