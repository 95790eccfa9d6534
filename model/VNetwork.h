#pragma once
// The root of the configuration model: one open configuration of a site, its working
// folder, header file and the table objects of every record kind.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/OpenCodes.h"

namespace corvex {

struct ProjectKind;
struct ProjectSettings;
class ModelHost;
class SilentModelHost;
class TNetNode;
class TVAction;
class TDisable;
class TTest;
class TGroup;
class TArea;
class TCEMode;

inline constexpr int32_t MaxNodeCount = 64;
inline constexpr int32_t MaxRecentTexts = 15;
inline constexpr const char* CurrentHeaderVersion = "3.10";


class TNetwork {
public:
    TNetwork();
    ~TNetwork();
    TNetwork(const TNetwork&) = delete;
    TNetwork& operator=(const TNetwork&) = delete;

    // The window layer the model reports to (messages, questions). Never null: a silent host
    // stands in until the main window sets itself.
    void SetHost(ModelHost* host);
    ModelHost& Host() const { return *m_host; }

    // A new project of the kind its file names (".prm" single panel, ".qsv" Zephra), lite when
    // `lite` is set.
    bool CreateConfiguration(const std::string& headerPath, const std::string& projectPath,
                             const std::string& notesPath, bool lite);
    int32_t OpenConfiguration(const std::string& headerPath, const std::string& projectPath,
                              const std::string& notesPath, bool quickLoad);
    static uint8_t ReadHeaderVersion(const std::string& headerPath);
    // The project's end: its kind goes back to a network of panels, not Zephra, not lite,
    // until the next open or creation.
    void CloseProject();

    // The project's kind (model/ProjectKind.h): this project's own, whatever other project is
    // alive beside it. Decided by the open (the header's edition line, then what the file
    // holds), the creation (its file's extension and the lite choice) and the import of an older
    // layout; back to a network of panels once the project is closed or an open refused it.
    const ProjectKind& Kind() const { return *m_kind; }
    // Whether this is a single-panel project. The open decides it from the file: a header
    // naming the single-panel edition, or a ".prm" project file; the creation from its file's
    // extension (".prm", as the text import's project has too); an older layout's import from
    // its header. An open whose header and panels disagree is refused (OpenKindMismatch).
    bool SinglePanelProject() const;
    // The same as the byte it is kept and passed on as: 0 network of panels, 1 single panel.
    uint8_t NetworkType() const;
    // Whether this is a Zephra project. The open and the creation decide it from the file's
    // extension (".qsv"), the open then from panels all of one family.
    bool ZephraProject() const;
    // Whether this is a lite project: the header's edition line at the open, the choice made at
    // the creation.
    bool LiteProject() const;
    // A panel read from the link converts the project to the panel's kind (a U panel's makes
    // it a Zephra project, any other's not; a lite panel read into an empty project makes it a
    // lite project); a read that breaks off puts the kind back.
    void ConvertProjectKind(bool zephra);
    void ConvertLiteKind(bool lite);
    // What the program's settings decide of the project (model/ProjectSettings.h), handed to it
    // by the program before it creates or opens a configuration; a project the program did not
    // hand any holds the defaults. The tables made after it answer by them.
    void UseSettings(const ProjectSettings& settings);
    const ProjectSettings& Settings() const;
    // Rewrites the header file whole through a temporary file, its edition line naming the
    // project's kind; false when it could not.
    bool WriteHeader();

    std::string GetFolder() const { return Folder; }
    std::string GetProjectFileName() const { return ProjectPath; }
    void SetProjectFileName(const std::string& path) { ProjectPath = path; }
    std::vector<std::string> TableFileNames() const;
    void AddRecentString(const std::string& text);

    // Adds a panel and counts it; answers its record number, none when the site is full or the
    // panel could not be stored.
    // The panel is made as the project's kind has it (model/ProjectKind.h).
    std::optional<int32_t> AddNode(const std::string& name, const std::string& protocolText, bool vireo,
                                   bool option);
    // Adds a named entry of the kind (the name made unique among the kind's names, cut to 40
    // characters) and answers its record number; none when the kind is full or the file
    // cannot be written.
    std::optional<int32_t> AddAction(const std::string& name);
    std::optional<int32_t> AddDisablement(const std::string& name);
    std::optional<int32_t> AddTest(const std::string& name);
    std::optional<int32_t> AddGroup(const std::string& name);
    std::optional<int32_t> AddArea(const std::string& name);
    // Appends a mode-change header named `name` and answers its number.
    std::optional<int32_t> AddModeHeader(const std::string& name);

