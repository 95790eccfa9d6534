#pragma once
// A line edit as a screen reader reads it. The toolkit's own interface tells each character's
// run of text attributes as empty (offset to offset), and a reader that builds the spoken line
// from those runs drops the line's last character: "Ostara Panel" was heard "Ostara Pane", and
// a one-character value ("3") not at all. This one tells the whole text as one run (a line edit
// has one font and one language) and is otherwise the toolkit's line edit: its role, states,
// text, caret, selection and editing.

class QAccessibleInterface;
class QObject;
class QString;

namespace corvex {

// The interface of a line edit, for the program's accessibility factory; null for anything
// else and for a spin box's own edit box (the spin box reads its text).
QAccessibleInterface* LineEditAccessible(const QString& className, QObject* object);

} // namespace corvex
