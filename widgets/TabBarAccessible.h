#pragma once
// A row of page tabs as a screen reader meets it. The toolkit's own tells the current tab as
// focused whether or not the row has the focus, and no tab as selected or selectable: a reader
// asking which page is shown (a script finding the Transfer page, a listener's "where am I")
// got no answer, and a tab was said to hold the focus while the keys were elsewhere. Here the
// current tab is the selected one of tabs that can each be selected, and focused only while
// the row has the focus; names, places, the press action and the row's scroll arrows are as the
// toolkit gives them.

#include <QAccessibleInterface>
#include <QString>

class QObject;

namespace corvex {

// The row's interface for a QTabBar, else null (for the program's accessibility factory).
QAccessibleInterface* TabBarAccessible(const QString& className, QObject* object);

} // namespace corvex
