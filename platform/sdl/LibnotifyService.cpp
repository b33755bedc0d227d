/*
 * Queues notifications and shows them through libnotify once they are due. Send only stores an
 * entry; Update, called regularly, does the showing. A shown entry stays listed and owns a
 * reference to its libnotify object, so Cancel can still close it. When starting up or showing
 * fails, Fail turns the service off for the rest of its life.
 */
#include "platform/sdl/LibnotifyService.h"

#include <algorithm>

#include <libnotify/notify.h>

LibnotifyService::LibnotifyService(const WallClock& clock, DebugLog& log) : clock_(clock), log_(log) {
    available_ = notify_init("Brisk Lantern");
    if (!available_) Fail("notify_init failed");
}

LibnotifyService::~LibnotifyService() {
    // The objects are released while libnotify is still initialised.
    for (Entry& e : entries_)
        if (e.shown) g_object_unref(G_OBJECT(e.shown));
    if (available_) notify_uninit();
}

void LibnotifyService::Fail(const std::string& what) {
    available_ = false;
    if (failureLogged_) return;
    failureLogged_ = true;
    log_.LogWarning("desktop notifications unavailable (" + what + "); notifications are dropped");
}

int LibnotifyService::Send(const LocalNotification& notification) {
    const int id = nextId_++;
    // Once unavailable, nothing is stored; cancelling such an id finds no entry and does nothing.
    if (available_) entries_.push_back({id, notification});
    return id;
}

void LibnotifyService::Cancel(int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    if (it->shown) {
        notify_notification_close(it->shown, nullptr); // already gone from the screen is fine
        g_object_unref(G_OBJECT(it->shown));
    }
    entries_.erase(it);
}

size_t LibnotifyService::PendingCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.shown; }));
}

void LibnotifyService::Update() {
    if (!available_) return;
    const int64_t now = clock_.UtcNowTicks();
    for (Entry& e : entries_) {
        if (e.shown || e.notification.fireUtcTicks > now) continue;
        // The large icon names an image of the app; the desktop looks it up in its icon theme.
        NotifyNotification* shown = notify_notification_new(
            e.notification.title.c_str(), e.notification.text.c_str(), e.notification.largeIcon.c_str());
        notify_notification_set_category(shown, e.notification.channel.c_str());
        GError* error = nullptr;
        if (!notify_notification_show(shown, &error)) {
            // Fail takes the message as a string of its own, so the error can be freed afterwards.
            Fail(error ? error->message : "notify_notification_show failed");
            if (error) g_error_free(error);
            // This object is not yet in e.shown, so the loop below does not release it a second
            // time.
            g_object_unref(G_OBJECT(shown));
            for (Entry& dropped : entries_)
                if (dropped.shown) g_object_unref(G_OBJECT(dropped.shown));
            entries_.clear();
            // Clearing the list has invalidated the outer loop's iterators, so the loop must not
            // continue.
            return;
        }
        e.shown = shown;
    }
}
