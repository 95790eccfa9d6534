#pragma once
// A list, tree or table is heard at its current item. The toolkit tells a reader of the item
// only when the current item changes, so a view reached by Tab was heard by its own name alone
// ("Navigator tree.") and a node opened or closed by the arrows was heard not at all. These tell
// the current item as the focus when the view takes the focus, and the node's new state when
// the node the focus is on opens or closes.

#include <functional>

class QAbstractItemView;
class QAccessibleInterface;
class QDBusMessage;
class QString;

namespace corvex {

// The child of the view's accessible interface that stands for its current item; -1 when there
// is none.
int CurrentItemChild(QAbstractItemView& view);

// Called as the view takes the focus: once the toolkit has told the view's own focus, tells the
// focus on its current item, and from then on every opening and closing of that item's node
// while the view has the focus.
void TellCurrentItemOnFocus(QAbstractItemView& view);

// The signal of the desktop's accessibility bus that tells a reader an item's expanded state
// changed, as the toolkit's bridge sends a state change (from the item's object, with the
// sending application's bus name): the bridge of this toolkit's version sends none for it.
QDBusMessage ExpandedChangeSignal(QAccessibleInterface& item, bool expanded, const QString& sender);

// Where the opening and closing of a node goes on the bus: a test's catcher, or (null) the bus.
void SendExpandedChangesTo(std::function<void(const QDBusMessage&)> send);

} // namespace corvex
