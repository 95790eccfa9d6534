/*
 * Tests that build the loop tool text files for Apollo and Ostara panels and check every byte of
 * the result. The fixture adds a panel with devices on each loop to a scratch network. It then
 * picks the file kind through LoopFileKindFor and passes the network, the panel and a scripted
 * clock to BuildLoopToolFile. The expected files are written as lists of lines joined with CRLF.
 * Further tests check the kind choice, the save dialog filters and the two device code tables on
 * their own.
 */
#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/LoopFields.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/LoopToolFile.h"
#include "support/ExportSite.h"
#include "support/SiteBuilder.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Answers the times it was given, in turn; counts the questions.
class ScriptedClock final : public ExportClock {
public:
    // Returns the front time and drops it only while another remains, so once the script runs out
    // every later call repeats the last time; times must hold at least one entry before the first
    // call.
    CalendarTime Now() override
    {
        ++asked;
        CalendarTime time = times.front();
        if (times.size() > 1)
            times.pop_front();
        return time;
    }
    std::deque<CalendarTime> times;
    int asked = 0;
};

CalendarTime at(int year, int month, int day, int hour, int minute, int second)
{
    return CalendarTime{year, month, day, hour, minute, second, 0};
}

// Ends every line with CRLF, including the last, so expected files end in "\r\n"; an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

class LoopToolFileTest : public ::testing::Test {
protected:
    // A panel with one device list per loop: {type, address, base sounder fitted}.
    struct Device {
        int32_t type, address;
        bool baseSounder = false;
    };
    // Adds panel "P" with one loop per inner list; AddPanel fills loopRecords so that device list
    // l goes to loop record l, and each added device then has its base sounder flag set. A failed
    // add is reported and then updated with record -1.
    int32_t panel(const std::string& protocol, const std::vector<std::vector<Device>>& loops)
    {
        std::vector<int32_t> loopRecords;
        const int32_t node =
            AddPanel(network, "P", protocol, static_cast<int16_t>(loops.size()), 1, &loopRecords);
        for (std::size_t l = 0; l < loops.size(); ++l) {
            for (const Device& d : loops[l]) {
                const std::optional<int32_t> added =
                    network.Nodes->AddDevice(node, loopRecords[l], d.type, d.address, 1, "");
                EXPECT_TRUE(added);
                network.Nodes->Loops->Devices->UpdateDevice(
                    added.value_or(-1), [&d](RecordBuffer& b) { DeviceSetters::SetHasBaseSounder(b, d.baseSounder); });
            }
        }
        return node;
    }
    std::string build(int32_t node, bool calculator)
    {
        // The date is asked first; each date line asks for the time again.
        clock.times = {at(2026, 3, 5, 23, 59, 58), at(2026, 3, 5, 23, 59, 59), at(2026, 3, 6, 0, 0, 1)};
        const std::optional<NodeRecord> panel = network.Nodes->at(node);
        EXPECT_TRUE(panel);
        if (!panel)
            return {};
        // The kind follows from the protocol letter, the panel's points in use and the calculator
        // flag, in the same way the table test checks directly.
        const LoopFileKind kind = LoopFileKindFor(panel->GetProtocol(), panel->GetPointsInUse(), calculator);
        return BuildLoopToolFile(network, node, kind, clock);
    }

    // scratch must be declared before network, because network is a reference into it that is
    // bound during construction.
    ScratchNetwork scratch;
    TNetwork& network = scratch.network;
    ScriptedClock clock;
};

// Shared by both Apollo kinds; the calculator file inserts its PanelType and SiteName lines
// straight after these.
const std::vector<std::string> ApolloHead = {";Configuration data for Apollo Discovery SimSystem", "", "[SimSys]",
                                             "DataFormat=1", "CreatedDate=2026-3-5 23:59:59",
                                             "ModifiedDate=2026-3-5 00:00:01"};

