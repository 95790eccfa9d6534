// The main window's dial-up command: a session over the panels' modems, or free dialling from
// the dialer (a new project, a project without panels, the dial-up-only program), and what
// the main window does after each session.

#include <QAction>
#include <QTimer>
#include <QTreeWidget>

#include "app/project/QrNew.h"
#include "app/shell/QrMain.h"
#include "comms/QrDialing.h"
#include "comms/QrPC.h"
#include "model/QrGlob.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

namespace corvex {

namespace {

bool projectOpen(const TNetwork* network)
{
    return network && network->Nodes && network->Nodes->IsOpen();
}

} // namespace

void TfrmMain::connectDialUpHandlers()
{
    connect(actDialUp, &QAction::triggered, this,
            Guarded("TfrmMain::actDialUpExecute", [this] { actDialUpExecute(); }));
    cmdDialUp->setToolTip(QStringLiteral("Use a Dial - Up Connection"));
}

bool TfrmMain::SetRefreshAfterDialUp(bool value)
{
    RefreshAfterDialUp = value;
    return RefreshAfterDialUp;
}

void TfrmMain::RunDialUpOnly()
{
    frmNew->ConnectAfterCreate = true;
    frmPC->SetDialUpOnlyLayout();
    actDialUpExecute();
}

void TfrmMain::actDialUpExecute()
{
    const bool open = projectOpen(Network.get());
    const bool freeDialling = !open || !Network->Nodes->First() || DialUpOnlyMode() || frmNew->ConnectAfterCreate;
    frmPC->SetComDevices(m_settings.ComDevices);
    frmPC->frmStrings = frmStrings;
    frmPC->frmDialer->SetStore(&Store());
    frmPC->frmDialer->OnCancelled = [this] {
        SetRefreshAfterDialUp(false);
        if (DialUpOnlyMode())
            StopDialling = true;
    };
    for (;;) {
        frmPC->InitSession(Network.get(), m_settings.ModemPort, true, freeDialling, m_lite);
        tmrSave->stop();
        ShowModal(*frmPC);
        ApplyAutoSaveInterval();
        // Only a session whose line connected can have read anything into the project: a
        // cancelled or failed dial-up leaves it untouched.
        const bool connected = frmPC->SessionConnected();
        if (!freeDialling) {
            if (connected) {
                SetModified(true);
                Network->CleanCEReferences();
                if (RefreshAfterDialUp)
                    RebuildNavigator();
            }
            RefreshAfterDialUp = true;
            return;
        }
        if (!DialUpOnlyMode()) {
            if (open && connected) {
                SetModified(true);
                RebuildNavigator();
                Network->CleanCEReferences();
            }
            frmNew->ConnectAfterCreate = false;
            return;
        }
        frmPC->frmDialer->lstvwModem->clear();
        // A session that never reached the dialer, or whose port cannot be opened, would end
        // every further session the same way: the program ends instead of looping.
        if (StopDialling || frmPC->PortFailed() || !frmPC->DialerOpened())
            break;
    }
    // The dial-up-only program ends with its last session.
    m_exitRequested = true;
    close();
}

} // namespace corvex
