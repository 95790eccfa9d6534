// Import of a working folder saved by an older version: its header is read in the older
// layout, its table files are converted in place to the current record layouts, and the
// header is rewritten in the current layout. The user's project file is not touched: the
// folder is the unpacked copy.

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/ConvertRecords.h"
#include "model/Edition.h"
#include "model/HeaderText.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeFields.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VTest.h"
#include "model/TableConverters.h"

namespace corvex {

namespace {

const char* const ActionMessagesRecreatedText =
    "The User Action Messages were found to be invalid, and were recreated. You may need to re-add them.";
// Fewer action messages than this means the list was damaged.
constexpr int32_t MinActionMessages = 20;
constexpr int32_t InputFunctionMessages = 10;
constexpr int32_t RecreatedUserMessages = 11;

enum class OldVersion { V115, V116, V117, V118, V119, V121, V122, V123, V124, V125, V199, V300 };

// What an older header holds after its recent texts, and the panel layout of the version.
struct OldVersionInfo {
    const char* text;
    OldVersion version;
    bool dialTimeout;    // versions above 1.19
    bool groupLines;     // 1.99 always; 3.00 when its header carries them
    bool modeLines;      // 3.00
    std::size_t panelLayout;
};

constexpr std::array<OldVersionInfo, 12> OldVersions = {{
    {"1.15", OldVersion::V115, false, false, false, OldLayout::Node169},
    {"1.16", OldVersion::V116, false, false, false, OldLayout::Node681},
    {"1.17", OldVersion::V117, false, false, false, OldLayout::Node809},
    {"1.18", OldVersion::V118, false, false, false, OldLayout::Node823},
    {"1.19", OldVersion::V119, false, false, false, OldLayout::Node823},
    {"1.21", OldVersion::V121, true, false, false, OldLayout::Node838},
    {"1.22", OldVersion::V122, true, false, false, OldLayout::Node838},
    {"1.23", OldVersion::V123, true, false, false, OldLayout::Node838},
    {"1.24", OldVersion::V124, true, false, false, OldLayout::Node838},
    {"1.25", OldVersion::V125, true, false, false, OldLayout::Node1102},
    {"1.99", OldVersion::V199, true, true, false, OldLayout::Node1102},
    {"3.00", OldVersion::V300, true, false, true, OldLayout::Node1102},
}};

const OldVersionInfo* findOldVersion(const std::string& text)
{
    for (const auto& info : OldVersions)
        if (text == info.text)
            return &info;
    return nullptr;
}

// The lines of a header, read one after another; past the end they read as empty lines.
class HeaderLines {
public:
    explicit HeaderLines(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
    std::string next() { return m_next < m_lines.size() ? m_lines[m_next++] : std::string(); }
    const std::string& peek() const
    {
        static const std::string empty;
        return m_next < m_lines.size() ? m_lines[m_next] : empty;
    }
    std::size_t remaining() const { return m_lines.size() - std::min(m_next, m_lines.size()); }

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

// A count line where an empty line means 0.
bool readCountOrZero(HeaderLines& lines, int32_t& count)
{
    const std::string text = lines.next();
    if (text.empty()) {
        count = 0;
        return true;
    }
    const auto value = parseHeaderInt(text);
    if (!value)
        return false;
    count = *value;
    return true;
}

// A file name line that may be empty; a name must stay inside the working folder.
bool readOptionalName(HeaderLines& lines, std::string& name)
{
    name = lines.next();
    return name.empty() || IsBareTableFileName(name);
}

// A list line: its count (bounded like the reader of current headers), then that many lines.
bool readListCount(HeaderLines& lines, int32_t& count)
{
    const auto value = parseHeaderInt(lines.next());
    if (!value || *value > MaxHeaderListCount)
        return false;
    count = std::max(*value, 0);
    return true;
}

// A 3.00 header may carry the group and area lines before its mode-change lines: a group
// count (a number, or an empty line with the seven lines of both blocks after it) says so,
// where a header without them has a file name.
bool carriesGroupLines(const HeaderLines& lines)
{
    const std::string& first = lines.peek();
    if (first.empty())
        return lines.remaining() >= 7;
    return parseHeaderInt(first).has_value();
}

// The paths of the ten table files the header names.
struct TablePaths {
    std::string node, loop, device, subDev, ioMod, ioChan, action, disab, test, lio;
};

// Runs the converters of one version in order. The panel file passes through several
// layouts; the run keeps track of the one it is in, so a conversion whose input layout the
// file no longer has leaves it alone instead of converting it a second time.
class ConversionRun {
public:
    ConversionRun(const TablePaths& paths, std::size_t panelLayout, bool singlePanel)
        : m_paths(paths), m_panelLayout(panelLayout), m_singlePanel(singlePanel)
    {
    }

    bool panelFrom169()
    {
        return convertPanel(OldLayout::Node169, OldLayout::Node681,
                            [&] { return convert::TNetNode::ConvertFrom169(m_paths.node, m_paths.ioMod); });
    }
    bool panelFrom681()
    {
        return convertPanel(OldLayout::Node681, OldLayout::Node809,
                            [&] { return convert::TNetNode::ConvertFrom681(m_paths.node); });
    }
    bool panelFrom809()
    {
        return convertPanel(OldLayout::Node809, NodeRecordSize, [&] {
            return convert::TNetNode::ConvertFrom809(m_paths.node, m_paths.lio, m_paths.subDev, m_paths.device, m_paths.ioChan,
                                            m_paths.ioMod, m_singlePanel);
        });
    }
    // One catalog pass over the devices; the first (step 0) also converts an 823-byte panel
    // file.
    bool catalogPass(int32_t step, int32_t variant)
    {
        if (step == 0 && m_panelLayout == OldLayout::Node823) {
            if (!convert::TNetNode::ConvertFrom823(m_paths.node, m_paths.device, step, variant))
                return false;
            m_panelLayout = NodeRecordSize;
            return true;
        }
        return convert::TDevice::RenumberTypes(m_paths.device, step, variant);
    }
    bool allCatalogPasses() { return catalogPass(0, 0) && catalogPass(1, 0) && catalogPass(1, 1); }
    bool panelFrom838()
    {
        return convertPanel(OldLayout::Node838, NodeRecordSize, [&] { return convert::TNetNode::ConvertFrom838(m_paths.node); });
    }
    bool panelFrom1102()
    {
        return convertPanel(OldLayout::Node1102, NodeRecordSize,
                            [&] { return convert::TNetNode::ConvertFrom1102(m_paths.node); });
    }
    bool devicesFrom29() { return convert::TNetNode::ConvertDevices(m_paths.device); }
    bool loopsFrom51() { return convert::TNetNode::ConvertLoops(m_paths.loop); }

    // The cause-and-effect tables of 1.16 to 1.18 (1.16 first rescales their zones).
    bool smallCETables()
    {
        return convert::TVAction::ConvertFrom44924(m_paths.action) && convert::TTest::ConvertFrom24521(m_paths.test) &&
               convert::TDisable::ConvertFrom63204(m_paths.disab);
    }
    bool scaleZoneFractions()
    {
        return convert::TVAction::ScaleZoneFractions(m_paths.action) && convert::TDisable::ScaleZoneFractions(m_paths.disab) &&
               convert::TTest::ScaleZoneFractions(m_paths.test);
    }
    // The cause-and-effect tables of 1.21 and later.
    bool largeCETables()
    {
        return convert::TVAction::ConvertFrom51324(m_paths.action) && convert::TTest::ConvertFrom27721(m_paths.test) &&
               convert::TDisable::ConvertFrom66404(m_paths.disab);
    }

    bool run(OldVersion version)
    {
        switch (version) {
        case OldVersion::V115:
            // The test file of this version is used as it is.
            return panelFrom169() && panelFrom681() && panelFrom809() && devicesFrom29() && allCatalogPasses() &&
                   loopsFrom51() && panelFrom838() && convert::TVAction::ConvertFrom51324(m_paths.action) &&
                   convert::TDisable::ConvertFrom66404(m_paths.disab);
        case OldVersion::V116:
            return panelFrom681() && panelFrom809() && devicesFrom29() && scaleZoneFractions() && smallCETables() &&
                   allCatalogPasses() && loopsFrom51() && panelFrom838();
        case OldVersion::V117:
            return panelFrom809() && devicesFrom29() && smallCETables() && allCatalogPasses() && loopsFrom51() &&
                   panelFrom838();
        case OldVersion::V118:
            return devicesFrom29() && smallCETables() && allCatalogPasses() && loopsFrom51() && panelFrom838();
        case OldVersion::V119:
            return allCatalogPasses() && loopsFrom51() && panelFrom838() && convert::TVAction::ConvertFrom51324(m_paths.action) &&
                   convert::TDisable::ConvertFrom66404(m_paths.disab) && convert::TTest::ConvertFrom27721(m_paths.test);
        case OldVersion::V121:
            return catalogPass(1, 0) && catalogPass(1, 1) && loopsFrom51() && panelFrom838() && largeCETables();
        case OldVersion::V122:
            return catalogPass(1, 1) && loopsFrom51() && panelFrom838() && largeCETables();
        case OldVersion::V123:
            return catalogPass(1, 1) && panelFrom838() && largeCETables();
        case OldVersion::V124:
            return panelFrom838() && largeCETables();
        case OldVersion::V125:
        case OldVersion::V199:
        case OldVersion::V300:
            return panelFrom1102() && largeCETables();
        }
        return false;
    }

private:
    template <typename Convert>
    bool convertPanel(std::size_t from, std::size_t to, Convert convert)
    {
        if (m_panelLayout != from)
            return true;
        if (!convert())
            return false;
        m_panelLayout = to;
        return true;
    }

    const TablePaths& m_paths;
    std::size_t m_panelLayout;
    bool m_singlePanel;
};

// The ten table file names: each a bare name, no two the same, none the header's own.
bool readTableNames(HeaderLines& lines, TNetwork& network, const std::string& headerPath)
{
    std::string* names[10] = {&network.NodeFileName,   &network.LoopFileName,   &network.DeviceFileName,
                              &network.SubDevFileName, &network.IOModFileName,  &network.IOChanFileName,
                              &network.ActionFileName, &network.DisabFileName,  &network.TestFileName,
                              &network.LIOFileName};
    for (std::string* name : names) {
        *name = lines.next();
        if (!IsBareTableFileName(*name))
            return false;
    }
    // Two tables in one file, or a table in the header's own file, would be converted from a
    // layout the file does not have.
    const std::string headerName = LowerAscii(std::filesystem::path(headerPath).filename().string());
    for (std::size_t i = 0; i < 10; ++i) {
        if (LowerAscii(*names[i]) == headerName)
            return false;
        for (std::size_t j = i + 1; j < 10; ++j)
            if (LowerAscii(*names[i]) == LowerAscii(*names[j]))
                return false;
    }
    return true;
}

// The action messages (recreated when too few are stored) and the recent texts.
bool readMessageLists(HeaderLines& lines, TNetwork& network)
{
    int32_t messages = 0;
    if (!readListCount(lines, messages))
        return false;
    if (messages >= MinActionMessages) {
        for (int32_t i = 0; i < messages; ++i)
            network.ActionMessages.push_back(lines.next());
    } else {
        network.Host().showMessage(MessageKind::Warning, ActionMessagesRecreatedText);
        for (int32_t i = 0; i < messages; ++i)
            lines.next();
        for (int32_t i = 0; i < InputFunctionMessages; ++i)
            network.ActionMessages.push_back(InputFunctionName(i));
        for (int32_t i = 0; i < RecreatedUserMessages; ++i)
            network.ActionMessages.push_back("User Message" + std::to_string(i));
    }
    int32_t recent = 0;
    if (!readListCount(lines, recent))
        return false;
    for (int32_t i = 0; i < recent; ++i)
        network.RecentTexts.push_back(lines.next());
    return true;
}

// The lines only some versions carry: dial time-out, groups and areas, mode changes.
bool readVersionLines(HeaderLines& lines, TNetwork& network, const OldVersionInfo* version)
{
    if (version->dialTimeout && !readCountOrZero(lines, network.DialTimeoutIndex))
        return false;
    const bool groupLines =
        version->groupLines || (version->version == OldVersion::V300 && carriesGroupLines(lines));
    if (groupLines) {
        if (!readCountOrZero(lines, network.GroupCount) || !readOptionalName(lines, network.GroupFileName) ||
            !readCountOrZero(lines, network.AreaCount) || !readOptionalName(lines, network.AreaFileName))
            return false;
    }
    if (version->modeLines) {
        if (!readOptionalName(lines, network.ModeHdrFileName) || !readOptionalName(lines, network.ModeDevFileName))
            return false;
        network.UpgradeMarker = lines.next();
    }
    if (network.DialTimeoutIndex < 0 || network.DialTimeoutIndex > 3)
        network.DialTimeoutIndex = 0;
    return true;
}

} // namespace

bool TNetwork::ImportOldVersion(const std::string& headerPath)
{
    CloseProject();
    if (importOldVersion(headerPath))
        return true;
    CloseProject();
    return false;
}

bool TNetwork::importOldVersion(const std::string& headerPath)
{
    // Nothing of a configuration opened earlier may reach the converted header.
    ActionMessages.clear();
    RecentTexts.clear();
    HeaderPath = headerPath;
    Folder = folderOfPath(headerPath);
    DialTimeoutIndex = 0;
    GroupCount = 0;
    AreaCount = 0;
    GroupFileName.clear();
    AreaFileName.clear();
    ModeHdrFileName.clear();
    ModeDevFileName.clear();
    UpgradeMarker.clear();

    std::vector<std::string> text;
    if (!readHeaderLines(headerPath, text))
        return false;
    HeaderLines lines(std::move(text));

    const std::string edition = lines.next();
    if (edition != ProductTitle() && edition != LiteEditionName() && edition != SinglePanelEditionName() &&
        edition != "USA " + ProductTitle())
        return false;
    const bool lite = edition == LiteEditionName();
    lines.next();
    // Only the versions whose layouts are known can be converted; rewriting any other header
    // as current would leave its tables in a layout nothing reads correctly.
    const OldVersionInfo* version = findOldVersion(lines.next());
    if (!version)
        return false;

    SiteName = lines.next();
    if (!readTableNames(lines, *this, headerPath))
        return false;
    int32_t* counts[4] = {&NodeCount, &ActionCount, &DisablementCount, &TestCount};
    for (int32_t* count : counts) {
        const auto value = parseHeaderInt(lines.next());
        if (!value)
            return false;
        *count = *value;
    }

    if (!readMessageLists(lines, *this))
        return false;

    if (!readVersionLines(lines, *this, version))
        return false;

    auto path = [&](const std::string& name) { return ResolveInFolder(Folder, name); };
    const TablePaths paths{path(NodeFileName), path(LoopFileName),    path(DeviceFileName), path(SubDevFileName),
                           path(IOModFileName), path(IOChanFileName), path(ActionFileName), path(DisabFileName),
                           path(TestFileName),  path(LIOFileName)};
    // A single-panel project stays one; its conversions give its panel what a single panel
    // holds where the older layout had nothing. The kind is the header's, handed to the
    // conversion, whatever project is open beside this one.
    const ProjectKind kind{edition == SinglePanelEditionName(), false, lite};
    ConversionRun run(paths, version->panelLayout, kind.SinglePanel);
    if (!run.run(version->version))
        return false;

    if (version->version == OldVersion::V115) {
        // The test file of this version is kept as it is; where the project has none, an
        // empty one lets the converted project open.
        std::error_code ec;
        if (!std::filesystem::exists(paths.test, ec)) {
            TTest tests;
            if (!tests.CreateFile(TablePath(TestFileName)))
                return false;
        }
    }
    // The rewritten header names the edition by the header's kind; the open that follows
    // decides the project's kind again from it.
    *m_kind = kind;
    return WriteHeader();
}

} // namespace corvex
