#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "platform/SingleInstance.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/NumberBoxes.h"
#include "widgets/PasteGuard.h"
#include "widgets/ProgramIcon.h"
#include "widgets/SlotGuard.h"

#include <optional>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // The arguments are judged before the window toolkit starts, so that help, version and a
    // wrong option need no display. They are the system's bytes: a project file's name need not
    // be valid text.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const corvex::StartRequest request = corvex::ReadStartArguments(arguments);
    if (const std::optional<int> exitCode = corvex::AnswerWithoutWindow(request))
        return *exitCode;

    const bool dialUpOnly = corvex::IsDialerProgramName(argv[0] ? argv[0] : "");
    corvex::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
    QApplication::setApplicationDisplayName("Corvex");
    corvex::UseProgramIcon();
    corvex::InstallKeyboardAccess(app);
    corvex::InstallPasteGuard(app);
    corvex::InstallTypedNumberLists(app);

    corvex::SingleInstance instance;
    if (const std::optional<int> exitCode = corvex::ClaimSingleInstance(instance))
        return *exitCode;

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
