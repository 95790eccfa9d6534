// The main window's side of the panel link: the ZU Dirivez command with its change report,
// the detection of the panel on the cable and the code-version upgrade.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/shell/QrMain.h"
#include "comms/QRNetFnd.h"
#include "comms/QrPC.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "widgets/BalloonTip.h"
#include "widgets/PromptService.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

constexpr int PollIntervalMs = 5000;
constexpr int BalloonIntervalMs = 5000;
const char* const UpgradeQuestion = "Upgrade every panel of this project to the newer panel code?";

bool projectOpen(const TNetwork* network)
{
    return network && network->Nodes && network->Nodes->IsOpen();
}

} // namespace

void TfrmMain::CreateConnectionWindows()
{
    frmPC = new TfrmPC(this);
    frmPC->frmStrings = frmStrings;
    frmPC->ProjectHost = ReadBackHost();
    frmPC->Commands.SetAssignedPanelSource(PanelWindowAssignedPanels());
    tmrPoll = new QTimer(this);
    tmrPoll->setInterval(PollIntervalMs);
    tmrBalloon = new QTimer(this);
    tmrBalloon->setInterval(BalloonIntervalMs);
}

void TfrmMain::connectConnectionHandlers()
{
    connect(actPCConnect, &QAction::triggered, this,
            Guarded("TfrmMain::actPCConnectExecute", [this] { actPCConnectExecute(); }));
    connect(mnuupgrade, &QAction::triggered, this, Guarded("TfrmMain::mnuupgradeClick", [this] { mnuupgradeClick(); }));
    connect(mnuGetLoopFromPanel, &QAction::triggered, this,
            Guarded("TfrmMain::mnuGetLoopFromPanelClick", [this] { mnuGetLoopFromPanelClick(); }));
    connect(tmrPoll, &QTimer::timeout, this, Guarded("TfrmMain::tmrPollTimer", [this] { tmrPollTimer(); }));
    connect(tmrBalloon, &QTimer::timeout, this, Guarded("TfrmMain::tmrBalloonTimer", [this] { tmrBalloonTimer(); }));
    tmrPoll->start();
}

// ---- ZU Dirivez -----------------------------------------------------------------------

void TfrmMain::actPCConnectExecute()
{
    if (!projectOpen(Network.get()))
        return;
    if (NetworkType() == 1) {
        RunSinglePanelTransfer();
        return;
    }
    tvChanges = TakeChangeSnapshot(*Network);

    frmPC->SetComDevices(m_settings.ComDevices);
    frmPC->frmStrings = frmStrings;
    frmPC->InitSession(Network.get(), m_settings.CommPort, false, false, m_lite);
    tmrSave->stop();
    tmrSave->setInterval(0);
    ShowModal(*frmPC);
    ApplyAutoSaveInterval();
    SetModified(true);

    if (frmPC->IsLiteNetwork())
        m_lite = true;
    if (m_lite)
        cmdDialUp->setEnabled(false);
    SessionMarkedVireo = frmPC->MarkedVireoAddress() != 0;
    if (frmPC->ConfigurationReceived()) {
        Network->CleanCEReferences();
        RebuildNavigator();
        // Panels read back can bring other loop counts: first-loop numbers and loop captions
        // follow, unless the session marked a panel of the second type.
        RenumberNetworkLoops();
        if (!SessionMarkedVireo)
            RefreshLoopCaptions();
    }
    showChangeReport();
    if (const QTreeWidgetItem* current = TreeView->currentItem()) {
        const std::string key = qStringToStored(current->data(0, ItemKeyRole).toString());
        if (!key.empty())
            SelectItemRecord(*Network, key);
    }
}

void TfrmMain::showChangeReport()
{
    frmStrings->Clear();
    if (frmPC->chkviewc->isChecked() && !tvChanges.Entries.empty()) {
        frmStrings->rtfStrings->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; }"));
        for (const std::string& line : ChangeReportLines(*Network, tvChanges))
            frmStrings->AddLine(storedToQString(line));
    }
    frmStrings->SetMessage(QString::fromLatin1(ChangeReportHeader));
    frmStrings->cmdRemove->hide();
    frmStrings->cmdcancel->hide();
    frmStrings->cmdOK->show();
    if (!frmStrings->Lines().isEmpty())
        ShowModal(*frmStrings);
    frmStrings->rtfStrings->setStyleSheet(QStringLiteral("QPlainTextEdit { color: red; }"));
}

