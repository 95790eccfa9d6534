#pragma once
// Documents, folders and web addresses are handed to the desktop (its file manager, browser
// or the application registered for the file) through one function, never through a
// command string. A test installs an opener that records the address instead, so no test
// starts a program.

#include <QUrl>

#include <functional>

namespace corvex {

using DesktopOpener = std::function<bool(const QUrl&)>;

// True when the desktop accepted the address.
bool OpenOnDesktop(const QUrl& url);

// Installs another opener for the lifetime of this object, then puts the previous one back.
class DesktopOpenerOverride {
public:
    explicit DesktopOpenerOverride(DesktopOpener opener);
    ~DesktopOpenerOverride();
    DesktopOpenerOverride(const DesktopOpenerOverride&) = delete;
    DesktopOpenerOverride& operator=(const DesktopOpenerOverride&) = delete;

private:
    DesktopOpener m_previous;
};

} // namespace corvex
