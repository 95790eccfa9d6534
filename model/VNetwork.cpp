/*
 * Manages one project on disk: a text header that names fourteen table files and holds counts,
 * message lists and settings, plus the notes file and the tables themselves. CreateConfiguration
 * writes a fresh header and then creates every table. OpenConfiguration clears all state, reads
 * and checks the header, opens the tables, and creates the optional group, area and mode tables
 * when they are absent. It then refuses a network found in a single-panel project, settles the
 * Zephra kind from the panel protocols, and runs ValidateAndRepair. Adding or deleting an entry
 * keeps the header counts in step and rewrites the header, always through a temporary file
 * replaced atomically. The kind and settings objects are shared by pointer with the node table and
 * are only ever changed in place.
 */
#include "model/VNetwork.h"

#include "model/CEFields.h"
#include "model/ProjectSettings.h"

#include "platform/BareName.h"
#include "platform/FileWrite.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "model/Edition.h"
#include "model/HeaderText.h"
#include "model/ModelHost.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/RecordFile.h"
#include "model/SiteWalk.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VTest.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

// The order matches the fields in setTableNames, and each table file is named prefix + base. The
// header stores the names in a different order, with LIO following Test.
const char* const BaseNames[14] = {"Node.vdb", "Loop.vdb", "Device.vdb", "SubDev.vdb", "IOMod.vdb",
                                   "IOChan.vdb", "Action.vdb", "Disab.vdb", "Test.vdb", "Group.vdb",
                                   "Area.vdb", "LIO.vdb", "ModeHdr.vdb", "ModeDev.vdb"};

// Header lines are one value each: a line break inside a text would shift every line after it.
std::string headerText(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Only '/' counts as a separator; a path without one is returned whole.
std::string fileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// On overflow the counter is left unchanged and false is returned; the callers here ignore the
// result.
bool addChecked(int32_t& counter, int32_t delta)
{
    int32_t result = 0;
    if (__builtin_add_overflow(counter, delta, &result))
        return false;
    counter = result;
    return true;
}

// Whether an opened project is a Zephra project: its panels say it when they are all of one
// family (U panels, or H and A panels); a site without loop panels, or with both, goes by
// `byFileType`. A read-back of Ostara panels into a ".qsv" file keeps the first kind.
bool openedZephraKind(TNetwork& network, bool byFileType)
{
    // A single-panel project, or one with no node table, is never Zephra.
    if (network.SinglePanelProject() || !network.Nodes)
        return false;
    bool second = false;
    bool first = false;
    const TNetNode& nodes = *network.Nodes;
    for (const int32_t panel : nodes.LivePanels()) {
        const std::optional<NodeIdentityRecord> record = nodes.IdentityAt(panel);
        if (!record)
            continue;
        const char letter = record->GetProtocol();
        second = second || FamilyOf(letter) == PanelFamily::Zephra;
        first = first || FamilyOf(letter) == PanelFamily::First;
    }
    // For example, a site whose only panels are U panels has second true and first false, so it is
    // Zephra. A site with both families, or with neither, keeps byFileType.
    return second == first ? byFileType : second;
}

// The header's first line: the edition the project is of.
std::string editionLine(bool lite, bool singlePanel)
{
    if (lite)
        return LiteEditionName();
    return singlePanel ? SinglePanelEditionName() : ProductTitle();
}

// The project file's extension that makes a project single-panel.
bool singlePanelFile(const std::string& projectPath)
{
    return LowerFileExt(projectPath) == ".prm";
}

} // namespace

