/*
 * Tests the network text export by splitting its bytes into CR LF lines and comparing them with
 * lines built from the file layout and the values of the export site. The fixture holds a scratch
 * network that the site helpers fill. `exported` runs BuildNetworkExport and keeps the whole
 * result in `last`, so a test can read its Unsupported list afterwards. `expectedPanels`, `points`
 * and `panelIO` write the panel part of a file, and `expectTemplates` checks the catalog tail that
 * only version 2 writes. CountingReader walks a file by its own counts, to show that a damaged
 * project still gives counts that agree with the blocks that follow them.
 */
#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/NodeIdentityView.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "reports/ExportText.h"
#include "reports/NetworkExport.h"
#include "support/ExportSite.h"
#include "support/SiteBuilder.h"
#include "support/LocalPoints.h"
#include "support/PointSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

using Lines = std::vector<std::string>;

// The file's lines; fails when a line is not ended by CR LF or a line holds a lone CR or LF.
Lines splitLines(const std::string& bytes)
{
    Lines lines;
    std::size_t start = 0;
    // Each pass takes the text up to the next CR LF as one line. A tail with no CR LF after it is
    // reported and dropped.
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line not ended by CR LF: " << bytes.substr(start);
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    // Any CR or LF still inside a line is a lone one. For example "a\rb\r\n" gives the line
    // "a\rb", and this check fails on it.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    return lines;
}

class NetworkExportTest : public ::testing::Test {
protected:
    Lines exported(bool version1, bool panelControl)
    {
        // The result is stored in `last` rather than thrown away, so tests can check its
        // Unsupported list after taking the lines.
        last = BuildNetworkExport(network, version1, panelControl);
        return splitLines(last.Bytes);
    }

    ScratchNetwork scratch;
    TNetwork& network = scratch.network;
    NetworkExportResult last;
};

// ---- Expected lines, written from the file layout and the fixture's values ---------------

void add(Lines& lines, std::initializer_list<std::string> more)
{
    lines.insert(lines.end(), more);
}

std::string flag(bool on)
{
    return on ? "TRUE" : "FALSE";
}

// Writes `count` blocks of eight lines each. The point index is padded to two digits and the name
// is D<address>.<index>. For example, address 3 and index 7 give "07" and "D3.7".
void points(Lines& lines, int type, int address, int count, bool baseSounder, int zone)
{
    for (int i = 0; i < count; ++i)
        add(lines, {"[DEVICE]", std::to_string(type), std::to_string(address), (i < 10 ? "0" : "") + std::to_string(i),
                    flag(baseSounder), std::to_string(zone), std::to_string(i % 4),
                    "D" + std::to_string(address) + "." + std::to_string(i)});
}

void panelIO(Lines& lines, const std::vector<int>& types, bool panelControl)
{
    lines.push_back("[PANEL I/O]");
    // The count line covers the given types plus five control entries when panel control is on. So
    // 25 types with control give 30.
    lines.push_back(std::to_string(types.size() + (panelControl ? 5 : 0)));
    for (int t : types)
        add(lines, {std::to_string(t), "IO " + std::to_string(t), std::to_string(t), flag(t >= 10), std::to_string(t % 5)});
    if (panelControl)
        for (const auto& [type, name] : std::vector<std::pair<int, std::string>>{
                 {25, "Reset"}, {26, "Buzz Silence"}, {27, "Alert"}, {28, "Evacuate"}, {29, "Silence"}})
            add(lines, {"0", name, std::to_string(type), "FALSE", "0"});
}

std::vector<int> allPanelIO()
{
    std::vector<int> types;
    // The 25 types 0 to 24, which are the panel I/O of every H, A and U panel on the site.
    for (int t = 0; t < 25; ++t)
        types.push_back(t);
    return types;
}

