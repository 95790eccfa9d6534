#include "comms/TextImportCommand.h"

#include "comms/TextConfigImport.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/VNetwork.h"
#include "model/ProjectKind.h"
#include "platform/ChosenFile.h"
#include "widgets/PromptService.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace corvex {

namespace {

QString pathText(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

bool ImportTextConfigFile(const std::string& fileName, TextImportProject& project)
{
    namespace fs = std::filesystem;
    if (fileName.empty())
        return true;
    const std::string projectPath =
        fileName.size() >= 3 ? fileName.substr(0, fileName.size() - 3) + "prm" : fileName + ".prm";
    // Looked at before it is opened: a pipe or a pseudo-file would block the open or the read.
    if (const std::string refused = ChosenFileRefusal(fileName); !refused.empty()) {
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to import file:\r") + pathText(fileName) +
                                                  QStringLiteral("\r") + QString::fromStdString(refused));
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    std::error_code ec;
    if (!in || !fs::is_regular_file(fileName, ec)) {
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to import file:\r") + pathText(fileName));
        return false;
    }
    // The new project is written at once: one of that name is replaced only when the user
    // agrees, and comes back when the import fails.
    std::string keptCopy;
    if (fs::exists(projectPath, ec)) {
        const QString question = QStringLiteral("The project\r") + pathText(projectPath) +
                                 QStringLiteral("\ralready exists. Replace it with the imported configuration?");
        if (Prompts().ask(MessageKind::Confirmation, question, PromptButtons::YesNo) != PromptAnswer::Yes)
            return false;
        keptCopy = projectPath + ".before-import-" + std::to_string(::getpid());
        fs::copy_file(projectPath, keptCopy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            Prompts().message(MessageKind::Error, QStringLiteral("Unable to import file:\r") + pathText(fileName) +
                                                      QStringLiteral("\r") + QString::fromStdString(ec.message()));
            return false;
        }
    }
    auto restore = [&] {
        if (!keptCopy.empty())
            fs::rename(keptCopy, projectPath, ec);
    };
    // Whoever calls, the project made is a single-panel one: its file is a ".prm" file.
    if (!project.CreateProject(projectPath)) {
        restore();
        return false;
    }
    const TextImportResult result = ImportTextConfigLines(project.ImportNetwork(), in);
    if (!result.Ok) {
        // Nothing half-read is left behind: the project and the file it made go.
        project.DiscardProject();
        fs::remove(projectPath, ec);
        restore();
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to import file:\r") + pathText(fileName) +
                                                  QStringLiteral("\rLine %1: ").arg(result.Line) +
                                                  QString::fromStdString(result.Reason));
        return false;
    }
    if (!keptCopy.empty())
        fs::remove(keptCopy, ec);
    // The imported configuration is written into the project file straight away.
    project.KeepProject();
    if (!result.Checked.empty())
        project.ImportNetwork().Host().showLines(TNetwork::GateHeading, result.Checked);
    return true;
}

} // namespace corvex
