// The main window's side of reading panels back: what it follows once a panel was read
// (code upgrade, second configuration file type) and the Get Loop From Panel command.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/shell/QrMain.h"
#include "comms/GetLoop.h"
#include "comms/QRNetFnd.h"
#include "comms/QrPC.h"
#include "editors/QrNode.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/QrLoad.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {

namespace {

constexpr const char* FirstTypeExt = ".QSN";
constexpr const char* SecondTypeExt = ".qsv";

// The name ends in the first type's extension (any letter case): it takes the second's.
std::string toSecondTypeName(const std::string& name)
{
    // Names shorter than four characters, or with any other ending, come back unchanged. For
    // example, "site.qsn" has its tail upper-cased to ".QSN", which matches, so it becomes
    // "site.qsv". The first type's extension must therefore stay in capitals to match.
    if (name.size() < 4 || UpperAscii(name.substr(name.size() - 4)) != FirstTypeExt)
        return name;
    return name.substr(0, name.size() - 4) + SecondTypeExt;
}

class MainReadBackHost final : public UploadHost {
public:
    explicit MainReadBackHost(TfrmMain& window) : m_window(window) {}
    void UpgradeNetworkCode() override { m_window.UpgradeNetworkCode(false); }
    void SecondFileTypeChanged(bool on) override
    {
        // Only switching the second type on renames anything; switching it off leaves every name
        // as it is.
        if (!on)
            return;
        // The save dialog's file name, the project path and the window caption are each passed
        // through the rename, and each changes only if it ended in the first type's extension.
        if (m_window.frmNew)
            m_window.frmNew->dlgSave.FileName = toSecondTypeName(m_window.frmNew->dlgSave.FileName);
        TNetwork& network = m_window.GetNetwork();
        network.ProjectPath = toSecondTypeName(network.ProjectPath);
        // The caption is converted to stored text for the rename and back to a QString for the
        // title.
        const std::string caption = qStringToStored(m_window.windowTitle());
        m_window.setWindowTitle(storedToQString(toSecondTypeName(caption)));
    }
    // The panel settings window's list is replaced as a whole. The pairs are also in the
    // node records, from which the window rebuilds its list at its next load.
    void AssignedPanelsRead(const std::vector<TOEMNodesAssignedPanels>& pairs) override
    {
        if (m_window.frmNode)
            m_window.frmNode->AssignedPanels = pairs;
    }

private:
    TfrmMain& m_window;
};

// The list is the panel settings window's: the first panel of the project is loaded into
// the hidden window as the panel editor loads it (which rebuilds the list from the node
// records), and the list is built once more when that left it empty.
class PanelWindowSource final : public AssignedPanelSource {
public:
    explicit PanelWindowSource(TfrmMain& window) : m_window(window) {}
    std::vector<TOEMNodesAssignedPanels> LoadAssignedPanels(TNetwork* network, bool liteProject) override
    {
        TfrmNode* form = m_window.frmNode;
        // Without a network the list is empty. Without a panel window it is built straight from
        // the network.
        if (!network)
            return {};
        if (!form)
            return BuildAssignedPanelList(*network);
        TNetNode* nodes = network->Nodes.get();
        // The node editor is filled only when the node table is open and has a first record.
        // Otherwise the code goes straight on to the fallback build below.
        if (nodes && nodes->IsOpen() && nodes->First()) {
            const int32_t record = nodes->CurrentRecord();
            // Record and address are taken from that first record before the window is loaded, and
            // the address selects that node again once loading is done.
            const int32_t address = nodes->GetNetworkAddress();
            form->SetLocationList(network->RecentTexts);
            form->SetAddressList(m_window.FreePanelNumbers(record));
            form->SetNetwork(network, liteProject ? 1 : 0);
            form->LoadNode(record);
            if (NetworkType() == 1)
                form->LoadRepeaters();
            form->SelectNodeByAddress(*network, address);
        }
        // This runs when loading left the window's list empty or was skipped; the network is
        // handed to the window first so the build has something to read.
        if (form->AssignedPanels.empty()) {
            form->Network = network;
            form->BuildAssignedPanelList();
        }
        return form->AssignedPanels;
    }

private:
    TfrmMain& m_window;
};

} // namespace

UploadHost* TfrmMain::ReadBackHost()
{
    // Made on the first call and kept by the window, so later calls return the same host.
    if (!m_readBackHost)
        m_readBackHost = std::make_shared<MainReadBackHost>(*this);
    return m_readBackHost.get();
}

AssignedPanelSource& TfrmMain::PanelWindowAssignedPanels()
{
    // Made once on first use, like the read-back host, and returned by reference from then on.
    if (!m_assignedPanels)
        m_assignedPanels = std::make_shared<PanelWindowSource>(*this);
    return *m_assignedPanels;
}

void TfrmMain::mnuGetLoopFromPanelClick()
{
    getLoopFromPanel(false);
}

