/*
 * Tests the panel form in both directions: ReadNodeForm turns a panel record into what the window
 * shows, and ApplyNodeForm writes a form back. FormOf builds the form from a stored record, adding
 * the event matrix and, for single-panel projects, the repeater rows. ContextOf builds what the
 * edit knows about the loaded record. ApplyNodeForm takes both, together with the fixture's shared
 * assigned-panel list and a silent prompt host that records each message and gives a set answer.
 * The tests check that an unchanged OK rewrites only known fields, that each refusal shows one
 * message and writes nothing, and that panel limits and project kinds are enforced.
 */
#include <gtest/gtest.h>

#include "editors/NodeForm.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/ExportSite.h"
#include "support/PanelRecords.h"
#include "support/SiteBuilder.h"

#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// What the window shows for a panel: the record's values and the response rows.
NodeForm FormOf(TNetwork& network, int32_t record, bool vireo, bool single)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<NodeRecord> panel = nodes.at(record);
    EXPECT_TRUE(panel);
    if (!panel)
        return NodeForm{};
    // ReadNodeForm decodes the record's own fields. The event matrix is read separately against
    // the whole network, using this panel's stored network address.
    NodeForm form = ReadNodeForm(panel->Bytes(), vireo);
    const RecordBuffer copy = panel->Bytes();
    form.Matrix = ReadEventMatrix(network, copy, copy.getInt16(NodeField::NetworkAddress));
    if (single)
        ReadRepeaters(network, record, form);
    return form;
}

NodeOkContext ContextOf(TNetwork& network, int32_t record, bool vireo, bool single)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<NodeRecord> panel = nodes.at(record);
    EXPECT_TRUE(panel);
    NodeOkContext c;
    c.NodeRecord = record;
    if (!panel)
        return c;
    // The loaded address lets ApplyNodeForm notice a changed address. The refusal test below
    // relies on this when the user declines the change.
    c.LoadedAddress = panel->GetNetworkAddress();
    // The protocol letter becomes a one-character string, e.g. 'H' becomes "H", the same form as a
    // new panel's ProtocolText.
    c.ProtocolText = std::string(1, panel->GetProtocol());
    c.VireoFlag = vireo;
    c.SinglePanel = single;
    c.PointsUsed = panel->GetPointsInUse();
    c.IOModuleCount = panel->GetIOModuleCount();
    return c;
}

class NodeOk : public ::testing::Test {
protected:
    ScratchNetwork scratch;
    SilentModelHost prompts;
    AssignedPanelList assigned;
    TNetwork& network() { return scratch.network; }
};

TEST_F(NodeOk, LoadAndOkWithoutChangesKeepsEveryRecordOfEveryKind)
{
    const std::vector<int32_t> records = AddEveryPanelKind(network(), 0);
    ASSERT_EQ(records.size(), EveryPanelKind().size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PanelKind& p = EveryPanelKind()[i];
        // Snapshots are taken of this panel's bytes and of every record, so the panel and all
        // other records can be compared separately.
        const auto before = PanelRecordBytes(network(), records[i]);
        const auto others = AllNodeRecords(network());
        const NodeForm form = FormOf(network(), records[i], p.vireo, false);
        const NodeOkOutcome out =
            ApplyNodeForm(network(), form, ContextOf(network(), records[i], p.vireo, false), assigned, prompts);
        ASSERT_TRUE(out.ok()) << p.letter;
        EXPECT_TRUE(prompts.messages.empty()) << p.letter;
        // Fields that every OK writes, even with no changes, are left out of the byte comparison
        // for this panel kind.
        const std::vector<Span> excepted = FieldsEveryOkSets(p);
        ExpectSameExcept(before, PanelRecordBytes(network(), records[i]), excepted, p.letter);
        auto othersAfter = AllNodeRecords(network());
        // The edited panel's old bytes are put back into the after list, so the comparison checks
        // only the other records.
        othersAfter[static_cast<std::size_t>(records[i])] = others[static_cast<std::size_t>(records[i])];
        EXPECT_EQ(othersAfter, others) << p.letter;
    }
}

