/*
 * Maps each kind letter, together with the source its key comes from (a navigator node or a
 * content-list row), to that kind's table of operations, and holds the helpers those tables share.
 * OperationsOf walks the fixed Registry in order. The path helpers build status-bar paths outward
 * from SitePath. DeleteCEEntry and RemovePanelFitting carry out a Delete through the
 * DeleteContext: they ask first and refresh the views only after the model has changed. Several
 * content-list letters share one operations table, so a row's behaviour follows the table its line
 * names, not its letter.
 */
#include "app/navigator/KindOperations.h"

#include "app/navigator/KindContext.h"
#include "app/navigator/Navigator.h"

#include <functional>
#include <memory>
#include <utility>

#include "model/DeleteRules.h"
#include "model/ItemOwners.h"
#include "model/LoopNumber.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModeChFields.h"
#include "model/NodeIdentityView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"

namespace corvex {

// Each kind's operations, defined in its file under app/navigator/kinds/.
extern const KindOperations SiteOperations;
extern const KindOperations PanelOperations;
extern const KindOperations LoopOperations;
extern const KindOperations DeviceOperations;
extern const KindOperations SubDeviceOperations;
extern const KindOperations PanelIOFolderOperations;
extern const KindOperations PanelIOPointOperations;
extern const KindOperations ModemOperations;
extern const KindOperations DialerOperations;
extern const KindOperations IOModuleOperations;
extern const KindOperations IOChannelOperations;
extern const KindOperations RepeaterOperations;
extern const KindOperations CEFolderOperations;
extern const KindOperations ActionOperations;
extern const KindOperations ActionCauseOperations;
extern const KindOperations ActionEffectOperations;
extern const KindOperations DisablementOperations;
extern const KindOperations DisablementCauseOperations;
extern const KindOperations DisablementEffectOperations;
extern const KindOperations TestModeOperations;
extern const KindOperations TestCauseOperations;
extern const KindOperations TestEffectOperations;
extern const KindOperations GroupOperations;
extern const KindOperations GroupInputsOperations;
extern const KindOperations AreaOperations;
extern const KindOperations AreaInputsOperations;
extern const KindOperations AreaOutputsOperations;
extern const KindOperations ModeChangeOperations;
extern const KindOperations ModeChangeCauseOperations;
extern const KindOperations ModeChangeEffectOperations;
extern const KindOperations ActionListRowOperations;
extern const KindOperations DisablementListRowOperations;
extern const KindOperations TestListRowOperations;
extern const KindOperations GroupListRowOperations;
extern const KindOperations WhereUsedActionRowOperations;
extern const KindOperations WhereUsedDisablementRowOperations;
extern const KindOperations WhereUsedTestRowOperations;
extern const KindOperations WhereUsedGroupRowOperations;
extern const KindOperations WhereUsedAreaRowOperations;
extern const KindOperations WhereUsedModeChangeRowOperations;

namespace {

// One line of the registry. Letter and Source together form the lookup key, so the same letter may
// stand under both sources with different operations.
struct Registered {
    char Letter;
    KeySource Source;
    // Points at one of the tables declared above; several content-list lines share one table.
    const KindOperations* Operations;
};

// The kinds with operations of their own, by their entry in the kinds table.
const Registered Registry[] = {
    {KindLetter::Site, KeySource::Navigator, &SiteOperations},
    {KindLetter::Panel, KeySource::Navigator, &PanelOperations},
    {KindLetter::Loop, KeySource::Navigator, &LoopOperations},
    {KindLetter::Device, KeySource::Navigator, &DeviceOperations},
    {KindLetter::SubDevice, KeySource::Navigator, &SubDeviceOperations},
    {KindLetter::PanelIOFolder, KeySource::Navigator, &PanelIOFolderOperations},
    {KindLetter::PanelIOPoint, KeySource::Navigator, &PanelIOPointOperations},
    {KindLetter::Modem, KeySource::Navigator, &ModemOperations},
    {KindLetter::Dialer, KeySource::Navigator, &DialerOperations},
    {KindLetter::IOModule, KeySource::Navigator, &IOModuleOperations},
    {KindLetter::IOChannel, KeySource::Navigator, &IOChannelOperations},
    {KindLetter::Repeater, KeySource::Navigator, &RepeaterOperations},
    {KindLetter::CEFolder, KeySource::Navigator, &CEFolderOperations},
    {KindLetter::Action, KeySource::Navigator, &ActionOperations},
    {KindLetter::ActionCause, KeySource::Navigator, &ActionCauseOperations},
    {KindLetter::ActionEffect, KeySource::Navigator, &ActionEffectOperations},
    {KindLetter::Disablement, KeySource::Navigator, &DisablementOperations},
    {KindLetter::DisablementCause, KeySource::Navigator, &DisablementCauseOperations},
    {KindLetter::DisablementEffect, KeySource::Navigator, &DisablementEffectOperations},
    {KindLetter::TestMode, KeySource::Navigator, &TestModeOperations},
    {KindLetter::TestCause, KeySource::Navigator, &TestCauseOperations},
    {KindLetter::TestEffect, KeySource::Navigator, &TestEffectOperations},
    {KindLetter::Group, KeySource::Navigator, &GroupOperations},
    {KindLetter::GroupInputs, KeySource::Navigator, &GroupInputsOperations},
    {KindLetter::Area, KeySource::Navigator, &AreaOperations},
    {KindLetter::AreaInputs, KeySource::Navigator, &AreaInputsOperations},
    {KindLetter::AreaOutputs, KeySource::Navigator, &AreaOutputsOperations},
    {KindLetter::ModeChange, KeySource::Navigator, &ModeChangeOperations},
    {KindLetter::ModeChangeCause, KeySource::Navigator, &ModeChangeCauseOperations},
    {KindLetter::ModeChangeEffect, KeySource::Navigator, &ModeChangeEffectOperations},
    // Rows of the content list's own that Delete or Edit acts on.
    {KindLetter::ActionInLoopPoint, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionInIOChannel, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionInPanelIO, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionInZone, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionOutLoopPoint, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionOutIOChannel, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionOutPanelIO, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::ActionOutZone, KeySource::ContentList, &ActionListRowOperations},
    {KindLetter::DisableInLoopPoint, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableInIOChannel, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableInPanelIO, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableLoopInput, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableLoopOutput, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableIOInput, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableIOOutput, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableLoop, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisableZone, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::DisablePanelIO, KeySource::ContentList, &DisablementListRowOperations},
    {KindLetter::TestInLoopPoint, KeySource::ContentList, &TestListRowOperations},
    {KindLetter::TestInIOChannel, KeySource::ContentList, &TestListRowOperations},
    {KindLetter::TestInPanelIO, KeySource::ContentList, &TestListRowOperations},
    {KindLetter::TestZone, KeySource::ContentList, &TestListRowOperations},
    {KindLetter::TestSecondTab, KeySource::ContentList, &TestListRowOperations},
    {KindLetter::GroupInLoopPoint, KeySource::ContentList, &GroupListRowOperations},
    {KindLetter::GroupInIOChannel, KeySource::ContentList, &GroupListRowOperations},
    {KindLetter::GroupInPanelIO, KeySource::ContentList, &GroupListRowOperations},
    {KindLetter::GroupInZone, KeySource::ContentList, &GroupListRowOperations},
    {KindLetter::UsedByAction, KeySource::ContentList, &WhereUsedActionRowOperations},
    {KindLetter::UsedByDisablement, KeySource::ContentList, &WhereUsedDisablementRowOperations},
    {KindLetter::UsedByTest, KeySource::ContentList, &WhereUsedTestRowOperations},
    {KindLetter::IOPointInGroup, KeySource::ContentList, &WhereUsedGroupRowOperations},
    {KindLetter::IOPointInArea, KeySource::ContentList, &WhereUsedAreaRowOperations},
    {KindLetter::IOPointInModeChange, KeySource::ContentList, &WhereUsedModeChangeRowOperations},
};

} // namespace

// Forwards the kind's own letter and source, so a kind from the kinds table finds only the
// operations registered for its source.
const KindOperations* OperationsOf(const ItemKeyKind& kind)
{
    return OperationsOf(kind.Letter, kind.Source);
}

// A linear search in registry order where the first line matching both letter and source wins, so
// a second line with the same pair is never reached. A letter registered only under the other
// source gives nullptr, e.g. a content-list letter asked for with KeySource::Navigator.
const KindOperations* OperationsOf(char letter, KeySource source)
{
    for (const Registered& entry : Registry) {
        if (entry.Letter == letter && entry.Source == source)
            return entry.Operations;
    }
    return nullptr;
}

void EditCEEntryIn(EditContext& context, EntryTable wizard, const std::string& key, int32_t record)
{
    context.EditCEEntry(wizard, key, record);
}

// The panel table may be absent or closed. The loop, I/O module and panel I/O tables are checked
// as pointers too, because the panel-family operations read all of them.
bool PanelTablesOpen(const TNetwork& network)
{
    const TNetNode* nodes = network.Nodes.get();
    return nodes && nodes->IsOpen() && nodes->Loops && nodes->Modules && nodes->LocalIO;
}

// The && short-circuits: OwnersOfItem is reached only once every panel table is known to be open,
// and it is handed the panel table itself.
bool PanelItemExists(const TNetwork& network, char letter, int32_t n)
{
    return PanelTablesOpen(network) && OwnersOfItem(*network.Nodes, letter, n).has_value();
}

// A site named "North" gives "North\"; every other status-bar path starts with this.
std::string SitePath(const TNetwork& network)
{
    return network.SiteName + "\\";
}

std::string CEPath(const TNetwork& network)
{
    return SitePath(network) + "C&E\\";
}

// There is no value both when the network has no panel table and when IdentityAt cannot read the
// panel. Panel "Main" of site "North" gives "North\Main\".
std::optional<std::string> PanelPath(const TNetwork& network, int32_t panel)
{
    const std::optional<NodeIdentityRecord> record = network.Nodes ? network.Nodes->IdentityAt(panel) : std::nullopt;
    if (!record)
        return std::nullopt;
    return SitePath(network) + record->GetName() + "\\";
}

// Two reads in a chain: the loop record, then its panel's identity by the loop's node number.
// Either failing leaves panel empty and gives no value. record can only hold a value when nodes is
// set, so nodes is dereferenced on the next line only when it is non-null.
std::optional<std::string> LoopPath(const TNetwork& network, int32_t loop)
{
    const TNetNode* nodes = network.Nodes.get();
    const std::optional<LoopRecord> record = nodes && nodes->Loops ? nodes->Loops->at(loop) : std::nullopt;
    const std::optional<NodeIdentityRecord> panel = record ? nodes->IdentityAt(record->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return std::nullopt;
    // DisplayLoopNumber works the shown number out from the stored loop number and the panel's
    // first loop number, so the path agrees with the loop captions in the tree.
    const int64_t number =
        DisplayLoopNumber(record->GetLoopNumber(), panel->GetFirstLoopNumber());
    return SitePath(network) + panel->GetName() + "\\Loop " + std::to_string(number) + "\\";
}

// EntryName gives the folder word of the kind's letter. The entry's name is appended with no
// trailing backslash, unlike the folder paths.
std::string EntryPath(const TNetwork& network, const ItemKeyKind& kind, const std::string& name)
{
    return CEPath(network) + std::string(EntryName(kind.Letter)) + "\\" + name;
}

// UniqueEntryName builds candidates from text. A candidate counts as taken when findOther, given
// the candidate and n, returns a record number of 0 or more.
std::string UniqueNameOf(TNetwork& network, int32_t n, const std::string& text,
                         int32_t (TNetwork::*findOther)(const std::string&, int32_t))
{
    return UniqueEntryName(text, [&](const std::string& candidate) { return (network.*findOther)(candidate, n) >= 0; });
}

// Gives an empty place (neither panel nor module) when the panel table is absent or the panel's
// identity cannot be read. Otherwise it gives the panel alone, since these items sit in no module.
ItemPlace PanelPlace(const TNetwork& network, int32_t panel)
{
    if (!network.Nodes || !network.Nodes->IdentityAt(panel))
        return {};
    return {panel, std::nullopt};
}

namespace {

// The question an entry is deleted with: its kind's words, then its name.
constexpr const char* EntryDeleteQuestion = "Are you sure you want to permanently delete Cause and Effect \r";
// Disablements and test modes are asked with their own words; actions, areas, groups and mode
// changes use EntryDeleteQuestion. Each question ends with a carriage return, and deleteNamedEntry
// appends the entry's name after it.
constexpr const char* DisablementDeleteQuestion = "Are you sure you want to permanently delete Disablement\r";
constexpr const char* TestDeleteQuestion = "Are you sure you want to permanently delete Test Mode\r";
// Shown together with the lines from GroupUsageLines, in place of the delete question, when a
// group is still used.
constexpr const char* GroupInUseText =
    "The Group is used in a Cause And Effect. Remove it from the Cause and Effects, and try again.:-";

// The name of live entry n of a table that may not be open; no value when it cannot be read.
template <typename Table>
std::optional<std::string> liveName(const std::unique_ptr<Table>& table, int32_t n)
{
    // A closed (null) table and a dead record both give no value, which deleteNamedEntry takes as
    // nothing to delete.
    if (!table || !table->IsLiveAt(n))
        return std::nullopt;
    return table->NameAt(n);
}

// An entry asked about by name and, on Yes, deleted by remove; the views follow a delete done.
void deleteNamedEntry(DeleteContext& context, const std::optional<std::string>& name, const std::string& question,
                      const std::function<bool()>& remove)
{
    // The order of the tests matters. No name means no question, a No means remove is never
    // called, and a failed remove leaves the views untouched. A remove that dereferences a table
    // therefore runs only when the name could be read from that table.
    if (!name || !context.Ask(question + *name) || !remove())
        return;
    // The model is marked modified first, then the entry's node is taken out, then the content
    // list and the entry menus are rebuilt from the changed model.
    context.MarkModified();
    context.RemoveNode();
    context.RefreshList();
    context.EntriesChanged();
}

} // namespace

void DeleteCEEntry(DeleteContext& context, const ItemKeyKind& kind, int32_t record)
{
    // network refers into the context, so the closures built by remove can hold it by reference
    // after this line.
    TNetwork& network = context.Network();
    // Turns a TNetwork delete member into the no-argument call deleteNamedEntry expects. deleteOf
    // and record are captured by value because the outer lambda's parameter ends with that call.
    const auto remove = [&](bool (TNetwork::*deleteOf)(int32_t)) {
        return [&network, deleteOf, record] { return (network.*deleteOf)(record); };
    };
    // EntryTableOf picks the table from the kind's letter; EntryTable::None deletes nothing.
    switch (EntryTableOf(kind.Letter)) {
    case EntryTable::Action:
        deleteNamedEntry(context, liveName(network.Actions, record), EntryDeleteQuestion,
                         remove(&TNetwork::DeleteAction));
        break;
    case EntryTable::Disablement:
        deleteNamedEntry(context, liveName(network.Disablements, record), DisablementDeleteQuestion,
                         remove(&TNetwork::DeleteDisablement));
        break;
    case EntryTable::Test:
        deleteNamedEntry(context, liveName(network.Tests, record), TestDeleteQuestion, remove(&TNetwork::DeleteTest));
        break;
    case EntryTable::Area:
        deleteNamedEntry(context, liveName(network.Areas, record), EntryDeleteQuestion, remove(&TNetwork::DeleteArea));
        break;
    // The group's name is read first; a group that cannot be read is left alone. A non-empty list
    // of uses is shown instead of the question, so the user is never asked about a group that
    // cannot go.
    case EntryTable::Group: {
        const std::optional<std::string> name = liveName(network.Groups, record);
        if (!name)
            break;
        if (const std::vector<std::string> uses = GroupUsageLines(network, record); !uses.empty()) {
            context.ShowBlockingUses(GroupInUseText, uses);
            break;
        }
        deleteNamedEntry(context, name, EntryDeleteQuestion, remove(&TNetwork::DeleteGroup));
        break;
    }
    case EntryTable::ModeChange: {
        TCEMode* modes = network.ModeChanges.get();
        // The header's name is the question's subject. When modes is null or the header cannot be
        // read there is no name, so the lambda's modes->DeleteHeader is never reached with a null
        // table.
        const std::optional<ModeHeaderRecord> header = modes ? modes->HeaderAt(record) : std::nullopt;
        deleteNamedEntry(context, header ? std::optional<std::string>(header->GetName()) : std::nullopt,
                         EntryDeleteQuestion, [modes, record] { return modes->DeleteHeader(record); });
        break;
    }
    case EntryTable::None: break;
    }
}

void RemovePanelFitting(DeleteContext& context, int32_t panel, const std::string& question,
                        void (*clear)(RecordBuffer& node))
{
    // Returns without asking when any of the panel tables is closed.
    if (!PanelTablesOpen(context.Network()))
        return;
    TNetNode& nodes = *context.Network().Nodes;
    // The panel must be readable before the user is asked.
    if (!nodes.IdentityAt(panel) || !context.Ask(question))
        return;
    // Read again after the question: the record written is the panel as it stands now.
    if (!nodes.IdentityAt(panel))
        return;
    // clear edits the panel record's bytes inside UpdateNode. A failed write shows the write error
    // and leaves the tree and the modified flag as they were.
    if (!nodes.UpdateNode(panel, clear)) {
        context.ShowWriteError();
        return;
    }
    // Runs only after a write that succeeded; the tree is rebuilt before the model is marked
    // modified.
    context.RebuildTree();
    context.MarkModified();
}

void AddFolderChild(Navigator& navigator, NavigatorNode& node, char folder, int32_t n)
{
    // The child's key pairs the folder's letter with the entry's record n, so every folder of an
    // entry carries that entry's number. The caption is the folder kind's fixed caption, and
    // AddNavigatorNode chooses the image.
    navigator.AddNavigatorNode(&node, MakeItemKey(folder, n), KindCaption(folder));
}

} // namespace corvex
