// The main window's cause-and-effect commands: its menu items and handlers run CECommands,
// which drives the wizards, the summary and the action messages; the window gives it the
// network, the navigator, the selection and the palette. The add-to-entry submenus are
// filled here.

#include "app/shell/QrMainInternal.h"

#include "app/cecommands/CECommands.h"
#include "model/ItemKinds.h"
#include "causeeffect/CEAddRules.h"
#include "model/VNetwork.h"
#include "widgets/NavigatorImages.h"
#include "widgets/QrProg.h"
#include "widgets/Qrinfo.h"

namespace corvex {

using namespace mainwindow;

namespace {

// The window as the cause-and-effect commands see it.
class MainCEWindow final : public CEWindow {
public:
    // Holds only a reference to the window; CauseAndEffect stores it in the window's units next to
    // the commands that use it.
    explicit MainCEWindow(TfrmMain& window) : m_window(window) {}
    TNetwork* CENetwork() override { return m_window.Network.get(); }
    bool CEProjectOpen() override { return m_window.Project().IsOpen(); }
    bool CEFastLists() override { return m_window.Settings().FastCE; }
    Navigator& CENavigator() override { return m_window.GetNavigator(); }
    NavigatorTree& CETree() override { return m_window.Tree(); }
    std::string CESelectedKey() override { return m_window.SelectedKey(); }
    std::string CECommandRowKey() override { return m_window.CommandRowKey(); }
    std::string CESelectedTreeKey() override { return m_window.SelectedTreeKey(); }
    // An unknown key leaves the tree's selection unchanged, because only a key that maps to a tree
    // item is selected.
    void CESelectNode(const std::string& key) override
    {
        if (QTreeWidgetItem* item = m_window.TreeItemOfKey(key))
            m_window.TreeView->setCurrentItem(item);
    }
    bool CENodeSelected() override { return m_window.TreeView->currentItem() != nullptr; }
    void CERefreshContentView() override { m_window.RefreshContentView(false); }
    void CESetModified() override { m_window.SetModified(true); }
    void CEBuildAddToMenus() override { m_window.BuildAddToCEMenus(); }
    void CEShowAdded() override { m_window.ShowAddedInfo(); }
    QListWidget& CEPalette() override { return *m_window.lstAdd; }
    QWidget& CEDialogParent() override { return m_window; }
    TfrmProgress& CEProgress() override { return *m_window.frmProgress; }

private:
    TfrmMain& m_window;
};

} // namespace

CECommands& TfrmMain::CauseAndEffect()
{
    // Built on first use: the adapter comes first and is kept in the window's units, since
    // CECommands holds a reference to it.
    if (!m_units->ce) {
        m_units->ceWindow = std::make_shared<MainCEWindow>(*this);
        m_units->ce = std::make_shared<CECommands>(*m_units->ceWindow);
    }
    return *m_units->ce;
}

void TfrmMain::buildCECommands()
{
    // The Action Messages menu item triggers this action instead of calling the handler itself, so
    // both paths run the same guarded handler.
    actActionText = addControl(new QAction(QStringLiteral("Action Messages..."), this), "actActionText");
    connect(actActionText, &QAction::triggered, this,
            Guarded("TfrmMain::actActionTextExecute", [this] { actActionTextExecute(); }));
    connect(mnuActionMessage, &QAction::triggered, this,
            Guarded("TfrmMain::mnuActionMessageClick", [this] { actActionText->trigger(); }));
    connect(actNewCE, &QAction::triggered, this, Guarded("TfrmMain::actNewCEExecute", [this] { actNewCEExecute(); }));
    connect(mnuCESummary, &QAction::triggered, this,
            Guarded("TfrmMain::mnuCESummaryClick", [this] { mnuCESummaryClick(); }));
    mnuCauseandEffectOperations = addControl(new QMenu(QStringLiteral("Cause and Effect Operations"), mnuPopTreeView),
                                             "mnuCauseandEffectOperations");
    // The submenu goes into the tree's pop-up menu just before the Full Expand item.
    mnuPopTreeView->insertMenu(actFullExpand, mnuCauseandEffectOperations);
    mnuCopyCE = addControl(mnuCauseandEffectOperations->addAction(QStringLiteral("Copy Cause and Effect")), "mnuCopyCE");
    connect(mnuCopyCE, &QAction::triggered, this, Guarded("TfrmMain::mnuCopyCEClick", [this] { mnuCopyCEClick(); }));
}

// ---- New entries, summary and action messages --------------------------------------------------

void TfrmMain::actNewCEExecute()
{
    CauseAndEffect().NewCE();
}

void TfrmMain::mnuCESummaryClick()
{
    CauseAndEffect().ShowSummary();
}

void TfrmMain::actActionTextExecute()
{
    CauseAndEffect().EditActionMessages();
}

// ---- Adding the selected item to an entry ------------------------------------------------------

void TfrmMain::ShowAddedInfo()
{
    // One step for every successful add: show the info window at the cursor, mark the project
    // changed and redraw the content list.
    frmInfo->ShowNear(QCursor::pos());
    SetModified(true);
    RefreshContentView(false);
}

void TfrmMain::mnuActInputClick(const QAction* sender)
{
    // Each of the five handlers passes its own kind of add and the clicked menu item, whose data
    // holds the entry's key.
    CauseAndEffect().AddSelectedToEntry(CEAddHandler::ActionInput, sender);
}

void TfrmMain::mnuActOutputClick(const QAction* sender)
{
    CauseAndEffect().AddSelectedToEntry(CEAddHandler::ActionOutput, sender);
}

void TfrmMain::mnuDisInputClick(const QAction* sender)
{
    CauseAndEffect().AddSelectedToEntry(CEAddHandler::DisablementInput, sender);
}

void TfrmMain::mnuDisOutputClick(const QAction* sender)
{
    CauseAndEffect().AddSelectedToEntry(CEAddHandler::DisablementOutput, sender);
}

void TfrmMain::mnuTstInputClick(const QAction* sender)
{
    CauseAndEffect().AddSelectedToEntry(CEAddHandler::TestInput, sender);
}

void TfrmMain::BuildAddToCEMenus()
{
    // With no network open, an empty set is stored, so both submenus are left empty.
    fillAddToCEMenus(Network ? corvex::BuildAddToCEMenus(*Network) : CEMenus{});
}

void TfrmMain::fillAddToCEMenus(const CEMenus& menus)
{
    // Clears the submenus and only stores the entries; the actions are built later by
    // makeAddToCEMenus, and the flag is reset so the next call rebuilds from the new set.
    mnuAddtoCEInput->clear();
    mnuAddtoCEOutput->clear();
    m_units->addToCEEntries = menus;
    m_units->addToCEMenusMade = false;
}

void TfrmMain::makeAddToCEMenus()
{
    // Builds at most once per fill, however often it is called.
    if (m_units->addToCEMenusMade)
        return;
    m_units->addToCEMenusMade = true;
    const CEMenus& menus = m_units->addToCEEntries;
    auto fill = [this](QMenu* menu, const std::vector<CEMenuEntry>& entries, bool input) {
        for (const CEMenuEntry& entry : entries) {
            // An action's, a disablement's, else a test mode's picture and command.
            int image = 19;
            void (TfrmMain::*handler)(const QAction*) = &TfrmMain::mnuTstInputClick;
            switch (EntryTableOf(entry.Letter)) {
            case EntryTable::Action:
                image = 17;
                handler = input ? &TfrmMain::mnuActInputClick : &TfrmMain::mnuActOutputClick;
                break;
            case EntryTable::Disablement:
                image = 18;
                handler = input ? &TfrmMain::mnuDisInputClick : &TfrmMain::mnuDisOutputClick;
                break;
            default: break;
            }
            // The window's picture list draws each picture once, not once per entry.
            QAction* item = menu->addAction(m_images.image(image), storedToQString(entry.Caption));
            // The entry's key stored on the action is what AddSelectedToEntry reads back to find
            // the entry.
            item->setData(storedToQString(MakeItemKey(entry.Letter, entry.Record)));
            connect(item, &QAction::triggered, this,
                    Guarded("TfrmMain::mnuAddToCEClick", [this, item, handler] { (this->*handler)(item); }));
        }
    };
    fill(mnuAddtoCEInput, menus.Inputs, true);
    // Inputs and outputs share the same builder; the flag picks the input or output handler for
    // actions and disablements.
    fill(mnuAddtoCEOutput, menus.Outputs, false);
}

// ---- Copying entries ---------------------------------------------------------------------------

void TfrmMain::mnuCopyCEClick()
{
    // Copies whichever entry the commands find selected.
    CauseAndEffect().CopySelected();
}

} // namespace corvex
