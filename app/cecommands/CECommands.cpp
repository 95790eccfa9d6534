// New cause-and-effect entries through their wizards, the summary with the project's totals,
// and the action messages. The wizards are the window's children, created on first use.

#include "app/cecommands/CECommands.h"

#include "app/navigator/Navigator.h"
#include "causeeffect/ActionMessages.h"
#include "causeeffect/CESummary.h"
#include "causeeffect/CEWizardRules.h"
#include "causeeffect/QRCEArea.h"
#include "causeeffect/QrActMsg.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCEModeCh.h"
#include "model/ItemKinds.h"
#include "causeeffect/QrCETest.h"
#include "causeeffect/QrCETotal.h"
#include "causeeffect/QrGroup.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/QrProg.h"
#include "widgets/ShowModal.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>

#include <algorithm>

namespace corvex {

namespace {

// One palette offer of a new cause-and-effect entry: the caption shown, the kind letter that
// becomes its stored key through PaletteKey, and the standard style icon drawn beside it.
struct NewItemOffer {
    const char* caption;
    char letter; // the kind the entry adds
    QStyle::StandardPixmap icon;
};

// The order here is the order the offers are appended to the palette and then copied into the
// summary; OfferNewCEItems skips the Test Mode row for single-panel projects, so those get two
// rows.
constexpr NewItemOffer NewCEOffers[] = {{"Action", KindLetter::Action, QStyle::SP_FileIcon},
                                        {"Disablement", KindLetter::Disablement, QStyle::SP_DialogCancelButton},
                                        {"Test Mode", KindLetter::TestMode, QStyle::SP_DialogApplyButton}};

// Gives the recent names; false, after `emptyWarning`, when no cause can be offered: the
// warning tells the user to set an input's action and start again, so the wizard, whose
// first page could not go on, does not open.
template <class Wizard>
bool warnWithoutCauses(Wizard& wizard, TNetwork& network, const char* emptyWarning)
{
    // Checked only after the fill has built the wizard's lists, since the cause lists are empty
    // until FillLists has read the project.
    if (wizard.CauseListsEmpty()) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(emptyWarning));
        return false;
    }
    wizard.SetNameList(network.RecentTexts);
    return true;
}

} // namespace

CECommands::CECommands(CEWindow& window) : m_window(window) {}

// ---- Windows ---------------------------------------------------------------------------------

void CECommands::registerWizard(TfrmCEWizard* wizard)
{
    // A null wizard or one already listed is not added, so each wizard receives the totals only
    // once per FillCESummary.
    if (wizard && std::find(m_wizards.begin(), m_wizards.end(), wizard) == m_wizards.end())
        m_wizards.push_back(wizard);
}

TfrmCEActionWiz& CECommands::ActionWizard()
{
    if (!m_actionWizard) {
        // Parented to the window's dialog parent, so Qt deletes it with that widget; the pointer
        // is kept and the same wizard reused on every later call.
        m_actionWizard = new TfrmCEActionWiz(&m_window.CEDialogParent());
        registerWizard(m_actionWizard);
    }
    return *m_actionWizard;
}

TfrmCEDis& CECommands::DisablementWizard()
{
    if (!m_disablementWizard) {
        m_disablementWizard = new TfrmCEDis(&m_window.CEDialogParent());
        registerWizard(m_disablementWizard);
    }
    return *m_disablementWizard;
}

TfrmCETestWiz& CECommands::TestModeWizard()
{
    if (!m_testModeWizard) {
        m_testModeWizard = new TfrmCETestWiz(&m_window.CEDialogParent());
        registerWizard(m_testModeWizard);
    }
    return *m_testModeWizard;
}

TfrmGroup& CECommands::GroupWizard()
{
    if (!m_groupWizard) {
        m_groupWizard = new TfrmGroup(&m_window.CEDialogParent());
        registerWizard(m_groupWizard);
    }
    return *m_groupWizard;
}

TfrmArea& CECommands::AreaWizard()
{
    if (!m_areaWizard) {
        m_areaWizard = new TfrmArea(&m_window.CEDialogParent());
        registerWizard(m_areaWizard);
    }
    return *m_areaWizard;
}

