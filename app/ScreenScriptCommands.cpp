// Commands that open a screen with a record handed over, exactly as tapping a list entry or a
// header's button does (through the same hand-overs): shortcuts for tests.
#include <charconv>
#include <string>

#include "app/ScreenHandOvers.h"
#include "app/ScriptDriver.h"

namespace {

bool IdArgument(ScriptContext& context, const std::string& word, int& id) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc() || end != word.data() + word.size())
        return context.Fail("'" + word + "' is not an id");
    return true;
}

bool Opened(ScriptContext& context, const std::string& error) {
    return error.empty() ? true : context.Fail(error);
}

bool OpenExercise(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    if (!IdArgument(context, arguments.words[0], id)) return false;
    return Opened(context, ScreenHandOvers::OpenExercise(context.Services(), context.Controllers(), id));
}

bool OpenRoutine(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    int position = 0;
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position))
        return false;
    return Opened(context,
                  ScreenHandOvers::OpenRoutine(context.Services(), context.Controllers(), id, position));
}

bool OpenSet(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    int position = 0;
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position))
        return false;
    return Opened(context, ScreenHandOvers::OpenSavedExerciseSet(context.Services(), context.Controllers(),
                                                                 id, position));
}

bool OpenLog(ScriptContext& context, const ScriptArguments& arguments) {
    const std::string& kind = arguments.words[0];
    int id = 0;
    if (!IdArgument(context, arguments.words[1], id)) return false;
    if (kind == "routine")
        return Opened(context,
                      ScreenHandOvers::OpenRoutineLog(context.Services(), context.Controllers(), id));
    if (kind == "set")
        return Opened(
            context, ScreenHandOvers::OpenSavedExerciseSetLog(context.Services(), context.Controllers(), id));
    return context.Fail("'" + kind + "' is neither routine nor set");
}

} // namespace

std::vector<ScriptCommand> ScreenScriptCommands() {
    return {
        {"open-exercise", "ID", 1, 1, false, OpenExercise},
        {"open-routine", "ID POSITION", 2, 2, false, OpenRoutine},
        {"open-set", "ID POSITION", 2, 2, false, OpenSet},
        {"open-log", "routine|set ID", 2, 2, false, OpenLog},
    };
}
