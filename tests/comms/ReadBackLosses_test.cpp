// What one number a panel sends out of place costs a read-back: the record or entry it names
// and no more. A cause-and-effect record whose first entry comes after its last keeps its name
// and header; a mask entry naming no panel is left out alone; a record count no panel holds is
// read up to what the panel answers; entries past what the panel holds are not asked over and
// over; and identical lines are given once with their count. Against the simulated panel in the
// real wire format, its replies changed on the way (sim::SimFieldText); each read that succeeds
// leaves a project that saves and opens again with the full check changing nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "model/NodeFields.h"
#include "model/NodeIdentityView.h"
#include "model/VAction.h"
#include "model/VGroup.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/CESettings.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

constexpr int32_t LossesAddress = 7;
constexpr int32_t CauseCommand = 37;
constexpr int32_t RecordCommand = 36;

template <class Value>
int32_t lossesHeldSlots(const std::vector<Value>& slots)
{
    return static_cast<int32_t>(std::count_if(slots.begin(), slots.end(), [](Value v) { return v >= 0; }));
}

struct ReadBackLosses : ::testing::Test {
    VirtualClock clock;
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    testing::ReadBackProject project{false};
    TNetwork& network = project.network;

    void SetUp() override
    {
        ASSERT_TRUE(project.created);
        commands.Network = &network;
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        panels.Network.CableAddress = LossesAddress;
        panels.Network.Panels.push_back(testing::ConfiguredSimPanel(LossesAddress));
        port.open();
    }
    sim::SimPanel& panel() { return panels.Network.Panels.front(); }
    const std::vector<std::string>& lines() const { return *commands.ErrorList; }
    std::string list() const { return ::testing::PrintToString(lines()); }
    int32_t linesWith(const std::vector<std::string>& words) const
    {
        return static_cast<int32_t>(std::count_if(lines().begin(), lines().end(), [&](const std::string& line) {
            return std::all_of(words.begin(), words.end(),
                               [&](const std::string& word) { return line.find(word) != std::string::npos; });
        }));
    }
    // A read into a fresh project that succeeds, no line saying a reply was unusable, and the
    // project saved opening again unchanged.
    bool readWhole(PanelUpload& upload)
    {
        const bool read = upload.UploadNode(LossesAddress);
        EXPECT_TRUE(read) << list();
        EXPECT_EQ(linesWith({"Invalid"}), 0) << list();
        EXPECT_EQ(linesWith({"configuration invalid"}), 0) << list();
        EXPECT_TRUE(project.SaveAndReopenUnchanged());
        return read;
    }
};

// The panel's first record is the action (its causes 0 and 1, its effects 0 and 1), the second
// the group (its cause 2). A range whose first entry comes after its last, on either side of
// either kind, costs that side's entries: the record is kept with its name, its header and its
// other side, and one line names the panel, the record and the range sent.
TEST_F(ReadBackLosses, ARecordWhoseFirstEntryComesAfterItsLastKeepsItsNameAndHeader)
{
    struct Case {
        int32_t record;
        std::size_t firstAt;
        const char* first;
        std::size_t lastAt;
        const char* last;
        const char* line;
    };
    const Case cases[] = {
        {0, 65, "000002", 71, "000001", "Cause & Effect 0. Sound Alarm: First Cause 2 comes after Last Cause 1"},
        {0, 65, "999998", 71, "000001", "Cause & Effect 0. Sound Alarm: First Cause 999998 comes after Last Cause 1"},
        {0, 77, "000002", 83, "000001", "Cause & Effect 0. Sound Alarm: First Effect 2 comes after Last Effect 1"},
        {0, 77, "999998", 83, "000001", "Cause & Effect 0. Sound Alarm: First Effect 999998 comes after Last Effect 1"},
        {1, 65, "000003", 71, "000002", "Cause & Effect 1. Panel Group: First Cause 3 comes after Last Cause 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        commands.Network = &fresh.network;
        commands.ErrorList->clear();
        panel().FieldTexts = {{RecordCommand, {0, c.record}, c.firstAt, c.first},
                              {RecordCommand, {0, c.record}, c.lastAt, c.last}};
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(LossesAddress)) << list();
        EXPECT_EQ(linesWith({"Invalid"}), 0) << list();
        EXPECT_EQ(linesWith({"Node 7 ", c.line}), 1) << list();
        const bool causes = c.firstAt == 65;
        if (c.record == 0) {
            const std::optional<testing::ActionSettings> action =
                testing::ActionFieldsOf(*fresh.network.Actions, upload.FindActionByName("Sound Alarm"));
            ASSERT_TRUE(action) << "the action was lost\n" << list();
            EXPECT_EQ(action->Operator, 2);
            EXPECT_EQ(action->OutputType, 1);
            // A zone cause and a group cause; a sounder and a panel output as effects.
            EXPECT_EQ(lossesHeldSlots(action->InZones), causes ? 0 : 1);
            EXPECT_EQ(lossesHeldSlots(action->OutLoopPoints), causes ? 1 : 0);
            EXPECT_EQ(lossesHeldSlots(action->OutPanelIO), causes ? 1 : 0);
        } else {
            const std::optional<testing::GroupSettings> group =
                testing::GroupFieldsOf(*fresh.network.Groups, upload.FindGroupByName("Panel Group"));
            ASSERT_TRUE(group) << "the group was lost\n" << list();
            EXPECT_EQ(group->Operator, 2);
            EXPECT_EQ(group->GroupNumber, 7);
            EXPECT_EQ(lossesHeldSlots(group->InZones), 0);
        }
        EXPECT_TRUE(fresh.SaveAndReopenUnchanged());
    }
}

