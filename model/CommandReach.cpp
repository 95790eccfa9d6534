/*
 * Decides, for each selection command, whether it can act and on which item or record, and returns
 * a CommandReach whose Why holds the user's message when it cannot. ReachOf first requires an open
 * project with a loop table, then hands off to one helper per command. Most helpers start from
 * onSelectedItem (the first list row, else the navigator's key). Each refusal says what to select
 * instead.
 */
#include "model/CommandReach.h"

#include <optional>

#include "model/ItemKinds.h"
#include "model/ItemOwners.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

CommandReach refused(std::string why)
{
    // CanAct stays false and Record -1, so a refusal never names an item to act on.
    CommandReach reach;
    reach.Why = std::move(why);
    return reach;
}

// The first selected row, or else the navigator's item.
CommandReach onSelectedItem(const CommandSelection& selection)
{
    CommandReach reach;
    // A first row with an empty key counts as no row, and the navigator's key is used instead.
    reach.FromList = !selection.ListKeys.empty() && !selection.ListKeys.front().empty();
    reach.Key = reach.FromList ? selection.ListKeys.front() : selection.TreeKey;
    // The no-selection key becomes empty, so later checks see nothing selected.
    if (reach.Key == NoSelectionKey)
        reach.Key.clear();
    return reach;
}

std::optional<int32_t> recordOf(const std::string& key)
{
    // A negative result (no record in the key) or one beyond int32 gives no record.
    const int64_t record = ItemKeyRecord(key);
    if (record < 0 || record > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(record);
}

bool panelHasLoops(const TNetNode& nodes, int32_t panel)
{
    // The panel must have a readable identity record and at least one loop.
    return nodes.IdentityAt(panel) && !nodes.Loops->OfNode(panel).empty();
}

CommandReach deleteReach(const CommandSelection& selection)
{
    CommandReach reach = onSelectedItem(selection);
    if (reach.FromList && selection.ListKeys.size() > 1)
        return refused("Delete removes one item at a time: select only the item to delete.");
    // A row's letter means the content list's kind where it has one; a node's the tree's.
    const char letter = ItemKeyLetter(reach.Key);
    const ItemKeyKind* kind = reach.Key.empty()  ? nullptr
                              : reach.FromList ? FindListKind(letter)
                                               : FindItemKeyKind(letter, KeySource::Navigator);
    // A kind's own refusal text wins over the general message below.
    if (kind && !kind->DeleteRefusal.empty())
        return refused(std::string(kind->DeleteRefusal));
    // Also refused when there is no kind, or when the window's Deletes test turns the kind down;
    // an unset test accepts every kind.
    if (!kind || (selection.Deletes && !selection.Deletes(*kind)))
        return refused("The selected item can not be deleted: select a panel, a device, an I/O module or a cause "
                       "and effect, then Delete.");
    reach.CanAct = true;
    return reach;
}

CommandReach changeTypeReach(const CommandSelection& selection)
{
    CommandReach reach = onSelectedItem(selection);
    // The kind and record are checked before the row count, so a wrong selection gets this message
    // first.
    if (ItemKeyLetter(reach.Key) != KindLetter::Device || !recordOf(reach.Key))
        return refused("Select the device whose type you want to change: choose it in the list or in the navigator, "
                       "then Change Device Type.");
    if (reach.FromList && selection.ListKeys.size() > 1)
        return refused("Change Device Type changes one device at a time: select only the device to change.");
    reach.CanAct = true;
    return reach;
}

CommandReach quickConfigReach(const TNetNode& nodes, const CommandSelection& selection)
{
    CommandReach reach = onSelectedItem(selection);
    const char* const noLoops = "The selected panel has no loops: Quick Config sets the zones and texts of a panel's "
                                "loop devices. Select a panel with loops, then Quick Config.";
    if (IsPanelKey(reach.Key)) {
        const std::optional<int32_t> panel = recordOf(reach.Key);
        if (!panel || !panelHasLoops(nodes, *panel))
            return refused(noLoops);
        reach.Record = *panel;
        reach.CanAct = true;
        return reach;
    }
    // Elsewhere the panel is chosen among those that are not repeaters (one alone is taken).
    std::vector<int32_t> offered;
    // Repeater panels (display-only protocol) are left out, as are panels with no identity record.
    for (const int32_t panel : nodes.LivePanels())
        if (const std::optional<NodeIdentityRecord> record = nodes.IdentityAt(panel); record && !ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly))
            offered.push_back(panel);
    if (offered.empty())
        return refused("The site has no panel with loops yet: add a panel, then Quick Config.");
    // With one panel offered it is taken and must have loops. With several, Record stays -1 and
    // the user chooses one, whatever loops each has: panels 1 and 2 both offered give CanAct true
    // with Record -1.
    if (offered.size() == 1) {
        if (!panelHasLoops(nodes, offered.front()))
            return refused(noLoops);
        reach.Record = offered.front();
    }
    reach.CanAct = true;
    return reach;
}

