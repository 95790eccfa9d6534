#include <gtest/gtest.h>

#include "app/navigator/KindOperations.h"

#include <array>
#include <functional>
#include <set>
#include <optional>
#include <string>

#include "app/navigator/CommandRules.h"
#include "app/navigator/CommandState.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/Navigator.h"
#include "model/CERemoval.h"
#include "model/ItemKinds.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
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
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VModeCh.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/KindWorkRecorder.h"
#include "support/NavigatorSite.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string nameOf(const ItemKeyKind& kind)
{
    return std::string(1, kind.Letter) + " (" + std::string(kind.Item) + ")";
}

// A tree kind without operations would be selectable but offer no command, position no
// record and list nothing; a row letter of the content list's own is never selected in the
// tree, so it offers no command and lists nothing (its operations, where it has them, are what
// Delete does to the row).
TEST(KindOperationsTest, EveryTreeKindHasOperationsAndNoListRowKindListsOrOffers)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        EXPECT_EQ(OperationsOf(kind.Letter, kind.Source), operations) << nameOf(kind);
        if (kind.Source == KeySource::ContentList) {
            if (operations) {
                EXPECT_EQ(operations->Commands, nullptr) << nameOf(kind);
                EXPECT_EQ(operations->List, nullptr) << nameOf(kind);
                EXPECT_EQ(operations->Exists, nullptr) << nameOf(kind);
            }
            continue;
        }
        ASSERT_NE(operations, nullptr) << nameOf(kind);
        EXPECT_NE(operations->Commands, nullptr) << nameOf(kind);
    }
    EXPECT_EQ(OperationsOf('\0', KeySource::Navigator), nullptr);
    EXPECT_EQ(OperationsOf('L', KeySource::Navigator), nullptr);
}

// Every command a kind offers reaches an operation of the kind: Delete offered on a node for the
// node itself, the editor of a node or row that opens one on a double click, and the palette's
// entry that adds an item of the kind. A kind whose
// Delete is offered only for the rows its list shows (the rows' own kinds delete them) says
// nothing of its own.
TEST(KindOperationsTest, EveryKindThatOffersACommandHasItsOperation)
{
    // Delete offered on the node, acting on the rows selected in its list only.
    const std::string rowsOnly = "pIJKPUYhlz*^23";
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        const bool listEdit = (kind.Traits & KindTrait::ListEdit) != 0;
        // The dialer opens on a double click but has no editor yet: the click does nothing.
        const bool editorMissing = kind.Letter == 'v' && kind.Source == KeySource::Navigator;
        if ((listEdit || (kind.Traits & KindTrait::TreeEdit) != 0) && !editorMissing) {
            // A row's editor is its letter's: the tree's kind where both lists make it.
            const ItemKeyKind* editing = FindItemKeyKind(kind.Letter);
            const KindOperations* editor = editing ? OperationsOf(*editing) : nullptr;
            ASSERT_NE(editor, nullptr) << nameOf(kind);
            EXPECT_NE(editor->Edit, nullptr) << nameOf(kind);
        }
        if (kind.Source != KeySource::Navigator)
            continue;
        ASSERT_NE(operations, nullptr) << nameOf(kind);
        if (DeleteOffered(kind.Letter, false) && rowsOnly.find(kind.Letter) == std::string::npos) {
            EXPECT_NE(operations->Delete, nullptr) << nameOf(kind);
        }
        // A palette entry that may be dropped on a node adds an item of its kind.
        if (!kind.DropParents.empty()) {
            EXPECT_NE(operations->DropFromPalette, nullptr) << nameOf(kind);
        }
    }
    // Copy and Move: the device operations and the loop operations a kind's selection shows.
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (kind.Source != KeySource::Navigator || !operations || !operations->Commands)
            continue;
        for (const char protocol : {'H', 'A', 'U'}) {
            CommandInputs in;
            in.TreeNodeCount = 5;
            in.SelectedKey = std::string(1, kind.Letter) + "1";
            in.PanelProtocol = protocol;
            in.NetworkHasPanel = true;
            CommandState state;
            CommandRules rules(state);
            operations->Commands(kind, in, rules);
            auto shown = [&](const char* name) {
                const ControlState* control = state.Find(name);
                return control && control->Visible.value_or(false);
            };
            if (shown("mnuCopyDev") || shown("mnuCopyDeviceNextAddress")) {
                EXPECT_NE(operations->Copy, nullptr) << nameOf(kind);
            }
            if (shown("mnuMoveDevice")) {
                EXPECT_NE(operations->Move, nullptr) << nameOf(kind);
            }
            if (shown("mnuLoopOperations")) {
                EXPECT_NE(operations->Copy, nullptr) << nameOf(kind);
                EXPECT_NE(operations->Move, nullptr) << nameOf(kind);
                EXPECT_NE(operations->CopyMoveLoops, nullptr) << nameOf(kind);
                EXPECT_NE(operations->ClearDevices, nullptr) << nameOf(kind);
            }
        }
    }
    // Delete on a row of the content list: each row of an entry's cause or effect list has it.
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        if (kind.Source != KeySource::ContentList)
            continue;
        const KindOperations* operations = OperationsOf(kind);
        const bool ceListRow = CEListOfLetter(kind.Letter) != nullptr || kind.Letter == 'n';
        if (ceListRow) {
            ASSERT_NE(operations, nullptr) << nameOf(kind);
            EXPECT_NE(operations->Delete, nullptr) << nameOf(kind);
        }
    }
}

