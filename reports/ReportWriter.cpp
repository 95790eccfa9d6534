/*
 * Turns a site's configuration into one HTML report page, written line by line to a ReportSink,
 * and builds the list of entries a user can tick for that page. TReportWriter::Write writes a
 * title table, then one outer page table whose rows are the sections for each key in the settings,
 * in key order, then a flags legend. Loop, local I/O and module sections are each wrapped in one
 * page-table row; panel and cause-and-effect sections open and close their own rows. Before each
 * section, and before the closing, the SectionStart callback is called so the page can later be
 * cut at those places. Panel and loop facts and item captions are read by record number and cached
 * for one Write; FileReportSink gathers the bytes into blocks of at least 64 KiB, hands each to an
 * observer with its page offset, and writes it to a file.
 */
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "reports/ReportWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>

#include "model/ActionFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/FixedLabels.h"
#include "model/GroupFields.h"
#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/RingingModes.h"
#include "model/SiteWalk.h"
#include "model/NodeFields.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "model/PanelProtocols.h"
#include "reports/ReportColumns.h"

namespace corvex {

namespace {

// Every line the writer ends gets a carriage return and a line feed, so byte offsets counted by
// the sink include two bytes per line end.
constexpr std::string_view LineEnd = "\r\n";
// Loop device addresses run from 1 to this value; WriteLoop sizes its address index one larger so
// that an address is its own index.
constexpr int32_t HighestLoopAddress = 254;

// The printf format attribute lets the compiler check each call's arguments against its pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed 128-byte buffer. vsnprintf returns the length it wanted, so the copy is
// clamped to 127 bytes and longer text is cut there; an encoding error, a negative result, gives
// an empty string.
std::string format(const char* pattern, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    if (n < 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Two decimals with "." and no thousands separator, whatever the locale of the machine.
std::string twoDecimals(double value)
{
    // Infinity and NaN go through printf formatting instead of to_chars.
    if (!std::isfinite(value))
        return format("%.2f", value);
    char buffer[64];
    // to_chars in fixed form with precision 2 rounds to two places without reading the locale: 1.5
    // gives "1.50" and 3 gives "3.00".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    // A failed conversion gives empty cell text.
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

// The shortest decimal text that reads back as the value: 12.0 gives "12".
std::string shortestNumber(double value)
{
    char buffer[64];
    // With no format and no precision, to_chars gives the shortest text that reads back exactly:
    // 12.5 stays "12.5" and 40.0 gives "40".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

// A field column's cell text: the field's number with at least the column's digits.
std::string fieldText(const ReportColumn& column, const RecordBuffer& record)
{
    // "%.*d" takes the column's Digits as the least number of digits and pads with zeros. A field
    // value of 7 with Digits 3 gives "007"; a longer number is kept whole.
    return format("%.*d", column.Digits, ReadNumber(record, *column.Field));
}

// Pads on the right with spaces: "Relay" padded to 10 gains five spaces. Text that is already as
// long or longer comes back unchanged and is never cut.
std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string patternName(int32_t code)
{
    // Codes 0 to 3 name a pattern; any other code gives an empty name, and so an empty cell.
    switch (code) {
    case 0: return "Pattern Off";
    case 1: return "Continuous";
    case 2: return "Temporal";
    case 3: return "March Code";
    default: return {};
    }
}

std::string yesNo(bool value)
{
    return value ? "Yes" : "No";
}

// The output flag letters of a panel I/O point or an I/O channel; channels also show the
// alert output as U.
template <class Point>
std::string outputFlags(const Point& point, bool alertLetter)
{
    // Letters are added in a fixed order: E, M, S, F, then U when asked for, then A. A point that
    // follows fire and fault shows "MF". The getters are read from whatever point type is passed.
    std::string flags;
    if (point.GetFollowsEvacuate())
        flags += 'E';
    if (point.GetFollowsFire())
        flags += 'M';
    if (point.GetSilenceable())
        flags += 'S';
    if (point.GetFollowsFault())
        flags += 'F';
    if (alertLetter && point.GetFollowsAlert())
        flags += 'U';
    if (point.GetFollowsPreAlarm())
        flags += 'A';
    return flags;
}


// A record number from a reference list that the tables can name (int32 range).
bool recordNumber(int64_t value, int32_t& out)
{
    // Accepts 0 up to the int32 maximum. A negative value, such as an empty slot's mark, or a
    // value too large leaves `out` untouched and returns false, and the item writers then print
    // nothing.
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// A point's option letters, in the order the column shows them.
std::string pointFlags(const RecordBuffer& r, int32_t catalog, bool net)
{
    namespace F = SubDevField;
    // Each option is one byte of the point record and counts as set when it is not zero.
    const auto flag = [&r](std::size_t offset) { return r.getByte(offset) != 0; };
    // The order of letters is fixed: E, M, S, F, A, then L on networks only, P, B on networks
    // only, D on single panels only, H, and R on single panels only. A network point with fire and
    // latching set shows "ML".
    std::string flags;
    if (flag(F::FollowsEvacuate))
        flags += 'E';
    if (flag(F::FollowsFire))
        flags += 'M';
    if (flag(F::Silenceable))
        flags += 'S';
    if (flag(F::FollowsFault))
        flags += 'F';
    if (flag(F::FollowsPreAlarm))
        flags += 'A';
    if (net && flag(F::Latching))
        flags += 'L';
    if (flag(F::ShowPreAlarm))
        flags += 'P';
    if (net && flag(F::BypassOrDelayed))
        flags += 'B';
    if (!net && flag(F::DayNightSwitching))
        flags += 'D';
    // The catalog-80 sensor stores its polling-LED option the other way round.
    if (InTypeSet(TypeSet::RateOfRiseHeatSensor, catalog) ? !flag(F::LedFlash) : flag(F::LedFlash))
        flags += 'H';
    if (!net && flag(F::Resettable))
        flags += 'R';
    return flags;
}

// The sensitivity or mode setting of a sensor, for the protocols that have one ('H', 'A').
std::string sensorSetting(char protocol, int32_t catalog, int32_t family, bool net, const RecordBuffer& r)
{
    namespace F = SubDevField;
    // Sensitivities are stored in hundredths. A stored 150 prints as 1.50 in the 'H' branch and as
    // 1, by integer division, in the other branch.
    const int32_t daySensitivity = r.getInt16(F::DaySensitivity);
    const int32_t nightSensitivity = r.getInt16(F::NightSensitivity);
    const int32_t dayMode = r.getInt16(F::DayMode);
    const int32_t nightMode = r.getInt16(F::NightMode);
    std::string setting;
    // Protocol 'H' prints decimal sensitivities. A rate-of-rise sensor shows "D-Rise " when its
    // day mode is above 0, or else "D" with its day sensitivity, and its night part follows the
    // same rule. Other network sensors show "D1.50 N2.00" for stored 150 and 200; a single-panel
    // sensor shows only its day value followed by a space.
    if (protocol == 'H') {
        if (InTypeSet(TypeSet::RateOfRiseHeatSensor, catalog)) {
            setting = dayMode > 0 ? "D-Rise " : "D" + twoDecimals(daySensitivity / 100.0) + " ";
            setting += nightMode > 0 ? "N-Rise" : "N" + twoDecimals(nightSensitivity / 100.0) + " ";
        } else if (net) {
            setting = "D" + twoDecimals(daySensitivity / 100.0) + " N" + twoDecimals(nightSensitivity / 100.0);
        } else {
            setting = twoDecimals(daySensitivity / 100.0) + " ";
        }
    } else {
        // For the other protocol, family 1 shows modes: "DM2 NM3" on a network for modes 2 and 3,
        // and "Mode 2 " on a single panel. Types in the no-sensor-page set get no setting. Others
        // show whole sensitivities, "D1 N2" on a network for stored 150 and 250.
        if (family == 1)
            setting = net ? format("DM%.01d NM%.01d", dayMode, nightMode) : format("Mode %.01d ", dayMode);
        else if (!InTypeSet(TypeSet::NoSensorPage, catalog))
            setting = net ? format("D%.01d N%.01d", daySensitivity / 100, nightSensitivity / 100)
                          : format("%.01d", daySensitivity / 100);
    }
    return setting;
}

// A sounder's action and setting cells: its volume, pattern or nothing, by catalog type.
std::pair<std::string, std::string> sounderCells(int32_t catalog, int32_t dayMode, int32_t defaultVolume)
{
    // The pair is the action cell and then the setting cell. Catalog 16 shows a fixed "100 dB"
    // action and the listed types show neither. Types 71 and 72 show their day mode as a pattern
    // name. Any other type shows its day mode as a volume of at least two digits, so 5 gives
    // "05dB"; a day mode of 0 falls back to the panel's default volume, marked "(Def.)".
    switch (catalog) {
    case 16: return {"100 dB", {}};
    case 49:
    case 52:
    case 74:
    case 76:
    case 77:
    case 78:
    case 81:
    case 114:
    case 116:
    case 123:
    case 124:
    case 127: return {};
    case 71:
    case 72: return {{}, patternName(dayMode)};
    default: return {{}, dayMode != 0 ? format("%.02ddB", dayMode) : format("%.02ddB (Def.)", defaultVolume)};
    }
}

} // namespace

// One caption per font choice, in FontChoice order. ReportFontSize maps index 0 to HTML font size
// 1, and so on up.
const char* const ReportFontChoices[ReportFontChoiceCount] = {"Normal", "Medium", "Large", "Extra Large"};

namespace {
// 65536 bytes: the sink holds written bytes until at least this many have built up.
constexpr std::size_t FileSinkBlockBytes = std::size_t{1} << 16;
} // namespace

// The file may be null. The sink then still counts bytes and feeds the observer, but Flush reports
// failure.
FileReportSink::FileReportSink(std::FILE* file, BlockObserver observer)
    : m_file(file), m_observer(std::move(observer))
{
    // Reserving a whole block up front keeps the buffer from being reallocated over and over while
    // it fills.
    m_buffer.reserve(FileSinkBlockBytes);
}

void FileReportSink::Write(std::string_view bytes)
{
    // m_written counts every byte handed over, whether flushed or still buffered, so m_written
    // minus the buffered size is the page offset of the buffer's first byte.
    m_written += bytes.size();
    m_buffer.append(bytes);
    // The flush happens once the buffer reaches a block, so a block can exceed 65536 bytes by up
    // to one write. A single write is never split across two blocks.
    if (m_buffer.size() >= FileSinkBlockBytes)
        Flush();
}

// Hands the buffered bytes on and empties the buffer; with nothing buffered it only reports the
// state. Bytes written after the last full block stay buffered until Flush is called.
bool FileReportSink::Flush()
{
    if (!m_buffer.empty()) {
        // The observer sees each block with the offset of its first byte, in page order and each
        // right after the one before, the form TReportParts::Scan takes. It still sees blocks
        // after a file write has failed.
        if (m_observer)
            m_observer(m_buffer, m_written - m_buffer.size());
        // A null file or a short fwrite marks the sink failed. After that no more file writes are
        // tried, and Flush keeps returning false.
        if (m_ok && (!m_file || std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()))
            m_ok = false;
        // The buffer is emptied whether or not the write succeeded, so a failed block is not tried
        // again.
        m_buffer.clear();
    }
    return m_ok;
}

// Replaces &, <, > and the double quote with entities, so "a<b & c" becomes "a&lt;b &amp; c";
// every other byte passes through unchanged.
std::string HtmlEscape(std::string_view text)
{
    std::string out;
    // The output is at least as long as the input, so the input's size is reserved.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Every slot starts as NoPanelCaption, the value the network matrix reads as no panel at that
// address.
TPanelCaptions EmptyPanelCaptions()
{
    TPanelCaptions captions;
    captions.fill(NoPanelCaption);
    return captions;
}

std::vector<TReportEntry> ReportEntries(TNetwork& network, int32_t panel, TPanelCaptions& captions)
{
    // The captions are reset first, so addresses with no live panel keep NoPanelCaption.
    captions = EmptyPanelCaptions();
    std::vector<TReportEntry> entries;
    TNetNode& nodes = *network.Nodes;
    const bool networkProject = !network.SinglePanelProject();
    // The first live panel of each address, by number: filling the list moves no cursor.
    std::map<int32_t, std::pair<int32_t, NodeRecord>> byAddress;
    // try_emplace keeps the first panel met for each address. Later panels with the same address,
    // and panels whose record cannot be read, add no entry.
    for (const int32_t n : nodes.LivePanels())
        if (const std::optional<NodeRecord> record = nodes.at(n))
            byAddress.try_emplace(record->GetNetworkAddress(), n, *record);
    // Walking addresses 1 to MaxNodeCount puts panels in address order. A panel whose address
    // falls outside that range is left out of both the list and the captions.
    for (int32_t address = 1; address <= MaxNodeCount; ++address) {
        const auto found = byAddress.find(address);
        if (found == byAddress.end())
            continue;
        const int32_t node = found->second.first;
        const NodeRecord& record = found->second.second;
        const std::string name = record.GetName();
        const char protocol = record.GetProtocol();
        const int32_t firstLoop = record.GetFirstLoopNumber();
        const bool own = panel == node;
        // The panel's own entry is set only for the panel passed in. Its loops, local I/O and
        // modules are also set when -1 is passed, which sets every panel's children but no panel
        // entry.
        const bool section = own || panel == -1;
        // The caption index is the address itself. "%.2d" pads to two digits, so a panel at
        // address 5 named North gives "05 - North".
        captions[static_cast<std::size_t>(address)] = format("%.2d - ", address) + name;
        // A display-only panel gets image 25 and, below, no Local I/O entry; other panels get
        // image 1. Each loop caption uses the loop's display number, taken relative to the panel's
        // first loop.
        entries.push_back({name + " - " + std::to_string(address), own, 0, ProtocolHas(protocol, &PanelProtocol::DisplayOnly) ? 25 : 1,
                           MakeItemKey(KindLetter::Panel, node)});
        const TLoop& loops = *nodes.Loops;
        for (const int32_t loop : loops.OfNode(node))
            if (const std::optional<LoopRecord> loopRecord = loops.at(loop))
                entries.push_back({"Loop " + std::to_string(DisplayLoopNumber(loopRecord->GetLoopNumber(), firstLoop)),
                                   section, 1, 2, MakeItemKey(KindLetter::Loop, loop)});
        if (!ProtocolHas(protocol, &PanelProtocol::DisplayOnly))
            entries.push_back({"Local I/O", section, 1, KindImage(KindLetter::PanelIOFolder), MakeItemKey(KindLetter::PanelIOFolder, node)});
        // Module entries are listed only in network projects.
        if (networkProject) {
            const TIOModule& modules = *nodes.Modules;
            for (const int32_t module : modules.OfNode(node))
                if (const std::optional<IOModuleRecord> moduleRecord = modules.at(module))
                    entries.push_back({moduleRecord->GetModuleName() + " - " + std::to_string(moduleRecord->GetIOAddress()),
                                       section, 1, IOModuleImage(moduleRecord->GetModuleType()),
                                       MakeItemKey(KindLetter::IOModule, module)});
        }
    }
    // Cause-and-effect entries are never set and their keys carry record 0. The folder has indent
    // 0 and the kinds under it have indent 1; test modes appear only in network projects.
    const auto ceEntry = [&](std::string_view caption, int32_t indent, char letter) {
        entries.push_back({std::string(caption), false, indent, KindImage(letter), MakeItemKey(letter, 0)});
    };
    ceEntry("Cause And Effects", 0, KindLetter::CEFolder);
    ceEntry(EntryName(KindLetter::Action), 1, KindLetter::Action);
    ceEntry(EntryName(KindLetter::Disablement), 1, KindLetter::Disablement);
    if (networkProject)
        ceEntry(EntryName(KindLetter::TestMode), 1, KindLetter::TestMode);
    return entries;
}

TReportWriter::TReportWriter(TNetwork& network, ReportSink& sink, TReportSettings settings)
    : m_network(network), m_sink(sink), m_settings(std::move(settings))
{
    // The size text is built once and ends with the ">" that closes the font tag, so choice 2
    // makes every cell start end in "size =3>".
    const std::string size = std::to_string(ReportFontSize()) + ">";
    m_cellStart = "<td><font face = \"Tahoma, Arial\" size =" + size;
    m_headerCellStart = "<th align = left bgcolor=\"#C0C0C0\"><font face = \"Tahoma, Arial\" size =" + size;
    m_wideHeaderCellStart =
        "<th align = left bgcolor=\"#C0C0C0\" colspan=2><font face = \"Tahoma, Arial\" size =" + size;
    // The header rows are made of header cells, so they are built only after the cell starts
    // above.
    BuildHeaderRows();
}

// ---- Building blocks --------------------------------------------------------------------

int32_t ReportMaxRowColumns()
{
    // Counts the visible columns of the loop, local I/O and channel tables, each in both network
    // and single-panel form, and returns the largest count.
    int32_t widest = 0;
    for (const std::span<const ReportColumn> table :
         {std::span<const ReportColumn>(LoopReportColumns), std::span<const ReportColumn>(LocalIOReportColumns),
          std::span<const ReportColumn>(ChannelReportColumns)})
        for (const bool network : {true, false})
            widest = std::max(widest, ReportColumnCount(table, network));
    return widest;
}

int32_t TReportWriter::ReportFontSize() const
{
    const int32_t choice = m_settings.FontChoice;
    // Choices 0 to ReportFontChoiceCount-1 map to sizes 1 and up, so "Large", choice 2, gives size
    // 3. Any choice out of range gives size 1.
    return choice >= 0 && choice < ReportFontChoiceCount ? choice + 1 : 1;
}

std::string TReportWriter::CellStart() const
{
    // Returns a copy of the start built in the constructor, which callers then append to.
    return m_cellStart;
}

std::string TReportWriter::HeaderCellStart() const
{
    return m_headerCellStart;
}

std::string TReportWriter::WideHeaderCellStart() const
{
    return m_wideHeaderCellStart;
}

std::string TReportWriter::SectionTableStart()
{
    // Every section's table uses this same start tag.
    return "<table align = left CELLSPACING=0 CELLPADDING=4 frame = below border = 0>";
}

void TReportWriter::line(std::string_view text)
{
    // The text and its line end go to the sink as two separate writes.
    m_sink.Write(text);
    m_sink.Write(LineEnd);
}

std::string TReportWriter::cell(std::string_view storedText) const
{
    // The stored text is escaped before it goes into the cell, whereas rawCell puts markup in as
    // it is.
    return rawCell(HtmlEscape(storedText));
}

std::string TReportWriter::rawCell(std::string_view markup) const
{
    // A cell is the cached start, the content, then the font and cell end tags, so the tags of
    // every cell are balanced.
    std::string out = m_cellStart;
    out += markup;
    out += "</font></td>";
    return out;
}

std::string TReportWriter::headerCell(std::string_view storedText) const
{
    // Header cells are escaped like data cells and use the grey, left-aligned header start.
    return HeaderCellStart() + HtmlEscape(storedText) + "</font></th>";
}

std::string TReportWriter::labelRow(std::string_view label, std::string_view value) const
{
    // Both label and value are escaped, so every label row has exactly two cells.
    return "<tr>" + cell(label) + cell(value) + "</tr>";
}

void TReportWriter::status(const std::string& text)
{
    // The status callback is optional; without one, progress text is dropped.
    if (m_settings.Status)
        m_settings.Status(text);
}

bool TReportWriter::network() const
{
    // Any project that is not a single-panel one counts as a network. This choice decides titles,
    // columns and which rows appear throughout the page.
    return !m_network.SinglePanelProject();
}

void TReportWriter::BuildHeaderRows()
{
    // Each caption in the list becomes one header cell, in the order given.
    const auto row = [this](std::initializer_list<const char*> captions) {
        std::string out;
        for (const char* caption : captions)
            out += headerCell(caption);
        return out;
    };
    const bool net = network();
    // A column shows only when it has a caption in the current project form. WriteDevices uses the
    // same test when it builds rows, so header and data cells line up.
    const auto columns = [this, net](std::span<const ReportColumn> table) {
        std::string out;
        for (const ReportColumn& column : table)
            if (const char* caption = net ? column.Network : column.SinglePanel)
                out += headerCell(caption);
        return out;
    };
    // "Panel" heads the column of handling names. The ten captions after it match bits 0 to 9 of
    // each event mask in writeNetworkMatrix.
    m_matrixHeader =
        row({"Panel", "Fire", "Evac", "Alert", "Pre Al", "Security", "Fault", "Disab.", "Tech.", "Test", "Status"});
    m_localIOHeader = columns(LocalIOReportColumns);
    m_loopHeader = columns(LoopReportColumns);
}

// ---- Cached panel and loop facts ----------------------------------------------------------

const TReportWriter::NodeInfo* TReportWriter::nodeInfo(int32_t node)
{
    // Reads a panel once per Write and caches the result, an unreadable panel included, so a
    // missing record is not read again.
    auto found = m_nodes.find(node);
    if (found == m_nodes.end()) {
        std::optional<NodeInfo> info;
        if (const std::optional<NodeRecord> panel = m_network.Nodes->at(node)) {
            info.emplace();
            info->Name = panel->GetName();
            info->Protocol = panel->GetProtocol();
            info->FirstLoop = panel->GetFirstLoopNumber();
            info->DefaultVolume = panel->GetDefaultVolume();
            info->Vireo = panel->IsVireoPanel();
        }
        // A node that cannot be read is stored as an empty optional, and later calls return null
        // at once.
        found = m_nodes.emplace(node, std::move(info)).first;
    }
    return found->second ? &*found->second : nullptr;
}

const TReportWriter::LoopInfo* TReportWriter::loopInfo(int32_t loop)
{
    // Caches the same way as nodeInfo: a loop's node, loop number and device count are read once
    // per loop record in each Write.
    auto found = m_loops.find(loop);
    if (found == m_loops.end()) {
        std::optional<LoopInfo> info;
        if (const std::optional<LoopRecord> record = m_network.Nodes->Loops->at(loop))
            info = LoopInfo{record->GetNodeNumber(), record->GetLoopNumber(), record->GetDeviceCount()};
        found = m_loops.emplace(loop, info).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::string TReportWriter::localIOChannelName(int32_t channelType, bool vireo) const
{
    // Network projects name a channel by its type and the Vireo flag, while single-panel projects
    // use their own name table.
    return network() ? LocalIOChannelName(channelType, vireo) : SinglePanelIONames(channelType);
}

// ---- The page ---------------------------------------------------------------------------------

void TReportWriter::Write()
{
    // The sections reach every record by number: the page moves no cursor.
    m_nodes.clear();
    // Every cache is cleared at the start, so a second Write on the same writer reads the records
    // afresh.
    m_loops.clear();
    m_panelIOItems.clear();
    m_channelItems.clear();
    // The head and the opening body tag go out as one line at the start of the page.
    line("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head><body>");
    // The header rows are rebuilt on each Write so they follow the project's current network or
    // single-panel form.
    BuildHeaderRows();

    std::string title = "ZARVON NETWORK CONFIGURATION";
    // A single-panel project gets its own title whatever the Lite setting; Lite changes only the
    // network title.
    if (!network())
        title = "PRIMO CONFIGURATION";
    else if (m_settings.Lite)
        title = "ZARVON LITE CONFIGURATION";
    // Without a Now callback, the date line prints a default-constructed time.
    const CalendarTime now = m_settings.Now ? m_settings.Now() : CalendarTime{};
    line("<br><table align = center border = 0>");
    line("<tr>" + CellStart() + "<H2>");
    line(title);
    line("</H2></font></td></tr>");
    // ProjectFileHtml, when given, goes in as markup without escaping; otherwise the project file
    // name is escaped.
    line("<tr>" + CellStart() +
         (m_settings.ProjectFileHtml.empty() ? HtmlEscape(m_network.GetProjectFileName()) : m_settings.ProjectFileHtml));
    line("</font></td></tr>");
    line("<tr>" + CellStart());
    // Day, month, year, hour and minute, each padded with zeros, with a four-digit year.
    line(format("%02d/%02d/%04d %02d:%02d", now.day, now.month, now.year, now.hour, now.minute));
    line("</font></td></tr><tr>" + CellStart() + "<br></font></td></tr></table>");

    // The page table opens here. Each section below is one or more of its rows, and the page is
    // cut only between them.
    line("<table width = 100% border = 0>");
    // Closes a wrapped section's cell and row, then adds a spacer row that holds a line break.
    const std::string closing = "</td></tr><tr>" + CellStart() + "<br></font></td></tr>";
    bool legend = false;
    // Loop, panel I/O and module sections stand in a cell of the page table of their own.
    const auto wrapped = [&](void (TReportWriter::*write)(int32_t), int32_t number) {
        line("<tr><td>");
        (this->*write)(number);
        line(closing);
        legend = true;
    };
    // Keys are written in the order the settings hold them. An empty key is skipped and gets no
    // mark.
    for (const std::string& key : m_settings.Keys) {
        if (key.empty())
            continue;
        // The number as every key is read: a Vireo panel ("B3N") is a panel.
        const int64_t record = ItemKeyRecord(key);
        // A key whose record number is negative or beyond int32 is skipped before its mark, so it
        // has no section.
        if (record < 0 || record > INT32_MAX)
            continue;
        const auto number = static_cast<int32_t>(record);
        // The mark comes before any byte of the section, so it falls on the section's first
        // page-table row. A key whose letter maps to no section still gets a mark but writes
        // nothing.
        if (m_settings.SectionStart)
            m_settings.SectionStart(key);
        switch (ReportSectionOf(ItemKeyLetter(key))) {
        // Panel settings write their own page-table rows, and a spacer row follows them.
        case ReportSection::PanelSettings:
            WritePanelSettings(number);
            line("<tr>" + CellStart() + "<br></font></td></tr>");
            break;
        case ReportSection::Loop: wrapped(&TReportWriter::WriteLoop, number); break;
        case ReportSection::LocalIO: wrapped(&TReportWriter::WriteLocalIO, number); break;
        case ReportSection::IOModule: wrapped(&TReportWriter::WriteIOModule, number); break;
        // Cause-and-effect sections write every live entry of their kind, whatever the key's
        // number, and each entry is a page-table row of its own.
        case ReportSection::Actions: WriteActions(); break;
        case ReportSection::Disablements: WriteDisablements(); break;
        case ReportSection::TestModes: WriteTestModes(); break;
        case ReportSection::None: break;
        }
    }

    // The empty key marks where the closing begins: the legend and the end tags.
    if (m_settings.SectionStart)
        m_settings.SectionStart({});
    // The legend is one more page-table row, holding a table of flag letters. Network projects add
    // L and B and describe D and N separately.
    if (legend) {
        line("<tr>" + CellStart());
        line(SectionTableStart());
        line("<tr>" + headerCell("Flags") + "</tr>");
        const bool net = network();
        const auto row = [this](const std::string& text) { line("<tr>" + cell(text) + "</tr>"); };
        row("M = Def. Ring");
        row("P = Pre Alarm");
        row(net ? "D = Day Mode N = Night Mode" : "D = Day Mode/Night Mode");
        row("E = Evacuatable");
        row("S = Silenceable");
        row("R = Resetable");
        if (net)
            row("L = Latching");
        row("O = Delayed Output");
        row("F = Fault Output");
        row("A = PreAlarm Output");
        if (net)
            row("B = Output Delay Bypass");
        row("H = Flash Poll LED");
        line("</table>");
        line("</font></td></tr>");
    }
    // An empty status text ends the run of progress updates.
    status({});
    // Closes the page table and the document; every row above is already closed by this point.
    line("</table></body></html>");
}

// ---- Panel settings -------------------------------------------------------------------------

std::string TReportWriter::RingModeName(int32_t code)
{
    // Passes the code to RingingModeName and returns a copy of its result.
    return std::string(RingingModeName(code));
}

void TReportWriter::WritePanelSettings(int32_t node)
{
    TNetNode& nodes = *m_network.Nodes;
    // A node without a record writes nothing, not even a page-table row.
    const std::optional<NodeRecord> record = nodes.at(node);
    if (!record)
        return;
    const RecordBuffer& panel = record->Bytes();
    namespace F = NodeField;
    // Name and location text are read from the panel's bytes with their fixed capacities.
    const std::string name = panel.getString(F::Name, F::NameCapacity);
    const std::string text = panel.getString(F::LocationText, F::TextCapacity);
    const int32_t address = panel.getInt16(F::NetworkAddress);
    const char protocol = panel.getChar(F::Protocol);
    const bool net = network();
    status("Panel " + name);

    // The section opens one page-table row with a table inside it. Each branch below ends inside a
    // table, which the shared end tags after the branches close.
    line("<tr><td>");
    line(SectionTableStart());
    // A display-only panel shows only its name, text and network address.
    if (ProtocolHas(protocol, &PanelProtocol::DisplayOnly)) {
        line("<tr>" + headerCell("Vantor Repeater - " + name) + "</tr>");
        line(labelRow("Text", text));
        line(labelRow("Network Address", std::to_string(address)));
    } else {
        writePanelRows(panel, name, text, address, protocol, net);
        line("</table>");
        // The settings table ends, a spacer row follows, and a new page-table row opens the
        // schedule table, so settings and schedule are separate rows.
        line("</td></tr><tr><td><br></td></tr><tr><td>");
        line(SectionTableStart());
        // Panels without loops get an empty schedule table.
        if (!ProtocolHas(protocol, &PanelProtocol::WithoutLoops)) {
            line("<tr>" + headerCell("Day of week") + headerCell("Start") + headerCell("End") + "</tr>");
            static const char* const Days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
            // Days run from Sunday to Saturday. Each day's start and end come from that day's
            // fields, padded to two digits, so 7 and 5 give "07:05".
            for (int32_t day = 0; day < 7; ++day) {
                const auto time = [&](F::DayTimePart part) {
                    return panel.getInt16(F::DayTimeAt(static_cast<std::size_t>(day), part));
                };
                using P = F::DayTimePart;
                line("<tr>" + cell(Days[day]) +
                     cell(format("%.02d:%.02d", time(P::StartHour), time(P::StartMinute))) +
                     cell(format("%.02d:%.02d", time(P::EndHour), time(P::EndMinute))) + "</tr>");
            }
        }
    }
    line("</table>");
    line("</td></tr>");
    line("<tr><td><br></td></tr>");

    // The matrix is left out on the network's only panel (a panel of address 0 counts none).
    const bool onlyPanel = address != 0 && nodes.LivePanels().size() == 1;
    // Lite reports and single-panel projects never show the matrix.
    if (onlyPanel || m_settings.Lite || !net)
        return;
    writeNetworkMatrix(panel, name, address, protocol);
}

void TReportWriter::writePanelRows(const RecordBuffer& panel, const std::string& name, const std::string& text, int32_t address,
                                   char protocol, bool net)
{
    namespace F = NodeField;
    // The first row names the panel in two header cells. The label rows after it depend on the
    // project form and the protocol.
    line("<tr>" + headerCell("Panel") + headerCell(name) + "</tr>");
    line(labelRow("Panel Text", text));
    if (net)
        line(labelRow("Network Address", std::to_string(address)));
    // Modem rows appear only when the stored flag is exactly 1.
    if (panel.getByte(F::ModemFitted) == 1) {
        // A label row with its answer, as every other row: a lone label read as a row
        // whose value was lost.
        line(labelRow("Panel Modem Installed", yesNo(true)));
        line(labelRow("Phone Number", panel.getString(F::ModemNumber, F::PhoneCapacity)));
    }
    line(labelRow("Ring Mode", RingModeName(panel.getInt16(F::RingingMode))));
    if (protocol == 'A')
        line(labelRow("Intrinsically Safe", yesNo(panel.getByte(F::IntrinsicallySafe) != 0)));
    // One field serves two uses. On a single panel a value of 1 reads "Sounders Delayed: Yes"; on
    // a network its number is shown as the default tone, unless the protocol is 'A'.
    const int32_t sounderSetting = panel.getInt16(F::SoundersDelayed);
    if (!net)
        line(labelRow("Sounders Delayed", yesNo(sounderSetting == 1)));
    if (net) {
        line(labelRow("First Node Address", std::to_string(panel.getInt32(F::ClassBFirst))));
        line(labelRow("Last Node Address", std::to_string(panel.getInt32(F::ClassBLast))));
    }
    if (protocol != 'A')
        line(labelRow("Default dB(A)", std::to_string(panel.getInt16(F::DefaultVolume))));
    if (net && protocol != 'A')
        line(labelRow("Default Tone", std::to_string(sounderSetting)));
    if (!net) {
        // The single panel keeps its global delay as an index: 0 is half a minute.
        const int32_t delay = panel.getInt16(F::FireTone);
        // Any other value prints as whole minutes, so 3 gives "3 Minute(s)".
        if (delay == 0)
            line(labelRow("Global Delay Time ", "0.5 Minute(s)"));
        else
            line(labelRow("Global Delay Time", std::to_string(delay) + " Minute(s)"));
    }
    if (net)
        line(labelRow("Access 2 Code", panel.getString(F::Level2Code, F::CodeCapacity)));
    line(labelRow("Access 3 Code", panel.getString(F::Level3Code, F::CodeCapacity)));
    if (net) {
        line(labelRow("Number of Loops", std::to_string(panel.getInt16(F::LoopCount))));
        // The zone count comes from the project kind, not from the panel record.
        line(labelRow("Number of Zones", std::to_string(m_network.Kind().ZoneCount())));
    }
    // Calibration time is shown only for network panels with loops, as hour and minute padded to
    // two digits.
    if (net && !ProtocolHas(protocol, &PanelProtocol::WithoutLoops))
        line(labelRow("Calibration Time", format("%.02d:%.02d", panel.getInt16(F::CalibrationHour),
                                                 panel.getInt16(F::CalibrationMinute))));
}

void TReportWriter::writeNetworkMatrix(const RecordBuffer& panel, const std::string& name, int32_t address, char protocol)
{
    namespace F = NodeField;
    // The matrix is a page-table row of its own: a title, the header row, then for each other
    // panel a caption row followed by its handling rows.
    line("<tr><td>");
    line(SectionTableStart());
    line("<tr>" + WideHeaderCellStart() + HtmlEscape(name) + " - Network Interface</font></th></tr>");
    line("<tr>" + m_matrixHeader + "</tr>");
    static const char* const Handlings[5] = {"Process", "Display", "Log", "Print", "Buzz "};
    for (int32_t other = 1; other <= MaxNodeCount; ++other) {
        // Captions come from the settings and are indexed by address. An address holding
        // NoPanelCaption is skipped, and so is the panel's own address.
        const std::string& caption = m_settings.Captions[static_cast<std::size_t>(other)];
        if (caption == NoPanelCaption || other == address)
            continue;
        line("<tr>" + cell(caption) + "</tr>");
        for (int32_t handling = 0; handling < 5; ++handling) {
            // Display-only panels get no Log or Print rows, which are handlings 2 and 3.
            if (ProtocolHas(protocol, &PanelProtocol::DisplayOnly) && (handling == 2 || handling == 3))
                continue;
            // Masks are 16 bits, laid out as one 128-byte block per handling with two bytes per
            // other panel's address, counting from address 1. The Display mask, handling 1, for
            // address 3 is at EventMasks + 128 + 4.
            const uint16_t mask = panel.getUInt16(F::EventMasks + 128 * static_cast<std::size_t>(handling) +
                                                  2 * static_cast<std::size_t>(other - 1));
            std::string row = "<tr>" + cell(Handlings[handling]);
            // Bits 0 to 9 fill the ten columns after the handling name, in header order. A mask of
            // 5 gives Yes under Fire, No under Evac, Yes under Alert and No in the rest.
            for (int32_t bit = 0; bit < 10; ++bit)
                row += cell(yesNo((mask >> bit) & 1));
            line(row + "</tr>");
        }
    }
    line("</table></td></tr>");
}

// ---- Loops ----------------------------------------------------------------------------------

void TReportWriter::WriteLoop(int32_t loop)
{
    // A loop or panel that cannot be read writes nothing, which leaves the wrapping page-table
    // cell empty.
    const LoopInfo* info = loopInfo(loop);
    if (!info)
        return;
    // The facts are copied, so later cache lookups cannot change what this section uses.
    const LoopInfo loopFacts = *info;
    const NodeInfo* panel = nodeInfo(loopFacts.Node);
    if (!panel)
        return;
    const NodeInfo panelFacts = *panel;
    status("Loop " + std::to_string(DisplayLoopNumber(loopFacts.LoopNumber, panelFacts.FirstLoop)));
    line(SectionTableStart());
    // The title shows the panel name, the loop's display number and the device count from the loop
    // record.
    line("<tr>" + WideHeaderCellStart() + HtmlEscape(panelFacts.Name) + " - Loop " +
         std::to_string(DisplayLoopNumber(loopFacts.LoopNumber, panelFacts.FirstLoop)) + " (" +
         std::to_string(loopFacts.DeviceCount) + " Devices)</font></th></tr>");
    // A loop with no devices gets no column header row.
    if (loopFacts.DeviceCount != 0)
        line("<tr>" + m_loopHeader + "</tr>");

    // One walk of the loop's devices indexes them by address.
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    // Slot n holds the first device record found at address n, or -1. Addresses outside 1 to 254,
    // and later devices at an address already taken, are not indexed.
    std::vector<int32_t> byAddress(HighestLoopAddress + 1, -1);
    for (const int32_t n : devices.onLoop(loop)) {
        const std::optional<DeviceRef> device = devices.at(n);
        const int32_t address = device ? device->GetAddress() : 0;
        if (address >= 1 && address <= HighestLoopAddress && byAddress[static_cast<std::size_t>(address)] < 0)
            byAddress[static_cast<std::size_t>(address)] = n;
    }
    int32_t counted = 0;
    // Devices are written in address order, one row for each point of their catalog template.
    for (int32_t address = 1; address <= HighestLoopAddress; ++address) {
        const int32_t device = byAddress[static_cast<std::size_t>(address)];
        if (device >= 0) {
            ++counted;
            int32_t points = 0;
            if (const std::optional<DeviceRef> record = devices.at(device))
                points = GetDeviceTemplate(record->GetCatalogType()).Points;
            for (int32_t sub = 0; sub < points; ++sub) {
                // Each point row is opened and closed here, so a point for which WriteDevices
                // writes no cells leaves an empty row.
                m_sink.Write("<tr>");
                WriteDevices(device, sub);
                m_sink.Write("</tr>");
                m_sink.Write(LineEnd);
            }
        }
        // The walk stops once as many devices as the loop record counts have been written. With a
        // count of 3 and devices at 5, 9 and 40 it ends at address 40, and a count of 0 ends it
        // after address 1; devices beyond the count are not written.
        if (counted >= loopFacts.DeviceCount)
            break;
    }
    line("</table>");

    // Only single-panel projects list repeaters below the loop, taken from the panel's first
    // module.
    if (network())
        return;
    TIOModule& modules = *m_network.Nodes->Modules;
    const std::vector<int32_t> panelModules = modules.OfNode(loopFacts.Node);
    if (panelModules.empty())
        return;
    const int32_t module = panelModules.front();
    TIOChannel& channels = *modules.Channels;
    // Ends the wrapped row and opens another page-table row holding a break; Write's closing tags
    // end that row.
    line("</td></tr><tr><td><br>");
    line(SectionTableStart());
    // Each channel with a repeater fitted gets a header row showing its name and number.
    for (const int32_t n : channels.OfModule(module))
        if (const std::optional<IOChannelRecord> channel = channels.at(n); channel && channel->GetRepeaterFitted())
            line("<tr>" + headerCell(channel->GetChannelName() + " - " + std::to_string(channel->GetChannelNumber())) +
                 "</tr>");
    line("</table>");
}

void TReportWriter::WriteDevices(int32_t device, int32_t subAddress)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    const std::optional<DeviceRef> record = devices.at(device);
    if (!record)
        return;
    // The device's records start at its first point: no table scan in the usual case.
    const int32_t pointRecord = SubAddressRecord(*devices.SubDevices, device, record->GetFirstSubDevice(), subAddress);
    // A point record of -1, or one that cannot be read, writes no cells.
    const std::optional<SubDeviceRef> point = pointRecord >= 0 ? devices.SubDevices->at(pointRecord) : std::nullopt;
    if (!point)
        return;
    const int32_t catalog = record->GetCatalogType();
    const int32_t address = record->GetAddress();
    // "%.3d.%.2d" gives "005.01" for address 5, point 1.
    status("Device" + format("%.3d.%.2d", address, subAddress));
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(catalog);
    // Protocol and default volume come from the panel, reached through the loop and node caches.
    // With no panel the protocol is a space and the volume 0, so no sensor setting is shown.
    const LoopInfo* loop = loopInfo(record->GetLoopRecord());
    const NodeInfo* panel = loop ? nodeInfo(loop->Node) : nullptr;
    const char protocol = panel ? panel->Protocol : ' ';
    const int32_t defaultVolume = panel ? panel->DefaultVolume : 0;
    const RecordBuffer r(point->Bytes());
    namespace F = SubDevField;
    const bool net = network();

    // The cells the writer makes itself, in the order of their columns; the field columns
    // are put in from the column table.
    std::vector<std::string> own;
    // The own cells are, in order: address, template short name, point kind, flags, action,
    // setting, the two delays on networks only, and location text. That makes seven cells on a
    // single panel and nine on a network.
    own.push_back(cell(format("%.03d.%.02d", address, subAddress)));
    own.push_back(cell(padded(tmpl.ShortName, 10)));
    const int32_t kind = r.getInt16(F::Kind);
    own.push_back(cell(padded(SubDeviceKindName(kind), 15)));
    own.push_back(cell(padded(pointFlags(r, catalog, net), 5)));

    const int32_t dayMode = r.getInt16(F::DayMode);
    // Input delays get a leading space and two digits, so 3 prints " 03".
    const std::string inputDelay = format(" %.02d", r.getInt16(F::InputDelay));
    const std::string delay1 = twoDecimals(r.getSingle(F::FirstStageDelay));
    const std::string delay2 = twoDecimals(r.getSingle(F::SecondStageDelay));
    // Action and setting are always two cells, so every kind keeps the column count.
    const auto actionAndSetting = [&](const std::string& action, const std::string& setting) {
        own.push_back(cell(action));
        own.push_back(cell(setting));
    };
    // Delay cells are made only on networks, to match the network-only delay columns.
    const auto delays = [&](const std::string& first, const std::string& second) {
        if (net) {
            own.push_back(cell(first));
            own.push_back(cell(second));
        }
    };
    // The point kind decides the action, setting and delay cells.
    switch (kind) {
    case 1:
        actionAndSetting({}, {});
        delays({}, {});
        break;
    case 2:
        // Only protocols 'H' and 'A' show a sensor setting, and a tab is appended after the
        // setting cell's markup.
        if (protocol == 'H' || protocol == 'A') {
            actionAndSetting("Fire", sensorSetting(protocol, catalog, tmpl.Family, net, r));
            own.back() += '\t';
        } else {
            actionAndSetting({}, {});
        }
        delays(inputDelay, {});
        break;
    case 3:
    case 4:
    case 5:
        actionAndSetting(InputFunctionName(r.getInt16(F::InputAction)), {});
        delays(inputDelay, {});
        break;
    case 6:
        // Only pattern modules show their day mode, as a pattern name.
        actionAndSetting({}, InTypeSet(TypeSet::PatternModule, catalog) ? patternName(dayMode) : std::string());
        delays(delay1, delay2);
        break;
    case 7: {
        const auto [action, setting] = sounderCells(catalog, dayMode, defaultVolume);
        actionAndSetting(action, setting);
        delays(delay1, delay2);
        break;
    }
    default:
        // An empty sub-address (or a kind the catalog does not know) keeps the table's columns.
        actionAndSetting({}, {});
        delays({}, {});
        break;
    }
    own.push_back(cell(point->GetLocationText()));
    std::string row;
    std::size_t next = 0;
    // Field columns take their text from the point record; every other visible column takes the
    // next own cell in order. If the own cells run out, the column gets no cell.
    for (const ReportColumn& column : LoopReportColumns) {
        if ((net ? column.Network : column.SinglePanel) == nullptr)
            continue;
        if (column.Field)
            row += cell(fieldText(column, r));
        else if (next < own.size())
            row += own[next++];
    }
    // Only the row's cells are written here; WriteLoop writes the row's tags around them.
    m_sink.Write(row);
}

// ---- Panel I/O and I/O modules -------------------------------------------------------------

void TReportWriter::WriteLocalIO(int32_t node)
{
    const NodeInfo* info = nodeInfo(node);
    if (!info)
        return;
    const NodeInfo panel = *info;
    TLocalIO& points = *m_network.Nodes->LocalIO;
    // A panel with no local I/O writes no table, and its wrapping page-table cell stays empty.
    const std::vector<int32_t> records = points.OfNode(node);
    if (records.empty())
        return;
    line(SectionTableStart());
    line("<tr>" + HeaderCellStart() + HtmlEscape(panel.Name) + " - Local I/O</font></th></tr>");
    line("<tr>" + m_localIOHeader + "</tr>");
    status("Local I/O");
    // Points are written in record order, and writeLocalIOPoint may hide any of them.
    for (const int32_t record : records)
        if (const std::optional<LocalIORecord> point = points.at(record))
            writeLocalIOPoint(panel, *point);
    line("</table>");
}

void TReportWriter::writeLocalIOPoint(const NodeInfo& panel, const LocalIOView& point)
{
    const bool net = network();
    const int32_t type = point.GetLioChannelType();
    // The visibility rules apply in order, and later ones can override earlier ones. Lite limits
    // the list to Lite channels; a panel without loops shows only repeater channels whatever Lite
    // says; a single panel never shows LED3; a Vireo panel shows only Vireo channels.
    bool shown = !m_settings.Lite || IsLiteLocalIOChannel(type);
    if (ProtocolHas(panel.Protocol, &PanelProtocol::WithoutLoops))
        shown = IsRepeaterLocalIOChannel(type);
    if (!net && type == Led3Channel)
        shown = false;
    if (panel.Vireo && !IsVireoLocalIOChannel(type))
        shown = false;
    if (!shown)
        return;
    const std::string name = localIOChannelName(type, panel.Vireo);
    std::string row = "<tr>" + cell(padded(name, 19));
    const std::string zone = fieldText(LocalIOZoneColumn, point.Bytes());
    std::string flags;
    // Outputs and inputs fill the same columns. An output row has direction, zone and flags, then
    // on networks an empty cell and two delays; an input row has direction, zone, flags and input
    // function, then on networks the delay and an empty cell.
    if (point.GetDirection() != 0) {
        flags = outputFlags(point, false);
        // Only single-panel outputs show output bypass, as 'O'; inputs show bypass as 'B' in every
        // project.
        if (!net && point.GetBypassOutputDelays())
            flags += 'O';
        row += cell("Output") + cell(zone) + cell(flags);
        if (net)
            row += cell({}) + cell(twoDecimals(point.GetFirstStageDelay())) +
                   cell(twoDecimals(point.GetSecondStageDelay()));
    } else {
        if (point.GetLatching())
            flags += 'L';
        if (point.GetBypassOutputDelays())
            flags += 'B';
        row += cell("Input") + cell(zone) + cell(flags) + cell(padded(InputFunctionName(point.GetInputAction()), 15));
        if (net)
            row += cell(format("%.02d", point.GetInputDelay())) + cell({});
    }
    row += cell(point.GetLioText());
    line(row + "</tr>");
    status("Local I/O" + name);
}

std::string TReportWriter::outputCells(const IOChannelView& c, int32_t moduleType, int32_t channel) const
{
    // Channels include the alert letter U in their output flags.
    const std::string flags = outputFlags(c, true);
    std::string out = cell("Output") + cell(fieldText(ChannelZoneColumn, c.Bytes())) + cell(flags) + cell({}) +
                      cell(twoDecimals(c.GetFirstStageDelay()));
    // The last cell depends on the module. Mimic16 modules show the mimic address, cut to a whole
    // number, on channel 1 only; Mimic8 modules get no last cell; others show the second delay. A
    // plain module's output row therefore has six cells and a Mimic8 module's has five.
    if (moduleType == Mimic16ModuleType) {
        // The mimic keeps the common 8-zone mimic's address in its first channel.
        out += cell(channel == 1 ? format("%.0f", std::trunc(static_cast<double>(c.GetMimicAddress()))) : std::string());
    } else if (moduleType != Mimic8ModuleType) {
        out += cell(twoDecimals(c.GetSecondStageDelay()));
    }
    return out;
}

std::string TReportWriter::inputCells(const IOChannelView& c, int32_t moduleType) const
{
    std::string flags;
    if (c.GetLatching())
        flags += 'L';
    if (c.GetBypassOutputDelays())
        flags += 'B';
    std::string out = cell("Input") + cell(fieldText(ChannelZoneColumn, c.Bytes())) + cell(flags) +
                      cell(padded(InputFunctionName(c.GetInputAction()), 15)) + cell(format(" %.02d", c.GetInputDelay()));
    // The trailing empty cell keeps input rows as wide as output rows: six cells, or five on
    // Mimic8 modules.
    if (moduleType != Mimic8ModuleType)
        out += cell({});
    return out;
}

void TReportWriter::writeChannel(const IOChannelView& c, int32_t moduleType, int32_t address)
{
    const int32_t channel = c.GetChannelNumber();
    const bool output = c.GetDirection() != 0;
    const std::string name = cell(c.GetChannelName());
    // Cells are built only for rows that pass the channel filters below.
    const auto cells = [&] { return output ? outputCells(c, moduleType, channel) : inputCells(c, moduleType); };
    std::string prefix = "I/O Module ";
    switch (moduleType) {
    case PlainModuleType:
    case ZoneBoardModuleType:
    case Mimic8ModuleType:
    case Mimic16ModuleType:
    case ExtinguishantModuleType: {
        // Mimic8 modules skip channels 9 to 16, and zone boards skip their monitored channels.
        // Skipped channels write nothing and post no status.
        if (moduleType == Mimic8ModuleType && channel >= 9 && channel <= 16)
            return;
        if (moduleType == ZoneBoardModuleType && IsZoneBoardMonitoredChannel(channel))
            return;
        line("<tr>" + cell("Channel  " + format("%.02d", channel)) + cells() + name);
        line("</tr>");
        break;
    }
    case SounderBoardModuleType: {
        // Sounder board channels are named by role: 1 to 6 are "Sounder 01" to "Sounder 06", 7 and
        // 8 are "Output 01" and "Output 02", and 15 and 16 are "Input 01" and "Input 02". Channels
        // 9 to 14 are skipped.
        std::string first;
        if (channel >= 1 && channel <= 6)
            first = format("Sounder %.02d", channel);
        else if (channel == 7 || channel == 8)
            first = format("Output %.02d", channel - 6);
        else if (channel == 15 || channel == 16)
            first = format("Input %.02d", channel - 14);
        else
            return;
        prefix = "I/O Sounder Board ";
        line("<tr>" + cell(first) + cells() + name + "</tr>");
        break;
    }
    case RelayBoardModuleType: {
        if (channel < 1 || channel > 8)
            return;
        prefix = "I/O Relay Board ";
        // A relay used as an input has no settings of its own: its columns stay empty.
        std::string settings = output ? outputCells(c, moduleType, channel) : std::string();
        if (!output)
            for (int i = 0; i < 6; ++i)
                settings += cell({});
        line("<tr>" + cell(format("Relay %.02d", channel)) + settings + name);
        line("</tr>");
        break;
    }
    case MarquellModuleType: {
        // Channels are numbered across modules by address, counting from 20: address 21, channel 3
        // gives channel 19. Numbers above 198 are skipped, and every row uses input cells.
        const int32_t index = (address - 20) * 16 + channel;
        if (index > 198)
            return;
        line("<tr>" + cell("Channel  " + format("%.02d", index)) + inputCells(c, moduleType) + name);
        line("</tr>");
        break;
    }
    case NacModuleType: {
        // Only channels 9 to 12 show, as "Output 01" to "Output 04", with fixed output cells and
        // no alert letter.
        if (channel < 9 || channel > 12)
            return;
        const std::string flags = outputFlags(c, false);
        line("<tr>" + cell(format("Output %.02d", channel - 8)) + cell("Output") +
             cell(fieldText(ChannelZoneColumn, c.Bytes())) + cell(flags) + cell({}) +
             cell(twoDecimals(c.GetFirstStageDelay())) +
             cell(twoDecimals(c.GetSecondStageDelay())) + name + "</tr>");
        break;
    }
    default: return;
    }
    // Status is posted only for channels that wrote a row, with the board's prefix and the channel
    // number.
    status(prefix + std::to_string(channel));
}

void TReportWriter::WriteIOModule(int32_t module)
{
    TIOModule& modules = *m_network.Nodes->Modules;
    // The section key holds a module number, which is mapped to its record; a number with no
    // record gives -1.
    const int32_t moduleRecord = modules.RecordOfNumber(module).value_or(-1);
    const std::optional<IOModuleRecord> record = modules.at(moduleRecord);
    if (!record)
        return;
    const int32_t type = record->GetModuleType();
    const int32_t address = record->GetIOAddress();
    const std::string moduleName = record->GetModuleName();
    TIOChannel& channels = *modules.Channels;
    const std::vector<int32_t> records = channels.OfModule(moduleRecord);
    // A module without channels, or whose panel cannot be read, writes nothing, not even its
    // title.
    if (records.empty())
        return;
    const NodeInfo* panel = nodeInfo(record->GetNodeNumber());
    if (!panel)
        return;
    line(SectionTableStart());
    line("<tr>" + WideHeaderCellStart() + HtmlEscape(panel->Name) + " - " + HtmlEscape(moduleName) + " - " +
         std::to_string(address) + "</font></th></tr>");
    // Repeater modules show only the title row.
    if (type == RepeaterModuleType) {
        line("</table>");
        return;
    }
    // The header follows the column table; the second delay column depends on the module.
    const bool net = network();
    std::string header;
    // The header follows the channel column table. The second-delay column is dropped on Mimic8
    // modules and given ChannelConnectedToCaption on Mimic16 modules, matching the way outputCells
    // fills that cell.
    for (const ReportColumn& column : ChannelReportColumns) {
        const char* caption = net ? column.Network : column.SinglePanel;
        if (caption == nullptr)
            continue;
        // The column is found by comparing its caption text with the second-delay column's caption
        // for the current form.
        if (std::string_view(caption) == (net ? ChannelSecondDelayColumn.Network : ChannelSecondDelayColumn.SinglePanel)) {
            if (type == Mimic8ModuleType)
                continue;
            if (type == Mimic16ModuleType)
                caption = ChannelConnectedToCaption;
        }
        header += headerCell(caption);
    }
    line("<tr>" + header + "</tr>");
    status("I/O Module");
    for (const int32_t record : records)
        if (const std::optional<IOChannelRecord> channel = channels.at(record))
            writeChannel(*channel, type, address);
    line("</table>");
}

// ---- Cause-and-effect entries -------------------------------------------------------------------

std::string TReportWriter::OperatorName(int32_t code)
{
    // Only codes 1, 2, 4 and 8 have names; any other code gives "Cause ()" in the entry's header.
    switch (code) {
    case 1: return "AND";
    case 2: return "OR";
    case 4: return "Coincidence";
    case 8: return "NOT";
    default: return {};
    }
}

void TReportWriter::writeEscaped(std::string_view storedText)
{
    // Text with none of the four escaped characters is written as it is, which saves a copy; the
    // bytes written are the same either way.
    if (storedText.find_first_of("&<>\"") == std::string_view::npos)
        m_sink.Write(storedText);
    else
        m_sink.Write(HtmlEscape(storedText));
}

void TReportWriter::itemLine(std::string_view storedText)
{
    // The item's text stands on a line of its own between the cell's start and end, each part
    // followed by a line end. The whole item is one row of the entry's table.
    m_sink.Write("<tr>");
    m_sink.Write(m_cellStart);
    m_sink.Write(LineEnd);
    writeEscaped(storedText);
    m_sink.Write(LineEnd);
    m_sink.Write("</font></td></tr>");
    m_sink.Write(LineEnd);
}

void TReportWriter::WriteLoopPointItem(int64_t subDevice)
{
    int32_t record = 0;
    // Slot values outside the int32 range write nothing.
    if (!recordNumber(subDevice, record))
        return;
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    // Point, device, loop and panel must all be readable; if any one is missing, no item row is
    // written.
    const std::optional<SubDeviceRef> point = devices.SubDevices->at(record);
    if (!point)
        return;
    const int32_t subAddress = point->GetSubAddress();
    const std::optional<DeviceRef> device = devices.at(point->GetDeviceIndex());
    if (!device)
        return;
    const LoopInfo* loop = loopInfo(device->GetLoopRecord());
    const NodeInfo* panel = loop ? nodeInfo(loop->Node) : nullptr;
    if (!panel)
        return;
    // Gives text such as a tab then "North - Loop 2 Address 012.03": the panel name, the display
    // loop number, then the device address and point padded to three and two digits.
    itemLine("\t" + panel->Name + " - Loop " + std::to_string(DisplayLoopNumber(loop->LoopNumber, panel->FirstLoop)) +
             " Address " +
             format("%.3d.%.2d", device->GetAddress(), subAddress));
}

void TReportWriter::WriteLoopItem(int64_t loopRecord)
{
    int32_t record = 0;
    if (!recordNumber(loopRecord, record))
        return;
    const LoopInfo* loop = loopInfo(record);
    const NodeInfo* panel = loop ? nodeInfo(loop->Node) : nullptr;
    if (!panel)
        return;
    // The loop's display number is taken relative to its panel's first loop number.
    itemLine("\t" + panel->Name + " - Loop " + std::to_string(DisplayLoopNumber(loop->LoopNumber, panel->FirstLoop)));
}

void TReportWriter::WritePanelIOItem(int64_t point)
{
    int32_t record = 0;
    if (!recordNumber(point, record))
        return;
    // Item texts are cached per record for the current Write, with an unreadable record stored as
    // no text, so a point named in many entries is read only once.
    auto found = m_panelIOItems.find(record);
    if (found == m_panelIOItems.end()) {
        std::optional<std::string> text;
        if (const std::optional<LocalIORecord> point = m_network.Nodes->LocalIO->at(record)) {
            const int32_t channelType = point->GetLioChannelType();
            if (const NodeInfo* panel = nodeInfo(point->GetNodeNumber()))
                text = "\t" + panel->Name + " - " + localIOChannelName(channelType, panel->Vireo);
        }
        found = m_panelIOItems.emplace(record, std::move(text)).first;
    }
    if (found->second)
        itemLine(*found->second);
}

void TReportWriter::WriteIOChannelItem(int64_t channel)
{
    int32_t record = 0;
    if (!recordNumber(channel, record))
        return;
    auto found = m_channelItems.find(record);
    if (found == m_channelItems.end()) {
        std::optional<std::string> text;
        const TIOModule& modules = *m_network.Nodes->Modules;
        const std::optional<IOChannelRecord> channelRecord = modules.Channels->at(record);
        // The channel's module is looked up by its number. A missing channel, module or panel
        // caches no text.
        const std::optional<IOModuleRecord> module =
            channelRecord ? modules.at(modules.RecordOfNumber(channelRecord->GetModuleNumber()).value_or(-1)) : std::nullopt;
        if (module) {
            const int32_t number = channelRecord->GetChannelNumber();
            if (const NodeInfo* panel = nodeInfo(module->GetNodeNumber()))
                text = "\t" + panel->Name + " - " + module->GetModuleName() + " " +
                       std::to_string(module->GetIOAddress()) + " - Channel " + format("%.2d", number);
        }
        found = m_channelItems.emplace(record, std::move(text)).first;
    }
    if (found->second)
        itemLine(*found->second);
}

void TReportWriter::WriteZoneItem(double zone)
{
    // Zones print in shortest form: 12.0 as "12" and 65534 as "65534".
    itemLine("\tZone " + shortestNumber(zone));
}

void TReportWriter::WriteZoneRangeItem(int32_t first, int32_t last, int32_t filter)
{
    // The filter is named by DeviceFilterName; effect ranges pass 0.
    itemLine("\tZone Range " + std::to_string(first) + " - " + std::to_string(last) + ", Device Type : " +
             DeviceFilterName(filter));
}

void TReportWriter::beginEntry(const std::string& kind, const std::string& name, int32_t op)
{
    // Each entry opens one page-table row holding a table: a title header, then the cause header
    // with its operator. Items and the effect header follow as rows of that table.
    status(kind + " " + name);
    line("<tr><td>");
    line(SectionTableStart());
    line("<tr>" + headerCell(kind + " : " + name) + "</tr>");
    line("<tr>" + headerCell("Cause (" + OperatorName(op) + ")") + "</tr>");
}

void TReportWriter::endEntry()
{
    // Closes the entry's table and its page-table row and adds a spacer row, so each entry takes
    // two page-table rows.
    line("</table>");
    line("</td></tr><tr><td><br></td></tr>");
}

namespace {

template <class Table, class Getter, class Write>
void eachItem(const Table& table, const CEListField& list, Getter get, Write write)
{
    // Only the list's usable slots are read, each through the member getter passed in. The slot's
    // type decides what counts as empty.
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot) {
        const auto value = (table.*get)(slot);
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, double>) {
            // Floating slots count when above -1.0, so -1.0 marks an empty slot; integer slots
            // count from 0, so any negative value is empty.
            if (value > -1.0)
                write(value);
        } else if (value >= 0) {
            write(value);
        }
    }
}

} // namespace

void TReportWriter::WriteActions()
{
    const TVAction& actions = *m_network.Actions;
    const auto point = [this](int64_t v) { WriteLoopPointItem(v); };
    const auto panelIO = [this](int64_t v) { WritePanelIOItem(v); };
    const auto channel = [this](int64_t v) { WriteIOChannelItem(v); };
    // Zone codes are stored as 16 bits: the zones of panel 64 read negative as signed
    // values, so every slot but the empty mark is printed as an unsigned number.
    for (const int32_t n : actions.LiveEntries()) {
        // Entries are written in the order LiveEntries gives them, and an unreadable entry writes
        // nothing.
        const std::optional<ActionRecord> entry = actions.at(n);
        if (!entry)
            continue;
        const ActionRecord& t = *entry;
        const auto zones = [&](const CEListField& list, auto get) {
            for (int32_t slot = 0; slot < list.UsableSlots(); ++slot) {
                // A stored -2 prints as zone 65534, and -32768 as 32768.
                const int16_t code = (t.*get)(slot);
                if (code != -1)
                    WriteZoneItem(static_cast<uint16_t>(code));
            }
        };
        beginEntry("Action", t.GetName(), t.GetOperator());
        eachItem(t, ActionField::InLoopPoints, &ActionRecord::GetInLoopPoints, point);
        eachItem(t, ActionField::InPanelIO, &ActionRecord::GetInPanelIO, panelIO);
        eachItem(t, ActionField::InIOChannels, &ActionRecord::GetInIOChannels, channel);
        zones(ActionField::InZones, &ActionRecord::GetInZones);
        // A range is written only when its first zone is above 0. Cause ranges carry the
        // device-type filter.
        if (t.GetInZoneFirst() > 0)
            WriteZoneRangeItem(t.GetInZoneFirst(), t.GetInZoneLast(), t.GetInDeviceType());
        const int32_t group = t.GetGroup();
        // A group number of 0 or more that names a readable group adds a row showing the group's
        // escaped name.
        if (const std::optional<GroupRecord> groupRecord = group >= 0 ? m_network.Groups->at(group) : std::nullopt)
            line("<tr>" + CellStart() + "\t" + HtmlEscape(groupRecord->GetName()) + "</font></td></tr>");
        std::string outputType;
        const int32_t type = t.GetOutputType();
        // The output type is named only when it equals one of the three ring codes; otherwise the
        // header reads "Effect ()".
        if (type == IntermittentRingCode())
            outputType = "Intermittent";
        else if (type == ContinuousRingCode())
            outputType = "Continuous";
        else if (type == MarchRingCode())
            outputType = "March";
        line("<tr>" + headerCell("Effect (" + outputType + ")") + "</tr>");
        eachItem(t, ActionField::OutLoopPoints, &ActionRecord::GetOutLoopPoints, point);
        eachItem(t, ActionField::OutPanelIO, &ActionRecord::GetOutPanelIO, panelIO);
        eachItem(t, ActionField::OutIOChannels, &ActionRecord::GetOutIOChannels, channel);
        zones(ActionField::OutZones, &ActionRecord::GetOutZones);
        // Effect ranges use the same rule, with filter 0.
        if (t.GetOutZoneFirst() > 0)
            WriteZoneRangeItem(t.GetOutZoneFirst(), t.GetOutZoneLast(), 0);
        endEntry();
    }
}

void TReportWriter::WriteDisablements()
{
    const TDisable& disablements = *m_network.Disablements;
    const auto point = [this](int64_t v) { WriteLoopPointItem(v); };
    const auto panelIO = [this](int64_t v) { WritePanelIOItem(v); };
    const auto channel = [this](int64_t v) { WriteIOChannelItem(v); };
    // Disablements list their causes like actions, but with no zones. Their effects are loop
    // inputs, loop outputs, panel I/O, I/O inputs, I/O outputs, whole loops and zones, in that
    // order.
    for (const int32_t n : disablements.LiveEntries()) {
        const std::optional<DisableRecord> entry = disablements.at(n);
        if (!entry)
            continue;
        const DisableRecord& t = *entry;
        beginEntry("Disablement", t.GetName(), t.GetOperator());
        eachItem(t, DisableField::InLoopPoints, &DisableRecord::GetInLoopPoints, point);
        eachItem(t, DisableField::InPanelIO, &DisableRecord::GetInPanelIO, panelIO);
        eachItem(t, DisableField::InIOChannels, &DisableRecord::GetInIOChannels, channel);
        line("<tr>" + headerCell("Effect (Disablement)") + "</tr>");
        eachItem(t, DisableField::DisLoopInputs, &DisableRecord::GetDisLoopInputs, point);
        eachItem(t, DisableField::DisLoopOutputs, &DisableRecord::GetDisLoopOutputs, point);
        eachItem(t, DisableField::DisPanelIO, &DisableRecord::GetDisPanelIO, panelIO);
        eachItem(t, DisableField::DisIOInputs, &DisableRecord::GetDisIOInputs, channel);
        eachItem(t, DisableField::DisIOOutputs, &DisableRecord::GetDisIOOutputs, channel);
        // Loop slots hold loop records and are written by display number; zone slots are floating
        // values written in shortest form.
        eachItem(t, DisableField::DisLoops, &DisableRecord::GetDisLoops, [this](int64_t v) { WriteLoopItem(v); });
        eachItem(t, DisableField::DisZones, &DisableRecord::GetDisZones, [this](double v) { WriteZoneItem(v); });
        endEntry();
    }
}

void TReportWriter::WriteTestModes()
{
    const TTest& tests = *m_network.Tests;
    const auto point = [this](int64_t v) { WriteLoopPointItem(v); };
    for (const int32_t n : tests.LiveEntries()) {
        const std::optional<TestRecord> entry = tests.at(n);
        if (!entry)
            continue;
        const TestRecord& t = *entry;
        beginEntry("Test Mode", t.GetName(), t.GetOperator());
        eachItem(t, TestField::InLoopPoints, &TestRecord::GetInLoopPoints, point);
        eachItem(t, TestField::InPanelIO, &TestRecord::GetInPanelIO, [this](int64_t v) { WritePanelIOItem(v); });
        eachItem(t, TestField::InIOChannels, &TestRecord::GetInIOChannels, [this](int64_t v) { WriteIOChannelItem(v); });
        line("<tr>" + headerCell("Effect (Test)") + "</tr>");
        // Any non-zero stored value shows call points as included.
        line("<tr>" + CellStart() + "Include Call Points: " + yesNo(t.GetIncludeCallPoints() != 0) +
             "</font></td></tr>");
        const int32_t audible = t.GetAudible();
        // 0 is silent and 1 is audible. Any other value leaves the text after "Sounders: " empty.
        const std::string sounders = audible == 0 ? "Silent" : audible == 1 ? "Audible" : "";
        line("<tr>" + CellStart() + "Sounders: " + sounders + "</font></td></tr>");
        // Test zones are floating slots, and each one above -1.0 is written as a zone.
        eachItem(t, TestField::TestZones, &TestRecord::GetTestZones, [this](double v) { WriteZoneItem(v); });
        endEntry();
    }
}

} // namespace corvex
