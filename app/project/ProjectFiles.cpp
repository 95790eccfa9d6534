#include "app/project/ProjectFiles.h"

#include "model/IOModView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VTest.h"

#include "app/project/RecentFiles.h"
#include "model/Edition.h"
#include "model/MessageKind.h"
#include "model/IOModuleTypes.h"
#include "model/ModelHost.h"
#include "model/ProjectKind.h"
#include "model/RecordFile.h"
#include "model/TextHelpers.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/BareName.h"
#include "platform/ChosenFile.h"
#include "platform/FileWrite.h"
#include "platform/SettingsStore.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// The system's reason a write in the working folder failed, and what the user can do about it:
// a full disk or a used-up quota is not a damaged project, and freeing space lets the same save
// go through. Empty when the system gave no reason.
std::string WorkingFolderRefusal(int error, const std::string& folder)
{
    if (error == 0)
        return {};
    std::string words = std::string(" The system said: ") + std::strerror(error) + ".";
    if (error == ENOSPC || error == EDQUOT)
        words += " Free space on the disk that holds " + folder + ", then save again.";
    else if (error == EACCES || error == EPERM || error == EROFS)
        words += " Check that you may write in " + folder + ".";
    return words;
}

// The extinguishant module: a panel carrying it belongs to another product.
constexpr int32_t ExtinguishantIOAddress = 32;
// A notes file far larger than this is not a notes file; it is still packed as it is.
constexpr int32_t MaxBackupNumber = 999;
constexpr int32_t MaxRepairPasses = 4;

QString pathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString title()
{
    return storedToQString(ProductTitle());
}

// The window caption of an open project: the same whether the project was just made (by New
// or a text import) or opened from its file, so a single-panel project reads as one throughout.
QString projectCaption(const TNetwork& network, const std::string& path)
{
    const QString kind = network.SinglePanelProject() ? QStringLiteral(" Primo") : QString();
    return title() + kind + QStringLiteral(" - ") + pathText(path);
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string withExtension(const std::string& path, const std::string& ext)
{
    const std::string name = fileNameOf(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return path + ext;
    return path.substr(0, path.size() - (name.size() - dot)) + ext;
}

// Why a project file of this bare name could not be packed and opened again; empty when it
// can. The archive keeps only bare names, and the header names the tables after its own name.
std::string storedNameProblem(const std::string& bareName)
{
    if (bareName.empty() || bareName == "." || bareName == "..")
        return "The file name is not a project file name.";
    if (bareName.find_first_of("\\:") != std::string::npos)
        return "A project file name may not contain \"\\\" or \":\".";
    const std::string headerName = withExtension(bareName, ".vqr");
    if (!IsSafeBareName(bareName) || !IsSafeBareName(headerName))
        return "The file name is too long.";
    return TableNamesProblem(headerName);
}

// A new site is named after its file. The file name is the file system's bytes (UTF-8), the
// site name stored text, so the name the model took from the file is converted here, once. A
// character the stored text cannot hold becomes "?" and the user is told: the file name was
// typed in a file dialog, which cannot refuse it.
std::string storedSiteName(const std::string& fromFile, QString& unstorable)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(fromFile));
    unstorable.clear();
    for (QString rest = name; const std::optional<char32_t> code = firstUnstorable(rest);) {
        const QString character = QString::fromUcs4(&*code, 1);
        if (!unstorable.contains(character))
            unstorable += character;
        rest = rest.mid(rest.indexOf(character) + character.size());
    }
    return qStringToStored(name);
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QString joinLines(std::initializer_list<QString> lines)
{
    QStringList list(lines);
    return list.join(QLatin1Char('\r'));
}

bool isTableOpenFailure(int32_t code)
{
    return OpenCodeOf(code).TablesFailed;
}

} // namespace

ProjectFiles::ProjectFiles(TNetwork& network, SettingsStore& settings, WorkFolders& folders, ProjectView& view)
    : m_network(network), m_settings(settings), m_folders(folders), m_view(view)
{
    setArchiveWriter({});
    setConfigurationOpener({});
}

void ProjectFiles::setArchiveWriter(ArchiveWriter writer)
{
    if (writer) {
        m_writeArchive = std::move(writer);
        return;
    }
    m_writeArchive = [](const std::string& archivePath, const std::vector<ZipSourceFile>& files,
                        const std::vector<std::string>& kept, std::string& error) {
        return ZipArchive::write(archivePath, files, kept, error);
    };
}

void ProjectFiles::setConfigurationOpener(ConfigurationOpener opener)
{
    if (opener) {
        m_openConfiguration = std::move(opener);
        return;
    }
    m_openConfiguration = [](TNetwork& network, const std::string& header, const std::string& project,
                             const std::string& notes, bool quick) {
        return network.OpenConfiguration(header, project, notes, quick);
    };
}

QString ProjectFiles::OpenErrorText(int32_t code)
{
    return QString::fromLatin1(OpenCodeOf(code).Text);
}

