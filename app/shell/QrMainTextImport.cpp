// The single panel's text configuration import and the field codes on the open project.

#include "app/shell/QrMain.h"
#include "app/project/ProjectFiles.h"
#include "widgets/PromptService.h"
#include "comms/SinglePanelCodes.h"
#include "comms/TextConfigImport.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace corvex {

namespace {

QString pathText(const std::string& path)
{
    return QString::fromStdString(path);
}

// The panel and loop of a single-panel project: its first node and that node's first loop.
SinglePanelPlace singlePanelPlace(TNetwork& network)
{
    SinglePanelPlace place{network};
    if (network.Nodes && network.Nodes->IsOpen() && network.Nodes->First()) {
        place.Node = network.Nodes->CurrentRecord();
        if (network.Nodes->Loops->FindFirst(place.Node))
            place.Loop = network.Nodes->Loops->CurrentRecord();
    }
    return place;
}

} // namespace

bool TfrmMain::ImportTextConfig(const std::string& fileName)
{
    namespace fs = std::filesystem;
    if (fileName.empty())
        return true;
    const std::string projectPath =
        fileName.size() >= 3 ? fileName.substr(0, fileName.size() - 3) + "prm" : fileName + ".prm";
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
    // Whoever calls, the project made is a single-panel one.
    SetNetworkType(1);
    NewProject(projectPath, 0);
    if (!m_project->IsOpen()) {
        restore();
        return false;
    }
    const TextImportResult result = ImportTextConfigLines(*Network, in);
    if (!result.Ok) {
        // Nothing half-read is left behind: the project and the file it made go.
        m_project->CloseProject();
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
    SetModified(true);
    m_project->Save();
    return true;
}

std::string TfrmMain::SounderVolumeToCode(int32_t dba)
{
    const SinglePanelPlace place = singlePanelPlace(*Network);
    const int32_t nodeDefault =
        place.Node >= 0 && Network->Nodes->Read(place.Node) ? Network->Nodes->Buffer().getInt16(NodeField::DefaultVolume) : 0;
    return corvex::SounderVolumeToCode(dba, nodeDefault);
}

int32_t TfrmMain::EncodeInputFunction(int32_t subAddress)
{
    return corvex::EncodeInputFunction(*Network, subAddress);
}

int32_t TfrmMain::ParseDeviceCode(const std::string& line, bool whole)
{
    const SinglePanelPlace place = singlePanelPlace(*Network);
    const char protocol = place.Node >= 0 && Network->Nodes->Read(place.Node) ? Network->Nodes->GetProtocol() : 'H';
    return corvex::ParseDeviceCode(line, whole, protocol).value_or(-1);
}

bool TfrmMain::ParseDeviceLine(const std::string& line, int32_t subAddress, int32_t mode)
{
    return corvex::ParseDeviceLine(singlePanelPlace(*Network), line, subAddress,
                                   mode == 0 ? FieldMode::File : FieldMode::Line)
        .Ok;
}

uint8_t TfrmMain::EncodeDeviceFlags(int32_t deviceRecord, int32_t subAddress)
{
    return corvex::EncodeDeviceFlags(*Network, deviceRecord, subAddress);
}

bool TfrmMain::ParseLocalIOLine(int32_t point, const std::string& line, int32_t mode)
{
    return corvex::ParseLocalIOLine(singlePanelPlace(*Network), point, line,
                                    mode == 0 ? FieldMode::File : FieldMode::Line);
}

uint8_t TfrmMain::EncodeLocalIOFlags(int32_t record)
{
    return corvex::EncodeLocalIOFlags(*Network, record);
}

} // namespace corvex
