/*
 * Builds the Options dialog's four tab pages and carries the program settings into and out of its
 * controls. The caller runs Fill with the stored settings, shows the dialog and, once it is
 * accepted, runs ApplyTo; Fill silences the splash check boxes while setting them and then runs
 * the visibility handlers itself so that the pages match the values. cmdOKClick accepts only when
 * the default folder names an existing directory. The splash preview screens the chosen file with
 * CheckSplashFile before a TfrmSplash loads it. m_memorySize keeps the MemSize that Fill saw, so
 * that OK can tell whether the slider moved.
 */
#include "app/shell/QrOptions.h"

#include "app/shell/QrSplash.h"
#include "model/Edition.h"
#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "platform/ChosenFile.h"
#include "platform/QtSerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace corvex {

namespace {

// Settings hold paths as bytes in the file system's encoding; this turns them into text for the
// controls, and qrOptionsPathBytes is the way back, so every path read or written here goes
// through this pair.
QString qrOptionsPathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string qrOptionsPathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// devices: one box per button beside it (the panel port group), or none (the modem group,
// whose buttons name their device in a tool tip).
QGroupBox* portGroup(const QString& title, QButtonGroup*& buttons, QWidget* parent,
                     std::array<QComboBox*, TfrmOptions::PortCount>* devices = nullptr)
{
    // The group owns the button group and the layout. Each radio button gets id i, so checkedId is
    // the zero-based port (COM 1 is 0), the same number Fill checks and ApplyTo stores.
    auto* group = new QGroupBox(title, parent);
    buttons = new QButtonGroup(group);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < TfrmOptions::PortCount; ++i) {
        auto* port = new QRadioButton(QStringLiteral("COM %1").arg(i + 1), group);
        buttons->addButton(port, i);
        if (!devices) {
            // Without device boxes the ports run down columns of four: i = 5 (COM 6) goes to row
            // 1, column 1.
            grid->addWidget(port, i % 4, i / 4);
            continue;
        }
        auto* device = new QComboBox(group);
        device->setEditable(true);
        device->setToolTip(QStringLiteral("Device used for COM %1").arg(i + 1));
        // Heard by its own port, not by the group's title as all eight were.
        NameChoiceBox(*device, device->toolTip());
        (*devices)[static_cast<std::size_t>(i)] = device;
        // With device boxes each port takes its own row, button in column 0 and box in column 1;
        // the stretch below gives the box the spare width.
        grid->addWidget(port, i, 0);
        grid->addWidget(device, i, 1);
    }
    grid->setColumnStretch(1, 1);
    return group;
}

// What each COM box offers: the devices the settings name and every serial device the system
// lists at this moment, so that a USB adapter plugged in after the program started is there.
QStringList offeredDevices(const ProgramSettings& settings)
{
    // A configured device that the system also lists appears once after removeDuplicates, and sort
    // puts the list in alphabetical order.
    QStringList devices = AvailableSerialDevices();
    for (const std::string& configured : settings.ComDevices)
        if (!configured.empty())
            devices << qrOptionsPathText(configured);
    devices.removeDuplicates();
    devices.sort();
    return devices;
}

