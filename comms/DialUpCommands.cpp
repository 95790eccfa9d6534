// The dial-up sessions (over the panels' modems, or free dialling from the dialer: a new
// project, a project without panels, the dial-up-only program), the firmware flash and the
// single-panel transfer, with what the window does after each.

#include "comms/ConnectionCommands.h"
#include "comms/ProjectStage.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTreeWidget>

#include "comms/QrDialing.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "comms/QrPrimo.h"
#include "model/ProjectSettings.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/TextHelpers.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/SettingsStore.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {

bool ConnectionCommands::SetRefreshAfterDialUp(bool value)
{
    RefreshAfterDialUp = value;
    return RefreshAfterDialUp;
}

void ConnectionCommands::RunDialUpOnly()
{
    m_window.SetConnectAfterCreate(true);
    frmPC->SetDialUpOnlyLayout();
    RunDialUp();
}

void ConnectionCommands::RunDialUp()
{
    TNetwork* network = m_window.LinkNetwork();
    const ProgramSettings& settings = m_window.LinkSettings();
    const bool open = projectOpen();
    const bool dialUpOnly = network && network->Settings().DialUpOnly;
    const bool freeDialling =
        !open || network->Nodes->LivePanels().empty() || dialUpOnly || m_window.ConnectAfterCreate();
    // Every session below opens a port the detection poll may be waiting on.
    EndDetectionPass();
    frmPC->SetComDevices(settings.ComDevices);
    frmPC->frmStrings = &m_window.LinkStrings();
    frmPC->frmDialer->SetStore(&m_window.LinkStore());
    frmPC->frmDialer->OnCancelled = [this, dialUpOnly] {
        SetRefreshAfterDialUp(false);
        if (dialUpOnly)
            StopDialling = true;
    };
    for (;;) {
        frmPC->InitSession(network, settings.ModemPort, true, freeDialling, network->LiteProject());
        m_window.StopAutoSave(false);
        const ProjectBefore before(open ? network : nullptr);
        ShowModal(*frmPC);
        m_window.ApplyAutoSaveInterval();
        // Only a session whose line connected can have read anything into the project: a
        // cancelled or failed dial-up leaves it untouched.
        const bool connected = frmPC->SessionConnected();
        if (!freeDialling) {
            if (connected) {
                if (before.Changed())
                    m_window.SetLinkModified(true);
                network->CleanCEReferences();
                if (RefreshAfterDialUp)
                    m_window.RebuildNavigator();
            }
            RefreshAfterDialUp = true;
            return;
        }
        if (!dialUpOnly) {
            if (open && connected) {
                if (before.Changed())
                    m_window.SetLinkModified(true);
                m_window.RebuildNavigator();
                network->CleanCEReferences();
            }
            m_window.SetConnectAfterCreate(false);
            return;
        }
        frmPC->frmDialer->lstvwModem->clear();
        // A session that never reached the dialer, or whose port cannot be opened, would end
        // every further session the same way: the program ends instead of looping.
        if (StopDialling || frmPC->PortFailed() || !frmPC->DialerOpened())
            break;
    }
    // The dial-up-only program ends with its last session.
    m_window.EndProgram();
}

// ---- Firmware flash and the single-panel transfer -------------------------------------

void ConnectionCommands::RunFlash()
{
    // Works without a project: the window touches nothing of the model.
    EndDetectionPass();
    frmFlash->SetComDevices(m_window.LinkSettings().ComDevices);
    ShowModal(*frmFlash);
}

void ConnectionCommands::RunSinglePanelTransfer()
{
    const ProgramSettings& settings = m_window.LinkSettings();
    EndDetectionPass();
    frmPrimo->SetComDevices(settings.ComDevices);
    frmPrimo->Prepare(m_window.LinkNetwork(), settings.CommPort, false);
    const ProjectBefore before(projectOpen() ? m_window.LinkNetwork() : nullptr);
    ShowModal(*frmPrimo);
    m_window.RebuildNavigator();
    m_window.UpdateCommandState();
    if (before.Changed())
        m_window.SetLinkModified(true);
}

void ConnectionCommands::SendSinglePanelAutomatically(const std::string& portText)
{
    const std::optional<int32_t> port = ParseDecimalInt32(portText);
    auto quit = [this] {
        if (m_quitHook)
            m_quitHook();
        else
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
    const TNetwork* network = m_window.LinkNetwork();
    if (!network || !network->SinglePanelProject() || !port || *port < 1 || *port > 8) {
        quit();
        return;
    }
    EndDetectionPass();
    frmPrimo->SetComDevices(m_window.LinkSettings().ComDevices);
    frmPrimo->SetAutomaticEnd(quit);
    frmPrimo->Prepare(m_window.LinkNetwork(), *port, true);
    ShowModal(*frmPrimo);
}

} // namespace corvex
