// Editing existing cause-and-effect entries from the navigator and the content list: the
// dispatcher's branches open an entry's wizard through one edit flow on the page the item
// stands for, and the fills run under the progress window.

#include "app/cecommands/CECommands.h"

#include "app/navigator/CEEditTable.h"
#include "app/navigator/Navigator.h"
#include "causeeffect/QRCEArea.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCEModeCh.h"
#include "causeeffect/QrCETest.h"
#include "causeeffect/QrGroup.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/MessageKind.h"
#include "model/ModeChFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

namespace corvex {

// Turns an entry kind into its set of hooks and runs the shared edit flow. The key's first
// character is the letter that picks the wizard page; for a key such as "G5" it is 'G'. Kinds that
// are not in the switch, such as None, return without showing anything.
void CECommands::EditEntry(EntryTable wizard, const std::string& key, int32_t record)
{
    // The empty-key test has to stay ahead of key.front() below, because front() on an empty
    // string is undefined behaviour.
    if (!m_window.CENetwork() || key.empty() || record < 0)
        return;
    CEEditEntry entry;
    switch (wizard) {
    case EntryTable::Action: entry = actionEditEntry(); break;
    case EntryTable::Disablement: entry = disablementEditEntry(); break;
    case EntryTable::Test: entry = testModeEditEntry(); break;
    case EntryTable::Group: entry = groupEditEntry(); break;
    case EntryTable::Area: entry = areaEditEntry(); break;
    case EntryTable::ModeChange: entry = modeChangeEditEntry(); break;
    default: return;
    }
    runEdit(entry, wizard, key.front(), record);
}

// Shared edit sequence: look up the place, check the hooks and the record, refuse entries with
// absent items, prepare the wizard, choose the page and refill the summary, show the wizard
// modally, and on OK rebuild the entry's navigator node and mark the project modified.
void CECommands::runEdit(const CEEditEntry& entry, EntryTable wizard, char letter, int32_t record)
{
    // The place gives the page, the tab and whether the absent check applies for this kind and
    // letter. A None wizard means the pair has no edit page.
    const CEEditPlace place = CEEditPlaceOf(wizard, letter);
    // Wizard, Exists and Prepare are called without a null test, so they are required.
    // AbsentCount, BeforeShow, AddNode and WrittenName are optional and tested where they are
    // used.
    if (!m_window.CENetwork() || !entry.Wizard || !entry.Exists || !entry.Prepare || place.Wizard == EntryTable::None)
        return;
    // The key is saved before anything changes, because the entry's node is removed and rebuilt
    // after OK.
    const std::string selected = m_window.CESelectedKey();

    if (!entry.Exists(record))
        return;
    // Any absent count above zero stops the edit with a warning before the wizard is filled. The
    // check runs only when the place asks for it and the hook is set.
    if (place.CheckAbsent && entry.AbsentCount && entry.AbsentCount(record) > 0) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CEAbsentText));
        return;
    }
    const bool area = place.Wizard == EntryTable::Area;
    // The rows s, t and u: no absent check, no page choice, no summary.
    const bool subDeviceRow = !place.CheckAbsent && !area;
    // The flag is cleared before Prepare loads the record, so the wizard is in its existing-entry
    // state during the load.
    entry.Wizard->NewEntry = false;
    // Prepare runs the list fills under the progress window and then loads the record. A false
    // result ends the edit before anything is shown.
    if (!entry.Prepare(record, subDeviceRow))
        return;
    // Only rows that are neither sub-device rows nor areas get the page choice and a summary
    // refill here.
    if (!subDeviceRow && !area) {
        entry.Wizard->ShowPage(place.Page, place.Tab);
        FillCESummary();
    }
    // These rows check the record again after the summary fill; sub-device rows skip this second
    // check.
    if (!subDeviceRow && !entry.Exists(record))
        return;
    // An area changes page only when its place names one (Page >= 0).
    if (area && place.Page >= 0)
        entry.Wizard->ShowPage(place.Page, place.Tab);
    // Of the hook sets built in this file, only the group's sets BeforeShow.
    if (entry.BeforeShow)
        entry.BeforeShow(record);
    // Cancel or any other result leaves the tree, the recent names and the modified flag
    // unchanged.
    if (ShowModal(*entry.Wizard) != QDialog::Accepted)
        return;

    // A stamp that cannot be written here is stamped again, and reported, by the Save.
    (void)network().TouchAllNodes();
    NavigatorTree& tree = m_window.CETree();
    // Area nodes sit at the top of the tree, so their parent is null. Every other kind lives under
    // "J0". For action record 7 the child "G7" is removed from under "J0". If "J0" is missing
    // nothing is removed, but AddNode still runs.
    NavigatorNode* parent = entry.TopLevelNode ? nullptr : tree.FindByKey("J0");
    if (entry.TopLevelNode || parent)
        tree.RemoveChildByKey(parent, entry.NodeKeyPrefix + std::to_string(record));
    // The node is built again from the saved record, so its caption shows the edited values.
    if (entry.AddNode)
        entry.AddNode(record);
    // The tree is sorted after the add so the rebuilt node takes its sorted place.
    tree.Sort();
    // When WrittenName is not set, the name is empty and nothing is added to the recent strings.
    const std::string name = entry.WrittenName ? entry.WrittenName(record) : std::string();
    m_window.CERefreshContentView();
    if (!name.empty())
        network().AddRecentString(name);
    m_window.CESetModified();
    // The add-to menus are rebuilt after every accepted edit.
    m_window.CEBuildAddToMenus();
    // The entry's node was replaced: select the key that was selected before.
    m_window.CESelectNode(selected);
}

