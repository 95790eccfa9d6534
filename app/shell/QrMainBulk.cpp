// The main window's bulk editors: its menu items run BulkEditCommands (quick configuration,
// the zone, sensitivity and loop managers); the window lends the project and the selection.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/Navigator.h"
#include "editors/BulkEditCommands.h"

namespace corvex {

using namespace mainwindow;

namespace {

// The window as the bulk editors see it.
class MainBulkEditWindow final : public BulkEditWindow {
public:
    // Holds only a reference to the window, so it must not outlive it; createBulkWindows keeps it
    // in the window's own units.
    explicit MainBulkEditWindow(TfrmMain& window) : m_window(window) {}
    TNetwork* BulkNetwork() override { return m_window.Network.get(); }
    void SetBulkModified(bool modified) override { m_window.SetModified(modified); }
    void RefreshContentList() override { m_window.RefreshContentView(false); }
    std::optional<int32_t> ChooseBulkPanel(bool includeLite) override { return m_window.ChoosePanel(includeLite); }
    std::string BulkSelectedKey() const override { return m_window.SelectedKey(); }
    bool BoldFonts() const override { return m_window.chkFontBold->isChecked(); }

private:
    TfrmMain& m_window;
};

} // namespace

void TfrmMain::createBulkWindows()
{
    // The adapter is made first and kept beside the commands, because BulkEditCommands is given a
    // reference to it that must stay valid as long as the commands live.
    m_units->bulkWindow = std::make_shared<MainBulkEditWindow>(*this);
    m_units->bulk = std::make_shared<BulkEditCommands>(*m_units->bulkWindow, this);
    // Connects an action's triggered signal through Guarded, tagged with the handler's name, so
    // each menu item below is wired the same way.
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(actQuickConfig, "TfrmMain::actQuickConfigExecute", [this] { actQuickConfigExecute(); });
    on(mnuZoneManager, "TfrmMain::mnuZoneManagerClick", [this] { mnuZoneManagerClick(); });
    on(mnuSens, "TfrmMain::mnuSensClick", [this] { mnuSensClick(); });
    on(cmdLoopMgr, "TfrmMain::cmdLoopMgrClick", [this] { cmdLoopMgrClick(); });
}

BulkEditCommands& TfrmMain::Bulk()
{
    return *m_units->bulk;
}

void TfrmMain::actQuickConfigExecute()
{
    // Runs only when reachOrSay reports that the current selection lets the command act.
    if (reachOrSay(SelectionCommand::QuickConfig).CanAct)
        Bulk().RunQuickConfigCommand();
}

void TfrmMain::mnuZoneManagerClick()
{
    if (reachOrSay(SelectionCommand::ZoneManager).CanAct)
        Bulk().RunZoneManager();
}

void TfrmMain::mnuSensClick()
{
    // Unlike the other bulk editors, this one runs with no check of the selection.
    Bulk().RunSensitivityManager();
}

void TfrmMain::cmdLoopMgrClick()
{
    // The reach also carries the record the loop manager then works on, so it is kept rather than
    // tested inline.
    const CommandReach reach = reachOrSay(SelectionCommand::LoopManager);
    if (reach.CanAct)
        Bulk().RunLoopManager(reach.Record);
}

} // namespace corvex
