#pragma once
// The navigator as data: the tree of the open site (panels, loops, devices, sub-addresses,
// panel I/O, I/O modules and channels, modem and dialer, cause-and-effect entries), each node
// with its item key, caption and image index, built from the model's tables. The main window
// shows this tree in its tree view; a NavigatorObserver tells it what changed.
//
// Also the plain operations the window runs for a selection: whether the item's record
// exists (ItemRecordExists), the item's status-bar path (ShowItemPath) and the sibling order
// (TreeViewCompare).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "app/navigator/CommandState.h"
#include "app/navigator/ContentList.h"

namespace corvex {

class TNetwork;

// A copy of live entry n of a cause-and-effect table, read by number (no cursor moves); none
// when the table is missing or n is not a live entry.
template <class Table>
std::optional<typename Table::RecordType> ReadEntryRecord(Table* table, int32_t n)
{
    if (!table)
        return std::nullopt;
    return table->at(n);
}

struct NavigatorNode {
    std::string Caption;
    std::string Key;
    int32_t ImageIndex = 0;
    NavigatorNode* Parent = nullptr;
    std::vector<std::unique_ptr<NavigatorNode>> Children;

    char Letter() const { return Key.empty() ? '\0' : Key.front(); }
    // The key's record number, -1 when it carries none.
    int64_t Record() const { return Number; }
    // Worked out from Key when the tree adds the node (the key never changes after that):
    // sorting and every look-up by record read it without parsing the key again.
    int64_t Number = -1;
};

// What a view of the tree must follow. During a rebuild no per-node call is made: the view
// gets one NavigatorReset when the new tree is complete (and sorted).
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    // The whole tree was replaced: drop every item and build them again from the tree.
    virtual void NavigatorReset() = 0;
    // A node was added at the end of its parent's children (top level when Parent is null).
    // Its children, when it gets any, are announced one by one after it.
    virtual void NodeAdded(const NavigatorNode& node) = 0;
    // A node's caption or image changed.
    virtual void NodeChanged(const NavigatorNode& node) = 0;
    // A node is about to be removed with everything below it.
    virtual void NodeRemoving(const NavigatorNode& node) = 0;
    // The order of siblings changed somewhere: reorder every level as the tree has it.
    virtual void NavigatorSorted() = 0;
};

class NavigatorTree {
public:
    NavigatorTree() = default;
    NavigatorTree(const NavigatorTree&) = delete;
    NavigatorTree& operator=(const NavigatorTree&) = delete;

    void SetObserver(NavigatorObserver* observer) { m_observer = observer; }

    // Adds a node at the end of the parent's children (the top level when parent is null).
    NavigatorNode* AddNode(NavigatorNode* parent, const std::string& key, const std::string& caption,
                           int32_t imageIndex);
    void SetCaption(NavigatorNode& node, const std::string& caption);
    void SetImage(NavigatorNode& node, int32_t imageIndex);
    // Deletes the first child of the node (the top level when null) whose key equals the key;
    // only that level is searched. False when there is none.
    bool RemoveChildByKey(NavigatorNode* parent, const std::string& key);
    void Clear();

    // Depth first, in sibling order; nullptr when no node has the key.
    NavigatorNode* FindByKey(const std::string& key) const;
    NavigatorNode* FindChildByKey(const NavigatorNode* parent, const std::string& key) const;

    // Sorts every level with TreeViewCompare, keeping the order of equal siblings.
    void Sort();
    // The same for the levels below one node.
    void SortBelow(NavigatorNode& node);

    // While a bulk update is open no node is announced; closing it announces one reset.
    void BeginBulk();
    void EndBulk();
    bool InBulk() const { return m_bulk > 0; }

    const std::vector<std::unique_ptr<NavigatorNode>>& TopLevel() const { return m_top; }
    // Every node of the tree, at every level.
    std::size_t NodeCount() const { return m_count; }

private:
    std::vector<std::unique_ptr<NavigatorNode>>& siblingsOf(NavigatorNode* parent);
    static std::size_t subtreeSize(const NavigatorNode& node);

