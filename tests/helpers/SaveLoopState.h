#pragma once

// The states the save-loop helper writes, shared with the kill test that checks them.
#include <memory>

#include "data/DataContainer.h"
#include "data/Session.h"

inline constexpr const char* SaveLoopFile = "sessions.data";
// States cycle 1..SaveLoopStates, so a file stays a few hundred kilobytes at most.
inline constexpr int SaveLoopStates = 3000;

inline Session SaveLoopSession(int id) {
    Session session;
    session.id = id;
    session.exerciseId = id % 17;
    session.startTimeSerializable = 133'000'000'000'000'000 + int64_t{id} * 9'000'000'000;
    session.endTimeSerializable = session.startTimeSerializable + 600'000'000 + id;
    session.repetitions = id % 40;
    session.amount = id % 5;
    return session;
}

// State k: sessions k down to 1, newest first, stamped k.
inline DataContainer<Session> SaveLoopState(int k) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = k;
    for (int id = k; id >= 1; --id)
        container.data.push_back(std::make_shared<Session>(SaveLoopSession(id)));
    return container;
}

inline bool IsSaveLoopState(const DataContainer<Session>& container, int k) {
    if (container.lastSaveSinceEpoch != k || static_cast<int>(container.data.size()) != k) return false;
    for (int i = 0; i < k; ++i) {
        const Session& s = *container.data[static_cast<size_t>(i)];
        const Session expected = SaveLoopSession(k - i);
        if (s.id != expected.id || s.exerciseId != expected.exerciseId ||
            s.startTimeSerializable != expected.startTimeSerializable ||
            s.endTimeSerializable != expected.endTimeSerializable || s.repetitions != expected.repetitions ||
            s.amount != expected.amount)
            return false;
    }
    return true;
}