Lines expectedPanels(bool version1, bool panelControl)
{
    const std::string stamp = " 4.50002500000000E+0004";
    Lines lines = {"Corvex"};
    // Version 1 has one fewer head line than version 2, which is why CountingReader skips 3 or 4
    // lines.
    if (version1)
        add(lines, {"4.00", "19/03/2008"});
    else
        add(lines, {"4.90", "KAVIR", "19/03/2008"});
    add(lines, {"[PANELS]", "5", "[PANEL]"});

    add(lines, {"North", "Main hall", "1", "H", stamp, "[LOOPS]", "1", "[LOOP]", "1", "[DEVICES]"});
    // Version 1 counts 20 points, 3 plus 17. Version 2 adds the three points of the type-104
    // device, which version 1 leaves out.
    lines.push_back(version1 ? "20" : "23");
    points(lines, 21, 1, 3, true, 1);
    points(lines, 9, 3, 17, false, 2);
    if (!version1)
        points(lines, 104, 5, 3, false, 3);
    panelIO(lines, allPanelIO(), panelControl);
    // The first module holds ten channels, and only the odd-numbered channels have a TRUE flag.
    add(lines, {"[IO MODULES]", "2", "Sounders", "1", "3", "[IO CHANNELS]", "10"});
    for (int c = 1; c <= 10; ++c)
        add(lines, {"[IO CHANNEL]", std::to_string(c), "Ch " + std::to_string(c), std::to_string(c), flag(c % 2 == 1), "1"});
    add(lines, {"Repeater", "2", "6", "[IO CHANNELS]", "0"});

    // The first-loop number 1 shows the loop as loop 2.
    add(lines, {"East", "Annexe", "2", "A", stamp, "[LOOPS]", "1", "[LOOP]", "2", "[DEVICES]", "1"});
    points(lines, 35, 1, 1, false, 4);
    panelIO(lines, allPanelIO(), panelControl);
    add(lines, {"[IO MODULES]", "0"});

    add(lines, {"West", "", "3", "U", stamp, "[LOOPS]", "1", "[LOOP]", "1", "[DEVICES]", "0"});
    panelIO(lines, allPanelIO(), panelControl);
    add(lines, {"[IO MODULES]", "0"});

    // The L panel has no loops and writes a panel I/O count of 0 even with panel control. The edge
    // case further down checks the same rule.
    add(lines, {"Display", "", "4", "L", stamp, "[LOOPS]", "0", "[PANEL I/O]", "0", "[IO MODULES]", "0"});

    add(lines, {"Gate", "", "5", "0", stamp, "[LOOPS]", "0"});
    // The letter-0 panel lists only these nine types, plus the control entries when panel control
    // is on.
    panelIO(lines, {8, 9, 14, 15, 17, 20, 22, 23, 24}, panelControl);
    add(lines, {"[IO MODULES]", "0"});
    return lines;
}

// The catalog tail: 136 blocks of eight lines, checked on rows with and without a catalog
// entry.
void expectTemplates(const Lines& lines, std::size_t from)
{
    // Three head lines, then 136 rows of eight lines, with nothing after them.
    ASSERT_EQ(lines.size(), from + 3 + 136 * 8);
    EXPECT_EQ(Lines(lines.begin() + from, lines.begin() + from + 3), (Lines{"[DATA]", "135", "[TEMPLATES]"}));
    auto row = [&](int n) {
        // Row n starts 3 + 8n lines after `from`.
        const auto at = lines.begin() + static_cast<std::ptrdiff_t>(from + 3 + n * 8);
        return Lines(at, at + 8);
    };
    EXPECT_EQ(row(0), (Lines{"0", "0", "3", "0", "1", "DPV-R/TPV-R", "H", "DPV-R/TPV-R Call Point"}));
    EXPECT_EQ(row(9), (Lines{"9", "122", "1", "0", "17", "TEXU", "H", "TEXU Multi I/O Unit"}));
    EXPECT_EQ(row(65), (Lines{"65", "133", "2", "4", "1", "XPlr Photo", "A", "Photoelectric Monitor XPlorer"}));
    EXPECT_EQ(row(104), (Lines{"104", "253", "1", "0", "3", "NUWA 2", "H", "NUWA Dual Input Module"}));
    EXPECT_EQ(row(135), (Lines{"135", "250", "2", "0", "1", "RNY-S", "H", "RNY-S Photo Sensor"}));
    int empty = 0;
    for (int n = 0; n < 136; ++n) {
        EXPECT_EQ(row(n)[0], std::to_string(n));
        // A -1 in the second line marks a row without a catalog entry, and every such row has this
        // fixed content.
        if (row(n)[1] == "-1") {
            EXPECT_EQ(row(n), (Lines{std::to_string(n), "-1", "0", "-1", "0", "", " ", ""}));
            ++empty;
        }
    }
    // Exactly 14 rows are empty, and row 72 is one of them.
    EXPECT_EQ(empty, 14);
    EXPECT_EQ(row(72)[1], "-1");
}

