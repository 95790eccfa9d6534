/*
 * Converts between calendar times and a day count from 1899-12-30 00:00, whose whole part is days
 * and whose fraction is the time of day. Both directions go through days since 1970-01-01:
 * encodeDayCount subtracts the epoch's offset, decodeDayCount adds it back and splits the fraction
 * into milliseconds.
 */
#include "model/DayTime.h"

#include <cmath>

namespace corvex {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years start in March, so February's leap day falls at a year's end; January 2000 counts as
    // month 11 of 1999.
    y -= m <= 2;
    // Eras are 400-year cycles of 146097 days; negative years round down to the earlier era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 lies 25569 days before 1970-01-01, so this is -25569.
const int64_t EpochOffsetDays = daysFromCivil(1899, 12, 30);
constexpr double MillisecondsPerDay = 86400000.0;

} // namespace

double encodeDayCount(const CalendarTime& time)
{
    const int64_t days = daysFromCivil(time.year, static_cast<unsigned>(time.month),
                                       static_cast<unsigned>(time.day)) - EpochOffsetDays;
    const double ms = ((time.hour * 60.0 + time.minute) * 60.0 + time.second) * 1000.0 + time.millisecond;
    // Before the epoch the fraction counts forward from the day, as the stored form does.
    return days >= 0 ? days + ms / MillisecondsPerDay : days - ms / MillisecondsPerDay;
}

CalendarTime decodeDayCount(double dayCount)
{
    CalendarTime result;
    // A non-finite or far out-of-range count yields the default CalendarTime.
    if (!std::isfinite(dayCount) || std::fabs(dayCount) > 3.0e6)
        return result;
    const double whole = std::trunc(dayCount);
    int64_t ms = std::llround(std::fabs(dayCount - whole) * MillisecondsPerDay);
    int64_t days = static_cast<int64_t>(whole);
    // Rounding can reach a whole day: 0.9999999999 gives 86400000 ms, carried to day 1, so
    // 1899-12-31 00:00.
    if (ms >= static_cast<int64_t>(MillisecondsPerDay)) {
        ms -= static_cast<int64_t>(MillisecondsPerDay);
        days += dayCount >= 0 ? 1 : -1;
    }
    civilFromDays(days + EpochOffsetDays, result.year, result.month, result.day);
    result.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    result.second = static_cast<int>(ms % 60);
    ms /= 60;
    result.minute = static_cast<int>(ms % 60);
    result.hour = static_cast<int>(ms / 60);
    return result;
}

} // namespace corvex
