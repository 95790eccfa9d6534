// The single panel's text configuration import (TextImportCommand does it; the window lends it
// its project handling) and the field codes on the open project.

#include "app/shell/QrMain.h"
#include "app/project/ProjectFiles.h"
#include "comms/SinglePanelCodes.h"
#include "comms/TextImportCommand.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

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

// The window's project handling as the text import sees it.
class MainTextImportProject final : public TextImportProject {
public:
    MainTextImportProject(TfrmMain& window, ProjectFiles& project) : m_window(window), m_project(project) {}
    bool CreateProject(const std::string& path) override
    {
        m_window.NewProject(path, 0);
        return m_project.IsOpen();
    }
    TNetwork& ImportNetwork() override { return m_window.GetNetwork(); }
    void DiscardProject() override { m_project.CloseProject(); }
    void KeepProject() override
    {
        m_window.SetModified(true);
        m_project.Save();
    }

private:
    TfrmMain& m_window;
    ProjectFiles& m_project;
};

} // namespace

bool TfrmMain::ImportTextConfig(const std::string& fileName)
{
    MainTextImportProject project(*this, *m_project);
    return ImportTextConfigFile(fileName, project);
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