    std::vector<std::unique_ptr<NavigatorNode>> m_top;
    std::size_t m_count = 0;
    int m_bulk = 0;
    NavigatorObserver* m_observer = nullptr;
};

// The node's place in tree order (depth first, in sibling order, from 0); -1 when the node
// is not in the tree. NavigatorNodeAt answers the node at a place, nullptr past the end.
int32_t NavigatorNodeIndex(const NavigatorTree& tree, const NavigatorNode& node);
const NavigatorNode* NavigatorNodeAt(const NavigatorTree& tree, int32_t index);

struct NavigatorOptions {
    // Loops with devices are added folded ("Click to Load Loop n") and filled when first
    // selected (LoadLoop).
    bool QuickLoad = false;
    // Device captions with the catalog's short names instead of the long ones.
    bool ShortDevName = false;
};

// The entries of the "Add to a Cause as an Input" and "Add to a Effect as an Output" menus:
// actions, disablements and test modes (inputs only), in that order, each kind in descending
// record order.
struct CEMenuEntry {
    char Letter; // 'g', 'F' or 'G'
    int32_t Record;
    std::string Caption;
};
struct CEMenus {
    std::vector<CEMenuEntry> Inputs;
    std::vector<CEMenuEntry> Outputs;
};
// What a rebuild repaired or could not show; the rebuild has already shown each of these
// through the network's host.
struct RebuildReport {
    // One line per cause-and-effect entry repaired or deleted, its name and what was done
    // (the lines of the information list).
    std::vector<std::string> RepairedEntries;
    // Error texts shown (a panel whose local I/O records are damaged).
    std::vector<std::string> Errors;
    // True when a record was written or an entry deleted: the project changed.
    bool ModelChanged = false;
    // The rebuild's keepOn stopped it part way: the tree is incomplete, fit only to be cleared.
    bool Stopped = false;
    // The add-to menus' entries as the rebuild leaves the tables (what BuildAddToCEMenus
    // answers then), gathered on the rebuild's own walk.
    CEMenus Menus;
};

// Header of the information list of repaired cause-and-effect entries.
inline constexpr const char* CERepairListHeader =
    "The following Cause and effects had no inputs or no outputs: actions were given zone 1 as the "
    "missing cause or effect, disablements and test modes were deleted";

class Navigator {
public:
    Navigator(TNetwork& network, NavigatorTree& tree);

    void SetOptions(const NavigatorOptions& options) { m_options = options; }
    const NavigatorOptions& Options() const { return m_options; }
    // Progress lines of a rebuild ("Loading Node: ..."), for the loading window.
    void SetProgress(std::function<void(const std::string&)> progress) { m_progress = std::move(progress); }

    // Clears and rebuilds the whole tree: the site root "A0" with every live panel, the
    // cause-and-effect folder "J0" with its entries, areas beside the root. Repairs actions
    // without causes or effects and deletes such disablements and test modes, showing their
    // names through the host; reports damaged panel I/O. Sorts once at the end. keepOn, when
    // given, is asked at each panel and entry: false stops the rebuild there (report.Stopped),
    // and nothing is shown of what it found.
    RebuildReport RebuildNavigator(const std::function<bool()>& keepOn = {});

    // The node operations of the tree. Each reads the records it needs by number and answers
    // the new node, or nullptr when its record cannot be read. A parent
    // of nullptr means the top level.
    NavigatorNode* AddPanelNode(NavigatorNode* parent, int32_t panel);
    // The panel I/O folder with its points. False when the panel's local-I/O records are
    // damaged: the folder is then removed again.
    bool AddPanelIONode(NavigatorNode* parent, int32_t panel);
    // Adds one child with its key and caption and chooses its image from the key's letter and
    // the record the key names. Panels, loops, sub-addresses, I/O modules and channels are
    // added by their own operations below, which choose their images from the records they
    // read (repairing a panel without protocol letter and a module of type 0).
    NavigatorNode* AddNavigatorNode(NavigatorNode* parent, const std::string& key, const std::string& caption);
    NavigatorNode* AddLoopNode(NavigatorNode* parent, int32_t loop, bool lazy);
    NavigatorNode* AddDeviceNode(NavigatorNode* parent, int32_t device);
    NavigatorNode* AddSubDeviceNode(NavigatorNode* parent, int32_t subDevice);
    NavigatorNode* AddModemNode(NavigatorNode* parent, int32_t panel);
    NavigatorNode* AddDialerNode(NavigatorNode* parent, int32_t panel);
    NavigatorNode* AddIOModuleNode(NavigatorNode* parent, int32_t module);
    // A channel of a module of that type and I/O address.
    NavigatorNode* AddIOChannelNode(NavigatorNode* parent, int32_t channel, int32_t moduleType, int32_t moduleAddress);
    NavigatorNode* AddRepeaterNode(NavigatorNode* parent, int32_t channel);