// What each kind's Delete comes to: the delete command's pieces of work beside the general ones,
// with the record the key names.
class RecordingDeletes : public KindWorkRecorder<DeleteContext> {
public:
    std::string Done;
    void RemoveNode() override { asked.push_back("RemoveNode"); }
    void EntriesChanged() override { asked.push_back("EntriesChanged"); }
    void ShowBlockingUses(const std::string& header, const std::vector<std::string>& lines) override
    {
        asked.push_back("ShowBlockingUses " + header + " (" + std::to_string(lines.size()) + ")");
    }
    void DeletePanel(int32_t n) override { note("DeletePanel", n); }
    void DeleteDevice(int32_t n) override { note("DeleteDevice", n); }
    void DeleteIOModule(int32_t n) override { note("DeleteIOModule", n); }
    void RemoveUsingEntry(char letter, int32_t n) override { note(std::string("RemoveUsingEntry ") + letter, n); }
    void RemoveSelectedListRow() override { Done = "RemoveSelectedListRow"; }

private:
    void note(const std::string& what, int32_t n) { Done = what + " " + std::to_string(n); }
};

TEST(KindOperationsTest, DeleteOfEachKindComesToItsWork)
{
    const std::string loops = "Tell Loops can not be deleted. Change the number of Loops via panel settings.";
    const std::string points = "Tell Individual Sub Devices can not be deleted.";
    struct Case {
        char letter;
        KeySource source;
        std::string done; // "" nothing
        bool withoutRecord = false;
        std::string told = {}; // the one general piece asked for
    } cases[] = {
        {'A', KeySource::Navigator, ""},
        {'B', KeySource::Navigator, "DeletePanel 7"},
        {'C', KeySource::Navigator, "", true, loops},
        {'D', KeySource::Navigator, "DeleteDevice 7"},
        {'E', KeySource::Navigator, "", true, points},
        {'H', KeySource::Navigator, "DeleteIOModule 7"},
        {'K', KeySource::Navigator, ""},
        {'p', KeySource::Navigator, ""},
        // Rows: the entry's list loses the row; the using entry loses the point.
        {'L', KeySource::ContentList, "RemoveSelectedListRow"},
        {'f', KeySource::ContentList, "RemoveSelectedListRow"},
        {'n', KeySource::ContentList, "RemoveSelectedListRow"},
        {'s', KeySource::ContentList, "RemoveUsingEntry s 7"},
        {'t', KeySource::ContentList, "RemoveUsingEntry t 7"},
        {'u', KeySource::ContentList, "RemoveUsingEntry u 7"},
        {'}', KeySource::ContentList, ""},
        {'*', KeySource::ContentList, ""},
        {'~', KeySource::ContentList, ""},
        {'9', KeySource::ContentList, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        const ItemKeyKind* kind = FindItemKeyKind(c.letter, c.source);
        ASSERT_NE(kind, nullptr);
        const KindOperations* operations = OperationsOf(*kind);
        RecordingDeletes deletes;
        if (operations && operations->Delete)
            operations->Delete(deletes, *kind, 7);
        EXPECT_EQ(deletes.Done, c.done);
        EXPECT_EQ(deletes.asked, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        EXPECT_EQ(operations && operations->DeleteWithoutRecord, c.withoutRecord);
    }
}

// The kinds whose Delete is done in their own file, with the general pieces, on a site: each
// asks (No leaves the record as it was), then takes its record out or clears what the panel had
// fitted, and keeps the tree, the list and the entry menus in step; a group still used is shown
// with its uses and kept; an entry's where-used row deletes the entry as its node does.
TEST(KindOperationsTest, DeleteOfAKindDoneWithTheGeneralPieces)
{
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    const NavigatorSite built = BuildNavigatorSite(network);
    const int32_t first = built.site.panels.at(0);
    const int32_t second = built.site.panels.at(1);
    TNetNode& nodes = *network.Nodes;
    TIOChannel& channels = *nodes.Modules->Channels;
    const int32_t repeater = channels.OfModule(nodes.Modules->FirstModuleOf(first).value()).at(0);
    std::optional<IOChannelRecord> fitted = channels.at(repeater);
    IOChannelSetters::SetRepeaterFitted(fitted->Edit(), 1);
    IOChannelSetters::SetChannelName(fitted->Edit(), "Lobby");
    ASSERT_TRUE(channels.Write(repeater, *fitted));
    const int32_t action = network.Actions->LiveEntries().at(0);
    const int32_t disablement = network.Disablements->LiveEntries().at(0);
    const int32_t test = network.Tests->LiveEntries().at(0);
    const int32_t area = network.Areas->LiveEntries().at(0);
    const int32_t mode = network.ModeChanges->LiveHeaders().at(0);
    const std::string question = "Ask Are you sure you want to permanently delete ";
    const std::vector<std::string> entryGone = {"MarkModified", "RemoveNode", "RefreshList", "EntriesChanged"};
    const std::vector<std::string> panelRewritten = {"RebuildTree", "MarkModified"};

    struct Case {
        char letter;
        KeySource source;
        int32_t n;
        std::string question;
        std::vector<std::string> after; // after Yes
        std::function<bool()> gone;
    } const cases[] = {
        {'q', KeySource::Navigator, first, "Ask Are you sure you want to remove the Modem from this Panel?",
         panelRewritten, [&] { return nodes.at(first)->GetModemFitted() == 0; }},
        {'v', KeySource::Navigator, second, "Ask Are you sure you want to remove the Dialer from this Panel?",
         panelRewritten, [&] { return nodes.at(second)->GetDialerFitted() == 0; }},
        {'r', KeySource::Navigator, repeater, "", {"RemoveNode", "MarkModified"},
         [&] { return channels.at(repeater)->GetRepeaterFitted() == 0 && channels.at(repeater)->GetChannelName().empty(); }},
        {'G', KeySource::Navigator, action, question + "Cause and Effect \r" + network.Actions->NameAt(action),
         entryGone, [&] { return !network.Actions->IsLiveAt(action); }},
        {'F', KeySource::Navigator, disablement, question + "Disablement\r" + network.Disablements->NameAt(disablement),
         entryGone, [&] { return !network.Disablements->IsLiveAt(disablement); }},
        {'g', KeySource::Navigator, test, question + "Test Mode\r" + network.Tests->NameAt(test), entryGone,
         [&] { return !network.Tests->IsLiveAt(test); }},
        {'x', KeySource::ContentList, area, question + "Cause and Effect \r" + network.Areas->NameAt(area), entryGone,
         [&] { return !network.Areas->IsLiveAt(area); }},
        {'1', KeySource::Navigator, mode,
         question + "Cause and Effect \r" + network.ModeChanges->HeaderNameAt(mode), entryGone,
         [&] { return !ModeHeaderFieldsOf(*network.ModeChanges, mode); }},
    };
    // The small site's group is an input of its area: it stays until the area lets go of it.
    const int32_t group = network.Groups->LiveEntries().at(0);
    RecordingDeletes used;
    used.network = &network;
    OperationsOf('y', KeySource::Navigator)->Delete(used, *FindItemKeyKind('y'), group);
    ASSERT_EQ(used.asked.size(), 1u);
    EXPECT_EQ(used.asked[0].rfind("ShowBlockingUses The Group is used in a Cause And Effect.", 0), 0u) << used.asked[0];
    EXPECT_TRUE(network.Groups->IsLiveAt(group));

    for (const bool yes : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(1, c.letter) + (yes ? " Yes" : " No"));
            if (c.question.empty() && yes)
                continue; // asks nothing: done on the first turn
            RecordingDeletes deletes;
            deletes.network = &network;
            deletes.yes = yes;
            OperationsOf(c.letter, c.source)->Delete(deletes, *FindItemKeyKind(c.letter, c.source), c.n);
            std::vector<std::string> want;
            if (!c.question.empty())
                want.push_back(c.question);
            if (yes || c.question.empty())
                want.insert(want.end(), c.after.begin(), c.after.end());
            EXPECT_EQ(deletes.asked, want);
            EXPECT_EQ(c.gone(), yes || c.question.empty());
        }
    }
    // Gone already: nothing is asked (a panel is still there to be asked about).
    for (const Case& c : cases) {
        if (c.letter == 'q' || c.letter == 'v')
            continue;
        RecordingDeletes deletes;
        deletes.network = &network;
        OperationsOf(c.letter, c.source)->Delete(deletes, *FindItemKeyKind(c.letter, c.source), c.n);
        EXPECT_TRUE(deletes.asked.empty()) << c.letter;
    }

    network.CloseAll();
    ResetEditionBlock();
}

