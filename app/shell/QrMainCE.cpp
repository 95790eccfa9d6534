// The main window's cause-and-effect commands: new entries through their wizards, the summary
// with the project's totals, and the action messages.

#include "app/shell/QrMainInternal.h"

#include "causeeffect/ActionMessages.h"
#include "causeeffect/CESummary.h"
#include "causeeffect/CEWizardRules.h"
#include "causeeffect/QrActMsg.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCETotal.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "widgets/PromptService.h"
#include "widgets/QrProg.h"
#include "widgets/ShowModal.h"

namespace corvex {

using namespace mainwindow;

namespace {

struct NewItemOffer {
    const char* caption;
    const char* key;
    QStyle::StandardPixmap icon;
};

constexpr NewItemOffer NewCEOffers[] = {{"Action", "!G", QStyle::SP_FileIcon},
                                        {"Disablement", "!F", QStyle::SP_DialogCancelButton},
                                        {"Test Mode", "!g", QStyle::SP_DialogApplyButton}};

} // namespace

void TfrmMain::buildCECommands()
{
    actActionText = addControl(new QAction(QStringLiteral("Action Messages..."), this), "actActionText");
    connect(actActionText, &QAction::triggered, this,
            Guarded("TfrmMain::actActionTextExecute", [this] { actActionTextExecute(); }));
    connect(mnuActionMessage, &QAction::triggered, this,
            Guarded("TfrmMain::mnuActionMessageClick", [this] { actActionText->trigger(); }));
    connect(actNewCE, &QAction::triggered, this, Guarded("TfrmMain::actNewCEExecute", [this] { actNewCEExecute(); }));
    connect(mnuCESummary, &QAction::triggered, this,
            Guarded("TfrmMain::mnuCESummaryClick", [this] { mnuCESummaryClick(); }));
    NewCECommands['G'] = [this](bool refresh) { NewAction(refresh); };
    NewCECommands['F'] = [this](bool refresh) { NewDisablement(refresh); };
    NewCECommands['g'] = [this](bool refresh) { NewTestMode(refresh); };
    RegisterCEEditEntries();
    buildCECopyCommands();
}

TfrmCEActionWiz& TfrmMain::ActionWizard()
{
    if (!frmCEActionWiz) {
        frmCEActionWiz = new TfrmCEActionWiz(this);
        RegisterCEWizard(frmCEActionWiz);
    }
    return *frmCEActionWiz;
}

TfrmCETotal& TfrmMain::CESummaryWindow()
{
    if (!frmCETotal) {
        frmCETotal = new TfrmCETotal(this);
        frmCETotal->NewEntryCommand = [this](const std::string& key) {
            const auto command = NewCECommands.find(key.size() > 1 ? key[1] : '\0');
            if (command != NewCECommands.end() && command->second)
                command->second(true);
        };
    }
    return *frmCETotal;
}

TfrmActMsg& TfrmMain::ActionMessagesWindow()
{
    if (!frmActMsg)
        frmActMsg = new TfrmActMsg(this);
    return *frmActMsg;
}

void TfrmMain::RegisterCEWizard(TfrmCEWizard* wizard)
{
    if (wizard && std::find(CEWizards.begin(), CEWizards.end(), wizard) == CEWizards.end())
        CEWizards.push_back(wizard);
}

// ---- New entries -----------------------------------------------------------------------------

void TfrmMain::actNewCEExecute()
{
    if (!Network || !m_project->IsOpen())
        return;
    const int32_t limit = NetworkType() == 1 ? CESinglePanelEntryLimit : CEEntryLimit;
    if (Network->GetActionCount() >= limit || Network->GetDisablementCount() >= limit ||
        Network->GetTestCount() >= limit) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CELimitText));
        return;
    }
    const bool hasPanel = Network->Nodes && Network->Nodes->IsOpen() && Network->Nodes->First();
    if (hasPanel) {
        mnuCESummaryClick();
        BuildAddToCEMenus();
    }
    SelectItemRecord(*Network, m_selectedKey);
}

