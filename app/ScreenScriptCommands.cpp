// Commands that open a screen with a record handed over, as a list entry or a button would:
// the only commands that know a screen's hand-over operations. They reach the screen's
// controller through the mounted controllers and the records through the store.
#include <charconv>
#include <functional>
#include <string>

#include "app/AppServices.h"
#include "app/ScreenControllers.h"
#include "app/ScriptDriver.h"
#include "history/LogInterface.h"
#include "navigation/InterfaceManager.h"
#include "player/ExerciseInterface.h"
#include "store/ExerciseManager.h"

namespace {

bool IdArgument(ScriptContext& context, const std::string& word, int& id) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc() || end != word.data() + word.size())
        return context.Fail("'" + word + "' is not an id");
    return true;
}

// Opens the exercise screen once `handOver` has given it its record. A list entry hands over a
// fresh record: nothing of what was open before stays.
bool OpenExerciseScreen(ScriptContext& context, const std::function<void(ExerciseInterface&)>& handOver) {
    auto* screen = context.Controllers().Find<ExerciseInterface>();
    if (!screen) return context.Fail("there is no exercise screen");
    screen->ClearStatics();
    handOver(*screen);
    context.Services().interfaceManager.OpenInterface(Screen::Exercise);
    return true;
}

bool OpenExercise(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    if (!IdArgument(context, arguments.words[0], id)) return false;
    Exercise* exercise = context.Services().store.GetExercise(id);
    if (!exercise) return context.Fail("there is no exercise " + arguments.words[0]);
    return OpenExerciseScreen(context,
                              [exercise](ExerciseInterface& screen) { screen.SetExercise(exercise); });
}

bool OpenRoutine(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    int position = 0;
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position))
        return false;
    Routine* routine = context.Services().store.GetRoutine(id);
    if (!routine) return context.Fail("there is no routine " + arguments.words[0]);
    return OpenExerciseScreen(context,
                              [=](ExerciseInterface& screen) { screen.SetRoutine(routine, position); });
}

bool OpenSet(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    int position = 0;
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position))
        return false;
    SavedExerciseSet* set = context.Services().store.GetSavedExerciseSet(id);
    if (!set) return context.Fail("there is no saved set " + arguments.words[0]);
    return OpenExerciseScreen(context,
                              [=](ExerciseInterface& screen) { screen.SetSavedExerciseSet(set, position); });
}

bool OpenLog(ScriptContext& context, const ScriptArguments& arguments) {
    const std::string& kind = arguments.words[0];
    int id = 0;
    if (!IdArgument(context, arguments.words[1], id)) return false;
    auto* log = context.Controllers().Find<LogInterface>();
    if (!log) return context.Fail("there is no history screen");
    ExerciseManager& store = context.Services().store;
    if (kind == "routine") {
        Routine* routine = store.GetRoutine(id);
        if (!routine) return context.Fail("there is no routine " + arguments.words[1]);
        log->routine = routine;
        log->savedExerciseSet = nullptr;
    } else if (kind == "set") {
        SavedExerciseSet* set = store.GetSavedExerciseSet(id);
        if (!set) return context.Fail("there is no saved set " + arguments.words[1]);
        log->routine = nullptr;
        log->savedExerciseSet = set;
    } else {
        return context.Fail("'" + kind + "' is neither routine nor set");
    }
    context.Services().interfaceManager.OpenInterface(Screen::Log);
    return true;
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
