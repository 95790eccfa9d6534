/*
 * Builds and keeps the navigator tree: a NavigatorTree of owned nodes, and a Navigator that fills
 * it from the network's panel and cause-and-effect tables. NavigatorTree holds each level as a
 * vector of unique_ptr with raw parent pointers and keeps a running node count. It tells its
 * observer of each change except inside BeginBulk/EndBulk, where the outermost EndBulk sends one
 * reset instead. RebuildNavigator clears the tree inside one bulk section, adds the site root, the
 * panels (each kind's AddChildren operation adding what lies below) and the entries under the C&E
 * folder, mending or pruning broken entries and collecting the add-to menus on the way, then sorts
 * once. A keep-on callback checked between items can stop a rebuild or a lazy loop load part way.
 * The selection helpers turn a selected node into its status path, command state, loop load and
 * content view.
 */
#include "app/navigator/Navigator.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "app/navigator/KindOperations.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/ItemKinds.h"
#include "model/FixedLabels.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/LoopOperations.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModeChFields.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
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
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "widgets/NavigatorImages.h"

namespace corvex {

namespace {

// The value with at least `width` digits, zeros in front ("-" before them): 7 -> "007".
std::string zeroPadded(int64_t value, int width)
{
    // Called for every node of a rebuild: no formatted printing.
    char digits[24];
    // Digits are collected least significant first and copied out in reverse below.
    int count = 0;
    // The magnitude is taken in unsigned arithmetic so the most negative int64_t does not
    // overflow. For -7 with width 3 the magnitude is 7, giving "-", two zeros, then "7": "-007".
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text;
    // At most a sign plus max(count, width) characters, so the text is allocated once.
    text.reserve(static_cast<std::size_t>(std::max(count, width)) + 1);
    if (value < 0)
        text += '-';
    text.append(static_cast<std::size_t>(std::max(width - count, 0)), '0');
    while (count > 0)
        text += digits[--count];
    return text;
}

// The displayed loop number and the panel values the loop captions use.
struct LoopNumbering {
    int32_t number = 0;    // the loop number shown (DisplayLoopNumber)
    // The panel's loop count; 0 when the panel cannot be read.
    int32_t loopCount = 0;
    // The panel's first loop number; 0 when the panel cannot be read.
    int32_t firstLoop = 0;
};

// Reads the loop and its panel by their numbers; zeros when the loop cannot be read, and no
// panel offset or count when its panel cannot.
LoopNumbering loopNumbering(const TNetNode& nodes, int32_t loop)
{
    // All zeros, returned as they are when the loop record cannot be read.
    LoopNumbering n;
    const std::optional<LoopRecord> read = nodes.Loops->at(loop);
    if (!read)
        return n;
    // Reads the full panel record by the loop's node number. When that fails, firstLoop stays 0
    // and the number below is derived with no offset.
    if (const std::optional<NodeRecord> panel = nodes.at(read->GetNodeNumber())) {
        n.firstLoop = panel->GetFirstLoopNumber();
        n.loopCount = panel->GetLoopCount();
    }
    n.number = static_cast<int32_t>(DisplayLoopNumber(read->GetLoopNumber(), n.firstLoop));
    return n;
}

// The caption of an I/O channel node by its module's type; no value when the type does not
// show the channel.
std::optional<std::string> navigatorChannelCaption(int32_t moduleType, int32_t moduleAddress, int32_t channel)
{
    // Each module type decides which channels get a node and how they are captioned.
    switch (moduleType) {
    case PlainModuleType:
        return zeroPadded(channel, 2);
    case SounderBoardModuleType:
        // A sounder board shows channels 1 to 6 as "Sounder 01" to "Sounder 06", channels 7 and 8
        // as "Output 01" and "Output 02", and channels 15 and 16 as "Input 01" and "Input 02".
        // Channels 9 to 14 get no node.
        if (channel >= 1 && channel <= 6)
            return "Sounder " + zeroPadded(channel, 2);
        if (channel == 7 || channel == 8)
            return "Output " + zeroPadded(channel - 6, 2);
        if (channel == 15 || channel == 16)
            return "Input " + zeroPadded(channel - 14, 2);
        return std::nullopt;
    case RelayBoardModuleType:
        // A relay board shows only channels up to 8.
        if (channel > 8)
            return std::nullopt;
        return "Relay " + zeroPadded(channel, 2);
    case ZoneBoardModuleType:
        // Monitored zone-board channels get no node; the rest take their zone-board channel name.
        if (IsZoneBoardMonitoredChannel(channel))
            return std::nullopt;
        return TIOChannel::ZoneBoardChannelName(channel, true);
    case Mimic8ModuleType:
        if (channel > 8)
            return std::nullopt;
        // Both mimic types put two spaces before the number. An 8-channel mimic stops at channel
        // 8, while a 16-channel one shows every channel.
        return "Channel  " + zeroPadded(channel, 2);
    case Mimic16ModuleType:
        return "Channel  " + zeroPadded(channel, 2);
    case MarquellModuleType: {
        // Address 32 shows only channels up to 6.
        if (moduleAddress == 32 && channel > 6)
            return std::nullopt;
        // The number runs on across module addresses. Address 20, channel 1 gives 1 + 320 - 320 =
        // 1, shown as "Marquell 01"; address 21, channel 3 gives 19, shown as "Marquell 19". A
        // number of 9 or less gets one leading zero.
        const int32_t number = channel + 16 * moduleAddress - 320;
        return "Marquell " + (number <= 9 ? "0" + std::to_string(number) : std::to_string(number));
    }
    default:
        // Types 2, 6 and 32 show no channels; no other type has channels to show.
        return std::nullopt;
    }
}

// The first empty usable slot of a list; slot 0 when every slot is taken.
int32_t firstFreeSlot(const RecordBuffer& bytes, const CEListField& list)
{
    // Slots beyond UsableSlots are never considered. A full list gives 0, so the caller then
    // writes over slot 0.
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot)
        if (!ceSlotFilled(bytes, list, slot))
            return slot;
    return 0;
}

std::string absentSuffix(int32_t absent)
{
    // A count of 3 gives " [Absent : 3]"; a count of 0 or less adds nothing to the caption.
    if (absent <= 0)
        return {};
    return " [Absent : " + std::to_string(absent) + "]";
}

int navigatorCompareBytes(const std::string& a, const std::string& b)
{
    // char_traits<char> compares as unsigned char: byte order, letter case significant.
    const int c = a.compare(b);
    // Folds compare's sign into -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// What the sibling order compares, worked out once per node instead of once per comparison.
struct SortKey {
    // TreeRank of the node's letter, compared before anything else.
    int rank;
    bool byRecord; // nodes of the kind go by record number first
    int64_t number;
    // Points at the node's own caption. Moving the unique_ptr during the sort does not move the
    // node, so the pointer stays valid.
    const std::string* caption;
    // The node's position before sorting, used to move the nodes once their keys are in order.
    std::size_t at;
};

SortKey sortKeyOf(const NavigatorNode& node, std::size_t at)
{
    return {TreeRank(node.Letter()), HasTrait(node.Letter(), KeySource::Navigator, KindTrait::SortByRecord),
            node.Number, &node.Caption, at};
}

bool sortsBefore(const SortKey& a, const SortKey& b)
{
    // Order: kind rank, then record number when both kinds sort by record, then caption byte by
    // byte, then record number as the last tie-break. By bytes "10" comes before "9", and "Z"
    // before "a".
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.byRecord && b.byRecord && a.number != b.number)
        return a.number < b.number;
    if (const int c = navigatorCompareBytes(*a.caption, *b.caption))
        return c < 0;
    return a.number < b.number;
}

// keys is scratch room shared by every level of one sort.
void sortLevel(std::vector<std::unique_ptr<NavigatorNode>>& nodes, std::vector<SortKey>& keys)
{
    // A level with a single node needs no sorting, but its children may still need it.
    if (nodes.size() > 1) {
        keys.clear();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            keys.push_back(sortKeyOf(*nodes[i], i));
        // Most levels are built in order already.
        if (!std::is_sorted(keys.begin(), keys.end(), sortsBefore)) {
            // The sort is stable, so nodes equal in every field keep their build order. The keys
            // are sorted, then each node is moved once by its key's at.
            std::stable_sort(keys.begin(), keys.end(), sortsBefore);
            std::vector<std::unique_ptr<NavigatorNode>> sorted;
            sorted.reserve(nodes.size());
            for (const SortKey& key : keys)
                sorted.push_back(std::move(nodes[key.at]));
            nodes = std::move(sorted);
        }
    }
    // The recursion starts only after this level has finished with keys, so one vector can serve
    // every level.
    for (auto& node : nodes)
        sortLevel(node->Children, keys);
}

NavigatorNode* findIn(const std::vector<std::unique_ptr<NavigatorNode>>& nodes, const std::string& key)
{
    for (const auto& node : nodes) {
        // Searches depth first, a node before its children. The first node with the key is
        // returned, so of duplicated keys only the earliest in that order is found.
        if (node->Key == key)
            return node.get();
        if (NavigatorNode* found = findIn(node->Children, key))
            return found;
    }
    return nullptr;
}

} // namespace

