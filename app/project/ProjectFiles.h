#pragma once
// Project handling: a project file is a zip archive; while it is open it lives unpacked in a
// private working folder where the model reads and writes its header, notes and tables.
// This class creates, opens (version test, upgrade, result codes, repair), saves, saves
// under another name, auto-saves and closes projects, and keeps the modified state. It
// shows no window itself: messages go through the prompt service and everything the main
// window shows goes through a ProjectView, so tests drive it without widgets.
//
// Saving never loses the user's work: the archive is written whole to a temporary file
// beside the project file and renamed over it only after success; a failed save keeps the
// old file, the working copy and the modified state, and the close or quit that asked for
// the save is cancelled. A read-only project file is never replaced (every save: Save,
// auto-save, the save on close, Save As and New onto an existing file): the save says so and
// the project stays open for Save As.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/OpenCodes.h"
#include "platform/ZipArchive.h"

namespace corvex {

class SettingsStore;
class TNetwork;
class WorkFolders;

// What the main window does for the project handling. Every step has a do-nothing default,
// so a test double records only what it looks at.
class ProjectView {
public:
    virtual ~ProjectView() = default;

    // False while the desktop session is going away: saving then does nothing.
    virtual bool TaskbarPresent() { return true; }
    // The please-wait window. cannotStopWhy empty: the work stops when the user asks (Escape,
    // the close box); otherwise the sentence the window says then, why it cannot stop now.
    virtual void showLoading(const QString& title, const QString& detail, const QString& cannotStopWhy) {}
    virtual void hideLoading() {}
    // A step of the work under the please-wait window, done of total (0 of 0: no measure): the
    // window takes the user's input. True when the user asked a wait that can stop to stop.
    virtual bool loadingStep(int64_t done, int64_t total) { return false; }
    virtual void showBusyBar(bool on) {}
    virtual void setCaption(const QString& caption) {}
    // Save action enabled and the status-bar text of the modified state.
    virtual void modifiedChanged(bool modified) {}
    virtual void updateCommandState() {}
    virtual void showStartPage() {}
    virtual void loadRecentFiles(bool fillList) {}
    // Before an open: navigator, content list, notes editor and palette emptied.
    virtual void clearProjectView() {}
    virtual void rebuildNavigator() {}
    // The window steps of finishing an open (or a new project): command state, navigator,
    // notes editor and tool bar, cause-and-effect summary, task pane.
    virtual void projectShown(bool newProject) {}
    // The window steps of closing: gauge bars, navigator, columns, status panels 1 to 4,
    // auto-save timer off.
    virtual void projectClosed() {}
    // While on: one project gives way to the next, and the window's controls keep the state
    // they have (commands, navigator, notes, the add bar): turned off at the close and on
    // again moments later, each control told a screen reader twice, and an open over an open
    // flooded the reader. The open runs no event loop but its modal questions, so nothing is
    // reached meanwhile. Off: the state of what is then open (or of no project) is shown.
    virtual void holdWindowState(bool hold) {}
    // The notes file's bytes as opened (the notes page shows them).
    virtual void notesLoaded(const std::string& bytes) {}
    // The notes file is there but too large or unreadable: it is kept as it is and not shown.
    virtual void notesHeldBack(const std::string& path) {}
    // Before a save writes the notes: an edited notes page hands its document over here.
    virtual void notesToSave() {}
    // After a save re-opened the tables: the selected item is positioned again.
    virtual void selectItemRecord() {}
    // The auto-save timer from the settings (off, 2, 5, 10, 30 or 60 minutes).
    virtual void applyAutoSaveInterval() {}
    // Windows that must not see a save under them (the flash and panel connection windows).
    virtual bool autoSaveBlocked() { return false; }
    // An auto-save did not write, and `why` says why after the file's name: the project file
    // is read-only (Save refuses it too), or it was changed on disk by someone else since this
    // project opened or last saved it (the next Save asks).
    virtual void autoSaveHeldBack(const QString& path, const QString& why) {}
};

// Declined: the project file was changed on disk since it was opened or last saved here and
// the user chose not to replace it; the file and the project stay as they were.
enum class SaveOutcome { NotNeeded, Saved, Failed, Declined };

// The project file New and Save As write for a project whose type has the extension `ext`
// ("qsn" or "qsv" for a network, "prm" for a single panel): the name as typed, with "." and
// the extension added unless the name already ends in an extension of that type (either
// network file type for a network; letter case aside). Spaces at either end of the name, and
// before its extension, are dropped; every other character typed is kept: in
// "..site", "a.b" or "x.prm" for a network the part after the last dot is no project
// extension, so the file is "..site.qsn", and it is offered by Reopen, the start page and
// the Open dialog and opens as the type it was made.
std::string WithProjectExtension(const std::string& path, const std::string& ext);
// The file to write for a name chosen in a New or Save As dialog: WithProjectExtension,
// asking before a file of the completed name is replaced when the extension was added (the
// dialog asked only about the name typed). Nothing when the user declines.
std::optional<std::string> ProjectFileToWrite(const std::string& chosen, const std::string& ext);

// The largest notes file a project opens (and the largest file the notes page imports).
inline constexpr std::uintmax_t MaxNotesBytes = 64u * 1024u * 1024u;

class ProjectFiles {
public:
    // Writes an archive (ZipArchive::write, keeping of the file's other entries those named in
    // keptEntries); tests inject failures here.
    using ArchiveWriter = std::function<bool(const std::string& archivePath, const std::vector<ZipSourceFile>& files,
                                             const std::vector<std::string>& keptEntries, std::string& error)>;
    // Opens the configuration (TNetwork::OpenConfiguration); tests stand in other results.
    using ConfigurationOpener = std::function<int32_t(TNetwork& network, const std::string& headerPath,
                                                      const std::string& projectPath, const std::string& notesPath,
                                                      bool quickLoad)>;

