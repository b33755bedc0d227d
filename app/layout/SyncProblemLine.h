#pragma once

// The line at the foot of the main screen while saves of this device cannot reach the sync
// server (a refused password, a server that does not answer): what stands in the way, shown
// where the user looks every day, since the other devices do not see these changes until it is
// mended. The tools screen says the same and more; this line only repeats it.
#include <string>

class Widget;

namespace SyncProblemLine {

inline constexpr const char* path = "MainPanel/SyncProblem";

// Hidden when `line` is empty; made the first time it is needed.
void Update(Widget& scene, const std::string& line);

} // namespace SyncProblemLine