int32_t CauseFolderImage(int32_t op, bool group)
{
    // Image indexes by cause operator. Not gives 62 only when group is set, and any other operator
    // falls back to 15.
    switch (op) {
    case CEOperatorOr: return 15;
    case CEOperatorAnd: return 16;
    case CEOperatorCoincidence:
    case CEOperatorAnyTwoInZone:
    case CEOperatorAnyTwoInZoneNoCallPoints: return 17;
    case CEOperatorNot: return group ? 62 : 15;
    default: return 15;
    }
}

// ---- NavigatorNode and NavigatorTree -------------------------------------------------------

std::vector<std::unique_ptr<NavigatorNode>>& NavigatorTree::siblingsOf(NavigatorNode* parent)
{
    // A null parent means the top level, where the site root and the areas beside it are kept.
    return parent ? parent->Children : m_top;
}

std::size_t NavigatorTree::subtreeSize(const NavigatorNode& node)
{
    // Counts the node and every descendant; RemoveChildByKey subtracts this to keep m_count equal
    // to the number of nodes held.
    std::size_t size = 1;
    for (const auto& child : node.Children)
        size += subtreeSize(*child);
    return size;
}

NavigatorNode* NavigatorTree::AddNode(NavigatorNode* parent, const std::string& key, const std::string& caption,
                                      int32_t imageIndex)
{
    auto node = std::make_unique<NavigatorNode>();
    // A key longer than ItemKeyCapacity - 1 characters is cut, and Number is parsed from the cut
    // key, so later lookups must use the stored form.
    node->Key = key.substr(0, std::min(key.size(), ItemKeyCapacity - 1));
    node->Number = ParseItemKey(node->Key);
    node->Caption = caption;
    node->ImageIndex = imageIndex;
    node->Parent = parent;
    NavigatorNode* added = node.get();
    // The siblings vector owns the new node. Its address does not change when the vector grows, so
    // the returned pointer and the Parent of its later children stay valid until it is removed.
    siblingsOf(parent).push_back(std::move(node));
    ++m_count;
    // Inside a bulk section the observer is not told; EndBulk's reset stands for every change made
    // there.
    if (m_observer && !InBulk())
        m_observer->NodeAdded(*added);
    return added;
}

void NavigatorTree::SetCaption(NavigatorNode& node, const std::string& caption)
{
    // An unchanged caption sends no NodeChanged; SetImage below follows the same rule.
    if (node.Caption == caption)
        return;
    node.Caption = caption;
    if (m_observer && !InBulk())
        m_observer->NodeChanged(node);
}

void NavigatorTree::SetImage(NavigatorNode& node, int32_t imageIndex)
{
    if (node.ImageIndex == imageIndex)
        return;
    node.ImageIndex = imageIndex;
    if (m_observer && !InBulk())
        m_observer->NodeChanged(node);
}

bool NavigatorTree::RemoveChildByKey(NavigatorNode* parent, const std::string& key)
{
    // Only the direct children of parent are searched, not the whole tree.
    auto& siblings = siblingsOf(parent);
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const std::unique_ptr<NavigatorNode>& node) { return node->Key == key; });
    if (it == siblings.end())
        return false;
    // The observer hears of the removal before the node and its subtree are destroyed, so it can
    // still read them.
    if (m_observer && !InBulk())
        m_observer->NodeRemoving(**it);
    m_count -= subtreeSize(**it);
    siblings.erase(it);
    return true;
}

void NavigatorTree::Clear()
{
    // Every node is destroyed, so any NavigatorNode pointer held elsewhere no longer points at a
    // node after this.
    m_top.clear();
    m_count = 0;
    if (m_observer && !InBulk())
        m_observer->NavigatorReset();
}

NavigatorNode* NavigatorTree::FindByKey(const std::string& key) const
{
    // Searches every level, whereas FindChildByKey searches only one.
    return findIn(m_top, key);
}

NavigatorNode* NavigatorTree::FindChildByKey(const NavigatorNode* parent, const std::string& key) const
{
    const auto& siblings = parent ? parent->Children : m_top;
    for (const auto& node : siblings)
        if (node->Key == key)
            return node.get();
    return nullptr;
}

void NavigatorTree::Sort()
{
    // keys is scratch room shared by every level of the recursion.
    std::vector<SortKey> keys;
    sortLevel(m_top, keys);
    if (m_observer && !InBulk())
        m_observer->NavigatorSorted();
}

