#pragma once
// A greyed menu item is met where the user is, not skipped: the pointer resting on it shows the
// item's tool tip (its reason, where the window gives one) and its status text; the arrow keys
// stop on it as on any other item, and it is lit there; Return, Enter, Space or a click on it
// closes the menus and hands the item to the window, once the event has returned, to say why it
// cannot act. The release of the press that opened the menu is no click: a right click whose
// release lands on a greyed item leaves the menu open, as over any other item.

#include <functional>

class QAction;
class QMenu;

namespace corvex {

// For the menu and every submenu it holds now. sayWhy is called with the greyed item reached.
void ExplainGreyedItems(QMenu* menu, std::function<void(QAction*)> sayWhy);

} // namespace corvex