ProjectFiles::OpenErrorPath ProjectFiles::OpenErrorPathOf(int32_t code)
{
    return OpenCodeOf(code).Kind;
}

QString ProjectFiles::MemoryErrorText()
{
    return QStringLiteral("Memory / Data Error\n\rCorvex may be low on memory which can be increased using the "
                          "options menu, or the disk may be full or write protected.");
}

std::string ProjectFiles::BackupPathFor(const std::string& fileName)
{
    std::error_code ec;
    const std::string first = fileName + ".bak";
    if (!std::filesystem::exists(std::filesystem::symlink_status(first, ec)))
        return first;
    for (int32_t n = 1; n <= MaxBackupNumber; ++n) {
        const std::string candidate = fileName + "." + std::to_string(n) + ".bak";
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
            return candidate;
    }
    return {};
}

// ---- Modified state ----------------------------------------------------------------------

void ProjectFiles::SetModified(bool modified)
{
    m_modified = modified;
    m_view.modifiedChanged(modified);
}

// ---- Notes -------------------------------------------------------------------------------

void ProjectFiles::LoadNotes()
{
    m_notes.clear();
    m_notesChanged = false;
    m_notesHeldBack = false;
    const std::string path = m_network.NotesPath;
    std::error_code ec;
    if (!path.empty() && isRegularFile(path)) {
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        std::ifstream in;
        if (!ec && size <= MaxNotesBytes)
            in.open(path, std::ios::binary);
        if (in.is_open()) {
            m_notes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            // A notes file the page cannot show is kept byte for byte: an empty page must never
            // be saved over it.
            m_notesHeldBack = true;
            m_view.notesHeldBack(path);
        }
    }
    m_view.notesLoaded(m_notes);
}

void ProjectFiles::SetNotesBytes(std::string bytes)
{
    if (m_notesHeldBack)
        return;
    m_notes = std::move(bytes);
    m_notesChanged = true;
}

bool ProjectFiles::SaveNotes()
{
    std::string path = m_network.NotesPath;
    if (path.empty())
        path = m_network.Folder + "Notes.txt";
    else
        path = ResolveInFolder(folderOf(path), fileNameOf(path));
    m_network.NotesPath = path;
    // Until the notes page hands over a document, the file keeps the bytes it was opened with.
    if (!m_notesChanged && isRegularFile(path))
        return true;
    // Written whole beside the old notes and renamed over them: every step is checked, so a
    // failed write can never leave an empty or cut notes file to be packed.
    const std::string temp = temporaryPathBeside(path);
    if (!WriteWholeFile(temp, m_notes)) {
        std::remove(temp.c_str());
        return false;
    }
    return replaceFileAtomically(temp, path);
}

// ---- Recent files ------------------------------------------------------------------------

void ProjectFiles::AddRecentFile(const std::string& fileName)
{
    // Only a project that is open (opened or just created) is listed.
    if (!m_open)
        return;
    m_settings.addRecentFile(fileName, RecentSummaryText(m_network, LastOpenedNow()));
    m_view.loadRecentFiles(false);
}

// ---- New ---------------------------------------------------------------------------------

