/*
 * Builds and runs the point settings dialog: one dialog holds the input, output, common, NAC,
 * single-panel, sensor and mode tabs, and each Show call withdraws the rest and picks one of three
 * headings. The editing code first calls ResetControls, then a Show call, then the Set calls that
 * fill the fields; after OK it reads the choices back through the Get calls. Hooks passed in from
 * outside edit action messages and move the device; without them their buttons stay disabled. The
 * model context comes from m_network and the record numbers given by SetEditedRecords. showEvent
 * and hideEvent run FormShow and FormClose only for showings that the program itself starts.
 */
#include "editors/QrEdit.h"
#include "widgets/StoredTextGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "editors/EditorWhereUsed.h"
#include "model/NodeIdentityView.h"
#include "model/IOModView.h"
#include "model/ProjectKind.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/ClientAreaDrag.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"
#include "widgets/SpinEdit.h"
#include "widgets/TabPages.h"

namespace corvex {

namespace {

// Converts each stored string with storedToQString and keeps the input order; an empty vector
// gives an empty list.
QStringList toQStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list << storedToQString(text);
    return list;
}

QGroupBox* group(const QString& caption, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    return box;
}

} // namespace

// buildUi must run first, because the connect steps and FormCreate use the widget pointers it
// sets.
TfrmEdit::TfrmEdit(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Configure Settings"));
    buildUi();
    connectHandlers();
    connectSensorHandlers();
    connectOutputHandlers();
    ClientAreaDrag::Install(this);
    FormCreate();
}

void TfrmEdit::SetActionTextHook(std::function<void()> editMessages, std::function<void()> fillMessages)
{
    // The edit hook opens the message editor and the fill hook refills the combo afterwards;
    // cmdActMsgsClick calls them in that order.
    m_editMessages = std::move(editMessages);
    m_fillMessages = std::move(fillMessages);
    // An empty edit hook leaves the "..." button disabled, so the only way to edit messages is
    // through a hook that was given.
    cmdActMsgs->setEnabled(static_cast<bool>(m_editMessages));
}

void TfrmEdit::SetMoveDeviceHook(std::function<void()> moveDevice)
{
    m_moveDevice = std::move(moveDevice);
    // The Change Address button is enabled only while a move hook is set.
    cmdChange->setEnabled(static_cast<bool>(m_moveDevice));
}

// ---- Layout ------------------------------------------------------------------------------

