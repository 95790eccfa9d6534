/*
 * Tests the navigator tree that a network model is turned into. RebuildNavigator fills a
 * NavigatorTree whose nodes are keyed by a kind letter and a record number, and the tests check
 * captions, image indexes, parents and sibling order against a site built by BuildNavigatorSite. A
 * RecordingObserver set on the tree logs what the view would hear: bulk resets, adds, changes,
 * removals and sorts. Other tests cover the repairs made while building, loops that load on first
 * selection, work stopped part way, the selection handler, TreeViewCompare's order, and the
 * record, path and menu helpers. Each NavigatorTest calls create() before building, and its
 * Navigator works over the fixture's network and tree.
 */
#include <gtest/gtest.h>

#include "app/navigator/ContentList.h"
#include "app/navigator/Navigator.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/ContentRows.h"
#include "support/LocalPoints.h"
#include "support/ModelProjectTest.h"
#include "support/NavigatorSite.h"
#include "support/RepairSite.h"
#include "support/StrictWeakOrder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Turns each observer callback into one text line ("reset", "add " plus the key, and so on), so a
// test can compare the whole sequence with a single EXPECT_EQ.
class RecordingObserver : public NavigatorObserver {
public:
    void NavigatorReset() override { events.push_back("reset"); }
    void NodeAdded(const NavigatorNode& node) override { events.push_back("add " + node.Key); }
    void NodeChanged(const NavigatorNode& node) override { events.push_back("change " + node.Key); }
    void NodeRemoving(const NavigatorNode& node) override { events.push_back("remove " + node.Key); }
    void NavigatorSorted() override { events.push_back("sorted"); }
    std::vector<std::string> events;
};

// Returns the keys of a node's direct children in order. A null node gives an empty list, so a
// missing node fails the comparison instead of crashing.
std::vector<std::string> childKeys(const NavigatorNode* node)
{
    std::vector<std::string> keys;
    if (node)
        for (const auto& child : node->Children)
            keys.push_back(child->Key);
    return keys;
}

// Counts nodes by walking children recursively. Tests compare the result with tree.NodeCount(), so
// the tree's own count must match what its nodes actually hold.
std::size_t countNodes(const std::vector<std::unique_ptr<NavigatorNode>>& nodes)
{
    std::size_t count = 0;
    for (const auto& node : nodes)
        count += 1 + countNodes(node->Children);
    return count;
}

class NavigatorTest : public ModelProjectTest {
protected:
    // A single-panel project when asked: its file's type makes it one.
    bool create(bool lite = false, bool singlePanel = false)
    {
        // The two kinds differ only in the extension of the second path. The configuration itself
        // goes to Site.vqr in the test's temporary directory, and lite is passed on unchanged.
        return network.CreateConfiguration(dir.file("Site.vqr"), singlePanel ? "/p/Site.prm" : "/p/Site.qsn", "",
                                           lite);
    }
    const NavigatorNode& node(const std::string& key) const
    {
        // Throws instead of returning null, so a test can chain node(key).Children safely; a
        // missing key fails the test and the message names the key.
        const NavigatorNode* found = tree.FindByKey(key);
        if (!found)
            throw std::runtime_error("no node " + key);
        return *found;
    }

    NavigatorTree tree;
    // Members are initialised in declaration order, so tree must stay declared before navigator,
    // which is built over it.
    Navigator navigator{network, tree};
};

// ---- The tree of a site ------------------------------------------------------------------