namespace {

// Spaces at either end of a typed name are no part of it: a file "site .qsn" or " site.qsn"
// could not be told from "site.qsn" in a list, and the next Open would not find it by name.
std::string trimmedName(const std::string& name)
{
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string WithProjectExtension(const std::string& path, const std::string& ext)
{
    const std::string own = "." + ext;
    const std::string folder = path.substr(0, path.size() - fileNameOf(path).size());
    std::string name = trimmedName(fileNameOf(path));
    if (name.empty())
        return path + own;
    const std::string found = LowerFileExt(name);
    const bool network = own == ".qsn" || own == ".qsv";
    const bool ofTheType = found == own || (network && (found == ".qsn" || found == ".qsv"));
    if (ofTheType) {
        // The space typed before a dialog added the extension ("site " + ".qsn").
        const std::string stem = trimmedName(name.substr(0, name.size() - found.size()));
        // A name that is nothing but the extension has no name before it.
        if (!stem.empty())
            return folder + stem + name.substr(name.size() - found.size());
    }
    return folder + name + own;
}

std::optional<std::string> ProjectFileToWrite(const std::string& chosen, const std::string& ext)
{
    const std::string file = WithProjectExtension(chosen, ext);
    if (file == chosen || !std::filesystem::exists(std::filesystem::path(file)))
        return file;
    const QString question = joinLines({pathText(file) + QStringLiteral(" already exists."),
                                        QStringLiteral("Do you want to replace it?")});
    if (Prompts().ask(MessageKind::Warning, question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return std::nullopt;
    return file;
}

bool ProjectFiles::NewProject(const std::string& fileName, bool lite)
{
    // A project left open by the caller is not merged into the new one.
    if (!m_workFolder.empty()) {
        discardWorkingCopy();
        m_open = false;
    }
    bool created = false;
    std::string error;
    const std::string bareName = fileNameOf(fileName);
    // A name the project could not be stored under and opened again is refused before
    // anything is made, and the message says why.
    const std::string problem = storedNameProblem(bareName);
    if (problem.empty()) {
        if (const std::optional<std::string> folder = m_folders.createWorkFolder(error)) {
            m_workFolder = *folder;
            m_currentPath = m_workFolder + "/" + bareName;
            const std::string headerPath = withExtension(m_currentPath, ".vqr");
            const std::string notesPath = m_workFolder + "/Notes.txt";
            created = m_network.CreateConfiguration(headerPath, fileName, notesPath, lite);
        }
    }
    QString unstorable;
    if (created)
        m_network.SiteName = storedSiteName(m_network.SiteName, unstorable);
    m_notes.clear();
    m_notesChanged = true;
    if (!problem.empty()) {
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unable to create the project:"), pathText(fileName),
                                     pathText(problem)}));
    } else if (created) {
        m_view.setCaption(projectCaption(m_network, m_network.ProjectPath));
        m_view.rebuildNavigator();
        m_open = true;
        m_view.applyAutoSaveInterval();
        // The project file is written at once, whole: a file of that name is replaced.
        if (saveProject(ArchiveKind::Fresh) == SaveOutcome::Saved)
            SetModified(false);
        if (!unstorable.isEmpty())
            Prompts().message(MessageKind::Information,
                              QStringLiteral("The site is named \"%1\": the panels cannot show \"%2\" of the file name, "
                                             "so each became \"?\". Site Details changes the name.")
                                  .arg(storedToQString(m_network.SiteName), unstorable));
    } else {
        Prompts().message(MessageKind::Error, MemoryErrorText());
    }
    if (!created)
        discardWorkingCopy();
    m_view.updateCommandState();
    if (created && m_open)
        m_view.projectShown(true);
    return created;
}

// ---- Open --------------------------------------------------------------------------------

void ProjectFiles::OpenProject(const std::string& fileName, bool quickLoad)
{
    m_quickLoad = quickLoad;
    struct HeldWindow {
        explicit HeldWindow(ProjectView& view) : view(view) { view.holdWindowState(true); }
        ~HeldWindow() { view.holdWindowState(false); }
        ProjectView& view;
    } held(m_view);
    CloseProject();
    m_view.loadRecentFiles(false);
    m_view.clearProjectView();
    m_notes.clear();
    m_view.updateCommandState();

    // Looked at before anything opens it: a pipe or a pseudo-file would block the read. A file
    // that is not there opens nothing.
    const ChosenFileKind kind = ChosenFileKindOf(fileName);
    if (kind == ChosenFileKind::Missing)
        return;
    if (kind != ChosenFileKind::Readable) {
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unable to open file:"), pathText(fileName),
                                     QString::fromStdString(ChosenFileRefusal(fileName))}));
        m_view.showStartPage();
        return;
    }
    if (IsReadOnlyFile(fileName)) {
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unable to open file:"), pathText(fileName),
                                     QStringLiteral("The file is Read Only")}));
        m_view.showStartPage();
        return;
    }

    // An open only reads the file: stopped, it closes what it has opened and leaves no project.
    m_view.showLoading(QStringLiteral("Loading Project, Please Wait..."), QStringLiteral("Please Wait..."), {});
    bool upgraded = false;
    const std::optional<int32_t> result = unpackAndOpen(fileName, quickLoad, upgraded);
    if (!result || m_view.loadingStep(0, 0)) {
        failOpen();
        return;
    }
    handleOpenResult(fileName, *result, upgraded);
}

