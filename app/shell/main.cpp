#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "platform/SingleInstance.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/ProgramIcon.h"
#include "widgets/SlotGuard.h"

#include <QFile>
#include <QStringList>

#include <optional>

int main(int argc, char* argv[])
{
    // The help and the version are answered before the window toolkit starts, so they need
    // no display. Unknown options are judged once the toolkit has taken out its own.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> exitCode = corvex::AnswerWithoutWindow(corvex::ReadStartArguments(arguments, false)))
        return *exitCode;

    corvex::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
    QApplication::setApplicationDisplayName("Corvex");
    const corvex::StartRequest request = corvex::ReadStartArguments(QApplication::arguments().mid(1));
    if (const std::optional<int> exitCode = corvex::AnswerWithoutWindow(request))
        return *exitCode;
    corvex::UseProgramIcon();
    corvex::InstallKeyboardAccess(app);

    corvex::SingleInstance instance;
    if (const std::optional<int> exitCode = corvex::ClaimSingleInstance(instance))
        return *exitCode;

    const bool dialUpOnly = corvex::IsDialerProgramName(QFile::encodeName(QString::fromLocal8Bit(argv[0])).toStdString());
    corvex::TfrmMain window;
    QObject::connect(&instance, &corvex::SingleInstance::raiseRequested, &window,
                     &corvex::TfrmMain::raiseFromAnotherStart);
    window.ShowSplash();
    window.StartUp(request.Line, dialUpOnly);
    window.FreeSplash();
    // "Exit" in the start dialog before the window was shown ends the program.
    if (window.ExitRequested())
        return 0;
    window.show();
    return QApplication::exec();
}