// Names are cut to 40 bytes. A taken name is retried with "(1)" through "(40)", shortening the
// base so that the total stays 40 bytes; for example, a taken 40-byte name becomes its first 37
// bytes + "(1)". When every candidate is taken, the cut name is returned unchanged.
std::string UniqueEntryName(const std::string& wanted, const std::function<bool(const std::string&)>& taken)
{
    const std::string name = wanted.substr(0, 40);
    if (!taken(name))
        return name;
    for (int i = 1; i <= 40; ++i) {
        const std::string suffix = "(" + std::to_string(i) + ")";
        const std::string candidate = name.substr(0, 40 - suffix.size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
    return name;
}

bool IsBareTableFileName(const std::string& name)
{
    return IsSafeBareName(name);
}

namespace {

// The length of the well-formed UTF-8 character that starts at `at`, or 0.
std::size_t utf8CharLength(const std::string& text, std::size_t at)
{
    // Lead bytes 0x80 to 0xC1 and above 0xF4 start no valid character and give 0; for example, C3
    // A9 gives 2.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // The end is checked before any continuation byte is read, so a character cut off at the end
    // of the text gives 0 instead of reading past it.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // Overlong and out-of-range forms are not UTF-8 either.
    const unsigned char second = byte(at + 1);
    // For example, E0 80 80 is rejected here even though its continuation bytes are well formed.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

// Takes whole characters until at least 2 bytes are covered, so a multibyte character is never
// split. For example, "Aé…" gives 'A' plus the 2-byte é, a 3-byte prefix, and a 3-byte first
// character gives 3 bytes. Malformed text falls back to the first 2 raw bytes, and an empty name
// gives an empty prefix.
std::string TableFilePrefix(const std::string& headerFileName)
{
    constexpr std::size_t PrefixBytes = 2;
    std::size_t end = 0;
    while (end < PrefixBytes && end < headerFileName.size()) {
        const std::size_t length = utf8CharLength(headerFileName, end);
        if (length == 0)
            return headerFileName.substr(0, PrefixBytes);
        end += length;
    }
    return headerFileName.substr(0, end);
}

// An empty result means every table name built from this header name can be stored. Otherwise the
// result is the message for the first problem found.
std::string TableNamesProblem(const std::string& headerFileName)
{
    const std::string prefix = TableFilePrefix(headerFileName);
    if (prefix.find_first_of("\r\n") != std::string::npos)
        return "A project file name may not begin with a line break.";
    for (const char* base : BaseNames)
        if (!IsBareTableFileName(prefix + base))
            return "The name \"" + prefix + base + "\" cannot be stored as a file of the project.";
    return {};
}

// The folder must end with its separator, since the name is simply appended. symlink_status counts
// even a dangling link as present. Otherwise the first entry whose name matches when ASCII case is
// ignored is used. When nothing matches, the exact path is returned so that a create can make it.
std::string ResolveInFolder(const std::string& folder, const std::string& name)
{
    const std::string exact = folder + name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec)))
        return exact;
    const std::string wanted = LowerAscii(name);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (LowerAscii(candidate) == wanted)
            return folder + candidate;
    }
    return exact;
}

// Until SetHost is called, the silent host receives everything.
TNetwork::TNetwork()
    : m_silentHost(std::make_unique<SilentModelHost>()), m_host(m_silentHost.get()),
      m_kind(std::make_unique<ProjectKind>()), m_settings(std::make_unique<ProjectSettings>())
{
}

TNetwork::~TNetwork() = default;

bool TNetwork::SinglePanelProject() const
{
    return m_kind->SinglePanel;
}

uint8_t TNetwork::NetworkType() const
{
    return m_kind->NetworkType();
}

bool TNetwork::ZephraProject() const
{
    return m_kind->Zephra;
}

bool TNetwork::LiteProject() const
{
    return m_kind->Lite;
}

// Changes the kind in place, so the node table, which holds a pointer to it, sees the change at
// once.
void TNetwork::ConvertProjectKind(bool zephra)
{
    m_kind->Zephra = zephra;
}

void TNetwork::ConvertLiteKind(bool lite)
{
    m_kind->Lite = lite;
}

// Copied into the owned object, not re-pointed, so the settings pointer held by the node table
// stays valid.
void TNetwork::UseSettings(const ProjectSettings& settings)
{
    *m_settings = settings;
}

const ProjectSettings& TNetwork::Settings() const
{
    return *m_settings;
}

// Resets the kind in place without closing any table, which is why the open failure paths call
// CloseAll separately.
void TNetwork::CloseProject()
{
    *m_kind = ProjectKind{};
}

// Passing null brings back the silent host, so m_host is never null.
void TNetwork::SetHost(ModelHost* host)
{
    m_host = host ? host : m_silentHost.get();
}

std::string TNetwork::tableFilePrefix() const
{
    return TableFilePrefix(fileNameOf(HeaderPath));
}

