#pragma once
// Paste from a clipboard that holds nothing. Copied in a program that has since closed, the
// clipboard is left without an owner: it hands over no data, or data of no text, and the
// toolkit's controls then paste "nothing" over the selection (the selected text is lost) or,
// in some toolkit versions, read data that is not there. Every editable text control of the
// program (line, text and plain-text edits, spin boxes, editable choice boxes, the cell
// editors of the grids) pastes through one guard: with nothing to paste, a paste leaves the
// control as it was.

class QCoreApplication;
class QWidget;

namespace corvex {

// Installs the guard over the paste keys (Ctrl+V, Shift+Insert) of every control, once.
void InstallPasteGuard(QCoreApplication& app);

// Whether the clipboard holds a text (plain or formatted) that is not empty.
bool ClipboardHasText();

// A Paste command of the program's own (a tool bar button, a menu): pastes into control, a
// line, text or plain-text edit, when the clipboard holds a text, and leaves it as it was
// otherwise.
void PasteInto(QWidget& control);

} // namespace corvex
