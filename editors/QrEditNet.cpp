/*
 * Builds the site dialog with a name field and a dial-in time-out combo, and fills the combo once
 * at construction. The header is retitled on each show from the flag SetSinglePanelProject sets,
 * so that flag must be set before the dialog is shown. OK closes the dialog with Rejected when the
 * name is empty.
 */
#include "editors/QrEditNet.h"

#include "editors/EditRules.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"
#include "widgets/StoredTextGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvex {

TfrmEditSite::TfrmEditSite(QWidget* parent) : QDialog(parent)
{
    buildUi();
    // FormCreate must run after buildUi, because it fills cmbDialTimeout, which buildUi creates.
    FormCreate();
}

void TfrmEditSite::buildUi()
{
    setWindowTitle(QStringLiteral("Configure Site"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeader = MakeHeaderBand(QStringLiteral("Network Site Details"), this);

    txtName = new QLineEdit(this);
    txtName->setMaxLength(static_cast<int>(SiteNameCapacity));
    GuardStoredText(txtName, QStringLiteral("Site Name"));
    auto* nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Site Name:"), txtName);

    pnldial = new QWidget(this);
    cmbDialTimeout = new QComboBox(pnldial);
    auto* dialRow = new QFormLayout(pnldial);
    dialRow->setContentsMargins(0, 0, 0, 0);
    dialRow->addRow(QStringLiteral("Dial In Timeout:"), cmbDialTimeout);

    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.First;
    cmdCancel = buttons.Second;
    auto* body = new QVBoxLayout;
    body->addLayout(nameRow);
    body->addWidget(pnldial);
    body->addStretch();
    FrameEditorDialog(*this, lblHeader, body, buttons);
    setFixedSize(340, 190);

    // A press on any free spot of the dialog moves it.
    ClientAreaDrag::Install(this);
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmEditSite::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmEditSite::cmdCancelClick", [this] { reject(); }));
}

void TfrmEditSite::FormCreate()
{
    // Clearing first keeps a repeated call from doubling the four entries.
    cmbDialTimeout->clear();
    cmbDialTimeout->addItems({QStringLiteral("60 Seconds"), QStringLiteral("2 Minute(s)"), QStringLiteral("3 Minute(s)"),
                              QStringLiteral("4 Minute(s)")});
}

void TfrmEditSite::FormShow()
{
    lblHeader->setText(m_singlePanel ? QStringLiteral("Site Details") : QStringLiteral("Network Site Details"));
}

void TfrmEditSite::showEvent(QShowEvent* event)
{
    // The base show runs first; FormShow then runs on every show, not only the first.
    QDialog::showEvent(event);
    RunGuarded("TfrmEditSite::FormShow", [this] { FormShow(); });
}

void TfrmEditSite::cmdOKClick()
{
    // An empty name gives the same result code as Cancel.
    done(txtName->text().isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

} // namespace corvex
