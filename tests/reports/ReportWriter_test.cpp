/*
 * Tests the HTML configuration report writer against projects built in a temporary directory. The
 * fixture opens a configuration and builds report settings with a fixed clock and the panel
 * captions from ReportEntries. It then renders either a whole page for a list of section keys or
 * one section through a callback, collecting the text in a StringReportSink. Helpers count
 * substrings, pick out the line that holds a marker, and pull each data cell's text with a regex,
 * so assertions can check cells by column position. Derived fixtures add loops, devices, I/O
 * modules and cause-and-effect entries, and compare rows with the column tables from
 * ReportColumns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>

#include "model/IOPointView.h"
#include "model/LoopView.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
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
#include "reports/LoopToolFile.h"
#include "reports/ReportColumns.h"
#include "reports/ReportWriter.h"
#include "support/SiteBuilder.h"
#include "support/CESettings.h"
#include "support/PointSettings.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// The cells of a row, from the report's column tables.
constexpr std::size_t NetworkLoopColumns = ReportColumnCount(LoopReportColumns, true);
// Passing false selects the single-panel column set. Row-width assertions compare against these
// counts rather than literals, so a column added to the tables keeps the tests in step.
constexpr std::size_t SinglePanelLoopColumns = ReportColumnCount(LoopReportColumns, false);
constexpr std::size_t NetworkLocalIOColumns = ReportColumnCount(LocalIOReportColumns, true);
// Channel rows of I/O module sections are measured against the single-panel (false) count of the
// channel table.
constexpr std::size_t ChannelColumns = ReportColumnCount(ChannelReportColumns, false);
// Where a network project's loop rows have each column.
constexpr std::size_t loopColumn(std::string_view caption)
{
    // The signed index is cast for use as a row subscript. It is only called with captions that
    // come from the network column set, such as "Text" or a column's own Network caption.
    return static_cast<std::size_t>(ReportColumnIndex(LoopReportColumns, caption, true));
}

// Counts non-overlapping occurrences: each search resumes just past the previous match, so "aa" in
// "aaaa" counts 2, not 3.
int reportWriterCount(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class ReportWriterTest : public ::testing::Test {
protected:
    // Shared edition state is reset both before and after each test, so no test sees what another
    // left behind.
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }

    // networkType 0, the default, gives a network project and 1 a single-panel one; the two cases
    // pass different paths to CreateConfiguration. The path contains "&" so that tests can check
    // it comes out escaped in the page title.
    void open(uint8_t networkType = 0)
    {
        // A single-panel project's file makes it one.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"),
                                                networkType == 1 ? "/p/A & B/Site.prm" : "/p/A & B/Site.qsn", "", false));
    }

    // The fixed Now keeps the heading's date line constant, so pages can be compared exactly and
    // matched by literal text. ReportEntries is called with -1 only to fill Captions for every
    // panel; its entry list is discarded.
    TReportSettings settings(std::vector<std::string> keys, int32_t font = 0, bool lite = false)
    {
        TReportSettings s;
        s.Keys = std::move(keys);
        s.FontChoice = font;
        s.Lite = lite;
        s.Now = [] { return CalendarTime{2026, 3, 4, 9, 5}; };
        ReportEntries(network, -1, s.Captions);
        return s;
    }

    // Each call builds a fresh sink and writer, so pages rendered one after another share no
    // output.
    std::string page(std::vector<std::string> keys, int32_t font = 0, bool lite = false)
    {
        StringReportSink sink;
        TReportWriter writer(network, sink, settings(std::move(keys), font, lite));
        writer.Write();
        return sink.Text;
    }

    // Write is never called, so the text holds only what the callback's method emits, with no page
    // frame. An unreadable record therefore yields an empty string, as the 99, 999 and 42 cases
    // check.
    std::string section(const std::function<void(TReportWriter&)>& write, bool lite = false)
    {
        StringReportSink sink;
        TReportWriter writer(network, sink, settings({}, 0, lite));
        write(writer);
        return sink.Text;
    }

    // The line of a section that holds `part`.
    static std::string lineWith(const std::string& text, const std::string& part)
    {
        // A missing part gives an empty string, which cells() turns into an empty row.
        const std::size_t at = text.find(part);
        if (at == std::string::npos)
            return {};
        // The line starts after the previous LF, or at the text's start if there is none. It ends
        // before the next CR LF; if none follows, end is npos and substr takes the rest of the
        // text. For "x\r\n<tr>A</tr>\r\n" and part "A", the result is "<tr>A</tr>".
        const std::size_t begin = text.rfind('\n', at);
        const std::size_t end = text.find("\r\n", at);
        return text.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1));
    }

    // The texts of the data cells of a line.
    static std::vector<std::string> cells(const std::string& line)
    {
        // The lazy .*? makes each cell a separate match on a line that holds several. Only
        // <td><font ...> cells match, so heading <th> cells are never counted, and an empty cell
        // gives "". The regex is static, so it is compiled only once.
        static const std::regex Cell("<td><font[^>]*>(.*?)</font></td>");
        std::vector<std::string> out;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), Cell); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1]);
        return out;
    }

    TempDir dir;
    // Declared after dir, so it is destroyed first, while the temporary directory still exists.
    TNetwork network;
};

TEST_F(ReportWriterTest, PageFrameTitleDateAndLegend)
{
    open();
    // Judging by the captions checked later, AddPanel takes a name, a kind letter, a loop count
    // and an address, and optionally fills a vector with the new loop records.
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    std::vector<int32_t> loops;
    AddPanel(network, "Other", "H", 1, 2, &loops);

    // With no keys, only the frame is written: head, title, project path, date and an empty table.
    const std::string empty = page({});
    // rfind(..., 0) == 0 is the starts-with idiom: it can only find a match at position 0.
    EXPECT_EQ(empty.rfind("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                          "</head><body>\r\n",
                          0),
              0u);
    EXPECT_TRUE(contains(empty, "\r\nZARVON NETWORK CONFIGURATION\r\n"));
    EXPECT_TRUE(contains(empty, "/p/A &amp; B/Site.qsn"));
    EXPECT_TRUE(contains(empty, "\r\n04/03/2026 09:05\r\n"));
    // Nothing sits between the table tags, so an empty key list writes no section and no legend.
    EXPECT_TRUE(contains(empty, "<table width = 100% border = 0>\r\n</table></body></html>\r\n"));
    EXPECT_FALSE(contains(empty, "Flags"));
    const std::string Legend = "<tr><th align = left bgcolor=\"#C0C0C0\"><font face = \"Tahoma, Arial\" size =1>Flags</font></th></tr>";
    // Every line ends with CR LF.
    EXPECT_EQ(reportWriterCount(empty, "\n"), reportWriterCount(empty, "\r\n"));

    // Each case pairs a key list with whether the flags legend is expected. The keys are a letter
    // followed by a record number, in the form ReportEntries builds them. In these cases, only the
    // loop (C) and local I/O (o) sections bring the legend.
    struct Case {
        std::vector<std::string> keys;
        bool legend;
    } cases[] = {
        {{"G0", "F0", "g0", "J0"}, false},
        {{"B" + std::to_string(panel)}, false},
        {{"C" + std::to_string(loops.at(0)), "G0"}, true},
        {{"o" + std::to_string(panel)}, true},
    };
    for (const auto& c : cases) {
        const std::string text = page(c.keys);
        EXPECT_EQ(contains(text, Legend), c.legend) << c.keys.front();
        if (c.legend) {
            EXPECT_TRUE(contains(text, "L = Latching"));
            EXPECT_TRUE(contains(text, "D = Day Mode N = Night Mode"));
            // The legend follows every section.
            EXPECT_GT(text.find(Legend), text.rfind("<br></font></td></tr>\r\n"));
        }
    }
    // The lite flag changes only the title word here; the project kind stays network.
    EXPECT_TRUE(contains(page({}, 0, true), "ZARVON LITE CONFIGURATION"));
}

TEST_F(ReportWriterTest, SinglePanelLegendAndTitle)
{
    open(1);
    const int32_t panel = AddPanel(network, "Primo", "H", 1, 1);
    const std::string text = page({"o" + std::to_string(panel)});
    // A single-panel project uses its own title, and a shorter legend that merges day and night
    // modes into one entry and has no L or B entries.
    EXPECT_TRUE(contains(text, "\r\nPRIMO CONFIGURATION\r\n"));
    EXPECT_TRUE(contains(text, ">D = Day Mode/Night Mode</font>"));
    EXPECT_FALSE(contains(text, "L = "));
    EXPECT_FALSE(contains(text, "B = "));
}

TEST_F(ReportWriterTest, FontSizeReachesEveryCellButNotTheHeading)
{
    open();
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1, &loops);
    network.Nodes->AddDevice(panel, loops.at(0), 11, 1, 1, "Hall");
    // Choice -1 falls back to size 1; any other choice c prints size c+1. For example, choice 2
    // must make every "size =" read "size =3>".
    for (int32_t choice = -1; choice < ReportFontChoiceCount; ++choice) {
        const std::string text = page({"B" + std::to_string(panel), "C" + std::to_string(loops.at(0)), "G0"}, choice);
        const std::string size = "size =" + std::to_string(choice < 0 ? 1 : choice + 1) + ">";
        // The lower bound keeps the equality checks below from passing on a page with almost no
        // cells.
        EXPECT_GT(reportWriterCount(text, size), 20);
        EXPECT_EQ(reportWriterCount(text, "size ="), reportWriterCount(text, size));
        EXPECT_EQ(reportWriterCount(text, "<td><font"), reportWriterCount(text, "<td><font face = \"Tahoma, Arial\" " + size));
        // The heading is written as <H2>, outside the font sizing, so it is present for every
        // choice.
        EXPECT_TRUE(contains(text, "<H2>"));
    }
}

TEST_F(ReportWriterTest, ChecklistEntriesAndCaptions)
{
    open();
    std::vector<int32_t> loops;
    const int32_t main = AddPanel(network, "Main", "H", 2, 3, &loops);
    network.Nodes->AddIOModule(main, "Zones", false, 5, 1);
    const int32_t repeater = AddPanel(network, "Rep", "L", 0, 1);

    TPanelCaptions captions;
    // The entries list every panel in address order first (Rep at 1, Main at 3), then only the
    // chosen panel's loops, local I/O and modules, then the cause-and-effect entries.
    const auto entries = ReportEntries(network, main, captions);
    std::vector<std::string> keys, labels;
    std::vector<bool> ticked;
    for (const auto& e : entries) {
        keys.push_back(e.Key);
        labels.push_back(e.Caption);
        ticked.push_back(e.Checked);
    }
    const std::string m = std::to_string(main);
    EXPECT_EQ(labels, (std::vector<std::string>{"Rep - 1", "Main - 3", "Loop 1", "Loop 2", "Local I/O", "Zones - 1",
                                                "Cause And Effects", "Action", "Disablement", "Test Mode"}));
    EXPECT_EQ(keys.at(0), "B" + std::to_string(repeater));
    // Entry 4 is local I/O, and its key is "o" followed by the panel's record number.
    EXPECT_EQ(keys.at(4), "o" + m);
    // Only the chosen panel's own loops, local I/O and modules start ticked. Other panels and the
    // cause-and-effect entries do not.
    EXPECT_EQ(ticked, (std::vector<bool>{false, true, true, true, true, true, false, false, false, false}));
    EXPECT_EQ(entries.at(0).ImageIndex, 25);
    EXPECT_EQ(entries.at(5).ImageIndex, 49);
    // Captions are indexed by panel address, as a two-digit address and the name. Address 2 has no
    // panel, so it holds NoPanelCaption.
    EXPECT_EQ(captions[3], "03 - Main");
    EXPECT_EQ(captions[1], "01 - Rep");
    EXPECT_EQ(captions[2], NoPanelCaption);

    // Every panel: loops, panel I/O and modules ticked, settings not.
    const auto all = ReportEntries(network, -1, captions);
    EXPECT_FALSE(all.at(1).Checked);
    EXPECT_TRUE(all.at(2).Checked);
    EXPECT_TRUE(all.at(5).Checked);
}

// A Vireo panel is listed and written like any other; its navigator key
// ("B3N") names the same section as the checklist's ("B3").
TEST_F(ReportWriterTest, VireoPanelHasItsSections)
{
    open();
    const int32_t panel = AddPanel(network, "Vireo", "U", 1, 4);
    TNetNode& nodes = *network.Nodes;
    // The panel is marked after it is added. Re-reading it with at() confirms that the mark
    // reached the stored record before the report is built.
    ASSERT_TRUE(nodes.MarkVireoPanel(panel));
    const std::optional<NodeRecord> marked = nodes.at(panel);
    ASSERT_TRUE(marked);
    ASSERT_TRUE(marked->IsVireoPanel());

    TPanelCaptions captions;
    const auto entries = ReportEntries(network, panel, captions);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.at(0).Key, "B" + std::to_string(panel));
    EXPECT_TRUE(entries.at(1).Checked);

    const std::string settingsPage = page({entries.at(0).Key});
    EXPECT_TRUE(contains(settingsPage, "Vireo")) << settingsPage;
    EXPECT_EQ(page({"B" + std::to_string(panel) + "N"}), settingsPage);
    // The first ticked entry, a loop, must write something beyond the empty frame.
    EXPECT_NE(page({entries.at(1).Key}), page({}));
}

TEST_F(ReportWriterTest, SinglePanelChecklistHasNoModulesOrTestModes)
{
    open(1);
    const int32_t panel = AddPanel(network, "Primo", "H", 1, 1);
    // The module is added, but the expected labels below leave it out, and there is no Test Mode
    // entry either.
    network.Nodes->AddIOModule(panel, "Rep", false, 6, 1);
    TPanelCaptions captions;
    std::vector<std::string> labels;
    for (const auto& e : ReportEntries(network, panel, captions))
        labels.push_back(e.Caption);
    EXPECT_EQ(labels, (std::vector<std::string>{"Primo - 1", "Loop 1", "Local I/O", "Cause And Effects", "Action",
                                                "Disablement"}));
}

TEST_F(ReportWriterTest, PanelSettingsAndMatrix)
{
    open();
    const int32_t main = AddPanel(network, "Main", "H", 2, 1);
    AddPanel(network, "Annexe", "A", 1, 2);
    const int32_t rep = AddPanel(network, "Rep", "L", 0, 5);
    TNetNode& nodes = *network.Nodes;
    // UpdateNode hands the lambda the panel's record buffer and returns whether the change was
    // stored.
    ASSERT_TRUE(nodes.UpdateNode(main, [](RecordBuffer& b) {
        b.setInt16(NodeFieldAt::RingingMode, 3);
        b.setUInt16(NodeFieldAt::EventMasks + 2 * (2 - 1), 0x0201); // Process of panel 2: Fire, Status
        b.setInt16(NodeFieldAt::CalibrationHour, 7);
        b.setInt16(NodeFieldAt::CalibrationMinute, 5);
        NodeSetters::SetModemFitted(b, 1);
        NodeSetters::SetModemNumber(b, "0555");
    }));

    const std::string text = section([&](TReportWriter& w) { w.WritePanelSettings(main); });
    // Each settings row is two cells, a caption and a value. Ring mode 3 prints "Hotel Mode", and
    // hour 7 with minute 5 prints zero-padded as "07:05".
    EXPECT_EQ(cells(lineWith(text, ">Panel Modem Installed<")), (std::vector<std::string>{"Panel Modem Installed", "Yes"}));
    EXPECT_EQ(cells(lineWith(text, ">Phone Number<")), (std::vector<std::string>{"Phone Number", "0555"}));
    EXPECT_EQ(cells(lineWith(text, ">Ring Mode<")), (std::vector<std::string>{"Ring Mode", "Hotel Mode"}));
    EXPECT_EQ(cells(lineWith(text, ">Calibration Time<")), (std::vector<std::string>{"Calibration Time", "07:05"}));
    EXPECT_EQ(cells(lineWith(text, ">Number of Zones<")), (std::vector<std::string>{"Number of Zones", "500"}));
    EXPECT_TRUE(contains(text, ">Main - Network Interface</font></th>"));
    EXPECT_EQ(reportWriterCount(text, ">Sunday<"), 1);
    // Two other panels, in address order, each with five handlings.
    EXPECT_LT(text.find(">02 - Annexe<"), text.find(">05 - Rep<"));
    EXPECT_EQ(reportWriterCount(text, ">Process<"), 2);
    EXPECT_EQ(reportWriterCount(text, ">Buzz <"), 2);
    // lineWith takes the first Process row, which belongs to Annexe because Annexe is written
    // first. The eleven cells are the caption plus ten value cells.
    const auto process = cells(lineWith(text, ">Process<"));
    ASSERT_EQ(process.size(), 11u);
    EXPECT_EQ(process[1], "Yes");
    EXPECT_EQ(process[2], "No");
    EXPECT_EQ(process[10], "Yes");
    EXPECT_FALSE(contains(text, ">Intrinsically Safe<"));

    // The display-only repeater: text and address, then its matrix of three handlings.
    const std::string repeater = section([&](TReportWriter& w) { w.WritePanelSettings(rep); });
    // The repeater's heading uses its own title. It has no ring mode row, and its matrix rows
    // leave out Log and keep Display once per other panel.
    EXPECT_TRUE(contains(repeater, ">Vantor Repeater - Rep</font></th>"));
    EXPECT_FALSE(contains(repeater, ">Ring Mode<"));
    EXPECT_EQ(reportWriterCount(repeater, ">Log<"), 0);
    EXPECT_EQ(reportWriterCount(repeater, ">Display<"), 2);

    // No matrix in a lite project; nothing at all for a record that cannot be read.
    EXPECT_FALSE(contains(section([&](TReportWriter& w) { w.WritePanelSettings(main); }, true), "Network Interface"));
    EXPECT_EQ(section([&](TReportWriter& w) { w.WritePanelSettings(99); }), "");
    // The modes are named as the panel window names them.
    EXPECT_EQ(TReportWriter::RingModeName(2), "2 Stage");
    EXPECT_EQ(TReportWriter::RingModeName(4), "");
    EXPECT_EQ(TReportWriter::RingModeName(-1), "");
}

TEST_F(ReportWriterTest, SinglePanelSettings)
{
    open(1);
    const int32_t panel = AddPanel(network, "Primo", "H", 1, 1);
    ASSERT_TRUE(network.Nodes->UpdateNode(panel, [](RecordBuffer& b) { b.setInt16(NodeFieldAt::FireTone, 0); }));
    const std::string text = section([&](TReportWriter& w) { w.WritePanelSettings(panel); });
    // The caption carries a trailing space, and the cells keep it as written.
    EXPECT_EQ(cells(lineWith(text, "Global Delay")), (std::vector<std::string>{"Global Delay Time ", "0.5 Minute(s)"}));
    EXPECT_TRUE(contains(text, ">Sounders Delayed<"));
    EXPECT_TRUE(contains(text, ">Access 3 Code<"));
    // A single-panel project omits network address, the second access level, loop count, first
    // node address and the network matrix, while still listing the third access code.
    for (const char* absent : {">Network Address<", ">Access 2 Code<", ">Number of Loops<", ">First Node Address<",
                               "Network Interface"})
        EXPECT_FALSE(contains(text, absent)) << absent;
}

class ReportLoopTest : public ReportWriterTest {
protected:
    // Opens the project and adds panel "Main" with two loops at address 1, keeping the loop
    // records for the helpers below.
    void build(uint8_t networkType = 0)
    {
        open(networkType);
        panel = AddPanel(network, "Main", "H", 2, 1, &loops);
    }
    // Adds to the first loop only. A failed add is recorded as a test failure and returns -1, so
    // the caller does not stop.
    int32_t add(int32_t type, int32_t address, const std::string& text = "Hall")
    {
        const std::optional<int32_t> added = network.Nodes->AddDevice(panel, loops.at(0), type, address, 1, text);
        EXPECT_TRUE(added);
        return added.value_or(-1);
    }
    // IndexOf maps a device record and a sub-point number to the sub-device record that
    // UpdateSubDevice edits.
    void editPoint(int32_t device, int32_t sub, const std::function<void(RecordBuffer&)>& edit)
    {
        TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
        ASSERT_TRUE(points.UpdateSubDevice(points.IndexOf(device, sub), edit));
    }
    std::string loop() { return section([&](TReportWriter& w) { w.WriteLoop(loops.at(0)); }); }

    int32_t panel = -1;
    std::vector<int32_t> loops;
};

TEST_F(ReportLoopTest, WalksAddressesInOrderAndStopsAtTheCount)
{
    build();
    // With no devices, the heading shows "(0 Devices)" and no column heading row is written.
    EXPECT_TRUE(contains(loop(), ">Main - Loop 1 (0 Devices)</font></th>"));
    EXPECT_FALSE(contains(loop(), ">Address<"));

    // Devices are added out of address order. With the count set to 3, the walk in address order
    // writes 1, 5 and 200 and stops before 220.
    add(11, 200, "Last");
    add(11, 5, "Middle");
    add(11, 1, "First");
    add(11, 220, "Beyond");
    TLoop& loopTable = *network.Nodes->Loops;
    ASSERT_TRUE(loopTable.UpdateLoop(loops.at(0), [](RecordBuffer& bytes) { LoopSetters::SetDeviceCount(bytes, 3); }));

    const std::string text = loop();
    EXPECT_TRUE(contains(text, "(3 Devices)"));
    EXPECT_TRUE(contains(text, ">Address<"));
    const auto first = text.find(">001.00<"), middle = text.find(">005.00<"), last = text.find(">200.00<");
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, middle);
    EXPECT_LT(middle, last);
    EXPECT_FALSE(contains(text, "Beyond"));
    // Addresses print as three-digit device and two-digit sub-point, so device 1, point 0 reads
    // "001.00". Type and kind cells keep their fixed-width padding.
    const auto row = cells(lineWith(text, ">001.00<"));
    ASSERT_EQ(row.size(), NetworkLoopColumns);
    EXPECT_EQ(row[0], "001.00");
    EXPECT_EQ(row[1], "RNK/RNW   ");
    EXPECT_EQ(row[2], "Sensor         ");
    EXPECT_EQ(row[3], "01");
    EXPECT_EQ(row[5], "Fire");
    EXPECT_EQ(row[7], " 00");
    EXPECT_EQ(row[loopColumn("Text")], "First");
}

// A field column shows its own field's number, zero-padded as the column says, in its place.
TEST_F(ReportLoopTest, FieldColumnsShowTheirFieldsNumber)
{
    build();
    const int32_t device = add(11, 1, "Hall");
    // Each field gets a value of its own, so a cell taken from another field or place shows.
    int32_t value = 3;
    std::vector<std::pair<std::size_t, std::string>> expected;
    for (const ReportColumn& column : LoopReportColumns) {
        // Only columns with a field and a network caption are checked, since loopColumn indexes
        // the network set.
        if (!column.Field || !column.Network)
            continue;
        const int32_t v = value++;
        // The lambda captures column and v by reference. That is sound only because editPoint
        // calls it before the loop moves on.
        editPoint(device, 0, [&](RecordBuffer& r) { WriteNumber(r, *column.Field, v); });
        char text[32];
        // The "%.*d" precision pads with zeros to Digits: with Digits 2 and v 3 the text is "03",
        // and with Digits 3 it is "003".
        std::snprintf(text, sizeof text, "%.*d", static_cast<int>(column.Digits), v);
        expected.emplace_back(loopColumn(column.Network), text);
    }
    ASSERT_FALSE(expected.empty());
    const auto row = cells(lineWith(loop(), ">001.00<"));
    ASSERT_EQ(row.size(), NetworkLoopColumns);
    for (const auto& [at, text] : expected)
        EXPECT_EQ(row[at], text) << at;
}

TEST_F(ReportLoopTest, DeviceRowsByKind)
{
    build();
    add(8, 1, "Unit");                            // four points
    const int32_t sounder = add(6, 2, "Bell");     // ordinary sounder
    const int32_t heat = add(80, 3, "Heat");       // catalog 80
    add(114, 4, "Wide");                          // no Action or Setting of its own
    // The panel's default volume is 90. The sounder's DayMode of 0 below makes its cell read "90dB
    // (Def.)", while DayMode 85 later gives a plain "85dB".
    ASSERT_TRUE(network.Nodes->UpdateNode(panel, [](RecordBuffer& b) { b.setInt16(NodeFieldAt::DefaultVolume, 90); }));
    editPoint(sounder, 0, [](RecordBuffer& r) { r.setInt16(SubDevFieldAt::DayMode, 0); });
    editPoint(heat, 0, [](RecordBuffer& r) {
        r.setByte(SubDevFieldAt::LedFlash, 0);
        r.setInt16(SubDevFieldAt::DayMode, 1);
        r.setInt16(SubDevFieldAt::NightMode, 0);
        // A night sensitivity of 250 prints as "N2.50", that is, divided by 100 with two decimals.
        r.setInt16(SubDevFieldAt::NightSensitivity, 250);
    });

    std::string text = loop();
    for (const char* address : {">001.00<", ">001.01<", ">001.02<", ">001.03<"})
        EXPECT_TRUE(contains(text, address)) << address;
    EXPECT_FALSE(contains(text, ">001.04<"));
    const auto bell = cells(lineWith(text, ">002.00<"));
    ASSERT_EQ(bell.size(), NetworkLoopColumns);
    EXPECT_EQ(bell[6], "90dB (Def.)");
    const auto heatRow = cells(lineWith(text, ">003.00<"));
    ASSERT_EQ(heatRow.size(), NetworkLoopColumns);
    // With LedFlash 0, the flags cell holds an 'H'. Setting it to 1 further down removes the 'H'.
    EXPECT_EQ(heatRow[4].find('H') != std::string::npos, true);
    EXPECT_EQ(heatRow[6], "D-Rise N2.50 ");
    // Type 114 has no Action or Setting of its own, yet its row still carries the full set of
    // cells.
    EXPECT_EQ(cells(lineWith(text, ">004.00<")).size(), NetworkLoopColumns);
    for (const auto& address : {">001.00<", ">001.01<", ">001.02<", ">001.03<"})
        EXPECT_EQ(cells(lineWith(text, address)).size(), NetworkLoopColumns) << address;

    editPoint(heat, 0, [](RecordBuffer& r) { r.setByte(SubDevFieldAt::LedFlash, 1); });
    text = loop();
    EXPECT_EQ(cells(lineWith(text, ">003.00<"))[4].find('H'), std::string::npos);
    editPoint(sounder, 0, [](RecordBuffer& r) { r.setInt16(SubDevFieldAt::DayMode, 85); });
    EXPECT_EQ(cells(lineWith(loop(), ">002.00<"))[6], "85dB");
}

TEST_F(ReportLoopTest, SinglePanelRowsHaveEightCellsAndListRepeaters)
{
    build(1);
    add(11, 1, "Hall");
    network.Nodes->AddIOModule(panel, "Repeaters", false, 6, 1);
    TIOModule& modules = *network.Nodes->Modules;
    ASSERT_TRUE(modules.FirstModuleOf(panel));
    TIOChannel& channels = *modules.Channels;
    // OfModule lists the channel records of the first module on the panel. The repeater flag and
    // name go on the first of them.
    const std::vector<int32_t> own = channels.OfModule(*modules.FirstModuleOf(panel));
    ASSERT_FALSE(own.empty());
    // at() returns the record in an optional by value. Edits made through Edit() reach the table
    // only when Write stores the record back.
    std::optional<IOChannelRecord> first = channels.at(own.front());
    ASSERT_TRUE(first);
    IOChannelSetters::SetRepeaterFitted(first->Edit(), 1);
    IOChannelSetters::SetChannelName(first->Edit(), "Front <desk>");
    ASSERT_TRUE(channels.Write(own.front(), *first));
    const std::string text = loop();
    EXPECT_EQ(cells(lineWith(text, ">001.00<")).size(), SinglePanelLoopColumns);
    EXPECT_TRUE(contains(text, ">Device</font></th>"));
    // The channel's name is escaped in its heading. The repeater heading comes after the loop's
    // device rows.
    EXPECT_TRUE(contains(text, ">Front &lt;desk&gt; - 1</font></th>"));
    EXPECT_LT(text.find(">001.00<"), text.find("Front &lt;desk&gt;"));
}

class ReportIOTest : public ReportWriterTest {
protected:
    // Adds a module named "Board", then fills its channels from the template for the same type. A
    // failed add is recorded as a failure and returns -1 without applying a template.
    int32_t module(int32_t type, int32_t address)
    {
        const std::optional<int32_t> added = network.Nodes->AddIOModule(panel, "Board", false, type, address);
        EXPECT_TRUE(added);
        if (!added)
            return -1;
        network.Nodes->Modules->Channels->ApplyModuleTemplate(*added, type);
        return *added;
    }
    std::string moduleSection(int32_t record)
    {
        return section([&](TReportWriter& w) { w.WriteIOModule(record); });
    }
    void editChannel(int32_t record, int32_t channel, const std::function<void(RecordBuffer&)>& edit)
    {
        ASSERT_TRUE(network.Nodes->Modules->Channels->UpdateChannel(record, channel, edit));
    }
    int32_t panel = -1;
};

TEST_F(ReportIOTest, ModuleSectionsByType)
{
    open();
    panel = AddPanel(network, "Main", "H", 1, 1);

    const std::string zones = moduleSection(module(5, 1));
    std::vector<std::string> written;
    // Channel captions use two spaces and a zero-padded number, as in "Channel  01". The expected
    // list shows that this zone module writes only some of its sixteen channels.
    for (int32_t channel = 1; channel <= 16; ++channel)
        if (contains(zones, ">Channel  " + std::string(channel < 10 ? "0" : "") + std::to_string(channel) + "<"))
            written.push_back(std::to_string(channel));
    EXPECT_EQ(written, (std::vector<std::string>{"1", "3", "5", "6", "9", "11", "13", "15"}));

    const int32_t mimic = module(9, 2);
    editChannel(mimic, 1, [](RecordBuffer& b) {
        IOPointEdit::SetDirection(b, 1);
        IOPointEdit::SetSecondStageDelay(b, 7.0f);
    });
    // The delay set on channel 1 appears in cell 6, although the 2nd Delay heading is absent for
    // this module type.
    const std::string mimicText = moduleSection(mimic);
    EXPECT_TRUE(contains(mimicText, ">Connected to</font></th>"));
    EXPECT_FALSE(contains(mimicText, ">2nd Delay</font></th>"));
    EXPECT_EQ(cells(lineWith(mimicText, ">Channel  01<")).at(6), "7");

    const std::string repeater = moduleSection(module(6, 3));
    EXPECT_TRUE(contains(repeater, "Main - Board - 3</font></th>"));
    // A repeater module writes its heading but no data cells.
    EXPECT_EQ(reportWriterCount(repeater, "<td>"), 0);

    // A relay used as an input keeps empty columns; NAC rows are cells like the others.
    const int32_t relay = module(4, 4);
    editChannel(relay, 2, [](RecordBuffer& b) { IOPointEdit::SetDirection(b, 0); });
    const std::string relays = moduleSection(relay);
    EXPECT_EQ(cells(lineWith(relays, ">Relay 02<")).size(), ChannelColumns);
    // A relay set as an input keeps every column, but leaves cell 1 empty instead of dropping it.
    EXPECT_EQ(cells(lineWith(relays, ">Relay 02<")).at(1), "");
    const std::string nac = moduleSection(module(2, 5));
    // The NAC module gives four outputs. It has no tab characters, and it has a second delay
    // column.
    EXPECT_EQ(reportWriterCount(nac, ">Output 0"), 4);
    EXPECT_EQ(cells(lineWith(nac, ">Output 01<")).size(), ChannelColumns);
    EXPECT_FALSE(contains(nac, "\t"));
    EXPECT_TRUE(contains(nac, ">2nd Delay</font></th>"));

    // An 8-way mimic has no second delay column.
    const std::string eightWay = moduleSection(module(8, 6));
    EXPECT_TRUE(contains(eightWay, ">1st Delay</font></th>"));
    EXPECT_FALSE(contains(eightWay, ">2nd Delay</font></th>"));
    EXPECT_FALSE(contains(eightWay, ">Connected to</font></th>"));
    // Record 999 does not exist, so the section is empty.
    EXPECT_EQ(moduleSection(999), "");
}

TEST_F(ReportIOTest, LocalIOSection)
{
    open();
    panel = AddPanel(network, "Main", "H", 1, 1);
    const std::string text = section([&](TReportWriter& w) { w.WriteLocalIO(panel); });
    EXPECT_TRUE(contains(text, ">Main - Local I/O</font></th>"));
    int rows = 0;
    std::size_t from = 0;
    // Each data row starts on a new line with "<tr><td>". The +2 skips the CR LF so that the cut
    // line begins at "<tr>". Every row must have the network local I/O width.
    while ((from = text.find("\r\n<tr><td>", from)) != std::string::npos) {
        const std::size_t end = text.find("\r\n", from + 2);
        EXPECT_EQ(cells(text.substr(from + 2, end - from - 2)).size(), NetworkLocalIOColumns);
        ++rows;
        from = end;
    }
    EXPECT_GT(rows, 5);
    const std::string lite = section([&](TReportWriter& w) { w.WriteLocalIO(panel); }, true);
    // Lite projects write fewer local I/O rows than network projects.
    EXPECT_LT(reportWriterCount(lite, "<tr><td>"), rows);
    EXPECT_EQ(section([&](TReportWriter& w) { w.WriteLocalIO(42); }), "");
}

class ReportCETest : public ReportWriterTest {};

TEST_F(ReportCETest, EntriesAndItems)
{
    open();
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 2, 64, &loops);
    ASSERT_TRUE(network.Nodes->UpdateNode(panel, [](RecordBuffer& b) { NodeSetters::SetFirstLoopNumber(b, 4); }));
    // The device is added to the second loop at address 7. Its name holds markup characters, and
    // point 0 of it feeds both the action and the disablement.
    const std::optional<int32_t> tank = network.Nodes->AddDevice(panel, loops.at(1), 11, 7, 1, "Tank <A&B>");
    ASSERT_TRUE(tank);
    const int32_t point = network.Nodes->Loops->Devices->SubDevices->IndexOf(*tank, 0);
    ASSERT_GE(point, 0);

    const std::optional<int32_t> sprinkler = network.AddAction("Sprinkler");
    ASSERT_TRUE(sprinkler);
    ASSERT_TRUE(SetActionFields(*network.Actions, *sprinkler,
                                {.InLoopPoints = {point, 9999}, // 9999 gone: skipped
                                 .InZones = {static_cast<int16_t>(64 * 512 + 3), 5},
                                 .Operator = 16,
                                 .OutputType = 2,
                                 .OutZoneFirst = 3,
                                 .OutZoneLast = 9}));

    const std::optional<int32_t> works = network.AddDisablement("Works");
    ASSERT_TRUE(works);
    ASSERT_TRUE(SetDisableFields(*network.Disablements, *works,
                                 {.DisLoops = {loops.at(1)}, .DisLoopInputs = {point}, .DisZones = {12.0, 2.5}}));

    const std::optional<int32_t> weekly = network.AddTest("Weekly");
    ASSERT_TRUE(weekly);
    ASSERT_TRUE(SetTestFields(*network.Tests, *weekly, {.Audible = -1}));

    const std::string actions = section([](TReportWriter& w) { w.WriteActions(); });
    EXPECT_TRUE(contains(actions, ">Action : Sprinkler</font></th>"));
    EXPECT_TRUE(contains(actions, ">Cause ()</font></th>"));
    EXPECT_TRUE(contains(actions, "\r\n\tMain - Loop 6 Address 007.00\r\n"));
    EXPECT_TRUE(contains(actions, "\r\n\tZone 32771\r\n"));
    EXPECT_TRUE(contains(actions, "\r\n\tZone 5\r\n"));
    EXPECT_TRUE(contains(actions, ">Effect (Continuous)</font></th>"));
    EXPECT_TRUE(contains(actions, "\r\n\tZone Range 3 - 9, Device Type : (Any Device)\r\n"));
    // Only one loop point line appears: the 9999 input is dropped, not printed as an empty or
    // damaged line.
    EXPECT_EQ(reportWriterCount(actions, "\tMain - Loop"), 1);

    const std::string disablements = section([](TReportWriter& w) { w.WriteDisablements(); });
    // A loop and a point on it name the loop alike, as the tree does.
    EXPECT_TRUE(contains(disablements, "\r\n\tMain - Loop 6\r\n"));
    EXPECT_TRUE(contains(disablements, "\r\n\tMain - Loop 6 Address 007.00\r\n"));
    // Zone numbers print without a trailing ".0": 12.0 reads "12", while 2.5 keeps its fraction.
    EXPECT_TRUE(contains(disablements, "\r\n\tZone 12\r\n"));
    EXPECT_TRUE(contains(disablements, "\r\n\tZone 2.5\r\n"));

    const std::string tests = section([](TReportWriter& w) { w.WriteTestModes(); });
    // Audible -1 leaves the Sounders value empty; changing it to 1 prints "Audible".
    EXPECT_TRUE(contains(tests, ">Sounders: </font></td>"));
    EXPECT_TRUE(contains(tests, ">Include Call Points: No</font></td>"));
    ASSERT_TRUE(SetTestFields(*network.Tests, *weekly, {.Audible = 1}));
    EXPECT_TRUE(contains(section([](TReportWriter& w) { w.WriteTestModes(); }), ">Sounders: Audible</font></td>"));

    // Deleted entries and kinds without entries print nothing.
    ASSERT_TRUE(network.DeleteAction(*sprinkler));
    EXPECT_EQ(section([](TReportWriter& w) { w.WriteActions(); }), "");

    for (const auto& [code, name] : std::vector<std::pair<int32_t, std::string>>{
             {1, "AND"}, {2, "OR"}, {4, "Coincidence"}, {8, "NOT"}, {16, ""}, {48, ""}, {-1, ""}})
        EXPECT_EQ(TReportWriter::OperatorName(code), name);
}

TEST_F(ReportWriterTest, ProjectTextsAreEscaped)
{
    open();
    std::vector<int32_t> loops;
    // The panel name embeds markup and a double quote. These must come out as entities in the
    // page, with no raw <b> tag left.
    const int32_t panel = AddPanel(network, "Q\"<b>x</b>", "H", 1, 1, &loops);
    ASSERT_TRUE(network.Nodes->AddDevice(panel, loops.at(0), 11, 1, 1, "Tank <A&B>"));
    const std::string text = page({"B" + std::to_string(panel), "C" + std::to_string(loops.at(0))});
    EXPECT_TRUE(contains(text, "Tank &lt;A&amp;B&gt;"));
    EXPECT_TRUE(contains(text, "Q&quot;&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_FALSE(contains(text, "<b>"));
    // Ampersand, angle brackets and double quote are escaped; the apostrophe is left as it is.
    EXPECT_EQ(HtmlEscape("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
}

// The page, the checklist and the loop files reach every record by number: a second run writes
// what the first wrote.
TEST_F(ReportWriterTest, ThePageTheChecklistAndTheLoopFilesWriteTheSameTwice)
{
    open();
    const BuiltSite site = BuildSmallSite(network);
    // A fixed export clock keeps the loop tool files' timestamps equal between the two runs.
    class FixedClock final : public ExportClock {
    public:
        CalendarTime Now() override { return CalendarTime{2026, 3, 4, 9, 5, 0, 0}; }
    } clock;
    const auto allKeys = [this] {
        TPanelCaptions captions;
        std::vector<std::string> keys;
        for (const TReportEntry& e : ReportEntries(network, -1, captions))
            keys.push_back(e.Key);
        return keys;
    };
    // Each walk is run twice on the same unchanged network. The checklist walk serialises every
    // entry's caption, key and tick, and every panel caption, so any change between runs shows up.
    const std::function<std::string()> walks[] = {
        [&] { return page(allKeys()); },
        [&] {
            TPanelCaptions captions;
            std::string text;
            for (const TReportEntry& e : ReportEntries(network, site.panels.at(0), captions))
                text += e.Caption + "|" + e.Key + "|" + (e.Checked ? "1" : "0") + "\n";
            for (const std::string& caption : captions)
                text += caption + "\n";
            return text;
        },
        [&] { return BuildLoopToolFile(network, site.panels.at(0), LoopFileKind::OstaraEmulator, clock); },
        [&] { return BuildLoopToolFile(network, site.panels.at(1), LoopFileKind::ApolloCalculator, clock); },
    };
    const char* const names[] = {"report page", "checklist", "loop emulator file", "loop calculator file"};
    for (std::size_t w = 0; w < std::size(walks); ++w) {
        SCOPED_TRACE(names[w]);
        const std::string expected = walks[w]();
        const std::string written = walks[w]();
        EXPECT_EQ(written, expected);
    }
}

TEST_F(ReportWriterTest, SmallSiteWithEverySectionIsBalanced)
{
    open();
    BuildSmallSite(network);
    // Ticks every entry ReportEntries lists for all panels, so the page holds every section of the
    // small site.
    TReportSettings s = settings({});
    for (const auto& e : ReportEntries(network, -1, s.Captions))
        s.Keys.push_back(e.Key);
    StringReportSink sink;
    TReportWriter writer(network, sink, s);
    std::vector<std::string> statuses;
    // Status is set on the settings only after the first writer was built; withStatus is the
    // writer that reports progress.
    s.Status = [&](const std::string& t) { statuses.push_back(t); };
    TReportWriter withStatus(network, sink, s);
    withStatus.Write();
    const std::string& text = sink.Text;
    // "<table" and "<th " are matched without their closing bracket because those tags carry
    // attributes. Each opening pattern must occur as often as its closing tag.
    for (const auto& [open, close] : std::vector<std::pair<std::string, std::string>>{
             {"<table", "</table>"}, {"<tr>", "</tr>"}, {"<td>", "</td>"}, {"<th ", "</th>"}, {"<font", "</font>"}})
        EXPECT_EQ(reportWriterCount(text, open), reportWriterCount(text, close)) << open;
    ASSERT_FALSE(statuses.empty());
    // The last status reported is empty, so the progress text ends blank once the page is written.
    EXPECT_EQ(statuses.back(), "");
}

} // namespace

namespace {

TEST_F(ReportIOTest, SounderBoardAndInputModuleRows)
{
    open();
    panel = AddPanel(network, "Main", "H", 1, 1);
    // A sounder board lists six sounders, two outputs and two inputs. firsts collects those of the
    // six captions that are present, and all six must be.
    const std::string sounders = moduleSection(module(3, 1));
    std::vector<std::string> firsts;
    for (const char* first : {"Sounder 01", "Sounder 06", "Output 01", "Output 02", "Input 01", "Input 02"})
        if (contains(sounders, std::string(">") + first + "<"))
            firsts.push_back(first);
    EXPECT_EQ(firsts.size(), 6u);
    EXPECT_FALSE(contains(sounders, ">Sounder 07<"));
    // A sounder board row closes on its own line.
    EXPECT_NE(lineWith(sounders, ">Sounder 01<").find("</tr>"), std::string::npos);

    // An input module at address 32 numbers its channels on from the earlier ones and stops at 198.
    const std::string inputs = moduleSection(module(7, 32));
    EXPECT_TRUE(contains(inputs, ">Channel  193<"));
    EXPECT_TRUE(contains(inputs, ">Channel  198<"));
    EXPECT_FALSE(contains(inputs, ">Channel  199<"));
    // Cell 1 of an input module's channel reads "Input".
    EXPECT_EQ(cells(lineWith(inputs, ">Channel  193<")).at(1), "Input");
}

TEST_F(ReportIOTest, PanelWithoutLoopsShowsItsOwnPointsOnly)
{
    open();
    // A panel with kind "0" and no loops gets nine local I/O rows, even though another panel
    // exists in the project.
    panel = AddPanel(network, "Box", "0", 0, 1);
    AddPanel(network, "Other", "H", 1, 2);
    const std::string points = section([&](TReportWriter& w) { w.WriteLocalIO(panel); });
    EXPECT_EQ(reportWriterCount(points, "\r\n<tr><td>"), 9);

    // Without loops, the settings keep the sound defaults but drop the calibration time and
    // day-of-week rows.
    const std::string settings = section([&](TReportWriter& w) { w.WritePanelSettings(panel); });
    EXPECT_FALSE(contains(settings, ">Calibration Time<"));
    EXPECT_FALSE(contains(settings, ">Day of week<"));
    EXPECT_TRUE(contains(settings, ">Default dB(A)<"));
    EXPECT_TRUE(contains(settings, ">Default Tone<"));
}

TEST_F(ReportCETest, GroupLineAndInputRange)
{
    open();
    AddPanel(network, "Main", "H", 1, 1);
    const std::optional<int32_t> added = network.AddGroup("Stairs & lifts");
    ASSERT_TRUE(added);
    const int32_t group = *added;
    const std::optional<int32_t> lifts = network.AddAction("Lifts");
    ASSERT_TRUE(lifts);
    ASSERT_TRUE(SetActionFields(
        *network.Actions, *lifts,
        {.Operator = 1, .OutputType = 7, .Group = group, .InZoneFirst = 2, .InZoneLast = 4, .InDeviceType = 1}));
    const std::string text = section([](TReportWriter& w) { w.WriteActions(); });
    EXPECT_TRUE(contains(text, ">Cause (AND)</font></th>"));
    EXPECT_TRUE(contains(text, "<tr><td><font face = \"Tahoma, Arial\" size =1>\tStairs &amp; lifts</font></td></tr>"));
    EXPECT_TRUE(contains(text, "\tZone Range 2 - 4, Device Type : " + DeviceFilterName(1) + "\r\n"));
    EXPECT_TRUE(contains(text, ">Effect ()</font></th>"));
    // A group that cannot be read is left out.
    ASSERT_TRUE(SetActionFields(*network.Actions, *lifts, {.Group = 77}));
    EXPECT_FALSE(contains(section([](TReportWriter& w) { w.WriteActions(); }), "Stairs"));
}

TEST_F(ReportLoopTest, ProtocolASensorSettings)
{
    open();
    panel = AddPanel(network, "Annexe", "A", 1, 1, &loops);
    const int32_t discovery = add(28, 1, "Hall");
    const int32_t photo = add(35, 2, "Stair");
    // Both devices get the same five field values, yet their sixth cells differ ("DM3 NM2" against
    // "D5 N3"). So the setting's format depends on the device type, not only on the fields.
    for (const int32_t device : {discovery, photo})
        editPoint(device, 0, [](RecordBuffer& r) {
            r.setInt16(SubDevFieldAt::Kind, 2);
            r.setInt16(SubDevFieldAt::DayMode, 3);
            r.setInt16(SubDevFieldAt::NightMode, 2);
            r.setInt16(SubDevFieldAt::DaySensitivity, 550);
            r.setInt16(SubDevFieldAt::NightSensitivity, 399);
        });
    const std::string text = loop();
    const auto first = cells(lineWith(text, ">001.00<"));
    const auto second = cells(lineWith(text, ">002.00<"));
    ASSERT_EQ(first.size(), NetworkLoopColumns);
    ASSERT_EQ(second.size(), NetworkLoopColumns);
    EXPECT_EQ(first[5], "Fire");
    EXPECT_EQ(first[6], "DM3 NM2");
    EXPECT_EQ(second[6], "D5 N3");
}

} // namespace

namespace {

TEST_F(ReportLoopTest, DamagedValuesPrintAsNumbersOrEmptyNames)
{
    build();
    const int32_t sensor = add(11, 1, "Hall");
    const int32_t odd = add(11, 2, "Odd");
    // Kind 99 has no name, so the kind cell is blank but keeps its 15-character width. Zone -7
    // keeps its sign and two digits as "-07".
    editPoint(sensor, 0, [](RecordBuffer& r) {
        r.setInt16(SubDevFieldAt::Kind, 99);
        r.setInt16(SubDevFieldAt::Zone, -7);
    });
    editPoint(odd, 0, [](RecordBuffer& r) {
        r.setInt16(SubDevFieldAt::Kind, 3);
        // An out-of-range input action prints as an empty name rather than a number.
        r.setInt16(SubDevFieldAt::InputAction, 400);
    });
    TDevice& devices = *network.Nodes->Loops->Devices;
    const int32_t unknown = add(11, 3, "Unknown");
    // The device with catalog type 500 writes no row, yet the heading still counts three devices.
    ASSERT_TRUE(SetDeviceCatalogType(devices, unknown, 500));

    const std::string text = loop();
    const auto first = cells(lineWith(text, ">001.00<"));
    ASSERT_EQ(first.size(), NetworkLoopColumns);
    EXPECT_EQ(first[2], std::string(15, ' '));
    EXPECT_EQ(first[3], "-07");
    const auto second = cells(lineWith(text, ">002.00<"));
    ASSERT_EQ(second.size(), NetworkLoopColumns);
    EXPECT_EQ(second[5], "");
    EXPECT_FALSE(contains(text, "Unknown"));
    EXPECT_TRUE(contains(text, "(3 Devices)"));
}

} // namespace
