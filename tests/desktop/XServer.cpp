#include "desktop/XServer.h"

#include <QGuiApplication>

// After every header of the toolkit: the X headers define macros that clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvex::testing::xserver {

namespace {

Display* display()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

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
    const KeyCode code = x && symbol != NoSymbol ? XKeysymToKeycode(x, symbol) : 0;
    if (!code)
        return false;
    XTestFakeKeyEvent(x, code, press ? True : False, CurrentTime);
    XFlush(x);
    return true;
}

void FakeMotion(int xAt, int yAt)
{
    if (Display* x = display()) {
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

bool SelectionOwned(bool primary)
{
    Display* x = display();
    return x && XGetSelectionOwner(x, XInternAtom(x, primary ? "PRIMARY" : "CLIPBOARD", False)) != None;
}

} // namespace corvex::testing::xserver