void NavigatorTree::SortBelow(NavigatorNode& node)
{
    std::vector<SortKey> keys;
    sortLevel(node.Children, keys);
    if (m_observer && !InBulk())
        m_observer->NavigatorSorted();
}

void NavigatorTree::BeginBulk()
{
    // Bulk sections nest: the tree stays in bulk while the counter is above zero.
    ++m_bulk;
}

void NavigatorTree::EndBulk()
{
    // An EndBulk with no matching BeginBulk is ignored.
    if (m_bulk == 0)
        return;
    // Only the outermost EndBulk sends NavigatorReset, and it does so even when nothing changed.
    if (--m_bulk == 0 && m_observer)
        m_observer->NavigatorReset();
}

namespace {

// Calls visit on every node in tree order until it answers true; the node it stopped at.
template <typename Visit>
const NavigatorNode* walkInTreeOrder(const NavigatorTree& tree, Visit visit)
{
    // Uses an explicit stack instead of recursion. Children are pushed in reverse so the first
    // child is popped first, giving the same order as findIn.
    std::vector<const NavigatorNode*> pending;
    for (auto it = tree.TopLevel().rbegin(); it != tree.TopLevel().rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const NavigatorNode* node = pending.back();
        pending.pop_back();
        if (visit(*node))
            return node;
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

} // namespace

int32_t NavigatorNodeIndex(const NavigatorTree& tree, const NavigatorNode& node)
{
    int32_t index = 0;
    // Every node passed over raises index, and the comma expression keeps the lambda answering
    // false. For a top node A with children B and C, C's index is 2. A node not in the tree gives
    // -1.
    const NavigatorNode* found = walkInTreeOrder(tree, [&](const NavigatorNode& at) { return &at == &node || (++index, false); });
    return found ? index : -1;
}

const NavigatorNode* NavigatorNodeAt(const NavigatorTree& tree, int32_t index)
{
    if (index < 0)
        return nullptr;
    int32_t at = 0;
    // at counts the nodes passed; an index past the last node gives nullptr.
    return walkInTreeOrder(tree, [&](const NavigatorNode&) { return at++ == index; });
}

// ---- Navigator -----------------------------------------------------------------------------

Navigator::Navigator(TNetwork& network, NavigatorTree& tree) : m_network(network), m_tree(tree) {}

NavigatorNode* Navigator::CEFolder() const
{
    NavigatorNode* root = Root();
    // Null before a rebuild has added the root, or when the root has no child keyed CEFolderKey.
    return root ? m_tree.FindChildByKey(root, CEFolderKey) : nullptr;
}

bool Navigator::lite() const
{
    return m_network.LiteProject();
}

void Navigator::progress(const std::string& text) const
{
    if (m_progress)
        m_progress(text);
}

bool Navigator::stopAsked()
{
    // The flag is sticky: once keepOn answers false it stays set until RebuildNavigator or
    // LoadLoop resets it. With no keepOn nothing ever stops.
    if (!m_stopped && m_keepOn && !m_keepOn())
        m_stopped = true;
    return m_stopped;
}

void Navigator::sortUnlessBulk()
{
    // During a rebuild the final Sort orders everything at once, so sorting after each node is
    // skipped.
    if (!m_tree.InBulk())
        m_tree.Sort();
}

RebuildReport Navigator::RebuildNavigator(const std::function<bool()>& keepOn)
{
    RebuildReport report;
    // Errors from an earlier rebuild are dropped; ReportError appends to this list while the
    // rebuild runs.
    m_errors.clear();
    m_keepOn = keepOn;
    m_stopped = false;
    TNetNode* nodes = m_network.Nodes.get();

    // The whole rebuild is one bulk section, so the observer hears nothing until EndBulk's reset.
    m_tree.BeginBulk();
    m_tree.Clear();
    // The root is keyed SiteRootKey, captioned with the site name and given image 0.
    NavigatorNode* root = m_tree.AddNode(nullptr, SiteRootKey, m_network.SiteName, 0);
    progress("Please Wait...");

    // A closed or absent panel table gives a tree with no panels, but the C&E folder and its
    // entries are still added.
    if (nodes && nodes->IsOpen())
        addPanelNodes(root, report);

    // Cached for the rebuild so each entry added finds its folder without a search; it is cleared
    // before returning on both paths.
    m_ceFolder = m_tree.AddNode(root, CEFolderKey, KindCaption(KindLetter::CEFolder), KindImage(KindLetter::CEFolder));
    if (!m_stopped)
        addActionNodes(report);
    if (!m_stopped)
        addOtherEntryNodes(report);
    // Cleared so that stopAsked outside a rebuild no longer calls the caller's callback.
    m_keepOn = {};
    report.Stopped = m_stopped;
    // A stopped rebuild leaves the partial tree unsorted and shows no repair lines; EndBulk still
    // sends the reset.
    if (report.Stopped) {
        m_ceFolder = nullptr;
        m_tree.EndBulk();
        return report;
    }

    // The repair lines are shown once, after every entry has been read.
    if (!report.RepairedEntries.empty())
        m_network.Host().showLines(CERepairListHeader, report.RepairedEntries);

    m_ceFolder = nullptr;
    m_tree.Sort();
    m_tree.EndBulk();
    return report;
}

// Every live panel, from indexes of the loops and the panel I/O points by panel made in one
// pass each; the errors shown while a panel was added go in the report.
void Navigator::addPanelNodes(NavigatorNode* root, RebuildReport& report)
{
    TNetNode* nodes = m_network.Nodes.get();
    // The loop index is sized by the panel table's record count (never below 0), so PanelLoops can
    // index it by panel number.
    m_loopsByPanel = LiveLoopsByPanel(*nodes->Loops, std::max<int64_t>(nodes->RecordCount(), 0));
    m_localIOByPanel.clear();
    if (nodes->LocalIO) {
        TLocalIO& points = *nodes->LocalIO;
        const int64_t count = std::max<int64_t>(points.RecordCount(), 0);
        for (int64_t i = 0; i < count; ++i) {
            const std::optional<LocalIORecord> point = points.at(static_cast<int32_t>(i));
            // The first unreadable point ends the index, and points after it are not indexed for
            // any panel.
            if (!point)
                break;
            m_localIOByPanel[point->GetNodeNumber()].push_back(static_cast<int32_t>(i));
        }
        // Set only when the panel I/O table exists; AddPanelIONode reads the index only while this
        // is set.
        m_haveLocalIOIndex = true;
    }
    for (const int32_t panel : LivePanelRecords(*nodes)) {
        const std::optional<NodeRecord> record = nodes->at(panel);
        if (!record)
            continue;
        progress("Loading Node: " + record->GetName() + " - " + std::to_string(record->GetNetworkAddress()));
        // Checked after the progress line, so the panel just named is not added when the stop
        // comes.
        if (stopAsked())
            break;
        // The errors reported while this panel was added are those after errorsBefore; they are
        // copied into the report.
        const std::size_t errorsBefore = m_errors.size();
        AddPanelNode(root, panel);
        for (std::size_t i = errorsBefore; i < m_errors.size(); ++i)
            report.Errors.push_back(m_errors[i]);
    }
    // The indexes are emptied so that PanelLoops and AddPanelIONode search the tables outside a
    // rebuild.
    m_localIOByPanel.clear();
    m_haveLocalIOIndex = false;
    m_loopsByPanel.clear();
}

// Actions without causes or effects get zone 1 where they lack it.
void Navigator::addActionNodes(RebuildReport& report)
{
    TVAction* actions = m_network.Actions.get();
    if (!actions || !actions->IsOpen())
        return;
    for (const int32_t n : actions->LiveEntries()) {
        std::optional<ActionRecord> action = actions->at(n);
        if (!action)
            continue;
        progress("Loading Action: " + action->GetName());
        if (stopAsked())
            return;
        // Only an action with no absent count that lacks causes or effects is mended. With input
        // count 0 and output count 2, only the cause list gets zone 1, and the report reads
        // "<name> - action: zone 1 set as its cause".
        if (action->GetAbsentCount() <= 0 && (action->GetInputCount() <= 0 || action->GetOutputCount() <= 0)) {
            // Zone 1 goes into the first free slot, so that a stale count never costs an
            // entry that the list still holds. An action lacking both gets both at once,
            // so one listing mends it and the next finds nothing to do.
            const bool cause = action->GetInputCount() <= 0;
            const bool effect = action->GetOutputCount() <= 0;
            if (cause) {
                action->SetInZones(firstFreeSlot(action->Bytes(), ActionField::InZones), 1);
                action->SetInputCount(1);
            }
            if (effect) {
                action->SetOutZones(firstFreeSlot(action->Bytes(), ActionField::OutZones), 1);
                action->SetOutputCount(1);
            }
            // A failed write is reported as "could not be repaired" and leaves ModelChanged as it
            // was; the action still gets its node.
            const bool written = actions->Write(n, *action);
            const std::string mended = cause && effect ? "cause and effect" : (cause ? "cause" : "effect");
            report.RepairedEntries.push_back(action->GetName() + " - action: "
                                             + (written ? "zone 1 set as its " + mended
                                                        : std::string("could not be repaired")));
            report.ModelChanged = report.ModelChanged || written;
        }
        // Every readable live action goes into the inputs menu in record order; addOtherEntryNodes
        // reverses it later.
        report.Menus.Inputs.push_back({KindLetter::Action, n, action->GetName()});
        AddActionNode(n);
    }
}


// An entry of a disablement or test-mode table: one without causes or effects cannot be mended
// and goes; the others get their nodes. The entries kept, for the add-to menus.
template <typename Table>
std::vector<CEMenuEntry> Navigator::pruneOrAddEntries(Table* table, char letter, const char* loading, const char* kind,
                                                      bool (TNetwork::*deleteEntry)(int32_t),
                                                      NavigatorNode* (Navigator::*addNode)(int32_t),
                                                      RebuildReport& report)
{
    std::vector<CEMenuEntry> entries;
    if (!table || !table->IsOpen())
        return entries;
    for (const int32_t n : table->LiveEntries()) {
        const auto entry = table->at(n);
        if (!entry)
            continue;
        const std::string name = entry->GetName();
        progress(std::string(loading) + name);
        // A stop ends the table early; the entries collected so far are still returned.
        if (stopAsked())
            break;
        // The test is the same as for actions, but these entries cannot be mended, so they are
        // deleted. A deleted entry gets neither a node nor a menu line.
        if (entry->GetAbsentCount() <= 0 && (entry->GetInputCount() <= 0 || entry->GetOutputCount() <= 0)) {
            if ((m_network.*deleteEntry)(n)) {
                report.RepairedEntries.push_back(name + " - " + kind + " deleted");
                report.ModelChanged = true;
                continue;
            }
            report.RepairedEntries.push_back(name + " - " + kind + " could not be deleted");
            // If the delete failed and the entry is still live, it keeps its node and menu line;
            // if the failed delete left it dead, it is skipped.
            if (!table->IsLiveAt(n))
                continue;
        }
        entries.push_back({letter, n, name});
        (this->*addNode)(n);
    }
    return entries;
}

// Disablements and test modes (pruned), the add-to menus, then groups, areas and mode changes.
void Navigator::addOtherEntryNodes(RebuildReport& report)
{
    const std::vector<CEMenuEntry> disablements =
        pruneOrAddEntries(m_network.Disablements.get(), KindLetter::Disablement, "Loading Disablement: ", "disablement",
                          &TNetwork::DeleteDisablement, &Navigator::AddDisablementNode, report);
    const std::vector<CEMenuEntry> tests =
        pruneOrAddEntries(m_network.Tests.get(), KindLetter::TestMode, "Loading Test Mode: ", "test mode", &TNetwork::DeleteTest,
                          &Navigator::AddTestModeNode, report);
    // The add-to menus as BuildAddToCEMenus reads them: each kind newest first, actions and
    // disablements in both menus, test modes as inputs only.
    std::reverse(report.Menus.Inputs.begin(), report.Menus.Inputs.end());
    // Inputs held the actions in record order and the reverse above put them newest first; Outputs
    // starts as a copy of that. With actions 0, 1, 2 and disablement 5, both menus read 2, 1, 0,
    // 5, and only Inputs then gets the test modes.
    report.Menus.Outputs = report.Menus.Inputs;
    report.Menus.Inputs.insert(report.Menus.Inputs.end(), disablements.rbegin(), disablements.rend());
    report.Menus.Outputs.insert(report.Menus.Outputs.end(), disablements.rbegin(), disablements.rend());
    report.Menus.Inputs.insert(report.Menus.Inputs.end(), tests.rbegin(), tests.rend());

    // Groups, areas and mode changes are not checked for causes and effects and are not put in the
    // menus. Stops are not checked while they are added.
    auto addAll = [&](auto* table, auto addNode) {
        if (!table || !table->IsOpen())
            return;
        for (const int32_t n : table->LiveEntries())
            (this->*addNode)(n);
    };
    addAll(m_network.Groups.get(), &Navigator::AddGroupNode);
    addAll(m_network.Areas.get(), &Navigator::AddAreaNode);
    if (const TCEMode* modes = m_network.ModeChanges.get(); modes && modes->IsOpen())
        for (const int32_t n : modes->LiveHeaders())
            AddModeChangeNode(n);
}

NavigatorNode* Navigator::AddPanelNode(NavigatorNode* parent, int32_t panel)
{
    TNetNode& nodes = *m_network.Nodes;
    const std::optional<NodeRecord> record = nodes.at(panel);
    if (!record)
        return nullptr;
    const bool vireo = record->IsVireoPanel();
    // Network address 3 and name "Main" give "03 - Main", with " Lite" appended in a lite project.
    std::string caption = zeroPadded(record->GetNetworkAddress(), 2) + " - " + record->GetName();
    if (lite())
        caption += " Lite";
    // The repair may write the panel's protocol and loop count, so the record is read again before
    // the image is chosen. The vireo flag in the key still comes from the earlier read.
    repairPanelProtocol(panel);
    // The picture follows the protocol and loop count as the repair left them.
    const std::optional<NodeRecord> repaired = nodes.at(panel);
    if (!repaired)
        return nullptr;
    NavigatorNode* node = m_tree.AddNode(parent, MakeItemKey(KindLetter::Panel, panel, vireo), caption,
                                         panelImage(repaired->GetProtocol(), repaired->GetLoopCount(),
                                                    repaired->IsVireoPanel()));
    if (!node)
        return nullptr;
    // The panel kind's AddChildren adds what lies below the panel.
    addChildren(*node);
    // Outside a rebuild the whole tree is sorted after each panel is added.
    sortUnlessBulk();
    return node;
}

std::vector<int32_t> Navigator::PanelLoops(int32_t panel) const
{
    // Outside a rebuild the index is empty and the panel's loops are searched for.
    if (panel >= 0 && static_cast<std::size_t>(panel) < m_loopsByPanel.size())
        return m_loopsByPanel[static_cast<std::size_t>(panel)];
    // A panel outside the index, which is every panel outside a rebuild, has its loops searched
    // for in the loop table.
    return LiveLoopRecords(*m_network.Nodes->Loops, panel);
}

bool Navigator::SinglePanel() const
{
    return m_network.SinglePanelProject();
}

void Navigator::ReportError(const std::string& text)
{
    // Kept for addPanelNodes to copy into the report, and shown to the user at once.
    m_errors.push_back(text);
    m_network.Host().showMessage(MessageKind::Error, text);
}

void Navigator::addChildren(NavigatorNode& node)
{
    const KindOperations* operations = OperationsOf(node.Letter(), KeySource::Navigator);
    const int64_t n = node.Record();
    // A negative record, one above INT32_MAX, or a kind without AddChildren adds no children.
    if (operations && operations->AddChildren && n >= 0 && n <= INT32_MAX)
        operations->AddChildren(*this, node, static_cast<int32_t>(n));
}

bool Navigator::AddPanelIONode(NavigatorNode* parent, int32_t panel)
{
    TNetNode& nodes = *m_network.Nodes;
    TLocalIO& points = *nodes.LocalIO;
    // The panel's points: from the index during a rebuild.
    std::vector<int32_t> records;
    // Outside a rebuild the points are searched for by panel. Inside a rebuild, a panel missing
    // from the index has no points.
    if (!m_haveLocalIOIndex) {
        records = points.OfNode(panel);
    } else if (const auto it = m_localIOByPanel.find(panel); it != m_localIOByPanel.end()) {
        records = it->second;
    }
    const std::optional<NodeRecord> record = nodes.at(panel);
    // No panel record, no points, or an unreadable first point adds nothing and still answers
    // true; the folder is added only when there are points.
    if (!record || records.empty() || !points.at(records.front()))
        return true;
    const bool vireo = record->IsVireoPanel();
    const char letter = record->GetProtocol();
    const bool network = !m_network.SinglePanelProject();

    // The folder is captioned "Panel I/O" in a project of more than one panel and "Local Outputs"
    // in a single-panel one.
    NavigatorNode* folder =
        AddNavigatorNode(parent, MakeItemKey(KindLetter::PanelIOFolder, panel), network ? "Panel I/O" : "Local Outputs");
    if (!folder)
        return false;

    // Counts every point read, named or not. With own numbers 0, 1, 1 the third point has 1 < 2,
    // so the folder and every point already added under it are removed and false is returned.
    int32_t visited = 0;
    for (const int32_t record : records) {
        const std::optional<LocalIORecord> point = points.at(record);
        if (!point)
            break;
        // A panel's points follow each other in the file; a point whose own number lies
        // before the points already seen means the records are damaged.
        if (point->GetOwnNumber() < visited) {
            m_tree.RemoveChildByKey(parent, folder->Key);
            return false;
        }
        const int32_t type = point->GetLioChannelType();
        std::optional<std::string> name;
        // Decides which channel types get a node. A panel without loops shows only repeater
        // channels. In a multi-panel project a non-vireo panel shows every type and a vireo panel
        // only vireo types. A single-panel project shows its own set. A lite non-vireo panel shows
        // lite types only.
        if (vireo || !lite()) {
            if (ProtocolHas(letter, &PanelProtocol::WithoutLoops)) {
                if (IsRepeaterLocalIOChannel(type))
                    name = LocalIOChannelName(type, vireo);
            } else if (network) {
                if (!vireo)
                    name = LocalIOChannelName(type, false);
                else if (IsVireoLocalIOChannel(type))
                    name = LocalIOChannelName(type, true);
            } else if (IsSinglePanelIOChannel(type)) {
                name = SinglePanelIONames(type);
            }
        } else if (IsLiteLocalIOChannel(type)) {
            name = LocalIOChannelName(type, false);
        }
        // A type with no name, or an empty one, gets no node.
        if (name && !name->empty())
            AddNavigatorNode(folder, MakeItemKey(KindLetter::PanelIOPoint, record), *name);
        ++visited;
    }
    return true;
}

void Navigator::repairPanelProtocol(int32_t panel)
{
    // Panels written by older versions carry no protocol letter.
    TNetNode& nodes = *m_network.Nodes;
    std::optional<NodeRecord> record = nodes.at(panel);
    if (!record)
        return;
    const char letter = record->GetProtocol();
    // Only a NUL or space protocol letter is repaired; any other letter is kept as it is.
    if (letter != '\0' && letter != ' ')
        return;
    bool loop1 = false;
    bool loop3 = false;
    for (const int32_t loop : LiveLoopRecords(*nodes.Loops, panel)) {
        const std::optional<LoopRecord> record = nodes.Loops->at(loop);
        if (!record)
            continue;
        loop1 = loop1 || record->GetLoopNumber() == 1;
        loop3 = loop3 || record->GetLoopNumber() == 3;
    }
    // The panel counts as a loop panel when one of its loops is numbered 1 or its loop count is
    // not zero. Its loop count then becomes 4 when a loop numbered 3 exists and 2 otherwise: loops
    // 1 and 2 give 2, loops 1 to 4 give 4.
    const bool loopPanel = loop1 || record->GetLoopCount() != 0;
    NodeSetters::SetProtocol(record->Edit(), loopPanel ? OlderLoopPanelProtocol : OlderRepeaterProtocol);
    // A repeater has no loops: only a loop panel gets a loop count.
    if (loopPanel)
        NodeSetters::SetLoopCountField(record->Edit(), static_cast<int16_t>(loop3 ? 4 : 2));
    // The record is written whole, with the new protocol and, for a loop panel, the new count.
    nodes.Write(panel, *record);
}

int32_t Navigator::panelImage(char letter, int32_t loops, bool vireo)
{
    // The first rule that matches chooses the image: vireo, display-only protocol, single-panel
    // project, no loops, then the protocol's picture for 1, 2 or 4 loops. An unknown protocol
    // takes LoopCountImages' default values, and any other loop count gives 0.
    if (vireo)
        return VireoPanelImage;
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    if (protocol && protocol->DisplayOnly)
        return DisplayOnlyPanelImage;
    if (m_network.SinglePanelProject())
        return SinglePanelImage;
    if (loops == 0)
        return PanelWithoutLoopsImage;
    const LoopCountImages images = protocol ? protocol->TreeImages : LoopCountImages{};
    return loops == 1 ? images.One : loops == 2 ? images.Two : loops == 4 ? images.Four : 0;
}

int32_t Navigator::chooseImage(const std::string& key)
{
    const char letter = ItemKeyLetter(key);
    const int64_t number = ParseItemKey(key);
    // A number outside the int32 range reaches NodeImage as -1.
    const int32_t n = number >= 0 && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
    const KindOperations* operations = OperationsOf(letter, KeySource::Navigator);
    if (operations && operations->NodeImage)
        return operations->NodeImage(*this, n);
    const ItemKeyKind* kind = FindItemKeyKind(letter);
    // Without a NodeImage operation the kind's FixedImage is used; an unknown letter or a negative
    // FixedImage gives 0.
    return kind && kind->FixedImage >= 0 ? kind->FixedImage : 0;
}

NavigatorNode* Navigator::AddNavigatorNode(NavigatorNode* parent, const std::string& key, const std::string& caption)
{
    const int32_t image = chooseImage(key);
    return m_tree.AddNode(parent, key, caption, image);
}

std::string Navigator::loopCaption(int32_t loop, bool folded)
{
    const LoopNumbering n = loopNumbering(*m_network.Nodes, loop);
    // LoadLoop recognises a folded loop node by the text "Click to Load Loop" in its caption, so
    // the two must stay in step.
    if (folded)
        return "Click to Load Loop " + std::to_string(n.number);
    // PadLoopNumber is given the shown number and the panel's loop count plus its first loop
    // number.
    return "Loop " + PadLoopNumber(n.number, n.loopCount + n.firstLoop);
}

void Navigator::AddLoopDevices(NavigatorNode& node, int32_t loop)
{
    TLoop& loops = *m_network.Nodes->Loops;
    TDevice& devices = *loops.Devices;
    const std::optional<LoopRecord> record = loops.at(loop);
    if (!record)
        return;
    // Devices above this address are not shown at loop level.
    const int32_t highest = record->MaxAddress();
    // A copy: adding a device node may write the device table (a base-sounder flag mended),
    // which changes the table's list.
    const std::vector<int32_t> records = devices.LoopDevices(loop);
    for (const int32_t device : records) {
        // Checked before each device. A stop leaves the devices added so far, and LoadLoop takes
        // them out again.
        if (stopAsked())
            return;
        const std::optional<DeviceRef> shown = devices.at(device);
        if (!shown)
            continue;
        // Base sounders sit above the highest address (the platform sounder anywhere): they
        // are shown under the device that carries them.
        if (shown->GetAddress() > highest || InTypeSet(TypeSet::HostedAnywhere, shown->GetCatalogType()))
            continue;
        AddDeviceNode(&node, device);
    }
}

NavigatorNode* Navigator::AddLoopNode(NavigatorNode* parent, int32_t loop, bool lazy)
{
    const std::optional<LoopRecord> record = m_network.Nodes->Loops->at(loop);
    if (!record)
        return nullptr;
    // Only a lazy add of a loop that has devices is folded. An empty loop is added unfolded, with
    // its children added at once.
    const bool folded = lazy && record->GetDeviceCount() > 0;
    const std::string caption = loopCaption(loop, folded);
    TLoopRules rules(*m_network.Nodes, m_network.Host());
    // The image depends on whether the loop has devices and on whether its sounder load is above
    // 100 percent.
    const int32_t image = LoopImage(record->GetDeviceCount() > 0,
                                    rules.SounderLoadPercent(rules.LoopSounderCurrent(loop, m_network.SinglePanelProject())) > 100.0f);
    NavigatorNode* node = m_tree.AddNode(parent, MakeItemKey(KindLetter::Loop, loop), caption, image);
    if (node && !folded)
        addChildren(*node);
    return node;
}

bool Navigator::LoadLoop(NavigatorNode& loopNode, const std::function<bool()>& keepOn)
{
    // Reset first so LoadStopped reports this load alone.
    m_stopped = false;
    // A loop node is loaded once: it must have no children and still carry the folded caption, and
    // any other node answers false at once.
    if (!IsLoopKey(loopNode.Key) || !loopNode.Children.empty()
        || loopNode.Caption.find("Click to Load Loop") == std::string::npos)
        return false;
    const int64_t loop = loopNode.Record();
    if (loop < 0 || loop > INT32_MAX || !m_network.Nodes->Loops->at(static_cast<int32_t>(loop)))
        return false;
    // The unfolded caption is made before the devices are added but set only when the load
    // finishes.
    const std::string caption = loopCaption(static_cast<int32_t>(loop), false);
    m_keepOn = keepOn;
    addChildren(loopNode);
    m_keepOn = {};
    if (m_stopped) {
        // Stopped part way: the devices added so far go again, and the loop stays folded.
        std::vector<std::string> added;
        // The keys are copied first because RemoveChildByKey erases from the Children vector that
        // would otherwise be walked.
        for (const auto& child : loopNode.Children)
            added.push_back(child->Key);
        for (const std::string& key : added)
            m_tree.RemoveChildByKey(&loopNode, key);
        return false;
    }
    // Only the loop's own children are sorted; the tree above it is left as it is.
    m_tree.SortBelow(loopNode);
    m_tree.SetCaption(loopNode, caption);
    return true;
}

NavigatorNode* Navigator::AddDeviceNode(NavigatorNode* parent, int32_t device)
{
    const std::optional<DeviceRef> record = m_network.Nodes->Loops->Devices->at(device);
    if (!record)
        return nullptr;
    const RDeviceTemplateV2& tmpl = DeviceTemplateOf(record->GetCatalogType());
    // Address 5 gives "005 - " followed by the template's name, or its short name when
    // ShortDevName is set.
    const std::string caption = zeroPadded(record->GetAddress(), 3) + " - "
                                + (m_options.ShortDevName ? tmpl.ShortName : tmpl.Name);
    NavigatorNode* node = AddNavigatorNode(parent, MakeItemKey(KindLetter::Device, device), caption);
    if (!node)
        return nullptr;
    addChildren(*node);
    return node;
}

void Navigator::AddDevicePoints(NavigatorNode& node, int32_t device)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const std::optional<DeviceRecord> record = CopyOf(devices.at(device));
    if (!record)
        return;
    // Sub-address 0 is the device itself; the others follow its record.
    const int64_t first = record->GetFirstSubDevice();
    // Sub-address i sits at record first + i, for i from 1 up to the template's point count less
    // one: first 40 with 4 points gives records 41, 42 and 43. A record past the table, or one
    // whose device index names another device, is skipped, as is every point when first is
    // negative.
    for (int32_t i = 1; i < DeviceTemplateOf(record->GetCatalogType()).Points; ++i) {
        const int64_t at = first + i;
        if (first < 0 || at >= subDevices.RecordCount() || subDevices.DeviceIndexAt(static_cast<int32_t>(at)) != device)
            continue;
        AddSubDeviceNode(&node, static_cast<int32_t>(at));
    }
}

void Navigator::AddBaseSounder(NavigatorNode& node, int32_t device)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    const std::optional<DeviceRef> host = devices.at(device);
    if (!host || !host->GetHasBaseSounder())
        return;
    const int32_t sounder = host->GetBaseSounderIndex();
    // A device linked to itself is treated as having no linked sounder.
    const std::optional<DeviceRef> linked = sounder != device ? devices.at(sounder) : std::nullopt;
    // A linked record that is a base sounder is shown under the device. Otherwise, in a
    // multi-panel project, the flag is cleared in the device table, and when that write succeeds
    // the node's image becomes 7.
    if (linked && IsBaseSounder(linked->GetCatalogType())) {
        AddDeviceNode(&node, sounder);
    } else if (!m_network.SinglePanelProject()
               && devices.UpdateDevice(device, [](RecordBuffer& bytes) { DeviceSetters::SetHasBaseSounder(bytes, false); })) {
        // The link names no base sounder: the device no longer carries one. A single
        // panel's device keeps its flag: there it is the device's own setting sent to the
        // panel whatever the link names, and showing the tree must not change it.
        m_tree.SetImage(node, 7);
    }
}

