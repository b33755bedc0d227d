/*
 * Rebuilds the whole derived history from the input in one pass of numbered steps. Exercises are
 * sorted by recency first, because the tag groups and the runs per exercise are filled in that
 * order. Sessions are then cut into groups wherever the gap between neighbours is too long, and
 * routines and saved sets are looked for in those finished groups, so these steps cannot be
 * swapped. The session list is expected newest first: the recency sort and the search for today's
 * workout both take its front as the latest.
 */
#include "oracle/LiteralSessionGrouping.h"

#include <algorithm>
#include <string>

#include "data/CalculatedExerciseSet.h"
#include "data/Exercise.h"
#include "data/ExerciseSetBase.h"
#include "data/Routine.h"
#include "data/SavedExerciseSet.h"
#include "data/Session.h"
#include "data/SessionSet.h"
#include "platform/Culture.h"

namespace {

using SessionList = std::vector<std::shared_ptr<Session>>;
using SetList = std::vector<std::shared_ptr<SessionSet>>;

const double kSessionSet = 15.0;
const double kWorkout = 30.0;

// Takes the two sessions in either order and measures from the end of the earlier to the start of
// the later. Overlapping sessions give a negative gap and so count as close. The limit itself is
// excluded: with a threshold of 15, a session ending 10:05 is close to one starting 10:19, but not
// to one starting 10:20.
bool SessionsAreCloseEnough(const Session& sessionA, const Session& sessionB, double threshold) {
    TimeSpan gap;
    if (sessionA.startTime() > sessionB.endTime())
        gap = sessionA.startTime() - sessionB.endTime();
    else
        gap = sessionB.startTime() - sessionA.endTime();
    return gap.TotalMinutes() < threshold;
}

SessionList GetSessions(const SessionList& sessions, int exerciseId) {
    SessionList found;
    for (const auto& session : sessions)
        if (session->exerciseId == exerciseId) found.push_back(session);
    return found;
}

// Where the exercise's first session stands in the list; only asked to break ties.
size_t FirstPosition(const SessionList& sessions, int exerciseId) {
    for (size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i]->exerciseId == exerciseId) return i;
    return sessions.size();
}

void SortExercisesBasedOnSessions(std::vector<std::shared_ptr<Exercise>>& exercises,
                                  const SessionList& sessions) {
    std::stable_sort(exercises.begin(), exercises.end(), [&](const auto& x, const auto& y) {
        const SessionList xs = GetSessions(sessions, x->id);
        const SessionList ys = GetSessions(sessions, y->id);
        // Testing x first makes two exercises without sessions compare as equal, which the sort
        // needs for a consistent order; being stable, it then leaves them as they stood. An
        // exercise without sessions goes after one that has some.
        if (xs.empty()) return false;
        if (ys.empty()) return true;
        if (xs.front()->endTime() != ys.front()->endTime())
            return xs.front()->endTime() > ys.front()->endTime();
        return FirstPosition(sessions, x->id) < FirstPosition(sessions, y->id);
    });
}

// Finds the set by exact name or appends a new one, so sets first appear in order of use. The
// reference is to the shared object, not to a vector slot, and stays valid when the vector grows.
CalculatedExerciseSet& GetExerciseSetWithName(std::vector<std::shared_ptr<CalculatedExerciseSet>>& sets,
                                              const std::string& name) {
    for (auto& set : sets)
        if (set->name == name) return *set;
    sets.push_back(std::make_shared<CalculatedExerciseSet>());
    sets.back()->name = name;
    return *sets.back();
}

SessionSet GetSessionsFromSet(const SessionSet& sessionSet, const std::vector<int>& exerciseIds) {
    SessionSet reduced;
    for (const auto& session : sessionSet.sessions)
        if (std::find(exerciseIds.begin(), exerciseIds.end(), session->exerciseId) != exerciseIds.end())
            reduced.AddSession(session);
    return reduced;
}

// Asks for at least as many sessions of each exercise as the set has positions for it; order and
// surplus do not matter. A set with exercise 7 twice and 9 once accepts sessions 7, 9, 7, 7 but
// not 7, 9.
bool SessionSetContainsEnoughExerciseSessions(const SessionSet& set, const ExerciseSetBase& exerciseSet,
                                              const RecordLookup& records) {
    for (int u : exerciseSet.GetUniqueExerciseIds(records))
        if (set.GetSessionCountForExercise(u) < exerciseSet.GetExerciseOccurances(records, u)) return false;
    return true;
}

// Works on a reduced copy of each group, so the group stays as it was and can also match other
// routines or saved sets. Matches are appended in group order, one per matching group.
void RecogniseIn(const ExerciseSetBase& exerciseSet, const RecordLookup& records, const SetList& groups,
                 SetList& out) {
    for (const auto& group : groups) {
        auto reduced = std::make_shared<SessionSet>(
            GetSessionsFromSet(*group, exerciseSet.GetUniqueExerciseIds(records)));
        reduced->setId = exerciseSet.id;
        // A reduced set with no session is an empty record or routine: never recognised.
        if (!reduced->sessions.empty() &&
            SessionSetContainsEnoughExerciseSessions(*reduced, exerciseSet, records))
            out.push_back(reduced);
    }
}

} // namespace

