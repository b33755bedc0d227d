/*
 * Holds notifications until they are due and has a thread of its own show and close them on the
 * desktop. Send only stores an entry; Update queues the due ones as jobs, which Run takes one at a
 * time and passes to Show or Close. What the thread has to report goes back through a shared list
 * that Update writes out, so the sender thread does not touch the log. One mutex guards what both
 * sides use, and it is not held during calls to the daemon.
 */
#include "platform/sdl/LibnotifyService.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <gio/gio.h>
#include <libnotify/notify.h>

namespace {
constexpr const char* ServiceName = "org.freedesktop.Notifications";
// The bus answers who owns a name at once; only a bus that is itself stuck takes this long.
constexpr int OwnerAskMs = 1000;
// How long leaving the app waits for a sender held by a hung daemon.
constexpr auto LeaveWait = std::chrono::milliseconds(500);
} // namespace

// Refers to neither the service nor its log, because the thread may outlive both.
struct LibnotifyService::Sender {
    struct Job {
        int id = 0;
        bool show = true; // else close
        LocalNotification notification;
    };

    // Guards the fields from jobs down to said.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    bool done = false;
    bool available = true;
    std::vector<std::pair<LogLevel, std::string>> said;
    std::condition_variable finished;

    // The sender thread's own.
    GDBusConnection* bus = nullptr;
    // Who held the service name at the last Show; a different answer means the daemon was
    // replaced.
    std::string owner;
    bool initialised = false;
    bool unavailableSaid = false;
    std::map<int, NotifyNotification*> shown;

    // Locks the mutex itself, so callers must have let go of it.
    void Say(LogLevel level, std::string message) {
        const std::lock_guard lock(mutex);
        said.emplace_back(level, std::move(message));
    }

    // Who serves notifications now; empty (with the reason) when nobody does.
    std::string Owner(std::string& why) {
        GError* error = nullptr;
        // The connection is kept for later calls; after a failure it stays null and the next Show
        // tries again.
        if (!bus) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            why = error ? error->message : "no session bus";
            if (error) g_error_free(error);
            return {};
        }
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
            g_variant_new("(s)", ServiceName), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, OwnerAskMs,
            nullptr, &error);
        // A name nobody owns comes back as an error, so an absent daemon ends up here too.
        if (!reply) {
            why = error ? error->message : "no notification daemon";
            if (error) g_error_free(error);
            return {};
        }
        const gchar* name = nullptr;
        // The & borrows the text from the reply, so it is copied before the reply is released.
        g_variant_get(reply, "(&s)", &name);
        std::string result = name ? name : "";
        g_variant_unref(reply);
        return result;
    }

    void Unavailable(const std::string& why) {
        {
            const std::lock_guard lock(mutex);
            available = false;
        }
        // One warning per outage: the flag stays set until Show succeeds again.
        if (unavailableSaid) return;
        unavailableSaid = true;
        Say(LogLevel::Warning, "desktop notifications unavailable (" + why + "); notifications are dropped");
    }

    void Forget(int id) {
        auto it = shown.find(id);
        if (it == shown.end()) return;
        g_object_unref(G_OBJECT(it->second));
        shown.erase(it);
    }

    void Show(const Job& job) {
        std::string why;
        const std::string now = Owner(why);
        if (now.empty()) {
            Unavailable(why);
            return;
        }
        if (initialised && now != owner) {
            // A new daemon: the notifications of the old one are gone with it.
            for (auto& [id, notification] : shown)
                g_object_unref(G_OBJECT(notification));
            shown.clear();
            notify_uninit();
            initialised = false;
        }
        owner = now;
        if (!initialised) initialised = notify_init("Brisk Lantern");
        if (!initialised) {
            Unavailable("notify_init failed");
            return;
        }
        const LocalNotification& n = job.notification;
        // The large icon names an image of the app; the desktop looks it up in its icon theme.
        NotifyNotification* notification =
            notify_notification_new(n.title.c_str(), n.text.c_str(), n.largeIcon.c_str());
        notify_notification_set_category(notification, n.channel.c_str());
        GError* error = nullptr;
        if (!notify_notification_show(notification, &error)) {
            Unavailable(error ? error->message : "notify_notification_show failed");
            if (error) g_error_free(error);
            g_object_unref(G_OBJECT(notification));
            return;
        }
        bool back = false;
        {
            const std::lock_guard lock(mutex);
            back = !available;
            available = true;
        }
        if (back && unavailableSaid) Say(LogLevel::Normal, "desktop notifications are back");
        unavailableSaid = false;
        // The map takes over the reference, to be released by Forget, a daemon change or the end
        // of Run.
        shown[job.id] = notification;
    }

    void Close(int id) {
        // Not found when it was never shown or went with an earlier daemon; nothing is left to
        // close.
        auto it = shown.find(id);
        if (it == shown.end()) return;
        notify_notification_close(it->second, nullptr); // already gone from the screen is fine
        Forget(id);
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Stopping comes before the queue: jobs still waiting are dropped.
            if (stopping) break;
            const Job job = std::move(jobs.front());
            jobs.pop_front();
            // Released while the daemon is called, so Update and Cancel can go on queueing while
            // it hangs.
            lock.unlock();
            if (job.show)
                Show(job);
            else
                Close(job.id);
            lock.lock();
        }
        lock.unlock();
        for (auto& [id, notification] : shown)
            g_object_unref(G_OBJECT(notification));
        shown.clear();
        if (initialised) notify_uninit();
        if (bus) g_object_unref(bus);
        lock.lock();
        // Set last, after the cleanup, so the destructor's wait covers the releases too.
        done = true;
        finished.notify_all();
    }
};

