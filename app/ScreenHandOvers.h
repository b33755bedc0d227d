#pragma once

// The main screen's ways to the other screens, through the app's navigation: records go by id,
// the queue is the routine with the id -1.
#include "services/MainScreenActions.h"

struct AppServices;

namespace ScreenHandOvers {

MainScreenActions MainScreenActionsFor(const AppServices& services);

} // namespace ScreenHandOvers
