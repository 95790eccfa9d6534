#include "desktop/XDesktop.h"

#include "desktop/XServer.h"
#include "platform/Pump.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>


#include <string>
#include <vector>

namespace corvex::testing {

namespace {

// The bound after which a wait fails the test; the tests never depend on it passing.
constexpr int FailureBoundMs = 20000;

void fakeKey(Qt::Key key, bool press)
{
    if (!xserver::FakeKey(key, press))
        ADD_FAILURE() << "no X key for Qt key " << key;
}

std::vector<Qt::Key> modifierKeys(Qt::KeyboardModifiers modifiers)
{
    std::vector<Qt::Key> keys;
    if (modifiers & Qt::ControlModifier)
        keys.push_back(Qt::Key_Control);
    if (modifiers & Qt::ShiftModifier)
        keys.push_back(Qt::Key_Shift);
    if (modifiers & Qt::AltModifier)
        keys.push_back(Qt::Key_Alt);
    return keys;
}

// Counts the presses or releases of one key as the program's windows take them: once per key,
// whether or not the accessibility bridge took it and posted it again. A press that is a short
// cut (Ctrl+E, Alt and a menu's letter) is taken as the window's short cuts are first asked
// for it, and reaches no window as a press when one of them runs.
class KeySeen final : public QObject {
public:
    KeySeen(Qt::Key key, QEvent::Type type) : m_key(key), m_type(type) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool asShortCut = m_type == QEvent::KeyPress && event->type() == QEvent::ShortcutOverride;
        if (!asShortCut && (event->type() != m_type || !watched->isWindowType()))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == m_key && !key->isAutoRepeat() && event != m_last) {
            m_last = event;
            ++count;
        }
        return false;
    }

private:
    Qt::Key m_key;
    QEvent::Type m_type;
    const QEvent* m_last = nullptr;
};

} // namespace

bool OnX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && xserver::Connected();
}

void XKeyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const std::vector<Qt::Key> held = modifierKeys(modifiers);
    // As a hand types: the key is let go once the program has taken its press (a menu closed
    // by the press has let the keyboard go), so the release reaches whatever has the keyboard
    // then. The last key released marks the click as handled.
    KeySeen pressed(key, QEvent::KeyPress);
    KeySeen released(held.empty() ? key : held.front(), QEvent::KeyRelease);
    for (Qt::Key modifier : held)
        fakeKey(modifier, true);
    fakeKey(key, true);
    EXPECT_TRUE(WaitUntil([&] { return pressed.count > 0; })) << "the key " << key << " never reached the program";
    fakeKey(key, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fakeKey(*it, false);
    EXPECT_TRUE(WaitUntil([&] { return released.count > 0; })) << "the key " << key << " was never let go";
}

void XKeyClickClosing(Qt::Key key, const QWidget& window)
{
    KeySeen pressed(key, QEvent::KeyPress);
    KeySeen released(key, QEvent::KeyRelease);
    fakeKey(key, true);
    EXPECT_TRUE(WaitUntil([&] { return pressed.count > 0; })) << "the key " << key << " never reached the program";
    fakeKey(key, false);
    // The server has the key up before anything else is sent.
    xserver::Sync();
    EXPECT_TRUE(WaitUntil([&] { return released.count > 0 || window.isHidden(); }))
        << "the key " << key << " was never let go";
}

void XKeySend(Qt::Key key)
{
    fakeKey(key, true);
    fakeKey(key, false);
    xserver::Sync();
}

bool ServerGaveTheKeys(const QWidget& window)
{
    // The window's showing, held by the program, goes to the server first; each question is a
    // round trip to the server, which answers as the window manager acts.
    xserver::Sync();
    for (int asked = 0; asked < 200000; ++asked)
        if (xserver::ActiveAndFocused(window.winId()))
            return true;
    return false;
}

