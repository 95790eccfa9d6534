// The main window's firmware flash command and the single-panel transfer window.

#include "app/shell/QrMain.h"
#include "comms/QrFlash.h"
#include "comms/QrPrimo.h"
#include "model/QrGlob.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <QCoreApplication>
#include <QTimer>

namespace corvex {

// Both dialogs have the window as their Qt parent, so they are deleted with it.
void TfrmMain::createFlashWindow()
{
    frmFlash = new TfrmFlash(this);
    frmPrimo = new TfrmPrimo(this);
    mnuFlash->setStatusTip(QStringLiteral("Flash Panel Firmware"));
    connect(mnuFlash, &QAction::triggered, this, Guarded("TfrmMain::mnuFlashClick", [this] { mnuFlashClick(); }));
}

// After the modal transfer, the navigator is rebuilt and the project is marked modified whatever
// the transfer did.
void TfrmMain::RunSinglePanelTransfer()
{
    frmPrimo->SetComDevices(m_settings.ComDevices);
    frmPrimo->Prepare(Network.get(), m_settings.CommPort, false);
    ShowModal(*frmPrimo);
    RebuildNavigator();
    UpdateCommandState();
    SetModified(true);
}

void TfrmMain::SendSinglePanelAutomatically(const std::string& portText)
{
    const std::optional<int32_t> port = ParseDecimalInt32(portText);
    // Uses the quit hook when one is set. Otherwise a zero-delay timer exits the application once
    // the event loop runs.
    auto quit = [this] {
        if (m_quitHook)
            m_quitHook();
        else
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
    // Any network type other than 1, or a port that does not parse or lies outside 1 to 8, quits
    // at once without a transfer.
    if (NetworkType() != 1 || !port || *port < 1 || *port > 8) {
        quit();
        return;
    }
    frmPrimo->SetComDevices(m_settings.ComDevices);
    frmPrimo->SetAutomaticEnd(quit);
    frmPrimo->Prepare(Network.get(), *port, true);
    ShowModal(*frmPrimo);
}

void TfrmMain::mnuFlashClick()
{
    // Works without a project: the window touches nothing of the model.
    frmFlash->SetComDevices(m_settings.ComDevices);
    ShowModal(*frmFlash);
}

} // namespace corvex
