/*
 * Builds the About dialog and the memory and system figures it shows. The constructor lays out the
 * widgets and then fills in the version and release date once. Each showing reads memory again
 * (ReadMemoryStatus, then ParseMemInfo) and the operating-system name. The link button calls
 * OpenAddress when it is set, and presses on the logo reach their handler through the dialog's
 * event filter; every handler runs inside the Guarded or RunGuarded wrappers.
 */
#include "app/shell/QrAbout.h"

#include "model/Edition.h"
#include "platform/StoredText.h"
#include "widgets/GPanel.h"
#include "widgets/SlotGuard.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <sstream>

namespace corvex {

namespace {

// The logo is painted at run time as a filled circle with a letter on a transparent 64x64 pixmap,
// so no image file is needed.
QPixmap makerLogo()
{
    QPixmap logo(64, 64);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(2, 2, 60, 60));
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return logo;
}

} // namespace

MemoryStatus ParseMemInfo(const std::string& text)
{
    // -1 marks a field that was not seen. Buffers and cached default to 0 because they are only
    // ever added.
    int64_t total = -1;
    int64_t available = -1;
    int64_t freeKb = -1;
    int64_t buffers = 0;
    int64_t cached = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        long long value = -1;
        // Lines that don't start with a name and a number, or that carry a negative value, are
        // skipped; a name seen twice keeps its later value.
        if (!(fields >> name >> value) || value < 0)
            continue;
        if (name == "MemTotal:")
            total = value;
        else if (name == "MemAvailable:")
            available = value;
        else if (name == "MemFree:")
            freeKb = value;
        else if (name == "Buffers:")
            buffers = value;
        else if (name == "Cached:")
            cached = value;
    }
    MemoryStatus status;
    if (total <= 0)
        return status;
    // Without an available figure, free + buffers + cached is used instead.
    if (available < 0 && freeKb >= 0)
        available = freeKb + buffers + cached;
    if (available < 0)
        return status;
    available = std::min(available, total);
    status.Known = true;
    status.TotalBytes = total * 1024;
    // The figures are in kB: a total of 8000000 with 2000000 available gives TotalBytes 8192000000
    // and a load of 6000000 * 100 / 8000000 = 75. If available exceeds total, it is clamped to
    // total, giving a load of 0.
    status.LoadPercent = static_cast<int32_t>((total - available) * 100 / total);
    return status;
}

MemoryStatus ReadMemoryStatus()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // An unreadable file yields the same default status that ParseMemInfo returns when no total is
    // found.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseMemInfo(file.readAll().toStdString());
}

QString PhysicalMemoryText(int64_t totalBytes)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Integer division gives whole MiB, truncated: 8192000000 bytes becomes 7812, shown as "7,812
    // MB" in an English locale because group separators are forced on.
    return locale.toString(static_cast<qlonglong>(totalBytes / 1048576)) + QStringLiteral(" MB");
}

QString MemoryLoadText(int32_t percent)
{
    // %% prints a literal percent sign, so 75 becomes "75 %".
    return QString::asprintf("%d %%", percent);
}

QString MakerWebAddress()
{
    return QStringLiteral("https://www.velmora.example/");
}

TfrmAboutBox::TfrmAboutBox(QWidget* parent) : QDialog(parent)
{
    // buildUi must come first, because FormCreate writes into labels that buildUi creates.
    buildUi();
    FormCreate();
}

