/*
 * A fixed-size LED widget that paints a rounded shape in the colour SetShown last set.
 */
#include "comms/QrLedShape.h"

#include <QPainter>

namespace corvex {

TLedShape::TLedShape(const QColor& colour, QWidget* parent) : QWidget(parent), Colour(colour)
{
    setFixedSize(22, 12);
}

void TLedShape::SetShown(const QColor& colour)
{
    // A repaint is only scheduled when the colour actually changes.
    if (m_shown == colour)
        return;
    m_shown = colour;
    update();
}

void TLedShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(Qt::darkGray));
    painter.setBrush(m_shown);
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 4, 4);
}

} // namespace corvex
