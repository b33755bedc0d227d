// Commands that open a screen with a record handed over, as a list entry or a button would:
// they check that the record exists, then ask the app's navigation, which hands its id over.
#include <charconv>
#include <string>

#include "app/AppServices.h"
#include "app/ScreenNavigator.h"
#include "app/ScriptDriver.h"
#include "store/ExerciseManager.h"

namespace {

// The whole word must be a decimal int: "12" passes, while "12a", an empty word, "+5" and a number
// too large for int fail. "-3" does parse, so the lookups that follow have to refuse unknown ids.
// List positions are read with this too.
bool IdArgument(ScriptContext& context, const std::string& word, int& id) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc() || end != word.data() + word.size())
        return context.Fail("'" + word + "' is not an id");
    return true;
}

bool OpenExercise(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    if (!IdArgument(context, arguments.words[0], id)) return false;
    // The check is made here because the navigation passes the id on without looking it up.
    if (!context.Services().store.GetExercise(id))
        return context.Fail("there is no exercise " + arguments.words[0]);
    context.Navigator().OpenExercise(id);
    return true;
}

bool OpenRoutine(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    int position = 0;
    // The first bad word ends the evaluation, so one message is reported. The position is checked
    // for its form alone and goes to the screen as given.
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position))
        return false;
    if (!context.Services().store.GetRoutine(id))
        return context.Fail("there is no routine " + arguments.words[0]);
    // The store is asked with the plain id; the navigation takes a RoutineRef, so the id is
    // wrapped once it is known to exist.
    context.Navigator().OpenRoutine(RoutineRef::Stored(id), position);
    return true;
}

bool OpenSet(ScriptContext& context, const ScriptArguments& arguments) {
    int id = 0;
    int position = 0;
    if (!IdArgument(context, arguments.words[0], id) || !IdArgument(context, arguments.words[1], position))
        return false;
    if (!context.Services().store.GetSavedExerciseSet(id))
        return context.Fail("there is no saved set " + arguments.words[0]);
    context.Navigator().OpenSavedExerciseSet(id, position);
    return true;
}

// The id is read before the kind is compared, so with both words wrong the message is about the
// id. Each kind checks its own table, since the same number may exist as a routine but not as a
// set.
bool OpenLog(ScriptContext& context, const ScriptArguments& arguments) {
    const std::string& kind = arguments.words[0];
    int id = 0;
    if (!IdArgument(context, arguments.words[1], id)) return false;
    ExerciseManager& store = context.Services().store;
    if (kind == "routine") {
        if (!store.GetRoutine(id)) return context.Fail("there is no routine " + arguments.words[1]);
        context.Navigator().OpenRoutineHistory(RoutineRef::Stored(id));
    } else if (kind == "set") {
        if (!store.GetSavedExerciseSet(id))
            return context.Fail("there is no saved set " + arguments.words[1]);
        context.Navigator().OpenSavedExerciseSetHistory(id);
    } else if (kind == "exercise") {
        if (!store.GetExercise(id)) return context.Fail("there is no exercise " + arguments.words[1]);
        context.Navigator().OpenExerciseHistory(id);
    } else {
        return context.Fail("'" + kind + "' is neither routine, set nor exercise");
    }
    return true;
}

} // namespace

// The two numbers are the fewest and the most words a command takes. The handlers index
// arguments.words without checking its size, so these limits must cover each index they use.
std::vector<ScriptCommand> ScreenScriptCommands() {
    return {
        {"open-exercise", "ID", 1, 1, false, OpenExercise},
        {"open-routine", "ID POSITION", 2, 2, false, OpenRoutine},
        {"open-set", "ID POSITION", 2, 2, false, OpenSet},
        {"open-log", "routine|set|exercise ID", 2, 2, false, OpenLog},
    };
}
