#include "platform/web/BrowserTabLock.h"

#include <emscripten.h>

// clang-format off
// 1: held from now on, 0: another tab holds it, -1: no Web Locks in this browser. The lock of a
// page being reloaded is let go a moment after the new page asks, so the ask waits that long.
EM_ASYNC_JS(int, bl_take_tab_lock, (const char* name, int waitMilliseconds), {
    if (!navigator.locks || !navigator.locks.request || typeof AbortController === "undefined") return -1;
    const lockName = UTF8ToString(name);
    const giveUp = new AbortController();
    const timer = setTimeout(() => giveUp.abort(), waitMilliseconds);
    return await new Promise((resolve) => {
        navigator.locks.request(lockName, { signal: giveUp.signal }, () => {
            clearTimeout(timer);
            resolve(1);
            // Never settles: the lock stays with this tab until the page goes.
            return new Promise(() => {});
        }).catch((e) => resolve(e && e.name === "AbortError" ? 0 : -1));
    });
});
// clang-format on

namespace BrowserTabLock {

namespace {
// Long enough for a reload's own page to let go; short enough that a second tab says so at once.
constexpr int waitMilliseconds = 2000;
} // namespace

DataFolderLock::Attempt Take(const std::string& folder) {
    DataFolderLock::Attempt attempt;
    switch (bl_take_tab_lock(("brisklantern " + folder).c_str(), waitMilliseconds)) {
    case 1:
        attempt.outcome = DataFolderLock::Outcome::Held;
        break;
    case 0:
        attempt.outcome = DataFolderLock::Outcome::InUse;
        break;
    default:
        attempt.outcome = DataFolderLock::Outcome::Unsupported;
        attempt.error = "this browser has no Web Locks";
        break;
    }
    return attempt;
}

} // namespace BrowserTabLock
