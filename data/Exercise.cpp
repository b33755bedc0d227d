/*
 * Maps each exercise kind to a fixed caption through a switch without a default, so a number
 * outside the enumerators falls through to the empty string, never null.
 */
#include "data/Exercise.h"

const char* Exercise::TypeCaption(ExerciseType type) {
    switch (type) {
    case ExerciseType::EnduranceTime:
        return "Endurance (time)";
    case ExerciseType::EnduranceCount:
        return "Endurance (count)";
    case ExerciseType::StretchCount:
        return "Mobility (count)";
    case ExerciseType::PracticeTime:
        return "Practice (time)";
    case ExerciseType::ConsistencyTime:
        return "Consistency (timer)";
    case ExerciseType::EnduranceAmount:
        return "Endurance (amount)";
    }
    return "";
}
