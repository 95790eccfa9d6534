#pragma once
// Every window reached by keyboard and screen reader alike, without each window saying so.
// When a window is first shown (and again on every later show, for controls made since), one
// pass over it:
//  - ties each input control to the label beside it (a form row, the cell to its left or above
//    in a grid, the item before it in a box, or failing a layout the sibling label just left of
//    or above it), which gives the control its spoken name and the label's mnemonic a target;
//  - names what no label stands beside: a button without text by its tool tip, a control alone
//    in a group box or on a tab page by the box's title or the tab's text;
//  - gives buttons and those labels a mnemonic: the first free letter of the text, word starts
//    first, keeping mnemonics already set, with no letter twice among what is shown together
//    (the pages of a tab or stack are never shown together, so they may share letters);
//  - gives the items of every menu of the window's menu bar a mnemonic, with no letter twice
//    in one menu. A menu shown on its own (a context menu) gets its own on every show.
// A form (a main window or dialog class) shown inside another window later has the pass made
// over that window again.
// Texts keep their words: only an '&' is added. Code that compares a text read back from a
// control compares WithoutMnemonic(text).

#include <QString>

#include <set>

class QApplication;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QWidget;

namespace corvex {

// Installs the pass for every window the application shows from now on, and the hold of the
// updates of windows not yet on the screen (AccessibilityHold.h). A stack of pages no one named
// is heard as a plain container, not as a "layered pane" on the way to what it shows.
void InstallKeyboardAccess(QApplication& app);

// The pass over one window; safe to repeat.
void ApplyKeyboardAccess(QWidget& window);

// Gives a choice box a caption of its own for a screen reader, where no label stands beside it
// alone (the four digits of a code under one title, a device box beside its port): the box is
// labelled and named by that caption only, and tells the item chosen as its value, as every
// choice box does. Call before anything asks for its accessible interface (before the window is
// first shown).
void NameChoiceBox(QComboBox& box, const QString& name);

// Makes a page (of a wizard, of a stack) a pane a reader names by its heading, with its
// instruction as its description: a reader taken into the page from outside it (by Next, from
// the buttons under the pages) says the heading before the control reached. Call before anything
// asks for the page's accessible interface (before the window is first shown).
void NamePage(QWidget& page, const QString& heading, const QString& instruction);

// Mnemonics for a menu's items (and, with its submenus, recursively) or a menu bar's menus.
void ApplyMenuMnemonics(QMenu& menu, bool submenus);
void ApplyMenuMnemonics(QMenuBar& bar);
// Keeps the mnemonic given to an item out of the first `position` characters of its text: a
// file path takes its letter from the file's name, not from its folders (the "h" of "/home/").
void SetMnemonicFrom(QAction& action, qsizetype position);

// A text as shown: the mnemonic marks taken out, "&&" read as one '&'.
QString WithoutMnemonic(const QString& text);

// The mnemonic letter of a text, lower case; a null QChar when it has none.
QChar MnemonicOf(const QString& text);

// The text with an '&' before its first letter or digit not in taken (word starts first);
// that letter is added to taken. The text as it is when it already has a mnemonic (its letter
// added to taken), or when every letter is taken.
QString WithMnemonic(const QString& text, std::set<char16_t>& taken);

// Whether the widget is a control a person operates (and a screen reader must name): a button,
// an input box, a list, tree or table, a text edit, a slider. Parts of another control (the
// edit box of a spin box, the header of a table, a scroll bar) are not.
bool IsNamedControl(const QWidget& widget);

} // namespace corvex