TfrmCEMode& CECommands::ModeChangeWizard()
{
    if (!m_modeChangeWizard) {
        m_modeChangeWizard = new TfrmCEMode(&m_window.CEDialogParent());
        registerWizard(m_modeChangeWizard);
    }
    return *m_modeChangeWizard;
}

TfrmCETotal& CECommands::CESummaryWindow()
{
    if (!m_summary) {
        m_summary = new TfrmCETotal(&m_window.CEDialogParent());
        // The key's second character picks the kind, e.g. "!G" gives 'G' and an action wizard; a
        // key shorter than two characters passes '\0', which is not an entry letter, so nothing
        // runs. The summary is refilled afterwards.
        m_summary->NewEntryCommand = [this](const std::string& key) {
            RunNewEntryCommand(key.size() > 1 ? key[1] : '\0', true);
        };
        m_summary->CopyEntryCommand = [this](const std::string& key) { CopyFromSummary(key); };
        // Copied at creation, so a command set before the summary exists still reaches it;
        // SetSummaryDeleteCommand covers the later case.
        m_summary->DeleteEntryCommand = m_summaryDelete;
    }
    return *m_summary;
}

void CECommands::SetSummaryDeleteCommand(std::function<void(const std::string& key)> command)
{
    m_summaryDelete = std::move(command);
    // When the summary already exists, its copy of the command is replaced too, so both paths stay
    // in step.
    if (m_summary)
        m_summary->DeleteEntryCommand = m_summaryDelete;
}

TfrmActMsg& CECommands::ActionMessagesWindow()
{
    if (!m_actionMessages)
        m_actionMessages = new TfrmActMsg(&m_window.CEDialogParent());
    return *m_actionMessages;
}

bool CECommands::fillUnderProgress(CEFillProgress& progress, const std::function<void()>& fill)
{
    // A fill only reads the project into the wizard's lists: stopped at any step, it leaves the
    // project as it was. The stop leaves the walk at once, from the step that met it.
    struct FillStopped {};
    // Begin and Step capture the progress window by reference; they are only called while fill
    // runs below, while the window is alive.
    TfrmProgress& window = m_window.CEProgress();
    progress.Begin = [&window](const std::string& message, int32_t steps) {
        window.SetMessage(storedToQString(message));
        window.SetRange(steps, 1);
        // The stop is checked at the start of each phase as well as on each step, so a stop asked
        // during an earlier phase ends the fill before the new phase's steps begin.
        if (window.StopAsked())
            throw FillStopped{};
    };
    progress.Step = [&window] {
        window.StepIt();
        if (window.StopAsked())
            throw FillStopped{};
    };
    // The wait cursor and the BeginWork/EndWork pair bracket the fill, and both are undone on the
    // stopped path too, because the catch below lets control fall through to them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A fill under a second shows no window, so the wizard opens without a stream of steps
    // before it.
    window.BeginWork();
    bool filled = true;
    try {
        fill();
    } catch (const FillStopped&) {
        filled = false;
    }
    window.EndWork();
    QApplication::restoreOverrideCursor();
    return filled;
}

// ---- New entries -----------------------------------------------------------------------------

void CECommands::NewCE()
{
    TNetwork* network = m_window.CENetwork();
    if (!network || !m_window.CEProjectOpen())
        return;
    // Single-panel projects use their own, separate entry limit.
    const int32_t limit = network->SinglePanelProject() ? CESinglePanelEntryLimit : CEEntryLimit;
    // Any one of the three tables at its limit refuses the whole command, even when the other
    // kinds still have room, because the kind is chosen later in the summary.
    if (network->GetActionCount() >= limit || network->GetDisablementCount() >= limit ||
        network->GetTestCount() >= limit) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CELimitText));
        return;
    }
    // Without an open node table that has at least one live panel, the command ends silently: no
    // summary and no menu rebuild.
    const bool hasPanel = network->Nodes && network->Nodes->IsOpen() && !network->Nodes->LivePanels().empty();
    if (hasPanel) {
        ShowSummary();
        m_window.CEBuildAddToMenus();
    }
}

