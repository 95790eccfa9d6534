#pragma once
// Paste from a clipboard or a selection that holds nothing. Copied in a program that has since
// closed, the clipboard is left without an owner: it hands over no data, or data of no text,
// and the toolkit's controls then paste "nothing" over the selection (the selected text is
// lost) or, in some toolkit versions, read data that is not there and crash (a text edit's
// middle click on an X display where nobody owns the selection). Every editable text control
// of the program (line, text and plain-text edits, spin boxes, editable choice boxes, the cell
// editors of the grids) takes data from the desktop through one guard, whichever way it comes:
// the paste keys, the program's own Paste, the control's context menu Paste and a middle click
// (the selection). With nothing usable handed over, the control is left as it was. A drop of no
// text the toolkit's controls leave unpasted themselves (the desktop tests hold them to it).

#include <QClipboard>

class QAction;
class QCoreApplication;
class QWidget;

namespace corvex {

// Installs the guard over every way of pasting into every control, once.
void InstallPasteGuard(QCoreApplication& app);

// Whether the clipboard (or, where the desktop has one, the selection a middle click pastes)
// holds a text that is not empty.
bool ClipboardHasText(QClipboard::Mode mode = QClipboard::Clipboard);

// Whether action is the Paste of a control's standard context menu.
bool IsPasteAction(const QAction& action);

// A Paste command of the program's own (a tool bar button, a menu): pastes into control, a
// line, text or plain-text edit, when the clipboard holds a text, and leaves it as it was
// otherwise.
void PasteInto(QWidget& control);

} // namespace corvex
