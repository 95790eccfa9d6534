// What enters a project from a panel passes the open's full check before it is stored: after
// the transfer, Save and an open with the full check change no record, and the transfer's list
// named each value the check put back (the field's caption and both values).

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "comms/PrimoTransfer.h"
#include "comms/SinglePanelCodes.h"
#include "model/ModelHost.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "tools/panelsim/SimSinglePanel.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VProto.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/ReplyNumberFields.h"
#include "support/TempDir.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

constexpr int32_t GateAddress = 9;

struct GateCase {
    const char* name;
    std::function<void(sim::SimConfig&)> make;
    // Each is part of one line of the transfer's list.
    std::vector<std::string> listed;
    bool loopPoint = false; // Get Loop reads it too
};

const std::vector<GateCase>& gateCases()
{
    static const std::vector<GateCase> cases = {
        {"the sample panel as it is", [](sim::SimConfig&) {}, {}},
        {"codes of other digits, no verification time, action message 2 and sensitivity 70/80",
         [](sim::SimConfig& c) {
             c.Settings.AccessCode2 = "1357";
             c.Settings.AccessCode3 = "2468";
             c.Settings.AlarmVerification = 0;
             c.Loops[0].Devices[1].Points[0].ActionMessage = 2;
             c.Loops[1].Devices[5].Points[0].DayValue = 7;
             c.Loops[1].Devices[5].Points[0].NightValue = 8;
         },
         {"Access Level 2 Code \"1357\" put back to \"1312\"", "Access Level 3 Code \"2468\" put back to \"2414\"",
          "Alarm Verification 0 put back to 5", "loop 1, address 1, sub-address 0: Action Message 2 put back to 1",
          // A sensitivity outside its window names what the panel sent, not the hundredths stored.
          "Loop 2 Address 005.00 Day Sensitivity 7 put back to 300",
          "Loop 2 Address 005.00 Night Sensitivity 8 put back to 300"}},
        {"a sensor's sub-address 0 with action message 2",
         [](sim::SimConfig& c) { c.Loops[1].Devices[5].Points[0].ActionMessage = 2; },
         {"loop 2, address 5, sub-address 0: Action Message 2 put back to 1"},
         true},
        {"a sensor sent 60 and 4 (600 and 40 stored)",
         [](sim::SimConfig& c) {
             c.Loops[1].Devices[5].Points[0].DayValue = 60;
             c.Loops[1].Devices[5].Points[0].NightValue = 4;
         },
         // Each to the value the project held where its window holds it (read again by Get
         // Loop: 300 and 400), else to the window's 300.
         {"Loop 2 Address 005.00 Day Sensitivity 60 put back to 300",
          "Loop 2 Address 005.00 Night Sensitivity 4 put back to "},
         true},
        {"a local output of mode 7", [](sim::SimConfig& c) { c.LocalOutputs[0].Strobe = 7; },
         {"Output Mode 7 put back to 0"}},
        {"ringing mode 7", [](sim::SimConfig& c) { c.Settings.RingMode = 7; },
         {"Default Ringing Mode 7 put back to 0"}},
        {"sounders delayed 0", [](sim::SimConfig& c) { c.Settings.SoundersDelayed = 0; },
         {"Panel Sounders Delayed 0 put back to 1"}},
        {"fire tone 0", [](sim::SimConfig& c) { c.Settings.Tones[0] = 0; }, {"Fire (Def. Ring) 0 put back to 1"}},
        {"calibration hour 24", [](sim::SimConfig& c) { c.Settings.CalibrationHour = 24; },
         {"Calibration Hour 24 put back to 7"}},
        {"calibration hour 99", [](sim::SimConfig& c) { c.Settings.CalibrationHour = 99; },
         {"Calibration Hour 99 put back to 7"}},
        {"a channel zone of 501", [](sim::SimConfig& c) { c.Modules[1].Channels[1].Zone = 501; },
         {"Channel 1 Zone 501 put back to 0"}},
        {"a channel zone of 999", [](sim::SimConfig& c) { c.Modules[1].Channels[3].Zone = 999; },
         {"Channel 3 Zone 999 put back to 0"}},
        {"a channel zone of -1",
         [](sim::SimConfig& c) {
             c.Modules[1].Channels[2].Zone = -1;
             c.Modules[1].Channels[2].SignedZone = true;
         },
         {"Channel 2 Zone -1 put back to 0"}},
    };
    return cases;
}

