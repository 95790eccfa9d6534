#pragma once
// One LED of the virtual panel's front: a small rounded shape painted in its colour when lit
// and black when off. The flashing mark makes the LED timer blink it.

#include <QColor>
#include <QWidget>

namespace corvex {

class TLedShape : public QWidget {
public:
    TLedShape(const QColor& colour, QWidget* parent = nullptr);

    QColor Colour;       // the lit colour
    bool Flashing = false;
    // The colour drawn now (black when off or in the dark phase of a flash).
    QColor Shown() const { return m_shown; }
    void SetShown(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_shown = Qt::black;
};

} // namespace corvex