    ProjectFiles(TNetwork& network, SettingsStore& settings, WorkFolders& folders, ProjectView& view);

    // New project, a lite one when `lite` is set, of the kind its file's extension names.
    // Creates the configuration in a new working folder and writes the project file at once.
    bool NewProject(const std::string& fileName, bool lite);
    // Opens a project file; the outcome is this object's state (IsOpen()).
    void OpenProject(const std::string& fileName, bool quickLoad);
    void FinishOpen(bool upgraded);

    // The Save command: only when the project is modified and the desktop is there. When the
    // project file was changed on disk since this project opened or last saved it (another
    // copy of the program, another engineer), the user is asked before it is replaced.
    SaveOutcome Save();
    // Save As with the file dialog; SaveAs once the file is chosen. False when the project
    // was not saved under the new name (then everything stays as it was).
    bool SaveAsCommand();
    bool SaveAs(const std::string& fileName);
    // Packs the working folder into the current project file after recounting points
    // (compact false) or compacting the devices (compact true); the tables stay closed.
    bool RepackProject(const std::string& fileName, bool compact);
    // Numbers every device and sub-device record by its place; RepairCounter() then holds
    // the breaks found in the sub-device chain.
    bool RepairDeviceChain(const std::string& fileName);

    void CloseProject();
    // File > Close Current Project: false when the user cancelled or the save failed.
    bool CloseCommand();
    // Asks to save a modified project: false only for Cancel or a failed save.
    bool QuerySaveProject();
    void SetModified(bool modified);
    // Auto-save timer tick: saves a modified project unless a modal dialog is open or another
    // window must not see a save.
    void AutoSaveTick();

    void LoadNotes();
    bool SaveNotes();
    // The notes page hands its document here; until then the bytes opened stay as they were.
    void SetNotesBytes(std::string bytes);
    const std::string& NotesBytes() const { return m_notes; }
    // True while the open project's notes file could not be shown: no edit may replace it.
    bool NotesHeldBack() const { return m_notesHeldBack; }

    // Puts the file first in the recent list with the open project's summary; nothing when
    // no project is open.
    void AddRecentFile(const std::string& fileName);

    bool IsOpen() const { return m_open; }
    bool IsModified() const { return m_modified; }
    bool QuickLoad() const { return m_quickLoad; }
    int32_t RepairCounter() const { return m_repairCounter; }
    // For a new project not yet saved: a path inside the working folder.
    const std::string& CurrentProjectPath() const { return m_currentPath; }
    const std::string& WorkFolder() const { return m_workFolder; }
    // Where the last repair kept the original project file (empty when none was made).
    const std::string& LastBackupPath() const { return m_lastBackup; }

