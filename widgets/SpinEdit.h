#pragma once
// A number field with up and down steps that keeps exactly what the user typed: an empty,
// negative or non-numeric text stays as it is, so the validation of a dialog can see and
// report it. value() is empty unless the whole text is one integer in 32 bits.

#include <QAbstractSpinBox>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <string>

namespace corvex {

// The integer that the whole text spells (blanks around it allowed, an optional sign);
// empty for anything else, an empty text and values outside 32 bits included.
std::optional<int32_t> ParseSpinText(const std::string& text);

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // What a screen reader reads and sets through the accessibility value interface, which asks
    // a spin box for these properties: the number shown (nothing while the text is none), and
    // the range of the steps.
    Q_PROPERTY(QVariant value READ accessibleValue WRITE setAccessibleValue STORED false)
    Q_PROPERTY(int minimum READ minimum STORED false)
    Q_PROPERTY(int maximum READ maximum STORED false)
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    QString rawText() const;
    void setRawText(const QString& text);

    std::optional<int32_t> value() const;
    void setValue(int32_t value);
    QVariant accessibleValue() const;
    void setAccessibleValue(const QVariant& value);

    // The range the up and down steps keep to; typed text is not limited by it.
    void setRange(int32_t minimum, int32_t maximum);
    int32_t minimum() const { return m_min; }
    int32_t maximum() const { return m_max; }
    // The most characters that can be typed (0: no limit).
    void setMaxLength(int length);
    // Refuses every key that would put anything but the digits 0 to 9 into the text (a field
    // that holds no negative number and whose dialog has no message for a text that is none).
    void setDigitsOnly(bool on) { m_digitsOnly = on; }

    // Wide enough for the longest number of the range, so a zone of 500 or an hour of 23
    // reads whole (the base class has no values to measure).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void rawTextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    int32_t m_min = 0;
    int32_t m_max = 100;
    bool m_digitsOnly = false;
};

} // namespace corvex