void TNetwork::setTableNames(const std::string& prefix)
{
    std::string* fields[14] = {&NodeFileName, &LoopFileName, &DeviceFileName, &SubDevFileName,
                               &IOModFileName, &IOChanFileName, &ActionFileName, &DisabFileName,
                               &TestFileName, &GroupFileName, &AreaFileName, &LIOFileName,
                               &ModeHdrFileName, &ModeDevFileName};
    for (int i = 0; i < 14; ++i)
        *fields[i] = prefix + BaseNames[i];
}

// Listed in the header's order, with LIO after Test, followed by the group, area and mode files.
std::vector<std::string> TNetwork::TableFileNames() const
{
    return {NodeFileName, LoopFileName, DeviceFileName, SubDevFileName, IOModFileName,
            IOChanFileName, ActionFileName, DisabFileName, TestFileName, LIOFileName,
            GroupFileName, AreaFileName, ModeHdrFileName, ModeDevFileName};
}

bool TNetwork::CreateConfiguration(const std::string& headerPath, const std::string& projectPath,
                                   const std::string& notesPath, bool lite)
{
    // Clears any previous configuration and its kind before the new files are named.
    CloseAll();
    CloseProject();
    HeaderPath = headerPath;
    NotesPath = notesPath;
    Folder = folderOfPath(headerPath);
    std::error_code ec;
    std::filesystem::create_directories(Folder, ec);
    if (!std::filesystem::is_directory(Folder, ec))
        return false;

    // The prefix is taken from the new header's file name, so the table files sit beside it as
    // prefix + base.
    setTableNames(tableFilePrefix());
    const std::string fileName = fileNameOf(headerPath);
    const auto dot = fileName.find_last_of('.');
    // For example, "Site.hdr" gives the site name "Site".
    SiteName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    UpgradeMarker.clear();
    DialTimeoutIndex = 0;
    NodeCount = ActionCount = DisablementCount = TestCount = GroupCount = AreaCount = 0;

    NotesLines.clear();
    RecentTexts.clear();
    ActionMessages.clear();
    // Ten input function names followed by "User Message01" to "User Message10", twenty entries in
    // all.
    for (int32_t i = 0; i < 10; ++i)
        ActionMessages.push_back(InputFunctionName(i));
    for (int i = 1; i <= 10; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "User Message%02d", i);
        ActionMessages.emplace_back(text);
    }
    // Made as the kind its file names, before the header that says it is written.
    *m_kind = ProjectKind{singlePanelFile(projectPath), false, lite};
    // The header is written before any table exists, so a failure here leaves no table files
    // behind.
    if (!WriteHeader())
        return false;

    // Fresh table objects replace any previous ones, and the node table receives the owned kind
    // and settings by address.
    Nodes = std::make_unique<TNetNode>(*m_kind, *m_settings);
    Actions = std::make_unique<TVAction>();
    Disablements = std::make_unique<TDisable>();
    Tests = std::make_unique<TTest>();
    Groups = std::make_unique<TGroup>();
    Areas = std::make_unique<TArea>();
    ModeChanges = std::make_unique<TCEMode>();
    if (!Nodes->CreateFiles(TablePath(NodeFileName), TablePath(LoopFileName), TablePath(DeviceFileName),
                            TablePath(SubDevFileName), TablePath(IOModFileName), TablePath(IOChanFileName),
                            TablePath(LIOFileName)))
        return false;
    if (!Actions->CreateFile(TablePath(ActionFileName)) || !Disablements->CreateFile(TablePath(DisabFileName)) ||
        !Tests->CreateFile(TablePath(TestFileName)) || !Groups->CreateFile(TablePath(GroupFileName)) ||
        !Areas->CreateFile(TablePath(AreaFileName)) ||
        !ModeChanges->CreateFiles(TablePath(ModeHdrFileName), TablePath(ModeDevFileName)))
        return false;
    // ProjectPath is set only once everything is created. applyProjectKind then recomputes the
    // kind with the path known, so a ".qsv" network becomes Zephra here.
    ProjectPath = projectPath;
    applyProjectKind(editionLine(lite, m_kind->SinglePanel));
    return true;
}