void XClick(QWidget* widget, const QPoint& at, Qt::MouseButton button)
{
    ASSERT_TRUE(OnX());
    const int xButton = button == Qt::MiddleButton ? 2 : button == Qt::RightButton ? 3 : 1;
    const QPoint global = widget->mapToGlobal(at);
    // The release reaches the program's window before any of its widgets or filters.
    struct Released final : QObject {
        Qt::MouseButton button;
        bool seen = false;
        explicit Released(Qt::MouseButton b) : button(b) { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType() &&
                static_cast<QMouseEvent*>(event)->button() == button)
                seen = true;
            return false;
        }
    } released(button);
    xserver::FakeMotion(global.x(), global.y());
    xserver::FakeButton(xButton, true);
    xserver::FakeButton(xButton, false);
    EXPECT_TRUE(WaitUntil([&] { return released.seen; })) << "the click never reached the program";
}

void XPointAt(QWidget* widget, const QPoint& at)
{
    const QPoint global = widget->mapToGlobal(at);
    xserver::FakeMotion(global.x(), global.y());
}

NoKeyRepeat::NoKeyRepeat()
{
    xserver::SetAutoRepeat(false);
}

NoKeyRepeat::~NoKeyRepeat()
{
    xserver::SetAutoRepeat(true);
}

bool WaitUntil(const std::function<bool()>& condition)
{
    // The program's own wait, which handles what the X server and the buses send as it comes and
    // sleeps in between; on a pump of its own, so that the program's clock (which a test moves by
    // hand) and its count of running waits stay the program's alone.
    Pump pump;
    return pump.waitUntil(
        [&] {
            // A menu or a window that what came closed is deleted before the condition is asked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        },
        FailureBoundMs);
}

QMenu* ShownMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

bool ShowActive(QWidget& window)
{
    window.show();
    if (!WaitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
        return false;
    window.activateWindow();
    return WaitUntil([&] { return window.isActiveWindow(); });
}

const char* HandoverName(Handover handover)
{
    switch (handover) {
    case Handover::NoOwner: return "no owner";
    case Handover::OwnerExited: return "an owner that exited";
    case Handover::ImageOnly: return "an image alone";
    case Handover::EmptyText: return "an empty text";
    case Handover::Text: return "a text";
    }
    return "?";
}

QString HandedText()
{
    return QStringLiteral("42");
}

namespace {

QByteArray smallPng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

ClipboardOwner::ClipboardOwner(QClipboard::Mode mode) : m_mode(mode) {}

ClipboardOwner::~ClipboardOwner()
{
    Exit();
}

bool ClipboardOwner::ownerIsOther() const
{
    return xserver::SelectionOwned(m_mode == QClipboard::Selection) && !QGuiApplication::clipboard()->ownsClipboard() &&
           !(m_mode == QClipboard::Selection && QGuiApplication::clipboard()->ownsSelection());
}

bool ClipboardOwner::noOwner() const
{
    return !xserver::SelectionOwned(m_mode == QClipboard::Selection);
}

bool ClipboardOwner::own(const QString& type, const QByteArray& data)
{
    Exit();
    m_owner = std::make_unique<QProcess>();
    // -quiet keeps xclip in the foreground, so that it is this process and can be ended.
    m_owner->start(QStringLiteral("xclip"),
                   {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                    m_mode == QClipboard::Selection ? QStringLiteral("primary") : QStringLiteral("clipboard"),
                    QStringLiteral("-t"), type, QStringLiteral("-i")});
    if (!m_owner->waitForStarted()) {
        ADD_FAILURE() << "xclip could not be started: " << m_owner->errorString().toStdString();
        return false;
    }
    m_owner->write(data);
    m_owner->closeWriteChannel();
    // The toolkit hears of every change of owner; the wait ends on that, not on a time.
    const bool owned = WaitUntil([this] { return ownerIsOther(); });
    EXPECT_TRUE(owned) << "xclip never took the " << (m_mode == QClipboard::Selection ? "selection" : "clipboard");
    return owned;
}

bool ClipboardOwner::Exit()
{
    if (!m_owner)
        return true;
    m_owner->kill();
    m_owner->waitForFinished();
    m_owner.reset();
    const bool gone = WaitUntil([this] { return noOwner(); });
    EXPECT_TRUE(gone) << "the ended owner still holds the clipboard";
    return gone;
}

bool ClipboardOwner::Hand(Handover handover)
{
    switch (handover) {
    case Handover::NoOwner:
        Exit();
        QGuiApplication::clipboard()->clear(m_mode);
        return WaitUntil([this] { return noOwner(); });
    case Handover::OwnerExited:
        return own(QStringLiteral("UTF8_STRING"), "gone") && Exit();
    case Handover::ImageOnly:
        return own(QStringLiteral("image/png"), smallPng());
    case Handover::EmptyText:
        return own(QStringLiteral("UTF8_STRING"), QByteArray());
    case Handover::Text:
        return own(QStringLiteral("UTF8_STRING"), HandedText().toUtf8());
    }
    return false;
}

ScreenReaderKeys::ScreenReaderKeys() : m_reader(std::make_unique<QProcess>())
{
    // Every key, pressed and released, under any modifiers; answered "not consumed".
    static const char* const listener = R"py(
import sys
import pyatspi
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
              None, Gio.DBusCallFlags.NONE, -1, None)
def heard(event):
    return False
pyatspi.Registry.registerKeystrokeListener(
    heard, kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), mask=pyatspi.allModifiers())
print("listening", flush=True)
pyatspi.Registry.start()
)py";
    m_reader->setProcessChannelMode(QProcess::SeparateChannels);
    // The system's Python, which holds the binding (apt: python3-pyatspi).
    m_reader->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(listener)});
    QByteArray said;
    QObject::connect(m_reader.get(), &QProcess::readyReadStandardOutput, [this, &said] { said += m_reader->readAllStandardOutput(); });
    m_listening = WaitUntil([&] { return said.contains("listening") || m_reader->state() == QProcess::NotRunning; }) &&
                  said.contains("listening");
    QObject::disconnect(m_reader.get(), &QProcess::readyReadStandardOutput, nullptr, nullptr);
    if (!m_listening)
        ADD_FAILURE() << "the screen reader's ear did not start: " << m_reader->readAllStandardError().toStdString();
}

