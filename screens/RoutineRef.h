#pragma once

// Names a routine across a hand-over without holding it: a stored routine by its id, or the
// queue. The queue's id (-1) is also that of a routine never saved, so the id alone cannot say
// which is meant. Resolve it when the screen shows; a routine deleted meanwhile resolves to none.
class ExerciseManager;
class Routine;

class RoutineRef {
  public:
    static RoutineRef Stored(int routineId) { return RoutineRef(routineId, false); }
    static RoutineRef Queue() { return RoutineRef(-1, true); }
    static RoutineRef Of(const Routine& routine);

    Routine* Resolve(ExerciseManager& store) const;

    int Id() const { return id_; }
    bool IsQueue() const { return queue_; }
    bool operator==(const RoutineRef&) const = default;

  private:
    RoutineRef(int id, bool queue) : id_(id), queue_(queue) {}

    int id_;
    bool queue_;
};
