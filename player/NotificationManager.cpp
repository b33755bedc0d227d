/*
 * Builds the title and text for each of the player's three moments, passes them through one shared
 * send step to the notification service, and stores the id that comes back. A cancel hands that
 * stored id to the service, so it reaches only the latest notification of its kind.
 */
#include "player/NotificationManager.h"

int NotificationManager::Send(DateTime triggerTime, std::string title, std::string text) {
    LocalNotification notification;
    notification.title = std::move(title);
    notification.text = std::move(text);
    // Converted to UTC ticks here, once for all three kinds, so callers may pass their own
    // DateTime as it is.
    notification.fireUtcTicks = triggerTime.ToUniversalTime().InstantTicks();
    notification.smallIcon = smallIcon;
    notification.largeIcon = largeIcon;
    notification.channel = channel;
    return service.Send(notification);
}

void NotificationManager::ScheduleTimerEnd(DateTime triggerTime, const std::string& timerEndString,
                                           const std::string& exerciseName, TimerEndFollowUp followUp) {
    // Asking to save a session that saves itself would send the user back for nothing.
    const char* text = "Come back to the app & save your session.";
    if (followUp == TimerEndFollowUp::BreakBegins) text = "Your session saves itself; your break follows.";
    if (followUp == TimerEndFollowUp::NextExerciseBegins)
        text = "Your session saves itself; the next exercise follows.";
    // Overwrites the held id without cancelling it: withdraw a pending timer end before scheduling
    // another.
    androidTimerEndId = Send(triggerTime, timerEndString + " timer for " + exerciseName + " ended.", text);
}

void NotificationManager::ScheduleReminderSound(DateTime triggerTime, const std::string& reminderTimeString,
                                                const std::string& exerciseName) {
    androidReminderId = Send(triggerTime, reminderTimeString + " reminder for " + exerciseName + ".",
                             "Come back to the app to stop the timer when you're done.");
}

void NotificationManager::ScheduleBreakEnd(DateTime triggerTime) {
    androidBreakEndId = Send(triggerTime, "Your break ended.", "Come back to the app to continue.");
}

void NotificationManager::CancelTimerEnd(bool) {
    // The id stays held afterwards, so a repeated cancel passes it again; before the first
    // schedule it is -1.
    service.Cancel(androidTimerEndId);
}

void NotificationManager::CancelReminderSound(bool) {
    service.Cancel(androidReminderId);
}

void NotificationManager::CancelBreakEnd(bool) {
    service.Cancel(androidBreakEndId);
}
