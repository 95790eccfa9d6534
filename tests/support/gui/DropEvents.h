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

// A drag as a hand makes it: it comes in over `from` (often a row that takes nothing), moves
// to `to` and is dropped there. The events go through the application as the platform's do,
// so a target that refused the enter sees neither the moves nor the drop. True when the drop
// was taken.
inline bool DragAcross(QWidget* viewport, const QPoint& from, const QPoint& to, const QMimeData* data)
{
    QDragEnterEvent enter(from, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent over(from, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &over);
    QDragMoveEvent move(to, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(to), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

} // namespace corvex::testing