TEST_F(NavigatorTest, SmallSiteTreeKeysCaptionsImagesAndOrder)
{
    ASSERT_TRUE(create());
    const NavigatorSite built = BuildNavigatorSite(network);
    // The report is kept because this first rebuild also repairs the model, and that is checked
    // further down.
    const RebuildReport report = navigator.RebuildNavigator();

    struct Expected {
        const char* key;
        const char* parent;
        const char* caption;
        int32_t image;
    };
    // Each row gives the key, the expected parent key (empty for a top-level node), the caption
    // and the image index.
    const Expected nodes[] = {
        {"A0", "", "Site", 0},
        {"B0", "A0", "01 - Main Panel", 1},
        {"B1", "A0", "02 - Annexe", 36},
        {"B2", "A0", "03 - Store", 1},
        {"B3", "A0", "04 - Repeater", 25},
        {"C0", "B0", "Loop 1", 2},
        {"C1", "B0", "Loop 2", 27},
        {"D0", "C0", "001 - RNK/RNW Photo Sensor", 11}, // carries the base sounder
        {"D4", "D0", "128 - QSX-BS Base Sounder", 9},    // under its host, not the loop
        {"D1", "C0", "002 - RJM/RJW Heat Sensor", 7},
        {"D2", "C0", "003 - TEXU Multi I/O Unit", 6},
        {"D3", "C0", "004 - QSX-Z/QSX-DZM Zone Controller", 6},
        {"E35", "D2", "01", 45},                          // an input point
        {"E43", "D2", "09", 44},                          // an output point
        {"E52", "D3", "01", 45},
        {"E53", "D3", "02", 45},
        {"D5", "C2", "001 - Ionisation Monitor Discovery", 7},
        {"D6", "C5", "010 - Supervised output module", 6},
        {"o0", "B0", "Panel I/O", 23},
        {"p0", "o0", "Fault Input (FLT)", 39},
        {"p8", "o0", "Function 1", 69},
        {"p10", "o0", "Sounder Circuit 1", 38},
        {"q0", "B0", "Modem", 28},
        {"v1", "B1", "Dialer", 50},
        {"H0", "B0", "01 - Module", 3},
        {"I0", "H0", "01", 40},
        {"H1", "B0", "08 - Module", 29},
        {"I16", "H1", "Channel  01", 41},
        {"H2", "B0", "09 - Module", 29},
        {"I47", "H2", "Channel  16", 41},
        {"J0", "A0", "Cause & Effect", 12},
        {"G0", "J0", "Evacuate all", 13},
        {"K0", "G0", "Cause", 15},
        {"P0", "G0", "Effect", 18},
        {"F0", "J0", "Night works", 14},
        {"U0", "F0", "Cause", 15},
        {"Y0", "F0", "Effect", 14},
        {"g0", "J0", "Weekly test", 20},
        {"h0", "g0", "Cause", 15},
        {"l0", "g0", "Effect", 21},
        {"g1", "J0", "Panel absent [Absent : 2]", 20},
        {"y0", "J0", "Stairs", 54},
        {"z0", "y0", "Cause", 15},
        {"x0", "", "East wing", 52},
        {"*0", "x0", "Area Inputs", 55},
        {"^0", "x0", "Area Outputs", 56},
        {"10", "J0", "Day mode", 59},
        {"20", "10", "Cause", 15},
        {"30", "10", "Effect", 60},
    };
    // ASSERT ends the test at the first missing key, because the lines after it dereference n;
    // SCOPED_TRACE puts that key in every failure.
    for (const Expected& e : nodes) {
        SCOPED_TRACE(e.key);
        const NavigatorNode* n = tree.FindByKey(e.key);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->Caption, e.caption);
        EXPECT_EQ(n->ImageIndex, e.image);
        EXPECT_EQ(n->Parent ? n->Parent->Key : std::string(), e.parent);
    }

    // Sibling order on every level the user sees.
    EXPECT_EQ(childKeys(&node("A0")), (std::vector<std::string>{"B0", "B1", "B2", "B3", "J0"}));
    // Under a panel the order is by kind, not by record: loops, panel I/O, modem, then modules.
    EXPECT_EQ(childKeys(&node("B0")), (std::vector<std::string>{"C0", "C1", "o0", "q0", "H0", "H1", "H2"}));
    EXPECT_EQ(childKeys(&node("B1")), (std::vector<std::string>{"C2", "C3", "o1", "v1"}));
    EXPECT_EQ(childKeys(&node("C0")), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));
    EXPECT_EQ(childKeys(&node("D0")), (std::vector<std::string>{"D4"}));
    EXPECT_TRUE(node("D1").Children.empty()); // one point: no sub-addresses
    EXPECT_EQ(node("D2").Children.size(), 16u);
    // Kinds keep their order (actions, disablements, test modes, mode changes, groups), and within
    // a kind captions decide. That is why g1 "Panel absent..." comes before g0 "Weekly test".
    EXPECT_EQ(childKeys(&node("J0")), (std::vector<std::string>{"G0", "G1", "F0", "g1", "g0", "10", "y0"}));
    // Areas stand beside the site root, ordered by caption as every such pair is.
    std::vector<std::string> top;
    for (const auto& n : tree.TopLevel())
        top.push_back(n->Key);
    // "East wing" sorts before "Site" because 'E' is below 'S', so the area comes before the site
    // root.
    EXPECT_EQ(top, (std::vector<std::string>{"x0", "A0"}));
    // A display-only repeater has nothing below it.
    EXPECT_TRUE(node("B3").Children.empty());
    // Panel I/O points follow their record numbers; module channels hidden by type are absent.
    EXPECT_EQ(node("o0").Children.size(), 25u);
    EXPECT_EQ(node("o0").Children.front()->Key, "p0");
    EXPECT_EQ(node("o0").Children.back()->Key, "p24");
    EXPECT_EQ(node("H1").Children.size(), 8u);
    // The tree's running count must agree with a full walk after a rebuild that also repaired the
    // model.
    EXPECT_EQ(tree.NodeCount(), countNodes(tree.TopLevel()));

    // The action without effects got zone 1 as its effect; the disablement without causes
    // is gone; the absent test mode stays; the list says what happened.
    EXPECT_EQ(report.RepairedEntries, (std::vector<std::string>{"No effects - action: zone 1 set as its effect",
                                                                "No causes - disablement deleted"}));
    EXPECT_TRUE(report.ModelChanged);
    EXPECT_TRUE(report.Errors.empty());
    // The action is read back from the model to show the repair was stored, not only reported: its
    // effect became zone 1 with a count of 1, and its cause zone 7 is unchanged.
    const std::optional<ActionSettings> stored = ActionFieldsOf(*network.Actions, built.actionWithoutEffects);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->OutZones.at(0), 1);
    EXPECT_EQ(stored->OutputCount, 1);
    EXPECT_EQ(stored->InZones.at(0), 7); // its cause untouched
    // The repaired action keeps its node. The deleted disablement is no longer live and has no
    // node.
    EXPECT_NE(tree.FindByKey("G" + std::to_string(built.actionWithoutEffects)), nullptr);
    EXPECT_FALSE(network.Disablements->IsLiveAt(built.disablementWithoutCauses));
    EXPECT_EQ(tree.FindByKey("F" + std::to_string(built.disablementWithoutCauses)), nullptr);
    // The host must have been shown the repair list exactly once, under CERepairListHeader and
    // with the report's lines.
    ASSERT_EQ(host.lists.size(), 1u);
    EXPECT_EQ(host.lists[0].message, CERepairListHeader);
    EXPECT_EQ(host.lists[0].lines, report.RepairedEntries);

    // A second rebuild finds nothing left to repair.
    host.lists.clear();
    // Repairs are made once: a second rebuild lists nothing, changes nothing and shows no list.
    const RebuildReport again = navigator.RebuildNavigator();
    EXPECT_TRUE(again.RepairedEntries.empty());
    EXPECT_FALSE(again.ModelChanged);
    EXPECT_TRUE(host.lists.empty());
}

TEST_F(NavigatorTest, EmptyProjectHasRootAndFolderOnly)
{
    ASSERT_TRUE(create());
    RecordingObserver observer;
    tree.SetObserver(&observer);
    // The observer is set before the rebuild, yet hears only a single "reset" and no event per
    // node.
    navigator.RebuildNavigator();
    // The two nodes are the root A0 and its Cause & Effect folder J0.
    EXPECT_EQ(tree.NodeCount(), 2u);
    EXPECT_EQ(childKeys(navigator.Root()), (std::vector<std::string>{"J0"}));
    // One bulk: the view hears of the new tree once.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"reset"}));
}