std::optional<int32_t> ProjectFiles::unpackAndOpen(const std::string& fileName, bool quickLoad, bool& upgraded)
{
    const QString corrupt = joinLines({QStringLiteral("Unable to open file:"), pathText(fileName),
                                       QStringLiteral("The file may be corrupt or incompatible")});
    discardWorkingCopy();
    std::string error;
    const std::optional<std::string> folder = m_folders.createWorkFolder(error);
    if (!folder) {
        m_view.hideLoading();
        Prompts().message(MessageKind::Error, joinLines({QStringLiteral("Unable to open file:"), pathText(fileName),
                                                         pathText(error)}));
        return std::nullopt;
    }
    m_workFolder = *folder;
    m_currentPath = fileName;

    // The file is read once: the bytes unpacked are the bytes hashed (on a thread of their own,
    // beside the unpack and the check), so a change made on disk after this read counts as a
    // change at the next save.
    const ZipExtractResult unpacked = unpackRemembering(fileName);
    std::string headerPath;
    std::string notesPath;
    if (unpacked.Ok) {
        m_entryNames = unpacked.EntryNames;
        for (const std::string& name : unpacked.EntryNames)
            if (std::find(unpacked.Extracted.begin(), unpacked.Extracted.end(), name) != unpacked.Extracted.end())
                m_unpackedEntries.push_back(name);
        for (const std::string& name : unpacked.Extracted) {
            const std::string ext = LowerFileExt(name);
            if (headerPath.empty() && ext == ".vqr")
                headerPath = m_workFolder + "/" + name;
            else if (notesPath.empty() && ext == ".txt")
                notesPath = m_workFolder + "/" + name;
        }
    }

    switch (unpacked.Ok && !headerPath.empty() ? TNetwork::ReadHeaderVersion(headerPath) : 2) {
    case 0:
        break;
    case 1: {
        const QString question =
            QStringLiteral("The file: \"") + pathText(fileName) + QStringLiteral("\" was created with an earlier version of ") +
            title() + QStringLiteral("\r\rWould you like to upgrade the file to the latest version ?\r") +
            QStringLiteral("note: This may render the file incompatible with previous versions of ") + title();
        if (Prompts().ask(MessageKind::Confirmation, question, PromptButtons::YesNo) != PromptAnswer::Yes) {
            m_view.hideLoading();
            m_view.showStartPage();
            return std::nullopt;
        }
        if (!m_network.ImportOldVersion(headerPath)) {
            Prompts().message(MessageKind::Error,
                              joinLines({QStringLiteral("Unable to upgrade file:"), pathText(fileName)}));
            return std::nullopt;
        }
        upgraded = true;
        break;
    }
    default:
        m_view.hideLoading();
        // A working folder that refused the contents (a full disk, no permission) is the
        // reason, said as the system says it: the file itself is not to blame.
        if (!unpacked.Ok && unpacked.FolderErrno != 0)
            Prompts().message(MessageKind::Error,
                              joinLines({QStringLiteral("Unable to open file:"), pathText(fileName),
                                         QStringLiteral("The working folder could not take the project's files: ") +
                                             QString::fromLocal8Bit(std::strerror(unpacked.FolderErrno)) +
                                             QStringLiteral(". The file itself was not changed.")}));
        else
            Prompts().message(MessageKind::Error, corrupt);
        return std::nullopt;
    }

    try {
        // A converted file enters the project from outside: it takes the full check whatever
        // the quick-load setting, and the check lists everything it changed.
        m_network.ListCheckChanges = upgraded;
        const auto result = m_openConfiguration(m_network, headerPath, fileName, notesPath, quickLoad && !upgraded);
        m_network.ListCheckChanges = false;
        return result;
    } catch (...) {
        m_network.ListCheckChanges = false;
        // An open that breaks down ends quietly; the caller closes what it left open.
        return std::nullopt;
    }
}

bool ProjectFiles::carriesExtinguishantModule()
{
    TNetNode* nodes = m_network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Modules)
        return false;
    const TIOModule& modules = *nodes->Modules;
    for (const int32_t panel : nodes->LivePanels())
        for (const int32_t n : modules.OfNode(panel)) {
            // The panel's first live module at that address decides, as a find by address does.
            const std::optional<IOModuleRecord> module = modules.at(n);
            if (!module || module->GetIOAddress() != ExtinguishantIOAddress)
                continue;
            if (module->GetModuleType() == ExtinguishantModuleType)
                return true;
            break;
        }
    return false;
}

void ProjectFiles::handleOpenResult(const std::string& fileName, int32_t result, bool upgraded)
{
    if (carriesExtinguishantModule()) {
        m_view.hideLoading();
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Error - Brenlow Nitrava Premier File. This is the Incorrect Version of Corvex."));
        failOpen();
        return;
    }
    switch (OpenErrorPathOf(result)) {
    case OpenErrorPath::None:
        openSucceeded(fileName, upgraded);
        return;
    case OpenErrorPath::PlainError:
        m_view.hideLoading();
        Prompts().message(MessageKind::Error, QStringLiteral("Error! ") + OpenErrorText(result));
        failOpen();
        return;
    case OpenErrorPath::Unrecoverable:
        m_view.hideLoading();
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unrecoverable Errors in file:"), pathText(fileName)}));
        failOpen();
        return;
    case OpenErrorPath::RepairOffered: {
        const QString question = QStringLiteral("Error! \r") + pathText(fileName) + QStringLiteral("\rError code = ") +
                                 OpenErrorText(result) + QStringLiteral("\rAttempt to Repair Config...");
        if (Prompts().ask(MessageKind::Confirmation, question, PromptButtons::YesNo) != PromptAnswer::Yes) {
            failOpen();
            return;
        }
        repair(fileName, result, upgraded);
        return;
    }
    }
}

void ProjectFiles::openSucceeded(const std::string& fileName, bool upgraded)
{
    m_open = true;
    m_view.setCaption(projectCaption(m_network, m_currentPath));
    m_view.rebuildNavigator();
    if (m_view.loadingStep(0, 0)) {
        // Stopped by the user: no half-open project stays, and the file was only read.
        failOpen();
        return;
    }
    AddRecentFile(fileName);
    FinishOpen(upgraded);
    warnUnkeptEntries(fileName);
}