TEST_F(NodeOk, SinglePanelWithRepeatersKeepsRecordAndChannels)
{
    // Starts a fresh scratch network. This test passes single = true to FormOf and ContextOf.
    ASSERT_TRUE(scratch.Renew(true));
    const int32_t n = AddPanel(network(), "Primo", "H", 1, 1);
    ASSERT_GE(n, 0);
    TNetNode& nodes = *network().Nodes;
    const std::optional<int32_t> moduleFirst = nodes.Modules->FirstModuleOf(n);
    ASSERT_TRUE(moduleFirst);
    const int32_t module = *moduleFirst;
    TIOChannel& channels = *nodes.Modules->Channels;
    // Channels are numbered from 1 and the form's repeater slots from 0, so channel 3 shows up as
    // RepeaterFitted[2] and RepeaterText[2].
    ASSERT_TRUE(channels.UpdateChannel(module, 3, [](RecordBuffer& b) {
        IOChannelSetters::SetRepeaterFitted(b, 1);
        IOChannelSetters::SetChannelName(b, "Gatehouse");
    }));
    ASSERT_TRUE(nodes.UpdateNode(n, [&](RecordBuffer& bytes) {
        bytes.setInt16(NodeField::DefaultVolume, 85);
        bytes.setInt16(NodeField::FireTone, 4);
    }));

    // Collects the bytes of channels 1 to 16 that exist, to prove an unchanged OK leaves the
    // channels alone.
    auto channelBytes = [&] {
        std::vector<std::vector<uint8_t>> all;
        for (int32_t k = 1; k <= 16; ++k)
            if (const std::optional<IOChannelRecord> record = channels.ChannelRecordOf(module, k))
                all.push_back(record->Bytes().bytes());
        return all;
    };
    const auto channelsBefore = channelBytes();
    const auto before = PanelRecordBytes(network(), n);
    NodeForm form = FormOf(network(), n, false, true);
    EXPECT_TRUE(form.RepeaterFitted[2]);
    EXPECT_EQ(form.RepeaterText[2], "Gatehouse");
    ASSERT_TRUE(ApplyNodeForm(network(), form, ContextOf(network(), n, false, true), assigned, prompts).ok());
    // A single panel's OK stores its sounder pattern as 16.
    ExpectSameExcept(before, PanelRecordBytes(network(), n), {{NodeField::SounderPattern, 2}, {NodeField::VirtualNodeHost, 4}},
                     "single panel");
    EXPECT_EQ(channelBytes(), channelsBefore);

    // Slot 5 is channel 6, which the second OK must mark as fitted and name.
    form.RepeaterFitted[5] = true;
    form.RepeaterText[5] = "Car park";
    ASSERT_TRUE(ApplyNodeForm(network(), form, ContextOf(network(), n, false, true), assigned, prompts).ok());
    const std::optional<IOChannelRecord> six = channels.ChannelRecordOf(module, 6);
    ASSERT_TRUE(six);
    EXPECT_EQ(six->GetRepeaterFitted(), 1);
    EXPECT_EQ(six->GetChannelName(), "Car park");
}

