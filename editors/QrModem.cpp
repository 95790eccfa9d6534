/*
 * Builds the modem dialog and decides, when OK is pressed, whether it may close. The constructor
 * lays out a header band, one group holding the phone text box, and the OK and Cancel pair, all
 * through the shared framing helpers. OK validates the typed number and either warns or accepts.
 * Cancel rejects. Nothing is stored here: the dialog only ends accepted or rejected.
 */
#include "editors/QrModem.h"

#include "editors/EditRules.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/PromptService.h"
#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"
#include "widgets/StoredTextGuard.h"

#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvex {

TfrmModem::TfrmModem(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmModem::buildUi()
{
    setWindowTitle(QStringLiteral("Modem Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeader = MakeHeaderBand(QStringLiteral("Configure Modem Settings"), this);

    grpPhone = new QGroupBox(QStringLiteral("Site Phone Number"), this);
    txtPhone = new QLineEdit(grpPhone);
    // The panel keeps 16 characters; a longer number cannot be typed, so none is cut.
    txtPhone->setMaxLength(static_cast<int>(NodeSetters::PhoneCapacity()));
    GuardStoredText(txtPhone, QStringLiteral("Site Phone Number"));
    auto* phoneLayout = new QVBoxLayout(grpPhone);
    phoneLayout->addWidget(txtPhone);

    // MakeDialogButtons hands back a pair: First is wired as OK and Second as Cancel, so the two
    // must keep that order.
    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.First;
    cmdCancel = buttons.Second;
    auto* body = new QVBoxLayout;
    body->addWidget(grpPhone);
    body->addStretch();
    FrameEditorDialog(*this, lblHeader, body, buttons);
    // Wide enough for the title bar to show the whole title.
    setFixedSize(std::max(320, TitleBarWidth(*this)), 180);

    // A press on any free spot of the dialog moves it.
    ClientAreaDrag::Install(this);
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmModem::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmModem::cmdCancelClick", [this] { reject(); }));
}

void TfrmModem::cmdOKClick()
{
    // The text is checked in its stored form, the one qStringToStored gives. On failure the box
    // keeps its text and gets the focus back for correction, and the dialog stays open.
    if (!IsValidModemPhone(qStringToStored(txtPhone->text()))) {
        Prompts().message(MessageKind::Warning, QStringLiteral("Invalid Phone Number"));
        txtPhone->setFocus();
        return;
    }
    accept();
}

} // namespace corvex
