#pragma once

#include <string>
#include <vector>

// One exercise definition. Plain data: screens change the fields in place and ask the store
// to save. The capability properties follow from the kind alone.
class Exercise {
  public:
    // Stored as its number. A damaged file may hold a value outside 0..5; such an exercise has
    // no capabilities at all.
    enum class ExerciseType : int {
        EnduranceTime = 0,
        EnduranceCount = 1,
        StretchCount = 2,
        PracticeTime = 3,
        ConsistencyTime = 4,
        EnduranceAmount = 5,
    };
    // Every kind, in the order of their values (the order the editor offers them in).
    static constexpr ExerciseType allTypes[] = {ExerciseType::EnduranceTime,   ExerciseType::EnduranceCount,
                                                ExerciseType::StretchCount,    ExerciseType::PracticeTime,
                                                ExerciseType::ConsistencyTime, ExerciseType::EnduranceAmount};

    int id = -1;
    std::string name;
    float defaultTime = 60.0f;
    float defaultSetupTime = 0.0f;
    int defaultReps = 1;
    int defaultAmount = 1;
    std::string amountSuffix = "kg";
    ExerciseType type = ExerciseType::EnduranceTime;
    std::string notes;
    std::vector<std::string> tags;
    bool metronome = false;
    float metronomeTime = 1.0f;
    bool reminderSound = false;
    float reminderSoundTime = 0.0f;

    bool hasTime() const {
        return Is(ExerciseType::EnduranceTime, ExerciseType::PracticeTime, ExerciseType::ConsistencyTime);
    }
    bool hasCount() const {
        return Is(ExerciseType::EnduranceCount, ExerciseType::StretchCount, ExerciseType::EnduranceAmount);
    }
    bool hasAmount() const { return Is(ExerciseType::EnduranceAmount); }
    bool hasTimer() const { return Is(ExerciseType::ConsistencyTime); }
    bool hasSetupTime() const {
        return Is(ExerciseType::EnduranceTime, ExerciseType::EnduranceCount, ExerciseType::ConsistencyTime);
    }
    bool hasMetronome() const { return static_cast<int>(type) >= 0 && static_cast<int>(type) <= 5; }
    bool hasReminderSound() const { return Is(ExerciseType::EnduranceTime); }
    bool hasMaximumTime() const {
        return Is(ExerciseType::EnduranceTime, ExerciseType::EnduranceCount, ExerciseType::EnduranceAmount);
    }

    // The exercise editor's caption for a kind; empty for a value outside 0..5.
    static const char* TypeCaption(ExerciseType type);

  private:
    template <typename... Types> bool Is(Types... types) const { return ((type == types) || ...); }
};
