#pragma once

#include <cstdint>

#include "data/DateTime.h"

// One performance of one exercise. The instants are stored as FILETIME; the date-time views
// are local time.
class Session {
  public:
    int id = -1;
    int exerciseId = -1;
    int64_t startTimeSerializable = 0;
    int64_t endTimeSerializable = 0;
    int repetitions = 0;
    int amount = 0;

    DateTime startTime() const { return DateTime::FromFileTimeLocal(startTimeSerializable); }
    DateTime endTime() const { return DateTime::FromFileTimeLocal(endTimeSerializable); }
    // A value that is not UTC is taken as local time.
    void setStartTime(const DateTime& value) { startTimeSerializable = value.ToFileTimeUtc(); }
    void setEndTime(const DateTime& value) { endTimeSerializable = value.ToFileTimeUtc(); }
    // Seconds from start to end, negative when the end lies before the start.
    float time() const {
        int64_t ticks;
        // Only times outside any real date overflow; the difference of their doubles is close enough.
        const double difference =
            __builtin_sub_overflow(endTimeSerializable, startTimeSerializable, &ticks)
                ? static_cast<double>(endTimeSerializable) - static_cast<double>(startTimeSerializable)
                : static_cast<double>(ticks);
        return static_cast<float>(difference / DateTime::TicksPerSecond);
    }
};
