#pragma once
// A number field with up and down steps that keeps exactly what the user typed: an empty or
// non-numeric text stays as it is, so the validation of a dialog can see and report it. A
// keystroke that makes a number no further typing can bring into the range (9999 in a box
// of 0 to 500, a minus sign where nothing is below 0) is refused, so the box never holds a
// number that would have to be changed to be stored; a number still short of the range (5
// in a box of 6 to 72) is the dialog's to name at OK (RangeMessage). A key refused for the
// range says so where it was typed: a balloon under the box names the range (and a screen
// reader hears it as an alert), until the next key the box takes or the focus leaves. value()
// is empty unless the whole text is one integer in 32 bits.

#include <QAbstractSpinBox>
#include <QPointer>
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

    // The range the up and down steps keep to and typing is held to as far as a keystroke
    // can tell; a text set by the program is shown as it is.
    void setRange(int32_t minimum, int32_t maximum);
    bool InRange() const;
    // Whether the user typed into the box since the program last set its text.
    bool Edited() const;
    // What OK says when the box holds no number of its range ("Standby Period must be a
    // number from 6 to 72"); empty when it does.
    QString RangeMessage(const QString& field) const;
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

    // The balloon of the last key refused for the range while it is shown; null otherwise.
    QWidget* RangeTip() const { return m_rangeTip; }
    // Its words: "Zone must be a number from 0 to 500" (the box's accessible name, or "The
    // number" when it has none).
    QString RangeTipText() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void rawTextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    // What a validate of a subclass returns for a text refused because its number lies beyond
    // the range: the key that brought it is then told with the range.
    QValidator::State refusedForRange() const
    {
        m_refusedForRange = true;
        return QValidator::Invalid;
    }
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showRangeTip();
    void hideRangeTip();

    int32_t m_min = 0;
    int32_t m_max = 100;
    bool m_digitsOnly = false;
    // Set by validate when it refuses a text for the range, read after the key it came with.
    mutable bool m_refusedForRange = false;
    QPointer<QWidget> m_rangeTip;
};

} // namespace corvex