void TfrmEdit::buildUi()
{
    // Stacks, top to bottom, the heading band, the description with its Change button, the tabs,
    // the location and zone row, the EN54 warning and the OK and Cancel row.
    auto* root = new QVBoxLayout(this);

    // Header band: exactly one of the three headings is shown.
    auto* header = new QHBoxLayout;
    lblmsg = new QLabel(QStringLiteral("Configure Settings"), this);
    lblmsginput = new QLabel(QStringLiteral("Configure Input Settings"), this);
    lblmsgoutput = new QLabel(QStringLiteral("Configure Output Settings"), this);
    for (QLabel* heading : {lblmsg, lblmsginput, lblmsgoutput}) {
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        header->addWidget(heading);
    }
    header->addStretch(1);
    // lblmsg starts as the visible heading; setHeading later picks one of the three.
    lblmsginput->hide();
    lblmsgoutput->hide();
    root->addLayout(header);

    auto* description = new QHBoxLayout;
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    QFont bold = lblDescription->font();
    bold.setBold(true);
    lblDescription->setFont(bold);
    lblDescription->setWordWrap(true);
    cmdChange = new QPushButton(QStringLiteral("Change Address"), this);
    cmdChange->setObjectName(QStringLiteral("cmdChange"));
    cmdChange->setEnabled(false);
    description->addWidget(lblDescription, 1);
    description->addWidget(cmdChange);
    root->addLayout(description);

    pgcEdit = new QTabWidget(this);
    pgcEdit->setObjectName(QStringLiteral("pgcEdit"));
    // Tabs appear in the order of the addTab calls below; the build calls also set the field
    // pointers that connectHandlers connects to.
    tabInput = buildInputPage();
    tabOutput = buildOutputPage();
    tabCommon = buildCommonPage();
    tabNAC = buildNacPage();
    tabPrimoOutput = buildPrimoPage();
    tabSensor = buildSensorPage();
    TabSheet1 = buildHiddenPage();
    pgcEdit->addTab(tabInput, QStringLiteral("Input Properties"));
    pgcEdit->addTab(tabOutput, QStringLiteral("Output Properties"));
    pgcEdit->addTab(tabCommon, QStringLiteral("Common"));
    pgcEdit->addTab(tabNAC, QStringLiteral("NAC Properties"));
    pgcEdit->addTab(tabPrimoOutput, QStringLiteral("Device Properties"));
    pgcEdit->addTab(tabSensor, QStringLiteral("Sensor Properties"));
    pgcEdit->addTab(TabSheet1, QString());
    // The untitled mode tab is added so that it has a place, then withdrawn until a Show call asks
    // for it.
    setPageShown(PageHidden, false);
    root->addWidget(pgcEdit, 1);

    auto* location = new QHBoxLayout;
    grbLocationText = group(QString(), this);
    auto* locLayout = new QHBoxLayout(grbLocationText);
    locLayout->addWidget(new QLabel(QStringLiteral("Location Text"), grbLocationText));
    cmbLocation = new QComboBox(grbLocationText);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    cmbLocation->setEditable(true);
    cmbLocation->setInsertPolicy(QComboBox::NoInsert);
    // Caps typed input at the field's capacity; GetLocationText also cuts the stored form to that
    // same capacity.
    cmbLocation->lineEdit()->setMaxLength(static_cast<int>(SubDevField::LocationTextCapacity));
    GuardStoredText(cmbLocation, QStringLiteral("Location Text"));
    locLayout->addWidget(cmbLocation, 1);
    location->addWidget(grbLocationText, 1);
    grbZone = group(QString(), this);
    auto* zoneLayout = new QHBoxLayout(grbZone);
    zoneLayout->addWidget(new QLabel(QStringLiteral("Zone"), grbZone));
    speZone = new SpinEdit(grbZone);
    speZone->setObjectName(QStringLiteral("speZone"));
    // The same 0 to 500 range that SetZone enforces; for example, SetZone(600) shows 0.
    speZone->setRange(0, 500);
    speZone->setAccessibleName(QStringLiteral("Zone"));
    zoneLayout->addWidget(speZone);
    location->addWidget(grbZone);
    root->addLayout(location);

    lblEn54Glob = new QLabel(QStringLiteral("Warning : This device configuration does Not meet EN54 requirements."), this);
    lblEn54Glob->setObjectName(QStringLiteral("lblEn54Glob"));
    lblEn54Glob->setFont(bold);
    lblEn54Glob->hide();
    root->addWidget(lblEn54Glob);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Confirm changes"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Discard changes"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmEdit::fillInputActions()
{
    // Item order gives the action codes: code n is item n-1, so "Fire" is 1, "Test Mode" is 12 and
    // "Manual mode switch" is 17. SetInputAction switches the input type to extinguishant for
    // codes above 12.
    radAction->setItems({QStringLiteral("Fire"), QStringLiteral("Fault"), QStringLiteral("Pre Alarm"),
                         QStringLiteral("Technical Alarm"), QStringLiteral("Evacuate"), QStringLiteral("Alert"),
                         QStringLiteral("Security"), QStringLiteral("Ack. Alarm"), QStringLiteral("Reset"),
                         QStringLiteral("Transparent"), QStringLiteral("Disablement"), QStringLiteral("Test Mode"),
                         QStringLiteral("Manual Release"), QStringLiteral("Hold"), QStringLiteral("Released pressure"),
                         QStringLiteral("Low pressure switch"), QStringLiteral("Manual mode switch")});
}

void TfrmEdit::placeBoundChecks(FlagGroup group, QWidget* parent, QLayout* layout)
{
    // Creates one check box for each catalog flag of `group` and stores it at the flag's catalog
    // index, so later lookups by flag go straight to its box.
    const std::span<const BoundFlag> flags = DeviceEditorFlags();
    // Each call resizes to the same catalog size, so boxes placed by earlier groups are kept; a
    // flag whose group has not been placed yet keeps a null entry.
    BoundChecks.resize(flags.size(), nullptr);
    m_hiddenForRecord.resize(flags.size(), false);
    std::vector<const BoundFlag*> placed;
    for (const BoundFlag& flag : flags)
        if (flag.Group == group)
            placed.push_back(&flag);
    // Sorting is by Row only, and stable, so flags that share a row keep their catalog order.
    std::stable_sort(placed.begin(), placed.end(), [](const BoundFlag* a, const BoundFlag* b) { return a->Row < b->Row; });
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* line = qobject_cast<QBoxLayout*>(layout);
    for (const BoundFlag* flag : placed) {
        const QString text = QString::fromLatin1(flag->Text);
        auto* box = new QCheckBox(text, parent);
        box->setObjectName(QString::fromLatin1(flag->ObjectName));
        box->setAccessibleName(text);
        if (flag->ToolTip)
            box->setToolTip(QString::fromLatin1(flag->ToolTip));
        // In a grid each box goes to its own Row and spans two columns; a box layout just takes
        // the boxes in sorted order; any other layout gets none added, and those boxes keep only
        // their parent.
        if (grid)
            grid->addWidget(box, flag->Row, 0, 1, 2);
        else if (line)
            line->addWidget(box);
        BoundChecks[BoundFlagIndex(*flag)] = box;
    }
}

QCheckBox* TfrmEdit::boundCheck(const char* objectName) const
{
    // Looks the flag up by object name; an unknown name trips the assert in debug builds and gives
    // null otherwise.
    const BoundFlag* flag = FindBoundFlag(objectName);
    Q_ASSERT(flag);
    return flag ? BoundBox(*flag) : nullptr;
}

void TfrmEdit::ShowBoundChecksOf(EditedRecord record)
{
    // Hides each box whose flag does not apply to `record`, and shows again only the boxes this
    // method hid itself. A box that some other step had already hidden is never marked, so it
    // stays hidden when a later record applies to it.
    const std::span<const BoundFlag> flags = DeviceEditorFlags();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        QCheckBox* box = BoundChecks[i];
        if (!flags[i].Targets.In(record)) {
            if (!box->isHidden()) {
                box->hide();
                m_hiddenForRecord[i] = true;
            }
        } else if (m_hiddenForRecord[i]) {
            box->show();
            m_hiddenForRecord[i] = false;
        }
    }
}

