// What a read-back keeps of a panel's numbers that only other numbers of the record judge: a
// cause-and-effect record listing more entries than its lists hold, and a sensor mode outside
// what its type knows beside a sensitivity that mode would judge. Against the simulated panel in
// the real wire format, into a new project; the project saved opens with the full check
// changing nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/CESettings.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

constexpr int32_t Address = 7;

struct ReadBackRanges : ::testing::Test {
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
        panels.Network.CableAddress = Address;
        panels.Network.Panels.push_back(testing::ConfiguredSimPanel(Address));
        port.open();
    }
    sim::SimPanel& panel() { return panels.Network.Panels.front(); }
    const std::vector<std::string>& lines() const { return *commands.ErrorList; }
    std::string list() const { return ::testing::PrintToString(lines()); }
    bool anyLine(const std::vector<std::string>& words) const
    {
        return std::any_of(lines().begin(), lines().end(), [&](const std::string& line) {
            return std::all_of(words.begin(), words.end(),
                               [&](const std::string& word) { return line.find(word) != std::string::npos; });
        });
    }
};

// The action's causes run one and two past what its lists hold (3,660: loop points, channels,
// zones, panel I/O, group and time causes): what fits is read and the record kept, the entries
// after it counted absent, and a line names the last cause sent and where the read stopped.
TEST_F(ReadBackRanges, AnActionListingMoreCausesThanItsListsHoldIsKeptWithWhatFits)
{
    constexpr int32_t CauseCapacity = 3660;
    sim::SimCERecord& action = panel().Config.CauseEffect[{1, 1}];
    ASSERT_FALSE(action.Causes.empty());
    const sim::SimCEEntry zone = action.Causes.front();
    action.Causes.assign(CauseCapacity + 2, zone);
    PanelUpload upload{commands};
    ASSERT_TRUE(upload.UploadNode(Address)) << list();

    const int32_t record = upload.FindActionByName("Sound Alarm");
    ASSERT_GE(record, 0) << "the action was lost\n" << list();
    const std::optional<testing::ActionSettings> stored = testing::ActionFieldsOf(*network.Actions, record);
    ASSERT_TRUE(stored);
    // Every cause read names the one zone, which the list holds; the two not read are absent.
    EXPECT_EQ(stored->AbsentCount, 2) << list();
    EXPECT_TRUE(anyLine({"Sound Alarm", "Last Cause 3661 put back to 3659", "2 entries after it not read"})) << list();
    EXPECT_FALSE(anyLine({"Invalid"})) << list();
    EXPECT_TRUE(project.SaveAndReopenUnchanged());
}