    // Cause-and-effect entries: under the "J0" folder (areas at the top level), each with its
    // Cause and Effect folders. Nothing when the record cannot be read.
    NavigatorNode* AddActionNode(int32_t record);
    NavigatorNode* AddDisablementNode(int32_t record);
    NavigatorNode* AddTestModeNode(int32_t record);
    NavigatorNode* AddGroupNode(int32_t record);
    NavigatorNode* AddAreaNode(int32_t record);
    NavigatorNode* AddModeChangeNode(int32_t header);

    // A folded loop node ("Click to Load Loop n" without children) gets its devices and the
    // caption "Loop n". False when the node is no folded loop. keepOn, when given, is asked
    // before each device: false stops the load, and the node is left folded as it was, with
    // no child.
    bool LoadLoop(NavigatorNode& loopNode, const std::function<bool()>& keepOn = {});
    // The last LoadLoop was stopped by its keepOn.
    bool LoadStopped() const { return m_stopped; }

    // ---- What the kinds' children read and add (KindOperations::AddChildren)
    // The loop's devices under its node (base sounders under their hosts).
    void AddLoopDevices(NavigatorNode& node, int32_t loop);
    // The device's points after sub-address 0; the base sounder it carries (a device whose link
    // names none loses its flag in a network project).
    void AddDevicePoints(NavigatorNode& node, int32_t device);
    void AddBaseSounder(NavigatorNode& node, int32_t device);
    // The panel's live loops in order (from the rebuild's index while rebuilding).
    std::vector<int32_t> PanelLoops(int32_t panel) const;
    bool SinglePanel() const;
    // An error shown now and kept for the rebuild's report.
    void ReportError(const std::string& text);

    NavigatorNode* Root() const { return m_tree.FindChildByKey(nullptr, "A0"); }
    NavigatorNode* CEFolder() const;
    NavigatorTree& Tree() const { return m_tree; }

    // ---- What the kinds' node images read (KindOperations::NodeImage)
    TNetwork& Network() const { return m_network; }
    // The entry's record, read by its number.
    template <typename Table>
    std::optional<typename Table::RecordType> entryAt(Table* table, int32_t record)
    {
        return ReadEntryRecord(table, record);
    }

private:
    int32_t chooseImage(const std::string& key);
    int32_t panelImage(char letter, int32_t loops, bool vireo);
    // Reads the panel and gives one without a protocol letter its letter (and loop count).
    void repairPanelProtocol(int32_t panel);
    // The rebuild's steps: the panels, the actions (repaired), the other entries.
    void addPanelNodes(NavigatorNode* root, RebuildReport& report);
    void addActionNodes(RebuildReport& report);
    void addOtherEntryNodes(RebuildReport& report);
    template <typename Table>
    std::vector<CEMenuEntry> pruneOrAddEntries(Table* table, char letter, const char* loading, const char* kind,
                                               bool (TNetwork::*deleteEntry)(int32_t),
                                               NavigatorNode* (Navigator::*addNode)(int32_t), RebuildReport& report);
    // The node's children, as its kind adds them (KindOperations::AddChildren).
    void addChildren(NavigatorNode& node);
    // Adds an entry node with its folders and sorts (unless building in bulk).
    NavigatorNode* addCEEntry(NavigatorNode* parent, char letter, int32_t record, const std::string& caption);
    // The node of one entry of a single-file cause-and-effect table, captioned with its name
    // and absent count.
    template <typename Table>
    NavigatorNode* addTableEntry(NavigatorNode* parent, Table* table, char letter, int32_t record);
    // The same under the cause-and-effect folder; none when there is no such folder.
    template <typename Table>
    NavigatorNode* addCEFolderEntry(Table* table, char letter, int32_t record);
    // The caption of the loop (read with its panel).
    std::string loopCaption(int32_t loop, bool folded);
    bool lite() const;
    void progress(const std::string& text) const;
    void sortUnlessBulk();