// Restores the normal pointer however the preview ends.
struct BusyPointer {
    // The override cursor stacks, so each push here is paired with exactly one restore in the
    // destructor; this holds for every early return in cmdPreviewClick and for the end of the
    // modal preview.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void ApplySplashOptions(bool useCustom, const std::string& path, ProgramSettings& settings)
{
    // "Use custom" with no picture turns the custom splash off. With useCustom false and a path
    // given, the path is still stored and only the switch is off.
    if (useCustom && path.empty()) {
        settings.SplashShowCustom = false;
        settings.SplashPath.clear();
        settings.SplashPath2.clear();
        return;
    }
    settings.SplashShowCustom = useCustom;
    // Only ".jpg" goes to SplashPath2; every other extension is kept in SplashPath, and the unused
    // field is emptied so Fill can tell which one holds the picture.
    if (LowerFileExt(path) == ".jpg") {
        settings.SplashPath.clear();
        settings.SplashPath2 = path;
    } else {
        settings.SplashPath = path;
        settings.SplashPath2.clear();
    }
}

SplashFileCheck CheckSplashFile(const std::string& path)
{
    // The checks run in this order: empty text, then the kind of file, and the size only for a
    // readable file.
    if (path.empty())
        return SplashFileCheck::Empty;
    switch (ChosenFileKindOf(path)) {
    case ChosenFileKind::Readable:
        break;
    case ChosenFileKind::Missing:
        return SplashFileCheck::Missing;
    default:
        return SplashFileCheck::Refused;
    }
    const QFileInfo info(qrOptionsPathText(path));
    // The division truncates, so a file of 2,049,023 bytes (2000 KB and 1023 bytes) passes, while
    // 2,049,024 bytes gives 2001 and is TooBig.
    if (info.size() / 1024 > MaxSplashKilobytes)
        return SplashFileCheck::TooBig;
    return SplashFileCheck::Usable;
}

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent)
{
    buildUi();
    ClientAreaDrag::Install(this);
}

void TfrmOptions::buildUi()
{
    setWindowTitle(QStringLiteral("Options"));
    // The fixed-size hint and setFixedSize together keep the window from being resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(560, 420);
    // The tab widget must exist before the page builders, which parent their pages to it;
    // buildButtons comes last because it lays out the tab widget and connects controls the page
    // builders created.
    pgcOptions = new QTabWidget(this);
    buildPortPage();
    buildMiscPage();
    buildSplashPage();
    buildOtherPage();
    buildButtons();
}

// COM Port.
void TfrmOptions::buildPortPage()
{
    auto* com = new QWidget(pgcOptions);
    // Only the Ports group gets device boxes, filling cmbComDevice; the modem buttons show the
    // same eight devices only as tool tips, set in Fill.
    grpPorts = portGroup(QStringLiteral("Ports"), rgpPorts, com, &cmbComDevice);
    grpModem = portGroup(QStringLiteral("Modem"), rgpModem, com);
    lblModem = new QLabel(QStringLiteral("Select Modem Port for Dial In Access"), com);
    lblModem->setWordWrap(true);
    auto* portLabel = new QLabel(QStringLiteral("Select the COM Port used for Panel upload/download"), com);
    portLabel->setWordWrap(true);
    // The words over each group say what its ports are for; a listener hears the group's name.
    grpPorts->setAccessibleName(QStringLiteral("COM Port used for Panel upload/download"));
    grpModem->setAccessibleName(QStringLiteral("Modem Port for Dial In Access"));
    auto* comLayout = new QGridLayout(com);
    // The ports side takes three quarters of the width and the modem side one quarter.
    comLayout->setColumnStretch(0, 3);
    comLayout->setColumnStretch(1, 1);
    comLayout->addWidget(portLabel, 0, 0);
    comLayout->addWidget(grpPorts, 1, 0);
    comLayout->addWidget(lblModem, 0, 1);
    comLayout->addWidget(grpModem, 1, 1);
    comLayout->addWidget(new QLabel(QStringLiteral("Note : COM Port Flow Control Must be OFF"), com), 2, 0, 1, 2);
    comLayout->setRowStretch(3, 1);
    pgcOptions->addTab(com, QStringLiteral("COM Port"));
}

