// The main window's side of the panel link: its menu items and timers run ConnectionCommands
// (the ZU Dirivez session, detection, the code-version upgrade, Get Loop From Panel, dial-up,
// flash); the window lends it the project, the navigator and the frame.

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/editing/EditCommands.h"
#include "app/project/QrNew.h"
#include "app/shell/QrMainInternal.h"
#include "comms/ConnectionCommands.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

// Compared against the last four characters after they are upper-cased.
constexpr const char* FirstTypeExt = ".QSN";
constexpr const char* ZephraExt = ".qsv";

// The name ends in the first type's extension (any letter case): it takes a Zephra project's.
std::string toZephraFileName(const std::string& name)
{
    // "site.qsn" and "site.QSN" both become "site.qsv". Names shorter than four characters, or
    // with another ending, come back unchanged.
    if (name.size() < 4 || UpperAscii(name.substr(name.size() - 4)) != FirstTypeExt)
        return name;
    return name.substr(0, name.size() - 4) + ZephraExt;
}

} // namespace

// The window as the panel-link commands see it.
class MainConnectionWindow final : public ConnectionWindow {
public:
    // The adapter keeps a reference to the window, so it is valid only while the window lives; the
    // window's units hold it.
    explicit MainConnectionWindow(TfrmMain& window) : m_window(window) {}
    TNetwork* LinkNetwork() override { return m_window.Network.get(); }
    ProgramSettings& LinkSettings() override { return m_window.Settings(); }
    SettingsStore& LinkStore() override { return m_window.Store(); }
    void SetLinkModified(bool modified) override { m_window.SetModified(modified); }
    // Stops the auto-save timer. With clearInterval the interval is also set to 0, which
    // ApplyAutoSaveInterval can set again later.
    void StopAutoSave(bool clearInterval) override
    {
        m_window.tmrSave->stop();
        if (clearInterval)
            m_window.tmrSave->setInterval(0);
    }
    void ApplyAutoSaveInterval() override { m_window.ApplyAutoSaveInterval(); }
    void RebuildNavigator() override { m_window.RebuildNavigator(); }
    void RenumberNetworkLoops() override { m_window.Editing().RenumberNetworkLoops(); }
    void RefreshLoopCaptions() override { m_window.Editing().RefreshLoopCaptions(); }
    void UpdateCommandState() override { m_window.UpdateCommandState(); }
    void UpdateNavigatorCaption() override { m_window.UpdateNavigatorCaption(); }
    // The tree's change handler is run again on the current item, so the panes follow the current
    // selection.
    void RefreshSelection() override { m_window.TreeViewChange(m_window.TreeView->currentItem()); }
    std::string LinkSelectedKey() const override { return m_window.commandItemKey(); }
    bool NavigatorHasNodes() const override { return m_window.Tree().NodeCount() > 0; }
    // After dial-up is turned off, the greyed-command explanations are refreshed to cover it.
    void DisableDialUp() override
    {
        m_window.cmdDialUp->setEnabled(false);
        m_window.explainGreyedCommands();
    }
    bool LinkWindowMinimized() const override { return m_window.isMinimized(); }
    bool LinkWindowActive() const override { return m_window.isActiveWindow(); }
    // The Connect icon shows the network-drive icon when a panel is found and the hard-drive icon
    // otherwise; the status text goes into status panel 4.
    void ShowDetection(bool found, const QString& statusText) override
    {
        m_window.cmdConnect->setIcon(
            m_window.style()->standardIcon(found ? QStyle::SP_DriveNetIcon : QStyle::SP_DriveHDIcon));
        m_window.StatusPanels[4]->setText(statusText);
    }
    QWidget* BalloonControl() override { return m_window.tlbMain; }
    QPoint BalloonPoint() const override
    {
        // The balloon points at the bottom centre of the Connect toolbar button, in screen
        // coordinates. When the toolbar has no widget for that action, a fixed point of the window
        // is used instead.
        QWidget* button = m_window.tlbMain->widgetForAction(m_window.cmdConnect);
        return button ? button->mapToGlobal(QPoint(button->width() / 2, button->height()))
                      : m_window.mapToGlobal(QPoint(60, 78));
    }
    TfrmStrings& LinkStrings() override { return *m_window.frmStrings; }
    TfrmNode* PanelSettingsWindow() override { return &m_window.Editing().PanelSettingsWindow(); }
    std::vector<std::string> FreePanelNumbers() override
    {
        return m_window.Editing().FreePanelNumbers();
    }
    // The new-project dialog's save name (only when that dialog exists), the project path and the
    // window caption all take the Zephra extension. Each one changes only if it ends in the first
    // type's extension.
    void UseZephraFileName() override
    {
        if (m_window.frmNew)
            m_window.frmNew->dlgSave.FileName = toZephraFileName(m_window.frmNew->dlgSave.FileName);
        TNetwork& network = m_window.GetNetwork();
        network.ProjectPath = toZephraFileName(network.ProjectPath);
        const std::string caption = qStringToStored(m_window.windowTitle());
        m_window.setWindowTitle(storedToQString(toZephraFileName(caption)));
    }
    bool ConnectAfterCreate() const override { return m_window.frmNew->ConnectAfterCreate; }
    void SetConnectAfterCreate(bool on) override { m_window.frmNew->ConnectAfterCreate = on; }
    void EndProgram() override
    {
        // The flag is set before close() so it is already set while the close runs.
        m_window.m_exitRequested = true;
        m_window.close();
    }

private:
    TfrmMain& m_window;
};