QWidget* TfrmEdit::buildInputPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Three columns are used for the seventeen actions that fillInputActions adds.
    radAction = new RadioGroup(QStringLiteral("Input Action"), page);
    radAction->setObjectName(QStringLiteral("radAction"));
    radAction->setColumns(3);
    fillInputActions();
    grid->addWidget(radAction, 0, 0, 1, 3);
    pnlcoverIActions = new QFrame(page);
    pnlCoverExtActs = new QFrame(page);
    // Both cover panels are created hidden and stay hidden here.
    pnlcoverIActions->hide();
    pnlCoverExtActs->hide();

    auto* msgGroup = group(QStringLiteral("Action Message"), page);
    auto* msgLayout = new QHBoxLayout(msgGroup);
    cmbActionMsg = new QComboBox(msgGroup);
    cmbActionMsg->setObjectName(QStringLiteral("cmbActionMsg"));
    cmdActMsgs = new QPushButton(QStringLiteral("..."), msgGroup);
    cmdActMsgs->setObjectName(QStringLiteral("cmdActMsgs"));
    cmdActMsgs->setToolTip(QStringLiteral("Edit Action Messages"));
    cmdActMsgs->setAccessibleName(QStringLiteral("Edit Action Messages"));
    // Stays disabled until SetActionTextHook gives an edit hook.
    cmdActMsgs->setEnabled(false);
    msgLayout->addWidget(cmbActionMsg, 1);
    msgLayout->addWidget(cmdActMsgs);
    grid->addWidget(msgGroup, 1, 0, 1, 2);

    auto* delayGroup = group(QStringLiteral("Input Delay"), page);
    auto* delayLayout = new QHBoxLayout(delayGroup);
    cmbInputDelay = new QComboBox(delayGroup);
    cmbInputDelay->setObjectName(QStringLiteral("cmbInputDelay"));
    lblInputSeconds = new QLabel(QStringLiteral("Seconds"), delayGroup);
    delayLayout->addWidget(cmbInputDelay);
    delayLayout->addWidget(lblInputSeconds);
    grid->addWidget(delayGroup, 1, 2);

    auto* bypassGroup = group(QStringLiteral("Output Delay"), page);
    // The Output Delay group gets its box from the flag catalog; chbBypassOutDelay has to be
    // fetched after placement because connectHandlers connects to it.
    placeBoundChecks(FlagGroup::OutputDelay, bypassGroup, new QHBoxLayout(bypassGroup));
    chbBypassOutDelay = boundCheck("chbBypassOutDelay");
    grid->addWidget(bypassGroup, 2, 0);

    radLatch = new RadioGroup(QStringLiteral("Input Latch"), page);
    radLatch->setObjectName(QStringLiteral("radLatch"));
    radLatch->setColumns(2);
    // Index 0 is Latching; SetInputLatch and GetInputLatch rely on this order.
    radLatch->setItems({QStringLiteral("Latching"), QStringLiteral("Non - Latching")});
    grid->addWidget(radLatch, 2, 1);

    grbLedFlashDev = group(QStringLiteral("Polling Led"), page);
    auto* ledLayout = new QHBoxLayout(grbLedFlashDev);
    chbCPLedFlash = new QCheckBox(QStringLiteral("Flash"), grbLedFlashDev);
    chbCPLedFlash->setObjectName(QStringLiteral("chbCPLedFlash"));
    ledLayout->addWidget(chbCPLedFlash);
    grid->addWidget(grbLedFlashDev, 2, 2);
    // Shown only by SetCallPointLedFlash, for points that have the LED option.
    grbLedFlashDev->hide();

    // The input type is only ever set by the operations: its cover panel stays over it.
    pnlhideExt = group(QStringLiteral("Device Input Properties"), page);
    auto* extLayout = new QVBoxLayout(pnlhideExt);
    radIType = new RadioGroup(QStringLiteral("Input Type"), pnlhideExt);
    radIType->setObjectName(QStringLiteral("radIType"));
    radIType->setItems({QStringLiteral("Normal Input"), QStringLiteral("Extinguishant Input")});
    extLayout->addWidget(radIType);
    grid->addWidget(pnlhideExt, 3, 0, 1, 2);

    radPLNWK = group(QStringLiteral("Extra Options"), page);
    auto* plLayout = new QHBoxLayout(radPLNWK);
    cmbplnwk = new QComboBox(radPLNWK);
    cmbplnwk->setObjectName(QStringLiteral("cmbplnwk"));
    cmbUSALatch = new QComboBox(radPLNWK);
    cmbUSALatch->setObjectName(QStringLiteral("cmbUSALatch"));
    plLayout->addWidget(cmbplnwk);
    plLayout->addWidget(cmbUSALatch);
    grid->addWidget(radPLNWK, 3, 2);
    // Created hidden; ResetControls hides it again for each new point.
    radPLNWK->hide();
    return page;
}

QWidget* TfrmEdit::buildCommonPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblSubAddressZero = new QLabel(QStringLiteral("Sub Address Zero"), page);
    lblCommon = new QLabel(
        QStringLiteral("Zone and Location Text will be shown for faults and events that affect the whole device."), page);
    lblCommon->setWordWrap(true);
    radCommonZone = new RadioGroup(QStringLiteral("Zone"), page);
    radCommonZone->setObjectName(QStringLiteral("radCommonZone"));
    radCommonZone->setColumns(4);
    QStringList zones;
    // Zones 1 to 16 become items 0 to 15; ShowCommonPage selects zone z as item z-1.
    for (int zone = 1; zone <= 16; ++zone)
        zones << QString::number(zone);
    radCommonZone->setItems(zones);
    layout->addWidget(lblSubAddressZero);
    layout->addWidget(lblCommon);
    layout->addWidget(radCommonZone);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmEdit::buildNacPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Builds a captioned group holding two radio buttons, plus an optional Temporal box, and
    // writes the new widgets into the referenced members. The two radios share a parent, so
    // checking one clears the other.
    auto pair = [page](const QString& caption, QRadioButton*& first, const QString& firstText, QRadioButton*& second,
                       const QString& secondText, QCheckBox** box) {
        auto* g = group(caption, page);
        auto* l = new QVBoxLayout(g);
        first = new QRadioButton(firstText, g);
        second = new QRadioButton(secondText, g);
        l->addWidget(first);
        l->addWidget(second);
        if (box) {
            *box = new QCheckBox(QStringLiteral("Temporal (ANSI)"), g);
            l->addWidget(*box);
        }
        return g;
    };
    grid->addWidget(pair(QStringLiteral("Outputs 1 - 2"), rad12A, QStringLiteral("Class A"), rad12B,
                         QStringLiteral("Class B"), &chk12Temp), 0, 0);
    grid->addWidget(pair(QStringLiteral("Outputs 3 - 4"), rad34A, QStringLiteral("Class A"), rad34B,
                         QStringLiteral("Class B"), &chk34Temp), 0, 1);
    grid->addWidget(pair(QStringLiteral("Common Local Inputs"), radCommonYes, QStringLiteral("Yes"), radCommonNo,
                         QStringLiteral("No"), nullptr), 1, 0);
    // Kept in grpnac so that ResetControls can hide the auxiliary power group.
    grpnac = pair(QStringLiteral("Auxiliary Power"), radAuxon, QStringLiteral("Always ON"), radAuxoff,
                  QStringLiteral("OFF Upon Mains Fail"), nullptr);
    grid->addWidget(grpnac, 1, 1);
    return page;
}

