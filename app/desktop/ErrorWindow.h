#pragma once

// A message a desktop user started the app for but would not see on standard error (the app
// launched from a menu): shown in a window of its own, which waits for the user to close it.
#include <string>

namespace ErrorWindow {

void Show(const std::string& title, const std::string& message);

} // namespace ErrorWindow
