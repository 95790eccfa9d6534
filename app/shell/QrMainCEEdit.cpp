// Editing existing cause-and-effect entries from the navigator and the content list: the
// dispatcher's branches that open an entry's wizard on the page the item stands for.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/CEEditTable.h"
#include "causeeffect/QrCEAction.h"
#include "model/VAction.h"
#include "model/VNetwork.h"
#include "widgets/PromptService.h"
#include "widgets/QrProg.h"
#include "widgets/ShowModal.h"

namespace corvex {

using namespace mainwindow;

void TfrmMain::EditCEEntry(EditBranch branch, const std::string& key, int32_t record, const std::string&)
{
    if (!Network || key.empty())
        return;
    if (branch == EditBranch::CESummary) {
        mnuCESummaryClick();
        return;
    }
    if (record < 0)
        return;
    CEEditEntry entry;
    if (branch == EditBranch::Action) {
        entry = ActionEditEntry();
    } else {
        const auto factory = CEEditEntries.find(branch);
        if (factory == CEEditEntries.end() || !factory->second)
            return;
        entry = factory->second();
    }
    RunCEEdit(entry, key.front(), record);
}

TfrmMain::CEEditEntry TfrmMain::ActionEditEntry()
{
    TfrmCEActionWiz& wizard = ActionWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "G";
    entry.Read = [this](int32_t record) { return Network->Actions && Network->Actions->Read(record); };
    entry.AbsentCount = [this] { return static_cast<int32_t>(Network->Actions->GetAbsentCount()); };
    entry.Prepare = [this, &wizard](int32_t record, bool subDeviceRow) {
        // A sub-device's row always shows the location texts.
        FillUnderProgress(wizard.Progress,
                          [&] { wizard.FillLists(*Network, subDeviceRow || m_settings.FastCE, m_lite); });
        wizard.LoadAction(record);
        if (!subDeviceRow)
            wizard.SetNameList(Network->RecentTexts);
    };
    entry.AddNode = [this](int32_t record) { m_navigator->AddActionNode(record); };
    entry.WrittenName = [this] { return Network->Actions ? Network->Actions->GetName() : std::string(); };
    return entry;
}

void TfrmMain::RunCEEdit(const CEEditEntry& entry, char letter, int32_t record)
{
    const CEEditPlace place = CEEditPlaceOf(letter);
    if (!Network || !entry.Wizard || !entry.Read || !entry.Prepare || place.Wizard == EditBranch::None)
        return;
    const std::string selected = m_selectedKey;
    // Whatever happens, the commands that follow expect the cursors on the selected item.
    struct Reposition {
        TfrmMain& window;
        ~Reposition() { SelectItemRecord(*window.Network, window.m_selectedKey); }
    } reposition{*this};

    if (!entry.Read(record))
        return;
    if (place.CheckAbsent && entry.AbsentCount && entry.AbsentCount() > 0) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CEAbsentText));
        return;
    }
    const bool area = place.Wizard == EditBranch::Area;
    // The rows s, t and u: no absent check, no page choice, no summary.
    const bool subDeviceRow = !place.CheckAbsent && !area;
    entry.Wizard->NewEntry = false;
    entry.Prepare(record, subDeviceRow);
    if (!subDeviceRow && !area) {
        entry.Wizard->ShowPage(place.Page, place.Tab);
        FillCESummary();
    }
    if (!subDeviceRow && !entry.Read(record))
        return;
    if (area && place.Page >= 0)
        entry.Wizard->ShowPage(place.Page, place.Tab);
    if (entry.BeforeShow)
        entry.BeforeShow(record);
    if (ShowModal(*entry.Wizard) != QDialog::Accepted)
        return;

    Network->TouchAllNodes();
    NavigatorNode* parent = entry.TopLevelNode ? nullptr : m_tree.FindByKey("J0");
    if (entry.TopLevelNode || parent)
        m_tree.RemoveChildByKey(parent, entry.NodeKeyPrefix + std::to_string(record));
    if (entry.AddNode)
        entry.AddNode(record);
    m_tree.Sort();
    // The node builder read the record: its name is in the table's buffer.
    const std::string name = entry.WrittenName ? entry.WrittenName() : std::string();
    RefreshContentView(false);
    if (!name.empty())
        Network->AddRecentString(name);
    SetModified(true);
    BuildAddToCEMenus();
    // The entry's node was replaced: select the key that was selected before.
    if (QTreeWidgetItem* item = TreeItemOfKey(selected))
        TreeView->setCurrentItem(item);
}

} // namespace corvex
