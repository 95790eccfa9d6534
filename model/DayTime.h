#pragma once
// Times stored in records and headers are day counts from 1899-12-30; the fraction is the
// time of day. These are the only conversions between that form and calendar values.

#include <cstdint>

namespace corvex {

struct CalendarTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const CalendarTime&) const = default;
};

double encodeDayCount(const CalendarTime& time);
CalendarTime decodeDayCount(double dayCount);

} // namespace corvex