void TfrmAboutBox::buildUi()
{
    setWindowTitle(QStringLiteral("About"));
    // A fixed-size dialog with only a title bar, a system menu and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(420, 330);

    pnlTitle = new TGPanel(this);
    pnlTitle->setFixedHeight(64);
    pnlTitle->SetColor_1(QColor(0, 0, 128));
    pnlTitle->SetColor_2(QColor(90, 130, 200));
    imgVelmora = new QLabel(pnlTitle);
    imgVelmora->setPixmap(makerLogo());
    // A QLabel has no click signal, so eventFilter catches presses on the logo.
    imgVelmora->installEventFilter(this);
    lblProduct = new QLabel(storedToQString(ProductTitle()), pnlTitle);
    QFont productFont = lblProduct->font();
    productFont.setPixelSize(28);
    productFont.setBold(true);
    lblProduct->setFont(productFont);
    lblProduct->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    auto* titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(6, 0, 6, 0);
    titleLayout->addWidget(imgVelmora);
    titleLayout->addWidget(lblProduct, 1);

    lblVersion = new QLabel(this);
    lblDate = new QLabel(this);
    lblPhysMem = new QLabel(this);
    lblMemLoad = new QLabel(this);
    lblOSVersion = new QLabel(QStringLiteral("Microsoft Windows"), this);
    // The maker's web site: drawn as a link, a button to the keys and a reader, a Tab stop of
    // its own beside OK (with OK the only stop, each Tab left the focus where it was, and a
    // reader said nothing at all).
    lblVelmora = new QPushButton(QStringLiteral("Velmora Electronics Ltd"), this);
    lblVelmora->setObjectName(QStringLiteral("lblVelmora"));
    lblVelmora->setFlat(true);
    // With auto-default off, Enter still goes to OK, the default button, even while the link
    // button has focus.
    lblVelmora->setAutoDefault(false);
    lblVelmora->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; "
                                             "border: none; padding: 0; text-align: left }"));
    lblVelmora->setCursor(Qt::PointingHandCursor);
    lblVelmora->setAccessibleName(QStringLiteral("Velmora Electronics Ltd web site"));
    lblVelmora->setAccessibleDescription(MakerWebAddress());
    lblCopyright = new QLabel(QStringLiteral("Copyright \u00A9 Velmora Electronics Ltd. All rights reserved."), this);

    auto* details = new QGridLayout;
    int row = 0;
    // Each call puts the caption in column 0 and the value label in column 1, then moves to the
    // next row.
    auto addRow = [&](const QString& caption, QLabel* value) {
        details->addWidget(new QLabel(caption, this), row, 0);
        details->addWidget(value, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Version :"), lblVersion);
    addRow(QStringLiteral("Release Date :"), lblDate);
    addRow(QStringLiteral("Physical Memory :"), lblPhysMem);
    addRow(QStringLiteral("Memory In Use :"), lblMemLoad);
    addRow(QStringLiteral("Operating System :"), lblOSVersion);
    details->setColumnStretch(1, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblVelmora);
    buttons->addStretch();
    buttons->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTitle);
    layout->addLayout(details);
    layout->addStretch();
    layout->addWidget(lblCopyright);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmAboutBox::cmdOKClick", [this] { cmdOKClick(); }));
    connect(lblVelmora, &QPushButton::clicked, this,
            Guarded("TfrmAboutBox::lblVelmoraClick", [this] { lblVelmoraClick(); }));
}

void TfrmAboutBox::FormCreate()
{
    lblVersion->setText(QString::fromStdString(ProgramVersion()));
    lblDate->setText(QString::fromStdString(ReleaseDate()));
}

void TfrmAboutBox::showEvent(QShowEvent* event)
{
    // The base handler runs first; FormShow then refreshes the memory and system figures on every
    // showing, not only at construction.
    QDialog::showEvent(event);
    RunGuarded("TfrmAboutBox::FormShow", [this] { FormShow(); });
}

void TfrmAboutBox::FormShow()
{
    const MemoryStatus memory = ReadMemoryStatus();
    lblPhysMem->setText(memory.Known ? PhysicalMemoryText(memory.TotalBytes) : QString());
    lblMemLoad->setText(memory.Known ? MemoryLoadText(memory.LoadPercent) : QString());
    const QString system = QSysInfo::prettyProductName();
    // The label keeps its built-in text when QSysInfo returns an empty name.
    if (!system.isEmpty())
        lblOSVersion->setText(system);
}

void TfrmAboutBox::lblVelmoraClick()
{
    QApplication::beep();
    // OpenAddress is a callback set by the dialog's creator; when it is unset, a click only beeps.
    if (OpenAddress)
        OpenAddress(MakerWebAddress());
}

void TfrmAboutBox::imgVelmoraMouseDown()
{
    QApplication::beep();
}

void TfrmAboutBox::cmdOKClick()
{
    accept();
}

bool TfrmAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgVelmora && event->type() == QEvent::MouseButtonPress)
        RunGuarded("TfrmAboutBox::imgVelmoraMouseDown", [this] { imgVelmoraMouseDown(); });
    // The filter never consumes the press; the event still goes on to the base class and the
    // label.
    return QDialog::eventFilter(watched, event);
}

} // namespace corvex
