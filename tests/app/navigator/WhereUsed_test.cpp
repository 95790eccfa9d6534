#include <gtest/gtest.h>

#include <algorithm>

#include "app/navigator/ContentList.h"
#include "app/navigator/Navigator.h"
#include "app/navigator/WhereUsed.h"
#include "model/ModelHost.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/CESettings.h"
#include "support/ContentRows.h"
#include "support/ListSite.h"
#include "support/NavigatorSiteTest.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string whereUsedKey(char letter, int64_t record)
{
    return std::string(1, letter) + std::to_string(record);
}

// Every entry of the small site refers to each of its points, channels and panel I/O points.
const std::vector<std::string> SiteEntryKinds = {"Action - Evacuate all", "Group - Stairs", "Area - East wing",
                                                 "Disablement - Night works", "Test Mode - Weekly test",
                                                 "Mode - Day mode"};
const std::vector<std::string> SiteEntryKeys = {"G0", "y0", "x0", "F0", "g0", "10"};

// The same entries as a device or module lists them, behind its point or channel.
std::vector<std::string> siteLines(const std::string& prefix)
{
    return {prefix + " - Action - Evacuate all", prefix + " - Disablement - Night works",
            prefix + " - Test Mode - Weekly test", prefix + " - Mode - Day mode", prefix + " - Group - Stairs",
            prefix + " - Area - East wing"};
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class WhereUsedTest : public NavigatorSiteTest {
protected:
    void SetUp() override
    {
        NavigatorSiteTest::SetUp();
        buildSite();
    }
    int32_t addAction(const std::string& name, std::initializer_list<double> causePoints,
                      std::initializer_list<double> causeChannels = {}, std::initializer_list<double> effectChannels = {})
    {
        const int32_t action = AddEmptyAction(network, name);
        EXPECT_TRUE(EditEntryBytes(*network.Actions, action, [&](RecordBuffer& b) {
            SetListSlots(b, ActionFieldAt::InLoopPoints, causePoints);
            SetListSlots(b, ActionFieldAt::InIOChannels, causeChannels);
            SetListSlots(b, ActionFieldAt::OutIOChannels, effectChannels);
        }));
        return action;
    }
};

TEST_F(WhereUsedTest, AnItemListsItsEntriesByKindOnceEach)
{
    // The site's action holds each item in its cause and its effect lists: listed once.
    for (const std::string& item : {whereUsedKey('E', site.site.subDevices.at(1)), whereUsedKey('I', site.site.channels.at(0)),
                                    whereUsedKey('p', site.site.localIO.at(0))}) {
        SCOPED_TRACE(item);
        const WhereUsedReport report = SearchWhereUsed(network, item);
        EXPECT_EQ(report.Letter, item.front());
        EXPECT_EQ(report.Header, WhereUsedHeaderText);
        EXPECT_EQ(report.Lines, SiteEntryKinds);
        EXPECT_EQ(report.Keys, SiteEntryKeys);
    }
    // Nothing uses the item, or the key leads to no search.
    for (const std::string& item : {std::string("E1"), std::string("B0"), std::string("C0"), std::string("G0"),
                                    std::string("E"), std::string(""), std::string("D999"), std::string("p99999")}) {
        SCOPED_TRACE(item);
        const WhereUsedReport report = SearchWhereUsed(network, item);
        EXPECT_FALSE(report.Found());
        EXPECT_TRUE(report.Keys.empty());
    }
}

TEST_F(WhereUsedTest, ADeviceListsEachPointsEntriesAndItsSensorRanges)
{
    TNetNode& nodes = *network.Nodes;
    const int32_t panel = site.site.panels.at(0); // network address 1
    // The zone controller (address 4) has three points; one action uses its second.
    const int32_t second = addAction("Second point", {52});
    // A two-point duct sensor at address 20, inside two ranges of one mode change, at the start
    // of a range of another whose end lies below it, and beside ranges of another loop or panel.
    const std::optional<int32_t> duct = nodes.AddDevice(panel, 0, 17, 20, 1, "Duct");
    ASSERT_TRUE(duct);
    const int32_t spanning = AddEmptyModeChange(network, "Spanning");
    ASSERT_GE(AddSensorRange(network, spanning, 1, 0, 15, 25), 0);
    ASSERT_GE(AddSensorRange(network, spanning, 1, 0, 18, 22), 0);
    const int32_t starting = AddEmptyModeChange(network, "Starting");
    ASSERT_GE(AddSensorRange(network, starting, 1, 0, 20, 3), 0);
    const int32_t elsewhere = AddEmptyModeChange(network, "Elsewhere");
    ASSERT_GE(AddSensorRange(network, elsewhere, 1, 1, 15, 25), 0);
    ASSERT_GE(AddSensorRange(network, elsewhere, 2, 0, 15, 25), 0);

    struct Case {
        std::string key;
        std::vector<std::string> lines;
        std::vector<std::string> keys;
    } cases[] = {
        {"D3", concat({siteLines("Address 4.00"), {"Address 4.01 - Action - Second point"}}),
         {"G0", "F0", "g0", "10", "y0", "x0", whereUsedKey('G', second)}},
        // The photo sensor at address 1 lies in the site's mode change range 1..2.
        {"D0", concat({siteLines("Address 1.00"), {"Mode - Day mode"}}), {"G0", "F0", "g0", "10", "y0", "x0", "10"}},
        {whereUsedKey('D', *duct), {"Mode - Spanning", "Mode - Starting"}, {whereUsedKey('1', spanning), whereUsedKey('1', starting)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const WhereUsedReport report = SearchWhereUsed(network, c.key);
        EXPECT_EQ(report.Header, WhereUsedHeaderText);
        EXPECT_EQ(report.Lines, c.lines);
        EXPECT_EQ(report.Keys, c.keys);
    }
}

TEST_F(WhereUsedTest, AModuleListsTheEntriesOfItsChannels)
{
    const int32_t module = 0; // the small site's general module: its channels 1 and 2 are used
    const int32_t both = addAction("Channels", {}, {double(ChannelRecord(network, module, 3))},
                                   {double(ChannelRecord(network, module, 12))});
    const WhereUsedReport report = SearchWhereUsed(network, whereUsedKey('H', module));
    EXPECT_EQ(report.Header, WhereUsedModuleHeaderText);
    EXPECT_EQ(report.Lines, concat({siteLines("Channel 01"), siteLines("Channel 02"),
                                    {"Channel 03 - Action - Channels", "Channel 12 - Action - Channels"}}));
    EXPECT_EQ(report.Keys.size(), 14u);
    EXPECT_EQ(report.Keys.back(), whereUsedKey('G', both));
    EXPECT_FALSE(SearchWhereUsed(network, "H1").Found()); // the mimic module's channels are unused
}

// A window that records what the command asks of it.
class RecordingWindow : public WhereUsedWindow {
public:
    std::string CommandRowKey() const override { return listKey; }
    std::string SelectedTreeKey() const override { return treeKey; }
    void ShowWhereUsedList(const std::string& header, const std::vector<std::string>& lines) override
    {
        calls.push_back("list:" + header + ":" + std::to_string(lines.size()));
    }
    void SetUsedInCauseAndEffect() override { calls.push_back("used"); }
    void RestoreInputAction() override { calls.push_back("restore"); }

    std::string listKey;
    std::string treeKey;
    std::vector<std::string> calls;
};

TEST_F(WhereUsedTest, CommandReportsOrTellsTheEditor)
{
    RecordingWindow window;
    WhereUsedCommand command(network, window);
    const std::string point = whereUsedKey('E', site.site.subDevices.at(1));
    const std::string reportCall = std::string("list:") + WhereUsedHeaderText + ":6";
    struct Case {
        const char* name;
        std::string listKey, treeKey;
        bool show;
        bool found;
        std::vector<std::string> calls;
    } cases[] = {
        // The selected row of the content list goes before the navigator's node.
        {"row, report", point, "B0", true, true, {reportCall}},
        {"node, report", "", point, true, true, {reportCall}},
        {"point, silent", point, "", false, true, {"restore", "used"}},
        {"device, silent", "D3", "", false, true, {"used"}},
        {"module, silent", "H0", "", false, true, {}},
        // Nothing uses it: no report and nothing for the editor, whatever the flag.
        {"unused, report", "E1", "", true, false, {}},
        {"panel", "", "B0", true, false, {}},
        {"nothing selected", "", "", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.listKey = c.listKey;
        window.treeKey = c.treeKey;
        window.calls.clear();
        command.WhereUsedKeys = {"stale"};
        command.ShowWhereUsedReport = c.show;
        EXPECT_EQ(command.ShowWhereUsed(), c.found);
        EXPECT_EQ(window.calls, c.calls);
        EXPECT_EQ(command.WhereUsedKeys.empty(), !c.found);
        EXPECT_EQ(command.ShowWhereUsedReport, c.show);
    }

    // The menu items and the shortcut always report; RunWhereUsed sets the flag it is given.
    window.listKey = point;
    using Handler = void (WhereUsedCommand::*)();
    for (const Handler handler : {&WhereUsedCommand::mnuWhereUsedClick, &WhereUsedCommand::mnuPopListWhereUsedClick,
                                  &WhereUsedCommand::mnuPopTreeWhereUsedClick, &WhereUsedCommand::actWhereUsedShortcut}) {
        window.calls.clear();
        command.ShowWhereUsedReport = false;
        (command.*handler)();
        EXPECT_TRUE(command.ShowWhereUsedReport);
        EXPECT_EQ(window.calls, std::vector<std::string>{reportCall});
    }
    window.calls.clear();
    command.RunWhereUsed(false);
    EXPECT_FALSE(command.ShowWhereUsedReport);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"restore", "used"}));
    EXPECT_EQ(command.WhereUsedKeys, SiteEntryKeys);
}

TEST_F(WhereUsedTest, ContentListRowsComeFromTheSearch)
{
    RecordingWindow window;
    WhereUsedCommand command(network, window);
    command.ShowWhereUsedReport = true;
    ContentOptions options;
    options.WhereUsed = command.ListSearch();

    const std::string heat = whereUsedKey('E', site.site.subDevices.at(1));
    ContentView view = RefreshContentView(network, heat, true, options);
    std::vector<std::string> rows = RowLines(view);
    rows.erase(rows.begin());
    EXPECT_EQ(rows, (std::vector<std::string>{"s0 | Evacuate all | 13 |", "}0 | Stairs | 54 |", "#0 | East wing | 52 |",
                                              "t0 | Night works | 14 |", "u0 | Weekly test | 20 |",
                                              "{0 | Day mode | 59 |"}));
    // The list's search is silent and keeps its keys as the window's.
    EXPECT_FALSE(command.ShowWhereUsedReport);
    EXPECT_EQ(command.WhereUsedKeys, SiteEntryKeys);
    EXPECT_TRUE(window.calls.empty());

    // A one-point device in a sensor range of the mode change that also uses its point shows
    // that mode change once.
    view = RefreshContentView(network, "D0", true, options);
    rows = RowLines(view);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "{0 | Day mode | 59 |"), 1);
    EXPECT_EQ(rows.size(), 7u);

    view = RefreshContentView(network, whereUsedKey('I', site.site.channels.at(0)), true, options);
    EXPECT_EQ(RowLines(view).back(), "10 | Day mode | 59 |");
    EXPECT_TRUE(window.calls.empty());
}

} // namespace
