// libFuzzer target for the whole start-up. The input's first four lines are the local files
// routines.data, exercises.data, exercisesets.data and sessions.data; the store loads them,
// repairs them and groups the history as the app does, then every history question, position
// and result text the screens ask is asked, a session is saved and the folder loaded again.
// It stops on a crash, undefined behaviour, a run-away allocation, or one of these faults:
//  - a saved set lost members while the exercises file did not load
//  - what was saved does not load back
//  - our own output of a file does not read back as the same text
// The whole input is also fed to the preference file's reader.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

#include "data/DataFileFormat.h"
#include "data/FilePreferenceStore.h"
#include "data/SavedData.h"
#include "platform/CloudProvider.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/MemoryPreferenceStore.h"
#include "platform/headless/RecordingLog.h"
#include "platform/icu/IcuCulture.h"
#include "platform/posix/PosixFileSystem.h"
#include "store/ExerciseManager.h"
#include "text/StringTools.h"

namespace {

const char* const fileNames[] = {ExerciseManager::routineFile, ExerciseManager::exerciseFile,
                                 ExerciseManager::savedExerciseSetFile, ExerciseManager::sessionFile};

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/brisklantern-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

template <typename Record> std::optional<DataContainer<Record>> Parsed(const std::string& text) {
    std::string error;
    const std::string_view line = DataFileFormat::FirstLine(text);
    if (line.empty()) return std::nullopt;
    return DataFileFormat::Parse<Record>(line, error);
}

template <typename Record> void RoundTrips(const DataContainer<Record>* container) {
    if (!container) return;
    const std::string once = DataFileFormat::Serialize(*container);
    auto again = Parsed<Record>(once);
    Check(again && DataFileFormat::Serialize(*again) == once);
}

// Everything the screens ask about the history and the positions, with their texts.
void AskEverything(const ExerciseManager& store, const StringTools& texts) {
    const HistoryQueries& queries = store.Queries();
    (void)queries.GetSessionSetCurrentSession();
    for (const auto& routine : store.GetRoutines()) {
        (void)queries.GetOverallProgress(*routine);
        (void)queries.GetContinuousNext(*routine);
        (void)queries.GetSessionSetsForRoutine(*routine);
        (void)texts.GetResultLabel(*routine, StringTools::TotalTime::Include);
        const int count = routine->ExerciseCount(store);
        for (int c = -1; c <= std::min(count, 64); ++c) {
            (void)routine->GetListIdFromContinuousId(store, c);
            (void)routine->GetExerciseAtContinuousId(store, c);
            if (c >= 0 && c < count) (void)routine->GetProgressInSetInRoutine(store, c);
        }
        for (int listId = 0; listId < static_cast<int>(routine->exerciseIds.size()) && listId < 64;
             ++listId) {
            (void)routine->GetContinuousIdFromListId(store, listId);
            if (const SavedExerciseSet* set = store.GetSavedExerciseSet(routine->exerciseIds[listId])) {
                (void)queries.GetProgressInRoutine(*set, listId, *routine);
                (void)texts.GetResultLabel(*set, listId, routine.get());
            }
        }
    }
    for (const auto& set : store.GetSavedExerciseSets()) {
        (void)queries.GetOverallProgress(*set);
        (void)queries.GetContinuousNext(*set);
        (void)texts.GetResultLabel(*set, -1, nullptr);
        for (int c = -1; c <= 64; ++c) {
            (void)set->GetListIdFromContinuousId(store, c);
            (void)set->GetExerciseAtContinuousId(store, c);
        }
    }
    for (const auto& exercise : store.GetExercises()) {
        const auto last = queries.GetLastSessionSet(exercise->id);
        (void)texts.GetResultLabel(last.get(), StringTools::TotalTime::Include);
        (void)texts.GetDaysAgo(last.get(), StringTools::TimeOfDay::Include);
        (void)queries.GetSessionCount(exercise->id);
    }
    for (const auto& session : store.GetAllSessions())
        (void)texts.GetResultLabel(*session, StringTools::TotalTime::Include);
    for (const auto& group : queries.GetExerciseSetsBasedOnTags())
        (void)group->ExerciseCount(store);
    if (const auto today = queries.GetExerciseSetTodaysLastWorkout())
        (void)StringTools::GetWorkoutTime(today->startTime, today->endTime, "workout",
                                          StringTools::TotalTime::Include, StringTools::SoFar::Include);
}

struct Run {
    PosixFileSystem fs;
    AbsentCloudProvider cloud;
    RecordingLog log;
    ManualClock clock;
    MemoryPreferenceStore preferences;
    std::unique_ptr<IcuCulture> culture = IcuCulture::FromEnvironment();
    SavedData saved{fs, Folder(), cloud, log, clock};
    ExerciseManager store{saved, preferences, log, clock, *culture};
};

void StartUp(const std::string files[4]) {
    PosixFileSystem fs;
    for (const std::string& entry : fs.ListDirectory(Folder()))
        Check(static_cast<bool>(fs.Remove(Folder() + "/" + entry)));
    for (int i = 0; i < 4; ++i) {
        if (files[i].empty()) continue;
        FILE* f = std::fopen((Folder() + "/" + fileNames[i]).c_str(), "wb");
        Check(f && std::fwrite(files[i].data(), 1, files[i].size(), f) == files[i].size());
        std::fclose(f);
    }

    auto run = std::make_unique<Run>();
    run->store.Start();
    ExerciseManager& store = run->store;

    // While the exercises did not load, a saved set keeps every member it was stored with.
    const auto exercisesOnDisk = Parsed<Exercise>(files[1]);
    const auto setsOnDisk = Parsed<SavedExerciseSet>(files[2]);
    if (!exercisesOnDisk && setsOnDisk) {
        std::map<int, const SavedExerciseSet*> firstWithId;
        for (const auto& stored : setsOnDisk->data)
            firstWithId.emplace(stored->id, stored.get());
        for (const auto& [id, stored] : firstWithId)
            if (const SavedExerciseSet* held = store.GetSavedExerciseSet(id))
                Check(held->exerciseIds == stored->exerciseIds);
    }

    RoundTrips(store.routineData());
    RoundTrips(store.exerciseData());
    RoundTrips(store.savedExerciseSetData());
    RoundTrips(store.sessionData());

    const StringTools texts(run->clock, *run->culture, store, store.Queries());
    AskEverything(store, texts);

    // A save, and the next start finds it.
    auto session = std::make_shared<Session>();
    session->id = store.GetNewUniqueSessionId();
    session->exerciseId = store.GetExercisesCount() > 0 ? store.GetExercises().front()->id : 0;
    session->setStartTime(DateTime::Now(run->clock).AddSeconds(-60));
    session->setEndTime(DateTime::Now(run->clock));
    session->repetitions = 1;
    store.SaveNewSession(session);
    store.SaveAllPending();
    AskEverything(store, texts);
    const size_t sessions = store.GetAllSessions().size();
    Check(store.SaveFailures().empty());

    run = std::make_unique<Run>();
    run->store.Start();
    Check(run->store.GetAllSessions().size() == sessions);
    Check(run->store.GetSession(session->id) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string files[4];
    size_t start = 0;
    for (int i = 0; i < 4 && start < input.size(); ++i) {
        const size_t end = input.find('\n', start);
        const size_t stop = end == std::string::npos ? input.size() : end + 1;
        files[i] = input.substr(start, stop - start);
        start = stop;
    }
    StartUp(files);

    std::map<std::string, FilePreferenceStore::Value> values;
    std::string error;
    if (FilePreferenceStore::Parse(input, values, error)) {
        std::map<std::string, FilePreferenceStore::Value> again;
        Check(FilePreferenceStore::Parse(FilePreferenceStore::Serialize(values), again, error));
    }
    return 0;
}