// A device code the catalog of the panel's loops does not know.
int32_t unknownDeviceCode()
{
    for (int32_t code = 0; code < 255; ++code)
        if (FindTemplateByPanelCode(code, 'H') < 0)
            return code;
    return -1;
}

// Replies that leave a stored base sounder and its host out of step (the host is read, its
// sounder is not, or the other way round): into a project that has them, the check sets the
// host's flag and link again, and the list says so.
const std::vector<GateCase>& baseSounderCases()
{
    static const std::vector<GateCase> cases = {
        {"the sounder's address answers a code the catalog does not know",
         [](sim::SimConfig& c) { c.Loops[0].Devices[130].Code = unknownDeviceCode(); },
         {"Loop 1 Address 130 Unknown Device Type", "address 3: Base Sounder 0 put back to 1"}},
        {"a device-type block that ends before the sounder",
         [](sim::SimConfig& c) { c.Loops[0].TypeBlockLength = 129; },
         {"Loop 1 Address 130 ", "address 3: Base Sounder 0 put back to 1"}},
        {"the host answers a code the catalog does not know and its sounder is gone",
         [](sim::SimConfig& c) {
             c.Loops[0].Devices[3].Code = unknownDeviceCode();
             c.Loops[0].Devices.erase(130);
         },
         {"Loop 1 Address 003 Unknown Device Type", "address 3: Base Sounder 1 put back to 0",
          "address 3: Base Sounder Device 2 put back to 0"}},
    };
    return cases;
}

class EntryGate : public ::testing::Test {
protected:
    void connect(const sim::SimConfig& config, const std::vector<sim::SimFieldText>& texts = {})
    {
        sim::SimPanel panel = testing::ConfiguredSimPanel(GateAddress);
        panel.Config = config;
        panel.FieldTexts = texts;
        panels.Network.Panels = {panel};
        panels.Network.CableAddress = GateAddress;
        if (!port.isOpen())
            port.open();
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    }
    static sim::SimConfig configOf(const GateCase& c)
    {
        sim::SimConfig config = testing::ConfiguredSimPanel(GateAddress).Config;
        c.make(config);
        return config;
    }
    // The project holds the gate's panel, read back plainly from the sample.
    void readPlainPanel(testing::ReadBackProject& project)
    {
        ASSERT_TRUE(project.created);
        connect(testing::ConfiguredSimPanel(GateAddress).Config);
        commands.Network = &project.network;
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(GateAddress));
    }
    // Save, then open with the full check: the records the check left are those saved.
    static void savedRecordsOpenUnchanged(testing::ReadBackProject& project)
    {
        EXPECT_TRUE(project.SaveAndReopenUnchanged()) << "the save failed or the open's full check changed a record";
    }
    void expectListed(const std::vector<std::string>& parts) const
    {
        for (const std::string& part : parts) {
            bool found = false;
            for (const std::string& line : *commands.ErrorList)
                found = found || line.find(part) != std::string::npos;
            EXPECT_TRUE(found) << "no line holds: " << part << "\n" << ::testing::PrintToString(*commands.ErrorList);
        }
    }
    std::string channelName(TNetwork& network, int32_t channel)
    {
        TNetNode& nodes = *network.Nodes;
        const int32_t node = nodes.PanelOfAddress(GateAddress);
        const std::optional<int32_t> module = node >= 0 ? nodes.Modules->ModuleAt(node, 1) : std::nullopt;
        if (!module)
            return {};
        const std::optional<IOChannelRecord> record = nodes.Modules->Channels->ChannelRecordOf(*module, channel);
        return record ? record->GetChannelName() : std::string();
    }

    VirtualClock clock;
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
};

