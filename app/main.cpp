/*
 * Sets the Qt application's names, shows the main window and runs the event loop.
 */
#include <QApplication>

#include "app/QrMain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
    corvex::TfrmMain window;
    window.show();
    return QApplication::exec();
}
