#pragma once
// Keys, clicks and clipboard owners sent through the X server the program runs on (the test
// runner's own Xvfb, tests/desktop/on-xvfb.sh), as a person's and another program's reach it:
// the keys and clicks by the server's test extension, so that they carry the server's own time
// stamps and pass the toolkit's platform and accessibility bridge; the clipboard and the
// selection owned by a program of their own, which can end. Waits are on events, with a
// generous bound only to fail a test that would otherwise hang.

#include <QByteArray>
#include <QClipboard>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class QMenu;
class QProcess;
class QWidget;

namespace corvex::testing {

// Whether the program runs on an X server: the desktop tests need one.
bool OnX();

// Presses key with modifiers through the X server and, once the program has taken the press,
// releases them, as a hand does.
void XKeyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// XKeyClick of a key that may close window (Escape to a wait window): once the window has gone
// with the press, the server gives the keyboard elsewhere and the release may reach no window of
// the program; it is waited for only while the window is there.
void XKeyClickClosing(Qt::Key key, const QWidget& window);

// Presses and releases key through the X server and returns at once, the server having taken
// both: for a program that handles no input meanwhile.
void XKeySend(Qt::Key key);
// Whether the X server has given window the keyboard (the window manager's active window and the
// server's focus), asked of the server alone, without handling the program's events: for a
// window shown by a program that handles none meanwhile. False when it has not after a generous
// bound.
bool ServerGaveTheKeys(const QWidget& window);

// Moves the pointer to `at` in widget's coordinates and presses and releases button there.
void XClick(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton);

// Moves the pointer to `at` in widget's coordinates, pressing nothing (the pointer resting on a
// control: its status text and tip).
void XPointAt(QWidget* widget, const QPoint& at);

// A key held down repeats after the server's delay, as a held key does. While this lives it
// does not: a key's press and release are one key however long the program takes between them.
class NoKeyRepeat {
public:
    NoKeyRepeat();
    ~NoKeyRepeat();
    NoKeyRepeat(const NoKeyRepeat&) = delete;
    NoKeyRepeat& operator=(const NoKeyRepeat&) = delete;
};

// Handles the program's events until condition holds: true then; false when it did not hold
// after a generous bound (a test's failure, not a time the test depends on).
bool WaitUntil(const std::function<bool()>& condition);

// The menu open now (the program's popup), or null.
QMenu* ShownMenu();

// Shows window, gives it the keyboard and waits until the server has shown and activated it.
bool ShowActive(QWidget& window);

// What another program hands over on the clipboard or the selection.
enum class Handover { NoOwner, OwnerExited, ImageOnly, EmptyText, Text };
const char* HandoverName(Handover handover);
// The text handed over by Handover::Text.
QString HandedText();

// Another program (xclip) owning the clipboard or the selection while this lives. Hand
// makes the state: no owner (this program's own ownership dropped too), an owner that took it
// and has ended, an owner of an image alone, of an empty text, of a text.
class ClipboardOwner {
public:
    explicit ClipboardOwner(QClipboard::Mode mode);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // False with a failure added when the state could not be made.
    bool Hand(Handover handover);
    // Ends the owner (an owner that exits while the program shows it can paste).
    bool Exit();

private:
    bool own(const QString& type, const QByteArray& data);
    bool ownerIsOther() const;
    bool noOwner() const;

    QClipboard::Mode m_mode;
    std::unique_ptr<QProcess> m_owner;
};

// A window manager (openbox) on the test's own X server for as long as this lives, as a
// desktop has one: it frames the windows with a title bar and a close box, places them and
// gives them the focus. Started on the display the test runs on, ended with it.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Whether it runs (false, with its words, when it could not start).
    bool Running() const { return m_running; }
    const QString& Failure() const { return m_failure; }

private:
    std::unique_ptr<QProcess> m_manager;
    bool m_running = false;
    QString m_failure;
};

// Where window stands on the screen with the frame the window manager drew around it, as the
// X server has it (not as the toolkit believes it).
QRect FrameOnScreen(const QWidget& window);
// Whether the window manager has framed the window (it is on the screen with its title bar).
bool FramedByWindowManager(const QWidget& window);
// The screen's work area as the window manager states it.
QRect ScreenWorkArea();
// The window manager's close of window, as its close box gives it.
void CloseBoxClick(const QWidget& window);
// Whether window is the active one both for the toolkit and for the X server (the window
// manager's active window and the server's input focus), so that a key reaches it unclicked.
bool ActiveOnTheServer(const QWidget& window);

// A screen reader's ear on the keys for as long as this lives: a program of its own (the
// accessibility library's Python binding) that asks the accessibility bus for every key, as a
// screen reader does. The toolkit's bridge then hands each key to it before the program.
class ScreenReaderKeys {
public:
    ScreenReaderKeys();
    ~ScreenReaderKeys();
    ScreenReaderKeys(const ScreenReaderKeys&) = delete;
    ScreenReaderKeys& operator=(const ScreenReaderKeys&) = delete;
    // Whether it has asked for the keys and listens (false, with its words, when it could not).
    bool Listening() const { return m_listening; }

private:
    std::unique_ptr<QProcess> m_reader;
    bool m_listening = false;
};

// A screen reader's reading of the caret for as long as this lives: a program of its own (the
// accessibility library's Python binding) that hears every caret move this program tells the
// accessibility bus, and asks back, over the bus and through the toolkit's bridge, what a screen
// reader asks to speak it: the line at the caret (by line start, as Orca's line reading asks) and
// the character there.
struct CaretReading {
    int Caret = -1;
    QString Line;
    QString Character;
};
class CaretReader {
public:
    CaretReader();
    ~CaretReader();
    CaretReader(const CaretReader&) = delete;
    CaretReader& operator=(const CaretReader&) = delete;
    bool Listening() const { return m_listening; }
    // Forgets what was read so far.
    void Clear();
    // Waits for a reading of a caret move to `caret` (any caret when -1) and answers the last one
    // read by then (false, with a failure, when none came); forgets what was read before it.
    bool Next(CaretReading& reading, int caret = -1);
    // The toolkit's bridge turns on, and learns that a reader listens for caret moves, some
    // time after the reader has started: a move made before then is told to no one. Makes moves
    // by `move` until one is heard (false, with a failure, when none is), then forgets them.
    bool HearsMovesMadeBy(const std::function<void()>& move);

private:
    std::unique_ptr<QProcess> m_reader;
    QByteArray m_said;
    bool m_listening = false;
};

} // namespace corvex::testing
