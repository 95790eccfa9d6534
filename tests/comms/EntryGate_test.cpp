// What enters a project from a panel passes the open's full check before it is stored: after
// the transfer, Save and an open with the full check change no record, and the transfer's list
// named each value the check put back (the field's caption and both values).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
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
          "loop 2, address 5, sub-address 0: Day Sensitivity 70 put back to 300",
          "loop 2, address 5, sub-address 0: Night Sensitivity 80 put back to 300"}},
        {"a sensor's sub-address 0 with action message 2",
         [](sim::SimConfig& c) { c.Loops[1].Devices[5].Points[0].ActionMessage = 2; },
         {"loop 2, address 5, sub-address 0: Action Message 2 put back to 1"},
         true},
        {"a sensor of sensitivity 600 and 40",
         [](sim::SimConfig& c) {
             c.Loops[1].Devices[5].Points[0].DayValue = 60;
             c.Loops[1].Devices[5].Points[0].NightValue = 4;
         },
         {"loop 2, address 5, sub-address 0: Day Sensitivity 600 put back to 300",
          "loop 2, address 5, sub-address 0: Night Sensitivity 40 put back to 300"},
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
    };
    return cases;
}

class EntryGate : public ::testing::Test {
protected:
    void connect(const sim::SimConfig& config)
    {
        sim::SimPanel panel = testing::ConfiguredSimPanel(GateAddress);
        panel.Config = config;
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
    // Save, then open with the full check: the records the check left are those saved.
    static void savedRecordsOpenUnchanged(testing::ReadBackProject& project)
    {
        TNetwork& network = project.network;
        ASSERT_TRUE(network.WriteHeader(false));
        ASSERT_TRUE(network.Flush());
        const testing::ProjectBytes saved = testing::TakeProjectBytes(network);
        network.CloseAll();
        ASSERT_EQ(network.OpenConfiguration(project.dir.file("Site.vqr"), "/p/Site.qsn", "", false), 0);
        EXPECT_TRUE(saved == testing::TakeProjectBytes(network)) << "the open's full check changed a record";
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
        if (!nodes.FindByAddress(GateAddress) || !nodes.Modules->Find(nodes.CurrentRecord(), 1))
            return {};
        const int32_t module = nodes.Modules->CurrentRecord();
        return nodes.Modules->Channels->Find(module, channel) ? nodes.Modules->Channels->GetChannelName() : std::string();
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
        expectListed(c.listed);
        EXPECT_EQ(channelName(project.network, 16), "Channel 16");
        savedRecordsOpenUnchanged(project);
    }
}

TEST_F(EntryGate, GetLoopListsWhatTheCheckPutBackAndOpensUnchanged)
{
    testing::ReadBackProject project{false};
    ASSERT_TRUE(project.created);
    connect(testing::ConfiguredSimPanel(GateAddress).Config);
    commands.Network = &project.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(GateAddress));
    }
    savedRecordsOpenUnchanged(project);
    for (const GateCase& c : gateCases()) {
        if (!c.loopPoint)
            continue;
        SCOPED_TRACE(c.name);
        connect(configOf(c));
        commands.Network = &project.network;
        TNetNode& nodes = *project.network.Nodes;
        ASSERT_TRUE(nodes.FindByAddress(GateAddress));
        const int32_t node = nodes.CurrentRecord();
        const int32_t code = nodes.GetProtocol() == 'H' ? 1 : 0;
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
    for (auto& [n, channel] : c.Modules[1].Channels)
        for (int32_t* v : {&channel.Zone, &channel.InputAction, &channel.ActionMessage, &channel.MimicMode})
            numbers.push_back(v);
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
        connect(config);
        commands.Network = &fresh.network;
        const testing::ProjectBytes before = testing::TakeProjectBytes(fresh.network);
        bool read = false;
        {
            PanelUpload upload{commands};
            read = upload.UploadNode(GateAddress);
        }
        if (!read) {
            // A read that stopped keeps nothing of the panel.
            EXPECT_TRUE(before == testing::TakeProjectBytes(fresh.network));
            continue;
        }
        savedRecordsOpenUnchanged(fresh);
        sim::SimConfig again = config;
        mutate(again, random);
        connect(again);
        commands.Network = &fresh.network;
        TNetNode& nodes = *fresh.network.Nodes;
        ASSERT_TRUE(nodes.FindByAddress(GateAddress));
        const int32_t node = nodes.CurrentRecord();
        PanelUpload upload{commands};
        const GetLoopResult result = ReadLoopFromPanel(commands, upload, GateAddress,
                                                       nodes.GetProtocol() == 'H' ? 1 : 0, node, 0, {}, {});
        EXPECT_NE(result, GetLoopResult::NoProtocolVersion);
        savedRecordsOpenUnchanged(fresh);
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace corvex