    void SetDefaultFolder(const std::string& folder) { m_defaultFolder = folder; }
    void setArchiveWriter(ArchiveWriter writer);
    void setConfigurationOpener(ConfigurationOpener opener);

    // The text of an open result code, and how the open treats it.
    // What the open does with a code (the codes' table, model/OpenCodes.h).
    using OpenErrorPath = OpenCodeKind;
    static QString OpenErrorText(int32_t code);
    static OpenErrorPath OpenErrorPathOf(int32_t code);
    // "Memory / Data Error" box text.
    static QString MemoryErrorText();
    // The first free "<file>.bak", "<file>.1.bak", ... beside the file.
    static std::string BackupPathFor(const std::string& fileName);

private:
    enum class ArchiveKind { KeepOtherEntries, Fresh };
    // What the project file held when this project last read or wrote it: its size and a
    // hash of its bytes. The time alone is not compared: shared folders keep it coarsely
    // (two saves in one second look alike) and a file touched but not changed loses nothing.
    struct DiskStamp {
        std::string Path;
        std::uintmax_t Size = 0;
        QByteArray Hash;
    };
    static std::optional<DiskStamp> stampOf(const std::string& path);
    void rememberOnDisk(const std::string& path);
    void rememberBytes(const std::string& path, std::shared_ptr<const QByteArray> bytes);
    // Unpacks the project file into the working folder and remembers its stamp from the same read.
    ZipExtractResult unpackRemembering(const std::string& fileName);
    // True when the file is the one last read or written here and its bytes differ now (a
    // file since removed is not: writing it loses nothing).
    bool changedOnDisk(const std::string& path) const;
    bool mayReplaceChangedFile();
    // True (with the message shown) when the project file is read-only and may not be saved.
    bool refuseReadOnlyFile();
    SaveOutcome saveProject(ArchiveKind kind);
    // Writes the open project's files in the working folder (stamps, header, tables, notes);
    // false with `error` naming the step and the system's reason when one fails.
    bool writeWorkingFiles(std::string& error);
    bool collectArchiveFiles(std::vector<ZipSourceFile>& files, std::string& error) const;
    // The entries a save keeps besides the files it writes: those of the file as this project
    // read it. One the file has lost since (replaced by another program's save) is packed from
    // the working folder, where the open unpacked it.
    std::vector<std::string> keptEntries(ArchiveKind kind, std::vector<ZipSourceFile>& files) const;
    bool tablesOpen() const;
    // Unpacks the file into a new working folder, runs the version test (and the upgrade
    // when asked) and opens the configuration: its result code, or nothing when the open
    // ended before (with its message shown).
    std::optional<int32_t> unpackAndOpen(const std::string& fileName, bool quickLoad, bool& upgraded);
    void handleOpenResult(const std::string& fileName, int32_t result, bool upgraded);
    void openSucceeded(const std::string& fileName, bool upgraded);
    void warnUnkeptEntries(const std::string& fileName);
    void repair(const std::string& fileName, int32_t code, bool upgraded);
    void failOpen();
    bool carriesExtinguishantModule();
    void discardWorkingCopy();

    TNetwork& m_network;
    SettingsStore& m_settings;
    WorkFolders& m_folders;
    ProjectView& m_view;
    ArchiveWriter m_writeArchive;
    ConfigurationOpener m_openConfiguration;

    bool m_open = false;
    bool m_modified = false;
    bool m_quickLoad = false;
    int32_t m_repairCounter = 0;
    std::string m_currentPath;
    std::string m_workFolder;
    std::string m_notes;
    bool m_notesChanged = false;
    bool m_notesHeldBack = false;
    std::string m_defaultFolder;
    std::string m_lastBackup;
    // The file as last read or written here, hashed on a thread of its own.
    std::shared_future<std::optional<DiskStamp>> m_onDisk;
    // The names (as stored) of every entry of the project file as this project read it, and
    // those of them unpacked under that same name into the working folder.
    std::vector<std::string> m_entryNames;
    std::vector<std::string> m_unpackedEntries;
};

} // namespace corvex