NavigatorNode* Navigator::AddSubDeviceNode(NavigatorNode* parent, int32_t subDevice)
{
    TSubDevice& subDevices = *m_network.Nodes->Loops->Devices->SubDevices;
    const std::optional<SubDeviceRef> point = subDevices.at(subDevice);
    if (!point)
        return nullptr;
    // The caption is the sub-address in two digits; the image is 45 for kind 5 and 44 otherwise.
    return m_tree.AddNode(parent, MakeItemKey(KindLetter::SubDevice, subDevice), zeroPadded(point->GetSubAddress(), 2),
                          point->GetKind() == 5 ? 45 : 44);
}

NavigatorNode* Navigator::AddModemNode(NavigatorNode* parent, int32_t panel)
{
    // The modem and dialer nodes carry the panel's number in their key and take the kind's fixed
    // caption.
    return AddNavigatorNode(parent, MakeItemKey(KindLetter::Modem, panel), KindCaption(KindLetter::Modem));
}

NavigatorNode* Navigator::AddDialerNode(NavigatorNode* parent, int32_t panel)
{
    return AddNavigatorNode(parent, MakeItemKey(KindLetter::Dialer, panel), KindCaption(KindLetter::Dialer));
}

NavigatorNode* Navigator::AddIOModuleNode(NavigatorNode* parent, int32_t module)
{
    TIOModule& modules = *m_network.Nodes->Modules;
    // module is a module number, turned into its stored record by RecordOfNumber; the node's key
    // uses the stored record.
    const std::optional<int32_t> stored = modules.RecordOfNumber(module);
    const std::optional<IOModuleRecord> record = stored ? modules.at(*stored) : std::nullopt;
    if (!record)
        return nullptr;
    const std::string caption = zeroPadded(record->GetIOAddress(), 2) + " - " + record->GetModuleName();
    int32_t moduleType = record->GetModuleType();
    // A module with no type is written as a plain module, and the image uses the new type only
    // when that write succeeded. A type without a picture of its own gets image 0.
    if (moduleType == NoModuleType &&
        modules.UpdateModule(*stored, [](RecordBuffer& bytes) { IOModuleSetters::SetModuleType(bytes, PlainModuleType); }))
        moduleType = 1;
    // A module of a type without a picture of its own shows the first picture.
    NavigatorNode* node = m_tree.AddNode(parent, MakeItemKey(KindLetter::IOModule, *stored), caption,
                                         std::max(IOModuleImage(moduleType), 0));
    if (!node)
        return nullptr;
    addChildren(*node);
    return node;
}

