/*
 * Wraps the few Xlib calls the desktop tests make, all on the connection the toolkit's X11
 * platform already opened, so each call gives false, an empty rectangle or nothing when the
 * program has no X display. Keys, motion and buttons go through the XTest extension and are
 * flushed at once. The window queries first sync, so the server has handled every earlier request,
 * then read the window tree or the window manager's EWMH root properties. No state is kept between
 * calls: each looks the display up afresh through display().
 */
#include "desktop/XServer.h"

#include <QGuiApplication>

// After every header of the toolkit: the X headers define macros that clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvex::testing::xserver {

namespace {

// The toolkit's own connection, so requests sent here are ordered with the toolkit's. Null before
// the application exists or when the platform is not X11.
Display* display()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Digits and letters map by their offset from 0 and A. For example, Qt::Key_C is two past Key_A,
// so XK_a + 2, the lower-case c; a capital comes from Shift, not from here. Any key not listed
// gives NoSymbol, which FakeKey refuses.
KeySym keySymOf(Qt::Key key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    switch (key) {
    case Qt::Key_Space: return XK_space;
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_End: return XK_End;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Minus: return XK_minus;
    case Qt::Key_F4: return XK_F4;
    case Qt::Key_F10: return XK_F10;
    case Qt::Key_Menu: return XK_Menu;
    case Qt::Key_Control: return XK_Control_L;
    case Qt::Key_Shift: return XK_Shift_L;
    case Qt::Key_Alt: return XK_Alt_L;
    default: return NoSymbol;
    }
}

} // namespace

bool Connected()
{
    return display() != nullptr;
}

bool FakeKey(Qt::Key key, bool press)
{
    Display* x = display();
    const KeySym symbol = keySymOf(key);
    // A keysym the server's keymap has no keycode for also gives 0, so that case returns false
    // without sending anything, as an unmapped key does.
    const KeyCode code = x && symbol != NoSymbol ? XKeysymToKeycode(x, symbol) : 0;
    if (!code)
        return false;
    // CurrentTime lets the server stamp the event with its own time. The flush sends the event now
    // rather than with the next request.
    XTestFakeKeyEvent(x, code, press ? True : False, CurrentTime);
    XFlush(x);
    return true;
}

void Sync()
{
    if (Display* x = display())
        XSync(x, False);
}

void FakeMotion(int xAt, int yAt)
{
    if (Display* x = display()) {
        // Screen -1 means the screen the pointer is on now, and the coordinates are the root
        // window's, not any widget's.
        XTestFakeMotionEvent(x, -1, xAt, yAt, CurrentTime);
        XFlush(x);
    }
}

void FakeButton(int button, bool press)
{
    if (Display* x = display()) {
        XTestFakeButtonEvent(x, static_cast<unsigned int>(button), press ? True : False, CurrentTime);
        XFlush(x);
    }
}

void SetAutoRepeat(bool on)
{
    if (Display* x = display()) {
        if (on)
            XAutoRepeatOn(x);
        else
            XAutoRepeatOff(x);
        // Synced rather than only flushed, so the new repeat setting holds on the server before
        // the caller sends a key that might otherwise repeat.
        XSync(x, False);
    }
}

bool SelectionOwned(bool primary)
{
    Display* x = display();
    // The atom is interned with only_if_exists False, so the name is created if missing. An owner
    // of None means no program holds that selection.
    return x && XGetSelectionOwner(x, XInternAtom(x, primary ? "PRIMARY" : "CLIPBOARD", False)) != None;
}

namespace {

// The window's ancestor that is a child of the root window (its frame, once framed).
Window topAncestor(Display* x, Window window, bool* reparented)
{
    Window current = window;
    *reparented = false;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A failed query ends the walk at the window reached so far, and the reparented flag keeps
        // what the earlier steps set.
        if (!XQueryTree(x, current, &root, &parent, &children, &count))
            return current;
        if (children)
            XFree(children);
        // Stops at the child of the root. A window the manager put into a frame takes at least one
        // step up, which sets reparented; an unframed window returns itself with the flag false.
        if (parent == root || parent == 0)
            return current;
        current = parent;
        *reparented = true;
    }
}

// Reads a single 32-bit WINDOW item of the named property. It gives 0 when the property is absent,
// of another type, or not exactly one item. Xlib hands 32-bit items back as longs, which is why
// the data is read as a Window.
Window windowProperty(Display* x, Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32)
        found = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return found;
}

} // namespace

bool WindowManagerRunning()
{
    Display* x = display();
    if (!x)
        return false;
    const Window check = windowProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK");
    // The EWMH check in two steps: the root names a window, and that window must name itself in
    // the same property. A root value with no such window behind it reads back 0 and fails.
    return check && windowProperty(x, check, "_NET_SUPPORTING_WM_CHECK") == check;
}

QRect WorkArea()
{
    Display* x = display();
    if (!x)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QRect area;
    // Only the first four values are read: x, y, width and height of the first desktop's area.
    // Fewer than four leaves the rectangle empty.
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_WORKAREA", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count >= 4 && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        area = QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
    }
    if (data)
        XFree(data);
    return area;
}

QRect FrameOnScreen(unsigned long window)
{
    Display* x = display();
    if (!x || !window)
        return {};
    // Synced first, so a reparenting or move the manager has already made is seen here.
    XSync(x, False);
    bool reparented = false;
    const Window top = topAncestor(x, window, &reparented);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, top, &attributes))
        return {};
    // A window's x and y give its outer corner, but its width and height exclude the border, so
    // the border is added on both sides. For example, a 200 by 100 frame with a 1-pixel border
    // gives 202 by 102.
    const int border = attributes.border_width;
    return QRect(attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border);
}

bool Framed(unsigned long window)
{
    Display* x = display();
    if (!x || !window)
        return false;
    XSync(x, False);
    bool reparented = false;
    // Only the walk's reparented flag is wanted here; the top window it returns is dropped.
    topAncestor(x, window, &reparented);
    return reparented;
}

void AskWindowManagerToClose(unsigned long window)
{
    Display* x = display();
    if (!x || !window)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // asked by the user's own tool, as a close box is
    // Sent to the root with the substructure masks, the way EWMH clients reach the window manager.
    // With no manager selecting those events, the message has no effect.
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(x);
}

bool ActiveAndFocused(unsigned long window)
{
    Display* x = display();
    if (!x || !window)
        return false;
    XSync(x, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    // Both must name the same window. The manager's active window and the server's focus are
    // separate, and a key reaches the window only when the focus is on it.
    return windowProperty(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW") == window && focus == window;
}

} // namespace corvex::testing::xserver
