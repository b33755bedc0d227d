#include "platform/web/BrowserTabLock.h"

#include <emscripten.h>

// clang-format off
// 1: held from now on, 0: another tab holds it, -1: no Web Locks in this browser.
EM_ASYNC_JS(int, bl_take_tab_lock, (const char* name), {
    if (!navigator.locks || !navigator.locks.request) return -1;
    const lockName = UTF8ToString(name);
    return await new Promise((resolve) => {
        navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
            if (!lock) {
                resolve(0);
                return undefined;
            }
            resolve(1);
            // Never settles: the lock stays with this tab until the page goes.
            return new Promise(() => {});
        }).catch(() => resolve(-1));
    });
});
// clang-format on

namespace BrowserTabLock {

DataFolderLock::Attempt Take(const std::string& folder) {
    DataFolderLock::Attempt attempt;
    switch (bl_take_tab_lock(("brisklantern " + folder).c_str())) {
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
