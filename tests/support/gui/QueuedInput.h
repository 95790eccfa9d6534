#pragma once
// Keys as the windowing system delivers them: queued for the window and handled when the
// program next handles its window events, not sent at once as QTest sends them. A test
// uses them to press a key while the program waits with events pumped.

#include <QString>
#include <Qt>

class QWindow;

namespace corvex::testing {

// Queues a press and a release of key (typing text) for the focus widget of window.
void QueueKeyClick(QWindow* window, Qt::Key key, const QString& text = {});

} // namespace corvex::testing