// The panel's mask entries 0 and 1 are its masks for panels 1 and 2. An entry whose index names
// no panel 1-64 is left out with a line naming the index, and the next entry is read.
TEST_F(ReadBackLosses, AMaskEntryNamingNoPanelIsLeftOutAloneWithALine)
{
    struct Case {
        const char* index;
        const char* line;
    };
    const Case cases[] = {
        {"-001", "Net Interface Index -1 (panel 0) is outside panels 1-64: the entry was left out"},
        {"  -1", "Net Interface Index -1 (panel 0) is outside panels 1-64: the entry was left out"},
        {" -99", "Net Interface Index -99 (panel -98) is outside panels 1-64: the entry was left out"},
        {"0064", "Net Interface Index 64 (panel 65) is outside panels 1-64: the entry was left out"},
        {"9999", "Net Interface Index 9999 (panel 10000) is outside panels 1-64: the entry was left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        commands.Network = &fresh.network;
        commands.ErrorList->clear();
        panel().FieldTexts = {{44, {0}, 1, c.index}};
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(LossesAddress)) << list();
        EXPECT_EQ(linesWith({"configuration invalid"}), 0) << list();
        EXPECT_EQ(linesWith({"Node 7 ", c.line}), 1) << list();
        TNetNode& nodes = *fresh.network.Nodes;
        const std::optional<NodeIdentityRecord> node = nodes.IdentityAt(nodes.PanelOfAddress(LossesAddress));
        ASSERT_TRUE(node);
        // Panel 2's masks read after the entry left out; panel 1's not taken from it.
        for (int32_t g = 0; g < NodeField::EventMaskGroups; ++g) {
            EXPECT_EQ(node->Bytes().getUInt16(NodeField::EventMaskAt(g, 2)), 21 + g) << "group " << g;
            EXPECT_NE(node->Bytes().getUInt16(NodeField::EventMaskAt(g, 1)), 11 + g) << "group " << g;
        }
        EXPECT_TRUE(fresh.SaveAndReopenUnchanged());
    }
}

