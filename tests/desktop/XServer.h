#pragma once
// The few calls of the X server the desktop tests make, kept apart: the X headers' macros
// (None, KeyRelease, ...) would clash with the window toolkit's names in any other source.

#include <Qt>

namespace corvex::testing::xserver {

// Whether the program talks to an X server.
bool Connected();
// Presses or releases key through the server's test extension; false for a key it cannot send.
bool FakeKey(Qt::Key key, bool press);
// Moves the pointer to the screen point (x, y); presses or releases a button (1 left, 2 middle,
// 3 right) there.
void FakeMotion(int x, int y);
void FakeButton(int button, bool press);
// Whether any program owns the selection (primary: the one a middle click pastes) or the
// clipboard.
bool SelectionOwned(bool primary);

} // namespace corvex::testing::xserver