// Valid only after CreateConnectionWindows has run.
ConnectionCommands& TfrmMain::Connection()
{
    return *m_units->connection;
}

void TfrmMain::CreateConnectionWindows()
{
    // The adapter must exist first, because ConnectionCommands is given a reference to it. Both
    // are kept in the window's units, so they live as long as the window.
    m_units->connectionWindow = std::make_shared<MainConnectionWindow>(*this);
    m_units->connection = std::make_shared<ConnectionCommands>(*m_units->connectionWindow, this);
}

void TfrmMain::connectConnectionHandlers()
{
    // Every menu handler is wrapped by Guarded under its own name.
    auto on = [this](QAction* item, const char* where, auto handler) {
        connect(item, &QAction::triggered, this, Guarded(where, handler));
    };
    on(actPCConnect, "TfrmMain::actPCConnectExecute", [this] { actPCConnectExecute(); });
    on(mnuupgrade, "TfrmMain::mnuupgradeClick", [this] { mnuupgradeClick(); });
    on(mnuGetLoopFromPanel, "TfrmMain::mnuGetLoopFromPanelClick", [this] { mnuGetLoopFromPanelClick(); });
    on(actDialUp, "TfrmMain::actDialUpExecute", [this] { actDialUpExecute(); });
    cmdDialUp->setToolTip(QStringLiteral("Use a Dial - Up Connection"));
    mnuFlash->setStatusTip(QStringLiteral("Flash Panel Firmware"));
    on(mnuFlash, "TfrmMain::mnuFlashClick", [this] { mnuFlashClick(); });
    QTimer* poll = Connection().tmrPoll;
    connect(poll, &QTimer::timeout, this, Guarded("TfrmMain::tmrPollTimer", [this] { tmrPollTimer(); }));
    connect(Connection().tmrBalloon, &QTimer::timeout, this,
            Guarded("TfrmMain::tmrBalloonTimer", [this] { tmrBalloonTimer(); }));
    // Polling starts only once its handler is connected; the balloon timer is connected here but
    // not started.
    poll->start();
}

void TfrmMain::actPCConnectExecute()
{
    // Nothing happens unless the node table is open. A single-panel project goes to the
    // single-panel transfer instead of the connection session.
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen())
        return;
    if (Network->SinglePanelProject())
        RunSinglePanelTransfer();
    else
        Connection().RunConnection();
}

void TfrmMain::tmrPollTimer()
{
    Connection().PollTimer();
}

void TfrmMain::tmrBalloonTimer()
{
    Connection().BalloonTimer();
}

void TfrmMain::UpgradeNetworkCode(bool ask)
{
    Connection().UpgradeNetworkCode(ask);
}

void TfrmMain::mnuupgradeClick()
{
    UpgradeNetworkCode(true);
}

void TfrmMain::UpdateNavigatorCaption()
{
    // The project counts as a network only with an open node table. Without a project the upgrade
    // marker passed is empty.
    const bool network = Network != nullptr && Network->Nodes && Network->Nodes->IsOpen();
    lblNavigator->setText(storedToQString(
        NavigatorCaption(network, m_tree.NodeCount() > 0, Network ? Network->UpgradeMarker : std::string())));
}

void TfrmMain::mnuGetLoopFromPanelClick()
{
    Connection().GetLoopFromPanel(false);
}

bool TfrmMain::GetLiteProject() const
{
    return Network && Network->LiteProject();
}

// Network must exist here, since it is dereferenced. After the conversion, the command state is
// updated and dial-up follows the new kind.
void TfrmMain::SetLiteProject(bool lite)
{
    Network->ConvertLiteKind(lite);
    UpdateCommandState();
    followLiteKind();
}

void TfrmMain::followLiteKind()
{
    // Dial-up is available only for projects that are not lite.
    cmdDialUp->setEnabled(!Network->LiteProject());
    explainGreyedCommands();
}

void TfrmMain::actDialUpExecute()
{
    Connection().RunDialUp();
}

void TfrmMain::RunDialUpOnly()
{
    Connection().RunDialUpOnly();
}

void TfrmMain::mnuFlashClick()
{
    Connection().RunFlash();
}

void TfrmMain::RunSinglePanelTransfer()
{
    Connection().RunSinglePanelTransfer();
}

void TfrmMain::SendSinglePanelAutomatically(const std::string& portText)
{
    Connection().SendSinglePanelAutomatically(portText);
}

} // namespace corvex
