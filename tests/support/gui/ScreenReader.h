#pragma once
// A window as a screen reader meets it over the desktop's bus: the toolkit sends its
// accessibility updates only once a reader has asked for them, so a test listens as one does,
// and reads what a listener hears a control called.

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;

namespace corvex::testing {

// Turns the toolkit's accessibility updates on or off, as a reader asking for them does.
void SetScreenReaderListening(bool on);

// One update the program sent, as the bus carried it.
struct HeardUpdate {
    QAccessible::Event Type;
    const QObject* Object;
    int Child;        // the child the update is about (-1: the object itself)
    int Caret;        // a caret move's offset (-1 for other updates)
    QString ChildName; // the name of that child as it was when the update was sent
    QAccessible::State Changed = {}; // a state change's changed states
    int Row = -1;                    // a state change of a list's cell (which has no object):
    int Column = -1;                 // the cell's row and column
    // The accessible object the update is about, when it names a child or a state (0: none):
    // a reader knows an object again by it, and speaks a change only of the object it is on.
    QAccessible::Id Face = 0;
};

// Listens as a screen reader does while it lives, keeping every update the program lets
// through (after the program's own hold of windows not yet shown), then puts the previous
// handler and listening back.
class ScreenReaderListener {
public:
    ScreenReaderListener();
    ~ScreenReaderListener();
    ScreenReaderListener(const ScreenReaderListener&) = delete;
    ScreenReaderListener& operator=(const ScreenReaderListener&) = delete;

    const std::vector<HeardUpdate>& Heard() const { return m_heard; }
    void Clear() { m_heard.clear(); }
    // The updates of one type about one object (or about a child of it).
    std::vector<HeardUpdate> Of(const QObject* object, QAccessible::Event type) const;

private:
    static void record(QAccessibleEvent* event);
    std::vector<HeardUpdate> m_heard;
    QAccessible::UpdateHandler m_previous;
    bool m_wasActive;
};

// What a listener hears a control called: the labels that label it, in order, when any (a
// reader prefers them to the control's own name); else its name.
QString HeardName(QAccessibleInterface& face);
QString HeardName(QObject* control);

// What a reader says of a window's text as the window opens, beside its focus: the shown labels
// that label nothing, of three words or more, each text once, top to bottom and left to right.
QStringList OpeningWords(QObject* window);

} // namespace corvex::testing
