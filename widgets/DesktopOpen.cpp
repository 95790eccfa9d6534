/*
 * Opens an address through the opener a DesktopOpenerOverride has installed, or else through
 * QDesktopServices; an invalid address returns false before either is tried.
 */
#include "widgets/DesktopOpen.h"

#include <QDesktopServices>

namespace corvex {

namespace {

DesktopOpener& installedOpener()
{
    static DesktopOpener opener;
    return opener;
}

} // namespace

bool OpenOnDesktop(const QUrl& url)
{
    if (!url.isValid())
        return false;
    // An empty std::function tests false, so without an override the desktop handles the address.
    if (const DesktopOpener& opener = installedOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

DesktopOpenerOverride::DesktopOpenerOverride(DesktopOpener opener) : m_previous(std::move(installedOpener()))
{
    installedOpener() = std::move(opener);
}

DesktopOpenerOverride::~DesktopOpenerOverride()
{
    installedOpener() = std::move(m_previous);
}

} // namespace corvex
