/*
 * Runs the please-wait window. ShowWait or ShowStep begins a wait in m_stop and shows the window.
 * The work's Step calls let m_stop take input and report a refusal. Escape and the close box go
 * through askStop while the window shows. Hiding ends the wait and drops the refusal line, so each
 * wait starts at the base height.
 */
#include "widgets/QrLoad.h"

#include "model/Edition.h"
#include "platform/StoredText.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/TextLine.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace corvex {

namespace {

constexpr int LoadWindowWidth = 440;
constexpr int LoadWindowHeight = 76;

} // namespace

TfrmLoad::TfrmLoad(QWidget* parent) : QDialog(parent)
{
    buildUi();
    // Shown over a running read: never off the screen.
    KeepOnScreenWhenShown(*this);
}

void TfrmLoad::buildUi()
{
    setWindowTitle(storedToQString(ProductTitle()));
    // The close box asks the wait to stop, as Escape does: neither is ever left unanswered.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window stays modeless: the work keeps running and reaches the window only through its
    // Step calls.
    setModal(false);
    setFixedSize(LoadWindowWidth, LoadWindowHeight);
    setCursor(Qt::BusyCursor);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    lblload = new QLabel(this);
    QFont big = lblload->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 5);
    lblload->setFont(big);
    lbl = new TextLine(QStringLiteral("Loading..."), this);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setBold(true);
    lbl->setFont(bold);
    lblStop = new QLabel(this);
    lblStop->setObjectName(QStringLiteral("lblStop"));
    lblStop->setWordWrap(true);
    lblStop->hide();
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    pgbThin = new QProgressBar(this);
    pgbThin->setMaximumHeight(6);
    pgbThin->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblload);
    layout->addWidget(lbl);
    layout->addWidget(lblStop);
    layout->addWidget(pgbThin);
    layout->addWidget(cmdExit, 0, Qt::AlignRight);
}

void TfrmLoad::showEvent(QShowEvent* event)
{
    // Nothing that uses this window offers its Exit button or thin bar.
    cmdExit->hide();
    pgbThin->hide();
    QDialog::showEvent(event);
}

void TfrmLoad::hideEvent(QHideEvent* event)
{
    // Ending the wait here means any hide closes it, including the hide ShowWait does before
    // beginning a new one.
    GiveTheKeysBack(*this);
    m_stop.End();
    lblStop->clear();
    lblStop->hide();
    fitHeight();
    QDialog::hideEvent(event);
}

void TfrmLoad::fitHeight()
{
    if (lblStop->isHidden()) {
        setFixedSize(LoadWindowWidth, LoadWindowHeight);
        return;
    }
    // The wrapped sentence's height depends on the width inside the margins. For example, margins
    // of 9 each give 422, and a two-line height of 30 with spacing 6 makes the window 76 + 36 =
    // 112 high.
    const QMargins margins = layout()->contentsMargins();
    const int inside = LoadWindowWidth - margins.left() - margins.right();
    setFixedSize(LoadWindowWidth, LoadWindowHeight + lblStop->heightForWidth(inside) + layout()->spacing());
}

void TfrmLoad::ShowWait(const QString& title, const QString& detail, const QString& cannotStopWhy)
{
    // Hiding first ends any earlier wait, so Begin starts fresh with this wait's cannotStopWhy.
    if (!isHidden())
        hide();
    m_stop.Begin(cannotStopWhy);
    ShowStep(title, detail);
}

void TfrmLoad::ShowStep(const QString& title, const QString& detail)
{
    lblload->setText(title);
    lbl->setText(detail);
    if (isHidden()) {
        // ShowWait has already begun a wait; this only covers ShowStep called on a hidden window.
        if (!m_stop.Running())
            m_stop.Begin();
        show();
    }
    // Repaint rather than update, so the new words appear before the work goes on.
    repaint();
}

void TfrmLoad::Step(int64_t done, int64_t total)
{
    // Once a stop is asked, later steps take no more input.
    if (isHidden() || m_stop.StopAsked())
        return;
    m_stop.Step(done, total);
    // When a refusal is up, each step renews its text, so the time left stays current.
    if (m_stop.RefusalShown())
        showRefusal();
}

void TfrmLoad::reject()
{
    // Hidden alone, the window would leave the work running with nothing on the screen.
    if (isHidden()) {
        QDialog::reject();
        return;
    }
    askStop();
}

void TfrmLoad::closeEvent(QCloseEvent* event)
{
    if (isHidden()) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the close keeps the window up while the work still runs.
    event->ignore();
    askStop();
}

void TfrmLoad::askStop()
{
    // The refusal shows only when Ask returns true and no stop was granted.
    if (!m_stop.Ask() || m_stop.StopAsked())
        return;
    showRefusal();
}

void TfrmLoad::showRefusal()
{
    const QString text = m_stop.CannotStopText();
    // Unchanged text is left alone, so nothing is repainted or announced again.
    if (lblStop->text() == text)
        return;
    const bool first = lblStop->isHidden();
    {
        // The time left changes as the work goes: a reader hears the sentence once, as it
        // appears, and the figure when asked.
        std::optional<ControlUpdateHold> hold;
        if (!first)
            hold.emplace(*lblStop);
        lblStop->setText(text);
    }
    // The first refusal grows the window to fit the wrapped sentence.
    if (first) {
        lblStop->show();
        fitHeight();
    }
    repaint();
}

} // namespace corvex