void TNetwork::applyProjectKind(const std::string& edition)
{
    // A project is single-panel by its edition or by a ".prm" file. Zephra is set only for a
    // network whose project file is ".qsv".
    const bool single = edition == SinglePanelEditionName() || singlePanelFile(ProjectPath);
    m_kind->SinglePanel = single;
    m_kind->Lite = edition == LiteEditionName();
    m_kind->Zephra = !single && LowerFileExt(ProjectPath) == ".qsv";
}

// A network always fits. A single-panel project fits only with at most one live panel, whose
// protocol must draw no refusal from PanelFamilyRefusal.
bool TNetwork::panelsFitKind() const
{
    if (!m_kind->SinglePanel || !Nodes)
        return true;
    const std::vector<int32_t> panels = Nodes->LivePanels();
    if (panels.size() > 1)
        return false;
    for (const int32_t panel : panels) {
        const std::optional<NodeIdentityRecord> record = Nodes->IdentityAt(panel);
        if (record && !PanelFamilyRefusal(*m_kind, record->GetProtocol()).empty())
            return false;
    }
    return true;
}

bool TNetwork::readHeader(int32_t& result)
{
    std::vector<std::string> lines;
    if (!readHeaderLines(HeaderPath, lines)) {
        result = OpenBadHeader;
        return false;
    }
    std::size_t next = 0;
    // Lines past the end read as empty text, so a short header fails on the first check that needs
    // a value.
    auto line = [&]() -> std::string { return next < lines.size() ? lines[next++] : std::string(); };

    const std::string edition = line();
    if (edition != ProductTitle() && edition != LiteEditionName() && edition != SinglePanelEditionName()) {
        // An empty or unreadable file reports a bad header; a first line naming no known edition
        // reports a bad edition.
        result = lines.empty() ? OpenBadHeader : OpenBadEdition;
        return false;
    }
    // The kind is set before the version check; the callers reset it with CloseProject whenever
    // reading fails.
    applyProjectKind(edition);
    line(); // the writing program's version
    if (line() != CurrentHeaderVersion) {
        result = OpenBadEdition;
        return false;
    }
    SiteName = line();
    std::string* names[10] = {&NodeFileName, &LoopFileName, &DeviceFileName, &SubDevFileName, &IOModFileName,
                              &IOChanFileName, &ActionFileName, &DisabFileName, &TestFileName, &LIOFileName};
    // Each of the ten leading table names must be a bare file name, or the open fails.
    for (auto* name : names) {
        *name = line();
        if (!IsBareTableFileName(*name)) {
            result = OpenBadHeader;
            return false;
        }
    }
    // All four counts must parse as numbers, or the header is counted as bad.
    int32_t* counts[4] = {&NodeCount, &ActionCount, &DisablementCount, &TestCount};
    for (auto* count : counts) {
        const auto value = parseHeaderInt(line());
        if (!value) {
            result = OpenBadHeader;
            return false;
        }
        *count = *value;
    }

    // The rest was added over the versions; a header may end anywhere in it.
    auto readList = [&](std::vector<std::string>& list) {
        const auto n = parseHeaderInt(line());
        if (!n || *n > MaxHeaderListCount)
            return false;
        for (int32_t i = 0; i < *n && next < lines.size(); ++i)
            list.push_back(line());
        return true;
    };
    auto optionalName = [&](std::string& name) {
        name = line();
        return name.empty() || IsBareTableFileName(name);
    };
    // An empty line counts as zero; text that is not a number stops the reading.
    auto countOrZero = [&](int32_t& count) {
        const std::string text = line();
        if (text.empty()) {
            count = 0;
            return true;
        }
        const auto value = parseHeaderInt(text);
        if (!value)
            return false;
        count = *value;
        return true;
    };
    // Reading stops quietly at the first count that is not a number; a table name that
    // leaves the working folder is damage.
    enum class Tail { Done, Stopped, Damaged };
    // After a stop, the names not yet read stay empty, and openTables later gives them default
    // names and creates their files.
    const Tail tail = [&] {
        if (!readList(ActionMessages) || !readList(RecentTexts))
            return Tail::Stopped;
        const auto dial = parseHeaderInt(line());
        if (!dial)
            return Tail::Stopped;
        DialTimeoutIndex = *dial;
        if (!countOrZero(GroupCount))
            return Tail::Stopped;
        if (!optionalName(GroupFileName))
            return Tail::Damaged;
        if (!countOrZero(AreaCount))
            return Tail::Stopped;
        if (!optionalName(AreaFileName) || !optionalName(ModeHdrFileName) || !optionalName(ModeDevFileName))
            return Tail::Damaged;
        UpgradeMarker = line();
        return Tail::Done;
    }();
    // The distinctness check runs even when the tail stopped early.
    if (tail == Tail::Damaged || !tableFilesDistinct()) {
        result = OpenBadHeader;
        return false;
    }
    if (tail == Tail::Stopped)
        DialTimeoutIndex = 0;
    // Only values from 0 to 3 are kept; anything else becomes 0.
    if (DialTimeoutIndex < 0 || DialTimeoutIndex > 3)
        DialTimeoutIndex = 0;
    return true;
}