// Misc.
void TfrmOptions::buildMiscPage()
{
    auto* misc = new QWidget(pgcOptions);
    auto* folderGroup = new QGroupBox(QStringLiteral("Default Project Folder"), misc);
    txtDefFolder = new QLineEdit(folderGroup);
    cmdFindProject = new QPushButton(QStringLiteral("Find..."), folderGroup);
    auto* folderLayout = new QHBoxLayout(folderGroup);
    folderLayout->addWidget(txtDefFolder, 1);
    folderLayout->addWidget(cmdFindProject);
    auto* memoryGroup = new QGroupBox(QStringLiteral("Memory Management"), misc);
    trkMemory = new QSlider(Qt::Horizontal, memoryGroup);
    // Three positions, 0 to 2, one under each of the Low, Medium and High labels; the position is
    // stored unchanged as MemSize.
    trkMemory->setRange(0, 2);
    trkMemory->setPageStep(1);
    trkMemory->setTickPosition(QSlider::TicksBelow);
    trkMemory->setTickInterval(1);
    auto* memoryLayout = new QGridLayout(memoryGroup);
    memoryLayout->addWidget(new QLabel(QStringLiteral("Computer System RAM in MegaBytes"), memoryGroup), 0, 0, 1, 3);
    memoryLayout->addWidget(trkMemory, 1, 0, 1, 3);
    memoryLayout->addWidget(new QLabel(QStringLiteral("Low (32-128)"), memoryGroup), 2, 0, Qt::AlignLeft);
    memoryLayout->addWidget(new QLabel(QStringLiteral("Medium (128-256)"), memoryGroup), 2, 1, Qt::AlignCenter);
    memoryLayout->addWidget(new QLabel(QStringLiteral("High (256 +)"), memoryGroup), 2, 2, Qt::AlignRight);
    auto* miscLayout = new QVBoxLayout(misc);
    miscLayout->addWidget(folderGroup);
    miscLayout->addWidget(memoryGroup);
    miscLayout->addStretch();
    pgcOptions->addTab(misc, QStringLiteral("Misc"));
}

// Splash.
void TfrmOptions::buildSplashPage()
{
    auto* splash = new QWidget(pgcOptions);
    chkShowsplash = new QCheckBox(QStringLiteral("Display splash screen at startup"), splash);
    chkUseCustom = new QCheckBox(QStringLiteral("Use custom splash"), splash);
    grpSplash = new QGroupBox(QStringLiteral("Custom Splash Picture"), splash);
    txtSplashPath = new QLineEdit(grpSplash);
    cmdBrowse = new QPushButton(QStringLiteral("Find..."), grpSplash);
    auto* splashPathLayout = new QHBoxLayout(grpSplash);
    splashPathLayout->addWidget(txtSplashPath, 1);
    splashPathLayout->addWidget(cmdBrowse);
    cmdPreview = new QPushButton(QStringLiteral("Preview Splash Screen"), splash);
    auto* splashLayout = new QVBoxLayout(splash);
    splashLayout->addWidget(chkShowsplash);
    splashLayout->addWidget(chkUseCustom);
    splashLayout->addWidget(grpSplash);
    splashLayout->addWidget(cmdPreview, 0, Qt::AlignLeft);
    splashLayout->addStretch();
    pgcOptions->addTab(splash, QStringLiteral("Splash"));
}

// Other.
void TfrmOptions::buildOtherPage()
{
    auto* other = new QWidget(pgcOptions);
    auto* otherGroup = new QGroupBox(QStringLiteral("Other Options"), other);
    chkFastCE = new QCheckBox(QStringLiteral("Location Text in Cause and Effects Action Wizard"), otherGroup);
    chkAuto = new QCheckBox(QStringLiteral("Auto Save Current Project"), otherGroup);
    cmbInterval = new QComboBox(otherGroup);
    // The position of each item is what AutoSaveInterval stores (0 is two minutes, 4 is one hour),
    // so reordering these items changes the meaning of stored values.
    cmbInterval->addItems({QStringLiteral("Every 2 Minutes"), QStringLiteral("Every 5 Minutes"),
                           QStringLiteral("Every 10 Minutes"), QStringLiteral("Every 30 Minutes"),
                           QStringLiteral("Every 1 Hour")});
    chkAutoConn = new QCheckBox(QStringLiteral("Auto Detect Connected Panel"), otherGroup);
    chkAutoCompl = new QCheckBox(QStringLiteral("Auto Complete Location Text"), otherGroup);
    auto* otherGrid = new QGridLayout(otherGroup);
    otherGrid->addWidget(chkFastCE, 0, 0, 1, 2);
    otherGrid->addWidget(chkAuto, 1, 0);
    otherGrid->addWidget(new QLabel(QStringLiteral("Interval"), otherGroup), 2, 0, Qt::AlignRight);
    otherGrid->addWidget(cmbInterval, 2, 1);
    otherGrid->addWidget(chkAutoConn, 3, 0, 1, 2);
    otherGrid->addWidget(chkAutoCompl, 4, 0, 1, 2);
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(otherGroup);
    otherLayout->addStretch();
    pgcOptions->addTab(other, QStringLiteral("Other"));
}

