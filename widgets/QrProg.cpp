#include "widgets/QrProg.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <limits>

namespace corvex {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmProgress::buildUi()
{
    setWindowTitle(QStringLiteral("Progress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(440, 74);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    lblMsg = new QLabel(QStringLiteral("Loading... Please Wait"), this);
    QFont bold = lblMsg->font();
    bold.setBold(true);
    lblMsg->setFont(bold);

    pgbProgress = new QProgressBar(this);
    pgbProgress->setRange(0, 100);
    pgbProgress->setValue(0);
    pgbProgress->setTextVisible(true);
    pgbProgress->setFormat(QStringLiteral("%p%"));
    pgbProgress->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid navy; background: white; text-align: center; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 navy, stop:1 white); }"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(pgbProgress);
}

void TfrmProgress::SetMessage(const QString& text)
{
    lblMsg->setText(text);
    repaint();
}

void TfrmProgress::SetRange(int32_t max, int32_t min)
{
    if (max == 0)
        return;
    if (max == min) {
        if (min == std::numeric_limits<int32_t>::max())
            return; // no room above: the bar keeps what it has
        max = min + 1;
    }
    if (max < min)
        return; // a range the bar cannot take is left out, as the bar's own error would be
    pgbProgress->setRange(min, max);
    pgbProgress->setValue(min);
}

void TfrmProgress::SetPosition(int32_t position)
{
    pgbProgress->setValue(position);
    pgbProgress->repaint();
}

void TfrmProgress::StepIt()
{
    if (pgbProgress->value() < pgbProgress->maximum())
        pgbProgress->setValue(pgbProgress->value() + 1);
}

} // namespace corvex