// A number of a cause-and-effect record outside what its field holds (the logic of every kind,
// an action's output type, a time cause's day, hour and minute) goes back to its field's default
// with one line naming what the panel sent, and the record is kept with the rest of what it sent.
TEST_F(ReadBackRanges, ACauseAndEffectNumberOutsideItsFieldIsPutBackWithALine)
{
    struct Case {
        int32_t kind;
        const char* name;
        int32_t logic;
        int32_t setting;
        bool timed;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {1, "Timed Alarm", 49, 4, true,
         {"Cause Logic 49 put back to -1", "Output Type 4 put back to -1", "Start Day 9 put back to 0",
          "Start Hour 24 put back to 0", "Start Minute 60 put back to 0"}},
        {2, "Night Disable", 5, 0, true,
         {"Cause Logic 5 put back to -1", "Start Day 9 put back to 0", "Start Hour 24 put back to 0",
          "Start Minute 60 put back to 0"}},
        {3, "Weekly Test", 8, 1, true,
         {"Cause Logic 8 put back to -1", "Start Day 9 put back to 0", "Start Hour 24 put back to 0",
          "Start Minute 60 put back to 0"}},
        {4, "Plant Group", 9, 7, false, {"Cause Logic 9 put back to -1"}},
        {6, "Day Mode", 5, 0, true,
         {"Cause Logic 5 put back to 0", "Start Day 9 put back to 0", "Start Hour 24 put back to 0",
          "Start Minute 60 put back to 0"}},
    };
    panel().ProtocolVersion = sim::BytesOf("5.0");
    int32_t number = 10;
    for (const Case& c : cases) {
        sim::SimCERecord r;
        r.Kind = c.kind;
        r.Name = c.name;
        r.RecordNumber = number;
        r.Logic = c.logic;
        r.Setting = c.setting;
        r.Options = 2;
        r.Duration = r.Delay = r.Tone = 0;
        r.Causes = {{4, {0, 6, Address, 0, 0}}};
        if (c.timed)
            r.Causes.push_back({58, {9, 24, 60, 0, 0}});
        panel().Config.CauseEffect[{c.kind, number++}] = r;
    }
    PanelUpload upload{commands};
    ASSERT_TRUE(upload.UploadNode(Address)) << list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& words : c.lines)
            EXPECT_TRUE(anyLine({c.name, words})) << words << "\n" << list();
    }
    EXPECT_FALSE(anyLine({"Invalid"})) << list();
    // Each record kept, holding its field's default where the panel sent a number outside.
    const std::optional<testing::ActionSettings> action =
        testing::ActionFieldsOf(*network.Actions, upload.FindActionByName("Timed Alarm"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->Operator, -1);
    EXPECT_EQ(action->OutputType, -1);
    EXPECT_EQ(action->StartDay, 0);
    EXPECT_EQ(action->StartHour, 0);
    const std::optional<testing::GroupSettings> group =
        testing::GroupFieldsOf(*network.Groups, upload.FindGroupByName("Plant Group"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Operator, -1);
    const std::optional<testing::ModeHeaderSettings> mode =
        testing::ModeHeaderFieldsOf(*network.ModeChanges, upload.FindModeChangeByName("Day Mode"));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Operator, 0);
    EXPECT_EQ(mode->StartMinute, 0);
    EXPECT_TRUE(project.SaveAndReopenUnchanged());
}

// A multi-sensor's mode word outside its modes goes back to the new device's mode, and the
// sensitivity beside it, sent in range, is kept as that mode reads it: only the mode is named.
TEST_F(ReadBackRanges, AModeOutsideItsRangeCostsTheModeAloneNotTheSensitivityItJudges)
{
    struct Case {
        bool day;
        const char* mode;
        const char* sensitivity;
    };
    for (const Case c : {Case{true, "Day Mode", "Day Sensitivity"}, Case{false, "Night Mode", "Night Sensitivity"}}) {
        SCOPED_TRACE(c.mode);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        commands.Network = &fresh.network;
        commands.ErrorList->clear();
        sim::SimPoint& point = panel().Config.Loops[0].Devices[1].Points[0];
        point = testing::SimPointOf(1, 2, "Office sensor", 55, 60);
        point.ActionMessage = 1;
        (c.day ? point.DayMode : point.NightMode) = 999;
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(Address)) << list();

        TNetNode& nodes = *fresh.network.Nodes;
        const int32_t node = nodes.PanelOfAddress(Address);
        const std::optional<int32_t> loop = nodes.Loops->LoopOf(node, 0);
        ASSERT_TRUE(loop);
        const std::optional<int32_t> device = nodes.Loops->Devices->DeviceAt(*loop, 1);
        ASSERT_TRUE(device);
        const std::optional<SubDeviceRef> stored = nodes.Loops->Devices->SubDevices->point(*device, 0);
        ASSERT_TRUE(stored);
        EXPECT_EQ(c.day ? stored->GetDayMode() : stored->GetNightMode(), 0);
        // 55 and 60 as mode 0 (multi) reads them: tenths of the stored hundredths.
        EXPECT_EQ(stored->GetDaySensitivity(), 550);
        EXPECT_EQ(stored->GetNightSensitivity(), 600);
        EXPECT_TRUE(anyLine({c.mode, "999"})) << list();
        EXPECT_FALSE(anyLine({c.sensitivity})) << list();
        EXPECT_TRUE(fresh.SaveAndReopenUnchanged());
    }
}

} // namespace
} // namespace corvex