// A record count no panel holds (above 2,600, or below 0) says nothing of how many records the
// panel has: they are read until it answers no more, the one it refuses asked once, with a line
// naming the count and how many were read.
TEST_F(ReadBackLosses, ARecordCountNoPanelHoldsIsReadUpToWhatThePanelAnswers)
{
    struct Case {
        const char* count;
        const char* line;
    };
    const Case cases[] = {
        {"002601", "Cause & Effect Records 2601 is outside 0-2600, put back to 2600: records read until the "
                   "panel answered no more, 2 read"},
        {"-00001", "Cause & Effect Records -1 is outside 0-2600, put back to 2600: records read until the "
                   "panel answered no more, 2 read"},
        {"    -1", "Cause & Effect Records -1 is outside 0-2600, put back to 2600: records read until the "
                   "panel answered no more, 2 read"},
        {"999999", "Cause & Effect Records 999999 is outside 0-2600, put back to 2600: records read until the "
                   "panel answered no more, 2 read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        commands.Network = &fresh.network;
        commands.ErrorList->clear();
        panels.Requests.clear();
        panel().FieldTexts = {{5, {}, 143, c.count}};
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(LossesAddress)) << list();
        EXPECT_EQ(linesWith({"Node 7 ", c.line}), 1) << list();
        EXPECT_EQ(linesWith({"No data"}), 0) << list();
        EXPECT_GE(upload.FindActionByName("Sound Alarm"), 0) << list();
        EXPECT_GE(upload.FindGroupByName("Panel Group"), 0) << list();
        // The two records and the one after them the panel refuses, once.
        EXPECT_EQ(panels.CountRequests(RecordCommand), 3);
        EXPECT_TRUE(fresh.SaveAndReopenUnchanged());
    }
}

// The action says its causes run to 3,661 while the panel holds its entries 0 to 2: what fits
// the lists is kept as before, but the first entry the panel does not answer ends the causes;
// the rest are counted absent without being asked, in one line.
TEST_F(ReadBackLosses, EntriesPastWhatThePanelHoldsAreNotAsked)
{
    panel().FieldTexts = {{RecordCommand, {0, 0}, 71, "003661"}};
    PanelUpload upload{commands};
    ASSERT_TRUE(readWhole(upload));
    const std::optional<testing::ActionSettings> action =
        testing::ActionFieldsOf(*network.Actions, upload.FindActionByName("Sound Alarm"));
    ASSERT_TRUE(action) << list();
    EXPECT_EQ(linesWith({"Sound Alarm: Last Cause 3661 put back to 3659"}), 1) << list();
    EXPECT_EQ(linesWith({"Node 7 Cause & Effect 0. Sound Alarm: no data sent from panel for Cause 3; 3656 entries "
                         "after it, to Cause 3659, not asked, counted absent"}),
              1)
        << list();
    // Cause 3 unanswered, the 3,656 after it and the two past the lists.
    EXPECT_EQ(action->AbsentCount, 3659);
    // The action's causes 0 to 3 (3 asked again by the retries) and the group's cause 2: a few
    // requests, not thousands.
    EXPECT_LE(panels.CountRequests(CauseCommand), 12) << panels.CountRequests(CauseCommand);
    EXPECT_LE(static_cast<int32_t>(lines().size()), 10) << list();
}

// Lines a read writes alike are given once, where the first stood, with their count: the
// panel sends every cause entry as no entry at all.
TEST_F(ReadBackLosses, IdenticalLinesOfOneReadAreGivenOnceWithTheirCount)
{
    panel().FieldTexts = {{CauseCommand, {}, 1, "xxx"}};
    PanelUpload upload{commands};
    ASSERT_TRUE(upload.UploadNode(LossesAddress)) << list();
    EXPECT_EQ(linesWith({"Invalid CE Address data sent from panel. (3 times)"}), 1) << list();
    EXPECT_EQ(linesWith({"Invalid CE Address"}), 1) << list();
    EXPECT_TRUE(project.SaveAndReopenUnchanged());

    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> given;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a", "b"}, {"a", "b"}},
        {{"a", "b", "a", "a"}, {"a (3 times)", "b"}},
        {{"b", "a", "b", "a"}, {"b (2 times)", "a (2 times)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        // The lines before the read are not its own and stay as they were.
        std::vector<std::string> held = {"a", "a"};
        held.insert(held.end(), c.lines.begin(), c.lines.end());
        GiveRepeatedLinesOnce(held, 2);
        std::vector<std::string> expected = {"a", "a"};
        expected.insert(expected.end(), c.given.begin(), c.given.end());
        EXPECT_EQ(held, expected);
    }
}

} // namespace
} // namespace corvex
