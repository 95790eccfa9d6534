#include <gtest/gtest.h>

#include "causeeffect/VAction.h"
#include "causeeffect/VDisable.h"
#include "comms/TextConfigImport.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/TempDir.h"

#include <sstream>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

using Lines = std::vector<std::string>;

// The panel settings of a file: protocol line "0" (H) or "1" (A, with its safety line).
Lines settings(const std::string& protocol, const std::string& volume = "12")
{
    Lines lines = {"CORVEX TEXT CONFIGURATION", protocol, "Site Panel#", "1234"};
    if (protocol == "1")
        lines.push_back("1");
    lines.push_back("5~1");
    lines.push_back("480~1020~420~1080~0~0~60~120~480~1020~480~1020~0~1439");
    lines.push_back("1");
    lines.push_back(volume);
    return lines;
}

Lines repeatersAndPanelIO()
{
    Lines lines;
    for (int i = 1; i <= 16; ++i)
        lines.push_back(i == 2 ? "1~Reception~" : "0~");
    for (int i = 1; i <= 24; ++i)
        lines.push_back(i == 1 ? "4~3~Plant room" : "0~0~");
    return lines;
}

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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
        SetNetworkType(1);
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false));
    }
    void TearDown() override
    {
        network.CloseAll();
        SetNetworkType(0);
        ResetEditionBlock();
    }
    TextImportResult import(const std::string& text)
    {
        std::istringstream in(text);
        return ImportTextConfigLines(network, in);
    }
    TNetNode& node()
    {
        EXPECT_TRUE(network.Nodes->First());
        return *network.Nodes;
    }
    int32_t deviceAt(int32_t address)
    {
        TNetNode& nodes = node();
        EXPECT_TRUE(nodes.Loops->FindFirst(nodes.CurrentRecord()));
        const int32_t loop = nodes.Loops->CurrentRecord();
        return nodes.Loops->Devices->FindAndRead(loop, address) ? nodes.Loops->Devices->CurrentRecord() : -1;
    }
    RecordBuffer point(int32_t address, int32_t subAddress = 0)
    {
        const int32_t device = deviceAt(address);
        EXPECT_GE(device, 0) << address;
        EXPECT_TRUE(network.Nodes->Loops->Devices->SubDevices->Find(device, subAddress));
        return network.Nodes->Loops->Devices->SubDevices->Buffer();
    }
    int32_t pointRecord(int32_t address, int32_t subAddress = 0)
    {
        point(address, subAddress);
        return network.Nodes->Loops->Devices->SubDevices->CurrentRecord();
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

TEST_F(TextImport, AWholeFileOfTheFirstProtocolBecomesTheProject)
{
    const Lines devices = {"2",
                           "5~136~", "2~0~20~Office#",     // photo sensor, no base sounder
                           "6~94~12", "3~4~0~Bell#"};      // wall sounder at 88 dB(A)
    const Lines entries = {"1",
                           "9~2~2~Alarm#", "0~2", "5~0", "6~0", "0~18",
                           "1",
                           "1~1~2~Isolate#", "5~0", "0~3", "6~0"};
    const TextImportResult result = import(join(settings("0") + repeatersAndPanelIO() + devices + entries));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;

    TNetNode& nodes = node();
    const int32_t panel = nodes.CurrentRecord();
    const RecordBuffer& b = nodes.Buffer();
    EXPECT_EQ(nodes.GetProtocol(), 'H');
    EXPECT_EQ(nodes.GetLocationText(), "Site Panel");
    EXPECT_EQ(b.getString(NodeField::Level3Code, 4), "1234");
    EXPECT_EQ(b.getInt16(NodeField::FireTone), 0) << "delay code 5 is the first global delay";
    EXPECT_EQ(b.getInt16(NodeField::SoundersDelayed), 1);
    EXPECT_EQ(b.getInt16(NodeField::RingingMode), 1);
    EXPECT_EQ(b.getInt16(NodeField::DefaultVolume), 88);
    EXPECT_EQ(b.getInt16(NodeField::LoopCount), 1);
    // Monday's day mode 07:00 to 18:00; Saturday ends at 23:59.
    EXPECT_EQ(b.getInt16(NodeField::OldDayNightTimes + 8), 7);
    EXPECT_EQ(b.getInt16(NodeField::OldDayNightTimes + 12), 18);
    EXPECT_EQ(b.getInt16(NodeField::OldDayNightTimes + 13 * 4), 23);
    EXPECT_EQ(b.getInt16(NodeField::OldDayNightTimes + 13 * 4 + 2), 59);

    ASSERT_TRUE(nodes.Modules->FindFirst(panel));
    ASSERT_TRUE(nodes.Modules->Channels->Find(nodes.Modules->CurrentRecord(), 2));
    EXPECT_EQ(nodes.Modules->Channels->Buffer().getString(IOChanField::Name, 40), "Reception");
    EXPECT_EQ(nodes.Modules->Channels->Buffer().getByte(IOChanField::RepeaterFitted), 1);
    ASSERT_TRUE(nodes.LocalIO->Find(panel, 0));
    EXPECT_EQ(nodes.LocalIO->GetLioZone(), 4);
    EXPECT_EQ(nodes.LocalIO->GetLioText(), "Plant room");
    ASSERT_TRUE(nodes.LocalIO->Find(panel, 1));
    const int32_t secondPanelPoint = nodes.LocalIO->CurrentRecord();

    EXPECT_EQ(point(5).getInt16(SubDevField::Zone), 2);
    EXPECT_EQ(point(5).getInt16(SubDevField::DaySensitivity), 200);
    EXPECT_EQ(point(5).getString(SubDevField::LocationText, 40), "Office");
    EXPECT_EQ(point(6).getInt16(SubDevField::DayMode), 88);
    EXPECT_EQ(point(6).getByte(SubDevField::Silenceable), 1);
    EXPECT_EQ(deviceAt(132), -1) << "no base sounder without a volume";

    TVAction& actions = *network.Actions;
    ASSERT_TRUE(actions.First());
    EXPECT_EQ(actions.GetName(), "Alarm");
    EXPECT_EQ(actions.GetOperator(), 1);
    EXPECT_EQ(actions.GetOutputType(), ContinuousRingCode());
    EXPECT_EQ(actions.GetInputCount(), 2);
    EXPECT_EQ(actions.GetInZones(0), 2);
    EXPECT_EQ(actions.GetInLoopPoints(1), pointRecord(5));
    EXPECT_EQ(actions.GetOutLoopPoints(0), pointRecord(6));
    EXPECT_EQ(actions.GetOutPanelIO(1), secondPanelPoint);

    TDisable& disablements = *network.Disablements;
    ASSERT_TRUE(disablements.First());
    EXPECT_EQ(disablements.GetName(), "Isolate");
    EXPECT_EQ(disablements.GetInLoopPoints(0), pointRecord(5));
    EXPECT_EQ(disablements.GetDisZones(0), 3.0);
    EXPECT_EQ(disablements.GetDisLoopOutputs(1), pointRecord(6));
}

TEST_F(TextImport, TheSecondProtocolReadsItsSafetyLineAndBaseSounders)
{
    const Lines devices = {"1", "12~165~9", "1~0~20~Lobby#"};
    const TextImportResult result =
        import(join(settings("1") + repeatersAndPanelIO() + devices + Lines{"0", "0"}, "\n"));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    EXPECT_EQ(node().Buffer().getByte(NodeField::IntrinsicallySafe), 1);
    EXPECT_EQ(node().GetProtocol(), 'A');
    const int32_t sensor = deviceAt(12);
    const int32_t sounder = deviceAt(139);
    ASSERT_GE(sounder, 0);
    EXPECT_EQ(point(139).getInt16(SubDevField::DayMode), 81);
    TDevice& table = *network.Nodes->Loops->Devices;
    ASSERT_TRUE(table.Read(sensor));
    EXPECT_TRUE(table.GetHasBaseSounder());
    EXPECT_EQ(table.GetBaseSounderIndex(), sounder);
}

TEST_F(TextImport, EarlyEndsAndCounts)
{
    // The panel's default volume ends the file after the settings, which are kept.
    TextImportResult result = import(join(settings("0", "17")));
    ASSERT_TRUE(result.Ok) << result.Reason;
    EXPECT_EQ(node().Buffer().getInt16(NodeField::DefaultVolume), 0);
    EXPECT_EQ(node().Buffer().getInt16(NodeField::RingingMode), 1);
    EXPECT_EQ(node().Buffer().getInt16(NodeField::SoundersDelayed), 1);
    EXPECT_EQ(deviceAt(1), -1);
}

TEST_F(TextImport, AnActionWithoutCausesEndsTheActionsAndTheNextLineCountsDisablements)
{
    const Lines rest = {"0", "2", "1~0~1~Empty#", "2", "1~1~1~One#", "0~3", "0~4", "2~1~1~Two#", "0~5", "0~6"};
    const TextImportResult result = import(join(settings("0") + repeatersAndPanelIO() + rest));
    ASSERT_TRUE(result.Ok) << result.Line << ": " << result.Reason;
    EXPECT_EQ(network.Actions->RecordCount(), 0);
    TDisable& disablements = *network.Disablements;
    ASSERT_TRUE(disablements.First());
    EXPECT_EQ(disablements.GetName(), "One");
    EXPECT_EQ(disablements.GetDisZones(0), 4.0);
    ASSERT_TRUE(disablements.Next(disablements.CurrentRecord()));
    EXPECT_EQ(disablements.GetName(), "Two");
    EXPECT_EQ(disablements.GetOperator(), 2);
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
    EXPECT_GE(deviceAt(11), 0);
    EXPECT_EQ(deviceAt(12), -1);
    EXPECT_EQ(point(11, 16).getString(SubDevField::LocationText, 40), "Unit 11");
    EXPECT_EQ(point(40).getString(SubDevField::LocationText, 40), "Late");
    EXPECT_EQ(point(40).getInt16(SubDevField::Zone), 9);
}

TEST_F(TextImport, BadFilesFailAtTheirLine)
{
    const Lines good = settings("0") + repeatersAndPanelIO();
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
    const Case cases[] = {{"5~1", 0, 1}, {"100~0", 10, 0}, {"20~x~1", 0, 1}, {"7~1", 4, 1}, {"60~", 6, 0}};
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.qsn"), "", false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        network.Nodes->Buffer().setInt16(NodeField::FireTone, 4);
        ASSERT_TRUE(ParseDelayLine(network, c.line));
        EXPECT_EQ(network.Nodes->Buffer().getInt16(NodeField::FireTone), c.index);
        EXPECT_EQ(network.Nodes->Buffer().getInt16(NodeField::SoundersDelayed), c.delayed);
    }
    network.CloseAll();
}

} // namespace