ScreenReaderKeys::~ScreenReaderKeys()
{
    m_reader->kill();
    m_reader->waitForFinished();
}

CaretReader::CaretReader() : m_reader(std::make_unique<QProcess>())
{
    // Each caret move of this process: the offset the move told, and the line and character the
    // text answers there, asked over the bus; one JSON line each.
    static const char* const reader = R"py(
import json, sys
import pyatspi
from gi.repository import Gio, GLib
pid = int(sys.argv[1])
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
              None, Gio.DBusCallFlags.NONE, -1, None)
def moved(event):
    try:
        if event.host_application.get_process_id() != pid:
            return
        text = event.source.queryText()
        caret = event.detail1
        line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        char = text.getText(caret, caret + 1)
        print(json.dumps({"caret": caret, "line": line, "char": char}), flush=True)
    except Exception as e:
        print(json.dumps({"caret": -1, "line": "error: %s" % e, "char": ""}), flush=True)
pyatspi.Registry.registerEventListener(moved, "object:text-caret-moved")
print("listening", flush=True)
pyatspi.Registry.start()
)py";
    m_reader->setProcessChannelMode(QProcess::SeparateChannels);
    m_reader->start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromLatin1(reader), QString::number(QCoreApplication::applicationPid())});
    QObject::connect(m_reader.get(), &QProcess::readyReadStandardOutput, [this] { m_said += m_reader->readAllStandardOutput(); });
    m_listening = WaitUntil([&] { return m_said.contains("listening\n") || m_reader->state() == QProcess::NotRunning; }) &&
                  m_said.contains("listening\n");
    if (!m_listening)
        ADD_FAILURE() << "the caret reader did not start: " << m_reader->readAllStandardError().toStdString();
    Clear();
}

CaretReader::~CaretReader()
{
    QObject::disconnect(m_reader.get(), nullptr, nullptr, nullptr);
    m_reader->kill();
    m_reader->waitForFinished();
}

void CaretReader::Clear()
{
    m_said.clear();
}

bool CaretReader::HearsMovesMadeBy(const std::function<void()>& move)
{
    // A move made too early is lost for good, so moves are made again until one is heard; each
    // is given a moment to come through the bus before the next is made.
    constexpr int64_t HeardWithinMs = 250;
    Pump pump;
    const int64_t endMs = pump.clock().nowMs() + FailureBoundMs;
    while (pump.clock().nowMs() < endMs && m_reader->state() != QProcess::NotRunning) {
        move();
        if (pump.waitUntil([&] { return m_said.contains('\n'); }, HeardWithinMs)) {
            Clear();
            return true;
        }
    }
    ADD_FAILURE() << "no caret move made was heard: " << m_reader->readAllStandardError().toStdString();
    return false;
}

