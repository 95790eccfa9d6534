/*
 * Tests the text configuration import and the single panel's send and retrieve. Each test builds a
 * file from line lists (panel settings, the 16 repeater and 24 panel I/O lines, devices, actions
 * and disablements) and imports it into a fresh project that the fixture creates in a temporary
 * directory. It then reads back node, point, action and disablement records. Send and retrieve
 * tests go through a simulated single panel behind a pipe port on a virtual clock, using PrimoLine
 * with PrimoSender or PrimoRetriever. ResetEditionBlock runs before and after every test, and
 * tests that loop over cases close the project and create it again for each case.
 */
#include <gtest/gtest.h>

#include "comms/PrimoTransfer.h"
#include "comms/TextConfigImport.h"
#include "model/DeviceView.h"
#include "model/FixedLabels.h"
#include "model/LIOView.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "platform/Clock.h"
#include "support/PointSettings.h"
#include "support/TempDir.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimSinglePanel.h"
#include "support/CESettings.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

using Lines = std::vector<std::string>;

// The panel settings of a file: protocol line "0" (H) or "1" (A, with its safety line).
Lines settings(const std::string& protocol, const std::string& volume = "12")
{
    // The header lines are the title, the protocol line, the name line (its last character is
    // dropped) and the four-character code that lands in Level3Code.
    Lines lines = {"CORVEX TEXT CONFIGURATION", protocol, "Site Panel#", "1234"};
    if (protocol == "1")
        lines.push_back("1");
    // Delay code 5 with sounders delayed 1: FireTone becomes index 0, as DelayCodes also shows.
    lines.push_back("5~1");
    // Fourteen minute values, a start and end pair per day. The send splits them into a Y line of
    // starts (480, 420, 0, ...) and an N line of ends. The second pair, 420 and 1080, is Monday's
    // 07:00 to 18:00, and the last, 1439, is Saturday's 23:59.
    lines.push_back("480~1020~420~1080~0~0~60~120~480~1020~480~1020~0~1439");
    lines.push_back("1");
    // Volume code 12 is stored as DefaultVolume 88 and sent back as Z12. Code 17 ends the file
    // right after the settings.
    lines.push_back(volume);
    return lines;
}

// Repeater 2 is fitted and named Reception; the others are empty. Panel input 1 gets zone 4 and
// the text "Plant room"; the other 23 inputs are empty.
Lines repeatersAndPanelIO()
{
    Lines lines;
    for (int i = 1; i <= 16; ++i)
        lines.push_back(i == 2 ? "1~Reception~" : "0~");
    for (int i = 1; i <= 24; ++i)
        lines.push_back(i == 1 ? "4~3~Plant room" : "0~0~");
    return lines;
}