TEST_F(NodeOk, RefusalsWriteNothingAndANewPanelIsAddedOnce)
{
    for (int16_t a = 1; a <= 3; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    const int32_t countBefore = network().NodeCount;
    NodeForm form;
    form.PanelName = "New one";
    form.Address = 7;
    form.LoopChoice = 0;
    // Start and end are both 8:00, which fails the start-before-end check. Index 2 reports as
    // Tuesday and index 4 as Thursday, and both bad days are reported in one OK.
    form.Days[2] = {8, 0, 8, 0};
    form.Days[4] = {8, 0, 8, 0};
    NodeOkContext c;
    c.NewPanel = true;
    c.ProtocolText = "H";
    EXPECT_EQ(ApplyNodeForm(network(), form, c, assigned, prompts).Refusal, NodeOkRefusal::DayTimes);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, "Tuesday Start time must be before End time");
    EXPECT_EQ(prompts.messages[1].text, "Thursday Start time must be before End time");
    // A refused OK must not add the new panel.
    EXPECT_EQ(network().NodeCount, countBefore);

    // With the day times cleared, the same form is accepted and the panel is added exactly once.
    form.Days = {};
    const NodeOkOutcome out = ApplyNodeForm(network(), form, c, assigned, prompts);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(network().NodeCount, countBefore + 1);
    const std::optional<NodeRecord> panel7 = network().Nodes->at(network().Nodes->PanelOfAddress(7));
    ASSERT_TRUE(panel7);
    EXPECT_EQ(panel7->GetName(), "New one");

    // Other refusals, each with its message and nothing written.
    struct Case {
        const char* name;
        std::function<void(NodeForm&, NodeOkContext&)> change;
        NodeOkRefusal refusal;
        const char* text;
    } cases[] = {
        {"first end without last", [](NodeForm& f, NodeOkContext&) { f.ClassBFirst = 2; }, NodeOkRefusal::ClassB,
         ClassBInvalidMessage},
        {"no address", [](NodeForm& f, NodeOkContext&) { f.Address.reset(); }, NodeOkRefusal::Address,
         InvalidAddressMessage},
        {"address change cancelled", [](NodeForm& f, NodeOkContext&) { f.Address = 9; }, NodeOkRefusal::AddressKept,
         AddressChangedMessage},
    };
    const int32_t edited = out.NodeRecord;
    for (const Case& k : cases) {
        const auto all = AllNodeRecords(network());
        NodeForm f = FormOf(network(), edited, false, false);
        NodeOkContext ctx = ContextOf(network(), edited, false, false);
        k.change(f, ctx);
        prompts.messages.clear();
        // A false answer cancels the address-change prompt, so the changed address 9 gives
        // AddressKept.
        prompts.answer = false;
        EXPECT_EQ(ApplyNodeForm(network(), f, ctx, assigned, prompts).Refusal, k.refusal) << k.name;
        ASSERT_EQ(prompts.messages.size(), 1u) << k.name;
        EXPECT_EQ(prompts.messages[0].text, k.text) << k.name;
        EXPECT_EQ(all, AllNodeRecords(network())) << k.name;
    }
}

TEST_F(NodeOk, AtTheLimitANewPanelIsRefusedAndNoRecordChanges)
{
    // Fills the network up to MaxNodeCount panels, at addresses 1 to MaxNodeCount.
    for (int16_t a = 1; a <= MaxNodeCount; ++a)
        ASSERT_GE(AddPanel(network(), "P", "0", 0, a), 0);
    const auto all = AllNodeRecords(network());
    NodeForm form;
    form.Address = 12;
    form.LoopChoice = 0;
    NodeOkContext c;
    c.NewPanel = true;
    c.ProtocolText = "H";
    EXPECT_EQ(ApplyNodeForm(network(), form, c, assigned, prompts).Refusal, NodeOkRefusal::PanelLimit);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, PanelLimitMessage);
    // The record count stays at the limit, proving that no record was added before the refusal.
    EXPECT_EQ(network().Nodes->RecordCount(), MaxNodeCount);
    EXPECT_EQ(all, AllNodeRecords(network()));
}

TEST_F(NodeOk, OpenEndsSpreadOverTheNetworkAndVirtualNodeIsListedOnce)
{
    for (int16_t a = 1; a <= 5; ++a)
        ASSERT_GE(AddPanel(network(), "P" + std::to_string(a), "H", 2, a), 0);
    const int32_t fifth = network().Nodes->PanelOfAddress(5);
    ASSERT_GE(fifth, 0);
    NodeForm form = FormOf(network(), fifth, false, false);
    // Class B first 0 and last 2 are written to every live panel, not just the one being edited,
    // as the loop below checks.
    form.ClassBFirst = 0;
    form.ClassBLast = 2;
    form.VirtualNode = true;
    form.AssignedPanel = 3;
    form.ModemFitted = false;
    // Applying twice still leaves one entry {5, 3} in the assigned list: panel address 5 with
    // assigned panel 3.
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_TRUE(ApplyNodeForm(network(), form, ContextOf(network(), fifth, false, false), assigned, prompts).ok());
    EXPECT_EQ(assigned, (AssignedPanelList{{5, 3}}));
    TNetNode& nodes = *network().Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    for (const int32_t n : nodes.LivePanels()) {
        ASSERT_TRUE(nodes.at(n));
        EXPECT_EQ(nodes.at(n)->Bytes().getInt32(NodeField::ClassBFirst), 0) << n;
        EXPECT_EQ(nodes.at(n)->Bytes().getInt32(NodeField::ClassBLast), 2) << n;
    }
    ASSERT_TRUE(nodes.at(fifth));
    EXPECT_EQ(nodes.at(fifth)->Bytes().getByte(NodeField::OemVirtualNode), 1);
    EXPECT_EQ(nodes.at(fifth)->Bytes().getInt32(NodeField::VirtualNodeHost), 3);
    // With the modem not fitted, the stored modem number is empty.
    EXPECT_EQ(nodes.at(fifth)->Bytes().getString(NodeField::ModemNumber, NodeSetters::PhoneCapacity()), "");
    // The own address's masks are never touched.
    form.Matrix[5] = EventCells{};
    const uint16_t own = nodes.at(fifth)->Bytes().getUInt16(NodeField::EventMasks + 8);
    ASSERT_TRUE(ApplyNodeForm(network(), form, ContextOf(network(), fifth, false, false), assigned, prompts).ok());
    ASSERT_TRUE(nodes.at(fifth));
    EXPECT_EQ(nodes.at(fifth)->Bytes().getUInt16(NodeField::EventMasks + 8), own);
}

