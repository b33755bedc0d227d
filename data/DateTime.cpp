/*
 * Converts between calendar fields, 100-ns tick counts and the device zone's wall clock. Calendar
 * arithmetic goes through a day count relative to 1970, while zone rules come from the C library
 * in `LocalOffsetSeconds` and `DateTime::Local`. A UTC or local value stores its UTC instant, and
 * the zone offset is added only when `Ticks` is asked for the wall-clock reading, on which
 * `Fields` and `Date` build.
 */
#include "data/DateTime.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "platform/WallClock.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so a leap day falls at the end of its year and the month
    // lengths before it never shift.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March is month 0 and January month 10: 1 January gives (153 * 10 + 2) / 5 + 1 - 1 = 306 days
    // after 1 March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing by 365. Day 1460, the 29 February closing
    // the fourth year, gives (1460 - 1) / 365 = 3, where a plain division would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds toward negative infinity, so times before 1970 still leave a remainder of zero or more:
// -1 / 86400 gives day -1, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

namespace CivilTime {

int64_t TicksFromFields(const DateTimeFields& f) {
    // Any int fields fit these sums in 64 bits; only the ticks can exceed them, and stop at the end.
    const int64_t days = DaysFromCivil(f.year, f.month, f.day);
    const int64_t seconds = days * 86'400 + int64_t{f.hour} * 3600 + int64_t{f.minute} * 60 + f.second;
    int64_t ticks;
    if (__builtin_mul_overflow(seconds, DateTime::TicksPerSecond, &ticks))
        return seconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return SaturatingAdd(SaturatingAdd(ticks, DateTime::UnixEpochTicks), f.fractionTicks);
}

DateTimeFields FieldsFromTicks(int64_t ticks) {
    const int64_t sinceEpoch = SaturatingSubtract(ticks, DateTime::UnixEpochTicks);
    const int64_t seconds = FloorDiv(sinceEpoch, DateTime::TicksPerSecond);
    DateTimeFields f;
    // One tick before 1970 is second -1 with fraction 9,999,999, which becomes 23:59:59 on day -1.
    f.fractionTicks = sinceEpoch - seconds * DateTime::TicksPerSecond;
    const int64_t days = FloorDiv(seconds, 86'400);
    const int64_t secondOfDay = seconds - days * 86'400;
    CivilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(secondOfDay / 3600);
    f.minute = static_cast<int>(secondOfDay / 60 % 60);
    f.second = static_cast<int>(secondOfDay % 60);
    return f;
}

int64_t LocalOffsetSeconds(int64_t utcTicks) {
    const std::time_t seconds = static_cast<std::time_t>(
        FloorDiv(SaturatingSubtract(utcTicks, DateTime::UnixEpochTicks), DateTime::TicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

} // namespace CivilTime

DateTime DateTime::Utc(const DateTimeFields& fields) {
    return FromUtcTicks(CivilTime::TicksFromFields(fields));
}

DateTime DateTime::Local(const DateTimeFields& fields) {
    std::tm wall{};
    // `tm_year` counts from 1900. The subtraction is done in 64 bits and clamped, so an extreme
    // year cannot wrap the int.
    wall.tm_year = static_cast<int>(std::clamp<int64_t>(int64_t{fields.year} - 1900, -1'000'000, 1'000'000));
    wall.tm_mon = fields.month - 1;
    wall.tm_mday = fields.day;
    wall.tm_hour = fields.hour;
    wall.tm_min = fields.minute;
    wall.tm_sec = fields.second;
    // A negative value lets `mktime` decide from the zone's rules whether daylight saving applies.
    wall.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&wall);
    int64_t ticks;
    // A year near the clamp still exceeds int64 once in ticks, so the product is checked.
    if (__builtin_mul_overflow(static_cast<int64_t>(seconds), TicksPerSecond, &ticks))
        ticks = seconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return FromLocalInstantTicks(SaturatingAdd(SaturatingAdd(ticks, UnixEpochTicks), fields.fractionTicks));
}

DateTime DateTime::UtcNow(const WallClock& clock) {
    return FromUtcTicks(clock.UtcNowTicks());
}
DateTime DateTime::Now(const WallClock& clock) {
    return FromLocalInstantTicks(clock.UtcNowTicks());
}

int64_t DateTime::Ticks() const {
    // The offset is looked up at this value's own instant, so summer and winter values in one zone
    // can differ.
    if (kind_ == DateTimeKind::Local) return ticks_ + CivilTime::LocalOffsetSeconds(ticks_) * TicksPerSecond;
    return ticks_;
}

DateTimeFields DateTime::Fields() const {
    return CivilTime::FieldsFromTicks(Ticks());
}

// The date is that of the value's own kind: equal UTC and local values can fall on different days.
CalendarDate DateTime::Date() const {
    const DateTimeFields f = Fields();
    return {f.year, f.month, f.day};
}

DateTime DateTime::ToUniversalTime() const {
    switch (kind_) {
    case DateTimeKind::Utc:
        return *this;
    case DateTimeKind::Local:
        return FromUtcTicks(ticks_);
    case DateTimeKind::Unspecified:
        break;
    }
    // A plain tick count read as a local wall-clock time.
    return FromUtcTicks(Local(CivilTime::FieldsFromTicks(ticks_)).ticks_);
}

// Ticks stay as they are and only the kind changes. At UTC+2 an unspecified 12:00 shows 14:00
// here, while `ToUniversalTime` turns it into 10:00 UTC.
DateTime DateTime::ToLocalTime() const {
    // A UTC or unspecified value is taken as the instant it names.
    return FromLocalInstantTicks(ticks_);
}