NavigatorNode* Navigator::AddIOChannelNode(NavigatorNode* parent, int32_t channel, int32_t moduleType,
                                           int32_t moduleAddress)
{
    TIOChannel& channels = *m_network.Nodes->Modules->Channels;
    const std::optional<IOChannelRecord> record = channels.at(channel);
    if (!record)
        return nullptr;
    // The caller passes the module's type and address. A channel the type does not show returns
    // nullptr and adds no node.
    const auto caption = navigatorChannelCaption(moduleType, moduleAddress, record->GetChannelNumber());
    if (!caption)
        return nullptr;
    // Channels of a NAC module take image 33; others take 41 when the direction is non-zero and 40
    // otherwise.
    const int32_t image = moduleType == NacModuleType ? 33 : record->GetDirection() != 0 ? 41 : 40;
    return m_tree.AddNode(parent, MakeItemKey(KindLetter::IOChannel, channel), *caption, image);
}

NavigatorNode* Navigator::AddRepeaterNode(NavigatorNode* parent, int32_t channel)
{
    TIOChannel& channels = *m_network.Nodes->Modules->Channels;
    const std::optional<IOChannelRecord> record = channels.at(channel);
    // Only a channel whose repeater-fitted field is exactly 1 gets a repeater node.
    if (!record || record->GetRepeaterFitted() != 1)
        return nullptr;
    const std::string caption = zeroPadded(record->GetChannelNumber(), 2) + " - " + record->GetChannelName();
    return AddNavigatorNode(parent, MakeItemKey(KindLetter::Repeater, channel), caption);
}