TEST_F(LoopToolFileTest, ApolloEmulatorAndCalculatorFiles)
{
    // Traced: {35,1} gives Device1=27,0; {74,128} writes no device line but adds
    // AncillarySounders=1; {61,9} writes nothing; on loop 2, {78,130} gives XPlorerSounders=1 in
    // place of a device line.
    const int32_t node = panel("A", {{{35, 1}, {74, 128}, {65, 7, true}, {61, 9}, {29, 10}}, {{78, 130}, {27, 3}}});
    network.SiteName = "Bob's \"best\"\r\nsite";

    std::vector<std::string> loops = {"",
                                      "[Loop1]",
                                      "Device1=27,0",
                                      "Device7=67,0,0+5,12,12,0",
                                      "Device10=2,0",
                                      "AncillarySounders=1",
                                      "",
                                      "[Loop2]",
                                      "Device3=37,0",
                                      "XPlorerSounders=1"};
    std::vector<std::string> emulator = ApolloHead;
    emulator.insert(emulator.end(), loops.begin(), loops.end());
    EXPECT_EQ(build(node, false), joined(emulator));
    EXPECT_EQ(clock.asked, 3);

    // build refills the clock script, so only the counter needs resetting for the second file's
    // three calls to be counted alone.
    clock.asked = 0;
    std::vector<std::string> calculator = ApolloHead;
    calculator.push_back("PanelType=\"Zarvon\"");
    calculator.push_back("SiteName=\"Bob's 'best'  site\"");
    calculator.insert(calculator.end(), loops.begin(), loops.end());
    EXPECT_EQ(build(node, true), joined(calculator));
    EXPECT_EQ(clock.asked, 3);
}

TEST_F(LoopToolFileTest, OstaraEmulatorFileAlsoForTheCalculator)
{
    // Lines follow the order the devices were added, not their addresses, as Address128 coming
    // before Address4 shows; the empty second loop still writes its heading.
    const int32_t node = panel("H", {{{11, 1}, {20, 2}, {7, 128}, {76, 4}}, {}});
    const std::string expected = joined({";Configuration data for Ostara Pellwick Loop Emulator", "", "[LoopEmul]",
                                         "DataFormat=1", "CreatedDate=2026-3-5 23:59:59",
                                         "ModifiedDate=2026-3-5 00:00:01", "AutoOpen=", "AutoRun=False", "",
                                         "[Loop1]", "Address1=1", "Address2=0", "Address128=22", "Address4=36", "",
                                         "[Loop2]"});
    EXPECT_EQ(build(node, false), expected);
    // For an H panel the calculator flag changes nothing, so both builds must give the same file.
    EXPECT_EQ(build(node, true), expected);
    EXPECT_EQ(LoopFileKindFor('H', 4, true), LoopFileKind::OstaraEmulator);
    EXPECT_STREQ(LoopFileDialogFor(LoopFileKind::OstaraEmulator).Filter, "Ostara Loop Emulator (*.oqe)|*.oqe");
}