TEST_F(NavigatorTest, QuickLoadFillsALoopWhenFirstSelected)
{
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);
    // QuickLoad leaves a loop's devices out until the loop is loaded; ShortDevName shortens device
    // captions, as the D1 check below shows.
    navigator.SetOptions({/*QuickLoad=*/true, /*ShortDevName=*/true});
    RecordingObserver observer;
    tree.SetObserver(&observer);
    navigator.RebuildNavigator();
    EXPECT_EQ(observer.events, (std::vector<std::string>{"reset"}));

    NavigatorNode& loop = *tree.FindByKey("C0");
    // A folded loop shows a click prompt and has no children. Loop 2 has no devices, so it keeps
    // its plain caption and LoadLoop on it returns false.
    EXPECT_EQ(loop.Caption, "Click to Load Loop 1");
    EXPECT_TRUE(loop.Children.empty());
    EXPECT_EQ(node("C1").Caption, "Loop 2"); // no devices: nothing to fold
    EXPECT_FALSE(navigator.LoadLoop(*tree.FindByKey("C1")));

    observer.events.clear();
    // LoadLoop returns true only when it actually fills the loop; it also restores the caption.
    ASSERT_TRUE(navigator.LoadLoop(loop));
    EXPECT_EQ(loop.Caption, "Loop 1");
    EXPECT_EQ(childKeys(&loop), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));
    EXPECT_EQ(childKeys(&node("D0")), (std::vector<std::string>{"D4"}));
    EXPECT_EQ(node("D1").Caption, "002 - RJM/RJW"); // short device names
    // The view hears of every node added, then of the new caption.
    EXPECT_EQ(observer.events.front(), "add D0");
    EXPECT_EQ(observer.events.back(), "change C0");
    EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "add D4"), 1);
    EXPECT_FALSE(navigator.LoadLoop(loop)); // loaded once
}

// The user stops a loop's first load, or the rebuild under an open, part way: the loop is left
// folded with no device under it (and loads whole when chosen again), and the rebuild says it
// stopped, leaving no bulk open.
TEST_F(NavigatorTest, WorkStoppedPartWayLeavesNothingHalfMade)
{
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);
    navigator.SetOptions({/*QuickLoad=*/true, /*ShortDevName=*/true});
    navigator.RebuildNavigator();
    NavigatorNode& loop = *tree.FindByKey("C0");
    int asked = 0;
    // Returns true on calls 1 and 2 and false on call 3, so the work stops at the third check and
    // asked ends at 3.
    const auto stopAtThird = [&asked] { return ++asked < 3; };

    // A stopped load returns false and sets LoadStopped. The loop keeps its prompt and no
    // children, and no D0 node is left anywhere in the tree.
    EXPECT_FALSE(navigator.LoadLoop(loop, stopAtThird));
    EXPECT_TRUE(navigator.LoadStopped());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(loop.Caption, "Click to Load Loop 1");
    EXPECT_TRUE(loop.Children.empty());
    EXPECT_EQ(tree.FindByKey("D0"), nullptr);
    // Without a callback the load runs to the end and clears LoadStopped.
    ASSERT_TRUE(navigator.LoadLoop(loop));
    EXPECT_FALSE(navigator.LoadStopped());
    EXPECT_EQ(childKeys(&loop), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));

    // QuickLoad is off, so the rebuild itself walks the devices and reaches the third check.
    navigator.SetOptions({/*QuickLoad=*/false, /*ShortDevName=*/true});
    asked = 0;
    const RebuildReport stopped = navigator.RebuildNavigator(stopAtThird);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(asked, 3);
    // Even when stopped, the rebuild closes its bulk. A later full rebuild is not stopped and
    // shows the loop with its plain caption.
    EXPECT_FALSE(tree.InBulk());
    EXPECT_FALSE(navigator.RebuildNavigator().Stopped);
    EXPECT_EQ(node("C0").Caption, "Loop 1");
}

TEST_F(NavigatorTest, SelectionHandlerDrivesPathCommandsAndList)
{
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);
    navigator.SetOptions({/*QuickLoad=*/true, /*ShortDevName=*/false});
    navigator.RebuildNavigator();
    // remembered carries the previous selection's kind from call to call; whether the columns are
    // rebuilt depends on it.
    SelectionKind remembered;
    const SelectionContext context;

    // Selecting a folded loop loads it and rebuilds the columns. It also gives a status path
    // ending in a backslash, points New at a device and lists the loop's four devices.
    SelectionResult r = TreeViewChange(network, navigator, tree.FindByKey("C0"), remembered, context);
    EXPECT_EQ(r.SelectedKey, "C0");
    EXPECT_TRUE(r.LoopLoaded);
    EXPECT_TRUE(r.ColumnsRebuilt);
    EXPECT_EQ(r.StatusPath, std::optional<std::string>("Site\\Main Panel\\Loop 1\\"));
    EXPECT_EQ(r.Commands.Target, NewTarget::NewDevice);
    EXPECT_EQ(r.Content.Rows.size(), 4u);
    EXPECT_EQ(node("C0").Caption, "Loop 1");

    struct Step {
        const char* key;
        bool rebuild;
    } steps[] = {
        {"D1", true},  // another letter
        {"D0", false}, // a device of the same catalog kind (sensor)
        {"D2", true},  // another catalog kind
        {"C0", true},  // a loop always
        {"G0", true},
        {"G1", false}, // a second action keeps the columns
        {"F0", true},  // a disablement after an action
    };
    // The columns are rebuilt when the key letter or the catalog kind changes, and always for a
    // loop. A second action keeps the first one's columns.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        r = TreeViewChange(network, navigator, tree.FindByKey(step.key), remembered, context);
        EXPECT_EQ(r.SelectedKey, step.key);
        EXPECT_EQ(r.ColumnsRebuilt, step.rebuild);
        // The result carries column definitions only when they were rebuilt.
        EXPECT_EQ(r.Content.Columns.has_value(), step.rebuild);
        EXPECT_FALSE(r.LoopLoaded);
    }
    // After the last step (F0, a disablement) the selected record is 0, and the copy command for
    // cause and effect is present and enabled.
    EXPECT_EQ(r.SelectedRecord, 0);
    const ControlState* copyCE = r.Commands.Find("mnuCopyCE");
    ASSERT_NE(copyCE, nullptr);
    EXPECT_EQ(copyCE->Enabled, std::optional<bool>(true));

    // A null selection gives the key "0" and no New target.
    r = TreeViewChange(network, navigator, nullptr, remembered, context);
    EXPECT_EQ(r.SelectedKey, "0");
    EXPECT_EQ(r.Commands.Target, NewTarget::None);
}