bool CECommands::RunNewEntryCommand(char letter, bool refresh)
{
    // Only the tree's entries are letters of a new entry ("!G", ...); a list's rows are not.
    if (!IsCEEntryLetter(letter))
        return false;
    switch (EntryTableOf(letter)) {
    case EntryTable::Action: NewAction(refresh); return true;
    case EntryTable::Disablement: NewDisablement(refresh); return true;
    case EntryTable::Test: NewTestMode(refresh); return true;
    default: return false;
    }
}

void CECommands::NewAction(bool refresh)
{
    if (!m_window.CENetwork())
        return;
    TfrmCEActionWiz& wizard = ActionWizard();
    NewCEEntry entry;
    entry.Wizard = &wizard;
    entry.Prepare = [this, &wizard] {
        // The name list is only handed over after a complete fill; a stopped fill returns false
        // and the wizard stays closed.
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network(), m_window.CEFastLists()); }))
            return false;
        wizard.SetNameList(network().RecentTexts);
        return true;
    };
    entry.AtLimit = [this] {
        // Actions have their own single-panel limit, unlike the shared one NewCE checks.
        const int32_t limit = network().SinglePanelProject() ? CESinglePanelActionLimit : CEEntryLimit;
        return network().GetActionCount() >= limit;
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddActionNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Actions.get(), record); };
    runNewEntry(entry, refresh);
}

void CECommands::NewDisablement(bool refresh)
{
    if (!m_window.CENetwork())
        return;
    TfrmCEDis& wizard = DisablementWizard();
    NewCEEntry entry;
    entry.Wizard = &wizard;
    entry.Prepare = [this, &wizard] {
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network()); }))
            return false;
        return warnWithoutCauses(wizard, network(),
                          "Warning! There are no items set to Disablements\r\rAn input is offered as a cause here "
                          "once its Input Action is set to \"Disablement\": select the input and choose Edit "
                          "Settings, then start the disablement again.");
    };
    entry.AtLimit = [this] {
        const int32_t limit = network().SinglePanelProject() ? CESinglePanelDisablementLimit : CEEntryLimit;
        return network().GetDisablementCount() >= limit;
    };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddDisablementNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Disablements.get(), record); };
    runNewEntry(entry, refresh);
}

void CECommands::NewTestMode(bool refresh)
{
    if (!m_window.CENetwork())
        return;
    TfrmCETestWiz& wizard = TestModeWizard();
    NewCEEntry entry;
    entry.Wizard = &wizard;
    entry.Prepare = [this, &wizard] {
        if (!fillUnderProgress(wizard.Progress, [&] { wizard.FillLists(network()); }))
            return false;
        return warnWithoutCauses(wizard, network(),
                          "Warning! There are no items set to Test Mode\r\rAn input is offered as a cause here "
                          "once its Input Action is set to \"Test Mode\": select the input and choose Edit "
                          "Settings, then start the test mode again.");
    };
    // Test entries use the one limit whatever the project kind.
    entry.AtLimit = [this] { return network().GetTestCount() >= CEEntryLimit; };
    entry.AddNode = [this](int32_t record) { m_window.CENavigator().AddTestModeNode(record); };
    entry.WrittenName = [this](int32_t record) { return StoredEntryName(network().Tests.get(), record); };
    runNewEntry(entry, refresh);
}

void CECommands::runNewEntry(const NewCEEntry& entry, bool refresh)
{
    if (!m_window.CENetwork() || !entry.Wizard)
        return;
    // Prepare has already told the user why when it fails, so this returns without another
    // message.
    if (!entry.Prepare())
        return;
    // The summary is refilled before the limit test so every wizard, including this one, holds the
    // current project totals when it opens.
    FillCESummary();
    if (entry.AtLimit()) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(CELimitText));
        return;
    }
    if (ShowModal(*entry.Wizard) == QDialog::Accepted) {
        // Read only after OK: the record number is the entry the wizard wrote.
        const int32_t record = entry.Wizard->RecordNumber();
        // A stamp that cannot be written here is stamped again, and reported, by the Save.
        (void)network().TouchAllNodes();
        // The node is added and the tree sorted before the stored name is read and the content
        // view refreshed, so the refreshed view already shows the new node.
        entry.AddNode(record);
        m_window.CETree().Sort();
        const std::string name = entry.WrittenName(record);
        m_window.CERefreshContentView();
        // The name read back from the table, not the wizard's field, goes into the recent names
        // later wizards are offered.
        network().AddRecentString(name);
        m_window.CESetModified();
    }
    // Runs whether the wizard was accepted or cancelled, so the add-to menus always match the
    // tables.
    m_window.CEBuildAddToMenus();
    if (refresh)
        FillCESummary();
}

