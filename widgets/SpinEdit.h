#pragma once
// A number field with up and down steps that keeps exactly what the user typed: every key is
// taken as it is, so a number past the range (501 in a box of 0 to 500), below it, an empty
// text or letters stay in the box as typed, and the dialog's OK names the box and its range
// (CheckAtOk, and CheckNumberBoxesAtOk of widgets/NumberBoxes.h for every box of a window).
// A box never holds, and so never stores, a number the user did not type: no key is dropped
// and nothing is cut or padded into another value while typing, nor at OK: a zone of 501 stays
// 501 for OK to name, in every box alike. value() is empty unless the whole text is one
// integer in 32 bits.

#include <QAbstractSpinBox>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace corvex {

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
    // How far one step of the arrows moves the number (1 unless set).
    void setSingleStep(int32_t step) { m_step = std::max<int32_t>(1, step); }
    int32_t singleStep() const { return m_step; }
    // What OK says of the box: empty when it holds a number of its range. Otherwise the words
    // naming the box (its accessible name) and its range; the box keeps what was typed.
    QString CheckAtOk() const;

    // Wide enough for the longest number of the range, so a zone of 500 or an hour of 23
    // reads whole (the base class has no values to measure).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The box's name in OK's words: its accessible name, or "The number" when it has none.
    QString FieldName() const;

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
    int32_t m_step = 1;
};

} // namespace corvex