DerivedHistory LiteralSessionGrouping::Recalculate(const GroupingInput& input) {
    DerivedHistory derived; // step 1: everything empty, both workouts none
    auto& exercises = input.exercises;
    const SessionList& sessions = input.sessions;

    if (exercises.empty()) return derived; // step 2

    // Reorders the list that the input refers to, so the caller sees the new order too.
    SortExercisesBasedOnSessions(exercises, sessions); // step 3

    auto& tags = derived.exerciseSetsBasedOnTags; // step 4
    for (const auto& exercise : exercises) {
        if (exercise->tags.empty()) {
            GetExerciseSetWithName(tags, "Untagged").exerciseIds.push_back(exercise->id);
        } else {
            for (const std::string& tag : exercise->tags) {
                // An exercise whose tags are all empty strings ends up in no group, since
                // "Untagged" takes only exercises with an empty tag list.
                if (tag.empty()) continue;
                GetExerciseSetWithName(tags, tag).exerciseIds.push_back(exercise->id);
            }
        }
    }
    std::stable_sort(
        tags.begin(), tags.end(), // step 5
        [&](const auto& a, const auto& b) { return input.culture.Compare(a->name, b->name) < 0; });
    // Moves "Untagged" behind the other tags wherever the culture sorted it. The pointer is copied
    // before the erase to keep the set alive, and the loop stops there because names are unique.
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i]->name == "Untagged") {
            auto untagged = tags[i];
            tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
            tags.push_back(untagged);
            break;
        }
    }

    // The tag groups are still returned without sessions. Step 9 reads the first workout and
    // relies on this exit.
    if (sessions.empty()) return derived; // step 6

    for (const auto& exercise : exercises) { // step 7
        const SessionList own = GetSessions(sessions, exercise->id);
        std::shared_ptr<SessionSet> run;
        std::shared_ptr<Session> last;
        for (const auto& session : own) {
            bool near = false;
            if (run) {
                // Practice time is joined by the calendar day on which the sessions end, however
                // far apart they are. Other types compare with the previous session only, so a
                // chain of short gaps can make a run longer than 15 minutes.
                if (exercise->type == Exercise::ExerciseType::PracticeTime)
                    near = last->endTime().Date() == session->endTime().Date();
                else
                    near = SessionsAreCloseEnough(*last, *session, kSessionSet);
            }
            if (!near) {
                run = std::make_shared<SessionSet>();
                derived.sessionSetsForExercises.push_back(run);
            }
            run->AddSession(session.get());
            last = session;
        }
    }

    for (size_t i = 0; i < sessions.size(); ++i) { // step 8
        if (i == 0) {
            derived.sessionSetsWorkouts.push_back(std::make_shared<SessionSet>());
            derived.sessionSets.push_back(std::make_shared<SessionSet>());
        } else {
            // Neighbours are compared whatever their exercise. A gap of 20 minutes stays within
            // the workout but starts a new session set; one of 30 starts both, so a session set
            // never spans two workouts.
            if (!SessionsAreCloseEnough(*sessions[i - 1], *sessions[i], kWorkout))
                derived.sessionSetsWorkouts.push_back(std::make_shared<SessionSet>());
            if (!SessionsAreCloseEnough(*sessions[i - 1], *sessions[i], kSessionSet))
                derived.sessionSets.push_back(std::make_shared<SessionSet>());
        }
        derived.sessionSetsWorkouts.back()->AddSession(sessions[i].get());
        derived.sessionSets.back()->AddSession(sessions[i].get());
    }

    const SessionSet& first = *derived.sessionSetsWorkouts.front(); // step 9
    const DateTime now = input.now.ToLocalTime();
    // The current workout is decided only inside this check. A workout that ended at 23:50 is
    // neither today's nor current at 00:10, although just 20 minutes have passed.
    if (first.endTime().Date() == now.Date()) {
        auto today = std::make_shared<CalculatedExerciseSet>();
        today->exerciseIds.assign(first.exerciseIds.begin(), first.exerciseIds.end());
        today->startTime = first.startTime();
        today->endTime = first.endTime();
        derived.exerciseSetTodaysLastWorkout = today;
        if ((now - first.endTime()).TotalMinutes() < kWorkout) derived.exerciseSetCurrentWorkout = today;
    }

    // Routines are searched for in the workouts, saved sets in the tighter 15-minute groups.
    for (const auto& routine : input.routines) // step 10
        RecogniseIn(*routine, input.records, derived.sessionSetsWorkouts, derived.sessionSetsForRoutines);
    for (const auto& savedSet : input.savedSets) // step 11
        RecogniseIn(*savedSet, input.records, derived.sessionSets, derived.sessionSetsForSavedSessionSets);
    return derived;
}