void ProjectFiles::warnUnkeptEntries(const std::string& fileName)
{
    // A save keeps the entries of the file that the program does not use; one it cannot
    // carry over in any form is left out then, and the user hears of it now, not never.
    std::vector<std::string> written{fileNameOf(m_network.HeaderPath), fileNameOf(m_network.NotesPath)};
    for (const std::string& name : m_network.TableFileNames())
        written.push_back(name);
    std::vector<ZipRefusal> dropped;
    std::string error;
    if (!ZipArchive::unkeptEntries(fileName, written, dropped, error) || dropped.empty())
        return;
    QStringList lines{QStringLiteral("These entries of the file:"), pathText(fileName),
                      QStringLiteral("cannot be kept and will be left out when the project is saved:")};
    for (const ZipRefusal& entry : dropped)
        lines << QString::fromStdString(entry.EntryName) + QStringLiteral(" (") + QString::fromStdString(entry.Reason) +
                     QStringLiteral(")");
    Prompts().message(MessageKind::Warning, lines.join(QLatin1Char('\r')));
}

void ProjectFiles::FinishOpen(bool upgraded)
{
    m_view.updateCommandState();
    m_view.hideLoading();
    LoadNotes();
    m_view.applyAutoSaveInterval();
    m_view.projectShown(false);
    // An upgraded project is not yet saved in the new form; one whose navigator repaired
    // entries while it was built is changed already.
    // A project whose check put values back differs from its file until it is saved.
    SetModified(upgraded || m_modified || m_network.CheckChangedProject);
    m_quickLoad = false;
    m_repairCounter = 0;
}

void ProjectFiles::failOpen()
{
    CloseProject();
    m_view.updateCommandState();
    m_repairCounter = 0;
    m_view.hideLoading();
}

// ---- Repair ------------------------------------------------------------------------------

