/*
 * Adds sessions to a set and counts them by exercise.
 */
#include "data/SessionSet.h"

#include <algorithm>

// The session goes to the back, where firstSession looks for the oldest, so newer sessions must be
// added before older ones.
void SessionSet::AddSession(Session* session) {
    const int exerciseId = session->exerciseId;
    sessions.push_back(session);
    if (std::find(exerciseIds.begin(), exerciseIds.end(), exerciseId) == exerciseIds.end())
        exerciseIds.push_back(exerciseId);
}

int SessionSet::GetSessionCountForExercise(int exerciseId) const {
    return static_cast<int>(std::count_if(sessions.begin(), sessions.end(),
                                          [&](const Session* s) { return s->exerciseId == exerciseId; }));
}