// OK and Cancel under the pages, and what each control runs.
void TfrmOptions::buildButtons()
{
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    // As default button, OK is pressed by Enter.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcOptions, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmOptions::cmdOKClick", [this] { cmdOKClick(); }));
    // Cancel rejects at once, with no checks and nothing written back.
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmOptions::cmdCancelClick", [this] { reject(); }));
    connect(cmdFindProject, &QPushButton::clicked, this,
            Guarded("TfrmOptions::cmdFindProjectClick", [this] { cmdFindProjectClick(); }));
    connect(cmdBrowse, &QPushButton::clicked, this, Guarded("TfrmOptions::cmdBrowseClick", [this] { cmdBrowseClick(); }));
    connect(cmdPreview, &QPushButton::clicked, this, Guarded("TfrmOptions::cmdPreviewClick", [this] { cmdPreviewClick(); }));
    // toggled also fires on setChecked from code, which is why Fill and chkShowsplashClick block
    // signals before setting these boxes.
    connect(chkShowsplash, &QCheckBox::toggled, this,
            Guarded("TfrmOptions::chkShowsplashClick", [this] { chkShowsplashClick(); }));
    connect(chkUseCustom, &QCheckBox::toggled, this, Guarded("TfrmOptions::chkUseCustomClick", [this] { chkUseCustomClick(); }));
    // Any of the four boxes reruns chkAutoClick, which reads only chkAuto.
    for (QCheckBox* box : {chkFastCE, chkAuto, chkAutoConn, chkAutoCompl})
        connect(box, &QCheckBox::toggled, this, Guarded("TfrmOptions::chkAutoClick", [this] { chkAutoClick(); }));
}

void TfrmOptions::Fill(const ProgramSettings& settings)
{
    // Without these blockers, each setChecked below would run the splash handlers while the other
    // controls still held old values; the handlers are run once, explicitly, at the end.
    const QSignalBlocker blockShow(chkShowsplash);
    const QSignalBlocker blockCustom(chkUseCustom);
    txtDefFolder->setText(qrOptionsPathText(settings.DefFolder));
    auto checkPort = [](QButtonGroup* group, int32_t index) {
        // An exclusive group will not uncheck its last checked button, so exclusivity is dropped
        // to clear all of them. An index with no button (a stored port 8 or more) then leaves none
        // checked, and ApplyTo keeps the stored port.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
        if (QAbstractButton* button = group->button(index))
            button->setChecked(true);
    };
    checkPort(rgpPorts, settings.CommPort);
    checkPort(rgpModem, settings.ModemPort);
    // The list is computed once and copied into all eight boxes.
    const QStringList offered = offeredDevices(settings);
    for (int i = 0; i < PortCount; ++i) {
        const QString device = qrOptionsPathText(settings.ComDevice(i));
        QComboBox* box = cmbComDevice[static_cast<std::size_t>(i)];
        box->clear();
        box->addItems(offered);
        // The boxes are editable, so a stored device that is not in the list is still shown as
        // typed text.
        box->setCurrentText(device);
        // Modem button i names the same device as COM box i.
        rgpModem->button(i)->setToolTip(device);
    }
    chkShowsplash->setChecked(settings.SplashShow);
    chkUseCustom->setChecked(settings.SplashShowCustom);
    // Shows SplashPath2 when it is set and SplashPath otherwise, the reverse of the split in
    // ApplySplashOptions.
    txtSplashPath->setText(qrOptionsPathText(settings.SplashPath2.empty() ? settings.SplashPath : settings.SplashPath2));
    chkFastCE->setChecked(settings.FastCE);
    // Kept for cmdOKClick, which compares the slider with it to tell the user about a restart.
    m_memorySize = settings.MemSize;
    trkMemory->setValue(settings.MemSize);
    chkAuto->setChecked(settings.AutoSave);
    chkAutoConn->setChecked(settings.AutoConn);
    chkAutoCompl->setChecked(settings.AutoCompl);
    // An out-of-range stored interval selects nothing (-1), and ApplyTo then keeps the stored
    // interval.
    cmbInterval->setCurrentIndex(settings.AutoSaveInterval >= 0 && settings.AutoSaveInterval < cmbInterval->count()
                                     ? settings.AutoSaveInterval
                                     : -1);
    // Run directly because setChecked with an unchanged value emits no toggled, so the interval
    // box could otherwise keep a stale enabled state.
    chkAutoClick();
    // The splash page's controls as their check boxes say.
    if (chkShowsplash->isChecked()) {
        // With the splash shown, the custom group follows its own box. Otherwise
        // chkShowsplashClick hides the custom controls and unchecks "Use custom", so a stored
        // SplashShowCustom is written back as false on OK.
        chkUseCustom->show();
        chkUseCustomClick();
    } else {
        chkShowsplashClick();
    }
}