LibnotifyService::LibnotifyService(const WallClock& clock, DebugLog& log)
    : clock_(clock), log_(log), sender_(std::make_shared<Sender>()) {
    // The thread holds the shared part, so a sender still held by a hung daemon when the app
    // leaves can be left to finish on its own.
    std::thread([sender = sender_] { sender->Run(); }).detach();
}

LibnotifyService::~LibnotifyService() {
    std::unique_lock lock(sender_->mutex);
    sender_->stopping = true;
    sender_->wake.notify_all();
    // Waiting releases the mutex, which lets Run see stopping. After 500 ms it returns regardless,
    // and the thread's own pointer keeps the Sender alive.
    sender_->finished.wait_for(lock, LeaveWait, [this] { return sender_->done; });
}

int LibnotifyService::Send(const LocalNotification& notification) {
    const int id = nextId_++;
    entries_.push_back({id, notification});
    return id;
}

void LibnotifyService::Cancel(int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    if (it->handedOver) {
        const std::lock_guard lock(sender_->mutex);
        // Still waiting its turn (behind a slow daemon): it is never shown at all.
        auto& jobs = sender_->jobs;
        auto waiting =
            std::find_if(jobs.begin(), jobs.end(), [id](const Sender::Job& j) { return j.id == id; });
        if (waiting != jobs.end()) {
            jobs.erase(waiting);
        } else {
            // The show job was already taken and may still be running; the close comes after it on
            // the same thread.
            jobs.push_back({id, false, {}});
            sender_->wake.notify_one();
        }
    }
    entries_.erase(it);
}

size_t LibnotifyService::PendingCount() const {
    // Entries handed over stay in the list so that Cancel can find them, hence the filter.
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handedOver; }));
}

bool LibnotifyService::Available() const {
    const std::lock_guard lock(sender_->mutex);
    return sender_->available;
}

void LibnotifyService::Update() {
    const int64_t now = clock_.UtcNowTicks();
    std::vector<std::pair<LogLevel, std::string>> said;
    {
        const std::lock_guard lock(sender_->mutex);
        for (Entry& e : entries_) {
            // Due includes the exact tick; the flag keeps an entry from being queued twice.
            if (e.handedOver || e.notification.fireUtcTicks > now) continue;
            e.handedOver = true;
            sender_->jobs.push_back({e.id, true, e.notification});
            sender_->wake.notify_one();
        }
        // Swapped out under the lock and written after it, so slow logging does not hold up the
        // sender.
        said.swap(sender_->said);
    }
    for (const auto& [level, message] : said)
        log_.Write(level, message);
}
