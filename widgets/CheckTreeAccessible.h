#pragma once
// A tree whose rows carry check boxes (a panel's row of event responses over the rows of its
// response groups, a wizard's list of inputs to tick, the hosts to give a base sounder), as a
// screen reader meets it. The toolkit's own cells say every cell of a row with children is
// expandable, and only the first one expanded, so a reader heard each tick box of a closed or
// open row as "collapsed" and never its check; its cells also offer no action a reader knows
// as the toggle of a check box (nor does the reader then speak a change of the tick), and a
// partly checked cell was told as not checked. Here only the first column tells the row's
// opening; a cell that can be ticked tells checked, not checked or partly checked, offers the
// toggle (a reader's "toggle", which ticks it as Space does), and tells a reader when its
// check changes. The cells keep their objects while rows open, close or change, for as long
// as their items live.

#include <QAccessibleInterface>
#include <QString>

class QObject;
class QTreeWidget;

namespace corvex {

// Gives the tree that interface, in place of the one the toolkit made as the tree was built;
// call before its window is first shown.
void UseCheckTreeAccessible(QTreeWidget& tree);

// The interface of such a tree, else null (for the program's accessibility factory).
QAccessibleInterface* CheckTreeAccessible(const QString& className, QObject* object);

} // namespace corvex
