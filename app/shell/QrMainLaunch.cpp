// The main window's launchers of other windows that are not bulk editors: the report
// preview and the update window, and the panel choice they share with quick configuration.

#include "app/shell/QrMainInternal.h"

#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "model/ItemKinds.h"

#include "editors/QrUpdate.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "reports/QrPrint.h"
#include "widgets/PromptService.h"
#include "widgets/QrSelNode.h"
#include "widgets/ShowModal.h"

namespace corvex {

using namespace mainwindow;

std::optional<int32_t> TfrmMain::ChoosePanel(bool includeLite)
{
    // Asks which panel a command acts on; an empty result means "stop". First, the panel the
    // selection names is used: a list row while the list has the focus, else the navigator item.
    // Failing that, the panels are counted, skipping display-only panels unless includeLite is
    // set. With fewer than two it returns the first one, or -1 when none qualify; that is a value,
    // not nullopt. For example, one eligible panel 4 returns 4 without a dialog. Otherwise the
    // chooser opens on the selected node's panel.
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen())
        return std::nullopt;
    TNetNode& nodes = *Network->Nodes;
    std::string key = CommandRowKey();
    if (key.empty())
        key = SelectedTreeKey();
    if (IsPanelKey(key)) {
        const int64_t panel = ParseItemKey(key);
        // The key's record must fit int32 before it is narrowed, or the choice is abandoned.
        if (panel < 0 || panel > INT32_MAX)
            return std::nullopt;
        return static_cast<int32_t>(panel);
    }
    int32_t live = 0;
    int32_t first = -1;
    for (const int32_t panel : nodes.LivePanels()) {
        const std::optional<NodeIdentityRecord> record = nodes.IdentityAt(panel);
        if (!record || (!includeLite && ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly)))
            continue;
        if (first < 0)
            first = panel;
        ++live;
    }
    if (live < 2)
        return first;
    if (!frmSelNode->FillPanels(*Network, includeLite))
        return std::nullopt;
    // The chooser opens on the panel the selected node belongs to.
    int64_t current = -1;
    // Walks up from the current item until an ancestor is a panel. current stays -1 when none is,
    // and the chooser is given -1.
    for (const QTreeWidgetItem* item = TreeView->currentItem(); item && current < 0; item = item->parent()) {
        const std::string itemKey = item->data(0, ItemKeyRole).toString().toStdString();
        if (IsPanelKey(itemKey))
            current = ParseItemKey(itemKey);
    }
    frmSelNode->SelectPanel(current);
    if (ShowModal(*frmSelNode) != QDialog::Accepted)
        return std::nullopt;
    return frmSelNode->SelectedId();
}

void TfrmMain::actPrintExecute()
{
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen() || !reachOrSay(SelectionCommand::Print).CanAct)
        return;
    int32_t panel = -1;
    if (Network->SinglePanelProject()) {
        // A single-panel project has one panel, at address 1, so no chooser is shown.
        panel = Network->Nodes->NumberOfAddress(1);
    } else {
        const std::optional<int32_t> chosen = ChoosePanel(true);
        if (!chosen)
            return;
        panel = *chosen;
    }
    if (Network->CountNodes() <= 0)
        return;
    frmPrint->PrepareNodeReport(*Network, panel);
    // The three cause-and-effect kinds; the two before them stay as they are.
    if (frmPrint->EntryCount() > 0)
        frmPrint->CheckLastEntries(3);
    frmPrint->BuildReport();
    ShowModal(*frmPrint);
    // The selection is processed again after the report closes. The list keeps the rows the user
    // had selected.
    TreeViewChange(TreeView->currentItem());
}

void TfrmMain::actUpdateExecute()
{
    // Any exception from making or showing the update window ends in the same connection message.
    try {
        TfrmUpdate update(this);
        ShowModal(update);
    } catch (...) {
        Prompts().message(MessageKind::Error,
                          QStringLiteral("Unable to connect to the internet. The Internet update feature is unavailable."));
    }
}

} // namespace corvex