TEST_F(NavigatorTest, PanelKeysCaptionsImagesAndRepairs)
{
    // In a lite project every panel caption is checked to end in " Lite".
    ASSERT_TRUE(create(/*lite=*/true));
    struct Case {
        const char* name;
        const char* protocol;
        int16_t loops;
        bool vireo;
        const char* key;
        int32_t image;
    } cases[] = {
        {"P1", "H", 1, false, "B0", 1},  {"P2", "A", 1, false, "B1", 36}, {"P3", "A", 4, false, "B2", 35},
        {"P4", "H", 4, false, "B3", 34}, {"P5", "U", 4, false, "B4", 34}, {"P6", "0", 0, false, "B5", 37},
        {"P7", "U", 2, true, "B6N", 70},
        // Every protocol's own pictures, and a loop count without one.
        {"P8", "U", 1, false, "B7", 0},  {"P9", "U", 2, false, "B8", 1},   {"P10", "H", 2, false, "B9", 1},
        {"P11", "A", 2, false, "B10", 36}, {"P12", "L", 0, false, "B11", 25}, {"P13", "H", 3, false, "B12", 0},
        {"P14", "L", 0, true, "B13N", 70},
    };
    // Each panel gets its own network address, from 1 upwards in case order.
    int16_t address = 1;
    for (const Case& c : cases) {
        const std::optional<int32_t> added = network.AddNode(c.name, c.protocol, c.vireo, false);
        ASSERT_TRUE(added);
        TNetNode& nodes = *network.Nodes;
        const int16_t own = address++;
        // UpdateNode edits the stored record through a byte buffer; the loop count is set after
        // AddNode has made the panel.
        ASSERT_TRUE(nodes.UpdateNode(*added, [&](RecordBuffer& bytes) {
            NodeIdentitySetters::SetNetworkAddress(bytes, own);
            NodeIdentitySetters::SetLoopCountField(bytes, c.loops);
        }));
    }
    // A panel from an older version without protocol letter, with a loop numbered 3.
    const std::optional<int32_t> oldAdded = network.AddNode("Old", "H", false, false);
    ASSERT_TRUE(oldAdded);
    TNetNode& nodes = *network.Nodes;
    const int32_t old = *oldAdded;
    // This panel gets address 9, a zeroed protocol byte and a loop count of 1, while a loop
    // numbered 3 is added to it.
    ASSERT_TRUE(nodes.UpdateNode(old, [](RecordBuffer& bytes) {
        NodeIdentitySetters::SetNetworkAddress(bytes, 9);
        NodeIdentitySetters::SetProtocol(bytes, '\0');
        NodeIdentitySetters::SetLoopCountField(bytes, 1);
    }));
    nodes.Loops->Add(old, "", 3, "H");

    navigator.RebuildNavigator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavigatorNode* n = tree.FindByKey(c.key);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->ImageIndex, c.image);
        // Takes the last five characters, so every caption must be at least five long.
        EXPECT_EQ(n->Caption.substr(n->Caption.size() - 5), " Lite");
    }
    // A Vireo panel's key still names its record.
    EXPECT_TRUE(ItemRecordExists(network, "B6N"));
    // The old panel was given a letter and a loop count, and stored.
    const NavigatorNode* repaired = tree.FindByKey("B" + std::to_string(old));
    ASSERT_NE(repaired, nullptr);
    ASSERT_TRUE(nodes.IdentityAt(old));
    // The rebuild stored protocol H and a loop count of 4. Its image, 34, is the same as case
    // P4's, an H panel with four loops.
    EXPECT_EQ(nodes.IdentityAt(old)->GetProtocol(), 'H');
    EXPECT_EQ(nodes.IdentityAt(old)->GetLoopCount(), 4);
    EXPECT_EQ(repaired->ImageIndex, 34);
}

TEST_F(NavigatorTest, SinglePanelProjectShowsLocalOutputsAndRepeaters)
{
    // create(false, true) makes a single-panel project.
    ASSERT_TRUE(create(false, true));
    const int32_t panel = AddPanel(network, "Primo", "H", 1, 1);
    TNetNode& nodes = *network.Nodes;
    // Repeaters hang on the panel's first module (a single panel may come with one).
    if (!nodes.Modules->FirstModuleOf(panel)) {
        ASSERT_TRUE(nodes.AddIOModule(panel, "Repeaters", false, 1, 1));
    }
    const std::optional<int32_t> moduleFirst = nodes.Modules->FirstModuleOf(panel);
    ASSERT_TRUE(moduleFirst);
    const int32_t module = *moduleFirst;
    TIOChannel& channels = *nodes.Modules->Channels;
    // Channels 2 and 5 get a repeater fitted and the names "Lobby 2" and "Lobby 5".
    for (const int32_t channel : {2, 5}) {
        ASSERT_TRUE(channels.UpdateChannel(module, channel, [&](RecordBuffer& b) {
            IOChannelSetters::SetRepeaterFitted(b, 1);
            IOChannelSetters::SetChannelName(b, "Lobby " + std::to_string(channel));
        }));
    }
    navigator.RebuildNavigator();

    const NavigatorNode& p = node("B" + std::to_string(panel));
    EXPECT_EQ(p.ImageIndex, 43);
    const NavigatorNode* folder = tree.FindByKey("o" + std::to_string(panel));
    ASSERT_NE(folder, nullptr);
    // In a single-panel project the panel's I/O folder is captioned "Local Outputs" and its first
    // point "Output 01".
    EXPECT_EQ(folder->Caption, "Local Outputs");
    ASSERT_FALSE(folder->Children.empty());
    EXPECT_EQ(folder->Children.front()->Caption, "Output 01");
    std::vector<std::string> repeaters;
    // Repeater nodes use the letter r and are captioned with the channel number, a dash and the
    // channel name.
    for (const auto& child : p.Children)
        if (child->Letter() == 'r')
            repeaters.push_back(child->Caption + "/" + std::to_string(child->ImageIndex));
        else
            EXPECT_NE(child->Letter(), 'H'); // modules are not shown in a single-panel project
    EXPECT_EQ(repeaters, (std::vector<std::string>{"02 - Lobby 2/25", "05 - Lobby 5/25"}));
    // The last child of the panel is taken to be repeater 5. Its owners give a module number,
    // which RecordOfNumber must map back to the module's record.
    const std::optional<ItemOwners> owners =
        OwnersOfItem(*network.Nodes, 'r', static_cast<int32_t>(ItemKeyRecord(p.Children.back()->Key)));
    ASSERT_TRUE(owners.has_value());
    EXPECT_EQ(network.Nodes->Modules->RecordOfNumber(owners->Module), std::optional<int32_t>(module));
    EXPECT_EQ(ShowItemPath(network, "o" + std::to_string(panel)), "Site\\Primo\\Local Outputs\\");
}

