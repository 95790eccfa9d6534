/*
 * Builds and drives a tool dialog that sets the mode of one sensor, or of a range of addresses
 * starting at it. It shows node, loop and start address, an optional end-address list, day and
 * night mode lists, and for sensors with named modes two sensitivity boxes with limit captions.
 * Stacked layouts swap the range list and the limit captions for blank panels. SetupModeDialog
 * must run before use: it sets m_numbered, which fillModes and every accessor read to choose
 * between "Mode N" codes (from 1) and the three named modes (codes 0–2). cmdokClick checks the
 * range and sensitivities before accepting; the caller then reads DayMode, DayValue, EndAddress
 * and the others.
 */
#include "causeeffect/QrModeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "causeeffect/ModeRangeRules.h"
#include "model/MessageKind.h"
#include "platform/StoredText.h"
#include "widgets/AfterEvent.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"

namespace corvex {

namespace {

// List index is the mode code for sensors with named modes, so codes 0–2 map straight to these
// entries.
const char* const NamedModes[] = {"%/m Multi", "%/m Optical", "C Heat"};

} // namespace

TfrmModeDlg::TfrmModeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Sensor Address/Range"));
    // Wide enough for the title bar to show the whole title.
    setMinimumWidth(TitleBarWidth(*this));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Sensor Mode"), this);
    QFont font = header->font();
    font.setPointSize(18);
    font.setBold(true);
    header->setFont(font);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    layout->addWidget(header);