// Empty names are skipped. After sorting, a case-insensitive duplicate sits next to its match; for
// example, "Node.vdb" and "NODE.VDB" clash.
bool TNetwork::tableFilesDistinct() const
{
    // Names resolve inside the working folder whatever their letter case. Two tables in one
    // file, or a table in the header's or the notes' file, would overwrite each other, and
    // no save could pack them.
    std::vector<std::string> names;
    for (const std::string* name : {&NodeFileName, &LoopFileName, &DeviceFileName, &SubDevFileName, &IOModFileName,
                                    &IOChanFileName, &ActionFileName, &DisabFileName, &TestFileName, &LIOFileName,
                                    &GroupFileName, &AreaFileName, &ModeHdrFileName, &ModeDevFileName})
        if (!name->empty())
            names.push_back(LowerAscii(*name));
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return false;
    for (const std::string& own : {HeaderPath, NotesPath}) {
        // With no '/' in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // path is used as the name.
        const std::string ownName = LowerAscii(own.substr(own.find_last_of('/') + 1));
        if (!ownName.empty() && std::binary_search(names.begin(), names.end(), ownName))
            return false;
    }
    return true;
}

// Reuses existing table objects, and each failure reports the code of the table that failed. The
// group, area and mode tables may be missing; each is then given its default name and created, and
// the result of that create is not checked.
bool TNetwork::openTables(int32_t& result)
{
    if (!Nodes)
        Nodes = std::make_unique<TNetNode>(*m_kind, *m_settings);
    if (!Actions)
        Actions = std::make_unique<TVAction>();
    if (!Disablements)
        Disablements = std::make_unique<TDisable>();
    if (!Tests)
        Tests = std::make_unique<TTest>();
    if (!Groups)
        Groups = std::make_unique<TGroup>();
    if (!Areas)
        Areas = std::make_unique<TArea>();
    if (!ModeChanges)
        ModeChanges = std::make_unique<TCEMode>();

    auto path = [&](const std::string& name) { return ResolveInFolder(Folder, name); };
    if (!Nodes->OpenFiles(path(NodeFileName), path(LoopFileName), path(DeviceFileName), path(SubDevFileName),
                          path(IOModFileName), path(IOChanFileName), path(LIOFileName))) {
        result = OpenNodeTables;
        return false;
    }
    if (!Actions->OpenFile(path(ActionFileName))) {
        result = OpenActions;
        return false;
    }
    if (!Disablements->OpenFile(path(DisabFileName))) {
        result = OpenDisablements;
        return false;
    }
    if (!Tests->OpenFile(path(TestFileName))) {
        result = OpenTests;
        return false;
    }

    const std::string prefix = tableFilePrefix();
    std::error_code ec;
    auto exists = [&](const std::string& name) {
        return !name.empty() && std::filesystem::exists(path(name), ec);
    };
    if (exists(GroupFileName)) {
        if (!Groups->OpenFile(path(GroupFileName))) {
            result = OpenGroups;
            return false;
        }
    } else {
        GroupFileName = prefix + "Group.vdb";
        Groups->CreateFile(TablePath(GroupFileName));
    }
    if (exists(AreaFileName)) {
        if (!Areas->OpenFile(path(AreaFileName))) {
            result = OpenAreas;
            return false;
        }
    } else {
        AreaFileName = prefix + "Area.vdb";
        Areas->CreateFile(TablePath(AreaFileName));
    }
    if (exists(ModeHdrFileName)) {
        // A mode header file without a named device file is refused, with the same code as the
        // node tables.
        if (ModeDevFileName.empty() || !ModeChanges->OpenFiles(path(ModeHdrFileName), path(ModeDevFileName))) {
            result = OpenNodeTables;
            return false;
        }
    } else {
        ModeHdrFileName = prefix + "ModeHdr.vdb";
        ModeDevFileName = prefix + "ModeDev.vdb";
        ModeChanges->CreateFiles(TablePath(ModeHdrFileName), TablePath(ModeDevFileName));
    }
    return true;
}