NavigatorNode* Navigator::addCEEntry(NavigatorNode* parent, char letter, int32_t record, const std::string& caption)
{
    NavigatorNode* node = AddNavigatorNode(parent, MakeItemKey(letter, record), caption);
    if (!node)
        return nullptr;
    addChildren(*node);
    // Outside a rebuild the tree is sorted after each entry is added.
    sortUnlessBulk();
    return node;
}

template <typename Table>
NavigatorNode* Navigator::addTableEntry(NavigatorNode* parent, Table* table, char letter, int32_t record)
{
    const auto entry = entryAt(table, record);
    if (!entry)
        return nullptr;
    // The caption is the entry's name, with the absent count appended when it is positive.
    return addCEEntry(parent, letter, record, entry->GetName() + absentSuffix(entry->GetAbsentCount()));
}

template <typename Table>
NavigatorNode* Navigator::addCEFolderEntry(Table* table, char letter, int32_t record)
{
    // During a rebuild the cached folder is used. Outside one the folder is looked up under the
    // root, and a tree without one adds nothing.
    NavigatorNode* folder = m_ceFolder ? m_ceFolder : CEFolder();
    return folder ? addTableEntry(folder, table, letter, record) : nullptr;
}

NavigatorNode* Navigator::AddActionNode(int32_t record)
{
    return addCEFolderEntry(m_network.Actions.get(), KindLetter::Action, record);
}

