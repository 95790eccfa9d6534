/*
 * Builds a two-page wizard on a stacked widget: a start page with instructions and a search page
 * with a progress bar, framed by the shared header band and the Next and Cancel buttons. Each show
 * resets it to the start page through FormActivate. Next moves it to the search page once. Cancel
 * rejects the dialog from either page.
 */
#include "editors/QrUpdate.h"

#include "widgets/QrEditorFrame.h"
#include "widgets/SlotGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvex {

TfrmUpdate::TfrmUpdate(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmUpdate::buildUi()
{
    setWindowTitle(QStringLiteral("Check for updates"));
    // The frame has a title and a close box only, with no minimize or maximize buttons; the fixed
    // size is set after the frame is built.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeader = MakeHeaderBand(QStringLiteral("Easy Internet Update"), this);

    pgcUpdate = new QStackedWidget(this);
    tabStart = new QWidget(pgcUpdate);
    auto* start = new QVBoxLayout(tabStart);
    for (const QString& line :
         {QStringLiteral("The Update Wizard will now try to access the Internet and check for later versions of the "
                         "software."),
          QStringLiteral("Click Next to continue."),
          QStringLiteral("If you do not have access to the Internet, click Cancel.")}) {
        auto* text = new QLabel(line, tabStart);
        text->setWordWrap(true);
        start->addWidget(text);
    }
    start->addStretch();

    tabSearch = new QWidget(pgcUpdate);
    auto* search = new QVBoxLayout(tabSearch);
    search->addWidget(new QLabel(QStringLiteral("Searching the Internet for updates."), tabSearch));
    lblProgress = new QLabel(tabSearch);
    search->addWidget(lblProgress);
    aniSearch = new QProgressBar(tabSearch);
    aniSearch->setTextVisible(false);
    // A range of 0..1 at value 0 draws an empty, still bar until Next starts the busy animation.
    aniSearch->setRange(0, 1);
    search->addWidget(aniSearch);
    search->addStretch();
    pgcUpdate->addWidget(tabStart);
    pgcUpdate->addWidget(tabSearch);

    const DialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("Next"));
    cmdNext = buttons.First;
    cmdCancel = buttons.Second;
    auto* body = new QVBoxLayout;
    body->addWidget(pgcUpdate, 1);
    FrameEditorDialog(*this, lblHeader, body, buttons);
    setFixedSize(420, 260);

    connect(cmdNext, &QPushButton::clicked, this, Guarded("TfrmUpdate::cmdNextClick", [this] { cmdNextClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmUpdate::cmdCancelClick", [this] { reject(); }));
}

void TfrmUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so a reopened wizard starts again on the start page with Next enabled
    // and captioned.
    RunGuarded("TfrmUpdate::FormActivate", [this] { FormActivate(); });
}

void TfrmUpdate::FormActivate()
{
    pgcUpdate->setCurrentWidget(tabStart);
    aniSearch->setRange(0, 1);
    cmdNext->setEnabled(true);
    cmdNext->setText(QStringLiteral("Next"));
}

void TfrmUpdate::cmdNextClick()
{
    // Next acts only on the start page; a second call leaves the search page and its text as they
    // are.
    if (pgcUpdate->currentWidget() != tabStart)
        return;
    pgcUpdate->setCurrentWidget(tabSearch);
    // A range of 0..0 is the bar's busy animation.
    aniSearch->setRange(0, 0);
    cmdNext->setEnabled(false);
    lblProgress->setText(QStringLiteral("Connecting..."));
}

} // namespace corvex
