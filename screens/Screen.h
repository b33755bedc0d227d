#pragma once

// The seven full-screen panels of the main scene, of which exactly one is shown.
enum class Screen { Main, EditExercise, Exercise, ExerciseBreak, EditExerciseSet, Tools, Log };