NavigatorNode* Navigator::AddDisablementNode(int32_t record)
{
    return addCEFolderEntry(m_network.Disablements.get(), KindLetter::Disablement, record);
}

NavigatorNode* Navigator::AddTestModeNode(int32_t record)
{
    return addCEFolderEntry(m_network.Tests.get(), KindLetter::TestMode, record);
}

NavigatorNode* Navigator::AddGroupNode(int32_t record)
{
    return addCEFolderEntry(m_network.Groups.get(), KindLetter::Group, record);
}

// Areas stand beside the site root.
NavigatorNode* Navigator::AddAreaNode(int32_t record)
{
    return addTableEntry(nullptr, m_network.Areas.get(), KindLetter::Area, record);
}

NavigatorNode* Navigator::AddModeChangeNode(int32_t header)
{
    NavigatorNode* folder = m_ceFolder ? m_ceFolder : CEFolder();
    const TCEMode* modes = m_network.ModeChanges.get();
    const std::optional<ModeHeaderRecord> entry = modes ? modes->HeaderAt(header) : std::nullopt;
    // Mode changes carry no absent count, so their caption is the header's name alone.
    if (!folder || !entry)
        return nullptr;
    return addCEEntry(folder, KindLetter::ModeChange, header, entry->GetName());
}

