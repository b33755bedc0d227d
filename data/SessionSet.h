#pragma once

#include <cstdint>

#include "data/DateTime.h"
#include "data/Session.h"
#include "data/SessionSetList.h"

// Sessions done close together, newest first. Built by the history analysis, never stored.
// Its sessions are the store's live records, which stay at their addresses as long as the store,
// so a set handed to a screen stays valid after the store has moved on. Never empty once built.
//
// A long history holds about as many of these as sessions, so they are kept small: the lists
// hold one session or two ids in place, and the history analysis lends the longer ones a piece
// of one block it keeps alive alongside them. A copy always owns its lists.
class SessionSet {
  public:
    // The lists may overlap what follows them, so that setId takes the room the id list leaves
    // at its end.
    [[no_unique_address]] SessionSetList<int> exerciseIds; // distinct, in order of first addition
    int setId = -1;
    [[no_unique_address]] SessionSetList<Session*> sessions;

    const Session& firstSession() const { return *sessions.back(); }
    const Session& lastSession() const { return *sessions.front(); }
    DateTime startTime() const { return firstSession().startTime(); }
    DateTime endTime() const { return lastSession().endTime(); }

    void AddSession(Session* session);
    int GetSessionCountForExercise(int exerciseId) const;
};

#if UINTPTR_MAX > 0xFFFF'FFFFu
static_assert(sizeof(SessionSet) == 32, "a long history holds about one session set per session");
#endif
