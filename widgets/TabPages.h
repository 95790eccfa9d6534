#pragma once
// Pages of a tab widget that apply to one record and not to another. A page that does not
// apply is taken out of the tab widget rather than its tab hidden: the toolkit's tab bar still
// offers a hidden tab to a screen reader, and pressing it there shows the page, so a value
// typed on it would be stored for a record it does not belong to. A page put back takes its
// first place among the pages, with its title, icon, tip and state.

class QTabBar;
class QTabWidget;
class QWidget;

namespace corvex {

// Makes the tab widget as large as its largest page: each page is laid out in turn as it
// would be when chosen, and the tab widget keeps the largest size. Its window then keeps its
// size whichever page the user chooses, so no button moves from under the mouse. For a window
// of fixed size, called once it is shown and filled (its pages' contents decide).
void HoldSizeAcrossPages(QTabWidget& tabs);

// Shows or withdraws the page; a page the tab widget never held is left alone.
void SetTabPageShown(QTabWidget& tabs, QWidget* page, bool shown);
// Whether the page is among the tab widget's pages now.
bool TabPageShown(const QTabWidget& tabs, const QWidget* page);

// A bar over a separate stack of pages knows its tabs by number: each tab's place when the
// bar was built, which a withdrawn tab keeps when it comes back. Until a tab is withdrawn a
// tab's number is its index.
void SetBarTabShown(QTabBar& bar, int number, bool shown);
bool BarTabShown(const QTabBar& bar, int number);
// The number of the tab at the index; -1 outside the tabs.
int BarTabNumber(const QTabBar& bar, int index);
// The number of the current tab; -1 when none.
int CurrentBarTab(const QTabBar& bar);
// Makes the numbered tab current when it is shown.
void SelectBarTab(QTabBar& bar, int number);

} // namespace corvex