TEST_F(LoopToolFileTest, EdgeCasesOfTheDeviceLines)
{
    struct Case {
        const char* name;
        const char* protocol;
        std::vector<Device> devices;
        std::vector<std::string> loop; // the lines after "[Loop1]"
    };
    const Case cases[] = {
        {"an ancillary base sounder after a photoelectric monitor", "A", {{35, 1}, {74, 128}},
         {"Device1=27,0", "AncillarySounders=1"}},
        {"a base sounder fitted to a device of sub-kind 2", "A", {{35, 5, true}}, {"Device5=27,0,0+12,11,11,0"}},
        {"an XPlorer device with a base sounder", "A", {{65, 7, true}}, {"Device7=67,0,0+5,12,12,0"}},
        {"a device at a base-sounder address", "A", {{52, 127}}, {"Device127=83,0,0+12,11,11,0"}},
        {"a shop unit monitor writes no line", "A", {{35, 1}, {61, 2}, {33, 6}}, {"Device1=27,0", "Device6=33,0"}},
        {"types without an Apollo code write no line", "A", {{32, 1}, {79, 2}, {116, 4}}, {}},
        {"an H device of type 20 has code 0", "H", {{20, 3}}, {"Address3=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh network; on failure, ASSERT leaves the whole test rather
        // than only this case.
        ASSERT_TRUE(scratch.Renew());
        const int32_t node = panel(c.protocol, {c.devices});
        std::string text = build(node, false);
        const std::size_t loop = text.find("[Loop1]\r\n");
        ASSERT_NE(loop, std::string::npos);
        // The 9 skips "[Loop1]\r\n" (7 characters plus CRLF); an empty case list means the file
        // must end right after the heading.
        EXPECT_EQ(text.substr(loop + 9), joined(c.loop));
    }
}

TEST_F(LoopToolFileTest, OnlyAAndHPanelsWithPointsGetAFile)
{
    // Only 'A' and 'H' panels with a positive point count get a kind, and the calculator flag
    // matters only for 'A'.
    const std::tuple<char, int32_t, bool, LoopFileKind> cases[] = {
        {'A', 1, false, LoopFileKind::ApolloEmulator}, {'A', 1, true, LoopFileKind::ApolloCalculator},
        {'H', 5, false, LoopFileKind::OstaraEmulator}, {'H', 5, true, LoopFileKind::OstaraEmulator},
        {'A', 0, false, LoopFileKind::None},           {'H', 0, true, LoopFileKind::None},
        {'A', -3, false, LoopFileKind::None},          {'U', 5, false, LoopFileKind::None},
        {'L', 5, false, LoopFileKind::None},           {'0', 5, true, LoopFileKind::None},
    };
    for (const auto& [protocol, points, calculator, kind] : cases)
        EXPECT_EQ(LoopFileKindFor(protocol, points, calculator), kind) << protocol << points << calculator;
    // A None kind yields an empty string even for node 0 in an empty network.
    EXPECT_EQ(BuildLoopToolFile(network, 0, LoopFileKind::None, clock), "");
    EXPECT_STREQ(LoopFileDialogFor(LoopFileKind::ApolloEmulator).Filter, "Apollo Loop Emulator (*.asy)|*.asy");
    EXPECT_STREQ(LoopFileDialogFor(LoopFileKind::ApolloCalculator).Filter, "Apollo Loop Calculator (*.alc)|*.alc");
}

TEST_F(LoopToolFileTest, PanelTypeOfASinglePanelProject)
{
    // Renew(true) makes a single-panel project, whose calculator file carries PanelType "Primo"
    // instead of "Zarvon".
    ASSERT_TRUE(scratch.Renew(true));
    const int32_t node = panel("A", {{{35, 1}}});
    const std::string text = build(node, true);
    EXPECT_NE(text.find("\r\nPanelType=\"Primo\"\r\nSiteName=\"Site\"\r\n"), std::string::npos) << text;
}

TEST_F(LoopToolFileTest, LoopNumberZeroIsHeadedLoop1AndTheLoopNumberDecides)
{
    const int32_t node = panel("A", {{{35, 1}}, {{35, 2}}});
    // The loops' own numbers, not their order, give the headings.
    TLoop& loops = *network.Nodes->Loops;
    ASSERT_TRUE(loops.FirstLoopOf(node));
    // The first loop's number is set to 3, so its heading becomes [Loop4], one more than the
    // number; the second loop keeps the heading [Loop2].
    ASSERT_TRUE(loops.UpdateLoop(*loops.FirstLoopOf(node),
                                 [](RecordBuffer& bytes) { bytes.setInt16(LoopField::LoopNumber, 3); }));
    const std::string text = build(node, false);
    EXPECT_NE(text.find("[Loop4]\r\nDevice1=27,0\r\n\r\n[Loop2]\r\nDevice2=27,0\r\n"), std::string::npos) << text;
}

TEST(LoopCodes, TablesAndTheirGaps)
{
    // -1 marks a type that writes no device line, both for gaps inside the table and for -1, 0 and
    // 136, which lie outside it.
    const std::pair<int, int> apollo[] = {{27, 37}, {35, 27}, {52, 83}, {60, 50}, {61, -1}, {65, 67},
                                          {72, -1}, {74, -1}, {75, 49}, {77, 6},  {78, -1}, {127, 7},
                                          {-1, -1}, {136, -1}, {0, -1}};
    for (const auto& [type, code] : apollo)
        EXPECT_EQ(ApolloLoopCode(type), code) << type;
    // Unlike the Apollo table, types without an entry here, such as -5 and 400, give 0, and type 0
    // itself has a nonzero code.
    const std::pair<int, int> ostara[] = {{0, 5},   {7, 22},   {9, 20},  {16, 11}, {17, 0},
                                          {76, 36}, {114, 11}, {135, 1}, {-5, 0},  {400, 0}};
    for (const auto& [type, code] : ostara)
        EXPECT_EQ(OstaraLoopCode(type), code) << type;
}

} // namespace