void TfrmOptions::ApplyTo(ProgramSettings& settings) const
{
    // The splash flag and path go through ApplySplashOptions so that its ".jpg" split and
    // empty-path rule apply.
    ApplySplashOptions(chkUseCustom->isChecked(), qrOptionsPathBytes(txtSplashPath->text()), settings);
    settings.DefFolder = qrOptionsPathBytes(txtDefFolder->text());
    // checkedId is -1 when no button is checked; the stored port is then kept.
    if (rgpPorts->checkedId() >= 0)
        settings.CommPort = rgpPorts->checkedId();
    if (rgpModem->checkedId() >= 0)
        settings.ModemPort = rgpModem->checkedId();
    for (std::size_t i = 0; i < cmbComDevice.size(); ++i) {
        // Trimmed text; an empty box, or an index beyond ComDevices, leaves the stored device
        // alone.
        const QString device = cmbComDevice[i]->currentText().trimmed();
        if (!device.isEmpty() && i < settings.ComDevices.size())
            settings.ComDevices[i] = qrOptionsPathBytes(device);
    }
    settings.SplashShow = chkShowsplash->isChecked();
    settings.FastCE = chkFastCE->isChecked();
    settings.MemSize = trkMemory->value();
    settings.AutoSave = chkAuto->isChecked();
    settings.AutoConn = chkAutoConn->isChecked();
    settings.AutoCompl = chkAutoCompl->isChecked();
    if (cmbInterval->currentIndex() >= 0)
        settings.AutoSaveInterval = cmbInterval->currentIndex();
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    // The base class runs first; FormShow then runs on every show, not only the first.
    QDialog::showEvent(event);
    RunGuarded("TfrmOptions::FormShow", [this] { FormShow(); });
}

void TfrmOptions::FormShow()
{
    // Each show opens on the COM Port page.
    pgcOptions->setCurrentIndex(0);
    // A single-panel project dials no modem.
    const bool modem = !m_singlePanel;
    lblModem->setVisible(modem);
    grpModem->setVisible(modem);
    FormActivate();
}

void TfrmOptions::FormActivate()
{
    // Unlike chkUseCustomClick, this shows the preview button whenever "Use custom" is checked,
    // whatever the path text holds.
    cmdPreview->setVisible(chkUseCustom->isChecked());
}

void TfrmOptions::cmdOKClick()
{
    const QString folder = txtDefFolder->text();
    // QFileInfo resolves a relative folder against the working directory. On failure the dialog
    // stays open and focus returns to the folder field.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // The memory notice only informs; the dialog is accepted either way.
        if (trkMemory->value() != m_memorySize)
            Prompts().message(MessageKind::Information, QStringLiteral("Memory Size has Changed - Please Restart ") +
                                                            storedToQString(ProductTitle()));
        accept();
        return;
    }
    Prompts().message(MessageKind::Warning, QStringLiteral("The default project folder - \r") + folder +
                                                QStringLiteral("\rDoes not exist. Please specify a valid folder"));
    txtDefFolder->setFocus();
}

