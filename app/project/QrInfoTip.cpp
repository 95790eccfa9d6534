/*
 * Shows a frameless, always-on-top, translucent window with the summary of one project file and a
 * Delete File button, placed beside the start dialog's recent list. ShowTip sets the text, the
 * file path and the position. It then either shows the window, whose showEvent starts the
 * single-shot timer, or restarts that timer, so the 3000 ms count runs from the latest hover. The
 * timer or the button closes the tip. hideEvent then stops the timer and tells the start dialog to
 * forget its hovered row, so resting on that row again reopens the tip.
 */
#include "app/project/QrInfoTip.h"

#include "app/project/QrNew.h"
#include "app/project/QrSearch.h"
#include "widgets/GPanel.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace corvex {

// With no parent given, the start dialog becomes the parent, so Qt deletes the tip along with that
// dialog.
TfrmInfoTip::TfrmInfoTip(TfrmNew* startDialog, QWidget* parent)
    : QWidget(parent ? parent : startDialog, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_startDialog(startDialog)
{
    buildUi();
}

void TfrmInfoTip::buildUi()
{
    resize(300, 150);
    // Alpha 210 gives an opacity of 210 / 255, about 0.82.
    setWindowOpacity(Alpha / 255.0);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    setPalette(colours);

    txt = new QTextEdit(this);
    txt->setReadOnly(true);
    txt->setFrameShape(QFrame::NoFrame);
    txt->setFont(QFont(QStringLiteral("Tahoma")));
    txt->setPalette(colours);
    txt->setFocusPolicy(Qt::NoFocus);
    // A click in the text goes through eventFilter, which hands the focus back to cmdFoc.
    txt->viewport()->installEventFilter(this);

    cmdDel = new QPushButton(QStringLiteral("Delete File"), this);
    // Takes the focus so that the text never shows a caret; it has no size to be seen.
    cmdFoc = new QPushButton(this);
    cmdFoc->setFixedSize(0, 0);
    cmdFoc->setFlat(true);

    pnlStripe = new TGPanel(this);
    pnlStripe->setFixedWidth(12);
    pnlStripe->SetBevelOuter(TBevelCut::bvNone);
    pnlStripe->SetColor_1(QToolTip::palette().color(QPalette::ToolTipBase));
    pnlStripe->SetColor_2(palette().color(QPalette::Button));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    body->addWidget(txt, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdFoc);
    buttons->addStretch();
    buttons->addWidget(cmdDel);
    body->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(pnlStripe);

    tmrShow = new QTimer(this);
    tmrShow->setInterval(ShowMs);
    // Single-shot: each start gives one close after ShowMs, unless it is restarted first.
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, Guarded("TfrmInfoTip::tmrShowTimer", [this] { tmrShowTimer(); }));
    connect(cmdDel, &QPushButton::clicked, this, Guarded("TfrmInfoTip::cmdDelClick", [this] { cmdDelClick(); }));
}

void TfrmInfoTip::ShowTip(const QString& text, const std::string& path, const QPoint& topLeft)
{
    txt->setPlainText(PromptText(text));
    Path = path;
    move(topLeft);
    // show() reaches showEvent, which starts the timer, so only an already visible tip needs the
    // explicit restart.
    if (isHidden())
        show();
    else
        tmrShow->start();
}

void TfrmInfoTip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    cmdFoc->setFocus();
    tmrShow->start();
}

void TfrmInfoTip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tmrShow->stop();
    // Without this, the start dialog would skip the row it last showed, and resting on that row
    // again would never reopen the tip.
    if (m_startDialog)
        m_startDialog->ForgetRowUnderMouse();
}

bool TfrmInfoTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt->viewport() && event->type() == QEvent::MouseButtonPress) {
        cmdFoc->setFocus();
        // Returning false still lets the press reach the text, so selecting text works while the
        // focus stays on the hidden button.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmInfoTip::tmrShowTimer()
{
    tmrShow->stop();
    close();
}

void TfrmInfoTip::cmdDelClick()
{
    if (!Path.empty()) {
        // The question is modal; the tip's timer may close it meanwhile.
        const std::string path = Path;
        DeleteToRecycleBin(path);
        // With no host set, the file is still deleted, but the recent list keeps showing it until
        // it is filled again.
        if (m_host)
            m_host->FillStartDialogLists();
    }
    // The tip closes on every click, including when Path is empty and nothing is deleted.
    close();
}

} // namespace corvex
