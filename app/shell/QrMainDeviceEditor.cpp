// The main window's side of the device property editor: creating it with the network and
// the where-used command, the action-message list it offers, and what the where-used search
// and the information list tell it.

#include "app/shell/QrMain.h"

#include <QGroupBox>
#include <QLabel>

#include "app/navigator/WhereUsed.h"
#include "editors/QrEdit.h"
#include "model/VNetwork.h"
#include "widgets/QrStrings.h"

namespace corvex {

void TfrmMain::setUpDeviceEditor()
{
    frmEdit = new TfrmEdit(this);
    frmEdit->SetNetwork(Network.get());
    frmEdit->SetWhereUsed(m_whereUsed.get());
    frmEdit->LiteProject = [this] { return GetLiteProject(); };
    frmEdit->AutoComplete = [this] { return m_settings.AutoCompl; };
    SetEditActionTextCommand([this] { actActionTextExecute(); });
    // The information list shown while the editor is open (a where-used report) means an
    // entry uses the item.
    frmStrings->SetShowHook([this] {
        if (frmEdit && frmEdit->IsShowing())
            frmEdit->UsedInCauseAndEffect = true;
    });
}

void TfrmMain::PrepareDeviceEditor()
{
    if (!frmEdit)
        return;
    frmEdit->EditDeviceType = -1;
    frmEdit->lblDay->setText(QStringLiteral("Day"));
    frmEdit->lblNight->setText(QStringLiteral("Night"));
    frmEdit->bevSensitivity->setTitle(QStringLiteral("Sensitivity"));
}

void TfrmMain::FillEditActionMessages()
{
    if (frmEdit)
        frmEdit->SetActionMessages(Network->ActionMessages);
}

void TfrmMain::SetUsedInCauseAndEffect()
{
    if (frmEdit)
        frmEdit->UsedInCauseAndEffect = true;
}

void TfrmMain::RestoreInputAction()
{
    if (frmEdit)
        frmEdit->RestoreInputAction();
}

void TfrmMain::SetEditActionTextCommand(std::function<void()> command)
{
    if (!frmEdit)
        return;
    if (command)
        frmEdit->SetActionTextHook(std::move(command), [this] { FillEditActionMessages(); });
    else
        frmEdit->SetActionTextHook({}, {});
}

void TfrmMain::SetEditMoveDeviceCommand(std::function<void()> command)
{
    if (frmEdit)
        frmEdit->SetMoveDeviceHook(std::move(command));
}

} // namespace corvex