void ProjectFiles::repair(const std::string& fileName, int32_t code, bool upgraded)
{
    // The repair rewrites the user's file: its original is kept beside it first.
    m_lastBackup = BackupPathFor(fileName);
    const bool backedUp = !m_lastBackup.empty() &&
                          QFile::copy(pathText(fileName), pathText(m_lastBackup));
    if (!backedUp) {
        m_lastBackup.clear();
        m_view.hideLoading();
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unable to Repair file:"), pathText(fileName),
                                     QStringLiteral("No backup copy of the file could be made, so it was left as it was.")}));
        failOpen();
        return;
    }
    const QString keptAt = joinLines({QStringLiteral("The original file was kept as:"), pathText(m_lastBackup)});
    auto fail = [&] {
        m_view.hideLoading();
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unable to Repair file:"), pathText(fileName), keptAt}));
        failOpen();
    };
    // Re-opens the repacked file; the result code, or nothing when it did not get that far.
    auto reopen = [&]() -> std::optional<int32_t> {
        bool ignored = false;
        const std::optional<int32_t> result = unpackAndOpen(fileName, false, ignored);
        if (result && isTableOpenFailure(*result))
            return std::nullopt;
        return result;
    };

    m_open = true;
    // The check after a repair may mend more itself (it deletes a base sounder without its
    // host, answering 14): the repair then runs again on what it left, until the check is
    // clean, stops changing the file, or the passes run out.
    std::string packed;
    for (int32_t pass = 1;; ++pass) {
        if (code == 15) {
            if (!RepackProject(fileName, false) || !reopen()) {
                fail();
                return;
            }
        }
        if (!RepairDeviceChain(fileName) || !RepackProject(fileName, true)) {
            fail();
            return;
        }
        const std::optional<int32_t> result = reopen();
        if (!result || carriesExtinguishantModule()) {
            fail();
            return;
        }
        if (OpenErrorPathOf(*result) == OpenErrorPath::None)
            break;
        std::string bytes;
        {
            std::ifstream in(fileName, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (OpenErrorPathOf(*result) != OpenErrorPath::RepairOffered || pass >= MaxRepairPasses || bytes == packed) {
            fail();
            return;
        }
        packed = std::move(bytes);
        code = *result;
    }
    openSucceeded(fileName, upgraded);
    Prompts().message(MessageKind::Information,
                      joinLines({QStringLiteral("The file was repaired:"), pathText(fileName), keptAt}));
}

bool ProjectFiles::RepackProject(const std::string& fileName, bool compact)
{
    if (compact)
        m_network.CompactDevices();
    else
        m_network.RecountPoints();
    const bool flushed = m_network.Flush();
    std::vector<ZipSourceFile> files;
    std::string error;
    const bool collected = collectArchiveFiles(files, error);
    m_network.CloseAll();
    if (!flushed || !collected)
        return false;
    m_currentPath = fileName;
    const std::vector<std::string> kept = keptEntries(ArchiveKind::KeepOtherEntries, files);
    const bool written = m_writeArchive(fileName, files, kept, error);
    if (written)
        rememberOnDisk(fileName);
    return written;
}

bool ProjectFiles::RepairDeviceChain(const std::string& fileName)
{
    (void)fileName;
    m_network.WriteHeader();
    try {
        const TNetwork::DeviceChainRepair repaired = m_network.RepairDeviceChain();
        m_repairCounter = repaired.Breaks;
        return repaired.Done;
    } catch (...) {
        return false;
    }
}

// ---- Save --------------------------------------------------------------------------------

bool ProjectFiles::tablesOpen() const
{
    const TNetwork& n = m_network;
    return n.Nodes && n.Nodes->IsOpen() && n.Actions && n.Actions->IsOpen() && n.Disablements &&
           n.Disablements->IsOpen() && n.Tests && n.Tests->IsOpen() && n.Groups && n.Groups->IsOpen() && n.Areas &&
           n.Areas->IsOpen() && n.ModeChanges && n.ModeChanges->IsOpen();
}

bool ProjectFiles::collectArchiveFiles(std::vector<ZipSourceFile>& files, std::string& error) const
{
    // Everything is packed from the working folder, whatever lies beside the project file.
    const std::string folder = m_network.Folder;
    auto add = [&](const std::string& name) {
        if (!IsSafeBareName(name)) {
            error = "\"" + name + "\" is not a file name of this project";
            return false;
        }
        const std::string path = ResolveInFolder(folder, name);
        if (!isRegularFile(path)) {
            error = "The file " + name + " is missing from the working folder";
            return false;
        }
        files.push_back({fileNameOf(path), path});
        return true;
    };
    files.clear();
    if (!add(fileNameOf(m_network.HeaderPath)) || !add(fileNameOf(m_network.NotesPath)))
        return false;
    for (const std::string& name : m_network.TableFileNames()) {
        if (!add(name))
            return false;
    }
    return true;
}

std::vector<std::string> ProjectFiles::keptEntries(ArchiveKind kind, std::vector<ZipSourceFile>& files) const
{
    // A fresh archive keeps nothing; a save keeps the file's entries this project read and no
    // other: after another copy of the program saved its own project into the file, a replace
    // writes this project's entries only.
    if (kind == ArchiveKind::Fresh)
        return {};
    std::vector<ZipEntryInfo> now;
    std::string error;
    if (!ZipArchive::list(m_network.ProjectPath, now, error))
        now.clear();
    auto held = [&](const std::string& name) {
        return std::any_of(now.begin(), now.end(), [&](const ZipEntryInfo& entry) { return entry.Name == name; });
    };
    auto written = [&](const std::string& name) {
        return std::any_of(files.begin(), files.end(), [&](const ZipSourceFile& file) { return file.EntryName == name; });
    };
    const std::string folder = m_network.Folder;
    for (const std::string& name : m_unpackedEntries) {
        if (held(name) || written(name))
            continue;
        const std::string path = folder + name;
        if (isRegularFile(path))
            files.push_back({name, path});
    }
    return m_entryNames;
}

std::optional<ProjectFiles::DiskStamp> ProjectFiles::stampOf(const std::string& path)
{
    QFile file(pathText(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return DiskStamp{path, static_cast<std::uintmax_t>(file.size()), hash.result()};
}

namespace {
// Read whole only below this size: a huge file is no project, and is refused by the unpack's
// own limits as it reads.
constexpr qint64 WholeReadBytes = 512LL * 1024 * 1024;

std::shared_ptr<const QByteArray> readWhole(const std::string& fileName)
{
    QFile file(pathText(fileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > WholeReadBytes)
        return nullptr;
    auto bytes = std::make_shared<const QByteArray>(file.readAll());
    if (bytes->size() != file.size())
        return nullptr;
    return bytes;
}
} // namespace

ZipExtractResult ProjectFiles::unpackRemembering(const std::string& fileName)
{
    const std::shared_ptr<const QByteArray> bytes = readWhole(fileName);
    if (!bytes) {
        rememberOnDisk(fileName);
        return ZipArchive::extractFlat(fileName, m_workFolder);
    }
    rememberBytes(fileName, bytes);
    const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                        static_cast<std::size_t>(bytes->size()));
    return ZipArchive::extractFlat(view, fileName, m_workFolder);
}

void ProjectFiles::rememberBytes(const std::string& path, std::shared_ptr<const QByteArray> bytes)
{
    // Hashed beside the unpack and the check that follow (a large site's file takes as long
    // to hash as to check); nothing asks for the stamp before the next save.
    m_onDisk = std::async(std::launch::async, [bytes, path] {
                   return std::optional<DiskStamp>(DiskStamp{
                       path, static_cast<std::uintmax_t>(bytes->size()),
                       QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256)});
               }).share();
}

void ProjectFiles::rememberOnDisk(const std::string& path)
{
    // The bytes are taken now, as the file stands: read later, on the hashing thread, they could
    // already be another program's change, and that change would then pass for this save's own.
    if (const std::shared_ptr<const QByteArray> bytes = readWhole(path))
        rememberBytes(path, bytes);
    else
        m_onDisk = std::async(std::launch::async, [path] { return stampOf(path); }).share();
}

bool ProjectFiles::changedOnDisk(const std::string& path) const
{
    if (!m_onDisk.valid())
        return false;
    const std::optional<DiskStamp>& then = m_onDisk.get();
    if (!then || then->Path != path || !isRegularFile(path))
        return false;
    const std::optional<DiskStamp> now = stampOf(path);
    // A file that can no longer be read is not known to be unchanged.
    return !now || now->Size != then->Size || now->Hash != then->Hash;
}

bool ProjectFiles::mayReplaceChangedFile()
{
    const std::string& path = m_network.ProjectPath;
    if (!changedOnDisk(path))
        return true;
    const QString question =
        joinLines({QStringLiteral("The project file"), pathText(path),
                   QStringLiteral("was changed on disk after this project was opened or last saved (by another copy "
                                  "of the program or another user)."),
                   QStringLiteral("Saving replaces those changes with this project. Do you want to replace the file?")});
    if (Prompts().ask(MessageKind::Warning, question, PromptButtons::YesNo) == PromptAnswer::Yes)
        return true;
    // The file stays as the other save left it; this project stays open and modified.
    SetModified(true);
    return false;
}

SaveOutcome ProjectFiles::Save()
{
    if (!m_modified)
        return SaveOutcome::NotNeeded;
    return saveProject(ArchiveKind::KeepOtherEntries);
}

bool ProjectFiles::refuseReadOnlyFile()
{
    const std::string& path = m_network.ProjectPath;
    if (!IsReadOnlyFile(path))
        return false;
    // Open refuses such a file; a save would replace it by a rename all the same. Nothing is
    // written, and the project stays open and modified for Save As.
    Prompts().message(MessageKind::Error,
                      joinLines({QStringLiteral("Unable to save file:"), pathText(path),
                                 QStringLiteral("The file is Read Only"),
                                 QStringLiteral("The file was not changed; your changes are still open: Save As saves "
                                                "them under another name.")}));
    SetModified(true);
    return true;
}

SaveOutcome ProjectFiles::saveProject(ArchiveKind kind)
{
    if (!m_view.TaskbarPresent())
        return SaveOutcome::NotNeeded;
    if (refuseReadOnlyFile())
        return SaveOutcome::Failed;
    if (!mayReplaceChangedFile())
        return SaveOutcome::Declined;
    // Cut short, a save could leave the file half written: it runs to its end, and the window
    // says so when asked to stop. It takes the user's input only while the project's tables
    // are open: between their closing and their reopening nothing else may run.
    m_view.showLoading(QStringLiteral("Saving Project, Please Wait..."), QStringLiteral("Please Wait..."),
                       QStringLiteral("The save cannot be stopped now: stopping could leave the project file half "
                                      "written."));
    m_view.showBusyBar(true);

    std::string error;
    bool written = false;
    bool reopened = true;
    m_view.notesToSave();
    if (writeWorkingFiles(error)) {
        std::vector<ZipSourceFile> files;
        if (collectArchiveFiles(files, error)) {
            const std::vector<std::string> kept = keptEntries(kind, files);
            // The tables written are about a third of the work; the archive and the reopening
            // the rest.
            (void)m_view.loadingStep(1, 3);
            m_network.CloseAll();
            written = m_writeArchive(m_network.ProjectPath, files, kept, error);
            if (written)
                rememberOnDisk(m_network.ProjectPath);
            int32_t result = OpenBadHeader;
            try {
                result = m_openConfiguration(m_network, m_network.HeaderPath, m_network.ProjectPath,
                                             m_network.NotesPath, m_quickLoad);
            } catch (...) {
            }
            reopened = !isTableOpenFailure(result) && tablesOpen();
        }
    }
    if (reopened) {
        (void)m_view.loadingStep(3, 3);
        m_view.selectItemRecord();
    }
    m_view.showBusyBar(false);
    m_view.hideLoading();

    if (!written) {
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("Unable to save file:"), pathText(m_network.ProjectPath),
                                     pathText(error),
                                     QStringLiteral("The file was not changed; your changes are still open.")}));
        // A save that failed after the tables were closed opened them again; whatever
        // happened, the project stays open and modified in its working folder.
        SetModified(true);
        return SaveOutcome::Failed;
    }
    SetModified(false);
    m_view.loadRecentFiles(false);
    if (!reopened) {
        // The file holds everything; only the working copy could not be opened again.
        Prompts().message(MessageKind::Error,
                          joinLines({QStringLiteral("The project was saved to:"), pathText(m_network.ProjectPath),
                                     QStringLiteral("but it could not be opened again and was closed.")}));
        CloseProject();
    }
    return SaveOutcome::Saved;
}

