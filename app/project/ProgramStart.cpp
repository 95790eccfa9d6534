#include "app/project/ProgramStart.h"

#include "platform/SingleInstance.h"
#include "platform/WorkFolders.h"
#include "widgets/PromptService.h"

#include <QFile>

namespace corvex {

bool IsDialerProgramName(const std::string& programPath)
{
    const auto slash = programPath.find_last_of('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name == "dialer" || name == "dialer.exe";
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    if (arguments.isEmpty())
        return line;
    line.ProjectFile = QFile::encodeName(arguments[0]).toStdString();
    if (arguments.size() > 1)
        line.Action = arguments[1].toStdString();
    if (arguments.size() > 2)
        line.Third = arguments[2].toStdString();
    return line;
}

std::optional<int> ClaimSingleInstance(SingleInstance& instance)
{
    switch (instance.claim()) {
    case SingleInstance::Claim::AlreadyRunning:
        Prompts().message(MessageKind::Error, SingleInstance::AlreadyRunningText());
        return 0;
    case SingleInstance::Claim::Failed:
        qWarning("Corvex: %s", qPrintable(instance.errorString()));
        return std::nullopt;
    case SingleInstance::Claim::First:
        break;
    }
    return std::nullopt;
}

bool PrepareTemporaryProgramFolder(WorkFolders& folders, std::string& error, int* removed)
{
    const int count = folders.cleanLeftovers();
    if (removed)
        *removed = count;
    return folders.prepareRoot(error);
}

} // namespace corvex