// Takes the left list by value so it can append and return it, which lets files be written as
// settings + body + entries.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each line gets its own ending. CRLF is the default, and the second-protocol tests pass "\n" to
// show both endings are read.
std::string join(const Lines& lines, const char* end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

class TextImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        // Every test starts from an empty project at the same two file paths. Tests that loop over
        // cases repeat this after CloseAll so one case's records cannot leak into the next.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false));
    }
    void TearDown() override
    {
        network.CloseAll();
        // Closed before the reset so the project's files are released while the edition block is
        // still in the state the test ran with.
        ResetEditionBlock();
    }
    // Feeds the text through a stream, so line endings and bytes reach the importer exactly as
    // joined.
    TextImportResult import(const std::string& text)
    {
        std::istringstream in(text);
        return ImportTextConfigLines(network, in);
    }
    // The project's first live panel: its record number (-1 when none) and its record.
    int32_t panelNumber()
    {
        // The first live panel is the one the import or retrieve created; an empty project flags a
        // failure and yields -1 rather than throwing.
        const std::vector<int32_t> live = network.Nodes->LivePanels();
        EXPECT_FALSE(live.empty());
        return live.empty() ? -1 : live.front();
    }
    NodeRecord node()
    {
        // A zeroed node record of full size stands in when there is no panel, so the remaining
        // expectations fail instead of crashing.
        const std::optional<NodeRecord> record = network.Nodes->at(panelNumber());
        EXPECT_TRUE(record);
        return record ? *record : NodeRecord(RecordBuffer(NodeFieldAt::RecordSize));
    }
    int32_t deviceAt(int32_t address)
    {
        TNetNode& nodes = *network.Nodes;
        // Devices are looked up on the panel's first loop. With no loop, -1 goes to DeviceAt, and
        // a missing device also comes back as -1, which the tests use to check that nothing was
        // added.
        const std::optional<int32_t> first = nodes.Loops->FirstLoopOf(panelNumber());
        EXPECT_TRUE(first);
        const int32_t loop = first.value_or(-1);
        return nodes.Loops->Devices->DeviceAt(loop, address).value_or(-1);
    }
    RecordBuffer point(int32_t address, int32_t subAddress = 0)
    {
        const int32_t device = deviceAt(address);
        EXPECT_GE(device, 0) << address;
        // Returns a copy of the point's bytes. A missing point yields a blank record of
        // PointRecordSize so the field reads still run.
        const std::optional<SubDeviceRef> found = network.Nodes->Loops->Devices->SubDevices->point(device, subAddress);
        EXPECT_TRUE(found) << address;
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(PointRecordSize);
    }
    int32_t pointRecord(int32_t address, int32_t subAddress = 0)
    {
        const int32_t device = deviceAt(address);
        // Actions and disablements refer to points by this record index, so expectations compare
        // against it rather than against addresses.
        return device >= 0 ? network.Nodes->Loops->Devices->SubDevices->IndexOf(device, subAddress) : -1;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

// The name line is the name and one character after it, whatever that character is and
// whatever the name holds.
struct NameLine {
    // Line is the raw name line as written in the file; Name is what GetLocationText must return
    // after the import.
    std::string Line;
    std::string Name;
};

class TextImportName : public TextImport, public ::testing::WithParamInterface<NameLine> {};

TEST_P(TextImportName, TheNameLineLosesOnlyItsLastCharacter)
{
    // Volume 17 ends the file after the settings, so only the name line decides the outcome.
    Lines lines = settings("0", "17"); // the default volume ends the file after the settings
    lines[2] = GetParam().Line;
    const TextImportResult result = import(join(lines));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    EXPECT_EQ(node().GetLocationText(), GetParam().Name);
}

// The name is the line without its last character: "~~" keeps one '~', "#" gives an empty name and
// so does an empty line. The 41 'n' + '#' case shows the kept name is also cut to 40 characters.
INSTANTIATE_TEST_SUITE_P(Lines, TextImportName,
                         ::testing::Values(NameLine{"Warehouse Panel~", "Warehouse Panel"},
                                           NameLine{"Site Panel#", "Site Panel"},
                                           NameLine{"Bay 1~2 East#", "Bay 1~2 East"},
                                           NameLine{"~~", "~"}, NameLine{"#", ""}, NameLine{"", ""},
                                           NameLine{std::string(41, 'n') + "#", std::string(40, 'n')}));

TEST_F(TextImport, AWholeFileOfTheFirstProtocolBecomesTheProject)
{
    // Count 2, then for each device an address~code line and a sub-address line. Address 5 has an
    // empty third field, so no base sounder. Address 6 carries volume 12, which shows up as
    // DayMode 88 on its point.
    const Lines devices = {"2",
                           "5~136~", "2~0~20~Office#",     // photo sensor, no base sounder
                           "6~94~12", "3~4~0~Bell#"};      // wall sounder at 88 dB(A)
    // One action named Alarm whose first two entry lines are causes (zone 2, point 5) and last two
    // effects (point 6, panel output). After that, one disablement named Isolate with input point
    // 5, zone 3 and loop output 6.
    const Lines entries = {"1",
                           "9~2~2~Alarm#", "0~2", "5~0", "6~0", "0~18",
                           "1",
                           "1~1~2~Isolate#", "5~0", "0~3", "6~0"};
    const TextImportResult result = import(join(settings("0") + repeatersAndPanelIO() + devices + entries));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;

    TNetNode& nodes = *network.Nodes;
    const int32_t panel = panelNumber();
    const NodeRecord record = node();
    const RecordBuffer& b = record.Bytes();
    EXPECT_EQ(record.GetProtocol(), 'H');
    EXPECT_EQ(record.GetLocationText(), "Site Panel");
    EXPECT_EQ(b.getString(NodeFieldAt::Level3Code, 4), "1234");
    // FireTone holds the index of the global delay, not the code from the file.
    EXPECT_EQ(b.getInt16(NodeFieldAt::FireTone), 0) << "delay code 5 is the first global delay";
    EXPECT_EQ(b.getInt16(NodeFieldAt::SoundersDelayed), 1);
    EXPECT_EQ(b.getInt16(NodeFieldAt::RingingMode), 1);
    EXPECT_EQ(b.getInt16(NodeFieldAt::DefaultVolume), 88);
    EXPECT_EQ(b.getInt16(NodeFieldAt::LoopCount), 1);
    // Monday's day mode 07:00 to 18:00; Saturday ends at 23:59.
    EXPECT_EQ(b.getInt16(NodeFieldAt::OldDayNightTimes + 8), 7);
    EXPECT_EQ(b.getInt16(NodeFieldAt::OldDayNightTimes + 12), 18);
    // Saturday is day 6, and its end hour sits at 6*8+4 = 52. The value 1439 splits into 23 hours
    // and 59 minutes.
    EXPECT_EQ(b.getInt16(NodeFieldAt::OldDayNightTimes + 13 * 4), 23);
    EXPECT_EQ(b.getInt16(NodeFieldAt::OldDayNightTimes + 13 * 4 + 2), 59);

    // The repeater lines land as channels of the panel's first I/O module, numbered from 1, so
    // channel 2 is the second file line.
    const std::optional<int32_t> repeaters = nodes.Modules->FirstModuleOf(panel);
    ASSERT_TRUE(repeaters);
    const std::optional<IOChannelRecord> two = nodes.Modules->Channels->ChannelRecordOf(*repeaters, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->GetChannelName(), "Reception");
    EXPECT_EQ(two->GetRepeaterFitted(), 1);
    const std::optional<LocalIORecord> firstPanelPoint = nodes.LocalIO->PointRecordOf(panel, 0);
    ASSERT_TRUE(firstPanelPoint.has_value());
    EXPECT_EQ(firstPanelPoint->GetLioZone(), 4);
    EXPECT_EQ(firstPanelPoint->GetLioText(), "Plant room");
    // The second panel point's record index is kept to check the action's panel output effect.
    const std::optional<int32_t> secondPoint = nodes.LocalIO->PointOf(panel, 1);
    ASSERT_TRUE(secondPoint.has_value());
    const int32_t secondPanelPoint = *secondPoint;

    EXPECT_EQ(point(5).getInt16(SubDevFieldAt::Zone), 2);
    EXPECT_EQ(point(5).getInt16(SubDevFieldAt::DaySensitivity), 200);
    EXPECT_EQ(point(5).getString(SubDevFieldAt::LocationText, 40), "Office");
    EXPECT_EQ(point(6).getInt16(SubDevFieldAt::DayMode), 88);
    EXPECT_EQ(point(6).getByte(SubDevFieldAt::Silenceable), 1);
    // A base sounder would sit at the host address plus 127, here 5 + 127 = 132. Without a third
    // field on the device line, none is created.
    EXPECT_EQ(deviceAt(132), -1) << "no base sounder without a volume";

    const std::optional<ActionSettings> action = FirstActionFields(*network.Actions);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Name, "Alarm");
    EXPECT_EQ(action->Operator, 1);
    EXPECT_EQ(action->OutputType, ContinuousRingCode());
    EXPECT_EQ(action->InputCount, 2);
    EXPECT_EQ(action->InZones[0], 2);
    // Causes keep their file order: the zone at position 0 and point 5 at position 1.
    EXPECT_EQ(action->InLoopPoints[1], pointRecord(5));
    EXPECT_EQ(action->OutLoopPoints[0], pointRecord(6));
    EXPECT_EQ(action->OutPanelIO[1], secondPanelPoint);

    ASSERT_FALSE(network.Disablements->LiveEntries().empty());
    const int32_t isolate = network.Disablements->LiveEntries().front();
    const DisableSettings disablements = *DisableFieldsOf(*network.Disablements, isolate);
    EXPECT_EQ(network.Disablements->NameAt(isolate), "Isolate");
    EXPECT_EQ(disablements.InLoopPoints[0], pointRecord(5));
    // Zones are stored as doubles in the disablement fields, hence the 3.0.
    EXPECT_EQ(disablements.DisZones[0], 3.0);
    EXPECT_EQ(disablements.DisLoopOutputs[1], pointRecord(6));
}