// The content list runs a kind's list only once Exists has found its record (or for a
// kind listed without a record), and a kind whose columns follow its record's detail must say
// what that detail is; a missing piece would silently list nothing or keep stale columns.
TEST(KindOperationsTest, EachListAndColumnRuleCanBeReached)
{
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (!operations)
            continue;
        if (operations->List && !operations->ListWithoutRecord) {
            EXPECT_NE(operations->Exists, nullptr) << nameOf(kind);
        }
        if (operations->ListWithoutRecord) {
            EXPECT_EQ(operations->Exists, nullptr) << nameOf(kind) << " is listed without a record it names";
        }
        const bool byDetail = (kind.Traits & KindTrait::ColumnsByDetail) != 0;
        EXPECT_EQ(operations->ColumnDetail != nullptr, byDetail) << nameOf(kind);
    }
}

// On a project with no tables open every Exists answers false, no item has a path but the
// site's and the cause-and-effect folder's, and the command inputs name no panel, rather
// than anything reading a table that is not there.
TEST(KindOperationsTest, AProjectWithoutTablesPositionsAndReadsNothing)
{
    TNetwork network;
    network.SiteName = "Site";
    EXPECT_FALSE(PanelTablesOpen(network));
    for (const ItemKeyKind& kind : ItemKeyKinds()) {
        const KindOperations* operations = OperationsOf(kind);
        if (operations && operations->Exists) {
            EXPECT_FALSE(operations->Exists(network, 0)) << nameOf(kind);
            EXPECT_FALSE(operations->Exists(network, 1)) << nameOf(kind);
        }
        const std::string key = MakeItemKey(kind.Letter, 0);
        const std::optional<std::string> path = ShowItemPath(network, key);
        if (kind.Letter == 'A' || kind.Letter == 'J') {
            EXPECT_EQ(path, kind.Letter == 'A' ? "Site\\" : "Site\\C&E\\");
        } else {
            EXPECT_EQ(path, std::nullopt) << nameOf(kind);
        }
        EXPECT_EQ(CommandInputsFrom(network, 1, key, 0).PanelProtocol, '\0') << nameOf(kind);
    }
}