int32_t TNetwork::OpenConfiguration(const std::string& headerPath, const std::string& projectPath,
                                    const std::string& notesPath, bool quickLoad)
{
    // Nothing of a previous configuration may leak into this one.
    setTableNames("");
    // Every name is left empty, so a header that leaves out the optional names lets openTables
    // supply their defaults.
    for (auto* name : {&NodeFileName, &LoopFileName, &DeviceFileName, &SubDevFileName, &IOModFileName,
                       &IOChanFileName, &ActionFileName, &DisabFileName, &TestFileName, &GroupFileName,
                       &AreaFileName, &LIOFileName, &ModeHdrFileName, &ModeDevFileName})
        name->clear();
    NodeCount = ActionCount = DisablementCount = TestCount = GroupCount = AreaCount = 0;
    SiteName.clear();
    UpgradeMarker.clear();
    DialTimeoutIndex = 0;
    ActionMessages.clear();
    RecentTexts.clear();
    NotesLines.clear();
    HeaderPath = headerPath;
    NotesPath = notesPath;
    Folder = folderOfPath(headerPath);
    ProjectPath = projectPath;

    int32_t result = OpenOk;
    // A file the open refuses leaves no project, and so nothing of its kind, behind.
    if (!readHeader(result) || !openTables(result)) {
        CloseProject();
        return result;
    }
    // A single-panel header or file that holds a network is refused before the check writes
    // anything: opened as one panel it would lose the others at the next save, opened as a
    // network its file would still name a single panel.
    if (!panelsFitKind()) {
        CloseAll();
        CloseProject();
        return OpenKindMismatch;
    }
    // The panel protocols decide the kind, falling back to what the file extension gave.
    m_kind->Zephra = openedZephraKind(*this, m_kind->Zephra);

    if (NotesPath.empty()) {
        // A project without a notes path gets "Notes.txt" in its folder, created empty or
        // truncated.
        NotesPath = Folder + "Notes.txt";
        std::ofstream(NotesPath, std::ios::binary | std::ios::trunc);
    }
    std::vector<std::string> notes;
    // The notes lines are replaced only when the file could be read.
    if (readHeaderLines(NotesPath, notes))
        NotesLines = std::move(notes);

    // Without "Quick Load" the configuration gets the full check.
    const int32_t validation = ValidateAndRepair(quickLoad);
    // Positive codes from validation are passed on; zero or negative means the open succeeded.
    return validation > 0 ? validation : OpenOk;
}

// Answers 0 for the current version, 1 for a listed older one, and 2 for an unreadable or short
// header or an unknown version. The version is the third line.
uint8_t TNetwork::ReadHeaderVersion(const std::string& headerPath)
{
    std::vector<std::string> lines;
    if (!readHeaderLines(headerPath, lines) || lines.size() < 3)
        return 2;
    const std::string& version = lines[2];
    if (version == CurrentHeaderVersion)
        return 0;
    static const char* const Older[] = {"1.15", "1.16", "1.17", "1.18", "1.19", "1.21",
                                        "1.22", "1.23", "1.24", "1.25", "1.99", "3.00"};
    for (const char* old : Older)
        if (version == old)
            return 1;
    return 2;
}