QWidget* TfrmEdit::buildPrimoPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    radInputAct = new RadioGroup(QStringLiteral("Input Action"), page);
    radInputAct->setObjectName(QStringLiteral("radInputAct"));
    // Six actions in their own order, separate from radAction's list.
    radInputAct->setItems({QStringLiteral("Fire"), QStringLiteral("Fault"), QStringLiteral("Pre Alarm"),
                           QStringLiteral("Transparent"), QStringLiteral("Disablement"), QStringLiteral("Tech Alarm")});
    grid->addWidget(radInputAct, 0, 0);
    pnllatch = new QLabel(QStringLiteral("Non Latching"), page);
    pnllatch->setObjectName(QStringLiteral("pnllatch"));
    grid->addWidget(pnllatch, 1, 0);

    radSilReset = group(QStringLiteral("Output"), page);
    // Silence and reset come from the flag catalog as a vertical pair; the named lookups below
    // need those boxes to exist.
    placeBoundChecks(FlagGroup::SinglePanelOutput, radSilReset, new QVBoxLayout(radSilReset));
    chbPrimoSil = boundCheck("chbPrimoSil");
    chkprimoReset = boundCheck("chkprimoReset");
    grid->addWidget(radSilReset, 0, 1);

    grpPrimoOutput = group(QStringLiteral("Output Options"), page);
    auto* optLayout = new QGridLayout(grpPrimoOutput);
    // The options grid uses each flag's Row, and the delay row (2) and volume row (4) are added by
    // hand around them.
    placeBoundChecks(FlagGroup::SinglePanelOptions, grpPrimoOutput, optLayout);
    chkPrimoEvac = boundCheck("chkPrimoEvac");
    chkPrimoDefRM = boundCheck("chkPrimoDefRM");
    chkPrimoPulse = boundCheck("chkPrimoPulse");
    cmbDelay = new QComboBox(grpPrimoOutput);
    cmbDelay->setObjectName(QStringLiteral("cmbDelay"));
    // Tab goes down the rows: the delay stands between the ring mode and the pulse.
    setTabOrder(chkPrimoDefRM, cmbDelay);
    setTabOrder(cmbDelay, chkPrimoPulse);
    optLayout->addWidget(new QLabel(QStringLiteral("Output Delay"), grpPrimoOutput), 2, 0);
    optLayout->addWidget(cmbDelay, 2, 1);
    // The sounder volume panel is shown only when ShowSinglePanelOutputPage is called with
    // withVolume.
    pnlVol = new QFrame(grpPrimoOutput);
    auto* volLayout = new QHBoxLayout(pnlVol);
    volLayout->addWidget(new QLabel(QStringLiteral("Sounder Volume"), pnlVol));
    cmbPrimoDB = new QComboBox(pnlVol);
    cmbPrimoDB->setObjectName(QStringLiteral("cmbPrimoDB"));
    volLayout->addWidget(cmbPrimoDB);
    optLayout->addWidget(pnlVol, 4, 0, 1, 2);
    grid->addWidget(grpPrimoOutput, 1, 1, 2, 1);

    radZone = new RadioGroup(QStringLiteral("Zone"), page);
    radZone->setObjectName(QStringLiteral("radZone"));
    radZone->setColumns(2);
    QStringList zones;
    for (int zone = 1; zone <= 16; ++zone)
        zones << QString::number(zone);
    radZone->setItems(zones);
    // Single-panel zones 1 to 16 in two columns, spanning the page's three rows.
    grid->addWidget(radZone, 0, 2, 3, 1);
    lblPrimoNote1 = new QLabel(QStringLiteral("Note : Output will only be deselected when the transparent (non-latching) "
                                              "input to a cause and effect is cleared. "),
                               page);
    lblPrimoNote1->setWordWrap(true);
    lblPrimoNote1->hide();
    grid->addWidget(lblPrimoNote1, 3, 0, 1, 3);
    grpFireContact2AC = group(QString(), page);
    // An empty group, created hidden; ResetControls keeps it hidden.
    grpFireContact2AC->hide();
    return page;
}

QWidget* TfrmEdit::buildHiddenPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The mode combos each come with fixed entries; resetNeutralControls clears their selection
    // between points.
    pnlPlaceHolder = group(QStringLiteral("Mode of operation"), page);
    pnlPlaceHolder->setObjectName(QStringLiteral("pnlPlaceHolder"));
    auto* grid = new QGridLayout(pnlPlaceHolder);
    cmbModeOPA = new QComboBox(pnlPlaceHolder);
    cmbModeOPA->addItems({QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"),
                          QStringLiteral("Mode 4")});
    cmbModeOPB = new QComboBox(pnlPlaceHolder);
    cmbModeOPB->addItems({QStringLiteral("Standard"), QStringLiteral("Class B")});
    lblHeatMode = new QLabel(QStringLiteral("Mode"), pnlPlaceHolder);
    cmbModeA = new QComboBox(pnlPlaceHolder);
    cmbModeB = new QComboBox(pnlPlaceHolder);
    for (QComboBox* combo : {cmbModeA, cmbModeB})
        combo->addItems({QStringLiteral("Mode 1"), QStringLiteral("Mode 2"), QStringLiteral("Mode 3"),
                         QStringLiteral("Mode 4")});
    grid->addWidget(cmbModeOPA, 0, 0);
    grid->addWidget(cmbModeOPB, 0, 1);
    grid->addWidget(lblHeatMode, 1, 0);
    grid->addWidget(cmbModeA, 1, 1);
    grid->addWidget(cmbModeB, 1, 2);
    layout->addWidget(pnlPlaceHolder);
    return page;
}

void TfrmEdit::connectHandlers()
{
    // Handlers wrapped by Guarded run under the given name; the combo and check handlers further
    // down are connected directly.
    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmEdit::cmdOKClick", [this] { cmdOKClick(); }));
    // Cancel closes the dialog through reject with nothing read back.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdChange, &QPushButton::clicked, this,
            Guarded("TfrmEdit::cmdChangeClick", [this] { cmdChangeClick(); }));
    connect(cmdActMsgs, &QPushButton::clicked, this,
            Guarded("TfrmEdit::cmdActMsgsClick", [this] { cmdActMsgsClick(); }));
    connect(speZone, &SpinEdit::rawTextChanged, this,
            Guarded("TfrmEdit::speZoneChange", [this] { speZoneChange(); }));
    connect(radAction, &RadioGroup::itemIndexChanged, this,
            Guarded("TfrmEdit::radActionClick", [this] { radActionClick(); }));
    connect(radLatch, &RadioGroup::itemIndexChanged, this,
            Guarded("TfrmEdit::radLatchClick", [this] { radLatchClick(); }));
    connect(cmbActionMsg, &QComboBox::currentIndexChanged, this, [this] { cmbActionMsgChange(); });
    connect(cmbInputDelay, &QComboBox::currentIndexChanged, this, [this] { cmbInputDelayChange(); });
    connect(chbBypassOutDelay, &QCheckBox::toggled, this, [this] { chbBypassOutDelayClick(); });
    connect(radInputAct, &RadioGroup::itemIndexChanged, this,
            Guarded("TfrmEdit::radInputActClick", [this] { radInputActClick(); }));
    connect(cmbplnwk, &QComboBox::currentIndexChanged, this, [this] { cmbplnwkChange(); });
    connect(radIType, &RadioGroup::itemIndexChanged, this, [this] { radITypeClick(); });
}