// ---- Whole files ----------------------------------------------------------------------

TEST_F(NetworkExportTest, WholeFilesOfTheThreeFormsMatchTheLayoutLineForLine)
{
    // The site is built once, and all three forms are exported from the same network.
    BuildExportSite(network);
    struct Case {
        const char* name;
        bool version1, panelControl;
    } cases[] = {{"version 1", true, false}, {"version 2", false, false}, {"version 2 with panel control", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines lines = exported(c.version1, c.panelControl);
        const Lines expected = expectedPanels(c.version1, c.panelControl);
        // Checked first, so that `lines[i]` below stays in range.
        ASSERT_GE(lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
        if (c.version1) {
            // Version 1 has no catalog, so the file ends with the last panel.
            EXPECT_EQ(lines.size(), expected.size());
            // The type-104 device is left out and listed once.
            EXPECT_EQ(last.Unsupported, (Lines{"Node = 1, Loop 1 Address = 5.0"}));
        } else {
            expectTemplates(lines, expected.size());
            EXPECT_TRUE(last.Unsupported.empty());
        }
    }
}

// ---- Edge cases ---------------------------------------------------------------------

std::size_t countOf(const Lines& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// ---- A deleted device, an empty network -------------------------------------------------

TEST_F(NetworkExportTest, ADeletedDeviceLeavesTheFileAsItWasAndAnEmptyNetworkWritesTheHead)
{
    struct Case {
        const char* name;
        // Builds the site.
        std::function<void(TNetwork&)> build;
        // Whether the file is the export site's whole file.
        bool exportSite;
    };
    const Case cases[] = {
        {"the export site", [](TNetwork& n) { BuildExportSite(n); }, true},
        {"a deleted device among the panel's",
         [](TNetwork& n) {
             // A device is added to the H panel's first loop and then marked deleted. The export
             // must still be line for line the export site's file.
             const ExportSite site = BuildExportSite(n);
             TNetNode& nodes = *n.Nodes;
             TDevice& devices = *nodes.Loops->Devices;
             const std::optional<int32_t> gone = nodes.AddDevice(site.h, site.hLoops[0], 21, 9, 1, "Gone");
             ASSERT_TRUE(gone);
             ASSERT_TRUE(devices.MarkDeleted(*gone));
             ASSERT_FALSE(devices.at(*gone));
         },
         true},
        {"an empty network",
         [](TNetwork&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a renewed scratch network, so one build never sees another's
        // records.
        ASSERT_TRUE(scratch.Renew());
        c.build(network);
        // An ASSERT inside a build lambda only returns from the lambda, so a fatal failure is
        // caught here and the test stops.
        if (::testing::Test::HasFatalFailure())
            return;

        for (const bool version1 : {true, false}) {
            for (const bool control : {false, true}) {
                SCOPED_TRACE(std::string(version1 ? "v1" : "v2") + (control ? " control" : ""));
                const Lines lines = exported(version1, control);
                if (c.exportSite) {
                    const Lines expected = expectedPanels(version1, control);
                    ASSERT_GE(lines.size(), expected.size());
                    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                              expected);
                    if (version1)
                        EXPECT_EQ(lines.size(), expected.size());
                    else
                        expectTemplates(lines, expected.size());
                } else {
                    // With no panels the head is still written, and so is one [PANEL] marker.
                    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"Corvex", version1 ? "4.00" : "4.90"}));
                    EXPECT_EQ(countOf(lines, "[PANEL]"), 1u);
                }
            }
        }
    }
}

TEST_F(NetworkExportTest, EdgeCasesOfTheLayout)
{
    struct Case {
        const char* name;
        std::function<void(TNetwork&)> build;
        bool version1, panelControl;
        std::function<void(const Lines&)> check;
    };
    const Case cases[] = {
        {"an empty network writes the head with 0 panels and the catalog",
         [](TNetwork&) {}, false, false,
         [](const Lines& lines) {
             // Checked first, so that the seven-line range below is valid.
             ASSERT_GE(lines.size(), 7u);
             EXPECT_EQ(Lines(lines.begin(), lines.begin() + 7),
                       (Lines{"Corvex", "4.90", "KAVIR", "19/03/2008", "[PANELS]", "0", "[PANEL]"}));
             expectTemplates(lines, 7);
         }},
        {"an empty network in version 1 is the head alone",
         [](TNetwork&) {}, true, false,
         [](const Lines& lines) {
             // The whole version 1 file, six lines, because version 1 has no catalog.
             EXPECT_EQ(lines, (Lines{"Corvex", "4.00", "19/03/2008", "[PANELS]", "0", "[PANEL]"}));
         }},
        {"one panel with two loops: one [PANEL], one [LOOPS], two [LOOP]",
         [](TNetwork& n) { AddPanel(n, "P", "A", 2, 1); }, false, false,
         [](const Lines& lines) {
             EXPECT_EQ(countOf(lines, "[PANEL]"), 1u);
             EXPECT_EQ(countOf(lines, "[LOOPS]"), 1u);
             EXPECT_EQ(countOf(lines, "[LOOP]"), 2u);
         }},
        {"a loop count of 2 with three live loops writes two loops",
         [](TNetwork& n) {
             const int32_t p = AddPanel(n, "P", "A", 3, 1);
             // The stored loop count is set to 2 while three loops exist, and the export follows
             // the count.
             ASSERT_TRUE(n.Nodes->UpdateNode(p, [](RecordBuffer& b) { NodeIdentitySetters::SetLoopCountField(b, 2); }));
         },
         true, false,
         [](const Lines& lines) {
             EXPECT_EQ(Lines(lines.begin() + 11, lines.begin() + 13), (Lines{"[LOOPS]", "2"}));
             EXPECT_EQ(countOf(lines, "[LOOP]"), 2u);
         }},
        {"with panel control an L panel holding panel I/O writes 0 and no control entries",
         [](TNetwork& n) {
             const int32_t p = AddPanel(n, "P", "L", 0, 1);
             // Three local I/O records are added to the L panel, and even so its count stays 0.
             for (int16_t t = 0; t < 3; ++t)
                 n.Nodes->LocalIO->AddDefault(t, p, 0, false, false);
         },
         true, true,
         [](const Lines& lines) {
             EXPECT_EQ(Lines(lines.end() - 4, lines.end()), (Lines{"[PANEL I/O]", "0", "[IO MODULES]", "0"}));
         }},
        {"with panel control a panel without panel I/O records gets no control entries",
         [](TNetwork& n) {
             const int32_t p = AddPanel(n, "P", "0", 0, 1);
             // A panel of letter 0 whose records belong to nobody (damaged): none listed.
             TLocalIO& io = *n.Nodes->LocalIO;
             for (const int32_t point : io.OfNode(p))
                 ASSERT_TRUE(
                     EditLocalPoint(io, point, [](RecordBuffer& b) { b.setUInt16(LIOFieldAt::NodeNumber, 999); }));
         },
         true, true,
         [](const Lines& lines) {
             EXPECT_EQ(Lines(lines.end() - 4, lines.end()), (Lines{"[PANEL I/O]", "0", "[IO MODULES]", "0"}));
         }},
        {"a panel of another letter lists all its panel I/O under its own count",
         [](TNetwork& n) {
             const int32_t p = AddPanel(n, "P", "A", 0, 1);
             // With protocol X the panel gets 25 types plus 5 control entries, for 30.
             ASSERT_TRUE(n.Nodes->UpdateNode(p, [](RecordBuffer& b) { NodeIdentitySetters::SetProtocol(b, 'X'); }));
         },
         true, true,
         [](const Lines& lines) {
             const auto io = std::find(lines.begin(), lines.end(), "[PANEL I/O]");
             ASSERT_NE(io, lines.end());
             EXPECT_EQ(*(io + 1), "30");
             // The index of the marker, then the marker and its count (2 lines), then 30 entries
             // of five lines, then [IO MODULES] and 0. With version 1 and no modules the file ends
             // there.
             EXPECT_EQ(lines.size(), static_cast<std::size_t>(io - lines.begin()) + 2 + 30 * 5 + 2);
         }},
        {"catalog types outside 0..135 write no points and version 1 lists those above 70",
         [](TNetwork& n) {
             std::vector<int32_t> loops;
             const int32_t p = AddPanel(n, "P", "A", 1, 1, &loops);
             n.Nodes->AddDevice(p, loops[0], 35, 1, 1, "");
             n.Nodes->AddDevice(p, loops[0], 35, 2, 1, "");
             TDevice& d = *n.Nodes->Loops->Devices;
             for (const std::pair<int32_t, int32_t>& entry : {std::pair{0, -1}, std::pair{1, 400}}) {
                 const int16_t type = static_cast<int16_t>(entry.second);
                 // The two type-35 devices are given catalog types -1 and 400, both outside 0 to
                 // 135, so neither is written.
                 SetDeviceCatalogType(d, entry.first, type);
             }
         },
         true, false,
         [](const Lines& lines) {
             EXPECT_EQ(countOf(lines, "[DEVICE]"), 0u);
             const auto devices = std::find(lines.begin(), lines.end(), "[DEVICES]");
             ASSERT_NE(devices, lines.end());
             EXPECT_EQ(*(devices + 1), "0");
         }},
        {"control characters in texts become blanks",
         [](TNetwork& n) {
             const int32_t p = AddPanel(n, "P", "L", 0, 1);
             // The CR, LF, DEL and tab each become one blank, giving "Hall  [PANEL]  " with the
             // marker text left as plain text.
             SetPanelDetails(n, p, 1.0, 0, "Hall\r\n[PANEL]\x7f\t");
         },
         true, false,
         [](const Lines& lines) {
             // Index 6 is the panel's name and index 7 is the text set here. Index 10, four lines
             // on, is the stamp.
             EXPECT_EQ(lines.at(7), "Hall  [PANEL]  ");
             EXPECT_EQ(lines.at(10), " 1.00000000000000E+0000");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(scratch.Renew());
        c.build(network);
        c.check(exported(c.version1, c.panelControl));
    }
}

TEST_F(NetworkExportTest, ChannelCountsByModuleType)
{
    // Pairs of module type and the channel count expected for it, including two types that have no
    // channels.
    const std::pair<int, int> expected[] = {{1, 16}, {2, 16}, {3, 10}, {4, 8}, {5, 16}, {6, 0}, {8, 8}, {9, 16}, {32, 0}};
    for (const auto& [type, count] : expected)
        EXPECT_EQ(ExportChannelCount(type), count) << type;
}

TEST(PanelStampText, TwentyThreeCharacterScientificForm)
{
    // Every result is 23 characters: a sign column that is blank unless the value is negative, a
    // mantissa with 14 decimals, and a signed four-digit exponent. For example, 46094.4375 gives "
    // 4.60944375000000E+0004". Negative zero, NaN and infinity all give the zero text.
    const std::pair<double, const char*> cases[] = {
        {0.0, " 0.00000000000000E+0000"},
        {1.0, " 1.00000000000000E+0000"},
        {46094.4375, " 4.60944375000000E+0004"},
        {0.1, " 1.00000000000000E-0001"},
        {-1.5, "-1.50000000000000E+0000"},
        {-0.0, " 0.00000000000000E+0000"},
        {1e300, " 1.00000000000000E+0300"},
        {std::numeric_limits<double>::quiet_NaN(), " 0.00000000000000E+0000"},
        {std::numeric_limits<double>::infinity(), " 0.00000000000000E+0000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(PanelStampText(value), text) << value;
        EXPECT_EQ(PanelStampText(value).size(), 23u);
    }
}

// ---- A damaged project ------------------------------------------------------------------

// Reads a file by its counts, as the graphics software does, and fails where a marker is not
// where the counts put it. Answers the number of lines consumed.
class CountingReader {
public:
    explicit CountingReader(const Lines& lines) : m_lines(lines) {}

    std::size_t read(bool version1)
    {
        // The head is 3 lines in version 1 and 4 in version 2, as `expectedPanels` writes it.
        skip(version1 ? 3 : 4);
        expect("[PANELS]");
        const int panels = number();
        expect("[PANEL]");
        for (int p = 0; p < panels; ++p) {
            // The panel's five detail lines: name, text, number, letter and stamp.
            skip(5);
            expect("[LOOPS]");
            for (int loops = number(); loops > 0; --loops) {
                expect("[LOOP]");
                skip(1);
                expect("[DEVICES]");
                for (int n = number(); n > 0; --n) {
                    expect("[DEVICE]");
                    // Seven lines follow each [DEVICE] marker, matching the eight-line blocks of
                    // `points`.
                    skip(7);
                }
            }
            expect("[PANEL I/O]");
            // Each panel I/O entry is five lines long.
            skip(static_cast<std::size_t>(number()) * 5);
            expect("[IO MODULES]");
            for (int modules = number(); modules > 0; --modules) {
                skip(3);
                expect("[IO CHANNELS]");
                for (int n = number(); n > 0; --n) {
                    expect("[IO CHANNEL]");
                    skip(5);
                }
            }
        }
        if (!version1) {
            expect("[DATA]");
            skip(1);
            expect("[TEMPLATES]");
            // The catalog count line is skipped, then 136 rows of eight lines.
            skip(136 * 8);
        }
        // The caller compares this with the file's size, so every line must be accounted for by
        // some count.
        return m_at;
    }

private:
    void skip(std::size_t n) { m_at += n; }
    void expect(const std::string& marker)
    {
        // Reading past the end fails but still advances, so later counts stay aligned.
        EXPECT_LT(m_at, m_lines.size());
        if (m_at < m_lines.size()) {
            EXPECT_EQ(m_lines[m_at], marker) << "line " << m_at + 1;
        }
        ++m_at;
    }
    int number()
    {
        // Past the end a count reads as 0, which ends the loops. A line that is not a number makes
        // std::stoi throw.
        const std::string text = m_at < m_lines.size() ? m_lines[m_at] : "0";
        ++m_at;
        return std::stoi(text);
    }
    // A reference to the lines, so the reader must not outlive them. The test builds it as a
    // temporary inside one expression.
    const Lines& m_lines;
    std::size_t m_at = 0;
};

TEST_F(NetworkExportTest, ADamagedProjectStillGivesCountsThatMatchTheBlocks)
{
    const ExportSite site = BuildExportSite(network);
    TNetNode& nodes = *network.Nodes;
    // Stale counters: four loops and five modules counted on the H panel.
    ASSERT_TRUE(nodes.UpdateNode(site.h, [](RecordBuffer& b) {
        // The stored counts, four loops and five modules, are more than the H panel really has.
        NodeIdentitySetters::SetLoopCountField(b, 4);
        b.setInt16(NodeFieldAt::IOModuleCount, 5);
    }));
    // A point of the 17-point device and channel 2 of the sounder board are gone.
    TSubDevice& points = *nodes.Loops->Devices->SubDevices;
    // Marks one point deleted, and the line "D3.7" must then be missing from every form.
    ASSERT_TRUE(points.UpdateSubDevice(points.IndexOf(1, 7), [](RecordBuffer& b) { b.setByte(SubDevFieldAt::Deleted, 1); }));
    TIOChannel& channels = *nodes.Modules->Channels;
    // Channel 2's number is set to 0, and the export then writes 9 of the 10 channel blocks.
    ASSERT_TRUE(channels.UpdateChannel(site.module3, 2,
                                       [](RecordBuffer& b) { b.setInt16(IOChanFieldAt::ChannelNumber, 0); }));
    // A panel of a letter no reader knows.
    ASSERT_TRUE(nodes.UpdateNode(site.u, [](RecordBuffer& b) { NodeIdentitySetters::SetProtocol(b, 'Q'); }));

    for (const bool version1 : {true, false}) {
        for (const bool control : {false, true}) {
            SCOPED_TRACE(std::string(version1 ? "v1" : "v2") + (control ? " control" : ""));
            const Lines lines = exported(version1, control);
            // The reader uses exactly the file's lines in all four forms, so each written count
            // matches the blocks after it even though the stored counters are stale.
            EXPECT_EQ(CountingReader(lines).read(version1), lines.size());
            EXPECT_EQ(countOf(lines, "D3.7"), 0u);
            EXPECT_EQ(countOf(lines, "[IO CHANNEL]"), 9u);
        }
    }
}

} // namespace