void TfrmMain::NewAction(bool refresh)
{
    if (!Network)
        return;
    TfrmCEActionWiz& wizard = ActionWizard();
    NewCEEntry entry;
    entry.Wizard = &wizard;
    entry.Prepare = [this, &wizard] {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_settings.FastCE, m_lite); });
        wizard.SetNameList(Network->RecentTexts);
    };
    entry.AtLimit = [this] {
        const int32_t limit = NetworkType() == 1 ? CESinglePanelActionLimit : CEEntryLimit;
        return Network->GetActionCount() >= limit;
    };
    entry.AddNode = [this](int32_t record) { m_navigator->AddActionNode(record); };
    entry.WrittenName = [this] { return Network->Actions ? Network->Actions->GetName() : std::string(); };
    RunNewCEEntry(entry, refresh);
}

void TfrmMain::RunNewCEEntry(const NewCEEntry& entry, bool refresh)
{
    if (!Network || !entry.Wizard)
        return;
    entry.Prepare();
    FillCESummary();
    if (entry.AtLimit()) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CELimitText));
        SelectItemRecord(*Network, m_selectedKey);
        return;
    }
    if (ShowModal(*entry.Wizard) == QDialog::Accepted) {
        const int32_t record = entry.Wizard->RecordNumber();
        Network->TouchAllNodes();
        entry.AddNode(record);
        m_tree.Sort();
        // The node builder read the record: its name is in the table's buffer.
        const std::string name = entry.WrittenName();
        RefreshContentView(false);
        Network->AddRecentString(name);
        SetModified(true);
    }
    BuildAddToCEMenus();
    if (refresh)
        FillCESummary();
    // The fill and the node builders walked the tables; the commands that follow expect the
    // cursors on the selected item.
    SelectItemRecord(*Network, m_selectedKey);
}

// ---- Summary ---------------------------------------------------------------------------------

void TfrmMain::FillCESummary()
{
    if (!Network)
        return;
    const CESummaryData data = ComputeCESummary(*Network);
    CESummaryWindow().ShowSummary(data);
    for (TfrmCEWizard* wizard : CEWizards)
        wizard->SetProjectTotals(data.TotalInputs, data.TotalOutputs);
}

void TfrmMain::OfferNewCEItems()
{
    for (int i = 0; i < lstAdd->count(); ++i)
        if (lstAdd->item(i)->data(Qt::UserRole).toString() == QLatin1String("!G"))
            return;
    for (const NewItemOffer& offer : NewCEOffers) {
        if (QLatin1String(offer.key) == QLatin1String("!g") && NetworkType() == 1)
            continue;
        auto* item = new QListWidgetItem(style()->standardIcon(offer.icon), QString::fromLatin1(offer.caption), lstAdd);
        item->setData(Qt::UserRole, QString::fromLatin1(offer.key));
    }
}

void TfrmMain::mnuCESummaryClick()
{
    if (!Network || !m_project->IsOpen())
        return;
    FillCESummary();
    if (QTreeWidgetItem* folder = TreeItemOfKey("J0"))
        TreeView->setCurrentItem(folder);
    if (m_selectedKey == "J0")
        OfferNewCEItems();
    TfrmCETotal& summary = CESummaryWindow();
    summary.lstCE->clear();
    for (int i = 0; i < lstAdd->count(); ++i) {
        const QListWidgetItem* offer = lstAdd->item(i);
        auto* item = new QListWidgetItem(offer->icon(), offer->text(), summary.lstCE);
        item->setData(Qt::UserRole, offer->data(Qt::UserRole));
    }
    summary.SetNetwork(Network.get(), m_lite);
    ShowModal(summary);
    SelectItemRecord(*Network, m_selectedKey);
}

// ---- Action messages -------------------------------------------------------------------------

void TfrmMain::actActionTextExecute()
{
    if (NetworkType() == 1 || !Network || !m_project->IsOpen())
        return;
    TfrmActMsg& dialog = ActionMessagesWindow();
    dialog.Clear();
    const std::vector<std::string> messages = CompletedActionMessages(Network->ActionMessages);
    for (int32_t i = FixedActionMessageCount; i < ActionMessageCount; ++i)
        dialog.AddMessage(messages[static_cast<std::size_t>(i)]);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    std::vector<std::string> user;
    for (int32_t i = 0; i < dialog.MessageCount(); ++i) {
        std::string text;
        dialog.GetMessage(i, text);
        user.push_back(text);
    }
    Network->ActionMessages = WithUserMessages(messages, user);
    if (!Network->WriteHeader(m_lite))
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The action messages could not be written to the project's header file. "
                                         "Save the project to keep them."));
    SetModified(true);
}

} // namespace corvex
