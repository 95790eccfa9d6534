// The main window's firmware flash command.

#include "app/QrMain.h"
#include "app/ShowModal.h"
#include "app/SlotGuard.h"
#include "comms/QrFlash.h"

namespace corvex {

void TfrmMain::createFlashWindow()
{
    frmFlash = new TfrmFlash(this);
    mnuFlash->setStatusTip(QStringLiteral("Flash Panel Firmware"));
    connect(mnuFlash, &QAction::triggered, this, Guarded("TfrmMain::mnuFlashClick", [this] { mnuFlashClick(); }));
}

void TfrmMain::mnuFlashClick()
{
    // Works without a project: the window touches nothing of the model.
    frmFlash->SetComDevices(m_settings.ComDevices);
    ShowModal(*frmFlash);
}

} // namespace corvex
