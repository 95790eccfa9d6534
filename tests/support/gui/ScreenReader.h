#pragma once
// A window as a screen reader meets it over the desktop's bus: the toolkit sends its
// accessibility updates only once a reader has asked for them, so a test listens as one does,
// and reads what a listener hears a control called.

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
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
    // A text insertion's (or update's) inserted text and where it goes: a reader speaks an
    // insertion whole when it is the control's selected text.
    QString Inserted = {};
    int At = -1;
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
// How many objects a reader asks (its role and state, over the bus each) to find those words: every
// item of a list shown is one, the rows of a table or a tree none.
int OpeningWordsAsked(QObject* window);

// A reader's memory of a window it has read: the showing of each control as it read it, kept
// until an update heard says otherwise (a reader caches what it read, and takes a control as
// shown or hidden until told). The words it says as the window opens again are the labels it
// takes for shown then, which are not always those that show.
class ReaderMemory {
public:
    // Reads the window as it stands now (not into what is hidden); the updates the listener hears
    // later change it.
    ReaderMemory(const ScreenReaderListener& listener, QObject* window);
    // OpeningWords as this reader says them now.
    QStringList OpeningWords() const;

private:
    const ScreenReaderListener& m_listener;
    QObject* m_window;
    std::size_t m_heardBefore;
    std::map<const QObject*, bool> m_shown;
};

} // namespace corvex::testing
