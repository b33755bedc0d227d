#include "app/ScreenMounts.h"

const std::vector<ScreenMount>& ScreenMounts() {
    static const std::vector<ScreenMount> mounts = {
        {Screen::Main, MountMainScreen},
        {Screen::EditExercise, MountPlaceholderScreen},
        {Screen::EditExerciseSet, MountPlaceholderScreen},
        {Screen::ExerciseBreak, MountPlaceholderScreen},
        {Screen::Exercise, MountPlaceholderScreen},
        {Screen::Tools, MountPlaceholderScreen},
        {Screen::Log, MountPlaceholderScreen},
    };
    return mounts;
}