// Builds the action hooks. Prepare and BeforeShow capture the wizard by reference, so the wizard
// has to outlive the returned entry.
CECommands::CEEditEntry CECommands::actionEditEntry()
{
    TfrmCEActionWiz& wizard = ActionWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "G";
    // A missing table counts as not existing, so runEdit returns before any hook that reads the
    // table unguarded.
    entry.Exists = [this](int32_t record) { return network().Actions && network().Actions->IsLiveAt(record); };
    // The table is not tested for null here. runEdit calls this only after Exists has returned
    // true, which means Actions is set. An unreadable record counts as zero absent items.
    entry.AbsentCount = [this](int32_t record) {
        const auto found = network().Actions->at(record);
        return found ? static_cast<int32_t>(found->GetAbsentCount()) : 0;
    };
    entry.Prepare = [this, &wizard](int32_t record, bool subDeviceRow) {
        // A sub-device's row always shows the location texts.
        if (!fillUnderProgress(wizard.Progress,
                               [&] { wizard.FillLists(network(), subDeviceRow || m_window.CEFastLists()); }))
            return false;
        // The record is loaded only after the fill succeeds, so the lists it selects from are
        // already filled.
        wizard.LoadAction(record);
        // Sub-device rows get no recent-name list.
        if (!subDeviceRow)
            wizard.SetNameList(network().RecentTexts);
        return true;
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddActionNode(record); };
    // The name is read back from the saved record after OK, and that name is what goes into the
    // recent strings.
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Actions.get(), record); };
    return entry;
}

// Disablement hooks. Unlike the action hooks, FillLists gets no extra argument.
CECommands::CEEditEntry CECommands::disablementEditEntry()
{
    TfrmCEDis& wizard = DisablementWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "F";
    entry.Exists = [this](int32_t record) { return network().Disablements && network().Disablements->IsLiveAt(record); };
    // Like the action hook, this relies on Exists having already shown that the table is set.
    entry.AbsentCount = [this](int32_t record) {
        const auto found = network().Disablements->at(record);
        return found ? static_cast<int32_t>(found->GetAbsentCount()) : 0;
    };
    entry.Prepare = [this, &wizard](int32_t record, bool subDeviceRow) {
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network()); }))
            return false;
        wizard.LoadDisablement(record);
        if (!subDeviceRow)
            wizard.SetNameList(network().RecentTexts);
        return true;
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddDisablementNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Disablements.get(), record); };
    return entry;
}

