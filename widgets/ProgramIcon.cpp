/*
 * Builds the program's icon from built-in pictures, one for each size from 16 to 256 pixels, then
 * sets it for every window along with the desktop entry name.
 */
#include "widgets/ProgramIcon.h"

#include <QApplication>
#include <QString>

namespace corvex {

QIcon ProgramIcon()
{
    QIcon icon;
    // Both %1 take the same size, so 32 names the file under 32x32 and is added as a 32 by 32
    // picture.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/corvex/hicolor/%1x%1/apps/corvex.png").arg(size), QSize(size, size));
    return icon;
}

void UseProgramIcon()
{
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopEntryName));
}

} // namespace corvex