TEST_F(EntryGate, AReadBackIntoANewProjectListsWhatTheCheckPutBackAndOpensUnchanged)
{
    for (const GateCase& c : gateCases()) {
        SCOPED_TRACE(c.name);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        connect(configOf(c));
        commands.Network = &fresh.network;
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(GateAddress)) << ::testing::PrintToString(*commands.ErrorList);
        expectListed(c.listed);
        if (c.listed.empty()) {
            EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
        }
        // The module is read whole, whatever one channel's zone was.
        EXPECT_EQ(channelName(fresh.network, 16), "Channel 16");
        savedRecordsOpenUnchanged(fresh);
    }
}

TEST_F(EntryGate, AReadBackIntoAnOpenProjectListsWhatTheCheckPutBackAndOpensUnchanged)
{
    testing::ReadBackProject project{false};
    ASSERT_TRUE(project.created);
    commands.Network = &project.network;
    for (const GateCase& c : gateCases()) {
        SCOPED_TRACE(c.name);
        connect(configOf(c));
        commands.Network = &project.network;
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(GateAddress)) << ::testing::PrintToString(*commands.ErrorList);
        // A value of a record the project holds goes back to the one it held, which the cases
        // before left: the lines name what was sent, and the reply-number table where it went.
        std::vector<std::string> sent;
        for (const std::string& part : c.listed)
            sent.push_back(part.substr(0, part.find(" put back to ") + std::string(" put back to").size()));
        expectListed(sent);
        EXPECT_EQ(channelName(project.network, 16), "Channel 16");
        savedRecordsOpenUnchanged(project);
    }
}

TEST_F(EntryGate, GetLoopAndAReadBackSetABaseSounderLinkTheRepliesLeftOutOfStep)
{
    for (const bool getLoop : {true, false}) {
        for (const GateCase& c : baseSounderCases()) {
            SCOPED_TRACE(std::string(getLoop ? "Get Loop: " : "read-back: ") + c.name);
            testing::ReadBackProject project{false};
            readPlainPanel(project);
            connect(configOf(c));
            commands.Network = &project.network;
            TNetNode& nodes = *project.network.Nodes;
            const int32_t node = nodes.PanelOfAddress(GateAddress);
            ASSERT_GE(node, 0);
            PanelUpload upload{commands};
            if (getLoop) {
                EXPECT_EQ(ReadLoopFromPanel(commands, upload, GateAddress, 1, node, 0, {}, {}), GetLoopResult::Read);
            } else {
                ASSERT_TRUE(upload.UploadNode(GateAddress)) << ::testing::PrintToString(*commands.ErrorList);
            }
            expectListed(c.listed);
            savedRecordsOpenUnchanged(project);
        }
    }
}

TEST_F(EntryGate, GetLoopListsWhatTheCheckPutBackAndOpensUnchanged)
{
    testing::ReadBackProject project{false};
    readPlainPanel(project);
    savedRecordsOpenUnchanged(project);
    for (const GateCase& c : gateCases()) {
        if (!c.loopPoint)
            continue;
        SCOPED_TRACE(c.name);
        connect(configOf(c));
        commands.Network = &project.network;
        TNetNode& nodes = *project.network.Nodes;
        const int32_t node = nodes.PanelOfAddress(GateAddress);
        ASSERT_TRUE(nodes.IdentityAt(node));
        const int32_t code = nodes.IdentityAt(node)->GetProtocol() == 'H' ? 1 : 0;
        PanelUpload upload{commands};
        EXPECT_EQ(ReadLoopFromPanel(commands, upload, GateAddress, code, node, 1, {}, {}), GetLoopResult::Read);
        expectListed(c.listed);
        savedRecordsOpenUnchanged(project);
    }
}