// ---- Selection helpers -------------------------------------------------------------------

bool TreeViewCompare(const NavigatorNode& a, const NavigatorNode& b)
{
    // Both keys are built with position 0, which plays no part in sortsBefore, so the order
    // matches the tree's.
    return sortsBefore(sortKeyOf(a, 0), sortKeyOf(b, 0));
}

bool ItemRecordExists(const TNetwork& network, const std::string& key)
{
    const char letter = ItemKeyLetter(key);
    const int64_t number = ParseItemKey(key);
    // A key with no letter, or with a number outside 0 to INT32_MAX, names no record.
    if (letter == '\0' || number < 0 || number > INT32_MAX)
        return false;
    const KindOperations* operations = OperationsOf(letter, KeySource::Navigator);
    // A kind without an Exists operation counts as naming no record.
    return operations && operations->Exists && operations->Exists(network, static_cast<int32_t>(number));
}

std::optional<std::string> ShowItemPath(TNetwork& network, const std::string& key)
{
    const char letter = ItemKeyLetter(key);
    const int64_t number = ParseItemKey(key);
    // Kinds kept in the panel tables get no path while those tables are closed, since their Path
    // operations read them.
    if (!PanelTablesOpen(network) && HasTrait(letter, KeySource::Navigator, KindTrait::OnPanel))
        return std::nullopt;
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    const KindOperations* operations = kind ? OperationsOf(*kind) : nullptr;
    if (!operations || !operations->Path || number < 0 || number > INT32_MAX)
        return std::nullopt;
    return operations->Path(*kind, network, static_cast<int32_t>(number));
}

SelectionResult TreeViewChange(TNetwork& network, Navigator& navigator, NavigatorNode* node,
                               SelectionKind& remembered, const SelectionContext& context)
{
    SelectionResult result;
    const int32_t nodeCount = static_cast<int32_t>(navigator.Tree().NodeCount());
    // With no node or an empty tree, only the command state is filled, from NoSelectionKey.
    if (!node || nodeCount == 0) {
        result.Commands =
            UpdateCommandState(CommandInputsFrom(network, nodeCount, NoSelectionKey, context.SelectedListRows));
        return result;
    }
    result.SelectedKey = node->Key;
    // A negative record number is reported as 0.
    result.SelectedRecord = std::max<int64_t>(node->Record(), 0);
    result.StatusPath = ShowItemPath(network, node->Key);
    result.Commands = UpdateCommandState(CommandInputsFrom(network, nodeCount, node->Key, context.SelectedListRows));

    const SelectionKind previous = remembered;
    if (IsLoopKey(node->Key)) {
        // A folded loop is loaded before anything else. If the load stops, the function returns
        // before remembered changes, so the columns and content view stay as they were.
        result.LoopLoaded = navigator.LoadLoop(*node, context.LoadKeepOn);
        result.LoadStopped = navigator.LoadStopped();
        if (result.LoadStopped)
            return result;
    }
    remembered = SelectionKindOf(network, node->Key);
    // The columns are rebuilt only when ColumnsNeedRebuild finds the change of selection kind
    // calls for it.
    result.ColumnsRebuilt = ColumnsNeedRebuild(previous, remembered);

    result.Content = RefreshContentView(network, node->Key, result.ColumnsRebuilt, context.ListOptions);
    return result;
}

CEMenus BuildAddToCEMenus(TNetwork& network)
{
    CEMenus menus;
    // Only open tables contribute; each live entry adds its letter, record number and name.
    auto collect = [](auto* table, char letter, std::vector<CEMenuEntry>& into) {
        if (!table || !table->IsOpen())
            return;
        for (const int32_t n : table->LiveEntries())
            into.push_back({letter, n, table->NameAt(n)});
    };
    // Each kind in descending record order: actions, then disablements, then test modes. Each
    // table is walked once for both menus.
    auto descending = [&collect](auto* table, char letter) {
        std::vector<CEMenuEntry> entries;
        collect(table, letter, entries);
        std::reverse(entries.begin(), entries.end());
        return entries;
    };
    const std::vector<CEMenuEntry> actions = descending(network.Actions.get(), KindLetter::Action);
    const std::vector<CEMenuEntry> disablements = descending(network.Disablements.get(), KindLetter::Disablement);
    const std::vector<CEMenuEntry> tests = descending(network.Tests.get(), KindLetter::TestMode);
    // Inputs get actions, disablements and test modes, and outputs get actions and disablements,
    // each kind newest first. This matches the order addOtherEntryNodes builds during a rebuild.
    for (const auto* kind : {&actions, &disablements, &tests})
        menus.Inputs.insert(menus.Inputs.end(), kind->begin(), kind->end());
    for (const auto* kind : {&actions, &disablements})
        menus.Outputs.insert(menus.Outputs.end(), kind->begin(), kind->end());
    return menus;
}

} // namespace corvex