bool TNetwork::WriteHeader()
{
    std::ostringstream out;
    // Lines end in CRLF, and the order below is the order readHeader reads them in.
    auto put = [&](const std::string& text) { out << headerText(text) << "\r\n"; };
    put(editionLine(m_kind->Lite, m_kind->SinglePanel));
    put(ProgramVersion());
    put(CurrentHeaderVersion);
    put(SiteName);
    for (const auto* name : {&NodeFileName, &LoopFileName, &DeviceFileName, &SubDevFileName, &IOModFileName,
                             &IOChanFileName, &ActionFileName, &DisabFileName, &TestFileName, &LIOFileName})
        put(*name);
    for (const int32_t count : {NodeCount, ActionCount, DisablementCount, TestCount})
        put(std::to_string(count));
    put(std::to_string(ActionMessages.size()));
    for (const auto& message : ActionMessages)
        put(message);
    put(std::to_string(RecentTexts.size()));
    for (const auto& text : RecentTexts)
        put(text);
    put(std::to_string(DialTimeoutIndex));
    put(std::to_string(GroupCount));
    put(GroupFileName);
    put(std::to_string(AreaCount));
    put(AreaFileName);
    put(ModeHdrFileName);
    put(ModeDevFileName);
    put(UpgradeMarker);

    const std::string text = out.str();
    // The header is written beside its final place and then swapped in, so a failed write leaves
    // the old header whole; the temporary file is removed on failure.
    const std::string tempPath = temporaryPathBeside(HeaderPath);
    if (!WriteWholeFile(tempPath, text)) {
        std::remove(tempPath.c_str());
        return false;
    }
    return replaceFileAtomically(tempPath, HeaderPath);
}

void TNetwork::AddRecentString(const std::string& text)
{
    // Trims bytes up to and including space at both ends, and ignores text that is blank after
    // trimming.
    auto isTrim = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    auto first = std::find_if_not(text.begin(), text.end(), isTrim);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isTrim).base();
    if (first >= last)
        return;
    const std::string trimmed(first, last);
    const std::string key = UpperAscii(trimmed);
    // An existing entry that differs only in ASCII case makes this a duplicate; the existing entry
    // keeps its place and is not moved to the front.
    for (const auto& entry : RecentTexts)
        if (UpperAscii(entry) == key)
            return;
    // The newest entry goes first, and once the list passes MaxRecentTexts the oldest is dropped.
    RecentTexts.insert(RecentTexts.begin(), trimmed);
    if (RecentTexts.size() > static_cast<std::size_t>(MaxRecentTexts))
        RecentTexts.pop_back();
    WriteHeader();
}

std::optional<int32_t> TNetwork::AddNode(const std::string& name, const std::string& protocolText, bool vireo,
                                         bool option)
{
    // The limit is checked against the header's count, not a fresh scan of the panels.
    if (!Nodes || NodeCount >= MaxNodeCount)
        return std::nullopt;
    const std::optional<int32_t> added = Nodes->AddNode(name, protocolText, vireo, option);
    if (!added)
        return std::nullopt;
    addChecked(NodeCount, 1);
    WriteHeader();
    return added;
}

namespace {

// Compares names ignoring ASCII case over live entries only; a missing table finds nothing.
template <typename Table>
bool findByName(const Table* table, const std::string& name)
{
    if (!table)
        return false;
    const std::string key = UpperAscii(name);
    for (const int32_t n : table->LiveEntries())
        if (UpperAscii(table->NameAt(n)) == key)
            return true;
    return false;
}

} // namespace

bool TNetwork::FindActionByName(const std::string& name) const { return findByName(Actions.get(), name); }
bool TNetwork::FindDisablementByName(const std::string& name) const { return findByName(Disablements.get(), name); }
bool TNetwork::FindTestByName(const std::string& name) const { return findByName(Tests.get(), name); }
bool TNetwork::FindGroupByName(const std::string& name) const { return findByName(Groups.get(), name); }
bool TNetwork::FindAreaByName(const std::string& name) const { return findByName(Areas.get(), name); }

namespace {

// The unique name is chosen before the limit check. For example, if "Fire" is taken and "Fire(1)"
// is free, the entry is appended as "Fire(1)".
template <typename Table, typename Find>
std::optional<int32_t> addEntry(TNetwork& network, Table* table, int32_t& counter, const std::string& wanted, Find find)
{
    if (!table)
        return std::nullopt;
    const std::string name = UniqueEntryName(wanted, find);
    if (counter >= CEEntryLimit)
        return std::nullopt;
    const std::optional<int32_t> added = table->AppendNamed(name);
    if (!added)
        return std::nullopt;
    addChecked(counter, 1);
    network.WriteHeader();
    return added;
}

// The count and header change only when the table reports that it deleted the record.
template <typename Table>
bool deleteEntry(TNetwork& network, Table* table, int32_t& counter, int32_t record)
{
    if (!table || !table->Delete(record))
        return false;
    addChecked(counter, -1);
    network.WriteHeader();
    return true;
}

} // namespace

