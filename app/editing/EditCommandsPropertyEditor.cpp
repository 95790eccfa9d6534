// The edit commands' side of the device property editor: creating it with the network and
// the where-used command, the action-message list it offers, and what the where-used search
// and the information list tell it.

#include "app/editing/EditCommands.h"

#include <QGroupBox>
#include <QLabel>

#include "app/navigator/WhereUsed.h"
#include "editors/QrEdit.h"
#include "model/VNetwork.h"
#include "widgets/QrStrings.h"

namespace corvex {

void EditCommands::setUpDeviceEditor()
{
    m_frmEdit = new TfrmEdit(&m_window.EditDialogParent());
    m_frmEdit->SetNetwork(m_window.EditNetwork());
    m_frmEdit->SetWhereUsed(&m_window.EditWhereUsed());
    m_frmEdit->LiteProject = [this] { return m_window.EditLiteProject(); };
    m_frmEdit->AutoComplete = [this] { return m_window.EditAutoComplete(); };
    SetEditActionTextCommand([this] { m_window.EditActionMessages(); });
    // The information list shown while the editor is open (a where-used report) means an
    // entry uses the item.
    m_window.EditUsageList().SetShowHook([this] {
        if (m_frmEdit && m_frmEdit->IsShowing())
            m_frmEdit->UsedInCauseAndEffect = true;
    });
}

void EditCommands::DetachDeviceEditor()
{
    if (m_frmEdit) {
        m_frmEdit->SetWhereUsed(nullptr);
        m_frmEdit->SetNetwork(nullptr);
    }
}

void EditCommands::PrepareDeviceEditor()
{
    if (!m_frmEdit)
        return;
    m_frmEdit->EditDeviceType = -1;
    m_frmEdit->lblDay->setText(QStringLiteral("Day"));
    m_frmEdit->lblNight->setText(QStringLiteral("Night"));
    m_frmEdit->bevSensitivity->setTitle(QStringLiteral("Sensitivity"));
}

void EditCommands::FillEditActionMessages()
{
    if (m_frmEdit)
        m_frmEdit->SetActionMessages(m_window.EditNetwork()->ActionMessages);
}

void EditCommands::SetUsedInCauseAndEffect()
{
    if (m_frmEdit)
        m_frmEdit->UsedInCauseAndEffect = true;
}

void EditCommands::RestoreInputAction()
{
    if (m_frmEdit)
        m_frmEdit->RestoreInputAction();
}

void EditCommands::SetEditActionTextCommand(std::function<void()> command)
{
    if (!m_frmEdit)
        return;
    if (command)
        m_frmEdit->SetActionTextHook(std::move(command), [this] { FillEditActionMessages(); });
    else
        m_frmEdit->SetActionTextHook({}, {});
}

void EditCommands::SetEditMoveDeviceCommand(std::function<void()> command)
{
    if (m_frmEdit)
        m_frmEdit->SetMoveDeviceHook(std::move(command));
}

} // namespace corvex