TEST(NodeFormLoad, DamagedValuesLoadClampedOrUnselected)
{
    RecordBuffer r(NodeRecordSize);
    // Address 200, hour 25, minute 61, ringing mode 7 and the other values below are out of range,
    // to show how each is loaded.
    r.setInt16(NodeField::NetworkAddress, 200);
    r.setInt16(NodeField::OldDayNightTimes, 25);
    r.setInt16(NodeField::OldDayNightTimes + 2, 61);
    r.setInt16(NodeField::RingingMode, 7);
    NodeSetters::SetLoopCountField(r, 3);
    r.setInt16(NodeField::DefaultVolume, 102);
    r.setInt16(NodeField::FireTone, 0);
    r.setUInt16(NodeField::FirstZoneLed, 16);
    r.setUInt16(NodeField::ZoneIndicatorSetting, 5);
    r.setString(NodeField::Level2Code, 4, "9999");
    const NodeForm f = ReadNodeForm(r, false);
    EXPECT_FALSE(f.Address);
    // A time shows as stored: the window names it at OK if the user types into it.
    EXPECT_EQ(f.Days[0].StartHour, 25);
    EXPECT_EQ(f.Days[0].StartMinute, 61);
    // Ringing mode 7 loads as 2.
    EXPECT_EQ(f.RingMode, 2);
    // Loop count 3 gives no loop selection (-1). Volume 102 and fire tone 0 load as unselected.
    EXPECT_EQ(f.LoopChoice, -1);
    EXPECT_FALSE(f.DefaultVolume);
    EXPECT_FALSE(f.Tones[0]);
    // First zone LED 16 loads as zone button 1.
    EXPECT_EQ(f.ZoneButton, 1);
    EXPECT_FALSE(f.ZoneIndicatorSetting);
    // Level 2 code "9999" has no selectable digits, so all four slots load as -1.
    EXPECT_EQ(f.Level2, (std::array<int32_t, 4>{-1, -1, -1, -1}));
}

} // namespace

TEST_F(NodeOk, ANewPanelOfAFamilyTheProjectCannotHoldIsRefusedAndNoRecordChanges)
{
    // One H panel exists, so the records compared after each refusal are not empty.
    ASSERT_GE(AddPanel(network(), "P", "H", 2, 1), 0);
    const auto all = AllNodeRecords(network());
    const struct {
        bool zephra;
        const char* letter;
    } refused[] = {{false, "U"}, {true, "H"}, {true, "A"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.letter) + (r.zephra ? " in a Rorez project" : " in a project of the first kind"));
        // The project kind is converted before each case, so each letter is tried against the kind
        // named in the trace.
        network().ConvertProjectKind(r.zephra);
        NodeForm form;
        form.PanelName = "New one";
        form.Address = 12;
        form.LoopChoice = 0;
        NodeOkContext c;
        c.NewPanel = true;
        c.ProtocolText = r.letter;
        prompts.messages.clear();
        EXPECT_EQ(ApplyNodeForm(network(), form, c, assigned, prompts).Refusal, NodeOkRefusal::PanelFamily);
        ASSERT_EQ(prompts.messages.size(), 1u);
        // rfind(..., 0) == 0 checks that the message starts with this text, whatever reason
        // follows the "\r".
        EXPECT_EQ(prompts.messages[0].text.rfind("Unable to add Panel\r", 0), 0u) << prompts.messages[0].text;
        EXPECT_EQ(all, AllNodeRecords(network()));
    }
}