// ---- Page selection ----------------------------------------------------------------------

void TfrmEdit::setHeading(QLabel* heading)
{
    // Shows exactly the label passed in; a label that is not one of the three hides them all.
    for (QLabel* label : {lblmsg, lblmsginput, lblmsgoutput})
        label->setVisible(label == heading);
}

QWidget* TfrmEdit::pageWidget(int page) const
{
    // Maps a page number to its tab; an unknown number gives null.
    switch (page) {
    case PageInput: return tabInput;
    case PageOutput: return tabOutput;
    case PageCommon: return tabCommon;
    case PageNAC: return tabNAC;
    case PagePrimo: return tabPrimoOutput;
    case PageSensor: return tabSensor;
    case PageHidden: return TabSheet1;
    default: return nullptr;
    }
}

bool TfrmEdit::PageShown(int page) const
{
    return TabPageShown(*pgcEdit, pageWidget(page));
}

void TfrmEdit::setPageShown(int page, bool shown)
{
    SetTabPageShown(*pgcEdit, pageWidget(page), shown);
}

void TfrmEdit::selectPage(int page)
{
    // A withdrawn page is never made current; the current tab then stays as it was.
    if (PageShown(page))
        pgcEdit->setCurrentWidget(pageWidget(page));
}

int TfrmEdit::currentPage() const
{
    // Walks every number from PageInput to PageHidden; -1 means the current tab is none of them.
    for (int page = PageInput; page <= PageHidden; ++page)
        if (pageWidget(page) && pgcEdit->currentWidget() == pageWidget(page))
            return page;
    return -1;
}

void TfrmEdit::showOnlyPage(int page)
{
    // Withdraws every other page before selecting `page`, so exactly one tab is left.
    for (int i = PageInput; i <= PageHidden; ++i)
        setPageShown(i, i == page);
    ShowPage(page);
}

void TfrmEdit::ShowPage(int32_t page)
{
    selectPage(page);
    // Clears the remembered action, so a Show call must come before SetInputAction or
    // RestoreInputAction will have nothing to restore.
    m_rememberedAction = -1;
}

void TfrmEdit::ShowInputPages(bool sensor)
{
    // The input tab is always offered here, and the sensor tab only when `sensor` is set.
    for (int i = PageInput; i <= PageHidden; ++i)
        setPageShown(i, i == PageInput || (i == PageSensor && sensor));
    ShowPage(PageInput);
    setHeading(lblmsginput);
}

void TfrmEdit::ShowSinglePanelInputPage(bool sensor, bool locked)
{
    // Only the pages numbered PageInput through PageNAC are withdrawn; the pages numbered after
    // them keep their shown state except for the single-panel page, which is shown.
    for (int i = PageInput; i <= PageNAC; ++i)
        setPageShown(i, false);
    setPageShown(PagePrimo, true);
    ShowPage(PagePrimo);
    radInputAct->show();
    radSilReset->hide();
    // An input has no output options: the boxes of the output's flags are not offered.
    grpPrimoOutput->hide();
    grbZone->hide();
    // The action can be chosen only for a plain input, not for a sensor or a locked point.
    radInputAct->setEnabled(!sensor && !locked);
}

void TfrmEdit::ShowOutputPage()
{
    showOnlyPage(PageOutput);
    // Both relay labels stay hidden on this page.
    lblRelay1->hide();
    lblRelay2->hide();
    const QStringList entries = toQStrings(StageDelayEntries());
    for (QComboBox* combo : {cmbStageOne, cmbStageTwo}) {
        // Blocking signals stops the refill and the first-entry selection from calling change
        // handlers.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(entries);
        combo->setCurrentIndex(0);
    }
    setHeading(lblmsgoutput);
}

void TfrmEdit::ShowSinglePanelOutputPage(bool withVolume)
{
    showOnlyPage(PagePrimo);
    grbZone->hide();
    radInputAct->hide();
    radSilReset->show();
    grpPrimoOutput->show();
    pnlVol->setVisible(withVolume);
    setHeading(lblmsgoutput);
    // The output delay is enabled here; ResetControls disables it again.
    cmbDelay->setEnabled(true);
}

void TfrmEdit::ShowCommonPage(bool singlePanel, uint32_t zone)
{
    // The heading is set before the pages change; for a single panel the zone is shown in the
    // sixteen-way radio group instead of the spin box.
    setHeading(lblmsg);
    showOnlyPage(PageCommon);
    if (singlePanel) {
        radCommonZone->show();
        grbZone->hide();
        // Zone 5 selects item 4; zone 0 or a zone above 16 leaves the selection that was there,
        // which is none after ResetControls.
        if (zone >= 1 && zone <= 16)
            radCommonZone->setItemIndex(static_cast<int>(zone) - 1);
    } else {
        radCommonZone->hide();
        grbZone->show();
    }
}

void TfrmEdit::ShowNacPage()
{
    showOnlyPage(PageNAC);
}

// ---- NAC page ----------------------------------------------------------------------------

void TfrmEdit::LockNacOptions()
{
    // Every NAC choice is disabled, while the location text stays editable.
    for (QWidget* w : std::initializer_list<QWidget*>{rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp, radCommonYes,
                                                      radCommonNo, radAuxon, radAuxoff})
        w->setEnabled(false);
    grbZone->hide();
    cmbLocation->setEnabled(true);
}

