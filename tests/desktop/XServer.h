#pragma once
// The few calls of the X server the desktop tests make, kept apart: the X headers' macros
// (None, KeyRelease, ...) would clash with the window toolkit's names in any other source.

#include <QRect>
#include <Qt>

namespace corvex::testing::xserver {

// Whether the program talks to an X server.
bool Connected();
// Presses or releases key through the server's test extension; false for a key it cannot send.
bool FakeKey(Qt::Key key, bool press);
// Waits until the server has handled everything sent to it.
void Sync();
// Moves the pointer to the screen point (x, y); presses or releases a button (1 left, 2 middle,
// 3 right) there.
void FakeMotion(int x, int y);
void FakeButton(int button, bool press);
// Turns the keyboard's auto-repeat of held keys on or off on the server (the test's own).
void SetAutoRepeat(bool on);
// Whether any program owns the selection (primary: the one a middle click pastes) or the
// clipboard.
bool SelectionOwned(bool primary);

// Whether a window manager runs on the server (it has announced itself on the root window).
bool WindowManagerRunning();
// The screen's work area as the window manager states it (the screen less its panels); empty
// when it states none.
QRect WorkArea();
// Where the window (an X window id) stands on the screen with what the window manager drew
// around it: the frame the manager put it in, or the window itself when it has none.
QRect FrameOnScreen(unsigned long window);
// Whether the window manager has framed the window (put it into a frame of its own).
bool Framed(unsigned long window);
// Asks the window manager to close the window, as its close box does: the manager sends the
// window its close request (WM_DELETE_WINDOW).
void AskWindowManagerToClose(unsigned long window);
// Whether the window (an X window id) is the one the window manager names active
// (_NET_ACTIVE_WINDOW) and the one the server gives the keys to (its input focus).
bool ActiveAndFocused(unsigned long window);

} // namespace corvex::testing::xserver