    bool DeleteNode(int32_t record);
    bool DeleteAction(int32_t record);
    bool DeleteDisablement(int32_t record);
    bool DeleteTest(int32_t record);
    bool DeleteGroup(int32_t record);
    bool DeleteArea(int32_t record);

    int32_t GetActionCount() const { return ActionCount; }
    int32_t GetDisablementCount() const { return DisablementCount; }
    int32_t GetTestCount() const { return TestCount; }
    int32_t GetGroupCount() const { return GroupCount; }
    int32_t GetAreaCount() const { return AreaCount; }
    int32_t CountNodes();
    int32_t CountModeHeaders() const;

    // Whether a live entry of the kind carries the name (ASCII letter case ignored).
    bool FindActionByName(const std::string& name) const;
    bool FindDisablementByName(const std::string& name) const;
    bool FindTestByName(const std::string& name) const;
    bool FindGroupByName(const std::string& name) const;
    bool FindAreaByName(const std::string& name) const;

    // Stamps every panel as modified now; false when a stamp could not be written.
    [[nodiscard]] bool TouchAllNodes();
    // Writes the in-memory device and sub-device tables; false when a file could not be
    // written (the old files are then kept).
    bool Flush();
    void CloseAll();

    // ---- Validation and repair (VNetworkValidate.cpp) ------------------------------------
    // Checks and repairs an opened configuration; 0 or a result code (2, 7 to 16, 19).
    int32_t ValidateAndRepair(bool quick);
    // The open's full check as the one gate of whatever enters a project from outside (a
    // read-back, Get Loop, a single panel's retrieve, a text import, an older layout's
    // conversion), run on what is about to be stored: its code, and one line for each value
    // it put back and each record it made or took out, naming where, the field's caption and
    // both values. A code other than 0 means what entered would not open: the caller puts
    // the project back. What passed the gate opens again unchanged.
    struct GateResult {
        int32_t Code = 0;
        std::vector<std::string> Lines;
        // Passed: what entered opens (an empty site included).
        bool Passed() const;
    };
    GateResult PassEntryGate();
    // The heading of the gate's lines where a window lists them.
    static constexpr const char* GateHeading = "The following values were put back while the configuration was checked:";
    // The heading of the open's list when the check both took records out and put values back.
    static constexpr const char* CheckHeading =
        "The following devices were removed and values put back while the configuration was checked:";
    // While set, the open's full check lists every change it made (the open of a converted file).
    bool ListCheckChanges = false;
    // Whether the last check of an open put back or took out anything, which it then listed: the
    // project differs from its file until it is saved.
    bool CheckChangedProject = false;

    // ---- Name and reference maintenance (VNetworkMaintain.cpp) ----------------------------
    void MakeCENamesUnique();
    // Puts back each cause-and-effect number outside what its field holds (model/CEFields.h).
    // What it put back, a line each: "Action "Sound Alarm": Cause Logic 49 put back to -1 (...)".
    std::vector<std::string> PutBackCEValues();
    int32_t FindOtherActionNamed(const std::string& name, int32_t ownRecord);
    int32_t FindOtherDisablementNamed(const std::string& name, int32_t ownRecord);
    int32_t FindOtherTestNamed(const std::string& name, int32_t ownRecord);
    bool ClearDeadPointReferences();
    void CleanCEReferences();
    void CompactDevices();
    void RecountPoints();
    void RenumberDevice(int32_t n);
    // The model half of the device-chain repair the open command offers: every device record
    // (deleted ones too) gets its position as its own number, every sub-device record its
    // position as its own index, and the sub-device records are walked in the runs their
    // devices own (17, or 1 for the types that own only sub-address 0), counting the records
    // where a run breaks. Done is false when the device tables are not open.
    struct DeviceChainRepair {
        bool Done = false;
        int32_t Breaks = 0;
    };
    DeviceChainRepair RepairDeviceChain();

    // ---- Import of older versions (VNetworkImport.cpp) ----------------------------------
    // A refused import leaves no open project behind.
    bool ImportOldVersion(const std::string& headerPath);