void TfrmEdit::SetNacOutputChannel(int32_t channel)
{
    // Only channels 10 to 13 change the output controls: 10 enables the class of outputs 1-2, 11
    // their temporal box, 12 the class of outputs 3-4, and 13 their temporal box. For example,
    // channel 12 enables only rad34A and rad34B. Any other channel leaves those controls as they
    // were.
    if (channel >= 10 && channel <= 13) {
        rad12A->setEnabled(channel == 10);
        rad12B->setEnabled(channel == 10);
        chk12Temp->setEnabled(channel == 11);
        rad34A->setEnabled(channel == 12);
        rad34B->setEnabled(channel == 12);
        chk34Temp->setEnabled(channel == 13);
    }
    // The common inputs and aux power choices belong to other channels, so they are locked here.
    for (QWidget* w : std::initializer_list<QWidget*>{radCommonYes, radCommonNo, radAuxon, radAuxoff})
        w->setEnabled(false);
    grbZone->hide();
    cmbLocation->setEnabled(false);
}

void TfrmEdit::SetNacCommonInputsChannel()
{
    // Only the Yes and No of the common local inputs stay enabled for this channel.
    for (QWidget* w : std::initializer_list<QWidget*>{rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp, radAuxon,
                                                      radAuxoff})
        w->setEnabled(false);
    radCommonYes->setEnabled(true);
    radCommonNo->setEnabled(true);
    grbZone->hide();
    cmbLocation->setEnabled(false);
}

void TfrmEdit::SetNacAuxPowerChannel()
{
    // Only the two aux power choices stay enabled for this channel.
    for (QWidget* w : std::initializer_list<QWidget*>{rad12A, rad12B, chk12Temp, rad34A, rad34B, chk34Temp,
                                                      radCommonYes, radCommonNo})
        w->setEnabled(false);
    radAuxon->setEnabled(true);
    radAuxoff->setEnabled(true);
    grbZone->hide();
    cmbLocation->setEnabled(false);
}

// ---- Shared fields -----------------------------------------------------------------------

void TfrmEdit::SetZone(int32_t zone)
{
    // A zone outside 0 to 500 is shown as 0; for example, -3 and 501 both become 0.
    speZone->setValue(zone >= 0 && zone <= 500 ? zone : 0);
}

int32_t TfrmEdit::GetZone() const
{
    // With no value in the field the zone reads as 0; a negative value reads as -1.
    const std::optional<int32_t> value = speZone->value();
    const int32_t zone = value.value_or(0);
    return zone < 0 ? -1 : zone;
}

void TfrmEdit::SetLocationTexts(const std::vector<std::string>& texts)
{
    // Clearing the list would also clear the typed text, so the text is kept and put back after
    // the refill, with no list entry selected.
    const QString current = cmbLocation->currentText();
    cmbLocation->clear();
    cmbLocation->addItems(toQStrings(texts));
    cmbLocation->setCurrentIndex(-1);
    cmbLocation->setEditText(current);
}

void TfrmEdit::SetLocationText(const std::string& stored)
{
    cmbLocation->setEditText(storedToQString(stored));
}

std::string TfrmEdit::GetLocationText() const
{
    std::string stored = qStringToStored(cmbLocation->currentText());
    // Cuts the stored form, not the character count, to the field's capacity.
    if (stored.size() > SubDevField::LocationTextCapacity)
        stored.resize(SubDevField::LocationTextCapacity);
    return stored;
}

void TfrmEdit::LockLocationAndZone()
{
    cmbLocation->setEnabled(false);
    speZone->setEnabled(false);
    radZone->setEnabled(false);
}

void TfrmEdit::SetActionMessages(const std::vector<std::string>& messages)
{
    cmbActionMsg->clear();
    cmbActionMsg->addItems(toQStrings(messages));
}

int32_t TfrmEdit::GetActionMessage() const
{
    // With no message chosen (index -1) this returns message 0.
    return std::max(cmbActionMsg->currentIndex(), 0);
}

void TfrmEdit::SetInputAction(int32_t actionCode, int32_t messageIndex)
{
    // The code is remembered unclamped; RestoreInputAction clamps it later. When radAction is
    // disabled the remembered value is cleared, so LockInputAction has to come before this call to
    // stop the action being remembered.
    m_rememberedAction = actionCode - 1;
    radIType->setItemIndex(actionCode > 12 ? 1 : 0);
    int index = actionCode - 1;
    // Codes past the list select the last item; for example, code 20 selects item 16, "Manual mode
    // switch". A code of 0 or less gives a negative index, and the check below then falls back to
    // the first item.
    if (index >= radAction->count())
        index = radAction->count() - 1;
    radAction->setItemIndex(index);
    if (radAction->itemIndex() < 0)
        radAction->setItemIndex(0);
    // A message index outside the current list leaves no message selected.
    cmbActionMsg->setCurrentIndex(messageIndex >= 0 && messageIndex < cmbActionMsg->count() ? messageIndex : -1);
    if (!radAction->isEnabled())
        m_rememberedAction = -1;
}

int32_t TfrmEdit::GetInputAction()
{
    // A visible group with nothing selected is first set to "Fire", so the call returns 1; a
    // hidden group with no selection returns 0. This is also why the method is not const.
    if (!radAction->isHidden() && radAction->itemIndex() < 0)
        radAction->setItemIndex(0);
    return radAction->itemIndex() + 1;
}

void TfrmEdit::SetInputLatch(bool latching)
{
    // Index 0 is Latching and 1 is Non - Latching.
    radLatch->setItemIndex(latching ? 0 : 1);
}

bool TfrmEdit::GetInputLatch() const
{
    return radLatch->itemIndex() == 0;
}

void TfrmEdit::SetBypassOutputDelay(bool bypass)
{
    chbBypassOutDelay->setChecked(bypass);
}

bool TfrmEdit::GetBypassOutputDelay() const
{
    return chbBypassOutDelay->isChecked();
}