// A seeded random change of the numbers a panel answers: the sessions' count comes from
// CORVEX_GATE_FUZZ_SESSIONS (a few by default), the seed from CORVEX_GATE_FUZZ_SEED.
int32_t fuzzSetting(const char* name, int32_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

void mutate(sim::SimConfig& c, std::mt19937& random)
{
    std::uniform_int_distribution<int32_t> pick(0, 15);
    std::uniform_int_distribution<int32_t> value(-1, 999);
    std::vector<int32_t*> numbers = {&c.Settings.CalibrationHour, &c.Settings.SoundersDelayed,
                                     &c.Settings.RingMode,        &c.Settings.DefaultSounderLevel,
                                     &c.Settings.Tones[0],        &c.Settings.Tones[3],
                                     &c.Settings.ClassBFirst};
    for (auto& [address, device] : c.Loops[0].Devices)
        for (auto& [sub, point] : device.Points) {
            for (int32_t* n : {&point.Zone, &point.InputAction, &point.ActionMessage, &point.DayValue,
                               &point.NightValue, &point.FirstDelay, &point.DayMode, &point.NightMode})
                numbers.push_back(n);
        }
    for (auto& [address, device] : c.Loops[1].Devices)
        for (auto& [sub, point] : device.Points)
            for (int32_t* n : {&point.ActionMessage, &point.DayValue, &point.NightValue, &point.Zone})
                numbers.push_back(n);
    for (auto& [n, channel] : c.Modules[1].Channels) {
        channel.SignedZone = true; // a zone below 0 goes out as the panel holds it
        for (int32_t* v : {&channel.Zone, &channel.InputAction, &channel.ActionMessage, &channel.MimicMode})
            numbers.push_back(v);
    }
    for (auto& [n, output] : c.LocalOutputs)
        for (int32_t* v : {&output.Strobe, &output.Zone})
            numbers.push_back(v);
    for (auto& [n, input] : c.LocalInputs)
        for (int32_t* v : {&input.Zone, &input.InputDelay})
            numbers.push_back(v);
    std::uniform_int_distribution<std::size_t> which(0, numbers.size() - 1);
    const int32_t changes = 1 + pick(random);
    for (int32_t i = 0; i < changes; ++i) {
        int32_t* n = numbers[which(random)];
        // Wide values and values just outside the usual ranges alike.
        *n = pick(random) < 8 ? value(random) : *n + pick(random) - 8;
    }
}

// Numbers sent as a panel whose memory holds a value outside the field sends them: in a few
// number fields of the replies (support/ReplyNumberFields.h), a number below 0 zero-padded or
// blank-padded, or a number just past the field's highest.
std::vector<sim::SimFieldText> mutateReplies(std::mt19937& random)
{
    static const std::vector<testing::ReplyNumberField> rows = [] {
        std::vector<testing::ReplyNumberField> all;
        for (const testing::ReplyNumberField& row : testing::EveryReplyNumberField())
            if (std::string(row.Protocol) == "4.9")
                all.push_back(row);
        return all;
    }();
    std::uniform_int_distribution<std::size_t> which(0, rows.size() - 1);
    std::uniform_int_distribution<int32_t> count(0, 4), negative(-999, -1), coin(0, 1);
    std::vector<sim::SimFieldText> texts;
    for (int32_t i = count(random); i > 0; --i) {
        const testing::ReplyNumberField& row = rows[which(random)];
        std::string text = testing::ReplyNumberText(negative(random), row.Width, coin(random) == 1);
        if (text.size() != row.Width || row.Binary) {
            const std::vector<std::string> fitting = testing::ReplyNumberTexts(row);
            if (fitting.empty())
                continue;
            text = fitting[std::uniform_int_distribution<std::size_t>(0, fitting.size() - 1)(random)];
        }
        texts.push_back(row.As(text));
    }
    return texts;
}

// No line says a reply could not be used: every field the fuzz sends carries a number.
void expectEveryReplyRead(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Invalid"), std::string::npos) << line;
}

TEST_F(EntryGate, ARandomReadBackAndGetLoopKeepEveryRecordThroughSaveAndTheFullCheck)
{
    const int32_t sessions = fuzzSetting("CORVEX_GATE_FUZZ_SESSIONS", 4);
    const auto seed = static_cast<uint32_t>(fuzzSetting("CORVEX_GATE_FUZZ_SEED", 73));
    std::mt19937 random(seed);
    for (int32_t session = 0; session < sessions; ++session) {
        SCOPED_TRACE("session " + std::to_string(session) + " of seed " + std::to_string(seed));
        sim::SimConfig config = testing::ConfiguredSimPanel(GateAddress).Config;
        mutate(config, random);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        connect(config, mutateReplies(random));
        commands.Network = &fresh.network;
        const testing::ProjectBytes before = testing::TakeProjectBytes(fresh.network);
        bool read = false;
        {
            PanelUpload upload{commands};
            read = upload.UploadNode(GateAddress);
        }
        // Every value the fuzz sends is a number, which the read takes or puts back: nothing
        // stops it.
        EXPECT_TRUE(read) << ::testing::PrintToString(*commands.ErrorList);
        if (!read) {
            // A read that stopped keeps nothing of the panel.
            EXPECT_TRUE(before == testing::TakeProjectBytes(fresh.network));
            continue;
        }
        expectEveryReplyRead(*commands.ErrorList);
        savedRecordsOpenUnchanged(fresh);
        sim::SimConfig again = config;
        mutate(again, random);
        connect(again, mutateReplies(random));
        commands.Network = &fresh.network;
        TNetNode& nodes = *fresh.network.Nodes;
        const int32_t node = nodes.PanelOfAddress(GateAddress);
        ASSERT_TRUE(nodes.IdentityAt(node));
        PanelUpload upload{commands};
        const GetLoopResult result = ReadLoopFromPanel(commands, upload, GateAddress,
                                                       nodes.IdentityAt(node)->GetProtocol() == 'H' ? 1 : 0, node, 0, {}, {});
        EXPECT_NE(result, GetLoopResult::NoProtocolVersion);
        expectEveryReplyRead(*commands.ErrorList);
        savedRecordsOpenUnchanged(fresh);
        if (::testing::Test::HasFailure())
            break;
    }
}

// ---- The single panel's retrieve ------------------------------------------------------------

using SingleReplies = std::map<char, std::deque<std::string>>;

// A single panel of the first ('H') or second ('A') protocol handing out a sensor, a sounder
// (with a base sounder on the first protocol), panel I/O, one action and one disablement.
SingleReplies singlePanel(char protocol)
{
    SingleReplies r = {
        {'l', {"lShop"}}, {'p', {"p1234"}}, {'o', {"o20"}}, {'g', {"g1"}}, {'u', {"u2"}},
        {'y', {"y480~480~480~480~480~0~0"}}, {'n', {"n1020~1020~1020~1020~1020~0~0"}}, {'r', {"r0"}}, {'z', {"z12"}},
        {'t', std::deque<std::string>(16, "t0~")}, {'a', std::deque<std::string>(23, "a1~0~Input")},
        {'b', {"b1~1"}}, {'k', {"k9~1~1~Alarm"}}, {'j', {"j1~1~1~Isolate"}},
        {'c', {"c5~0", "c6~0", "c5~0", "c0~3"}}};
    if (protocol == 'H') {
        r['e'] = {"e1.9H~3"};
        r['d'] = {"d5~136", "d6~94", "d132"};
        r['s'] = {"s1~0~0~20~0~0~0~Hall", "s2~4~0~12~0~0~0~Bell", "s1~0~12"};
    } else {
        r['e'] = {"e1.9A~3"};
        r['d'] = {"d5~131", "d6~165", "d7~3"};
        r['s'] = {"s1~0~0~0~0~0~Hall", "s2~0~1~0~0~0~Lobby", "s3~0~0~0~0~0~Store"};
    }
    return r;
}

struct SingleGateCase {
    const char* name;
    char protocol;
    std::function<void(SingleReplies&)> make;
    std::vector<std::string> listed; // each part of one line of the retrieve's list
};

const std::vector<SingleGateCase>& singleGateCases()
{
    static const std::vector<SingleGateCase> cases = {
        {"a panel of the first protocol as it is", 'H', [](SingleReplies&) {}, {}},
        {"a panel of the second protocol as it is", 'A', [](SingleReplies&) {}, {}},
        {"a second-protocol sensor at a sensitivity of its own", 'A',
         [](SingleReplies& r) { r['s'][0] = "s1~0~0~20~0~0~Hall"; },
         {"address 5, sub-address 0: Day Sensitivity 20000 put back to 5500"}},
        // Fire tone 0, sounders not delayed, the last ringing mode, zones and flags at their
        // ends: the values the network panels' rows put back, which a single panel holds.
        {"the ends of every number the protocol carries", 'H',
         [](SingleReplies& r) {
             r['o'] = {"o0"};
             r['g'] = {"g0"};
             r['r'] = {"r3"};
             r['y'] = {"y1439~0~1439~0~1439~0~1439"};
             r['a'] = std::deque<std::string>(23, "a500~255~");
             r['s'] = {"s16~255~255~99~99~99~99~Hall", "s16~255~5~0~0~0~0~", "s16~255~17"};
         },
         {}},
    };
    return cases;
}

// A single-panel project in a folder of its own.
struct SinglePanelProject {
    SinglePanelProject()
    {
        ResetEditionBlock();
        network.SetHost(&host);
        created = network.CreateConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false);
    }
    ~SinglePanelProject()
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    SinglePanelProject(const SinglePanelProject&) = delete;
    SinglePanelProject& operator=(const SinglePanelProject&) = delete;

    // Save, then open with the full check: the records the check left are those saved.
    void savedRecordsOpenUnchanged()
    {
        ASSERT_TRUE(network.WriteHeader());
        ASSERT_TRUE(network.Flush());
        const testing::ProjectBytes saved = testing::TakeProjectBytes(network);
        network.CloseAll();
        ASSERT_EQ(network.OpenConfiguration(dir.file("Site.vqr"), dir.file("Site.prm"), "", false), 0);
        EXPECT_TRUE(saved == testing::TakeProjectBytes(network)) << "the open's full check changed a record";
    }

    testing::TempDir dir;
    SilentModelHost host;
    TNetwork network;
    bool created = false;
};

