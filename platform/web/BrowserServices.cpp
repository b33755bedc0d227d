/*
 * Carries device requests from C++ to browser APIs that may be absent or answer later. Each
 * JavaScript helper checks for its API first, and those whose result comes through a promise log a
 * failure instead of reporting it to the caller. State that must outlast a call, such as the wake
 * lock and the open notifications, lives on Module. Notifications are also queued in C++ until
 * Update, called repeatedly, finds them due.
 */
#include "platform/web/BrowserServices.h"

#include <algorithm>

#include <emscripten.h>

// clang-format off
EM_JS(int, bl_has_vibrator, (), {
    return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0;
});
// Shifting by 3 turns a byte address into an index of 8-byte doubles: address 8000 is element
// 1000. The values are copied out, so the caller's array need only live through the call.
EM_JS(void, bl_vibrate, (const double* lengths, int count), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
    const pattern = [];
    for (let i = 0; i < count; ++i) pattern.push(HEAPF64[(lengths >> 3) + i]);
    try { navigator.vibrate(pattern.length === 1 ? pattern[0] : pattern); } catch (e) {}
});
EM_JS(void, bl_clipboard_write, (const char* text), {
    const value = UTF8ToString(text);
    if (typeof navigator === "undefined" || !navigator.clipboard) {
        console.warn("brisklantern: this browser gives the page no clipboard");
        return;
    }
    navigator.clipboard.writeText(value).catch(e => console.warn("brisklantern: the clipboard refused the text", e));
});
// The lock arrives after the call returns, so wanted holds the latest wish: a lock granted once it
// is no longer wanted is released at once. The release event clears state.lock, which lets take
// ask again when the page becomes visible.
EM_JS(void, bl_wake_lock, (int keepAwake), {
    const state = Module.blWake || (Module.blWake = {wanted: false, lock: null});
    state.wanted = !!keepAwake;
    const take = () => {
        if (!state.wanted || state.lock || typeof navigator === "undefined" || !navigator.wakeLock) return;
        navigator.wakeLock.request("screen").then(lock => {
            if (!state.wanted) { lock.release(); return; }
            state.lock = lock;
            lock.addEventListener("release", () => { state.lock = null; });
        }).catch(e => console.warn("brisklantern: no screen wake lock", e));
    };
    if (!state.listening) {
        state.listening = true;
        document.addEventListener("visibilitychange", () => { if (document.visibilityState === "visible") take(); });
    }
    if (state.wanted) take();
    else if (state.lock) { state.lock.release(); state.lock = null; }
});
// Asks at most once per page load and does not wait for the answer, so it returns 0 while the user
// is still deciding.
EM_JS(int, bl_notifications_allowed, (), {
    if (typeof Notification === "undefined") return 0;
    if (Notification.permission === "default" && !Module.blNotificationAsked) {
        Module.blNotificationAsked = true;
        try { Notification.requestPermission(); } catch (e) {}
    }
    return Notification.permission === "granted" ? 1 : 0;
});
// Through the service worker where one is active: Chrome on Android refuses `new Notification`
// outright, and a worker's notification also outlives the page being frozen. The page's own
// notification is the fallback (no worker yet, or a file:// page). Each entry is a promise of
// what closes it, so a withdrawal that comes before the notification is up still takes it down.
EM_JS(void, bl_notification_show, (int id, const char* title, const char* text, const char* channel), {
    const heading = UTF8ToString(title);
    const options = {body: UTF8ToString(text), tag: UTF8ToString(channel) + "-" + id, icon: "icon-192.png"};
    const onPage = () => {
        try { return new Notification(heading, options); } catch (e) {
            console.warn("brisklantern: cannot show a notification", e);
            return null;
        }
    };
    const worker = typeof navigator !== "undefined" && navigator.serviceWorker;
    const registration = worker ? worker.getRegistration().catch(() => undefined) : Promise.resolve(undefined);
    (Module.blNotifications || (Module.blNotifications = {}))[id] = registration.then(found => {
        if (!found || !found.active) return onPage();
        return found.showNotification(heading, options).then(
            () => ({close: () => found.getNotifications({tag: options.tag}).then(all => all.forEach(n => n.close()))}),
            e => { console.warn("brisklantern: the service worker cannot show a notification", e); return onPage(); });
    });
});
// The entry is a promise, so closing waits for the showing to finish. It yields null where nothing
// could be shown, and an id without an entry is ignored.
EM_JS(void, bl_notification_close, (int id), {
    const shown = Module.blNotifications && Module.blNotifications[id];
    if (!shown) return;
    delete Module.blNotifications[id];
    shown.then(n => { if (n) n.close(); });
});
// clang-format on

bool BrowserVibrator::HasVibrator() {
    return bl_has_vibrator() != 0;
}

// Negative lengths become 0, which to the browser means stopping a running vibration.
void BrowserVibrator::Vibrate(int64_t milliseconds) {
    const double length = static_cast<double>(std::max<int64_t>(0, milliseconds));
    bl_vibrate(&length, 1);
}

void BrowserVibrator::Vibrate(const std::vector<int64_t>& pattern, int) {
    // The browser's pattern starts with a vibration; ours with a pause. A repeat has no
    // browser form, so the pattern plays once.
    std::vector<double> lengths;
    lengths.reserve(pattern.size() + 1);
    // A vibration of no length shifts the rest into place: 100, 200 becomes 0, 100, 200, a pause
    // of 100 and then a vibration of 200.
    if (!pattern.empty()) lengths.push_back(0);
    for (int64_t length : pattern)
        lengths.push_back(static_cast<double>(std::max<int64_t>(0, length)));
    if (!lengths.empty()) bl_vibrate(lengths.data(), static_cast<int>(lengths.size()));
}

void BrowserVibrator::StandardVibration() {
    Vibrate(400);
}

void BrowserClipboard::SetText(const std::string& text) {
    bl_clipboard_write(text.c_str());
}

// Modes other than KeepAwake give the lock back.
void BrowserScreenWake::SetScreenSleep(ScreenSleep mode) {
    bl_wake_lock(mode == ScreenSleep::KeepAwake ? 1 : 0);
}

// Only queues: even a notification already due waits for the next Update. The permission result is
// ignored here because Update checks it again at the due moment.
int BrowserNotifications::Send(const LocalNotification& notification) {
    const int id = nextId_++;
    bl_notifications_allowed(); // asks the user once, on the tap that starts a timer
    entries_.push_back({id, notification});
    return id;
}

// Removing an entry that is not yet due is enough to stop it. Entries stay listed after being
// shown so that their id can still close them here.
void BrowserNotifications::Cancel(int id) {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (found == entries_.end()) return;
    if (found->shown) bl_notification_close(id);
    entries_.erase(found);
}

void BrowserNotifications::Update() {
    const int64_t now = clock_.UtcNowTicks();
    for (Entry& e : entries_) {
        if (e.shown || e.notification.fireUtcTicks > now) continue;
        // Marked before the permission check, so a notification that comes due without permission
        // is dropped rather than appearing late once the user allows them.
        e.shown = true;
        if (bl_notifications_allowed())
            bl_notification_show(e.id, e.notification.title.c_str(), e.notification.text.c_str(),
                                 e.notification.channel.c_str());
    }
}
