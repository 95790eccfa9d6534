/*
 * Keeps a project's whole life inside one private temporary folder, without windows. ProjectBench
 * owns every object a ProjectFiles needs, and the member order in the header is the construction
 * order: dir comes first, so the settings file and the cache root can be placed inside it before
 * project takes references to them. makeProject builds, saves, reopens and re-saves a site, then
 * clears the view's records so that a test sees only its own steps. The free helpers unpack
 * archives into a scratch folder to read them, or to repack them changed, and edit CR LF text
 * files line by line.
 */
#include "support/gui/ProjectFixture.h"

#include "model/Edition.h"
#include "model/NodeIdentityView.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "platform/ZipArchive.h"
#include "support/SiteBuilder.h"

#include <QString>

#include <filesystem>

namespace corvex::testing {

namespace {

QString iniIn(const TempDir& dir)
{
    return QString::fromStdString(dir.file("settings.ini"));
}

} // namespace

ProjectBench::ProjectBench()
    : settings(iniIn(dir)), folders((dir.path() / "cache").string()), project(network, settings, folders, view)
{
    // Called here and again in the destructor, so each bench starts and ends with the edition
    // block reset.
    ResetEditionBlock();
    network.SetHost(&host);
    // projectPath puts files in this folder, so it has to exist before the first save.
    std::filesystem::create_directories(dir.path() / "projects");
}

ProjectBench::~ProjectBench()
{
    // Closes whatever a test left open while the network, settings and folders it uses still
    // exist.
    project.CloseProject();
    ResetEditionBlock();
}

std::string ProjectBench::projectPath(const std::string& name) const
{
    return (dir.path() / "projects" / name).string();
}

std::string ProjectBench::makeProject(const std::string& name)
{
    const std::string path = projectPath(name);
    // If the project cannot be created, the empty string is returned and nothing is saved.
    if (!project.NewProject(path, false))
        return {};
    BuildSmallSite(network);
    // Marked modified so that Save writes the freshly built site.
    project.SetModified(true);
    bool saved = project.Save() == SaveOutcome::Saved;
    project.CloseProject();
    if (saved) {
        // The second open and save pass the site through the model's load, so the file ends up as
        // a reopened site would leave it. The path is returned only if both saves gave Saved.
        project.OpenProject(path, false);
        project.SetModified(true);
        saved = project.IsOpen() && project.Save() == SaveOutcome::Saved;
        project.CloseProject();
    }
    // Clears what these opens and saves recorded, while keeping the taskbar flag.
    view.reset();
    return saved ? path : std::string();
}

std::string ProjectBench::firstPanelName()
{
    // With no node table, no live panels, or no identity record for the first panel, the result is
    // the empty string.
    const std::vector<int32_t> panels = network.Nodes ? network.Nodes->LivePanels() : std::vector<int32_t>{};
    const std::optional<NodeIdentityRecord> first = panels.empty() ? std::nullopt : network.Nodes->IdentityAt(panels.front());
    return first ? first->GetName() : std::string();
}

bool ProjectBench::renameFirstPanel(const std::string& name)
{
    const std::vector<int32_t> panels = network.Nodes ? network.Nodes->LivePanels() : std::vector<int32_t>{};
    // If there are no panels, this returns false without calling UpdateNode. Otherwise it returns
    // UpdateNode's own result.
    return !panels.empty() && network.Nodes->UpdateNode(panels.front(), [&](RecordBuffer& bytes) {
        NodeIdentitySetters::SetName(bytes, name);
    });
}

int ProjectBench::workFolderCount() const
{
    std::error_code ec;
    int count = 0;
    // The error_code form does not throw. A missing root gives an end iterator, so the count is 0.
    // Every entry is counted, files as well as folders.
    for (const auto& entry : std::filesystem::directory_iterator(folders.root(), ec)) {
        (void)entry;
        ++count;
    }
    return count;
}

std::map<std::string, std::string> ArchiveContents(const std::string& archivePath)
{
    TempDir scratch;
    std::map<std::string, std::string> contents;
    // If extraction fails, the map stays empty. Keys are the flat names extracted, and each is
    // read back from the scratch copy.
    const ZipExtractResult result = ZipArchive::extractFlat(archivePath, scratch.path().string());
    if (!result.Ok)
        return contents;
    for (const std::string& name : result.Extracted)
        contents[name] = ReadFileBytes(scratch.file(name));
    return contents;
}

std::vector<std::string> ArchiveNames(const std::string& archivePath)
{
    std::vector<ZipEntryInfo> entries;
    std::string error;
    std::vector<std::string> names;
    // If listing fails, the names stay empty and the error text is dropped.
    if (ZipArchive::list(archivePath, entries, error))
        for (const ZipEntryInfo& entry : entries)
            names.push_back(entry.Name);
    return names;
}

bool RewriteArchive(const std::string& source, const std::string& target,
                    const std::function<void(const std::string& folder, std::vector<std::string>& names)>& change)
{
    TempDir scratch;
    const ZipExtractResult result = ZipArchive::extractFlat(source, scratch.path().string());
    if (!result.Ok)
        return false;
    std::vector<std::string> names = result.Extracted;
    // change may edit the files, and reorder, drop or add names. Each name left in the list has to
    // be a file in the scratch folder, because it is packed from there.
    change(scratch.path().string(), names);
    std::vector<ZipSourceFile> files;
    for (const std::string& name : names)
        files.push_back({name, scratch.file(name)});
    std::string error;
    return ZipArchive::write(target, files, false, error);
}

void ReplaceLine(const std::string& path, int line, const std::string& text)
{
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (line >= 1 && static_cast<std::size_t>(line) <= lines.size())
        lines[static_cast<std::size_t>(line - 1)] = text;
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    WriteFileBytes(path, out);
}

} // namespace corvex::testing