// Test-mode hooks. The node prefix is lower-case "g", apart from the action prefix "G".
CECommands::CEEditEntry CECommands::testModeEditEntry()
{
    TfrmCETestWiz& wizard = TestModeWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "g";
    entry.Exists = [this](int32_t record) { return network().Tests && network().Tests->IsLiveAt(record); };
    entry.AbsentCount = [this](int32_t record) {
        const auto found = network().Tests->at(record);
        return found ? static_cast<int32_t>(found->GetAbsentCount()) : 0;
    };
    entry.Prepare = [this, &wizard](int32_t record, bool subDeviceRow) {
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network()); }))
            return false;
        wizard.LoadTestMode(record);
        if (!subDeviceRow)
            wizard.SetNameList(network().RecentTexts);
        return true;
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddTestModeNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Tests.get(), record); };
    return entry;
}

// Group hooks. Prepare ignores the sub-device flag and always sets the name list.
CECommands::CEEditEntry CECommands::groupEditEntry()
{
    TfrmGroup& wizard = GroupWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "y";
    entry.Exists = [this](int32_t record) { return network().Groups && network().Groups->IsLiveAt(record); };
    entry.AbsentCount = [this](int32_t record) {
        const auto found = network().Groups->at(record);
        return found ? static_cast<int32_t>(found->GetAbsentCount()) : 0;
    };
    entry.Prepare = [this, &wizard](int32_t record, bool) {
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network()); }))
            return false;
        wizard.LoadGroup(record);
        wizard.SetNameList(network().RecentTexts);
        return true;
    };
    // Right before the wizard is shown, the group-number list is filled around the group's stored
    // number. If the record cannot be read, this step is skipped.
    entry.BeforeShow = [this, &wizard](int32_t record) {
        if (const auto group = network().Groups->at(record))
            wizard.FillGroupNumbers(network(), group->GetGroupNumber());
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddGroupNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Groups.get(), record); };
    return entry;
}

// Area hooks. TopLevelNode makes runEdit remove and re-add the node at the root instead of under
// "J0".
CECommands::CEEditEntry CECommands::areaEditEntry()
{
    TfrmArea& wizard = AreaWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "x";
    entry.TopLevelNode = true;
    entry.Exists = [this](int32_t record) { return network().Areas && network().Areas->IsLiveAt(record); };
    entry.AbsentCount = [this](int32_t record) {
        const auto found = network().Areas->at(record);
        return found ? static_cast<int32_t>(found->GetAbsentCount()) : 0;
    };
    entry.Prepare = [this, &wizard](int32_t record, bool) {
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network()); }))
            return false;
        wizard.LoadArea(record);
        wizard.SetNameList(network().RecentTexts);
        return true;
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddAreaNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Areas.get(), record); };
    return entry;
}

// Mode-change hooks take a header number, not a record number. A header counts as existing when
// HeaderAt returns a value.
CECommands::CEEditEntry CECommands::modeChangeEditEntry()
{
    TfrmCEMode& wizard = ModeChangeWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "1";
    entry.Exists = [this](int32_t header) {
        return network().ModeChanges && network().ModeChanges->HeaderAt(header).has_value();
    };
    entry.AbsentCount = [this](int32_t header) {
        const auto found = network().ModeChanges->HeaderAt(header);
        return found ? static_cast<int32_t>(found->GetAbsentCount()) : 0;
    };
    entry.Prepare = [this, &wizard](int32_t header, bool) {
        // Mode changes always fill their lists with false as the second argument, whatever the
        // row.
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network(), false); }))
            return false;
        // The header is loaded only when the mode-change table is set.
        if (network().ModeChanges)
            wizard.LoadModeChange(*network().ModeChanges, header);
        wizard.SetNameList(network().RecentTexts);
        return true;
    };
    entry.AddNode = [this](int32_t header) { m_window.CENavigator().AddModeChangeNode(header); };
    // An empty name is returned when the table is missing, so nothing reaches the recent strings.
    entry.WrittenName = [this](int32_t header) {
        return network().ModeChanges ? network().ModeChanges->HeaderNameAt(header) : std::string();
    };
    return entry;
}

} // namespace corvex
