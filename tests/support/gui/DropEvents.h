#pragma once
// Delivers a drag onto a point of a widget as the platform does: enter, move, drop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace corvex::testing {

// True when the drop was taken; the enter and move answers must agree with the drop's. `taken`
// receives the action the target chose, which a source that offers to move acts on.
inline bool DropAt(QWidget* viewport, const QPoint& at, const QMimeData* data,
                   Qt::DropActions actions = Qt::CopyAction, Qt::DropAction* taken = nullptr)
{
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    const bool entered = enter.isAccepted() && move.isAccepted();
    QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(entered, drop.isAccepted());
    if (taken)
        *taken = drop.dropAction();
    return drop.isAccepted();
}

} // namespace corvex::testing