TEST_F(NavigatorTest, LoopCaptionsAndSounderLoadImage)
{
    ASSERT_TRUE(create());
    std::vector<int32_t> loops;
    // AddPanel fills loops with the four loop records.
    const int32_t panel = AddPanel(network, "Tower", "H", 4, 1, &loops);
    ASSERT_EQ(loops.size(), 4u);
    TNetNode& nodes = *network.Nodes;
    // With the first loop number at 6, the four loops are numbered 7 to 10, so their captions are
    // padded to two digits.
    nodes.UpdateNode(panel, [&](RecordBuffer& bytes) {
        NodeIdentitySetters::SetFirstLoopNumber(bytes, 6);
    });
    // Loop 07 carries devices with a sounder load above the budget; loop 08 exactly at it.
    ASSERT_TRUE(nodes.AddDevice(panel, loops[0], 11, 1, 1, "A"));
    ASSERT_TRUE(nodes.AddDevice(panel, loops[1], 11, 1, 1, "B"));
    TLoop& loopTable = *nodes.Loops;
    // The load on loop 07 is 391 and on loop 08 is 390. The expected images differ (26 and 2),
    // while the two loops with no devices get 27.
    ASSERT_TRUE(loopTable.UpdateLoop(loops[0], [](RecordBuffer& bytes) { LoopSetters::SetSounderCurrent(bytes, 391.0f); }));
    ASSERT_TRUE(loopTable.UpdateLoop(loops[1], [](RecordBuffer& bytes) { LoopSetters::SetSounderCurrent(bytes, 390.0f); }));

    navigator.RebuildNavigator();
    std::vector<std::string> captions;
    for (const auto& child : node("B" + std::to_string(panel)).Children)
        if (child->Letter() == 'C')
            captions.push_back(child->Caption + "/" + std::to_string(child->ImageIndex));
    EXPECT_EQ(captions, (std::vector<std::string>{"Loop 07/26", "Loop 08/2", "Loop 09/27", "Loop 10/27"}));
}

// A module has one picture, in the tree and in its panel's list, whatever its type.
TEST_F(NavigatorTest, AModuleHasTheSamePictureInTheTreeAndTheList)
{
    ASSERT_TRUE(create());
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    TNetNode& nodes = *network.Nodes;
    int32_t address = 0;
    // Ten module types are added at addresses 1 to 10.
    for (const int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 32})
        ASSERT_TRUE(nodes.AddIOModule(panel, "Type " + std::to_string(type), false, type, ++address));
    navigator.RebuildNavigator();
    std::map<std::string, int32_t> tree; // by key
    for (const auto& child : node("B" + std::to_string(panel)).Children)
        if (child->Letter() == 'H')
            tree[child->Key] = child->ImageIndex;
    std::map<std::string, int32_t> list;
    std::map<std::string, int32_t> byName;
    for (const ContentRow& row : RefreshContentView(network, "B" + std::to_string(panel), false).Rows)
        if (ItemKeyLetter(row.Key) == 'H') {
            list[row.Key] = std::max(row.ImageIndex, 0); // the list leaves a row without one at -1
            byName[row.Caption] = row.ImageIndex;
        }
    ASSERT_EQ(tree.size(), 10u);
    // After the -1 mapping the list's images must equal the tree's, key for key. A few types are
    // then pinned by caption.
    EXPECT_EQ(list, tree);
    EXPECT_EQ(byName["Type 2"], 29);
    EXPECT_EQ(byName["Type 7"], 76);
    EXPECT_EQ(byName["Type 32"], 29);
}