// The nested flag lets a read that found no protocol version be tried once more, and only once.
void TfrmMain::getLoopFromPanel(bool nested)
{
    if (!Network || !Network->Nodes || !Network->Nodes->IsOpen())
        return;
    // An address of 0 means no panel has been detected. One poll is run with auto-connect forced
    // on, and the user's setting is put back straight after. If the address is still 0, the user
    // is told and nothing is read.
    if (m_detection.Address == 0) {
        const bool autoConnect = m_settings.AutoConn;
        m_settings.AutoConn = true;
        tmrPollTimer();
        m_settings.AutoConn = autoConnect;
        if (m_detection.Address == 0) {
            Prompts().message(MessageKind::Information, QString::fromLatin1(NoPanelDetectedText));
            return;
        }
    }
    // The poll timer is stopped for the read and restarted afterwards only if it was running
    // before.
    const bool polling = tmrPoll->isActive();
    tmrPoll->stop();
    frmPC->SetComDevices(m_settings.ComDevices);
    frmPC->SelectComPort(m_settings.CommPort);
    // If the port cannot be opened, the poll is restored and the command ends without a message.
    if (!frmPC->OpenPort()) {
        if (polling)
            tmrPoll->start();
        return;
    }
    GetLoopResult result = GetLoopResult::Read;
    std::vector<std::string> lines;
    {
        // Every way out closes the port, puts the poll back and the normal cursor.
        struct Restore {
            TfrmMain* window;
            bool polling;
            bool cursor = false;
            // The destructor runs on each early return below and at the end of the block. So the
            // port is already closed, and the poll running again, before the switch retries
            // through a nested call.
            ~Restore()
            {
                window->frmPC->ClosePort();
                if (polling)
                    window->tmrPoll->start();
                if (cursor)
                    QApplication::restoreOverrideCursor();
            }
        } restore{this, polling};

        // Any cause-and-effect content blocks the read: actions, disablements, tests, groups,
        // areas or mode headers.
        const bool causeAndEffect = Network->ActionCount + Network->DisablementCount + Network->TestCount +
                                            Network->GroupCount + Network->AreaCount >
                                        0 ||
                                    Network->CountModeHeaders() > 0;
        if (causeAndEffect) {
            Prompts().message(MessageKind::Information, QString::fromLatin1(CauseEffectPresentText));
            return;
        }
        reselectItemRecord();
        TNetNode& nodes = *Network->Nodes;
        TLoop& loops = *nodes.Loops;
        // If the current loop record cannot be read, or is deleted, the command ends quietly.
        if (!loops.Read(loops.CurrentRecord()) || loops.IsDeleted())
            return;
        const int32_t node = loops.GetNodeNumber();
        const int32_t loopNumber = loops.GetLoopNumber();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Set straight after the override, so the destructor restores the cursor exactly once.
        restore.cursor = true;
        frmPC->frmNetFnd->StopRequested = false;

        PanelCommands& commands = frmPC->Commands;
        commands.Network = Network.get();
        // A fresh error list for this read only. It is copied out and released before the block
        // ends.
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        frmLoad->lblload->setText(QStringLiteral("Recieving Data..."));
        bool loadShown = false;
        result = ReadLoopFromPanel(
            commands, frmPC->Transfers->Upload, m_detection.Address, m_detection.ProtocolCode, node, loopNumber,
            [&](int32_t address) {
                // The first progress call disables the window and shows the load form. Every call
                // shows the address and processes events so the form repaints during the read.
                if (!loadShown) {
                    setEnabled(false);
                    frmLoad->show();
                    loadShown = true;
                }
                frmLoad->lbl->setText(QStringLiteral("Address %1").arg(address));
                frmLoad->lbl->repaint();
                QApplication::processEvents();
            },
            [this] { frmPC->frmNetFnd->StopRequested = false; });
        if (loadShown) {
            setEnabled(true);
            frmLoad->hide();
        }
        lines = *commands.ErrorList;
        commands.ErrorList.reset();
    }
    switch (result) {
    // There is no message here: the outer call simply retries, while a nested call gives up.
    case GetLoopResult::NoProtocolVersion:
        if (!nested)
            getLoopFromPanel(true);
        return;
    case GetLoopResult::ProtocolDiffers:
        Prompts().message(MessageKind::Warning, QString::fromLatin1(ProtocolDiffersText));
        return;
    case GetLoopResult::Stopped:
    case GetLoopResult::Read:
        break;
    }
    // Only a complete read marks the project modified. A stopped read still rebuilds the navigator
    // and lists its errors.
    if (result == GetLoopResult::Read)
        SetModified(true);
    RebuildNavigator();
    // Errors are listed in the strings window with OK as its only button.
    if (!lines.empty()) {
        frmStrings->Clear();
        for (const std::string& line : lines)
            frmStrings->AddLine(storedToQString(line));
        frmStrings->SetMessage(QStringLiteral("Get Loop From Panel"));
        frmStrings->cmdRemove->hide();
        frmStrings->cmdcancel->hide();
        frmStrings->cmdOK->show();
        ShowModal(*frmStrings);
    }
}

} // namespace corvex
