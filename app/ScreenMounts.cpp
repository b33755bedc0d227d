#include "app/ScreenMounts.h"

const std::vector<ScreenMount>& ScreenMounts() {
    static const std::vector<ScreenMount> mounts = {
        {Screen::Main, MountMainScreen},
        {Screen::EditExercise, MountPlaceholderScreen},
        {Screen::EditExerciseSet, MountPlaceholderScreen},
        // The exercise screen before the break screen, which hands it each next exercise.
        {Screen::Exercise, MountExerciseScreen},
        {Screen::ExerciseBreak, MountBreakScreen},
        {Screen::Tools, MountPlaceholderScreen},
        {Screen::Log, MountLogScreen},
    };
    return mounts;
}