// A loop reads the same in the tree and in its panel's list, wherever the panel's numbering
// starts: padded so that its caption sorts among the panel's others (at most four loops, so
// "Loop 07" before "Loop 10", "Loop 097" before "Loop 100"), and only then.
TEST_F(NavigatorTest, ALoopIsCaptionedAlikeInTheTreeAndTheList)
{
    ASSERT_TRUE(create());
    // Padding applies only when the numbers differ in width: 7 to 10 pads to two digits and 97 to
    // 100 to three, while 7 to 9, 96 to 98 and 97 to 98 stay unpadded.
    struct Case {
        int16_t loops;
        int16_t firstLoop;
        std::vector<std::string> captions;
    } cases[] = {
        {3, 6, {"Loop 7", "Loop 8", "Loop 9"}},
        {4, 6, {"Loop 07", "Loop 08", "Loop 09", "Loop 10"}},
        {2, 96, {"Loop 97", "Loop 98"}},
        {4, 96, {"Loop 097", "Loop 098", "Loop 099", "Loop 100"}},
        {3, 95, {"Loop 96", "Loop 97", "Loop 98"}},
    };
    int16_t address = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + " loops from " + std::to_string(c.firstLoop));
        ++address;
        // Each case gets a fresh panel at a new address, and the rebuild runs again before the
        // tree and list are compared.
        const int32_t panel = AddPanel(network, "P" + std::to_string(address), "H", c.loops, address);
        TNetNode& nodes = *network.Nodes;
        nodes.UpdateNode(panel, [&](RecordBuffer& bytes) {
            NodeIdentitySetters::SetFirstLoopNumber(bytes, c.firstLoop);
        });
        navigator.RebuildNavigator();
        std::vector<std::string> tree;
        for (const auto& child : node("B" + std::to_string(panel)).Children)
            if (child->Letter() == 'C')
                tree.push_back(child->Caption);
        std::vector<std::string> list;
        for (const ContentRow& row : RefreshContentView(network, "B" + std::to_string(panel), false).Rows)
            if (ItemKeyLetter(row.Key) == 'C')
                list.push_back(row.Caption);
        EXPECT_EQ(tree, c.captions);
        EXPECT_EQ(list, c.captions);
    }
}

TEST_F(NavigatorTest, BaseSounderImagesAndBrokenLinks)
{
    ASSERT_TRUE(create());
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Main", "H", 2, 1, &loops);
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    const int32_t host = nodes.AddDevice(panel, loops[0], 11, 5, 1, "Host").value_or(-1);
    ASSERT_GE(host, 0);
    // The beacon sits at the host's address plus 127 (5 + 127 = 132) on the same loop.
    const int32_t beacon = nodes.AddDevice(panel, loops[0], 113, 5 + 127, 1, "Beacon base").value_or(-1);
    ASSERT_GE(beacon, 0);
    const int32_t broken = nodes.AddDevice(panel, loops[0], 12, 6, 1, "Broken link").value_or(-1);
    ASSERT_GE(broken, 0);
    // The host is linked to the beacon, a real base sounder. The broken device is linked to the
    // host, which is not one.
    for (const auto& [carrier, sounder] : {std::pair{host, beacon}, std::pair{broken, host}}) {
        // The binding is copied into linked by an init-capture, because C++17 lambdas cannot
        // capture structured bindings directly.
        ASSERT_TRUE(devices.UpdateDevice(carrier, [linked = sounder](RecordBuffer& b) {
            DeviceSetters::SetHasBaseSounder(b, true);
            DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(linked));
        }));
    }

    navigator.RebuildNavigator();
    const NavigatorNode& hostNode = node("D" + std::to_string(host));
    EXPECT_EQ(hostNode.ImageIndex, 72); // a beacon base sounder at the host's address + 127
    ASSERT_EQ(hostNode.Children.size(), 1u);
    const NavigatorNode& beaconNode = *hostNode.Children[0];
    EXPECT_EQ(beaconNode.Key, "D" + std::to_string(beacon));
    EXPECT_EQ(beaconNode.ImageIndex, 74);
    // The beacon node holds one child, its second point.
    EXPECT_EQ(childKeys(&beaconNode).size(), 1u); // its second point
    // A link to a device that is no base sounder is dropped and stored.
    EXPECT_EQ(node("D" + std::to_string(broken)).ImageIndex, 7);
    EXPECT_TRUE(node("D" + std::to_string(broken)).Children.empty());
    // The record is read back to show the bad link was cleared in storage, not only left out of
    // the tree.
    ASSERT_TRUE(devices.at(broken));
    EXPECT_FALSE(devices.at(broken)->GetHasBaseSounder());
    // The beacon hangs under its host, not under the loop, so the loop lists only the host and the
    // broken device.
    EXPECT_EQ(childKeys(&node("C" + std::to_string(loops[0]))),
              (std::vector<std::string>{"D" + std::to_string(host), "D" + std::to_string(broken)}));
}

// A host shows the voice image when the sounder at its base sounder's address, by its loop's
// protocol, speaks (in the tree and in its loop's list); a voice sounder elsewhere is not its.
TEST_F(NavigatorTest, AVoiceBaseSounderShowsOnItsHostByTheLoopsProtocol)
{
    ASSERT_TRUE(create());
    struct Case {
        const char* letter;
        int32_t hostType, sounderType, offset;
        int32_t strangerAt; // a voice sounder placed there too (0: none)
        int32_t treeImage, listImage;
    };
    // Under H the sounder at +127 makes the host show 72. Under U the sounder sits at +120, and a
    // voice sounder placed at +127 must not count, so the host shows 11 in both views.
    const Case cases[] = {
        {"H", 11, 113, 127, 0, 72, 72},
        {"U", 83, 101, 120, 5 + 127, 11, 11},
    };
    int32_t address = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        std::vector<int32_t> loops;
        const int32_t panel = AddPanel(network, std::string("P") + c.letter, c.letter, 2, ++address, &loops);
        TNetNode& nodes = *network.Nodes;
        const int32_t host = nodes.AddDevice(panel, loops[0], c.hostType, 5, 1, "Host").value_or(-1);
        ASSERT_GE(host, 0);
        const int32_t sounder = nodes.AddDevice(panel, loops[0], c.sounderType, 5 + c.offset, 1, "Its sounder").value_or(-1);
        ASSERT_GE(sounder, 0);
        // LinkBaseSounder ties the host to its sounder, as the loop above did by hand in the
        // previous test.
        LinkBaseSounder(network, host, sounder);
        if (c.strangerAt > 0) {
            ASSERT_TRUE(nodes.AddDevice(panel, loops[0], 130, c.strangerAt, 1, "Not its sounder"));
        }
        navigator.RebuildNavigator();
        EXPECT_EQ(node("D" + std::to_string(host)).ImageIndex, c.treeImage);
        // The loop's list row for the host is found by key and must show the same image as the
        // tree.
        const std::vector<ContentRow> rows = RefreshContentView(network, "C" + std::to_string(loops[0]), false).Rows;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const ContentRow& r) { return r.Key == "D" + std::to_string(host); });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->ImageIndex, c.listImage);
    }
}