TEST_F(TextImport, AnImportedProjectIsSentToItsPanelLineForLine)
{
    const Lines devices = {"2", "5~136~", "2~0~20~Office#", "6~94~12", "3~4~0~Bell#"};
    const Lines entries = {"1", "9~2~2~Alarm#", "0~2", "5~0", "6~0", "0~18",
                           "1", "1~1~2~Isolate#", "5~0", "0~3", "6~0"};
    // The same file as the first-protocol test, so the send can be compared line for line with the
    // import's result.
    ASSERT_TRUE(import(join(settings("0") + repeatersAndPanelIO() + devices + entries)).Ok);

    VirtualClock clock;
    sim::PanelSim panel;
    auto single = std::make_shared<sim::SimSinglePanel>();
    // The version this panel reports. Leaving it unset below makes the panel refuse the project.
    single->Version = "1.8";
    panel.SinglePanel = single;
    sim::PipePort port(panel, clock);
    ASSERT_TRUE(port.open()) << port.openFailure();
    PrimoLine line(port, clock);
    PrimoSender sender(network, line);
    ASSERT_TRUE(sender.SendConfiguration()) << sender.ErrorText();
    EXPECT_TRUE(sender.ErrorText().empty());

    // Header lines in send order: F starts the transfer, Q protocol, L name, O delay, G sounders
    // delayed, the Y starts and N ends of each day, R ringing, P code, Z volume.
    Lines expected = {"F", "QH", "LSite Panel", "O0", "G1", "Y480~420~0~60~480~480~0~", "N1020~1080~0~120~1020~1020~1439~",
                      "R1", "P1234", "Z12"};
    for (int i = 1; i <= 16; ++i)
        expected.push_back(i == 2 ? "T1~Reception" : "T0~");
    for (int i = 1; i <= 24; ++i)
        expected.push_back(i == 1 ? "A4~3~Plant room" : "A0~0~");
    // Device 6's volume leaves the D line and goes into its S line. In K, points are sent before
    // zones (C5~0 before C0~2), and in J, loop outputs come before zones. X closes the transfer.
    expected = expected + Lines{"D5~136", "S2~0~20~Office", "D6~94", "S3~4~12~Bell",
                                "K9~2~2~Alarm", "C5~0", "C0~2", "C6~0", "C0~18",
                                "J1~1~2~Isolate", "C5~0", "C6~0", "C0~3", "X"};
    EXPECT_EQ(single->Lines, expected);
    EXPECT_EQ(single->BadLines, 0);

    // A panel of the newer protocol refuses a project of the older one; a wrong echo stops
    // the send where it happens.
    *single = sim::SimSinglePanel{};
    EXPECT_FALSE(sender.SendConfiguration());
    EXPECT_NE(sender.ErrorText().find("has an newer version of protocol"), std::string::npos);
    EXPECT_EQ(single->Lines, Lines{"F"});
    *single = sim::SimSinglePanel{};
    single->Version = "1.8";
    // A wrong echo on the fifth line stops the send there, and the panel holds exactly five lines.
    single->WrongEchoAt = 4;
    EXPECT_FALSE(sender.SendConfiguration());
    EXPECT_EQ(single->Lines.size(), 5u);
    EXPECT_EQ(sender.ErrorText(),
              "An error occured during transfer. Check panel software version is compatible with the devices selected "
              "in this configuration file");
    *single = sim::SimSinglePanel{};
    // A panel that never answers fails at the link before any line.
    single->SilentFrom = 0;
    EXPECT_FALSE(sender.SendConfiguration());
    EXPECT_EQ(sender.ErrorText().rfind("Cannot establish a link to the panel!", 0), 0u);
}

