#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "platform/SingleInstance.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/SlotGuard.h"

#include <QFile>

int main(int argc, char* argv[])
{
    corvex::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
    QApplication::setApplicationDisplayName("Corvex");
    corvex::InstallKeyboardAccess(app);

    corvex::SingleInstance instance;
    if (const std::optional<int> exitCode = corvex::ClaimSingleInstance(instance))
        return *exitCode;

    const bool dialUpOnly = corvex::IsDialerProgramName(QFile::encodeName(QString::fromLocal8Bit(argv[0])).toStdString());
    corvex::TfrmMain window;
    QObject::connect(&instance, &corvex::SingleInstance::raiseRequested, &window,
                     &corvex::TfrmMain::raiseFromAnotherStart);
    window.ShowSplash();
    window.StartUp(corvex::ParseCommandLine(QApplication::arguments().mid(1)), dialUpOnly);
    window.FreeSplash();
    // "Exit" in the start dialog before the window was shown ends the program.
    if (window.ExitRequested())
        return 0;
    window.show();
    return QApplication::exec();
}
