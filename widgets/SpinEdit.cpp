/*
 * The line edit's text is the box's only state: value() parses it afresh on each call, and steps
 * write a new number back into it. Validation accepts every key, so the range is checked only when
 * InRange, RangeMessage or CheckAtOk is asked. The range and step are plain fields that only
 * setRange, setSingleStep and the steps read.
 */
#include "widgets/SpinEdit.h"

#include "model/TextHelpers.h"
#include "platform/StoredText.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace corvex {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    // Every text change is re-emitted as rawTextChanged, including changes made by setRawText and
    // setValue, not only by typing.
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::rawTextChanged);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        // The event is built only when an assistive client listens; the reader then gets the
        // parsed number, or an empty value while the text is no number.
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(this, accessibleValue());
        QAccessible::updateAccessibility(&event);
    });
}

QString SpinEdit::rawText() const
{
    return lineEdit()->text();
}

void SpinEdit::setRawText(const QString& text)
{
    lineEdit()->setText(text);
}

std::optional<int32_t> SpinEdit::value() const
{
    // The text is converted to the stored 8-bit form before parsing, so the number comes from the
    // same bytes that would be stored.
    return ParseTypedNumber(qStringToStored(rawText()));
}

void SpinEdit::setValue(int32_t value)
{
    // QLineEdit::setText clears the modified flag, so after setValue, Edited() is false until the
    // user types again.
    setRawText(QString::number(value));
}

QVariant SpinEdit::accessibleValue() const
{
    const std::optional<int32_t> shown = value();
    return shown ? QVariant(*shown) : QVariant();
}

void SpinEdit::setAccessibleValue(const QVariant& value)
{
    bool ok = false;
    // A value that does not convert to int is ignored. A converted one is set as is, even outside
    // the range.
    const int number = value.toInt(&ok);
    if (ok)
        setValue(number);
}

void SpinEdit::setRange(int32_t minimum, int32_t maximum)
{
    m_min = minimum;
    // A maximum below the minimum is raised to it, so setRange(10, 5) gives 10..10. The geometry
    // is refreshed because the size hint depends on both bounds.
    m_max = std::max(minimum, maximum);
    updateGeometry();
}

QSize SpinEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    int width = 0;
    // Both bounds are measured, each with a trailing space, so a negative minimum such as -1000
    // can be the wider text.
    for (const int32_t bound : {m_min, m_max})
        width = std::max(width, metrics.horizontalAdvance(QString::number(bound) + QLatin1Char(' ')));
    width += 2; // room for the cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(width, lineEdit()->sizeHint().height());
    // The style adds the frame and the arrow buttons around the measured text area.
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize SpinEdit::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never squeezes the box below its longest number.
    return sizeHint();
}

void SpinEdit::stepBy(int steps)
{
    // A text that is no number steps from the bottom of the range.
    const int64_t current = value().value_or(m_min);
    // The sum is taken in 64 bits, so it cannot overflow before clamping. For example, value 98,
    // three steps up, step 1 and range 0..100 give 101, which is clamped to 100. A text of letters
    // with one step up from a minimum of 0 gives 1.
    const int64_t next = std::clamp<int64_t>(current + int64_t{steps} * m_step, m_min, m_max);
    setValue(static_cast<int32_t>(next));
}

bool SpinEdit::InRange() const
{
    const std::optional<int32_t> shown = value();
    // False for a text that is no number, as well as for a number outside the range.
    return shown && *shown >= m_min && *shown <= m_max;
}

bool SpinEdit::Edited() const
{
    return lineEdit()->isModified();
}

QString SpinEdit::RangeMessage(const QString& field) const
{
    if (InRange())
        return {};
    // A box of range 0..500 holding 501, given the field "Zone", yields "Zone must be a number
    // from 0 to 500".
    return QStringLiteral("%1 must be a number from %2 to %3").arg(field).arg(m_min).arg(m_max);
}

QString SpinEdit::CheckAtOk() const
{
    return RangeMessage(FieldName());
}

QValidator::State SpinEdit::validate(QString&, int&) const
{
    // Every key is taken: what the user typed is what OK looks at and names.
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString&) const
{
}

QString SpinEdit::FieldName() const
{
    const QString name = accessibleName().trimmed();
    return name.isEmpty() ? QStringLiteral("The number") : name;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const std::optional<int32_t> current = value();
    // While the text is no number, both arrows stay on, so a step can start from the minimum as
    // stepBy does.
    if (!current)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (*current < m_max)
        enabled |= StepUpEnabled;
    if (*current > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace corvex