std::optional<int32_t> TNetwork::AddAction(const std::string& name)
{
    return addEntry(*this, Actions.get(), ActionCount, name, [this](const std::string& n) { return FindActionByName(n); });
}

std::optional<int32_t> TNetwork::AddDisablement(const std::string& name)
{
    return addEntry(*this, Disablements.get(), DisablementCount, name,
                    [this](const std::string& n) { return FindDisablementByName(n); });
}

std::optional<int32_t> TNetwork::AddTest(const std::string& name)
{
    return addEntry(*this, Tests.get(), TestCount, name, [this](const std::string& n) { return FindTestByName(n); });
}

std::optional<int32_t> TNetwork::AddGroup(const std::string& name)
{
    return addEntry(*this, Groups.get(), GroupCount, name, [this](const std::string& n) { return FindGroupByName(n); });
}

std::optional<int32_t> TNetwork::AddArea(const std::string& name)
{
    return addEntry(*this, Areas.get(), AreaCount, name, [this](const std::string& n) { return FindAreaByName(n); });
}

// Unlike the other adds, this neither makes the name unique nor counts the entry in the header.
std::optional<int32_t> TNetwork::AddModeHeader(const std::string& name)
{
    if (!ModeChanges)
        return std::nullopt;
    return ModeChanges->AppendHeader(name);
}

bool TNetwork::DeleteNode(int32_t record)
{
    if (!Nodes || !Nodes->MarkDeleted(record))
        return false;
    addChecked(NodeCount, -1);
    WriteHeader();
    return true;
}

bool TNetwork::DeleteAction(int32_t record) { return deleteEntry(*this, Actions.get(), ActionCount, record); }
bool TNetwork::DeleteDisablement(int32_t record) { return deleteEntry(*this, Disablements.get(), DisablementCount, record); }
bool TNetwork::DeleteTest(int32_t record) { return deleteEntry(*this, Tests.get(), TestCount, record); }
bool TNetwork::DeleteGroup(int32_t record) { return deleteEntry(*this, Groups.get(), GroupCount, record); }
bool TNetwork::DeleteArea(int32_t record) { return deleteEntry(*this, Areas.get(), AreaCount, record); }

int32_t TNetwork::CountNodes()
{
    if (!Nodes || !Nodes->IsOpen())
        return 0;
    // Past the limit the exact number does not matter: one more than the limit says so.
    return std::min<int32_t>(static_cast<int32_t>(Nodes->LivePanels().size()), MaxNodeCount + 1);
}

int32_t TNetwork::CountModeHeaders() const
{
    if (!ModeChanges)
        return 0;
    return static_cast<int32_t>(ModeChanges->LiveHeaders().size());
}

// Touch is called before the && so that every panel is stamped even after one write fails; the
// result reports whether all of them were written.
bool TNetwork::TouchAllNodes()
{
    if (!Nodes)
        return true;
    bool written = true;
    for (const int32_t panel : Nodes->LivePanels())
        written = Nodes->Touch(panel) && written;
    return written;
}

// Only the node table, and through it the loops, is flushed.
bool TNetwork::Flush()
{
    return Nodes && Nodes->Flush();
}

// The message and recent-text lists are cleared along with the files, while the table names and
// counts are kept.
void TNetwork::CloseAll()
{
    if (Nodes)
        Nodes->CloseAll();
    if (Actions)
        Actions->CloseFile();
    if (Disablements)
        Disablements->CloseFile();
    if (Tests)
        Tests->CloseFile();
    if (Groups)
        Groups->CloseFile();
    if (Areas)
        Areas->CloseFile();
    if (ModeChanges)
        ModeChanges->CloseFiles();
    ActionMessages.clear();
    RecentTexts.clear();
}

} // namespace corvex
