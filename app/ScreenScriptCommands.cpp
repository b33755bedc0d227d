// Commands that open a screen with a record handed over, as a list entry or a button would:
// the only commands that know a screen's hand-over operations. They reach the screen's
// controller through the mounted controllers and the records through the store.
#include <charconv>
#include <string>

#include "app/AppServices.h"
#include "app/ScreenControllers.h"
#include "app/ScriptDriver.h"
#include "data/ExerciseManager.h"
#include "history/LogInterface.h"
#include "navigation/InterfaceManager.h"
#include "player/ExerciseInterface.h"

namespace {

bool IdArgument(ScriptContext& context, const std::string& word, int& id) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc() || end != word.data() + word.size()) return context.Fail("'" + word + "' is not an id");
    return true;
}

// A list entry hands over a fresh record: nothing of what was open before stays.
ExerciseInterface* FreshExerciseScreen(ScriptContext& context) {
    auto* exercise = context.Controllers().Find<ExerciseInterface>();
    if (!exercise) {
        context.Fail("there is no exercise screen");
        return nullptr;
    }
    exercise->ClearStatics();
    return exercise;
}

bool OpenExercise(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    if (!IdArgument(context, arguments.words[0], id)) return false;
    Exercise* record = context.Services().store.GetExercise(id);
    if (!record) return context.Fail("there is no exercise " + arguments.words[0]);
    ExerciseInterface* screen = FreshExerciseScreen(context);
    if (!screen) return false;
    screen->SetExercise(record);
    context.Services().interfaceManager.OpenInterface(Screen::Exercise);
    return true;
}

template <typename Record, Record* (ExerciseManager::*Get)(int) const,
          void (ExerciseInterface::*Hand)(Record*, int)>
bool OpenInSet(ScriptContext& context, const ScriptArguments& arguments, const char* what) {
    int id = 0;
    int position = 0;
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position)) return false;
    Record* record = (context.Services().store.*Get)(id);
    if (!record) return context.Fail(std::string("there is no ") + what + " " + arguments.words[0]);
    ExerciseInterface* screen = FreshExerciseScreen(context);
    if (!screen) return false;
    (screen->*Hand)(record, position);
    context.Services().interfaceManager.OpenInterface(Screen::Exercise);
    return true;
}

bool OpenRoutine(ScriptContext& context, const ScriptArguments& arguments) {
    return OpenInSet<Routine, &ExerciseManager::GetRoutine, &ExerciseInterface::SetRoutine>(context, arguments,
                                                                                         "routine");
}

bool OpenSet(ScriptContext& context, const ScriptArguments& arguments) {
    return OpenInSet<SavedExerciseSet, &ExerciseManager::GetSavedExerciseSet, &ExerciseInterface::SetSavedExerciseSet>(
        context, arguments, "saved set");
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
