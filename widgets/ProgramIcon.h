#pragma once
// The program's icon: a fire-alarm control panel on its loop of networked devices, in the
// sizes desktops ask for (16 to 256 pixels). Set once at start, it is the icon of every
// window; the same pictures are installed in the icon theme under the name "corvex".

#include <QIcon>

namespace corvex {

// The desktop entry's name without ".desktop", which is also the icon's name in the theme.
inline constexpr const char* DesktopEntryName = "corvex";

// The built-in icon with every size; null only when the pictures were not built in.
QIcon ProgramIcon();

// Gives every window the icon and tells the desktop which entry the windows belong to (a
// Wayland desktop finds the icon through it).
void UseProgramIcon();

} // namespace corvex
