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
    m_frmEdit.SetMaker([this] {
        auto* editor = new TfrmEdit(&m_window.EditDialogParent());
        editor->SetNetwork(m_window.EditNetwork());
        editor->SetWhereUsed(&m_window.EditWhereUsed());
        editor->AutoComplete = [this] { return m_window.EditAutoComplete(); };
        applyActionTextCommand(*editor);
        if (m_moveDeviceCommand)
            editor->SetMoveDeviceHook(m_moveDeviceCommand);
        return editor;
    });
    SetEditActionTextCommand([this] { m_window.EditActionMessages(); });
    // The information list shown while the editor is open (a where-used report) means an
    // entry uses the item.
    m_window.EditUsageList().SetShowHook([this] {
        if (m_frmEdit.IsBuilt() && m_frmEdit->IsShowing())
            m_frmEdit->UsedInCauseAndEffect = true;
    });
}

void EditCommands::DetachDeviceEditor()
{
    if (m_frmEdit.IsBuilt()) {
        m_frmEdit->SetWhereUsed(nullptr);
        m_frmEdit->SetNetwork(nullptr);
    }
    // Nothing makes it once the window it served is going.
    m_frmEdit.SetMaker({});
}

void EditCommands::PrepareDeviceEditor()
{
    // An editor not made yet starts as this makes it.
    if (!m_frmEdit.IsBuilt())
        return;
    m_frmEdit->EditDeviceType = -1;
    m_frmEdit->lblDay->setText(QStringLiteral("Day"));
    m_frmEdit->lblNight->setText(QStringLiteral("Night"));
    m_frmEdit->bevSensitivity->setTitle(QStringLiteral("Sensitivity"));
}

void EditCommands::FillEditActionMessages()
{
    if (m_frmEdit.IsBuilt())
        m_frmEdit->SetActionMessages(m_window.EditNetwork()->ActionMessages);
}

void EditCommands::SetUsedInCauseAndEffect()
{
    if (m_frmEdit.IsBuilt())
        m_frmEdit->UsedInCauseAndEffect = true;
}

void EditCommands::RestoreInputAction()
{
    if (m_frmEdit.IsBuilt())
        m_frmEdit->RestoreInputAction();
}

void EditCommands::applyActionTextCommand(TfrmEdit& editor)
{
    if (m_actionTextCommand)
        editor.SetActionTextHook(m_actionTextCommand, [this] { FillEditActionMessages(); });
    else
        editor.SetActionTextHook({}, {});
}

void EditCommands::SetEditActionTextCommand(std::function<void()> command)
{
    m_actionTextCommand = std::move(command);
    if (m_frmEdit.IsBuilt())
        applyActionTextCommand(*m_frmEdit);
}

void EditCommands::SetEditMoveDeviceCommand(std::function<void()> command)
{
    m_moveDeviceCommand = std::move(command);
    if (m_frmEdit.IsBuilt())
        m_frmEdit->SetMoveDeviceHook(m_moveDeviceCommand);
}

} // namespace corvex