void TfrmEdit::SetInputDelay(int32_t seconds)
{
    {
        // The list is refilled with signals blocked so that no delay change handler runs on the
        // empty list; the selection below does run it.
        const QSignalBlocker block(cmbInputDelay);
        cmbInputDelay->clear();
        cmbInputDelay->addItems(toQStrings(InputDelayEntries()));
        cmbInputDelay->setCurrentIndex(-1);
    }
    // Entries are ten seconds apart: 30 s and 35 s both select index 3, and a negative or
    // too-large delay selects none.
    const int32_t index = seconds >= 0 ? seconds / 10 : -1;
    cmbInputDelay->setCurrentIndex(index >= 0 && index < cmbInputDelay->count() ? index : -1);
    // The EN54 warning is worked out again from the new delay.
    UpdateEn54Warning();
}

int32_t TfrmEdit::GetInputDelay() const
{
    // Index 3 gives 30 seconds; with no entry selected the result is -10.
    return cmbInputDelay->currentIndex() * 10;
}

void TfrmEdit::LockInputAction()
{
    radAction->setEnabled(false);
    cmbActionMsg->setEnabled(false);
    // This locks the action, its message and the latch together; ResetControls enables them again.
    radLatch->setEnabled(false);
}

void TfrmEdit::SetCallPointLedFlash(bool flash)
{
    // Marks the point as having the LED option and makes its group visible; ResetControls clears
    // the mark.
    m_callPointLedFlag = true;
    chbCPLedFlash->setEnabled(true);
    chbCPLedFlash->show();
    grbLedFlashDev->show();
    chbCPLedFlash->setChecked(flash);
}

bool TfrmEdit::GetCallPointLedNoFlash() const
{
    // The box asks about flashing, while the caller stores the opposite, no flash.
    return !chbCPLedFlash->isChecked();
}

void TfrmEdit::SetLedColour(int32_t colour)
{
    bevLEDColour->show();
    // Colour 1 is item 0; a colour outside 1 to the item count selects none, which GetLedColour
    // then reads as 0.
    cmbLEDColour->setCurrentIndex(colour >= 1 && colour <= cmbLEDColour->count() ? colour - 1 : -1);
}

int32_t TfrmEdit::GetLedColour() const
{
    return cmbLEDColour->currentIndex() + 1;
}

void TfrmEdit::SetLoopSounderFitted(bool fitted)
{
    imgLoopSounderChk->setVisible(fitted);
    lblLoopSounder->setText(fitted ? QStringLiteral("Installed") : QStringLiteral("Not Installed"));
}

void TfrmEdit::IOMimicAttributes(bool lock)
{
    // Locking disables the six output attribute boxes and hides the delay frame; unlocking does
    // not show the frame again, which ResetControls does.
    for (QCheckBox* box : {chbEvacuatable, chbAlertOutput, chbPreAlarmOutput, chbTechAlarmOutput, chbFaultOutput,
                           chbSecurity})
        box->setEnabled(!lock);
    if (lock)
        bevDelay->hide();
}

void TfrmEdit::RestoreInputAction()
{
    if (m_rememberedAction >= 0)
        radAction->setItemIndex(std::min(m_rememberedAction, radAction->count() - 1));
}

void TfrmEdit::RunWhereUsed(bool show)
{
    // Without a where-used helper this does nothing.
    if (m_whereUsed)
        m_whereUsed->RunWhereUsed(show);
}

void TfrmEdit::cmdActMsgsClick()
{
    if (!m_editMessages)
        return;
    // The edit hook may change the message list and the fill hook refills the combo, so the index
    // is saved first. For example, a saved 4 with three messages left selects none.
    const int remembered = cmbActionMsg->currentIndex();
    m_editMessages();
    if (m_fillMessages)
        m_fillMessages();
    cmbActionMsg->setCurrentIndex(remembered < cmbActionMsg->count() ? remembered : -1);
}

void TfrmEdit::cmdChangeClick()
{
    // Without a move hook this does nothing; the button is disabled in that case.
    if (m_moveDevice)
        m_moveDevice();
}

// ---- Reset -------------------------------------------------------------------------------

void TfrmEdit::ResetControls()
{
    // Brings back the default visibility, enable state and values before the next point is filled
    // in, and ends by clearing the controls that these steps leave alone.
    grbZone->show();
    radLatch->show();
    m_callPointLedFlag = false;

    for (QWidget* w : std::initializer_list<QWidget*>{radAction, cmbActionMsg, cmbInputDelay, radLatch, chbBypassOutDelay})
        w->setEnabled(true);
    chbBypassOutDelay->setChecked(false);
    cmbLocation->setEnabled(true);
    speZone->setEnabled(true);
    // The LED colour frame is shown only by SetLedColour.
    bevLEDColour->hide();
    // A bound field shows only where the point's edit shows it.
    for (const BoundControl& bound : BoundControls)
        bound.Box->hide();

    cmbDaySens->setCurrentIndex(-1);
    cmbNightSens->setCurrentIndex(-1);
    // Sensitivities start with two decimals again for each point.
    m_sensitivityDecimals = 2;
    chbFlashPollLed->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lblMode, cmbMultiModeDay, grpKnock, grpRQU, grpRorezHeat,
                                                      cmbMultiModeNight})
        w->hide();
    cmbMultiModeDay->setCurrentIndex(-1);
    cmbMultiModeNight->setCurrentIndex(-1);

    grbZone->show();
    radPLNWK->hide();
    radZone->setEnabled(true);
    cmbDelay->setEnabled(false);
    pnlPrimoSens->hide();
    radAction->show();
    chbAlertOutput->setEnabled(true);

    for (QWidget* w : std::initializer_list<QWidget*>{grpSOM, lblduct, grpStrobe, cmbIonLevelD, cmbIonLevelN, radDuct})
        w->hide();
    radAction->show();
    bevAckAlarm->show();
    bevDelay->show();
    grpMinMax->show();
    grpRQRKMinMax->hide();

    for (QCheckBox* box : {chkEX1stCo, chkEX2ndCo, chkEX1stAl, chkEX2ndAl, chkEXOut})
        box->setChecked(false);
    cmbExtD2->setValue(120);
    // These are the fixed defaults the extinguishant delay fields get back for each point.
    cmbExtD->setCurrentIndex(6);

    // The stage delays go back to their first entry, or to none when the list has not been filled
    // yet.
    cmbStageOne->setCurrentIndex(cmbStageOne->count() > 0 ? 0 : -1);
    cmbStageTwo->setCurrentIndex(cmbStageTwo->count() > 0 ? 0 : -1);

    // Hidden here, so only the edit branches that want the Change button show it again.
    cmdChange->hide();
    grpnac->hide();
    grpFireContact2AC->hide();

    cmbDaySens->setEnabled(true);
    cmbNightSens->setEnabled(true);
    bevSensitivity->show();
    grpMinMax->show();
    lblnote->setText(QStringLiteral("Note : Uncheck Def. Ring Mode if Output is to be controlled by Cause and Effects"));

    resetNeutralControls();
}