    TNetwork& m_network;
    NavigatorTree& m_tree;
    NavigatorOptions m_options;
    std::function<void(const std::string&)> m_progress;
    // During a loop's first load or a rebuild: asked at each step; false stops the work.
    std::function<bool()> m_keepOn;
    bool m_stopped = false;
    // Asks m_keepOn (when set) whether the work goes on; once stopped, stays stopped.
    bool stopAsked();
    // During a rebuild: each panel's local-I/O records in file order, read in one pass (a
    // search per panel reads the whole local-I/O file again for every panel).
    std::unordered_map<int32_t, std::vector<int32_t>> m_localIOByPanel;
    std::vector<std::vector<int32_t>> m_loopsByPanel; // the same for the loops
    bool m_haveLocalIOIndex = false;
    // During a rebuild: the cause-and-effect folder, found once.
    NavigatorNode* m_ceFolder = nullptr;
    // Errors shown while panels were added, collected for the rebuild's report.
    std::vector<std::string> m_errors;
};

// The image of an entry's Cause (or inputs) folder by the entry's operator; a group's NOT
// has its own.
int32_t CauseFolderImage(int32_t op, bool group);

// ---- Selection helpers -------------------------------------------------------------------

// What the main window keeps and passes for a change of the navigator's selection.
struct SelectionContext {
    int32_t SelectedListRows = 0;
    ContentOptions ListOptions;
    // Asked at each device of a folded loop's first load: false stops the load, the loop left
    // folded, and the selection goes no further.
    std::function<bool()> LoadKeepOn;
};

// What a change of the navigator's selection yields for the window to show.
struct SelectionResult {
    std::string SelectedKey = "0";
    int64_t SelectedRecord = 0;
    // Status-bar panel 1; no value leaves it as it is.
    std::optional<std::string> StatusPath;
    CommandState Commands;
    // A folded loop got its devices (the loading window was worth showing).
    bool LoopLoaded = false;
    // The user stopped the loop's first load: the loop is folded as before, and nothing else
    // of the selection was made (no list, no commands).
    bool LoadStopped = false;
    bool ColumnsRebuilt = false;
    ContentView Content;
};

// The selection handler's work: takes the node's key as the selection, positions the model
// on it, computes the status path and the command state, fills a folded loop, decides
// whether the content list needs other columns (remembered holds the kind of the previous
// selection and is updated) and refreshes the content list. A null node selects nothing.
SelectionResult TreeViewChange(TNetwork& network, Navigator& navigator, NavigatorNode* node,
                               SelectionKind& remembered, const SelectionContext& context);

// Sibling order: true when node a sorts before node b. A strict weak order: kinds by the
// navigator's letter order (panels, then the cause-and-effect folder; loops, panel I/O,
// modem, modules and repeater channels, dialer; actions, disablements, test modes, mode
// changes, groups), then the caption byte by byte (panel I/O points by record number first),
// then the record number. Sorts are stable.
bool TreeViewCompare(const NavigatorNode& a, const NavigatorNode& b);

// Whether the item the key names and the records it stands under can be read. No cursor
// moves: a command reaches the selected item's records by number from its key.
bool ItemRecordExists(const TNetwork& network, const std::string& key);

// The status-bar path of the item, its records read by number (no cursor moved); no value for
// a letter that leaves the path unchanged and for a record that cannot be read.
std::optional<std::string> ShowItemPath(TNetwork& network, const std::string& key);

CEMenus BuildAddToCEMenus(TNetwork& network);

} // namespace corvex