    // Full path of a table file of this configuration.
    std::string TablePath(const std::string& fileName) const { return Folder + fileName; }

    std::string Folder;
    std::string NodeFileName;
    std::string LoopFileName;
    std::string DeviceFileName;
    std::string SubDevFileName;
    std::string IOModFileName;
    std::string IOChanFileName;
    std::string ActionFileName;
    std::string DisabFileName;
    std::string TestFileName;
    std::string GroupFileName;
    std::string AreaFileName;
    std::string LIOFileName;
    std::string ModeHdrFileName;
    std::string ModeDevFileName;
    int32_t NodeCount = 0;
    int32_t ActionCount = 0;
    int32_t DisablementCount = 0;
    int32_t TestCount = 0;
    int32_t GroupCount = 0;
    int32_t AreaCount = 0;
    std::string ProjectPath;
    std::string HeaderPath;
    std::string NotesPath;
    std::string SiteName;
    std::string UpgradeMarker;
    int32_t DialTimeoutIndex = 0;
    std::vector<std::string> ActionMessages;
    std::vector<std::string> RecentTexts;
    std::vector<std::string> NotesLines;
    std::unique_ptr<TNetNode> Nodes;
    std::unique_ptr<TVAction> Actions;
    std::unique_ptr<TDisable> Disablements;
    std::unique_ptr<TTest> Tests;
    std::unique_ptr<TGroup> Groups;
    std::unique_ptr<TArea> Areas;
    std::unique_ptr<TCEMode> ModeChanges;

private:
    std::string tableFilePrefix() const;
    void setTableNames(const std::string& prefix);
    bool openTables(int32_t& result);
    bool readHeader(int32_t& result);
    bool tableFilesDistinct() const;
    // Sets every fact that follows the project from the project itself: lite from its header's
    // edition line, single panel from that line or its file's extension (".prm"), a Zephra
    // project from its file's extension (".qsv"; an open then lets panels all of one family
    // decide it). Run by every open and every new project, so nothing of the project before is
    // left.
    void applyProjectKind(const std::string& edition);
    // Whether the panels the open found agree with the single-panel kind the header and the
    // file's extension gave (model/VNetwork.cpp): a single-panel project holds at most one panel,
    // of the single-panel family.
    bool panelsFitKind() const;
    bool importOldVersion(const std::string& headerPath);

    // Held through a pointer so that this header needs only the host's name.
    std::unique_ptr<SilentModelHost> m_silentHost;
    ModelHost* m_host = nullptr;
    // Held apart so that a file that only hands the kind on does not include its header; the
    // tables keep a reference to it, and it lives as long as the project.
    std::unique_ptr<ProjectKind> m_kind;
    // Held apart for the same reason; the tables keep a reference to it.
    std::unique_ptr<ProjectSettings> m_settings;
};

// A unique entry name: the name itself (cut to the 40 characters a record holds) when `taken`
// refuses it not, else the name with "(i)" for the first free i up to 40, cut so that the
// suffix fits; the name itself when every one is taken.
std::string UniqueEntryName(const std::string& wanted, const std::function<bool(const std::string&)>& taken);

// Whether a table file name taken from a header is a bare name that stays inside the
// working folder: the archive's own rule for a bare name (platform/BareName.h), so what a
// save packs is what an open accepts. A name that begins with ".." ("..Node.vdb", from a
// project named "..x") is one file in the folder, not a way out of it.
bool IsBareTableFileName(const std::string& name);
// The prefix a new project's table files take from its header file's name: its first two
// bytes; when the second byte falls inside a UTF-8 character that the name spells whole, the
// prefix runs to that character's end ("aé" of "aébc.vqr", "€" of "€uro.vqr"), so a table
// name never begins with half a character. A name that is not UTF-8 keeps its two bytes.
std::string TableFilePrefix(const std::string& headerFileName);
// Why a new project of this header file name could not be stored and opened again, in words
// for the user; empty when it can. The tables' names are lines of the header file, so their
// prefix cannot hold a line break; every other byte a bare name may hold is stored.
std::string TableNamesProblem(const std::string& headerFileName);
// Finds `name` in `folder`, matching letter case loosely when the exact name is absent;
// answers the path to use (the exact name when nothing matches).
std::string ResolveInFolder(const std::string& folder, const std::string& name);

} // namespace corvex
