/*
 * Builds the panel configuration dialog: eight tabbed pages covering panel data, the LCD repeater,
 * Primo settings, day/night times, Primo repeaters, network event responses, loop sounder tones
 * and battery figures. The constructor runs FormCreate, which builds every widget before
 * connecting any handler, since the connections need the widgets to exist. Spin boxes bound to
 * record fields are made from NodeWindowFields and listed in BoundBoxes together with the page
 * they sit on. Hour and minute boxes wrap round when stepped and are padded to two digits when the
 * user leaves them. Pages can be hidden per panel with SetPageShown, and host() falls back to one
 * shared default NodeWindowHost when none has been set.
 */
#include "editors/QrNode.h"

#include "model/NodeFields.h"
#include "model/RecordField.h"
#include "model/RingingModes.h"
#include "model/VProto.h"
#include "platform/StoredText.h"
#include "widgets/CheckTreeAccessible.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"
#include "widgets/TriStateCheck.h"
#include "widgets/StoredTextGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvex {

namespace {

// Short headers for the network matrix, one per event, placed after the Panel column. The context
// menu builds its submenus from its own longer list in the same order, so entry i of each list
// names the same event.
const char* const EventCaptions[EventColumnCount] = {"Fire",     "Evac",  "Alert", "PreAlarm", "Security",
                                                     "Fault",    "Disab", "Tech",  "Test",     "Status"};
// One caption per cmbTone box, in the order the seven boxes are made.
const char* const ToneCaptions[7] = {"Fire (Def. Ring):", "Evacuate:", "Alert:", "Pre Alarm:",
                                     "Technical Alarm:",  "Fault:",    "Security:"};
// Sunday comes first: row d + 1 of the times grid and updDayTimes[d] belong to DayCaptions[d].
const char* const DayCaptions[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A text box takes as many characters as the record field it is stored in holds.
int maxLength(std::size_t capacity)
{
    // setMaxLength takes an int, so the field's size_t capacity is narrowed here.
    return static_cast<int>(capacity);
}

// One digit of an access code: heard by the code's name and its place in it, as the four
// boxes stand under one title.
QComboBox* digitBox(QWidget* parent, int first, int last, const QString& code, int place)
{
    // Items run from first to last as text, so a box's index is the digit minus first. For the
    // range 1 to 4, the digit 3 sits at index 2.
    auto* box = new QComboBox(parent);
    NameChoiceBox(*box, QStringLiteral("%1 digit %2").arg(code).arg(place));
    for (int d = first; d <= last; ++d)
        box->addItem(QString::number(d));
    return box;
}

QComboBox* listBox(QWidget* parent, const std::vector<std::string>& items)
{
    // Items keep the order of the given list and are converted from stored text.
    auto* box = new QComboBox(parent);
    for (const std::string& item : items)
        box->addItem(storedToQString(item));
    return box;
}

// An hour or a minute: the arrows wrap round (23 up to 00) and a stepped value shows two
// digits. What is typed stays as typed, for OK to name when it is no time of the range.
class TimeBox final : public SpinEdit {
public:
    using SpinEdit::SpinEdit;
    // The value is reduced to its offset from the minimum, moved by steps, and wrapped modulo the
    // span. The second "+ span, % span" is there because C++ % keeps the sign of a negative left
    // side. Example for 0..23: 23 stepped by +1 gives (24 % 24 + 24) % 24 = 0, shown "00"; 0
    // stepped by -1 gives (-1 % 24 + 24) % 24 = 23. Empty text steps from the minimum, and int64_t
    // keeps the sum clear of int overflow.
    void stepBy(int steps) override
    {
        const int64_t span = int64_t{maximum()} - minimum() + 1;
        const int64_t from = value().value_or(minimum()) - minimum();
        const int64_t next = ((from + steps) % span + span) % span + minimum();
        // The result is written as raw text padded to two digits, so even the range 0 to 0 shows
        // "00".
        setRawText(QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0')));
    }

    // A time box always shows two digits, whatever its range (the calibration minute is fixed
    // at 0): it is as wide as "00" needs.
    QSize sizeHint() const override
    {
        // The base hint fits the wider of the two bounds. The gap up to "00 " is added, and it is
        // never negative. For 0..23 the bound "23 " already needs as much as "00 ", so nothing is
        // added. For 0..0 the extra width of one digit is added.
        const QSize base = SpinEdit::sizeHint();
        const QFontMetrics metrics(fontMetrics());
        const int shown = metrics.horizontalAdvance(QStringLiteral("00 "));
        const int bounds = std::max(metrics.horizontalAdvance(QString::number(minimum()) + QLatin1Char(' ')),
                                    metrics.horizontalAdvance(QString::number(maximum()) + QLatin1Char(' ')));
        return {base.width() + std::max(0, shown - bounds), base.height()};
    }
    // The minimum equals the hint, so a layout never squeezes the box below two digits.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Because stepping wraps there is no end to stop at: a box that can be edited always allows
    // both arrows, and a read-only one allows neither.
    StepEnabled stepEnabled() const override { return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled; }
};

SpinEdit* timeBox(QWidget* parent, int maximum)
{
    // Every time box starts at 0. Only the top of the range comes from the caller.
    auto* box = new TimeBox(parent);
    box->setRange(0, maximum);
    return box;
}

} // namespace

TfrmNode::TfrmNode(QWidget* parent) : QDialog(parent)
{
    FormCreate();
}

void TfrmNode::FormCreate()
{
    // AssignedPanels is emptied before any widget exists.
    AssignedPanels.clear();
    buildUi();
    connectHandlers();
    // Whatever page a build step left selected, the dialog opens on Panel Data, the first tab
    // added.
    pgcPanelSettings->setCurrentIndex(0);
    // Both labels start hidden.
    lblNotConform->hide();
    mSounderTones->hide();
}

TfrmNode::~TfrmNode() = default;

void TfrmNode::SetHost(NodeWindowHost* host)
{
    m_host = host;
}

NodeWindowHost& TfrmNode::host() const
{
    // A function-local static is created on first use and shared by every dialog that has no host
    // set.
    static NodeWindowHost defaults;
    return m_host ? *m_host : defaults;
}

bool TfrmNode::PageShown(QWidget* page) const
{
    // Whether a page is shown is decided by TabPageShown on the main tab widget, not by the page's
    // own visibility.
    return TabPageShown(*pgcPanelSettings, page);
}

void TfrmNode::SetPageShown(QWidget* page, bool shown)
{
    SetTabPageShown(*pgcPanelSettings, page, shown);
    // A page without its tab takes no room: the window fits the pages this panel shows.
    if (page)
        page->setSizePolicy(shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                            shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
}

QStringList TfrmNode::ringModeItems()
{
    QStringList items;
    // One item per code from 0 to RingingModesOffered - 1, so a radio button's index equals its
    // ringing-mode code.
    for (int32_t code = 0; code < RingingModesOffered; ++code) {
        const std::string_view name = RingingModeName(code);
        // The string_view is converted with its explicit size, as it need not end in a null.
        items << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    return items;
}

void TfrmNode::buildUi()
{
    setWindowTitle(QStringLiteral("Configure Node"));
    auto* layout = new QVBoxLayout(this);

    auto* band = new QWidget(this);
    // Auto-fill together with a palette whose Window colour is white paints the header band white
    // behind its labels.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto* bandLayout = new QHBoxLayout(band);
    lblHeader = new QLabel(QStringLiteral("Configure Panel Settings"), band);
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);
    lblTitle = new QLabel(QStringLiteral("Zarvon"), band);
    imgLite = new QLabel(QStringLiteral("Lite"), band);
    // The "Lite" label starts hidden beside the title.
    imgLite->hide();
    bandLayout->addWidget(lblHeader);
    bandLayout->addStretch();
    bandLayout->addWidget(lblTitle);
    bandLayout->addWidget(imgLite);
    layout->addWidget(band);

    pgcPanelSettings = new QTabWidget(this);
    // The order of addTab fixes each page's tab index. Panel Data is index 0, which FormCreate
    // selects.
    pgcPanelSettings->addTab(buildPanelDataPage(), QStringLiteral("Panel Data"));
    pgcPanelSettings->addTab(buildLcdPage(), QStringLiteral("LCD Repeater (3 or 6 Button)"));
    pgcPanelSettings->addTab(buildPrimoPage(), QStringLiteral("Primo Panel Data"));
    pgcPanelSettings->addTab(buildTimesPage(), QStringLiteral("Times"));
    pgcPanelSettings->addTab(buildRepeatersPage(), QStringLiteral("Primo Repeaters"));
    pgcPanelSettings->addTab(buildNetworkPage(), QStringLiteral("Network Interface"));
    pgcPanelSettings->addTab(buildTonesPage(), QStringLiteral("Loop Sounder Options"));
    pgcPanelSettings->addTab(buildBatteryPage(), QStringLiteral("Battery Calculation"));
    // The stretch factor 1 gives any extra height to the pages rather than to the band or the
    // buttons.
    layout->addWidget(pgcPanelSettings, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK is the one pressed by Enter.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    ClientAreaDrag::Install(this);
}

QWidget* TfrmNode::buildPanelDataPage()
{
    // tabPanelData must exist before the group builders run, as each one makes its groups with it
    // as parent.
    tabPanelData = new QWidget;
    // The groups are laid out on a content widget that scrolls (below); adding them to its
    // grid makes them its children.
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);

    buildPanelIdentityGroups(grid);
    buildPanelLoopGroups(grid);
    buildPanelOptionGroups(grid);

    // Three columns, so the page fits a 1366x768 screen whole. Should it still be taller than
    // that screen leaves room for (larger fonts), it scrolls instead of pushing the window's
    // buttons off the screen.
    constexpr int MaxPageHeight = 560;
    auto* scroll = new QScrollArea(tabPanelData);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only a frame: Tab goes from the tab bar straight to the page's first control.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The minimum width is the content's own minimum plus a vertical scroll bar, so the horizontal
    // bar, which is switched off, is never needed. The height is capped: content 700 pixels tall
    // gives a 560-pixel page that scrolls.
    scroll->setMinimumSize(content->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(),
                           std::min(content->sizeHint().height(), MaxPageHeight));
    auto* page = new QVBoxLayout(tabPanelData);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
    return tabPanelData;
}

void TfrmNode::buildPanelIdentityGroups(QGridLayout* grid)
{
    auto* details = new QGroupBox(QStringLiteral("Details"), tabPanelData);
    auto* detailsLayout = new QFormLayout(details);
    txtPanelName = new QLineEdit(details);
    txtPanelName->setMaxLength(maxLength(NodeField::NameCapacity));
    GuardStoredText(txtPanelName, QStringLiteral("Panel Name"));
    cmbNodeAddress = new QComboBox(details);
    detailsLayout->addRow(QStringLiteral("Name"), txtPanelName);
    detailsLayout->addRow(QStringLiteral("Address"), cmbNodeAddress);
    // Fields placed in Details follow Name and Address in NodeWindowFields order. Their boxes are
    // recorded as lying on tabPanelData, not on the group.
    for (const NodeBoundField& bound : NodeWindowFields())
        if (bound.Place == NodeBoxPlace::Details)
            detailsLayout->addRow(QString::fromLatin1(bound.Field->Caption), addBoundBox(bound, details, tabPanelData));
    grid->addWidget(details, 0, 0);

    auto* text = new QGroupBox(QStringLiteral("Panel Text"), tabPanelData);
    auto* textLayout = new QVBoxLayout(text);
    cmbLocation = new QComboBox(text);
    cmbLocation->setEditable(true);
    // With NoInsert, typed text never becomes a list item. The length limit is set on the combo's
    // line edit, where the typing happens.
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    cmbLocation->lineEdit()->setMaxLength(maxLength(NodeField::TextCapacity));
    GuardStoredText(cmbLocation, QStringLiteral("Panel Text"));
    textLayout->addWidget(cmbLocation);
    grid->addWidget(text, 0, 1);

    // The lambda fills the passed array with four digit boxes from 1 to 4, each named after the
    // group's caption and its place 1 to 4.
    auto codeGroup = [&](const QString& caption, std::array<QComboBox*, 4>& boxes) {
        auto* group = new QGroupBox(caption, tabPanelData);
        auto* row = new QHBoxLayout(group);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i] = digitBox(group, 1, 4, caption, static_cast<int>(i) + 1);
            row->addWidget(boxes[i]);
        }
        return group;
    };
    grid->addWidget(codeGroup(QStringLiteral("Access Level 3 Code"), cmbA3Char), 1, 0);
    grid->addWidget(codeGroup(QStringLiteral("Access Level 2 Code"), cmbA2Char), 1, 1);

    radLoops = new RadioGroup(QStringLiteral("Number Of Loops"), tabPanelData);
    // Two options, so radLoops has indexes 0 and 1.
    radLoops->setItems({QStringLiteral("2 Loops"), QStringLiteral("4 Loops")});
    grid->addWidget(radLoops, 2, 0);
    radRingMode = new RadioGroup(QStringLiteral("Default Ringing Mode"), tabPanelData);
    radRingMode->setItems(ringModeItems());
    grid->addWidget(radRingMode, 2, 1);
}

void TfrmNode::buildPanelLoopGroups(QGridLayout* grid)
{
    grpLoopProtocol = new QGroupBox(QStringLiteral("Loop Protocol"), tabPanelData);
    auto* protocolLayout = new QHBoxLayout(grpLoopProtocol);
    imgOstara = new QLabel(QStringLiteral("Ostara"), grpLoopProtocol);
    imgApollo = new QLabel(QStringLiteral("Apollo"), grpLoopProtocol);
    imgRorez = new QLabel(QStringLiteral("Rorez"), grpLoopProtocol);
    lblProtocol = new QLabel(QStringLiteral("None - Repeater Panel"), grpLoopProtocol);
    // All four are QLabel pointers, so the braced list deduces its element type.
    for (QLabel* label : {imgOstara, imgApollo, imgRorez, lblProtocol})
        protocolLayout->addWidget(label);
    grid->addWidget(grpLoopProtocol, 3, 0);

    grpLoopSounders = new QGroupBox(QStringLiteral("QSX/WKE -BS Loop Sounders"), tabPanelData);
    auto* soundersLayout = new QFormLayout(grpLoopSounders);
    cmbDefVolume = listBox(grpLoopSounders, NodeVolumeChoices());
    soundersLayout->addRow(QStringLiteral("Default db(A)"), cmbDefVolume);
    grpIntrinsicallySafe = new QGroupBox(QStringLiteral("Intrinsically Safe"), tabPanelData);
    auto* safeLayout = new QVBoxLayout(grpIntrinsicallySafe);
    chbIntrinsicallySafe = new QCheckBox(QStringLiteral("Intrinsically Safe Devices"), grpIntrinsicallySafe);
    safeLayout->addWidget(chbIntrinsicallySafe);
    // Both groups go into cell 0,0 of one inner grid, so they take the same place on the page.
    auto* soundersOrSafe = new QWidget(tabPanelData);
    auto* stack = new QGridLayout(soundersOrSafe);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(grpLoopSounders, 0, 0);
    stack->addWidget(grpIntrinsicallySafe, 0, 0);
    grid->addWidget(soundersOrSafe, 3, 1);

    auto* fitted = new QGroupBox(QStringLiteral("Fitted"), tabPanelData);
    auto* fittedLayout = new QVBoxLayout(fitted);
    chkModem = new QCheckBox(QStringLiteral("Panel Modem"), fitted);
    ckbGraphics = new QCheckBox(QStringLiteral("Graphics System"), fitted);
    fittedLayout->addWidget(chkModem);
    fittedLayout->addWidget(ckbGraphics);
    grid->addWidget(fitted, 4, 0);
    auto* offset = new QGroupBox(QStringLiteral("Loop Offset"), tabPanelData);
    auto* offsetLayout = new QVBoxLayout(offset);
    chbOffset = new QCheckBox(QStringLiteral("Loops are Offset"), offset);
    offsetLayout->addWidget(chbOffset);
    grid->addWidget(offset, 4, 1);
}

void TfrmNode::buildPanelOptionGroups(QGridLayout* grid)
{
    grpSubAddresses = new QGroupBox(QStringLiteral("Sub Addresses"), tabPanelData);
    auto* subLayout = new QVBoxLayout(grpSubAddresses);
    lblNumAdr = new QLabel(QStringLiteral("000 of 800"), grpSubAddresses);
    progsub = new QProgressBar(grpSubAddresses);
    // The bar's range of 0 to 800 matches the "of 800" in the label text.
    progsub->setRange(0, 800);
    lblDevTotal = new QLabel(QStringLiteral("000"), grpSubAddresses);
    subLayout->addWidget(lblNumAdr);
    subLayout->addWidget(progsub);
    subLayout->addWidget(new QLabel(QStringLiteral("Total Devices"), grpSubAddresses));
    subLayout->addWidget(lblDevTotal);
    // The Sub Addresses group spans rows 0 and 1 of the third column.
    grid->addWidget(grpSubAddresses, 0, 2, 2, 1);

    grpVirtualNode = new QGroupBox(QStringLiteral("OEM Virtual Node"), tabPanelData);
    auto* virtualLayout = new QGridLayout(grpVirtualNode);
    cbVirtualNode = new QCheckBox(QStringLiteral("Enabled"), grpVirtualNode);
    cbVirtualNode->setToolTip(QStringLiteral("Set as OEM Virtual Node"));
    lblConnected = new QLabel(QStringLiteral("Connected to Panel"), grpVirtualNode);
    cmbPanels = new QComboBox(grpVirtualNode);
    edPanels = new QLineEdit(grpVirtualNode);
    edPanels->setReadOnly(true);
    // The read-only edPanels shares its grid cell with cmbPanels and starts hidden.
    edPanels->hide();
    virtualLayout->addWidget(cbVirtualNode, 0, 0, 1, 2);
    virtualLayout->addWidget(lblConnected, 1, 0);
    virtualLayout->addWidget(cmbPanels, 1, 1);
    virtualLayout->addWidget(edPanels, 1, 1);
    grid->addWidget(grpVirtualNode, 2, 2);

    grpZoneIndicators = new QGroupBox(QStringLiteral("Zone Indicators"), tabPanelData);
    auto* zoneLayout = new QHBoxLayout(grpZoneIndicators);
    zoneLayout->addWidget(new QLabel(QStringLiteral("Zone of first LED indicator"), grpZoneIndicators));
    const char* const zoneCaptions[4] = {"0", "16", "48", "96"};
    for (int i = 0; i < 4; ++i) {
        // Index i of rbZone is the tag that connectHandlers passes to rbZone0Click for that
        // button.
        rbZone[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(zoneCaptions[i]), grpZoneIndicators);
        // A number alone tells a listener nothing: the label before the buttons says what it is.
        rbZone[static_cast<std::size_t>(i)]->setAccessibleName(
            QStringLiteral("Zone of first LED indicator %1").arg(QString::fromLatin1(zoneCaptions[i])));
        zoneLayout->addWidget(rbZone[static_cast<std::size_t>(i)]);
    }
    cmbZoneIndicator = new QComboBox(grpZoneIndicators);
    zoneLayout->addWidget(cmbZoneIndicator);
    grid->addWidget(grpZoneIndicators, 5, 0, 1, 2);

    grpEN54 = new QGroupBox(QStringLiteral("Options"), tabPanelData);
    auto* en54 = new QVBoxLayout(grpEN54);
    cbBypassDlays = new QCheckBox(QStringLiteral("Any 2 devices to bypass OP delays"), grpEN54);
    cbResoundAlarm = new QCheckBox(QStringLiteral("Resound alarm if fire in zone"), grpEN54);
    cbDelayActiveOnInit = new QCheckBox(QStringLiteral("Delays active on Initialisation"), grpEN54);
    cbShowDisableEvent = new QCheckBox(QStringLiteral("Hide Disablement Event for active delays"), grpEN54);
    lblNotConform = new QLabel(QStringLiteral("Warning! Does not conform to EN54"), grpEN54);
    // The list mixes QCheckBox and QLabel pointers, so its element type has to be named for the
    // braced list to build.
    for (QWidget* w : std::initializer_list<QWidget*>{cbBypassDlays, cbResoundAlarm, cbDelayActiveOnInit,
                                                      cbShowDisableEvent, lblNotConform})
        en54->addWidget(w);
    grid->addWidget(grpEN54, 3, 2, 2, 1);
    cbDisplayInvert = new QCheckBox(QStringLiteral("Display Invert"), tabPanelData);
    grid->addWidget(cbDisplayInvert, 5, 2);
}

QWidget* TfrmNode::buildLcdPage()
{
    tabLCD = new QWidget;
    auto* form = new QFormLayout(tabLCD);
    txtLCDName = new QLineEdit(tabLCD);
    // The repeater name has the same capacity as the panel name, and its text the same as the
    // panel text.
    txtLCDName->setMaxLength(maxLength(NodeField::NameCapacity));
    GuardStoredText(txtLCDName, QStringLiteral("Repeater Name"));
    cmbLCDAdd = new QComboBox(tabLCD);
    cmbLCDLocation = new QComboBox(tabLCD);
    cmbLCDLocation->setEditable(true);
    cmbLCDLocation->setInsertPolicy(QComboBox::NoInsert);
    cmbLCDLocation->lineEdit()->setMaxLength(maxLength(NodeField::TextCapacity));
    GuardStoredText(cmbLCDLocation, QStringLiteral("Repeater Text"));
    form->addRow(QStringLiteral("Name"), txtLCDName);
    form->addRow(QStringLiteral("Address"), cmbLCDAdd);
    form->addRow(QStringLiteral("Text"), cmbLCDLocation);
    return tabLCD;
}

QWidget* TfrmNode::buildPrimoPage()
{
    tabPrimo = new QWidget;
    auto* grid = new QGridLayout(tabPrimo);
    radPrmmode = new RadioGroup(QStringLiteral("Mode"), tabPrimo);
    radPrmmode->setItems({QStringLiteral("Primo 1/2")});
    grid->addWidget(radPrmmode, 0, 0);
    chkPrimoIS = new QCheckBox(QStringLiteral("Intrinsically Safe Devices"), tabPrimo);
    grid->addWidget(chkPrimoIS, 0, 1);
    cmbPrimoDefaultDb = listBox(tabPrimo, PrimoVolumeChoices());
    grid->addWidget(new QLabel(QStringLiteral("Default db(A)"), tabPrimo), 1, 0);
    grid->addWidget(cmbPrimoDefaultDb, 1, 1);
    txtPrimoName = new QLineEdit(tabPrimo);
    txtPrimoName->setMaxLength(maxLength(NodeField::TextCapacity));
    GuardStoredText(txtPrimoName, QStringLiteral("Panel Text"));
    auto* nameLabel = new QLabel(QStringLiteral("Panel Text"), tabPrimo);
    nameLabel->setBuddy(txtPrimoName);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(txtPrimoName, 2, 1);
    auto* code = new QWidget(tabPrimo);
    auto* codeLayout = new QHBoxLayout(code);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    // Primo code digits run from 0 to 9, where the main panel's codes offer only 1 to 4.
    for (std::size_t i = 0; i < cmbPrimoA.size(); ++i) {
        cmbPrimoA[i] = digitBox(code, 0, 9, QStringLiteral("Access Level 3 Code"), static_cast<int>(i) + 1);
        codeLayout->addWidget(cmbPrimoA[i]);
    }
    auto* codeLabel = new QLabel(QStringLiteral("Access Level 3 Code"), tabPrimo);
    // The label is linked to the first of the four digit boxes.
    codeLabel->setBuddy(cmbPrimoA.front());
    grid->addWidget(codeLabel, 3, 0);
    grid->addWidget(code, 3, 1);
    radPrimoDefRingMode = new RadioGroup(QStringLiteral("Default Ringing Mode"), tabPrimo);
    radPrimoDefRingMode->setItems(ringModeItems());
    grid->addWidget(radPrimoDefRingMode, 4, 0);
    lblprimosub = new QLabel(QStringLiteral("000 of 200"), tabPrimo);
    grid->addWidget(lblprimosub, 4, 1);
    chkPrimoPnlSndDl = new QCheckBox(QStringLiteral("Panel Sounders Delayed"), tabPrimo);
    grid->addWidget(chkPrimoPnlSndDl, 5, 0);
    cmbPrimoDelayTime = listBox(tabPrimo, PrimoDelayChoices());
    grid->addWidget(new QLabel(QStringLiteral("Global Delay (Min)"), tabPrimo), 6, 0);
    grid->addWidget(cmbPrimoDelayTime, 6, 1);
    return tabPrimo;
}

QWidget* TfrmNode::buildTimesPage()
{
    tabDayNight = new QWidget;
    auto* layout = new QVBoxLayout(tabDayNight);
    pgcTimes = new QTabWidget(tabDayNight);
    tabOldTimes = new QWidget;
    auto* grid = new QGridLayout(tabOldTimes);
    grid->addWidget(new QLabel(QStringLiteral("Day Start"), tabOldTimes), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Day End"), tabOldTimes), 0, 3, 1, 2);
    // Each day row holds four boxes. k = 0 and 1 are the Day Start hour and minute, k = 2 and 3
    // the Day End hour and minute, which is the order the accessible names spell out. Box k sits
    // in grid column k + 1.
    for (int d = 0; d < 7; ++d) {
        grid->addWidget(new QLabel(QString::fromLatin1(DayCaptions[d]), tabOldTimes), d + 1, 0);
        for (int k = 0; k < 4; ++k) {
            const RecordField time =
                NodeField::DayTimeAt(static_cast<std::size_t>(d), static_cast<NodeField::DayTimePart>(k));
            // The top of each box's range comes from its record field. The bottom is always 0, set
            // by timeBox.
            SpinEdit* box = timeBox(tabOldTimes, time.Range.Hi);
            // Four boxes share a row label and two share a column label: a screen reader
            // needs the whole of it.
            box->setAccessibleName(QString::fromLatin1(DayCaptions[d]) +
                                   (k < 2 ? QStringLiteral(" Day Start ") : QStringLiteral(" Day End ")) +
                                   (k % 2 ? QStringLiteral("Minute") : QStringLiteral("Hour")));
            updDayTimes[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = box;
            grid->addWidget(box, d + 1, k + 1);
        }
    }
    grpCalibration = new QGroupBox(QStringLiteral("Calibrate sensors daily at:"), tabOldTimes);
    // The boxes stand on a plain row inside the group: a control whose parent is a titled group
    // is labelled by the title for a screen reader, which then heard both boxes by the title
    // alone; on the row each is heard by its own name.
    auto* calibrationRow = new QWidget(grpCalibration);
    (new QHBoxLayout(grpCalibration))->addWidget(calibrationRow);
    auto* calibration = new QHBoxLayout(calibrationRow);
    calibration->setContentsMargins(0, 0, 0, 0);
    // If several fields were placed at CalibrationTime, updCalHr would keep the last one's box.
    // The box is recorded against tabDayNight, the outer Times page.
    for (const NodeBoundField& bound : NodeWindowFields())
        if (bound.Place == NodeBoxPlace::CalibrationTime)
            updCalHr = addBoundBox(bound, calibrationRow, tabDayNight);
    // The panels calibrate on the hour (the minute is sent as "00" whatever the record holds),
    // so the minute is shown fixed: read-only and telling why, where it was a box of the range
    // 0 to 0 that refused every key. It stays a stop of Tab, so that a screen reader, which
    // reads a window's controls where the focus goes, reaches it and says why.
    updCalMin = timeBox(calibrationRow, 0);
    updCalMin->setReadOnly(true);
    updCalMin->setFocusPolicy(Qt::TabFocus);
    updCalMin->setAccessibleDescription(QStringLiteral("Always 00: the panel calibrates its sensors on the hour"));
    updCalMin->setToolTip(updCalMin->accessibleDescription());
    // The read-only minute takes its spoken name from the record's CalibrationMinute caption.
    updCalMin->setAccessibleName(QString::fromLatin1(NodeField::CalibrationMinute.Caption));
    calibration->addWidget(updCalHr);
    calibration->addWidget(new QLabel(QStringLiteral(":"), calibrationRow));
    calibration->addWidget(updCalMin);
    calibration->addStretch(1);
    grid->addWidget(grpCalibration, 8, 0, 1, 5);
    pgcTimes->addTab(tabOldTimes, QStringLiteral("Panel Day/Night Times"));

    tabNewTimes = new QWidget;
    auto* hourLayout = new QVBoxLayout(tabNewTimes);
    lstNewTimes = new QTreeWidget(tabNewTimes);
    // Columns: an empty first one for the day, then 24 hour columns, then "All", 26 in all. The
    // loop below fills columns 1 to 25 with unticked cells.
    QStringList headers{QString()};
    for (int c = 0; c < 24; ++c)
        headers << QString::fromStdString(HourCaption(c));
    headers << QStringLiteral("All");
    lstNewTimes->setHeaderLabels(headers);
    lstNewTimes->setRootIsDecorated(false);
    const char* const shortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int d = 0; d < 7; ++d) {
        auto* row = new QTreeWidgetItem(lstNewTimes, QStringList{QString::fromLatin1(shortDays[d])});
        for (int c = 1; c <= 25; ++c)
            SetCheckCell(row, c, "False");
    }
    hourLayout->addWidget(lstNewTimes);
    // Both inner tabs carry the same caption.
    pgcTimes->addTab(tabNewTimes, QStringLiteral("Panel Day/Night Times"));
    layout->addWidget(pgcTimes);
    return tabDayNight;
}

QWidget* TfrmNode::buildRepeatersPage()
{
    tabPrimoRepeaters = new QWidget;
    auto* grid = new QGridLayout(tabPrimoRepeaters);
    grid->addWidget(new QLabel(QStringLiteral("Fitted"), tabPrimoRepeaters), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Location Text"), tabPrimoRepeaters), 0, 2);
    // Repeater n + 1 is row n + 1, with chkRep[n] and txtRep[n].
    for (int n = 0; n < 16; ++n) {
        grid->addWidget(new QLabel(QStringLiteral("Repeater %1").arg(n + 1), tabPrimoRepeaters), n + 1, 0);
        chkRep[static_cast<std::size_t>(n)] = new QCheckBox(tabPrimoRepeaters);
        txtRep[static_cast<std::size_t>(n)] = new QLineEdit(tabPrimoRepeaters);
        txtRep[static_cast<std::size_t>(n)]->setMaxLength(maxLength(RepeaterTextCapacity));
        GuardStoredText(txtRep[static_cast<std::size_t>(n)], QStringLiteral("Repeater %1 Location Text").arg(n + 1));
        grid->addWidget(chkRep[static_cast<std::size_t>(n)], n + 1, 1);
        grid->addWidget(txtRep[static_cast<std::size_t>(n)], n + 1, 2);
    }
    return tabPrimoRepeaters;
}

QWidget* TfrmNode::buildNetworkPage()
{
    tabNetwork = new QWidget;
    auto* layout = new QVBoxLayout(tabNetwork);
    lblName = new QLabel(tabNetwork);
    layout->addWidget(lblName);
    dxtNetInterface = new QTreeWidget(tabNetwork);
    // Column 0 holds the panel and event i sits in column i + 1, which is why handlers accept only
    // columns beyond PanelColumn.
    QStringList headers{QStringLiteral("Panel")};
    for (const char* caption : EventCaptions)
        headers << QString::fromLatin1(caption);
    dxtNetInterface->setHeaderLabels(headers);
    UseCheckTreeAccessible(*dxtNetInterface);
    // The arrows go from cell to cell, so that each tick box is reached and ticked by Space
    // without the mouse.
    dxtNetInterface->setSelectionBehavior(QAbstractItemView::SelectItems);
    dxtNetInterface->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(dxtNetInterface, 1);
    for (const char* note :
         {"The panel will only respond to the checked event types from other panels on the network",
          "Click the + button next to each network panel icon to view the event response options",
          "NOTE - if the process box is checked for the Status event, then the panel will respond to the Reset,",
          "Acknowledge and Re-sound controls from the selected network panel. Right click for options."})
        layout->addWidget(new QLabel(QString::fromLatin1(note), tabNetwork));
    grpClass = new QGroupBox(QStringLiteral("Open Ended Network Configuration"), tabNetwork);
    auto* classLayout = new QFormLayout(grpClass);
    cmbClassb1 = new QComboBox(grpClass);
    cmbClassb2 = new QComboBox(grpClass);
    classLayout->addRow(QStringLiteral("First Node :"), cmbClassb1);
    classLayout->addRow(QStringLiteral("Last Node :"), cmbClassb2);
    layout->addWidget(grpClass);
    // The menu is built after the tree because it connects to the tree's context-menu signal.
    buildNetInterfaceMenu();
    return tabNetwork;
}

void TfrmNode::buildNetInterfaceMenu()
{
    mnuNetInterface = new QMenu(this);
    // Each submenu gets "Check All" and then "UnCheck All". The tag -1 sends both to
    // mnuCheckAllClick, and any other tag to mnuColCheckClick with that event number.
    auto addPair = [this](QMenu* menu, int tag) {
        for (bool uncheck : {false, true}) {
            QAction* item = menu->addAction(uncheck ? QStringLiteral("UnCheck All") : QStringLiteral("Check All"));
            connect(item, &QAction::triggered, this, Guarded("TfrmNode::mnuCheckClick", [this, tag, uncheck] {
                        if (tag < 0)
                            mnuCheckAllClick(uncheck);
                        else
                            mnuColCheckClick(tag, uncheck);
                    }));
        }
    };
    addPair(mnuNetInterface->addMenu(QStringLiteral("All Event Types")), -1);
    const char* const columns[EventColumnCount] = {"Fire",  "Evacuate",     "Alert",      "Pre-Alarm", "Security",
                                                   "Fault", "Disablements", "Tech-Alarm", "Test Mode", "Status"};
    // Eleven submenus result: the whole-matrix pair first, then one per event in column order.
    for (int tag = 0; tag < EventColumnCount; ++tag)
        addPair(mnuNetInterface->addMenu(QString::fromLatin1(columns[tag])), tag);
    connect(dxtNetInterface, &QWidget::customContextMenuRequested, this,
            Guarded("TfrmNode::dxtNetInterfacePopup",
                    [this](const QPoint& at) { mnuNetInterface->popup(dxtNetInterface->viewport()->mapToGlobal(at)); }));
}

QWidget* TfrmNode::buildTonesPage()
{
    tabOstaraOptions = new QWidget;
    auto* layout = new QVBoxLayout(tabOstaraOptions);
    auto* group = new QGroupBox(QStringLiteral("Loop Sounder Tones"), tabOstaraOptions);
    auto* form = new QFormLayout(group);
    // Filled again for the project's kind when a panel loads.
    const std::vector<std::string> tones = SounderToneList(false, true);
    for (int i = 0; i < 7; ++i) {
        cmbTone[static_cast<std::size_t>(i)] = listBox(group, tones);
        form->addRow(QString::fromLatin1(ToneCaptions[i]), cmbTone[static_cast<std::size_t>(i)]);
    }
    layout->addWidget(group);
    mSounderTones = new QLabel(tabOstaraOptions);
    layout->addWidget(mSounderTones);
    layout->addStretch();
    return tabOstaraOptions;
}

QWidget* TfrmNode::buildBatteryPage()
{
    tabBatt = new QWidget;
    auto* form = new QFormLayout(tabBatt);
    for (const NodeBoundField& bound : NodeWindowFields())
        if (bound.Place == NodeBoxPlace::Battery)
            form->addRow(QString::fromLatin1(bound.Field->Caption), addBoundBox(bound, tabBatt, tabBatt));
    return tabBatt;
}

SpinEdit* TfrmNode::addBoundBox(const NodeBoundField& bound, QWidget* parent, QWidget* page)
{
    const RecordField& field = *bound.Field;
    SpinEdit* box = nullptr;
    // A calibration-time field gets a wrapping TimeBox whose range is 0 to Hi, ignoring the
    // field's Lo. Any other field gets a plain SpinEdit with the field's whole range.
    if (bound.Place == NodeBoxPlace::CalibrationTime) {
        box = timeBox(parent, field.Range.Hi);
    } else {
        box = new SpinEdit(parent);
        box->setRange(field.Range.Lo, field.Range.Hi);
    }
    box->setObjectName(QString::fromLatin1(bound.ObjectName));
    box->setAccessibleName(QString::fromLatin1(field.Caption));
    // The recorded page can differ from the parent: a Details box has its group as parent but
    // tabPanelData as page.
    BoundBoxes.push_back({&bound, box, page});
    return box;
}

void TfrmNode::connectHandlers()
{
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmNode::cmdOKClick", [this] { cmdOKClick(); }));
    connect(cmdCancel, &QPushButton::clicked, this, Guarded("TfrmNode::cmdCancelClick", [this] { reject(); }));
    // The panel and LCD address combos share one handler.
    connect(cmbNodeAddress, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmNode::cmbNodeAddressChange", [this] { cmbNodeAddressChange(); }));
    connect(cmbLCDAdd, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmNode::cmbNodeAddressChange", [this] { cmbNodeAddressChange(); }));
    connect(cmbClassb1, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmNode::cmbClassb1Change", [this] { cmbClassb1Change(); }));
    connect(cmbClassb2, &QComboBox::currentIndexChanged, this,
            Guarded("TfrmNode::cmbClassb2Change", [this] { cmbClassb2Change(); }));
    // toggled fires for the button turning off as well. Filtering on on runs the handler once per
    // change, with the tag of the button now chosen.
    for (int tag = 0; tag < 4; ++tag)
        connect(rbZone[static_cast<std::size_t>(tag)], &QRadioButton::toggled, this,
                Guarded("TfrmNode::rbZone0Click", [this, tag](bool on) {
                    if (on)
                        rbZone0Click(tag);
                }));
    connect(cbShowDisableEvent, &QCheckBox::toggled, this,
            Guarded("TfrmNode::cbShowDisableEventClick", [this] { cbShowDisableEventClick(); }));
    // Releasing an assignment acts on the user's click only; OK stores a ticked box.
    connect(cbVirtualNode, &QCheckBox::clicked, this,
            Guarded("TfrmNode::cbVirtualNodeMouseUp", [this] { cbVirtualNodeMouseUp(); }));
    // Repeaters are passed 1-based: chkRep[0] reports n = 1.
    for (int n = 1; n <= 16; ++n)
        connect(chkRep[static_cast<std::size_t>(n - 1)], &QCheckBox::toggled, this,
                Guarded("TfrmNode::chkRepClick", [this, n] { chkRepClick(n); }));
    // Two digits once the user leaves a box: padding while typing would turn the first digit
    // of "19" into "01" and leave no room for the second.
    for (SpinEdit* box : timeBoxes())
        connect(box, &SpinEdit::editingFinished, this,
                Guarded("TfrmNode::FormatChar2", [this, box] { FormatChar2(box); }));
    connect(dxtNetInterface, &QTreeWidget::itemChanged, this,
            Guarded("TfrmNode::dxcEventColToggleClick", [this](QTreeWidgetItem* item, int column) {
                // Changes are skipped while m_matrixBusy is set, and so are changes in the Panel
                // column. The handler gets the cell's check text.
                if (!m_matrixBusy && column > PanelColumn)
                    dxcEventColToggleClick(item, column, CheckCellText(item, column));
            }));
}

void TfrmNode::FormatChar2(SpinEdit* box)
{
    if (!box)
        return;
    // Only a single digit is padded: "7" becomes "07". Empty text, two digits, or a lone non-digit
    // are left as typed for OK to judge.
    const QString text = box->rawText();
    if (text.size() == 1 && text[0].isDigit())
        box->setRawText(QStringLiteral("0") + text);
}

std::vector<SpinEdit*> TfrmNode::timeBoxes() const
{
    // The order is the day boxes row by row, Sunday first, then the calibration hour and minute:
    // 30 boxes.
    std::vector<SpinEdit*> boxes;
    for (const auto& day : updDayTimes)
        boxes.insert(boxes.end(), day.begin(), day.end());
    boxes.push_back(updCalHr);
    boxes.push_back(updCalMin);
    return boxes;
}

} // namespace corvex