// What each kind's Copy and Move come to: the device and loop operations' piece of work, with the
// record the key names (a point's device read by number), and nothing
// for a target the kind's items do not go to.
class RecordingLoopDevices : public LoopDeviceContext {
public:
    std::string Done;
    void CopyDevice(int32_t n, bool next) override { Done = "CopyDevice " + std::to_string(n) + (next ? " next" : " pick"); }
    void ChangeAddress(int32_t n) override { Done = "ChangeAddress " + std::to_string(n); }
    void MoveLoopDevices(int32_t n, int32_t to) override { Done = "MoveLoopDevices " + pair(n, to); }
    void CopyLoopDevices(int32_t n, int32_t to) override { Done = "CopyLoopDevices " + pair(n, to); }
    void ClearLoop(int32_t n) override { Done = "ClearLoop " + std::to_string(n); }

private:
    static std::string pair(int32_t a, int32_t b) { return std::to_string(a) + " " + std::to_string(b); }
};

TEST(KindOperationsTest, CopyAndMoveOfEachKindComeToTheirWork)
{
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    BuildNavigatorSite(network);
    const std::optional<SubDeviceRecord> point = CopyOf(network.Nodes->Loops->Devices->SubDevices->at(53));
    ASSERT_TRUE(point);
    const std::string pointDevice = std::to_string(point->GetDeviceIndex());

    struct Case {
        char letter;
        int32_t n;
        bool move;
        CopyMoveTarget to;
        std::string done; // "" nothing
    } cases[] = {
        {'C', 1, false, {.Loop = 4}, "CopyLoopDevices 1 4"},
        {'C', 1, true, {.Loop = 4}, "MoveLoopDevices 1 4"},
        {'C', 1, false, {.NextFreeAddress = true}, ""},
        {'C', 1, true, {}, ""},
        {'D', 3, false, {.NextFreeAddress = true}, "CopyDevice 3 next"},
        {'D', 3, false, {}, "CopyDevice 3 pick"},
        {'D', 3, true, {}, "ChangeAddress 3"},
        {'D', 3, true, {.Loop = 4}, ""},
        {'E', 53, true, {}, "ChangeAddress " + pointDevice},
        {'E', 999, true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.n) + (c.move ? " move" : " copy"));
        const KindOperations* operations = OperationsOf(c.letter, KeySource::Navigator);
        ASSERT_NE(operations, nullptr);
        auto operation = c.move ? operations->Move : operations->Copy;
        ASSERT_NE(operation, nullptr);
        RecordingLoopDevices context;
        operation(context, network, c.n, c.to);
        EXPECT_EQ(context.Done, c.done);
    }
    RecordingLoopDevices context;
    OperationsOf('C', KeySource::Navigator)->ClearDevices(context, 2);
    EXPECT_EQ(context.Done, "ClearLoop 2");
    for (const char letter : {'E', 'H', 'B', 'G'}) {
        EXPECT_EQ(OperationsOf(letter, KeySource::Navigator)->Copy, nullptr) << letter;
        EXPECT_EQ(OperationsOf(letter, KeySource::Navigator)->CopyMoveLoops, nullptr) << letter;
    }

    network.CloseAll();
    ResetEditionBlock();
}