// The simulated single panel on a pipe of its own.
struct SinglePanelLine {
    SinglePanelLine()
    {
        panel.SinglePanel = single;
        port.open();
    }
    bool retrieve(TNetwork& network, const SingleReplies& replies, std::vector<std::string>* lines = nullptr)
    {
        single->Replies = replies;
        single->Lines.clear();
        PrimoRetriever retriever(network, line);
        const bool done = retriever.RetrieveConfiguration();
        error = retriever.ErrorText();
        if (lines)
            *lines = retriever.CheckLines();
        return done;
    }

    VirtualClock clock;
    sim::PanelSim panel;
    std::shared_ptr<sim::SimSinglePanel> single = std::make_shared<sim::SimSinglePanel>();
    sim::PipePort port{panel, clock};
    PrimoLine line{port, clock};
    std::string error;
};

void expectLinesHold(const std::vector<std::string>& lines, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts) {
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.find(part) != std::string::npos;
        EXPECT_TRUE(found) << "no line holds: " << part << "\n" << ::testing::PrintToString(lines);
    }
    if (parts.empty()) {
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    }
}

TEST(EntryGateSinglePanel, ARetrieveListsWhatTheCheckPutBackAndOpensUnchanged)
{
    for (const bool intoOpen : {false, true}) {
        for (const SingleGateCase& c : singleGateCases()) {
            SCOPED_TRACE(std::string(intoOpen ? "into a project with its panel: " : "into a new project: ") + c.name);
            SinglePanelProject project;
            ASSERT_TRUE(project.created);
            SinglePanelLine line;
            if (intoOpen) {
                ASSERT_TRUE(line.retrieve(project.network, singlePanel(c.protocol == 'H' ? 'A' : 'H'))) << line.error;
                project.savedRecordsOpenUnchanged();
            }
            SingleReplies replies = singlePanel(c.protocol);
            c.make(replies);
            std::vector<std::string> lines;
            ASSERT_TRUE(line.retrieve(project.network, replies, &lines)) << line.error;
            expectLinesHold(lines, c.listed);
            project.savedRecordsOpenUnchanged();
        }
    }
}

