#pragma once
// A greyed tool bar button is met where the user is, as a greyed menu item is: the pointer
// resting on it shows its reason (its tip and status text), and a click on it, which the toolkit
// drops for a greyed button, hands the button's command to the window, once the event has
// returned, to say why it cannot act. A press that leaves the button before its release says
// nothing, as a click on an enabled button then does nothing.

#include <functional>

class QAction;
class QToolBar;

namespace corvex {

// For every button of the bar, now and added later. sayWhy is called with the greyed button's
// action.
void ExplainGreyedButtons(QToolBar& bar, std::function<void(QAction*)> sayWhy);

} // namespace corvex
