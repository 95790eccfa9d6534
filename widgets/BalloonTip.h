#pragma once
// A balloon tip over a control: an icon, a bold title and a text in a rounded box with a
// pointer, staying on top without taking the focus. The caller owns the returned window and
// deletes it when the tip should go.

#include <QColor>
#include <QPoint>
#include <QString>

#include <string>

class QWidget;

namespace corvex {

// icon: 0 none, 1 information, 2 warning, 3 error (taken modulo 4). title is stored 8-bit
// text; position is the screen point the pointer touches. Nothing when control is null.
QWidget* ShowBalloonTip(QWidget* control, int icon, const std::string& title, const QString& text,
                        const QColor& backColour, const QColor& textColour, const QPoint& position);

// The light yellow of the panel-link tips (red 255, green 255, blue 225).
inline QColor BalloonTipYellow()
{
    return QColor(255, 255, 225);
}

} // namespace corvex