TEST_F(TextImport, ARetrieveReadsBackWhatASendWroteAndAPulledCableChangesNothing)
{
    const Lines devices = {"2", "5~136~", "2~0~20~Office#", "6~94~12", "3~4~0~Bell#"};
    const Lines entries = {"1", "9~2~2~Alarm#", "0~2", "5~0", "6~0", "0~18",
                           "1", "1~1~2~Isolate#", "5~0", "0~3", "6~0"};
    ASSERT_TRUE(import(join(settings("0") + repeatersAndPanelIO() + devices + entries)).Ok);
    VirtualClock clock;
    sim::PanelSim panel;
    auto single = std::make_shared<sim::SimSinglePanel>();
    single->Version = "1.8";
    panel.SinglePanel = single;
    sim::PipePort port(panel, clock);
    ASSERT_TRUE(port.open()) << port.openFailure();
    PrimoLine line(port, clock);
    ASSERT_TRUE(PrimoSender(network, line).SendConfiguration());
    // The sent lines become the panel's replies for a retrieve. They are copied here so the second
    // retrieve can start from the same replies.
    single->KeepSentConfiguration();
    const std::map<char, std::deque<std::string>> handedOut = single->Replies;

    // Into a project without a panel yet.
    TempDir other;
    TNetwork fresh;
    fresh.SetHost(&host);
    ASSERT_TRUE(fresh.CreateConfiguration(other.file("Site.vqr"), other.file("Site.prm"), "", false));
    PrimoRetriever retriever(fresh, line);
    ASSERT_TRUE(retriever.RetrieveConfiguration()) << retriever.ErrorText();
    TNetNode& nodes = *fresh.Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t firstPanel = nodes.LivePanels().front();
    const std::optional<NodeRecord> record = nodes.at(firstPanel);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetLocationText(), "Site Panel");
    EXPECT_EQ(record->GetProtocol(), 'H');
    EXPECT_EQ(record->Bytes().getInt16(NodeFieldAt::DefaultVolume), 88);
    EXPECT_EQ(record->Bytes().getInt16(NodeFieldAt::OldDayNightTimes + 8), 7);
    EXPECT_EQ(record->Bytes().getString(NodeFieldAt::Level3Code, 4), "1234");
    const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(firstPanel);
    ASSERT_TRUE(loop);
    TDevice& table = *nodes.Loops->Devices;
    const std::optional<int32_t> found = table.DeviceAt(*loop, 5);
    ASSERT_TRUE(found);
    const int32_t sensor = *found;
    const int32_t sensorPoint = table.SubDevices->IndexOf(sensor, 0);
    const std::optional<SubDeviceRef> office = table.SubDevices->at(sensorPoint);
    ASSERT_TRUE(office);
    EXPECT_EQ(office->GetZone(), 2);
    EXPECT_EQ(office->GetLocationText(), "Office");
    EXPECT_EQ(office->Bytes().getInt16(SubDevFieldAt::DaySensitivity), 200);
    const std::optional<int32_t> sounderDevice = table.DeviceAt(*loop, 6);
    ASSERT_TRUE(sounderDevice);
    const std::optional<SubDeviceRef> sounder = table.SubDevices->point(*sounderDevice, 0);
    ASSERT_TRUE(sounder);
    EXPECT_EQ(sounder->Bytes().getInt16(SubDevFieldAt::DayMode), 88);
    EXPECT_EQ(sounder->Bytes().getByte(SubDevFieldAt::Silenceable), 1);
    const std::optional<ActionSettings> action = FirstActionFields(*fresh.Actions);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Name, "Alarm");
    EXPECT_EQ(action->OutputType, ContinuousRingCode());
    // The retrieve sets entries in the order the send wrote them, points before zones. So point 5
    // is cause 0 and zone 2 cause 1, the reverse of the import's positions.
    EXPECT_EQ(action->InLoopPoints[0], sensorPoint) << "the i-th cause goes to position i";
    EXPECT_EQ(action->InZones[1], 2);
    ASSERT_FALSE(fresh.Disablements->LiveEntries().empty());
    EXPECT_EQ(DisableFieldsOf(*fresh.Disablements, fresh.Disablements->LiveEntries().front())->DisZones[1], 3.0)
        << "the second effect";

    // The same panel falls silent among its devices: the project keeps what it had.
    single->Replies = handedOut;
    single->Lines.clear();
    single->SilentFrom = 45;
    const std::string before = record->GetLocationText();
    // A failed retrieve changes nothing: the panel, its name, loop, devices and actions stay as
    // the first retrieve left them.
    EXPECT_FALSE(retriever.RetrieveConfiguration());
    EXPECT_NE(retriever.ErrorText().find("An error occured during transfer."), std::string::npos);
    ASSERT_EQ(nodes.LivePanels(), (std::vector<int32_t>{firstPanel}));
    EXPECT_EQ(nodes.at(firstPanel)->GetLocationText(), before);
    ASSERT_EQ(nodes.Loops->FirstLoopOf(firstPanel), loop);
    EXPECT_TRUE(table.DeviceAt(*loop, 5)) << "no device was deleted";
    EXPECT_FALSE(fresh.Actions->LiveEntries().empty());
    fresh.CloseAll();
}