// A retrieve that stops, whether the line is lost or the panel hands out more than the
// project can take, leaves the project byte for byte as it was.
TEST(EntryGateSinglePanel, ARetrieveThatStopsPartWayLeavesTheProjectAsItWas)
{
    // 29 devices of seven points each: past the 200 points of a single panel at the 29th.
    SingleReplies tooMany = singlePanel('A');
    tooMany['e'] = {"e1.9A~29"};
    tooMany['d'].clear();
    tooMany['s'].clear();
    for (int32_t address = 1; address <= 29; ++address) {
        tooMany['d'].push_back("d" + std::to_string(address) + "~2");
        for (int32_t k = 0; k < 7; ++k)
            tooMany['s'].push_back("s1~0~0~0~0~0~0~Point");
    }
    tooMany['c'] = {"c1~0", "c2~0", "c1~0", "c0~3"};
    struct Case {
        const char* what;
        SingleReplies replies;
        int32_t silentFrom;
    };
    const Case cases[] = {
        {"the line falls silent among the devices", singlePanel('H'), 50},
        {"the line falls silent in the cause and effect", singlePanel('H'), 57},
        {"more points than a single panel holds", tooMany, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SinglePanelProject project;
        ASSERT_TRUE(project.created);
        SinglePanelLine line;
        ASSERT_TRUE(line.retrieve(project.network, singlePanel('H'))) << line.error;
        const testing::ProjectBytes before = testing::TakeProjectBytes(project.network);
        line.single->SilentFrom = c.silentFrom;
        EXPECT_FALSE(line.retrieve(project.network, c.replies));
        EXPECT_NE(line.error.find("An error occured during transfer."), std::string::npos) << line.error;
        EXPECT_TRUE(before == testing::TakeProjectBytes(project.network)) << "the project changed";
        project.savedRecordsOpenUnchanged();
    }
}

// One number of one reply of a single panel changed at random: wide values and values just
// past the ends the protocol reads alike.
void mutateSingle(SingleReplies& replies, std::mt19937& random)
{
    std::vector<std::string*> lines;
    for (auto& [letter, queue] : replies)
        for (std::string& reply : queue)
            lines.push_back(&reply);
    std::uniform_int_distribution<std::size_t> whichLine(0, lines.size() - 1);
    std::uniform_int_distribution<int32_t> pick(0, 15);
    std::uniform_int_distribution<int32_t> value(-2, 300);
    const int32_t changes = 1 + pick(random) / 4;
    for (int32_t i = 0; i < changes; ++i) {
        std::string& reply = *lines[whichLine(random)];
        std::vector<std::string> fields;
        std::string rest = reply.substr(1);
        std::string field;
        while (NextField(rest, field) && !(rest.empty() && field.empty()))
            fields.push_back(field);
        if (fields.empty())
            continue;
        std::string& target = fields[std::uniform_int_distribution<std::size_t>(0, fields.size() - 1)(random)];
        const std::optional<int32_t> was = FieldNumber(target);
        target = std::to_string(was && pick(random) < 8 ? *was + pick(random) - 8 : value(random));
        std::string made = reply.substr(0, 1);
        for (std::size_t f = 0; f < fields.size(); ++f)
            made += (f ? "~" : "") + fields[f];
        reply = made;
    }
}

TEST(EntryGateSinglePanel, ARandomRetrieveKeepsEveryRecordThroughSaveAndTheFullCheck)
{
    const int32_t sessions = fuzzSetting("CORVEX_GATE_FUZZ_SESSIONS", 4);
    const auto seed = static_cast<uint32_t>(fuzzSetting("CORVEX_GATE_FUZZ_SEED", 73));
    std::mt19937 random(seed);
    SinglePanelProject project;
    ASSERT_TRUE(project.created);
    SinglePanelLine line;
    for (int32_t session = 0; session < sessions; ++session) {
        SCOPED_TRACE("session " + std::to_string(session) + " of seed " + std::to_string(seed));
        SingleReplies replies = singlePanel(session % 2 == 0 ? 'H' : 'A');
        mutateSingle(replies, random);
        const testing::ProjectBytes before = testing::TakeProjectBytes(project.network);
        if (!line.retrieve(project.network, replies)) {
            // A retrieve that stopped keeps nothing of the panel.
            EXPECT_TRUE(before == testing::TakeProjectBytes(project.network)) << ::testing::PrintToString(replies);
        } else {
            project.savedRecordsOpenUnchanged();
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace corvex