// ---- Summary ---------------------------------------------------------------------------------

void CECommands::FillCESummary()
{
    if (!m_window.CENetwork())
        return;
    // One computation feeds both the summary window and every wizard created so far; wizards
    // created later get totals on the next fill.
    const CESummaryData data = ComputeCESummary(network());
    CESummaryWindow().ShowSummary(data);
    for (TfrmCEWizard* wizard : m_wizards)
        wizard->SetProjectTotals(data.TotalInputs, data.TotalOutputs);
}

void CECommands::OfferNewCEItems()
{
    QListWidget& palette = m_window.CEPalette();
    const TNetwork* network = m_window.CENetwork();
    const bool single = network && network->SinglePanelProject();
    // The Action key alone is taken as proof the offers are present, so calling this twice does
    // not duplicate rows.
    for (int i = 0; i < palette.count(); ++i)
        if (palette.item(i)->data(Qt::UserRole).toString() == QString::fromStdString(PaletteKey(KindLetter::Action)))
            return;
    QStyle* style = m_window.CEDialogParent().style();
    for (const NewItemOffer& offer : NewCEOffers) {
        if (offer.letter == KindLetter::TestMode && single)
            continue;
        auto* item = new QListWidgetItem(style->standardIcon(offer.icon), QString::fromLatin1(offer.caption), &palette);
        item->setData(Qt::UserRole, QString::fromStdString(PaletteKey(offer.letter)));
    }
}

void CECommands::ShowSummary()
{
    TNetwork* network = m_window.CENetwork();
    if (!network || !m_window.CEProjectOpen())
        return;
    FillCESummary();
    // CESelectNode does nothing when no node has the key; the palette is only filled when "J0"
    // actually became the selection.
    m_window.CESelectNode("J0");
    if (m_window.CESelectedKey() == "J0")
        OfferNewCEItems();
    TfrmCETotal& summary = CESummaryWindow();
    summary.lstCE->clear();
    const QListWidget& palette = m_window.CEPalette();
    // Every palette row is copied into the summary, with its key in UserRole, so a row's key
    // reaches NewEntryCommand when chosen there.
    for (int i = 0; i < palette.count(); ++i) {
        const QListWidgetItem* offer = palette.item(i);
        auto* item = new QListWidgetItem(offer->icon(), offer->text(), summary.lstCE);
        item->setData(Qt::UserRole, offer->data(Qt::UserRole));
    }
    summary.SetNetwork(network);
    ShowModal(summary);
}

// ---- Action messages -------------------------------------------------------------------------

void CECommands::EditActionMessages()
{
    TNetwork* network = m_window.CENetwork();
    // Single-panel projects have no action messages to edit; the command does nothing for them.
    if (!network || network->SinglePanelProject() || !m_window.CEProjectOpen())
        return;
    TfrmActMsg& dialog = ActionMessagesWindow();
    dialog.Clear();
    // CompletedActionMessages gives the full list, fixed and user ones; only the indices from
    // FixedActionMessageCount up to ActionMessageCount are shown for editing.
    const std::vector<std::string> messages = CompletedActionMessages(network->ActionMessages);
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
    // WithUserMessages merges the edited texts back over the complete list, keeping the fixed
    // messages from `messages`.
    network->ActionMessages = WithUserMessages(messages, user);
    if (!network->WriteHeader())
        Prompts().message(MessageKind::Error,
                          QStringLiteral("The action messages could not be written to the project's header file. "
                                         "Save the project to keep them."));
    // Marked modified even when the header write failed, so the Save the error box asks for is
    // still offered.
    m_window.CESetModified();
}

} // namespace corvex
