#include "widgets/SpinEdit.h"

#include "model/TextHelpers.h"
#include "platform/StoredText.h"
#include "widgets/BalloonTip.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace corvex {

std::optional<int32_t> ParseSpinText(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::nullopt;
    const size_t end = text.find_last_not_of(" \t") + 1;
    return ParseDecimalInt32(text.substr(begin, end - begin));
}

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::rawTextChanged);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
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
    return ParseSpinText(qStringToStored(rawText()));
}

void SpinEdit::setValue(int32_t value)
{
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
    const int number = value.toInt(&ok);
    if (ok)
        setValue(number);
}

void SpinEdit::setRange(int32_t minimum, int32_t maximum)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    updateGeometry();
}

QSize SpinEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(fontMetrics());
    int width = 0;
    for (const int32_t bound : {m_min, m_max})
        width = std::max(width, metrics.horizontalAdvance(QString::number(bound) + QLatin1Char(' ')));
    width += 2; // room for the cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(width, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize SpinEdit::minimumSizeHint() const
{
    return sizeHint();
}

void SpinEdit::setMaxLength(int length)
{
    lineEdit()->setMaxLength(length > 0 ? length : 32767);
}

void SpinEdit::stepBy(int steps)
{
    // A text that is no number steps from the bottom of the range.
    const int64_t current = value().value_or(m_min);
    const int64_t next = std::clamp<int64_t>(current + steps, m_min, m_max);
    setValue(static_cast<int32_t>(next));
}

bool SpinEdit::InRange() const
{
    const std::optional<int32_t> shown = value();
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
    return QStringLiteral("%1 must be a number from %2 to %3").arg(field).arg(m_min).arg(m_max);
}

QValidator::State SpinEdit::validate(QString& input, int&) const
{
    if (m_digitsOnly)
        for (const QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QValidator::Invalid;
    // A number being typed: digits only move it away from 0, so one beyond the bound on its
    // side of 0 stays out of the range whatever comes next.
    const QString trimmed = input.trimmed();
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    const QString digits = trimmed.mid(negative || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0);
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (allDigits) {
        if (negative && m_min >= 0)
            return refusedForRange();
        if (!digits.isEmpty()) {
            const std::optional<int32_t> number = ParseSpinText(qStringToStored(trimmed));
            if (!number)
                return refusedForRange(); // beyond 32 bits, so beyond any range
            if ((*number > m_max && *number > 0) || (*number < m_min && *number < 0))
                return refusedForRange();
        }
    }
    if (m_digitsOnly && input.isEmpty())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString&) const
{
}

QString SpinEdit::RangeTipText() const
{
    const QString name = accessibleName().trimmed();
    return QStringLiteral("%1 must be a number from %2 to %3")
        .arg(name.isEmpty() ? QStringLiteral("The number") : name)
        .arg(m_min)
        .arg(m_max);
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    const QString before = rawText();
    m_refusedForRange = false;
    QAbstractSpinBox::keyPressEvent(event);
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (typed && m_refusedForRange && rawText() == before)
        showRangeTip();
    else if (rawText() != before)
        hideRangeTip();
    m_refusedForRange = false;
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    hideRangeTip();
    QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::hideEvent(QHideEvent* event)
{
    hideRangeTip();
    QAbstractSpinBox::hideEvent(event);
}

void SpinEdit::showRangeTip()
{
    // Told where it was typed, without a message box in the middle of the typing: the box
    // keeps the focus and what it had taken.
    hideRangeTip();
    const QString text = RangeTipText();
    m_rangeTip = ShowBalloonTip(this, 2, "Not taken", text, BalloonTipYellow(), QColor(Qt::black),
                                mapToGlobal(QPoint(width() / 2, height())));
    if (m_rangeTip)
        m_rangeTip->setAccessibleName(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void SpinEdit::hideRangeTip()
{
    if (m_rangeTip) {
        m_rangeTip->hide();
        m_rangeTip->deleteLater();
    }
    m_rangeTip = nullptr;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const std::optional<int32_t> current = value();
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
