#pragma once
// A list, tree or table is heard at its current item. The toolkit tells a reader of the item
// only when the current item changes, so a view reached by Tab was heard by its own name alone
// ("Navigator tree.") and a node opened or closed by the arrows was heard not at all. These tell
// the current item as the focus when the view takes the focus, and the node's new state when
// the node the focus is on opens or closes.

class QAbstractItemView;

namespace corvex {

// The child of the view's accessible interface that stands for its current item; -1 when there
// is none.
int CurrentItemChild(QAbstractItemView& view);

// Called as the view takes the focus: once the toolkit has told the view's own focus, tells the
// focus on its current item, and from then on every opening and closing of that item's node
// while the view has the focus.
void TellCurrentItemOnFocus(QAbstractItemView& view);

} // namespace corvex
