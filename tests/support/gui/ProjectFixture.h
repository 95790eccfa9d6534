#pragma once
// Project handling without windows: a recording view, the whole set of objects a
// ProjectFiles needs inside one private temporary folder, and archive helpers to build
// damaged project files in code.

#include "app/project/ProjectFiles.h"
#include "model/ModelHost.h"
#include "model/VNetwork.h"
#include "platform/SettingsStore.h"
#include "platform/WorkFolders.h"
#include "support/TempDir.h"

#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvex::testing {

class RecordingProjectView : public ProjectView {
public:
    bool TaskbarPresent() override { return taskbar; }
    bool autoSaveBlocked() override { return blocked; }
    void showLoading(const QString& title, const QString& detail, const QString&) override
    {
        loading = true;
        loadingTitles.push_back(title);
    }
    void hideLoading() override { loading = false; }
    void setCaption(const QString& text) override { caption = text; }
    void modifiedChanged(bool modified) override { modifiedStates.push_back(modified); }
    void rebuildNavigator() override { ++navigatorBuilds; }
    void projectShown(bool newProject) override { ++shownCount; }
    void projectClosed() override { ++closedCount; }
    void notesLoaded(const std::string& bytes) override { notes = bytes; }
    void showStartPage() override { ++startPages; }
    void autoSaveHeldBack(const QString& path, const QString& why) override { heldBack.push_back(path + " " + why); }
    // Counts the steps under the please-wait window; the user asks the wait to stop at the step
    // numbered stopAtStep (from 1; 0: never).
    bool loadingStep(int64_t, int64_t) override
    {
        ++loadingSteps;
        return stopAtStep > 0 && loadingSteps >= stopAtStep;
    }
    // Forgets what was recorded (the test's own steps start here).
    void reset()
    {
        const bool keepTaskbar = taskbar;
        *this = RecordingProjectView();
        taskbar = keepTaskbar;
    }

    bool taskbar = true;
    bool blocked = false;
    bool loading = false;
    std::vector<QString> loadingTitles;
    QString caption;
    std::vector<bool> modifiedStates;
    int navigatorBuilds = 0;
    int shownCount = 0;
    int closedCount = 0;
    int startPages = 0;
    int loadingSteps = 0;
    int stopAtStep = 0;
    std::string notes;
    // Each auto-save held back: the file's name and why.
    std::vector<QString> heldBack;
};

class ProjectBench {
public:
    ProjectBench();
    ~ProjectBench();

    // A path in the test's project folder.
    std::string projectPath(const std::string& name) const;
    // A saved project file with the small site of the support builders, opened and saved once
    // more so that it is as the model's full check leaves a site; closed again, with the
    // view's records reset.
    std::string makeProject(const std::string& name);
    // The first live panel's name, and a change of it written to the panel table.
    std::string firstPanelName();
    bool renameFirstPanel(const std::string& name);
    // Working folders now present in the private root.
    int workFolderCount() const;

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    SettingsStore settings;
    WorkFolders folders;
    RecordingProjectView view;
    ProjectFiles project;
};

// The entries of an archive: bare name to bytes, and names in archive order.
std::map<std::string, std::string> ArchiveContents(const std::string& archivePath);
std::vector<std::string> ArchiveNames(const std::string& archivePath);

// Unpacks source, lets change edit the files (and the list of names to pack, in order) in a
// scratch folder, and writes them as a fresh archive to target.
bool RewriteArchive(const std::string& source, const std::string& target,
                    const std::function<void(const std::string& folder, std::vector<std::string>& names)>& change);

// Replaces line n (1-based) of a CR LF text file.
void ReplaceLine(const std::string& path, int line, const std::string& text);

} // namespace corvex::testing
