// The simulated panel's reading of the configuration records: program mode, lengths,
// unreadable fields, the repeater's records, and the state file's replay.

#include <gtest/gtest.h>

#include "support/PanelSimSite.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/SimDecode.h"

namespace corvex::sim {
namespace {

// A reply's code is 1 when the panel takes the data and 0 when it refuses it. -1 means no reply
// came, which keeps a missing answer apart from a refusal.
int32_t answer(PanelSim& sim, int32_t address, int32_t command, const std::string& data)
{
    SimRequest request;
    request.Address = address;
    request.Command = command;
    request.Data = BytesOf(data);
    const std::optional<SimReply> reply = AnswerRequest(sim, request);
    return reply ? reply->Code : -1;
}

std::string localInput(const std::string& zone)
{
    // The record has fixed-width fields: 0x02 is the input it writes (LocalInputs at 2), then the
    // zone's digits, a 40-character text, and two-, two-, three-, two- and two-digit fields. From
    // "12" comes ActionMessage 12, from "030" comes InputDelay 30, and from "01" comes Latching 1.
    std::string text = std::string(1, '\x02') + zone + std::string(40, 'T') + "03" + "12" + "030" + "01" + "00";
    return text;
}

TEST(SimDecodeTest, ConfigurationRecordsNeedProgramModeAndAreReadFieldByField)
{
    PanelSim sim(corvex::testing::SampleSimNetwork());
    SimPanel& panel = *sim.Network.Find(1);
    // The same write is refused before command 3 and accepted after it, so program mode is what
    // decides.
    EXPECT_EQ(answer(sim, 1, 20, localInput("007")), 0); // not in program mode
    EXPECT_EQ(answer(sim, 1, 3, "\x04"), 1);
    EXPECT_EQ(answer(sim, 1, 20, localInput("007")), 1);
    ASSERT_TRUE(panel.Config.LocalInputs.count(2));
    const SimLocalInput& in = panel.Config.LocalInputs.at(2);
    EXPECT_EQ(in.Zone, 7);
    EXPECT_EQ(in.ActionMessage, 12);
    EXPECT_EQ(in.InputDelay, 30);
    EXPECT_EQ(in.Latching, 1);

    struct Bad {
        int32_t command;
        std::string data;
    } bad[] = {
        {20, localInput("0-1")},                  // a field that is not a number
        {20, localInput("0007")},                 // one character too many
        {20, localInput("07")},                   // one too few
        {19, std::string(141, '0')},              // settings one short
        {24, "200813151230"},                     // month 13
        {23, std::string(3, '\x01') + std::string(94, '0')}, // a point of a device never typed
        {34, "010000000100"},                     // a block of a record never announced
        {42, std::string(1, '\x03') + "0x1" + std::string(15, ' ')},
    };
    // Each of these is refused only for the flaw it is paired with, because every other field of
    // the record is well formed.
    for (const Bad& b : bad)
        EXPECT_EQ(answer(sim, 1, b.command, b.data), 0) << b.command << " " << b.data;
    // The eight bad records plus the write refused before program mode give nine refusals.
    EXPECT_EQ(panel.Config.Refusals, static_cast<int32_t>(std::size(bad)) + 1);
    EXPECT_EQ(panel.Config.LocalInputs.at(2).Zone, 7); // what was refused changed nothing
}

TEST(SimDecodeTest, ARepeaterTakesItsNetworkInterfaceWithoutProgramMode)
{
    PanelSim sim(corvex::testing::SampleSimNetwork());
    SimPanel& repeater = *sim.Network.Find(5);
    ASSERT_EQ(repeater.NodeType, 3);
    // None of these accepted writes was preceded by command 3.
    EXPECT_EQ(answer(sim, 5, 241, "Front desk"), 1);
    EXPECT_EQ(answer(sim, 5, 245, "Desk"), 1);
    EXPECT_EQ(answer(sim, 5, 43, "0001000100010002000300040005"), 1);
    // A settings record of 142 characters (141 is one short above) is still refused by a repeater.
    EXPECT_EQ(answer(sim, 5, 19, std::string(142, '0')), 0);
    EXPECT_EQ(repeater.Config.RepeaterText, "Front desk");
    EXPECT_EQ(repeater.Config.Peers.at(1).Words[4], 5);
}

TEST(SimDecodeTest, TheStateFilesCommandsRebuildTheDecodedConfiguration)
{
    PanelSim sim(corvex::testing::SampleSimNetwork());
    answer(sim, 1, 3, "\x04");
    answer(sim, 1, 20, localInput("044"));
    // The bytes 00 05 10 become device 5 of loop 0 with code 0x10, as checked after the replay.
    answer(sim, 1, 22, std::string("\x00\x05\x10", 3));
    // This command ends program mode, so the replay must leave the panel out of it.
    answer(sim, 1, 4, std::string(1, '\0'));
    SimNetwork copy = sim.Network;
    for (SimPanel& p : copy.Panels)
        p.Config = SimConfig{};
    ReplayConfiguration(copy, sim.SetCommands);
    const SimConfig& config = copy.Find(1)->Config;
    EXPECT_EQ(config.LocalInputs.at(2).Zone, 44);
    EXPECT_EQ(config.Loops.at(0).Devices.at(5).Code, 0x10);
    EXPECT_FALSE(copy.Find(1)->InProgramMode);
}

} // namespace
} // namespace corvex::sim
