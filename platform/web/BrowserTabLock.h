#pragma once

// The browser's data-folder lock: one tab per data folder, through the Web Locks API
// (navigator.locks), which every tab of the page's origin shares.
//  - asked for with a short wait (a reloaded page's lock goes a moment after the new page asks),
//    then a second tab hears that the folder is taken
//  - a tab that gets it keeps it until the page goes (closed, reloaded, crashed); the browser
//    then lets it go by itself, so nothing stale is left
//  - a browser without Web Locks runs without one, as a file system without flock does
#include <string>

#include "platform/DataFolderLock.h"

namespace BrowserTabLock {

// Held for the rest of the page's life: the attempt carries no lock object to keep.
DataFolderLock::Attempt Take(const std::string& folder);

} // namespace BrowserTabLock
