#include "widgets/QrLoad.h"

#include "model/Edition.h"
#include "platform/StoredText.h"
#include "widgets/TextLine.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvex {

TfrmLoad::TfrmLoad(QWidget* parent) : QDialog(parent)
{
    buildUi();
    // Shown over a running read: never off the screen.
    KeepOnScreenWhenShown(*this);
}

void TfrmLoad::buildUi()
{
    setWindowTitle(storedToQString(ProductTitle()));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    setFixedSize(440, 76);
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
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    pgbThin = new QProgressBar(this);
    pgbThin->setMaximumHeight(6);
    pgbThin->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblload);
    layout->addWidget(lbl);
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

void TfrmLoad::ShowStep(const QString& title, const QString& detail)
{
    lblload->setText(title);
    lbl->setText(detail);
    if (isHidden())
        show();
    repaint();
}

} // namespace corvex
