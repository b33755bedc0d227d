#pragma once

#include <compare>
#include <cstdint>
#include <limits>

class WallClock;

enum class DateTimeKind { Unspecified, Utc, Local };

// Tick arithmetic that stops at the ends of int64 instead of overflowing: a file can hold any
// int64 as a time, and a difference of two of them must still have a sign and a size.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}
inline int64_t SaturatingSubtract(int64_t a, int64_t b) {
    int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

// A span between two instants, in 100-ns ticks.
struct TimeSpan {
    int64_t ticks = 0;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    // Beyond what int64 ticks hold, the nearer end; NaN is no time at all.
    static TimeSpan FromSeconds(double seconds) {
        const double ticks = seconds * TicksPerSecond;
        if (!(ticks == ticks)) return {0};
        // 2^63 is exact as a double; every double below it converts.
        if (ticks >= 9.223372036854775808e18) return {std::numeric_limits<int64_t>::max()};
        if (ticks < -9.223372036854775808e18) return {std::numeric_limits<int64_t>::min()};
        return {static_cast<int64_t>(ticks)};
    }
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60.0); }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    double TotalMinutes() const { return TotalSeconds() / 60.0; }
    auto operator<=>(const TimeSpan&) const = default;
};

struct CalendarDate {
    int year = 1;
    int month = 1;
    int day = 1;
    auto operator<=>(const CalendarDate&) const = default;
};

struct DateTimeFields {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int64_t fractionTicks = 0; // below one second
};

// A date and time of day with 100-ns resolution and a kind, from 0001-01-01 to 9999-12-31: a
// value beyond either end (a damaged FILETIME, a huge span added) is held as that end, so every
// conversion and difference is defined.
//
// A UTC or local value is an instant: arithmetic, comparison and differences act on the instant,
// so a session across a clock change lasts as long as it really did. A local value shows its
// wall-clock fields through the C library's zone rules at the moment they are asked for, so a
// test can move the device to another zone with TZ and tzset(). An unspecified value is a plain
// count of ticks; it is taken as UTC when compared, and as local time when converted to UTC.
class DateTime {
  public:
    static constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // Ticks from 0001-01-01 to 1601-01-01 (the FILETIME epoch) and to 1970-01-01.
    static constexpr int64_t FileTimeEpochTicks = 504'911'232'000'000'000;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // Ticks of 9999-12-31 23:59:59.9999999, the latest date-time, and its FILETIME.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr int64_t MaxFileTime = MaxTicks - FileTimeEpochTicks;

    DateTime() = default; // the minimum date-time, "not set"
    static DateTime MinValue() { return {}; }
    static DateTime FromUtcTicks(int64_t ticks) { return DateTime(ticks, DateTimeKind::Utc); }
    static DateTime FromLocalInstantTicks(int64_t utcTicks) {
        return DateTime(utcTicks, DateTimeKind::Local);
    }
    static DateTime Unspecified(int64_t ticks) { return DateTime(ticks, DateTimeKind::Unspecified); }
    static DateTime FromFileTimeUtc(int64_t fileTime) {
        return FromUtcTicks(SaturatingAdd(fileTime, FileTimeEpochTicks));
    }
    static DateTime FromFileTimeLocal(int64_t fileTime) {
        return FromLocalInstantTicks(SaturatingAdd(fileTime, FileTimeEpochTicks));
    }
    static DateTime Utc(const DateTimeFields& fields);
    static DateTime Local(const DateTimeFields& fields); // wall-clock fields in the current zone
    static DateTime UtcNow(const WallClock& clock);
    static DateTime Now(const WallClock& clock);

    DateTimeKind Kind() const { return kind_; }
    bool IsMinValue() const { return kind_ == DateTimeKind::Unspecified && ticks_ == 0; }

    // Ticks of the wall-clock reading of this value in its own kind.
    int64_t Ticks() const;
    // Ticks of the instant in UTC; an unspecified value counts as UTC here.
    int64_t InstantTicks() const { return ticks_; }
    DateTimeFields Fields() const;
    CalendarDate Date() const;

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    // FILETIME of the instant; the value is first converted to UTC like ToUniversalTime.
    int64_t ToFileTimeUtc() const { return ToUniversalTime().ticks_ - FileTimeEpochTicks; }

    DateTime operator+(TimeSpan span) const { return DateTime(SaturatingAdd(ticks_, span.ticks), kind_); }
    DateTime operator-(TimeSpan span) const {
        return DateTime(SaturatingSubtract(ticks_, span.ticks), kind_);
    }
    TimeSpan operator-(const DateTime& other) const { return {ticks_ - other.ticks_}; }
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }

    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  private:
    DateTime(int64_t ticks, DateTimeKind kind)
        : ticks_(ticks < 0          ? 0
                 : ticks > MaxTicks ? MaxTicks
                                    : ticks),
          kind_(kind) {}

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Civil-calendar helpers on tick counts, independent of any zone.
namespace CivilTime {
int64_t TicksFromFields(const DateTimeFields& fields);
DateTimeFields FieldsFromTicks(int64_t ticks);
// The zone's offset from UTC, in seconds, at a UTC instant.
int64_t LocalOffsetSeconds(int64_t utcTicks);
} // namespace CivilTime