// The tree is made of each kind's children: every node that has children is of a kind that adds
// them. The panel I/O folder is made with its points (a damaged list removes it again).
TEST(KindOperationsTest, EveryTreeNodesChildrenComeFromItsKind)
{
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    BuildNavigatorSite(network);
    NavigatorTree tree;
    Navigator navigator(network, tree);
    navigator.RebuildNavigator();

    std::set<char> parents;
    std::function<void(const NavigatorNode&)> walk = [&](const NavigatorNode& node) {
        if (!node.Children.empty() && node.Letter() != 'A' && node.Letter() != 'J' && node.Letter() != 'o')
            parents.insert(node.Letter());
        for (const auto& child : node.Children)
            walk(*child);
    };
    for (const auto& top : tree.TopLevel())
        walk(*top);
    // Panels, loops, devices, panel I/O, modules and every kind of entry of the small site.
    for (const char letter : {'B', 'C', 'D', 'H', 'G', 'F', 'g', 'y', 'x', '1'})
        EXPECT_TRUE(parents.count(letter)) << letter;
    for (const char letter : parents) {
        const KindOperations* operations = OperationsOf(letter, KeySource::Navigator);
        ASSERT_NE(operations, nullptr) << letter;
        EXPECT_NE(operations->AddChildren, nullptr) << letter;
    }

    network.CloseAll();
    ResetEditionBlock();
}

// The status-bar path and the command inputs read the records the key names, by number: the
// answer is that record's, not another panel's.
TEST(KindOperationsTest, PathAndCommandInputsReadTheKeysRecords)
{
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    BuildNavigatorSite(network);

    struct Case {
        const char* key;
        const char* path;
    } cases[] = {
        {"D3", "Site\\Main Panel\\Loop 1\\004"},
        {"E53", "Site\\Main Panel\\Loop 1\\004.02"},
        {"C1", "Site\\Main Panel\\Loop 2\\"},
        {"I17", "Site\\Main Panel\\Module\\02"},
        {"H1", "Site\\Main Panel\\Module\\"},
        {"p26", "Site\\Annexe\\Panel I/O\\"},
        {"q0", "Site\\Main Panel\\Modem\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ShowItemPath(network, c.key), std::optional<std::string>(c.path));
    }

    // A module of the first panel (the site's third panel is a 'U' panel).
    const CommandInputs in = CommandInputsFrom(network, 12, "H2", 0);
    EXPECT_EQ(in.PanelProtocol, 'H');
    EXPECT_EQ(in.PanelIOModuleCount, 3);
    EXPECT_EQ(in.ModuleType, 9);
    EXPECT_TRUE(in.NetworkHasPanel);
    // An item kept in no panel takes no panel's values.
    EXPECT_EQ(CommandInputsFrom(network, 12, "G0", 0).PanelProtocol, '\0');

    network.CloseAll();
    ResetEditionBlock();
}

} // namespace