// Controls that a getter or an edit branch reads and that the steps above leave alone: a
// value of the previous edit must not be read back into another record.
void TfrmEdit::resetNeutralControls()
{
    // Suppression is turned on while the output boxes are cleared, and the earlier value is put
    // back afterwards, so a caller that had already suppressed coupling keeps it suppressed.
    const bool suppressed = m_couplingSuppressed;
    m_couplingSuppressed = true;
    cmbLEDColour->setCurrentIndex(-1);
    chbCPLedFlash->setChecked(false);
    for (QCheckBox* box : {chbDefRing, chbEvacuatable, chbAlertOutput, chbPreAlarmOutput, chbTechAlarmOutput,
                           chbFaultOutput, chbSecurity, chbSilencable})
        box->setChecked(false);
    for (QCheckBox* box : {chbPreAlarmOutput, chbTechAlarmOutput, chbFaultOutput, chbSecurity})
        box->setEnabled(true);
    pnlAlertNote->hide();
    m_couplingSuppressed = suppressed;
    // chbPreAlarm is cleared after suppression ends.
    chbPreAlarm->setChecked(false);
    for (QComboBox* combo : {cmbPattern, cmbVolume, cmbPrimoDB, cmbRQU_D, cmbRQU_N, cmbRorezHeatD, cmbRorezHeatN,
                             cmbModeOPA, cmbModeOPB, cmbModeA, cmbModeB, cmbDelay})
        combo->setCurrentIndex(-1);
    for (QCheckBox* box : {chkPrimoDayNight, chkPrimoEvac, chkPrimoDefRM, chkPrimoPulse, chbPrimoSil, chkprimoReset,
                           chk12Temp, chk34Temp})
        box->setChecked(false);
    radInputAct->setItemIndex(-1);
    radZone->setItemIndex(-1);
    radCommonZone->setItemIndex(-1);
    radouttype->setItemIndex(-1);
    // A checked radio button with auto-exclusivity on cannot be unchecked by itself, so
    // exclusivity is turned off to clear each button and then turned back on.
    for (QRadioButton* button : {rad12A, rad12B, rad34A, rad34B, radCommonYes, radCommonNo, radAuxon, radAuxoff}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// ---- Show and hide -----------------------------------------------------------------------

// Only the program's own show and hide count: the window system hiding the dialog with a
// minimised main window and showing it again is not a new showing.
void TfrmEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, or one that comes while m_showing is already set, does not run FormShow
    // again.
    if (!m_showing && !event->spontaneous()) {
        RunGuarded("TfrmEdit::FormShow", [this] { FormShow(); });
        // Filled for this point: as large as its largest page from now on.
        RunGuarded("TfrmEdit::HoldSizeAcrossPages", [this] { HoldSizeAcrossPages(*pgcEdit); });
    }
}

void TfrmEdit::hideEvent(QHideEvent* event)
{
    // FormClose runs only for a program hide of a dialog that FormShow set up, and it runs before
    // the base class handles the hide.
    if (m_showing && !event->spontaneous())
        RunGuarded("TfrmEdit::FormClose", [this] { FormClose(); });
    QDialog::hideEvent(event);
}

// ---- Model context -----------------------------------------------------------------------

bool TfrmEdit::singlePanel() const
{
    // Without a network this is false; the two project checks below work the same way.
    return m_network && m_network->SinglePanelProject();
}

bool TfrmEdit::liteProject() const
{
    return m_network && m_network->LiteProject();
}

bool TfrmEdit::zephraProject() const
{
    return m_network && m_network->ZephraProject();
}

int32_t TfrmEdit::zoneCount() const
{
    // Without a network the count comes from a default-made ProjectKind.
    return m_network ? m_network->Kind().ZoneCount() : ProjectKind{}.ZoneCount();
}

void TfrmEdit::SetEditedRecords(int32_t panel, int32_t ioModule, int32_t panelPoint)
{
    // These numbers are only stored here; currentIOModuleType and panelProtocol read them when
    // they are called.
    m_editedPanel = panel;
    m_editedIOModule = ioModule;
    m_editedPanelPoint = panelPoint;
}

int32_t TfrmEdit::currentIOModuleType() const
{
    // Gives -1 when any link to the module collection is missing or no module has that number.
    if (!m_network || !m_network->Nodes || !m_network->Nodes->Modules)
        return -1;
    const std::optional<IOModuleRecord> module = m_network->Nodes->Modules->at(m_editedIOModule);
    return module ? module->GetModuleType() : -1;
}

std::optional<SubDeviceRecord> TfrmEdit::editedPoint() const
{
    // A negative EditDeviceType means no point is being edited; a missing link in the network,
    // node, loop, device or sub-device chain also gives no record.
    if (EditDeviceType < 0 || !m_network || !m_network->Nodes || !m_network->Nodes->Loops
        || !m_network->Nodes->Loops->Devices || !m_network->Nodes->Loops->Devices->SubDevices)
        return std::nullopt;
    return CopyOf(m_network->Nodes->Loops->Devices->SubDevices->at(EditSubDevice));
}

int32_t TfrmEdit::currentSubAddress() const
{
    const std::optional<SubDeviceRecord> point = editedPoint();
    // Gives -1 when editedPoint gives no record.
    return point ? point->GetSubAddress() : -1;
}

char TfrmEdit::panelProtocol() const
{
    // Gives '\0' when there is no network or node list, or no panel with that number.
    if (!m_network || !m_network->Nodes)
        return '\0';
    const std::optional<NodeIdentityRecord> panel = m_network->Nodes->IdentityAt(m_editedPanel);
    return panel ? panel->GetProtocol() : '\0';
}

} // namespace corvex