bool CaretReader::Next(CaretReading& reading, int caret)
{
    // The bus may lag behind the program on a loaded machine: a move told earlier can come after
    // the key's own, so the reading taken is the last one of the caret the program has now.
    const auto readingAt = [&](CaretReading& found) {
        bool any = false;
        qsizetype start = 0;
        for (qsizetype end = m_said.indexOf('\n'); end >= 0; start = end + 1, end = m_said.indexOf('\n', start)) {
            const QJsonObject said = QJsonDocument::fromJson(m_said.mid(start, end - start)).object();
            const int at = said.value(QStringLiteral("caret")).toInt(-1);
            if (caret >= 0 && at != caret)
                continue;
            found.Caret = at;
            found.Line = said.value(QStringLiteral("line")).toString();
            found.Character = said.value(QStringLiteral("char")).toString();
            any = true;
        }
        return any;
    };
    CaretReading found;
    if (!WaitUntil([&] { return readingAt(found) || m_reader->state() == QProcess::NotRunning; }) ||
        !readingAt(found)) {
        ADD_FAILURE() << "no caret move" << (caret >= 0 ? " to " + std::to_string(caret) : std::string())
                      << " was read: " << m_said.toStdString() << m_reader->readAllStandardError().toStdString();
        return false;
    }
    m_said.clear();
    reading = found;
    return true;
}

WindowManager::WindowManager() : m_manager(std::make_unique<QProcess>())
{
    if (xserver::WindowManagerRunning() && !xserver::WorkArea().isEmpty()) {
        m_running = true; // one already runs on this server
        m_manager.reset();
        return;
    }
    m_manager->setProcessChannelMode(QProcess::MergedChannels);
    m_manager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_manager->waitForStarted(FailureBoundMs)) {
        m_failure = QStringLiteral("openbox did not start (scripts/dev test installs it): ") + m_manager->errorString();
        return;
    }
    // Running once it has announced itself and stated the work area it places windows in.
    const auto ready = [] { return xserver::WindowManagerRunning() && !xserver::WorkArea().isEmpty(); };
    m_running = WaitUntil([&] { return ready() || m_manager->state() == QProcess::NotRunning; }) && ready();
    if (!m_running) {
        m_failure = QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(m_manager->readAll());
        return;
    }
    // It has announced itself before it frames what is mapped: a window shown in that moment
    // stays without a frame. A first window is shown again until it is framed.
    QWidget probe;
    probe.resize(80, 40);
    m_running = false;
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        probe.show();
        m_running = WaitUntil([&] { return FramedByWindowManager(probe) || !probe.isVisible(); }) &&
                    FramedByWindowManager(probe);
        probe.hide();
        WaitUntil([&] { return !probe.windowHandle() || !probe.windowHandle()->isExposed(); });
    }
    if (!m_running)
        m_failure = QStringLiteral("openbox framed no window");
}

WindowManager::~WindowManager()
{
    if (m_manager && m_manager->state() != QProcess::NotRunning) {
        m_manager->terminate();
        if (!m_manager->waitForFinished(FailureBoundMs))
            m_manager->kill();
        m_manager->waitForFinished(FailureBoundMs);
    }
}

QRect FrameOnScreen(const QWidget& window)
{
    return xserver::FrameOnScreen(window.winId());
}

bool FramedByWindowManager(const QWidget& window)
{
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed() &&
           xserver::Framed(window.winId());
}

QRect ScreenWorkArea()
{
    return xserver::WorkArea();
}

void CloseBoxClick(const QWidget& window)
{
    xserver::AskWindowManagerToClose(window.winId());
}

bool ActiveOnTheServer(const QWidget& window)
{
    return QApplication::activeWindow() == &window && window.windowHandle() &&
           xserver::ActiveAndFocused(window.winId());
}

} // namespace corvex::testing