TEST_F(NavigatorTest, DamagedPanelIOIsReportedAndLeftOut)
{
    ASSERT_TRUE(create());
    const NavigatorSite built = BuildNavigatorSite(network);
    // The second point of the second panel claims an own number before the first.
    TLocalIO& points = *network.Nodes->LocalIO;
    // OfNode gives the second panel's points, and second[1] is its second point.
    const std::vector<int32_t> second = points.OfNode(built.site.panels[1]);
    ASSERT_GE(second.size(), 2u);
    // Setting that point's own number to 0 puts it before the first point, which the rebuild must
    // report.
    ASSERT_TRUE(EditLocalPoint(points, second[1], [](RecordBuffer& b) { LocalIOSetters::SetOwnNumber(b, 0); }));

    const RebuildReport report = navigator.RebuildNavigator();
    // The one error names the panel by caption, and the host is shown the same text as an Error
    // message.
    ASSERT_EQ(report.Errors.size(), 1u);
    EXPECT_NE(report.Errors[0].find("02 - Annexe"), std::string::npos);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().kind, MessageKind::Error);
    EXPECT_EQ(host.messages.back().text, report.Errors[0]);
    // The panel is there with its loops and dialer, only its panel I/O is missing; the
    // other panels and the rest of the site are complete and the project stays open.
    EXPECT_EQ(childKeys(&node("B1")), (std::vector<std::string>{"C2", "C3", "v1"}));
    // Panel I/O of the other panels, the cause-and-effect folder, the open tables and the
    // temporary directory all survive the error.
    EXPECT_NE(tree.FindByKey("o0"), nullptr);
    EXPECT_NE(tree.FindByKey("o2"), nullptr);
    EXPECT_NE(tree.FindByKey("J0"), nullptr);
    EXPECT_TRUE(network.Nodes->IsOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.path()));
    EXPECT_EQ(tree.NodeCount(), countNodes(tree.TopLevel()));
}

TEST_F(NavigatorTest, NodeOperationsKeepTheViewInStep)
{
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);
    navigator.RebuildNavigator();
    RecordingObserver observer;
    tree.SetObserver(&observer);

    // AddGroup returns the new group's record; AddGroupNode adds the group y1 and its cause z1,
    // then sorts once.
    const std::optional<int32_t> atrium = network.AddGroup("Atrium");
    ASSERT_TRUE(atrium);
    const int32_t group = *atrium;
    NavigatorNode* added = navigator.AddGroupNode(group);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"add y1", "add z1", "sorted"}));
    // Groups keep their place after mode changes and among themselves go by caption.
    EXPECT_EQ(childKeys(&node("J0")), (std::vector<std::string>{"G0", "G1", "F0", "g1", "g0", "10", "y1", "y0"}));

    observer.events.clear();
    // RemoveChildByKey looks only at direct children: D1 is not a child of A0, so it returns false
    // and sends no event.
    EXPECT_TRUE(tree.RemoveChildByKey(tree.FindByKey("J0"), "y1"));
    EXPECT_FALSE(tree.RemoveChildByKey(tree.FindByKey("A0"), "D1")); // only direct children
    EXPECT_EQ(observer.events, (std::vector<std::string>{"remove y1"}));
    EXPECT_EQ(tree.NodeCount(), countNodes(tree.TopLevel()));
    // A record that does not exist gives a null node and adds nothing.
    EXPECT_EQ(navigator.AddActionNode(999), nullptr); // no such record: nothing added
}

// ---- Sibling order -----------------------------------------------------------------------

NavigatorNode makeNode(const std::string& key, const std::string& caption)
{
    // Number is set through ParseItemKey, so the comparison sees the same number the tree would.
    NavigatorNode n;
    n.Key = key;
    n.Number = ParseItemKey(key); // as the tree does when it adds a node
    n.Caption = caption;
    return n;
}

TEST(TreeViewCompareTest, IsAStrictWeakOrderOverEveryLetter)
{
    // Besides every known kind letter, 'w', '?' and 'Q' are added. Each letter gets repeated,
    // empty and differently cased captions, and N-suffixed and empty keys are added too.
    std::set<char> letters = {'w', '?', 'Q'};
    for (const ItemKeyKind& kind : ItemKeyKinds())
        letters.insert(kind.Letter);
    std::vector<NavigatorNode> nodes;
    for (const char letter : letters) {
        const std::string l(1, letter);
        for (const auto& [number, caption] :
             std::vector<std::pair<const char*, const char*>>{{"1", "Beta"}, {"2", "Alpha"}, {"10", "Alpha"},
                                                              {"3", "alpha"}, {"9", ""}})
            nodes.push_back(makeNode(l + number, caption));
    }
    nodes.push_back(makeNode("B4N", "Beta"));
    nodes.push_back(makeNode("", "Alpha"));
    nodes.push_back(makeNode("", ""));
    // The printer labels nodes in any failure message as [key 'caption'].
    EXPECT_TRUE(IsStrictWeakOrder<NavigatorNode>(nodes, TreeViewCompare, [](const NavigatorNode& n) {
        return "[" + n.Key + " '" + n.Caption + "']";
    }));
}