// A single panel handing out a small configuration.
std::map<char, std::deque<std::string>> smallPanel()
{
    // Each request letter maps to the replies the panel gives in turn: version 1.8, protocol H and
    // 2 devices, sixteen t lines and a device at 200. Address 200's host would be 200 - 127 = 73,
    // which is not configured, so it is dropped.
    return {
        {'e', {"e1.8H~2"}}, {'l', {"lShop"}}, {'p', {"p1234"}}, {'o', {"o20"}}, {'g', {"g1"}},
        {'y', {"y0~0~0~0~0~0~0"}}, {'n', {"n0~0~0~0~0~0~0~"}}, {'r', {"r0"}}, {'z', {"z12"}},
        {'t', std::deque<std::string>(16, "t1~")}, {'a', std::deque<std::string>(23, "a0~0~")},
        {'d', {"d5~136", "d200"}}, {'s', {"s1~0~20~Hall"}}, {'b', {"b0~0"}}};
}

TEST_F(TextImport, RetrieveRepliesThatStopIt)
{
    const std::map<char, std::deque<std::string>> good = smallPanel();
    // letter 0 keeps smallPanel's replies unchanged; otherwise the replies for that letter are
    // swapped.
    struct Case {
        const char* what;
        char letter;
        std::deque<std::string> replies;
        const char* error; // start of the error text; nullptr: the retrieve succeeds
    };
    // One good case followed by single bad replies. Each bad reply aborts the retrieve with an
    // error that starts with the given text: no devices, 257 devices, an unknown version, a
    // repeater text over 40, sounders delayed of 2, a time of 1440, code 77, zone 17.
    const Case cases[] = {
        {"the configuration as it is", 0, {}, nullptr},
        {"no devices", 'e', {"e1.8H~0"}, "No devices, panel not configured"},
        {"257 devices", 'e', {"e1.8H~257"}, "Missing or corrupted data"},
        {"an unknown version", 'e', {"e2.0H~2"}, "Cannot establish a link to the panel!\r\n\r\nCheck this program"},
        {"a 41-character repeater text", 't', std::deque<std::string>(16, "t1~" + std::string(41, 'R')), "An error occured"},
        {"sounders delayed neither 0 nor 1", 'g', {"g2"}, "An error occured"},
        {"a day time past midnight", 'y', {"y0~0~0~1440~0~0~0"}, "An error occured"},
        {"a device code the catalog does not know", 'd', {"d5~77", "d200"}, "An error occured"},
        {"a zone of 17", 's', {"s17~0~20~Hall"}, "An error occured"},
    };
    VirtualClock clock;
    sim::PanelSim panel;
    auto single = std::make_shared<sim::SimSinglePanel>();
    panel.SinglePanel = single;
    sim::PipePort port(panel, clock);
    ASSERT_TRUE(port.open()) << port.openFailure();
    PrimoLine line(port, clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project per case, so the empty LivePanels check at the end proves this case's
        // retrieve wrote nothing.
        network.CloseAll();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false));
        single->Replies = good;
        if (c.letter)
            single->Replies[c.letter] = c.replies;
        single->Lines.clear();
        PrimoRetriever retriever(network, line);
        const bool done = retriever.RetrieveConfiguration();
        if (!c.error) {
            ASSERT_TRUE(done) << retriever.ErrorText();
            EXPECT_EQ(deviceAt(5) >= 0, true);
            EXPECT_EQ(deviceAt(200), -1) << "address 200 has no host at 73: nothing is added and no s is asked";
            // Only address 5 is asked for its sub-address line, because the dropped device at 200
            // never gets an "s" request.
            EXPECT_EQ(std::count(single->Lines.begin(), single->Lines.end(), "s"), 1);
            EXPECT_EQ(point(5).getInt16(SubDevFieldAt::DaySensitivity), 200);
            TIOModule& modules = *network.Nodes->Modules;
            const std::optional<int32_t> repeaters = modules.FirstModuleOf(panelNumber());
            ASSERT_TRUE(repeaters);
            const std::optional<IOChannelRecord> one = modules.Channels->ChannelRecordOf(*repeaters, 1);
            ASSERT_TRUE(one);
            // A repeater reply with an empty text ("t1~") gets the name Repeater.
            EXPECT_EQ(one->GetChannelName(), "Repeater");
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(retriever.ErrorText().rfind(c.error, 0), 0u) << retriever.ErrorText();
        EXPECT_TRUE(network.Nodes->LivePanels().empty()) << "nothing reached the project";
    }
}

