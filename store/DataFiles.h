#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

#include "data/Exercise.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"

// The store's four data files, in the order the store loads them and reports failed saves:
// routines, exercises, saved sets, sessions. The names are those on disk.
enum class DataFile { Routines, Exercises, SavedExerciseSets, Sessions };

inline constexpr std::array<DataFile, 4> allDataFiles = {DataFile::Routines, DataFile::Exercises,
                                                         DataFile::SavedExerciseSets, DataFile::Sessions};

inline constexpr const char* FileNameOf(DataFile file) {
    switch (file) {
    case DataFile::Routines:
        return "routines.data";
    case DataFile::Exercises:
        return "exercises.data";
    case DataFile::SavedExerciseSets:
        return "exercisesets.data";
    case DataFile::Sessions:
        return "sessions.data";
    }
    return "";
}

// None for a name that is not one of the four.
inline std::optional<DataFile> DataFileNamed(std::string_view fileName) {
    for (DataFile file : allDataFiles)
        if (fileName == FileNameOf(file)) return file;
    return std::nullopt;
}

// Calls `visit` with the std::type_identity of the record type the file holds.
template <typename Visitor> decltype(auto) VisitRecordType(DataFile file, Visitor&& visit) {
    switch (file) {
    case DataFile::Routines:
        return visit(std::type_identity<Routine>{});
    case DataFile::Exercises:
        return visit(std::type_identity<Exercise>{});
    case DataFile::SavedExerciseSets:
        return visit(std::type_identity<SavedExerciseSet>{});
    case DataFile::Sessions:
        break;
    }
    return visit(std::type_identity<Session>{});
}
