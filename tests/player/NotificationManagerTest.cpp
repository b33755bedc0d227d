/*
 * Checks what the notification manager sends to its service and which ids it later withdraws. A
 * schedule call sends one notification and keeps the id the service gave it, separately for timer
 * end, reminder and break end; the matching cancel call passes that id back. The tests compare
 * what the recording service received with the ids the manager reports. No fire time is waited
 * for: the manual clock only supplies the moments.
 */
#include "player/NotificationManager.h"

#include <gtest/gtest.h>

#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingNotifications.h"

namespace {

class NotificationManagerTest : public ::testing::Test {
  protected:
    ManualClock clock;
    RecordingNotifications service;
    // Declared after the service because it is constructed with it.
    NotificationManager notifications{service};
    DateTime In(double seconds) const { return DateTime::Now(clock).AddSeconds(seconds); }
};

TEST_F(NotificationManagerTest, EachKindHasItsTitleTextIconsChannelAndFireTime) {
    // The three schedule calls take different arguments, so each case wraps its own call and its
    // own id getter, and one loop can check them all.
    struct Case {
        std::function<void(NotificationManager&, DateTime)> schedule;
        std::function<int(const NotificationManager&)> keptId;
        std::string title;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[](NotificationManager& n, DateTime t) { n.ScheduleTimerEnd(t, "1:30", "Push ups"); },
         [](const NotificationManager& n) { return n.AndroidTimerEndId(); }, "1:30 timer for Push ups ended.",
         "Come back to the app & save your session."},
        {[](NotificationManager& n, DateTime t) { n.ScheduleReminderSound(t, "2:00", "Plank"); },
         [](const NotificationManager& n) { return n.AndroidReminderId(); }, "2:00 reminder for Plank.",
         "Come back to the app to stop the timer when you're done."},
        {[](NotificationManager& n, DateTime t) { n.ScheduleBreakEnd(t); },
         [](const NotificationManager& n) { return n.AndroidBreakEndId(); }, "Your break ended.",
         "Come back to the app to continue."},
    };
    for (const Case& c : cases) {
        // Every kind fires in 90 s, also the one labelled 2:00, so the label is plain text and not
        // worked out from the fire time.
        const DateTime fire = In(90);
        c.schedule(notifications, fire);
        const auto& sent = service.sent.back();
        EXPECT_EQ(sent.notification.title, c.title);
        EXPECT_EQ(sent.notification.text, c.text);
        EXPECT_EQ(sent.notification.fireUtcTicks, fire.InstantTicks()) << c.title;
        EXPECT_EQ(sent.notification.smallIcon, "timersmall");
        EXPECT_EQ(sent.notification.largeIcon, "timerlarge");
        EXPECT_EQ(sent.notification.channel, "brisklantern");
        EXPECT_EQ(c.keptId(notifications), sent.id) << c.title;
    }
}

// -1 stands for no id kept. A cancel is not held back in that state: it reaches the service with
// -1.
TEST_F(NotificationManagerTest, NothingSentYetMeansCancelWithdrawsMinusOne) {
    EXPECT_EQ(notifications.AndroidTimerEndId(), -1);
    EXPECT_EQ(notifications.AndroidReminderId(), -1);
    EXPECT_EQ(notifications.AndroidBreakEndId(), -1);
    notifications.CancelTimerEnd(true);
    notifications.CancelReminderSound(false);
    notifications.CancelBreakEnd(true);
    EXPECT_EQ(service.cancelled, (std::vector<int>{-1, -1, -1}));
}

TEST_F(NotificationManagerTest, ASecondBreakEndReplacesTheKeptIdSoOnlyItIsWithdrawn) {
    notifications.ScheduleBreakEnd(In(30));
    const int first = notifications.AndroidBreakEndId();
    notifications.ScheduleBreakEnd(In(60));
    const int second = notifications.AndroidBreakEndId();
    // With equal ids the two checks at the end would contradict each other.
    ASSERT_NE(first, second);
    notifications.CancelBreakEnd(true);
    EXPECT_TRUE(service.IsActive(first));
    EXPECT_FALSE(service.IsActive(second));
}

// A withdrawal leaves the kept id as it was, so a repeated cancel sends the same number again.
TEST_F(NotificationManagerTest, KindsKeepSeparateIdsAndWithdrawalsDoNotResetThem) {
    notifications.ScheduleTimerEnd(In(60), "1:00", "Plank");
    notifications.ScheduleReminderSound(In(120), "2:00", "Plank");
    const int timerEnd = notifications.AndroidTimerEndId();
    const int reminder = notifications.AndroidReminderId();
    notifications.CancelReminderSound(false);
    EXPECT_TRUE(service.IsActive(timerEnd));
    EXPECT_FALSE(service.IsActive(reminder));
    EXPECT_EQ(notifications.AndroidReminderId(), reminder);
    // The same id is withdrawn again: harmless.
    notifications.CancelReminderSound(false);
    EXPECT_EQ(service.cancelled, (std::vector<int>{reminder, reminder}));
}

// An empty name leaves two spaces in a row, and markup in a name is passed on unchanged.
TEST_F(NotificationManagerTest, TheNameIsTakenAsTypedWithOneSpaceOnEachSide) {
    notifications.ScheduleTimerEnd(In(1), "0:05", "");
    EXPECT_EQ(service.sent.back().notification.title, "0:05 timer for  ended.");
    notifications.ScheduleTimerEnd(In(1), "0:05", "<b>Ring</b> dips");
    EXPECT_EQ(service.sent.back().notification.title, "0:05 timer for <b>Ring</b> dips ended.");
}

} // namespace