bool TfrmMain::ChangeTreeHasItem(const std::string& text, const std::string& key, int32_t imageIndex,
                                 int32_t stateIndex) const
{
    return tvChanges.Has(text, key, imageIndex, stateIndex);
}

// ---- Detection ------------------------------------------------------------------------

void TfrmMain::tmrPollTimer()
{
    // The connection window owns the port while it is open: a poll would ask the panel, and then
    // close the port, underneath its session.
    if (!frmPC->isHidden())
        return;
    const bool active = m_detectionActive ? m_detectionActive() : isActiveWindow();
    if (!DetectionPassRuns(isMinimized(), m_settings.AutoConn, projectOpen(Network.get()) && m_tree.NodeCount() > 0,
                           active))
        return;
    if (NetworkType() == 1) {
        m_detection.Picture = ConnectPictureFound;
        cmdConnect->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
        StatusPanels[4]->setText(QStringLiteral("Primo"));
        return;
    }
    tmrPoll->stop();
    // Whatever happens below, the poll goes on at the next tick.
    struct Restart {
        QTimer* timer;
        TfrmPC* pc;
        ~Restart()
        {
            pc->ClosePort();
            timer->start();
        }
    } restart{tmrPoll, frmPC};
    frmPC->SetComDevices(m_settings.ComDevices);
    frmPC->SelectComPort(m_settings.CommPort);
    frmPC->frmNetFnd->StopRequested = false;
    if (!frmPC->OpenPort())
        return;
    DetectedPanel panel;
    {
        // The wait for the panel's reply pumps events: the user's keys and clicks wait for it.
        const Pump::UserInputHold hold(AppPump());
        panel = DetectConnectedPanel(frmPC->Commands);
    }
    const DetectionBalloon balloon = ApplyDetection(m_detection, panel);
    StatusPanels[4]->setText(storedToQString(m_detection.StatusText));
    cmdConnect->setIcon(style()->standardIcon(m_detection.Picture == ConnectPictureFound ? QStyle::SP_DriveNetIcon
                                                                                          : QStyle::SP_DriveHDIcon));
    if (balloon.Kind == BalloonKind::None)
        return;
    tmrBalloonTimer();
    tmrBalloon->start();
    QWidget* button = tlbMain->widgetForAction(cmdConnect);
    const QPoint at = button ? button->mapToGlobal(QPoint(button->width() / 2, button->height()))
                             : mapToGlobal(QPoint(60, 78));
    m_balloon = ShowBalloonTip(tlbMain, balloon.Icon, balloon.Title, storedToQString(balloon.Text),
                               QColor(0xE1, 0xFF, 0xFF), Qt::black, at);
}

void TfrmMain::tmrBalloonTimer()
{
    tmrBalloon->stop();
    if (m_balloon) {
        m_balloon->hide();
        m_balloon->deleteLater();
        m_balloon = nullptr;
    }
}

// ---- Code-version upgrade -------------------------------------------------------------

void TfrmMain::UpgradeNetworkCode(bool ask)
{
    if (!projectOpen(Network.get()))
        return;
    if (ask && Prompts().ask(MessageKind::Confirmation, QString::fromLatin1(UpgradeQuestion), PromptButtons::YesNo) !=
                   PromptAnswer::Yes)
        return;
    UpgradeNodeHours(*Network);
    Network->WriteHeader(m_lite);
    SetModified(true);
    TreeViewChange(TreeView->currentItem());
    UpdateNavigatorCaption();
}

void TfrmMain::mnuupgradeClick()
{
    UpgradeNetworkCode(true);
}

void TfrmMain::UpdateNavigatorCaption()
{
    const bool network = Network != nullptr && projectOpen(Network.get());
    lblNavigator->setText(storedToQString(
        NavigatorCaption(network, m_tree.NodeCount() > 0, Network ? Network->UpgradeMarker : std::string())));
}

} // namespace corvex
