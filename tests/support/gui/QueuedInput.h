#pragma once
// Keys as the windowing system delivers them: queued for the window and handled when the
// program next handles its window events, not sent at once as QTest sends them. A test
// uses them to press a key while the program waits with events pumped.

#include <QPoint>
#include <QString>
#include <Qt>

class QWindow;
class QWidget;

namespace corvex::testing {

// Queues a press and a release of key (typing text) for the focus widget of window.
void QueueKeyClick(QWindow* window, Qt::Key key, const QString& text = {});

// Runs the calls the program queued to run once the current event has returned
// (AfterCurrentEvent), as its event loop would next: no window event is handled, no loop runs.
void RunQueuedCalls();

// Queues a press and a release of the left button at `at` (in widget's coordinates) for the
// window that holds widget.
void QueueMouseClick(QWidget* widget, const QPoint& at);

} // namespace corvex::testing
