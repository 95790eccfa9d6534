#pragma once
// The schedule every cause-and-effect entry keeps (a start day and time, a duration and a delay):
// never shown on its own page, but read with the entry and written back with it. Each entry
// record reads and writes it through the same two functions.

#include <cstdint>

namespace corvex {

// The schedule that is never shown but kept.
struct CESchedule {
    int32_t StartDay = 0;
    int32_t StartHour = 0;
    int32_t StartMinute = 0;
    int32_t DurationHours = 0;
    int32_t DurationMinutes = 0;
    int32_t DelayHours = 0;
    int32_t DelayMinutes = 0;
    bool operator==(const CESchedule&) const = default;
};

// The schedule an entry record (action, disablement, test mode, mode change) holds.
template <class Record>
CESchedule ScheduleOf(const Record& record)
{
    return {record.GetStartDay(),        record.GetStartHour(),  record.GetStartMinute(), record.GetDurationHours(),
            record.GetDurationMinutes(), record.GetDelayHours(), record.GetDelayMinutes()};
}

// Writes the schedule into an entry record.
template <class Record>
void WriteSchedule(const CESchedule& schedule, Record& record)
{
    record.SetStartDay(schedule.StartDay);
    record.SetStartHour(schedule.StartHour);
    record.SetStartMinute(schedule.StartMinute);
    record.SetDurationHours(schedule.DurationHours);
    record.SetDurationMinutes(schedule.DurationMinutes);
    record.SetDelayHours(schedule.DelayHours);
    record.SetDelayMinutes(schedule.DelayMinutes);
}

} // namespace corvex