    auto* grid = new QGridLayout;
    lblnode = new QLabel(this);
    lblloop = new QLabel(this);
    lblstart = new QLabel(this);
    grid->addWidget(new QLabel(QStringLiteral("Node :"), this), 0, 0);
    grid->addWidget(lblnode, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Loop :"), this), 1, 0);
    grid->addWidget(lblloop, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Start Address : "), this), 2, 0);
    grid->addWidget(lblstart, 2, 1);
    chkRange = new QCheckBox(QStringLiteral("Range of Addresses"), this);
    grid->addWidget(chkRange, 3, 0, 1, 2);
    // The end-address list, covered by a plain panel while the range box is clear.
    auto* rangeHolder = new QWidget(this);
    auto* rangeStack = new QStackedLayout(rangeHolder);
    auto* rangeRow = new QWidget(rangeHolder);
    auto* rangeLayout = new QHBoxLayout(rangeRow);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    cmbRange = new QComboBox(rangeRow);
    cmbRange->setMaxVisibleItems(14);
    rangeLayout->addWidget(new QLabel(QStringLiteral("End Address "), rangeRow));
    rangeLayout->addWidget(cmbRange);
    pnlrange = new QWidget(rangeHolder);
    rangeStack->addWidget(rangeRow);
    rangeStack->addWidget(pnlrange);
    grid->addWidget(rangeHolder, 3, 2, 1, 2);
    cmbDay = new QComboBox(this);
    txtDay = new QLineEdit(this);
    // No length limit: a key dropped for length would leave another number to be stored
    // ("0.285" as 0.28); OK names a value of more decimals than the panels keep.
    txtDay->setAccessibleName(QStringLiteral("Day Mode Value"));
    cmbNight = new QComboBox(this);
    txtNight = new QLineEdit(this);
    txtNight->setAccessibleName(QStringLiteral("Night Mode Value"));
    grid->addWidget(new QLabel(QStringLiteral("Day Mode"), this), 4, 0);
    grid->addWidget(cmbDay, 4, 1);
    grid->addWidget(txtDay, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Night Mode"), this), 5, 0);
    grid->addWidget(cmbNight, 5, 1);
    grid->addWidget(txtNight, 5, 2);
    layout->addLayout(grid);

    // The limit captions, covered by a plain panel for sensors with numbered modes.
    auto* limitsHolder = new QWidget(this);
    auto* limitsStack = new QStackedLayout(limitsHolder);
    pnlLimits = new QWidget(limitsHolder);
    auto* limits = new QGridLayout(pnlLimits);
    // Two rows of five captions, laid out row by row in the grid below.
    const char* const rows[2][5] = {{"Max:", "5.5", "Min:", "1", "(Optical / Multi)"}, {"Max:", "80", "Min:", "0", "(Heat)"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            limits->addWidget(new QLabel(QString::fromLatin1(rows[r][c]), pnlLimits), r, c);
    pnlRQRK = new QWidget(limitsHolder);
    limitsStack->addWidget(pnlLimits);
    limitsStack->addWidget(pnlRQRK);
    layout->addWidget(limitsHolder);

    cmdok = new QPushButton(QStringLiteral("OK"), this);
    cmdok->setDefault(true);
    cmdcancel1 = new QPushButton(QStringLiteral("Cancel"), this);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(cmdok);
    bar->addWidget(cmdcancel1);
    layout->addLayout(bar);

    connect(chkRange, &QCheckBox::clicked, this, Guarded("TfrmModeDlg::chkRangeClick", [this] { chkRangeClick(); }));
    connect(cmbDay, &QComboBox::activated, this, Guarded("TfrmModeDlg::cmbDayChange", [this] { cmbDayChange(); }));
    connect(cmbNight, &QComboBox::activated, this, Guarded("TfrmModeDlg::cmbNightChange", [this] { cmbNightChange(); }));
    connect(cmdok, &QPushButton::clicked, this, Guarded("TfrmModeDlg::cmdokClick", [this] { cmdokClick(); }));
    connect(cmdcancel1, &QPushButton::clicked, this, &QDialog::reject);
    // Runs once with the box clear, so the blank panel covers the end-address list from the start.
    chkRangeClick();
}

void TfrmModeDlg::fillModes(QComboBox* box, int32_t code)
{
    const QSignalBlocker quiet(box);
    box->clear();
    if (m_numbered) {
        for (int32_t mode = 1; mode <= NumberedSensorModes; ++mode)
            box->addItem(QStringLiteral("Mode %1").arg(mode));
        // Numbered codes start at 1: code 3 selects index 2, "Mode 3". Any code out of range
        // leaves no selection (-1).
        box->setCurrentIndex(code >= 1 && code <= NumberedSensorModes ? code - 1 : -1);
    } else {
        for (const char* mode : NamedModes)
            box->addItem(QString::fromLatin1(mode));
        box->setCurrentIndex(code >= 0 && code < 3 ? code : -1);
    }
}

void TfrmModeDlg::SetupModeDialog(const QString& nodeText, int32_t loopNumber, int32_t startAddress, int32_t endAddress,
                                  bool range, bool numbered, int32_t dayMode, int32_t dayValue, int32_t nightMode,
                                  int32_t nightValue, const std::optional<std::vector<std::string>>& candidates)
{
    lblnode->setText(nodeText);
    lblloop->setText(QString::number(loopNumber));
    // The start address is shown with a ".0" suffix.
    lblstart->setText(QString::number(startAddress) + QStringLiteral(".0"));
    chkRange->setChecked(range);
    // Runs before the list below is refilled; the selection it makes is then replaced by the
    // findText call.
    chkRangeClick();
    m_numbered = numbered;
    // m_numbered must be set before fillModes below, since fillModes reads it.
    static_cast<QStackedLayout*>(pnlRQRK->parentWidget()->layout())->setCurrentWidget(numbered ? pnlRQRK : pnlLimits);
    cmbRange->clear();
    if (candidates && !candidates->empty()) {
        // Sorted as text, as the list always was.
        std::vector<std::string> items = *candidates;
        // A text sort puts "10" before "9".
        std::sort(items.begin(), items.end());
        for (const std::string& item : items)
            cmbRange->addItem(storedToQString(item));
        // If endAddress is not among the candidates, findText gives -1 and nothing is selected; OK
        // with the range box ticked then reports an invalid range.
        cmbRange->setCurrentIndex(cmbRange->findText(QString::number(endAddress)));
    }
    fillModes(cmbDay, dayMode);
    fillModes(cmbNight, nightMode);
    txtDay->setVisible(!numbered);
    txtNight->setVisible(!numbered);
    if (!numbered) {
        // With their decimals: a value shown as a whole number would be stored so on OK.
        txtDay->setText(storedToQString(SensitivityText(dayValue)));
        txtNight->setText(storedToQString(SensitivityText(nightValue)));
    }
}

bool TfrmModeDlg::IsNumbered() const
{
    return m_numbered;
}

void TfrmModeDlg::chkRangeClick()
{
    // Clearing the selection first means an unticked box leaves EndAddress at 0; ticking it
    // selects the first candidate, if any.
    cmbRange->setCurrentIndex(-1);
    static_cast<QStackedLayout*>(pnlrange->parentWidget()->layout())->setCurrentWidget(chkRange->isChecked() ? cmbRange->parentWidget() : pnlrange);
    if (chkRange->isChecked() && cmbRange->count() > 0)
        cmbRange->setCurrentIndex(0);
}

void TfrmModeDlg::cmbDayChange()
{
    // Picking a named mode overwrites the typed sensitivity with that mode's default.
    if (!m_numbered)
        txtDay->setText(storedToQString(SensitivityDefault(cmbDay->currentIndex())));
}

void TfrmModeDlg::cmbNightChange()
{
    if (!m_numbered)
        txtNight->setText(storedToQString(SensitivityDefault(cmbNight->currentIndex())));
}

int32_t TfrmModeDlg::DayMode() const
{
    // A numbered index 0 is Mode 1. With no selection this gives 0 for numbered modes and -1 for
    // named ones.
    return cmbDay->currentIndex() + (m_numbered ? 1 : 0);
}

int32_t TfrmModeDlg::NightMode() const
{
    return cmbNight->currentIndex() + (m_numbered ? 1 : 0);
}

int32_t TfrmModeDlg::DayValue() const
{
    return m_numbered ? 0 : SensitivityHundredths(qStringToStored(txtDay->text()));
}

int32_t TfrmModeDlg::NightValue() const
{
    return m_numbered ? 0 : SensitivityHundredths(qStringToStored(txtNight->text()));
}

int32_t TfrmModeDlg::EndAddress() const
{
    // No selection, or an item that is not a whole number, yields 0.
    if (cmbRange->currentIndex() < 0)
        return 0;
    bool ok = false;
    const int value = cmbRange->currentText().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TfrmModeDlg::cmdokClick()
{
    // The range check comes first and applies to both kinds of sensor.
    if (chkRange->isChecked() && cmbRange->currentIndex() < 0) {
        MessageAfterCurrentEvent(this, MessageKind::Error, QStringLiteral("Invalid Address Range"));
        return;
    }
    // Numbered sensors have no sensitivity text, so nothing more is checked.
    if (m_numbered) {
        accept();
        return;
    }
    // A comma becomes a dot, so "0,5" is checked as "0.5". Writing it back to the box means
    // DayValue and NightValue read the same text that passed the check.
    txtDay->setText(txtDay->text().replace(QLatin1Char(','), QLatin1Char('.')));
    txtNight->setText(txtNight->text().replace(QLatin1Char(','), QLatin1Char('.')));
    const std::string problem = CheckSensitivities(cmbDay->currentIndex(), qStringToStored(txtDay->text()),
                                                   cmbNight->currentIndex(), qStringToStored(txtNight->text()));
    if (!problem.empty()) {
        // The box named takes the focus; the words come after the click or the Enter that
        // pressed OK, not inside it.
        const bool night = problem.rfind("Invalid night", 0) == 0 || problem.rfind("Night", 0) == 0;
        (night ? txtNight : txtDay)->setFocus();
        MessageAfterCurrentEvent(this, MessageKind::Error, storedToQString(problem));
        return;
    }
    accept();
}

} // namespace corvex
