// The single panel's text configuration import (TextImportCommand does it; the window lends it
// its project handling).

#include "app/shell/QrMain.h"
#include "app/project/ProjectFiles.h"
#include "comms/TextImportCommand.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The window's project handling as the text import sees it.
class MainTextImportProject final : public TextImportProject {
public:
    MainTextImportProject(TfrmMain& window, ProjectFiles& project) : m_window(window), m_project(project) {}
    bool CreateProject(const std::string& path) override
    {
        m_path = path;
        m_window.NewProject(path, false);
        return m_project.IsOpen();
    }
    TNetwork& ImportNetwork() override { return m_window.GetNetwork(); }
    void DiscardProject() override { m_project.CloseProject(); }
    void KeepProject() override
    {
        m_window.SetModified(true);
        m_project.Save();
        // The project made is what the user opens next time, not the text it came from.
        m_project.AddRecentFile(m_path);
    }

private:
    TfrmMain& m_window;
    ProjectFiles& m_project;
    std::string m_path;
};

} // namespace

bool TfrmMain::ImportTextConfig(const std::string& fileName)
{
    MainTextImportProject project(*this, *m_project);
    return ImportTextConfigFile(fileName, project);
}

} // namespace corvex
