// Commands that open a screen with a record handed over, as a list entry or a button would:
// the only commands that know a screen's hand-over operations. Each screen adds its
// entries here, for example
//   open-exercise ID, open-routine ID POSITION, open-set ID POSITION, open-log routine|set ID
// reaching the screen's controller through context.Controllers().Find<...>() and the store
// through context.Services().store.
#include "app/ScriptDriver.h"

std::vector<ScriptCommand> ScreenScriptCommands() { return {}; }
