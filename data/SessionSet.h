#pragma once

#include <memory>
#include <vector>

#include "data/DateTime.h"
#include "data/Session.h"

// Sessions done close together, newest first. Built by the history analysis, never stored.
// Its sessions are the store's live records, shared so that a set handed to a screen stays
// valid after the store has moved on. Never empty once built.
class SessionSet {
public:
    int setId = -1;
    std::vector<int> exerciseIds; // distinct, in order of first addition
    std::vector<std::shared_ptr<Session>> sessions;

    const Session& firstSession() const { return *sessions.back(); }
    const Session& lastSession() const { return *sessions.front(); }
    DateTime startTime() const { return firstSession().startTime(); }
    DateTime endTime() const { return lastSession().endTime(); }

    void AddSession(std::shared_ptr<Session> session);
    int GetSessionCountForExercise(int exerciseId) const;
};
