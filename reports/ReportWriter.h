#pragma once
// The HTML configuration report: the checklist of sections a report can hold, and the writer
// of the page (title block, one section per ticked entry, flag legend) into a sink. Plain
// HTML of tables and font elements; every text taken from the project is escaped, so a
// location text such as "Tank <A&B>" reads back exactly as stored.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/DayTime.h"

namespace corvex {

class IOChannelView;
class LocalIOView;
class RecordBuffer;
class TNetwork;

// Where the page goes, a piece of bytes at a time.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

// The page in memory.
class StringReportSink final : public ReportSink {
public:
    void Write(std::string_view bytes) override { Text.append(bytes); }
    std::string Text;
};

// The page into a file in blocks, counting what was written. Each block is handed to the
// observer, with its place in the page, before it goes out: while its bytes are fresh, so a
// reader of the page (the report window's rows) is built in the same pass, not in a second walk
// over hundreds of megabytes. Ok() stays false once anything failed.
class FileReportSink final : public ReportSink {
public:
    using BlockObserver = std::function<void(std::string_view block, std::size_t offset)>;
    explicit FileReportSink(std::FILE* file, BlockObserver observer = {});
    ~FileReportSink() override { Flush(); }
    FileReportSink(const FileReportSink&) = delete;
    FileReportSink& operator=(const FileReportSink&) = delete;
    void Write(std::string_view bytes) override;
    bool Flush();
    bool Ok() const { return m_ok; }
    // Bytes of the page written so far (held in the block included).
    std::size_t Written() const { return m_written; }

private:
    std::FILE* m_file;
    BlockObserver m_observer;
    std::string m_buffer;
    std::size_t m_written = 0;
    bool m_ok = true;
};

// "&", "<", ">" and '"' as entities; every other byte as it is.
std::string HtmlEscape(std::string_view text);

// Captions of the panels by network address 1..64 ("%.2d - " + name); "~~~~" where no
// panel has the address. Slot 0 is never used.
inline constexpr const char* NoPanelCaption = "~~~~";
using TPanelCaptions = std::array<std::string, 65>;
TPanelCaptions EmptyPanelCaptions();

// The columns of the report's row tables are in reports/ReportColumns.h.
// The widest row table of any report (a body here, so that a reader of it does not include the
// field entries of the tables' records).
int32_t ReportMaxRowColumns();

// One entry of the report's checklist.
struct TReportEntry {
    std::string Caption;
    bool Checked = false;
    int32_t Indent = 0;
    int32_t ImageIndex = -1; // index into the navigator's images; -1 none
    std::string Key;         // section letter + decimal record number
};

// The checklist for a panel record (or -1 for every panel): the settings, loops, panel I/O
// and I/O modules of each panel by network address, then the cause-and-effect entries. The
// captions of the panels present are stored in `captions`.
std::vector<TReportEntry> ReportEntries(TNetwork& network, int32_t panel, TPanelCaptions& captions);

// The font size choices of the report window, in list order.
inline constexpr int32_t ReportFontChoiceCount = 4;
extern const char* const ReportFontChoices[ReportFontChoiceCount];

struct TReportSettings {
    std::vector<std::string> Keys;   // keys of the ticked entries, in checklist order
    int32_t FontChoice = 0;          // index into ReportFontChoices; -1 no choice
    bool Lite = false;               // a lite project
    TPanelCaptions Captions = EmptyPanelCaptions();
    std::function<CalendarTime()> Now;                    // the clock of the date line
    std::function<void(const std::string&)> Status;       // progress texts; "" clears
    // The project file's name for the page's header, as HTML in the page's code page; the
    // window makes it from the file system's name (not stored text). Empty: the name as it is.
    std::string ProjectFileHtml;
    // Told, before anything of it is written, where each ticked entry's section begins (its
    // key) and where the closing part (flag legend, end tags) begins (""). Writes nothing.
    std::function<void(const std::string& key)> SectionStart;
};

class TReportWriter {
public:
    TReportWriter(TNetwork& network, ReportSink& sink, TReportSettings settings);

    // The whole page for the ticked keys.
    void Write();

    int32_t ReportFontSize() const;
    std::string CellStart() const;
    std::string HeaderCellStart() const;
    std::string WideHeaderCellStart() const;
    static std::string SectionTableStart();

    void WritePanelSettings(int32_t node);
    static std::string RingModeName(int32_t code);
    void WriteLoop(int32_t loop);
    void WriteDevices(int32_t device, int32_t subAddress);
    void WriteLocalIO(int32_t node);
    void WriteIOModule(int32_t module);
    void WriteActions();
    void WriteDisablements();
    void WriteTestModes();
    static std::string OperatorName(int32_t code);

    void WriteLoopPointItem(int64_t subDevice);
    void WriteLoopItem(int64_t loop);
    void WritePanelIOItem(int64_t point);
    void WriteIOChannelItem(int64_t channel);
    void WriteZoneItem(double zone);
    void WriteZoneRangeItem(int32_t first, int32_t last, int32_t filter);

    // Rebuilds the four header rows (done by Write).
    void BuildHeaderRows();

private:
    struct NodeInfo {
        std::string Name;
        char Protocol = ' ';
        int32_t FirstLoop = 0;
        int32_t DefaultVolume = 0;
        bool Vireo = false;
    };
    struct LoopInfo {
        int32_t Node = 0;
        int32_t LoopNumber = 0;
        int32_t DeviceCount = 0;
    };

    void line(std::string_view text);
    // The panel's own rows and its network interface matrix, parts of WritePanelSettings.
    void writePanelRows(const RecordBuffer& panel, const std::string& name, const std::string& text, int32_t address,
                        char protocol, bool net);
    void writeNetworkMatrix(const RecordBuffer& panel, const std::string& name, int32_t address, char protocol);
    std::string cell(std::string_view storedText) const;
    std::string rawCell(std::string_view markup) const;
    std::string headerCell(std::string_view storedText) const;
    std::string labelRow(std::string_view label, std::string_view value) const;
    void status(const std::string& text);
    void itemLine(std::string_view storedText);
    void writeEscaped(std::string_view storedText);
    bool network() const;
    const NodeInfo* nodeInfo(int32_t node);
    const LoopInfo* loopInfo(int32_t loop);
    std::string localIOChannelName(int32_t channelType, bool vireo) const;
    void writeLocalIOPoint(const NodeInfo& panel, const LocalIOView& point);
    void writeChannel(const IOChannelView& c, int32_t moduleType, int32_t address);
    std::string outputCells(const IOChannelView& c, int32_t moduleType, int32_t channel) const;
    std::string inputCells(const IOChannelView& c, int32_t moduleType) const;
    void beginEntry(const std::string& kind, const std::string& name, int32_t op);
    void endEntry();

    TNetwork& m_network;
    ReportSink& m_sink;
    TReportSettings m_settings;
    std::string m_matrixHeader;
    std::string m_localIOHeader;
    std::string m_loopHeader;
    std::unordered_map<int32_t, std::optional<NodeInfo>> m_nodes;
    std::unordered_map<int32_t, std::optional<LoopInfo>> m_loops;
    // Item texts of the file-backed tables, read once per page: entries name the same panel
    // I/O points and channels over and over.
    std::unordered_map<int32_t, std::optional<std::string>> m_panelIOItems;
    std::unordered_map<int32_t, std::optional<std::string>> m_channelItems;
    std::string m_cellStart;
    std::string m_headerCellStart;
    std::string m_wideHeaderCellStart;
};

} // namespace corvex
