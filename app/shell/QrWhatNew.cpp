/*
 * Builds the what's-new dialog as a tool window: a header with the program's version, the fixed
 * release notes read-only in the middle, and a bottom bar with the don't-show box and OK. The
 * WhatsNew member is its only link to settings: showing the dialog sets the box from it, and every
 * close that goes through done writes it back.
 */
#include "app/shell/QrWhatNew.h"

#include "model/Edition.h"
#include "widgets/GPanel.h"
#include "widgets/ReadableColour.h"
#include "widgets/SlotGuard.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace corvex {

QString WhatsNewText()
{
    return QStringLiteral(
        "Cause and Effect\n"
        "Coincidence by zone: a further coincidence operator lets two devices of the same zone together "
        "satisfy a cause. An option excludes call points from the count; naming the devices in the cause "
        "overrides that option.\n"
        "\n"
        "Mimic I/O\n"
        "The I/O mimic boards are supported.\n"
        "\n"
        "Device Delays\n"
        "First and second stage delays of up to 10 minutes each.\n"
        "\n"
        "Device LEDs\n"
        "Flashing of the device LEDs on polling can be switched on or off.\n"
        "\n"
        "Heat Detector\n"
        "The heat detector range is reduced to two device options.\n");
}

TfrmWhatNew::TfrmWhatNew(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    buildUi();
    // FormCreate writes into lblTitle, so it must follow buildUi.
    FormCreate();
}

void TfrmWhatNew::buildUi()
{
    setWindowTitle(QStringLiteral("Whats New for Corvex"));
    resize(460, 400);

    pnlHeader = new TGPanel(this);
    pnlHeader->setFixedHeight(48);
    pnlHeader->SetBevelOuter(TBevelCut::bvNone);
    lblTitle = new QLabel(QStringLiteral("Corvex "), pnlHeader);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    const QColor navy(0, 0, 128);
    // The title's colour is chosen against the header panel's own colour.
    lblTitle->setStyleSheet(QStringLiteral("background: transparent; color: %1")
                                .arg(ReadableTextColour(navy, navy, pnlHeader->Color()).name()));
    auto* headerLayout = new QHBoxLayout(pnlHeader);
    headerLayout->addWidget(lblTitle);

    memWhatsNew = new QPlainTextEdit(this);
    memWhatsNew->setAccessibleName(QStringLiteral("Changes in this version"));
    memWhatsNew->setReadOnly(true);
    memWhatsNew->setPlainText(WhatsNewText());

    pnlBottom = new TGPanel(this);
    pnlBottom->setFixedHeight(40);
    pnlBottom->SetBevelOuter(TBevelCut::bvNone);
    pnlBottom->SetHorizontal(false);
    chkDontShow = new QCheckBox(QStringLiteral("Dont Show This Again"), pnlBottom);
    cmdOK = new QPushButton(QStringLiteral("OK"), pnlBottom);
    cmdOK->setDefault(true);
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->addWidget(chkDontShow);
    bottomLayout->addStretch();
    bottomLayout->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlHeader);
    layout->addWidget(memWhatsNew, 1);
    layout->addWidget(pnlBottom);

    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmWhatNew::cmdOKClick", [this] { accept(); }));
}

void TfrmWhatNew::FormCreate()
{
    lblTitle->setText(QStringLiteral("Corvex ") + QString::fromStdString(ProgramVersion()));
}

void TfrmWhatNew::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded("TfrmWhatNew::FormShow", [this] { FormShow(); });
}

void TfrmWhatNew::FormShow()
{
    // Centres the dialog on the primary screen's free area; with no screen it stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    cmdOK->setFocus();
    // The box is ticked when WhatsNew is false, so it shows the stored choice.
    chkDontShow->setChecked(!WhatsNew);
}

void TfrmWhatNew::FormClose()
{
    // A ticked box writes false.
    WhatsNew = !chkDontShow->isChecked();
}

void TfrmWhatNew::done(int result)
{
    // OK, Esc and the window's close button all end in done, so the setting is written on each of
    // them, before the base class closes the dialog.
    RunGuarded("TfrmWhatNew::FormClose", [this] { FormClose(); });
    QDialog::done(result);
}

} // namespace corvex