CommandReach zoneManagerReach(const TNetNode& nodes, const CommandSelection& selection)
{
    if (nodes.LivePanels().empty())
        return refused("The site has no panels yet: add a panel, then Zone Manager.");
    CommandReach reach;
    // Only the navigator's item counts here; selected rows are not read.
    reach.Key = selection.TreeKey;
    // A selected panel that cannot be read, or that is a repeater, is refused; the site or any
    // other item lets the command act.
    if (ItemKeyLetter(reach.Key) == KindLetter::Panel) {
        const std::optional<int32_t> panel = recordOf(reach.Key);
        const std::optional<NodeIdentityRecord> record = panel ? nodes.IdentityAt(*panel) : std::nullopt;
        if (!record || ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly))
            return refused("A repeater panel has no zones: select the site or another panel, then Zone Manager.");
    }
    reach.CanAct = true;
    return reach;
}

CommandReach loopManagerReach(const TNetNode& nodes, const CommandSelection& selection)
{
    // A loop, device or point chosen in the list names its loop; else the navigator's item.
    std::vector<std::string> keys;
    // Only a loop, device or sub-address row is tried, ahead of the navigator's key.
    if (!selection.ListKeys.empty()) {
        const char letter = ItemKeyLetter(selection.ListKeys.front());
        if (letter == KindLetter::Loop || letter == KindLetter::Device || letter == KindLetter::SubDevice)
            keys.push_back(selection.ListKeys.front());
    }
    keys.push_back(selection.TreeKey);
    for (const std::string& key : keys) {
        const std::optional<int32_t> record = recordOf(key);
        const std::optional<ItemOwners> owners = record ? OwnersOfItem(nodes, ItemKeyLetter(key), *record)
                                                        : std::nullopt;
        // A key with no owning loop is passed over and the next key is tried.
        if (!owners || owners->Loop < 0)
            continue;
        const std::optional<LoopRecord> loop = nodes.Loops->at(owners->Loop);
        // The first key that has a loop decides: an empty or deleted loop refuses even if the
        // navigator's item names another loop.
        if (!loop || loop->IsDeleted() || loop->GetDeviceCount() <= 0)
            return refused("The selected loop has no devices yet: the Loop Manager works on a loop's devices.");
        CommandReach reach;
        reach.Key = key;
        // FromList is judged by whether the key differs from the navigator's, so a row whose key
        // equals it counts as the navigator's item.
        reach.FromList = key != selection.TreeKey;
        reach.Record = owners->Loop;
        reach.CanAct = true;
        return reach;
    }
    return refused("Select a loop, or a device on it, then Loop Manager.");
}

} // namespace

CommandReach ReachOf(SelectionCommand command, TNetwork& network, const CommandSelection& selection)
{
    const TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen() || !nodes->Loops)
        return refused("No project is open.");
    switch (command) {
    case SelectionCommand::Delete: return deleteReach(selection);
    case SelectionCommand::ChangeDeviceType: return changeTypeReach(selection);
    case SelectionCommand::QuickConfig: return quickConfigReach(*nodes, selection);
    case SelectionCommand::ZoneManager: return zoneManagerReach(*nodes, selection);
    case SelectionCommand::LoopManager: return loopManagerReach(*nodes, selection);
    case SelectionCommand::Print:
        if (nodes->LivePanels().empty())
            return refused("The site has no panels yet: a report is made of a panel's settings.");
        // Print acts with no item and Record -1; only the presence of a panel is checked.
        return CommandReach{true, {}, false, -1, {}};
    }
    // A command value outside the enumeration is refused with an empty reason.
    return refused({});
}

} // namespace corvex
