/*
 * Builds and runs the action-messages dialog: a list of stored texts, a one-line editor capped at
 * ActionMessageCapacity, and Save, OK and Cancel. The caller fills the list with Clear and
 * AddMessage and, after OK, reads the rows back with MessageCount and GetMessage. Editing is a
 * two-step mode held in EditIndex. A click or double-click on a row copies that row into the
 * editor and locks the list, and Save writes the text back and unlocks it. Every show resets this
 * mode through FormShow and then FormActivate.
 */
#include "causeeffect/QrActMsg.h"
#include "widgets/StoredTextGuard.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "causeeffect/ActionMessages.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"

namespace corvex {

TfrmActMsg::TfrmActMsg(QWidget* parent) : QDialog(parent)
{
    buildUi();
    ClientAreaDrag::Install(this);
}

void TfrmActMsg::buildUi()
{
    setWindowTitle(QStringLiteral("Action Messages"));
    // Wide enough for the title bar to show the whole title.
    setMinimumWidth(TitleBarWidth(*this));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    QLabel* header = MakeHeaderBand(QStringLiteral("Edit Action Messages"), this);
    auto* instruction = new QLabel(
        QStringLiteral("User defined Action Messages can be configured to be displayed when an input is operated."), this);
    instruction->setWordWrap(true);

    auto* listGroup = new QGroupBox(QStringLiteral("User Defined Action Messages"), this);
    lstActMsg = new QListWidget(listGroup);
    lstActMsg->setFont(fixed);
    cmdEditMsg = new QPushButton(QStringLiteral("Edit"), listGroup);
    // The Edit button is never shown; a single or double click on a row starts the edit through
    // the same handler.
    cmdEditMsg->hide();
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(lstActMsg);
    listLayout->addWidget(cmdEditMsg);

    auto* editGroup = new QGroupBox(QStringLiteral("Edit Message"), this);
    txtEditMsg = new QLineEdit(editGroup);
    txtEditMsg->setFont(fixed);
    // Typing stops at the capacity of a stored action message, so Save never has to shorten a
    // text.
    txtEditMsg->setMaxLength(ActionMessageCapacity);
    GuardStoredText(txtEditMsg, QStringLiteral("Action Message"));
    cmdSaveMsg = new QPushButton(QStringLiteral("Save"), editGroup);
    auto* editLayout = new QHBoxLayout(editGroup);
    editLayout->addWidget(txtEditMsg, 1);
    editLayout->addWidget(cmdSaveMsg);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(header);
    layout->addWidget(instruction);
    layout->addWidget(listGroup, 1);
    layout->addWidget(editGroup);
    layout->addLayout(buttons);

    connect(cmdEditMsg, &QPushButton::clicked, this, Guarded("TfrmActMsg::cmdEditMsgClick", [this] { cmdEditMsgClick(); }));
    // A single click also starts editing. The list is disabled while a row is edited, so neither
    // click can fire again until Save.
    connect(lstActMsg, &QListWidget::itemClicked, this, Guarded("TfrmActMsg::lstActMsgDblClick", [this] { lstActMsgDblClick(); }));
    connect(lstActMsg, &QListWidget::itemDoubleClicked, this,
            Guarded("TfrmActMsg::lstActMsgDblClick", [this] { lstActMsgDblClick(); }));
    connect(cmdSaveMsg, &QPushButton::clicked, this, Guarded("TfrmActMsg::cmdSaveMsgClick", [this] { cmdSaveMsgClick(); }));
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmActMsg::cmdOKClick", [this] { accept(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmActMsg::cmdCancelClick", [this] { reject(); }));
}

void TfrmActMsg::Clear()
{
    lstActMsg->clear();
    txtEditMsg->clear();
    EditIndex = -1;
}

void TfrmActMsg::AddMessage(const std::string& text)
{
    lstActMsg->addItem(storedToQString(text));
}

int32_t TfrmActMsg::MessageCount() const
{
    return lstActMsg->count();
}

void TfrmActMsg::GetMessage(int32_t index, std::string& text) const
{
    if (index >= 0 && index < lstActMsg->count())
        text = qStringToStored(lstActMsg->item(index)->text());
}

void TfrmActMsg::cmdEditMsgClick()
{
    const int row = lstActMsg->currentRow();
    // Ignored while a row is already being edited or when no row is current, so a second click
    // cannot move EditIndex to another row mid-edit.
    if (EditIndex >= 0 || row < 0)
        return;
    EditIndex = row;
    txtEditMsg->setText(lstActMsg->item(row)->text());
    txtEditMsg->setFocus();
    // Save becomes the default button, so Enter in the box keeps the text instead of closing the
    // dialog through OK.
    cmdOK->setDefault(false);
    cmdSaveMsg->setDefault(true);
    lstActMsg->setEnabled(false);
    cmdEditMsg->setEnabled(false);
    cmdSaveMsg->setEnabled(true);
}

void TfrmActMsg::cmdSaveMsgClick()
{
    // An empty box is refused and editing stays open, so Save never leaves a row empty.
    if (txtEditMsg->text().isEmpty())
        return;
    // The bounds check also covers a list that was cleared while editing; in that case the text is
    // dropped but the mode still ends.
    if (EditIndex >= 0 && EditIndex < lstActMsg->count())
        lstActMsg->item(EditIndex)->setText(txtEditMsg->text());
    txtEditMsg->clear();
    EditIndex = -1;
    lstActMsg->setEnabled(true);
    cmdEditMsg->setEnabled(true);
    cmdSaveMsg->setEnabled(false);
    cmdSaveMsg->setDefault(false);
    cmdOK->setDefault(true);
}

void TfrmActMsg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Both run on every show, in this order, so the dialog always opens out of any edit that was
    // begun before it was hidden.
    RunGuarded("TfrmActMsg::FormShow", [this] {
        FormShow();
        FormActivate();
    });
}

void TfrmActMsg::FormShow()
{
    EditIndex = -1;
    cmdSaveMsg->setEnabled(false);
}

void TfrmActMsg::FormActivate()
{
    txtEditMsg->clear();
    EditIndex = -1;
    lstActMsg->setEnabled(true);
    cmdEditMsg->setEnabled(true);
    cmdSaveMsg->setEnabled(false);
    cmdSaveMsg->setDefault(false);
    cmdOK->setDefault(true);
}

} // namespace corvex