TEST(TreeViewCompareTest, FollowsTheNavigatorsOrder)
{
    struct Pair {
        const char* key1;
        const char* caption1;
        const char* key2;
        const char* caption2;
    } firstBeforeSecond[] = {
        // Site level: panels by caption, then the cause-and-effect folder.
        {"B4", "01 - Zulu", "B0", "02 - Alpha"},
        {"B9", "64 - Last", "J0", "Cause & Effect"},
        {"B1", "01 - A", "w0", "Anything"},
        {"J0", "Cause & Effect", "w0", "Anything"},
        // Panel level: loops, panel I/O, modem, modules and repeater channels, dialer.
        {"C7", "Loop 9", "o0", "Panel I/O"},
        {"C7", "Loop 9", "q0", "Modem"},
        {"C7", "Loop 9", "H0", "01 - Module"},
        {"C7", "Loop 9", "v0", "Dialer"},
        {"C7", "Loop 9", "r0", "01 - Door"},
        {"C1", "Loop 07", "C2", "Loop 08"},
        {"o0", "Panel I/O", "q0", "Modem"},
        {"o0", "Panel I/O", "H0", "01 - Module"},
        {"o0", "Panel I/O", "v0", "Dialer"},
        {"q0", "Modem", "H0", "01 - Module"},
        {"H3", "01 - Zeta", "r1", "02 - Alpha"},
        {"r1", "02 - Alpha", "H0", "03 - Module"},
        {"H0", "32 - Module", "v0", "Dialer"},
        // Cause-and-effect folder: actions, disablements, test modes, mode changes.
        {"G5", "Zulu", "F0", "Alpha"},
        {"G5", "Zulu", "g0", "Alpha"},
        {"G5", "Zulu", "10", "Alpha"},
        {"F5", "Zulu", "g0", "Alpha"},
        {"F5", "Zulu", "10", "Alpha"},
        {"g5", "Zulu", "10", "Alpha"},
        // Panel I/O points by record number, whatever their captions.
        {"p9", "Relay 1", "p10", "Fault Input"},
        // Every other kind by caption, byte by byte, so capitals come first.
        {"x0", "East wing", "A0", "Site"},
        {"K0", "Cause", "P0", "Effect"},
        {"*0", "Area Inputs", "^0", "Area Outputs"},
        {"D1", "002 - Heat", "D0", "010 - Photo"},
        {"E3", "Zone", "E1", "alpha"},
        // Equal captions: the record number decides.
        {"B2", "01 - Same", "B10", "01 - Same"},
    };
    // Each pair is checked both ways, so equal or reversed results fail.
    for (const Pair& p : firstBeforeSecond) {
        SCOPED_TRACE(std::string(p.key1) + " before " + p.key2);
        EXPECT_TRUE(TreeViewCompare(makeNode(p.key1, p.caption1), makeNode(p.key2, p.caption2)));
        EXPECT_FALSE(TreeViewCompare(makeNode(p.key2, p.caption2), makeNode(p.key1, p.caption1)));
    }
}

// ---- Positioning and path ------------------------------------------------------------------

TEST_F(NavigatorTest, ItemRecordExistsForEveryLetter)
{
    // Every key below is one BuildNavigatorSite is expected to create.
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);

    for (const char* key : {"B2", "o1", "q0", "v1", "C3", "D3", "D6", "E53", "H1", "I40", "p30", "r5", "G1", "K0",
                            "P1", "F0", "U0", "Y0", "g1", "h0", "l1", "y0", "z0", "x0", "*0", "^0", "10", "20", "30"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(ItemRecordExists(network, key));
    }
    // Rejected keys: empty, no letter, no number, out of range, negative, not a number, an unknown
    // letter, the root and folder keys (which stand for no record), and an action that does not
    // exist.
    for (const char* bad : {"", "0", "D", "D99999", "E-1", "Bx", "Q4", "J0", "A0", "G7"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ItemRecordExists(network, bad));
    }
    // What the content list asks of a selection to choose its columns, a missing record too.
    for (const char* key : {"D3", "E53", "I40", "D99999"})
        SelectionKindOf(network, key);
}

TEST_F(NavigatorTest, ShowItemPathTexts)
{
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);
    // Folder paths end with a backslash and item paths do not; a device's sub-point is written as
    // the device number, a dot and the point number, as in "004.02".
    const std::pair<const char*, const char*> cases[] = {
        {"A0", "Site\\"},
        {"B1", "Site\\Annexe\\"},
        {"C1", "Site\\Main Panel\\Loop 2\\"},
        {"D3", "Site\\Main Panel\\Loop 1\\004"},
        {"E53", "Site\\Main Panel\\Loop 1\\004.02"},
        {"H1", "Site\\Main Panel\\Module\\"},
        {"I17", "Site\\Main Panel\\Module\\02"},
        {"o2", "Site\\Store\\Panel I/O\\"},
        {"p26", "Site\\Annexe\\Panel I/O\\"},
        {"q0", "Site\\Main Panel\\Modem\\"},
        {"v1", "Site\\Annexe\\Dialer\\"},
        {"J0", "Site\\C&E\\"},
        {"K0", "Site\\C&E\\Action\\Evacuate all"},
        {"Y0", "Site\\C&E\\Disablement\\Night works"},
        {"g0", "Site\\C&E\\Test Mode\\Weekly test"},
        {"z0", "Site\\C&E\\Group\\Stairs"},
        {"^0", "Site\\C&E\\Area\\East wing"},
        {"30", "Site\\C&E\\Mode\\Day mode"},
    };
    for (const auto& [key, path] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ShowItemPath(network, key), std::optional<std::string>(path));
    }
    // A repeater record that is not in this project, and the letter s, give no path.
    EXPECT_EQ(ShowItemPath(network, "r3"), std::nullopt);
    EXPECT_EQ(ShowItemPath(network, "s1"), std::nullopt);
}

TEST_F(NavigatorTest, AddToCEMenus)
{
    ASSERT_TRUE(create());
    BuildNavigatorSite(network);
    // Rebuild is not called here, so the disablement without causes is still present. Within each
    // kind the higher record comes first, and only Inputs lists test modes.
    const CEMenus menus = BuildAddToCEMenus(network);
    auto captions = [](const std::vector<CEMenuEntry>& entries) {
        std::vector<std::string> out;
        for (const CEMenuEntry& e : entries)
            out.push_back(std::string(1, e.Letter) + std::to_string(e.Record) + " " + e.Caption);
        return out;
    };
    EXPECT_EQ(captions(menus.Inputs), (std::vector<std::string>{"G1 No effects", "G0 Evacuate all", "F1 No causes",
                                                                "F0 Night works", "g1 Panel absent", "g0 Weekly test"}));
    EXPECT_EQ(captions(menus.Outputs),
              (std::vector<std::string>{"G1 No effects", "G0 Evacuate all", "F1 No causes", "F0 Night works"}));
}

} // namespace