bool ProjectFiles::writeWorkingFiles(std::string& error)
{
    // The panels' stamps tell the panels this configuration is newer; a save without them
    // would be taken for the same configuration as before, so a stamp not written fails it.
    // Devices and sub-devices reach their files only at the flush. When a step fails the tables
    // stay open with the changes in memory, and nothing is packed.
    const std::pair<std::function<bool()>, const char*> steps[] = {
        {[this] { return m_network.TouchAllNodes(); },
         "The panels' modification times could not be written in the working folder."},
        {[this] { return m_network.WriteHeader(); }, "The header file could not be written in the working folder."},
        {[this] { return m_network.Flush(); }, "The device tables could not be written in the working folder."},
        {[this] { return SaveNotes(); }, "The notes could not be written in the working folder."},
    };
    for (const auto& [step, words] : steps) {
        errno = 0;
        if (step())
            continue;
        error = std::string(words) + WorkingFolderRefusal(errno, m_workFolder);
        return false;
    }
    return true;
}

bool ProjectFiles::SaveAsCommand()
{
    if (!m_open)
        return false;
    if (!m_network.Nodes || m_network.Nodes->LivePanels().empty()) {
        Prompts().message(MessageKind::Information, QStringLiteral("Node not found in PC configuration. data not saved"));
        return false;
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("Save As");
    request.Folder = pathText(m_defaultFolder);
    request.ConfirmOverwrite = true;
    if (m_network.ZephraProject()) {
        request.Filter = QStringLiteral("Velmora Corvex Config Zephra (*.qsv)|*.qsv");
        request.DefaultExt = QStringLiteral("qsv");
    } else if (m_network.SinglePanelProject()) {
        request.Filter = QStringLiteral("Velmora Primo Config (*.prm)|*.prm");
        request.DefaultExt = QStringLiteral("prm");
    } else {
        request.Filter = QStringLiteral("Velmora Corvex Config (*.qsn)|*.qsn");
        request.DefaultExt = QStringLiteral("qsn");
    }
    const std::optional<std::string> chosen = Prompts().saveFileName(request);
    if (!chosen || chosen->empty())
        return false;
    const std::optional<std::string> file = ProjectFileToWrite(*chosen, request.DefaultExt.toStdString());
    return file && SaveAs(*file);
}

bool ProjectFiles::SaveAs(const std::string& fileName)
{
    if (!m_open)
        return false;
    const std::string previous = m_network.ProjectPath;
    const bool wasModified = m_modified;
    m_network.SetProjectFileName(fileName);
    m_modified = true;
    // A fresh archive: whatever the chosen file held before is replaced, never merged.
    const SaveOutcome outcome = saveProject(ArchiveKind::Fresh);
    if (outcome != SaveOutcome::Saved) {
        m_network.SetProjectFileName(previous);
        if (outcome == SaveOutcome::NotNeeded || outcome == SaveOutcome::Declined)
            SetModified(wasModified);
        return false;
    }
    m_currentPath = fileName;
    CloseProject();
    OpenProject(fileName, false);
    m_view.showStartPage();
    return true;
}

// ---- Close -------------------------------------------------------------------------------

void ProjectFiles::discardWorkingCopy()
{
    m_onDisk = {};
    m_entryNames.clear();
    m_unpackedEntries.clear();
    m_network.CloseAll();
    m_network.CloseProject();
    if (!m_workFolder.empty())
        m_folders.removeWorkFolder(m_workFolder);
    m_workFolder.clear();
}

void ProjectFiles::CloseProject()
{
    m_view.projectClosed();
    // Whatever state an open or a repair ended in, its tables are closed and its working
    // folder removed.
    discardWorkingCopy();
    m_open = false;
    if (m_modified)
        SetModified(false);
    m_view.updateCommandState();
    m_view.setCaption(title());
    m_view.showStartPage();
}

bool ProjectFiles::QuerySaveProject()
{
    if (!m_open || !m_modified)
        return true;
    const QString question = QStringLiteral("Do you want to save the current project\r") +
                             pathText(m_network.ProjectPath) + QStringLiteral("?");
    switch (Prompts().ask(MessageKind::Warning, question, PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes: {
        const SaveOutcome outcome = Save();
        return outcome != SaveOutcome::Failed && outcome != SaveOutcome::Declined;
    }
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

bool ProjectFiles::CloseCommand()
{
    if (!QuerySaveProject())
        return false;
    SetModified(false);
    CloseProject();
    return true;
}

void ProjectFiles::AutoSaveTick()
{
    if (!m_view.TaskbarPresent() || ModalDialogOpen() || m_view.autoSaveBlocked())
        return;
    if (!m_open || !m_modified)
        return;
    // A timer never replaces what someone else saved: the user decides that at the next Save.
    // Nor does it open a message box on each tick over a read-only file: Save says why.
    if (IsReadOnlyFile(m_network.ProjectPath)) {
        m_view.autoSaveHeldBack(pathText(m_network.ProjectPath),
                                QStringLiteral("is Read Only: Save As saves the project under another name."));
        return;
    }
    if (changedOnDisk(m_network.ProjectPath)) {
        m_view.autoSaveHeldBack(pathText(m_network.ProjectPath),
                                QStringLiteral("was changed on disk by someone else: Save asks before replacing it."));
        return;
    }
    Save();
}

} // namespace corvex
