#pragma once
// A time of day typed as hours and minutes, each in a number box of its own that keeps every
// key as typed (SpinEdit): an hour of 99 stays 99 for the window's OK or Finish to name with
// its range (CheckNumberBoxesAtOk), never another time the user did not type. The picker of
// sections it replaces dropped or wrapped such keys and kept what was left (99 as 09).

#include <QWidget>

#include <cstdint>

namespace corvex {

class SpinEdit;

class TimeOfDayEdit : public QWidget {
    Q_OBJECT
public:
    // `name` names the two boxes for OK's words and a screen reader ("Effect Start Time
    // hours", "... minutes").
    TimeOfDayEdit(const QString& name, QWidget* parent = nullptr);

    // Shows the hour and minute as given, a stored one outside its range too.
    void setTime(int32_t hour, int32_t minute);
    // True with both when each box holds a number of its range.
    bool time(int32_t& hour, int32_t& minute) const;

    SpinEdit* hours() const { return m_hours; }
    SpinEdit* minutes() const { return m_minutes; }

signals:
    // A typed time of the boxes' ranges; nothing while either holds anything else.
    void timeChanged(int32_t hour, int32_t minute);

private:
    SpinEdit* m_hours = nullptr;
    SpinEdit* m_minutes = nullptr;
};

} // namespace corvex
