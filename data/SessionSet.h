#pragma once

#include <memory>
#include <vector>

#include "data/DateTime.h"
#include "data/Session.h"
#include "platform/ArenaMemory.h"

// Sessions done close together, newest first. Built by the history analysis, never stored.
// Its sessions are the store's live records, shared so that a set handed to a screen stays
// valid after the store has moved on. Never empty once built.
//
// The history analysis builds thousands of these at once and drops them all together, so their
// lists can draw on one arena that the analysis keeps alive alongside them; a copy always
// allocates on its own.
class SessionSet {
  public:
    SessionSet() = default;
    explicit SessionSet(ArenaMemory::Resource* arena) : exerciseIds(arena), sessions(arena) {}
    SessionSet(const SessionSet& other)
        : setId(other.setId), exerciseIds(other.exerciseIds.begin(), other.exerciseIds.end()),
          sessions(other.sessions.begin(), other.sessions.end()) {}
    SessionSet& operator=(const SessionSet&) = default;
    SessionSet(SessionSet&&) = default;
    SessionSet& operator=(SessionSet&&) = default;

    int setId = -1;
    ArenaMemory::Vector<int> exerciseIds; // distinct, in order of first addition
    ArenaMemory::Vector<std::shared_ptr<Session>> sessions;

    const Session& firstSession() const { return *sessions.back(); }
    const Session& lastSession() const { return *sessions.front(); }
    DateTime startTime() const { return firstSession().startTime(); }
    DateTime endTime() const { return lastSession().endTime(); }

    void AddSession(std::shared_ptr<Session> session);
    int GetSessionCountForExercise(int exerciseId) const;
};
