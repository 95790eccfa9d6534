/*
 * Builds a row of two SpinEdits, hours 0 to 23 and minutes 0 to 59, separated by a colon label.
 * Any raw text change in either box reads both back through time(). timeChanged is emitted only
 * when both boxes hold in-range numbers.
 */
#include "widgets/TimeOfDayEdit.h"

#include "widgets/SpinEdit.h"

#include <QHBoxLayout>
#include <QLabel>

namespace corvex {

TimeOfDayEdit::TimeOfDayEdit(const QString& name, QWidget* parent) : QWidget(parent)
{
    m_hours = new SpinEdit(this);
    m_hours->setObjectName(QStringLiteral("speHours"));
    m_hours->setRange(0, 23);
    m_hours->setAccessibleName(name + QStringLiteral(" hours"));
    m_minutes = new SpinEdit(this);
    m_minutes->setObjectName(QStringLiteral("speMinutes"));
    m_minutes->setRange(0, 59);
    m_minutes->setAccessibleName(name + QStringLiteral(" minutes"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_hours);
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    row->addWidget(m_minutes);
    // Focus given to this widget goes to the hours box, so setFocus or tabbing lands on a field
    // that takes keys.
    setFocusProxy(m_hours);
    for (SpinEdit* box : {m_hours, m_minutes})
        connect(box, &SpinEdit::rawTextChanged, this, [this] {
            int32_t hour = 0;
            int32_t minute = 0;
            if (time(hour, minute))
                emit timeChanged(hour, minute);
        });
}

void TimeOfDayEdit::setTime(int32_t hour, int32_t minute)
{
    m_hours->setValue(hour);
    m_minutes->setValue(minute);
}

bool TimeOfDayEdit::time(int32_t& hour, int32_t& minute) const
{
    // Returns false without touching hour or minute, so the caller's values are left as they were.
    if (!m_hours->InRange() || !m_minutes->InRange())
        return false;
    hour = *m_hours->value();
    minute = *m_minutes->value();
    return true;
}

} // namespace corvex