TEST_F(TextImport, TheLineFaultsOfAPanel)
{
    struct Case {
        const char* what;
        std::function<void(sim::SimSinglePanel&)> fault;
        bool done;
        bool corruption;
    };
    // Case: done is whether the retrieve must succeed, corruption whether the line must note a
    // corrupted reply. Upper-case hex digits and LF endings are accepted, a bad checksum is not,
    // and a 1.5 s pause inside a line is waited out while 2.5 s is not.
    const Case cases[] = {
        {"upper-case digits and LFs", [](sim::SimSinglePanel& p) { p.UpperCaseDigits = p.LineFeeds = true; }, true, false},
        {"a wrong checksum", [](sim::SimSinglePanel& p) { p.BadChecksumAt = 3; }, false, true},
        {"a pause of 1.5 s inside a line", [](sim::SimSinglePanel& p) { p.PauseAt = 2, p.PauseNs = 1'500'000'000; }, true, false},
        {"a pause of 2.5 s inside a line", [](sim::SimSinglePanel& p) { p.PauseAt = 2, p.PauseNs = 2'500'000'000; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        network.CloseAll();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false));
        // A new clock, panel, port and line per case, so a fault set in one case cannot carry over
        // to the next.
        VirtualClock clock;
        sim::PanelSim panel;
        auto single = std::make_shared<sim::SimSinglePanel>();
        single->Replies = smallPanel();
        c.fault(*single);
        panel.SinglePanel = single;
        sim::PipePort port(panel, clock);
        ASSERT_TRUE(port.open()) << port.openFailure();
        PrimoLine line(port, clock);
        PrimoRetriever retriever(network, line);
        EXPECT_EQ(retriever.RetrieveConfiguration(), c.done) << retriever.ErrorText();
        // A bad checksum is the only case here that sets CorruptionSeen; the 2.5 s pause fails
        // without it.
        EXPECT_EQ(line.CorruptionSeen, c.corruption);
    }
}

TEST_F(TextImport, TheSecondProtocolReadsItsSafetyLineAndBaseSounders)
{
    // Address 12 with code 165 and volume 9 gets a base sounder at 12 + 127 = 139, and its point's
    // DayMode is 81.
    const Lines devices = {"1", "12~165~9", "1~0~20~Lobby#"};
    const TextImportResult result =
        import(join(settings("1") + repeatersAndPanelIO() + devices + Lines{"0", "0"}, "\n"));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    EXPECT_EQ(node().Bytes().getByte(NodeFieldAt::IntrinsicallySafe), 1);
    EXPECT_EQ(node().GetProtocol(), 'A');
    const int32_t sensor = deviceAt(12);
    const int32_t sounder = deviceAt(139);
    ASSERT_GE(sounder, 0);
    EXPECT_EQ(point(139).getInt16(SubDevFieldAt::DayMode), 81);
    TDevice& table = *network.Nodes->Loops->Devices;
    const std::optional<DeviceRef> host = table.at(sensor);
    ASSERT_TRUE(host);
    // The host device records that it has a base sounder and the sounder's device index.
    EXPECT_TRUE(host->GetHasBaseSounder());
    EXPECT_EQ(host->GetBaseSounderIndex(), sounder);
}

TEST_F(TextImport, EarlyEndsAndCounts)
{
    // The panel's default volume ends the file after the settings, which are kept.
    TextImportResult result = import(join(settings("0", "17")));
    ASSERT_TRUE(result.Ok) << result.Reason;
    // With volume 17 the DefaultVolume stays 0, while the ringing mode and delayed sounders read
    // before it are kept.
    EXPECT_EQ(node().Bytes().getInt16(NodeFieldAt::DefaultVolume), 0);
    EXPECT_EQ(node().Bytes().getInt16(NodeFieldAt::RingingMode), 1);
    EXPECT_EQ(node().Bytes().getInt16(NodeFieldAt::SoundersDelayed), 1);
    EXPECT_EQ(deviceAt(1), -1);
}

TEST_F(TextImport, AnActionWithoutCausesEndsTheActionsAndTheNextLineCountsDisablements)
{
    // No devices, then two actions. The first has no causes, which ends the actions, so the "2"
    // after it counts disablements. "One" has cause zone 3 and effect zone 4; "Two" starts with 2,
    // which becomes its Operator.
    const Lines rest = {"0", "2", "1~0~1~Empty#", "2", "1~1~1~One#", "0~3", "0~4", "2~1~1~Two#", "0~5", "0~6"};
    const TextImportResult result = import(join(settings("0") + repeatersAndPanelIO() + rest));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    // The causeless action is not kept, and the second action line is never read as an action.
    EXPECT_EQ(network.Actions->RecordCount(), 0);
    const std::vector<int32_t> live = network.Disablements->LiveEntries();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(network.Disablements->NameAt(live[0]), "One");
    EXPECT_EQ(DisableFieldsOf(*network.Disablements, live[0])->DisZones[0], 4.0);
    EXPECT_EQ(network.Disablements->NameAt(live[1]), "Two");
    EXPECT_EQ(DisableFieldsOf(*network.Disablements, live[1])->Operator, 2);
}

TEST_F(TextImport, DevicesTheCatalogOrThePanelRefuseTakeTheirLinesAlong)
{
    // An unknown device code passes over its one line; twelve 17-point units pass the
    // single panel's point limit, so the last is refused with its 17 lines; the photo sensor
    // after them is still read from the right line.
    Lines devices = {"14", "1~77~", "1~0~0~Unknown#"};
    for (int address = 1; address <= 12; ++address) {
        devices.push_back(std::to_string(address) + "~122~");
        for (int n = 0; n < 17; ++n)
            devices.push_back("7~0~0~Unit " + std::to_string(address) + "#");
    }
    devices.push_back("40~136~");
    devices.push_back("9~0~20~Late#");
    const TextImportResult result = import(join(settings("0") + repeatersAndPanelIO() + devices + Lines{"0", "0"}));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    // Unit 11's seventeenth point (sub-address 16) carries its text, so all 17 lines of each unit
    // were kept in step.
    EXPECT_GE(deviceAt(11), 0);
    EXPECT_EQ(deviceAt(12), -1);
    EXPECT_EQ(point(11, 16).getString(SubDevFieldAt::LocationText, 40), "Unit 11");
    EXPECT_EQ(point(40).getString(SubDevFieldAt::LocationText, 40), "Late");
    // Address 40 reads zone 9 and "Late" only because the refused devices consumed exactly their
    // own lines.
    EXPECT_EQ(point(40).getInt16(SubDevFieldAt::Zone), 9);
}

TEST_F(TextImport, BadFilesFailAtTheirLine)
{
    const Lines good = settings("0") + repeatersAndPanelIO();
    // The 1-based line number of the device count: 8 settings lines and 40 repeater and I/O lines
    // put it at 49.
    const int32_t countLine = static_cast<int32_t>(good.size()) + 1;
    struct Case {
        const char* what;
        std::string text;
        int32_t line;
    };
    Lines badProtocol = good;
    badProtocol[1] = "X";
    Lines badTimes = good;
    badTimes[5] = "480~1020~2000";
    Lines badVolume = good;
    badVolume[7] = "8";
    // When the file ends three lines early, the reported line is the first missing one. A device
    // line without its sub-address line fails at countLine + 2. The cause count 2001 is on the
    // action line after the device count and the action count.
    const Case cases[] = {
        {"protocol neither 0 nor 1", join(badProtocol), 2},
        {"day time past midnight", join(badTimes), 6},
        {"volume code not in the table", join(badVolume), 8},
        {"device count 128", join(good + Lines{"128"}), countLine},
        {"device count not a number", join(good + Lines{"two"}), countLine},
        {"file ends among the panel I/O lines", join(Lines(good.begin(), good.end() - 3)), countLine - 3},
        {"device line without its sub-address line", join(good + Lines{"1", "5~136~"}), countLine + 2},
        {"a line longer than any record", join(good + Lines{std::string(5000, '7')}), countLine},
        {"more causes than a list holds", join(good + Lines{"0", "1", "1~2001~1~Big#"}), countLine + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        network.CloseAll();
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false));
        const TextImportResult result = import(c.text);
        EXPECT_FALSE(result.Ok);
        // Each failure reports the 1-based line where it happened and gives a reason.
        EXPECT_EQ(result.Line, c.line) << result.Reason;
        EXPECT_FALSE(result.Reason.empty());
    }
}

TEST(TextImportLines, DelayCodes)
{
    struct Case {
        const char* line;
        int16_t index;
        int16_t delayed;
    };
    // Each case is a delay line and the FireTone index and SoundersDelayed it yields. A
    // non-numeric middle field ("20~x~1") and an empty field ("60~") still parse.
    const Case cases[] = {{"5~1", 0, 1}, {"100~0", 10, 0}, {"20~x~1", 0, 1}, {"7~1", 4, 1}, {"60~", 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NodeRecord panel{RecordBuffer(NodeFieldAt::RecordSize)};
        // FireTone starts at 4, so every case that expects something other than 4 shows the parser
        // wrote it.
        panel.Edit().setInt16(NodeFieldAt::FireTone, 4);
        ASSERT_TRUE(ParseDelayLine(panel, c.line));
        EXPECT_EQ(panel.Bytes().getInt16(NodeFieldAt::FireTone), c.index);
        EXPECT_EQ(panel.GetSoundersDelayed(), c.delayed);
    }
}

} // namespace

namespace {

// Saved and opened again with the full check: what the tables hold then.
std::vector<std::vector<uint8_t>> savedAndOpened(TNetwork& network, const std::string& header, const std::string& project)
{
    // The header is written and the data flushed before closing, so the reopen, which runs the
    // full check, reads what the import kept. OpenConfiguration returns 0 on success.
    EXPECT_TRUE(network.WriteHeader());
    EXPECT_TRUE(network.Flush());
    network.CloseAll();
    EXPECT_EQ(network.OpenConfiguration(header, project, "", false), 0);
    std::vector<std::vector<uint8_t>> records;
    // Point records come first, then node records, each compared over its full record size.
    const TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
    for (int32_t i = 0; i < points.RecordCount(); ++i)
        records.push_back(points.at(i)->Bytes().getBytes(0, PointRecordSize));
    for (int32_t i = 0; i < network.Nodes->RecordCount(); ++i)
        records.push_back(network.Nodes->at(i)->Bytes().getBytes(0, NodeFieldAt::RecordSize));
    return records;
}

} // namespace

TEST_F(TextImport, WhatTheFileHoldsPassesTheFullCheckBeforeItIsKeptAndTheImportListsWhatItPutBack)
{
    // A sensor of the second protocol at another sensitivity than the single panel's one.
    const Lines devices = {"1", "12~165~9", "1~0~20~Lobby#"};
    const TextImportResult result =
        import(join(settings("1") + repeatersAndPanelIO() + devices + Lines{"0", "0"}, "\n"));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    const std::vector<std::string> expected = {"loop 1, address 12, sub-address 0: Day Sensitivity 200 put back to 5500"};
    bool listed = false;
    for (const std::string& line : result.Checked)
        listed = listed || line.find(expected.front()) != std::string::npos;
    EXPECT_TRUE(listed) << ::testing::PrintToString(result.Checked);
    EXPECT_EQ(point(12).getInt16(SubDevFieldAt::DaySensitivity), 5500);
    // Saved and opened with the full check, the records are those the import kept.
    std::vector<std::vector<uint8_t>> kept;
    const TSubDevice& points = *network.Nodes->Loops->Devices->SubDevices;
    for (int32_t i = 0; i < points.RecordCount(); ++i)
        kept.push_back(points.at(i)->Bytes().getBytes(0, PointRecordSize));
    for (int32_t i = 0; i < network.Nodes->RecordCount(); ++i)
        kept.push_back(network.Nodes->at(i)->Bytes().getBytes(0, NodeFieldAt::RecordSize));
    EXPECT_EQ(savedAndOpened(network, dir.file("Site.vqr"), dir.file("Site.prm")), kept);
}