std::string TfrmOptions::BrowseForFolder(const std::string& current)
{
    const std::optional<std::string> chosen =
        Prompts().folderName(QStringLiteral("Please specify a directory"), qrOptionsPathText(current));
    // A cancelled browser or an empty choice gives back current, so the folder field keeps its
    // text.
    return chosen && !chosen->empty() ? *chosen : current;
}

void TfrmOptions::cmdFindProjectClick()
{
    txtDefFolder->setText(qrOptionsPathText(BrowseForFolder(qrOptionsPathBytes(txtDefFolder->text()))));
}

void TfrmOptions::chkShowsplashClick()
{
    // With the splash on, only "Use custom" is revealed; its group and the preview button stay as
    // they were.
    if (chkShowsplash->isChecked()) {
        chkUseCustom->show();
        return;
    }
    {
        // Blocked so that unchecking does not run chkUseCustomClick; the custom controls are
        // hidden explicitly below.
        const QSignalBlocker block(chkUseCustom);
        chkUseCustom->setChecked(false);
    }
    chkUseCustom->hide();
    grpSplash->hide();
    cmdPreview->hide();
}

void TfrmOptions::chkUseCustomClick()
{
    const bool custom = chkUseCustom->isChecked();
    grpSplash->setVisible(custom);
    // Preview needs both "Use custom" and some path text.
    cmdPreview->setVisible(custom && !txtSplashPath->text().isEmpty());
}

void TfrmOptions::cmdBrowseClick()
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Browse for BMP");
    request.Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.Filter = QStringLiteral("*.bmp|*.bmp;*.BMP|*.jpg|*.jpg;*.JPG");
    request.MustExist = true;
    // A cancelled or empty choice leaves the path field unchanged.
    if (const std::optional<std::string> file = Prompts().openFileName(request); file && !file->empty())
        txtSplashPath->setText(qrOptionsPathText(*file));
    // Shown even after a cancel; a preview with an empty path returns at once at the Empty check.
    cmdPreview->show();
}

void TfrmOptions::chkAutoClick()
{
    cmbInterval->setEnabled(chkAuto->isChecked());
}

void TfrmOptions::cmdPreviewClick()
{
    const std::string path = qrOptionsPathBytes(txtSplashPath->text());
    const SplashFileCheck check = CheckSplashFile(path);
    // An empty path returns silently, before the busy pointer is set.
    if (check == SplashFileCheck::Empty)
        return;
    // The busy pointer stays on through the error messages and the modal preview, and is restored
    // on every return.
    const BusyPointer busy;
    // Each refusal below clears the path field, so the same file is not offered again.
    if (check == SplashFileCheck::Missing) {
        Prompts().message(MessageKind::Error, QStringLiteral("Can not find file"));
        txtSplashPath->clear();
        return;
    }
    if (check == SplashFileCheck::Refused) {
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to read the file:\r") + txtSplashPath->text() +
                                                  QStringLiteral("\r") + QString::fromStdString(ChosenFileRefusal(path)));
        txtSplashPath->clear();
        return;
    }
    if (check == SplashFileCheck::TooBig) {
        Prompts().message(MessageKind::Error, txtSplashPath->text() + QStringLiteral(" ") +
                                                  QStringLiteral("is too big for a valid .bmp file, it must be less than 2MB"));
        txtSplashPath->clear();
        return;
    }
    // Owned by the unique_ptr and also parented to the dialog; it is destroyed when this method
    // returns, after ShowModal.
    auto preview = std::make_unique<TfrmSplash>(this);
    // JPEG decoding is chosen by the lower-cased extension, the same test ApplySplashOptions uses.
    if (!preview->LoadPicture(path, LowerFileExt(path) == ".jpg")) {
        Prompts().message(MessageKind::Error, txtSplashPath->text() + QStringLiteral(" ") + QStringLiteral("Error! "));
        txtSplashPath->clear();
        return;
    }
    // Shows the loaded picture without the version and date labels.
    preview->UseCustomPicture();
    preview->setModal(true);
    ShowModal(*preview);
}

} // namespace corvex
