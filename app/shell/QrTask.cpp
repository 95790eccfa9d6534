/*
 * Builds the floating task pane by hand and keeps it in one of three shapes: full (210 by 430),
 * rolled up (62 by 22), or rolled up and snapped near the top right of the main window. Link
 * clicks reach handlers through guarded connections, and most handlers forward to the main window.
 * NewProject asks its questions first and only then closes the open project and creates the new
 * one. Every move, resize, show or hide re-checks whether the open pane sits at the parent's right
 * edge; if it does, that strip is reserved in the navigator's margins, and the parent's resize
 * events, watched through an event filter, keep the pane at the edge.
 */
#include "app/shell/QrTask.h"

#include "app/project/ProjectFiles.h"
#include "app/shell/QrMain.h"
#include "model/ProjectKind.h"
#include "model/VNetwork.h"
#include "widgets/PromptService.h"
#include "widgets/ReadableColour.h"
#include "widgets/SlotGuard.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvex {

namespace {

// Gap kept between the pane and the window's right edge; the docking test allows three of it.
constexpr int Margin = 10;
// Side of each square title-strip button and of the panel that carries it.
constexpr int ButtonSize = 18;
// X positions of the snap, roll and close panels in the full 210-wide strip; the last ends at 190
// + 18 = 208, inside it.
constexpr int FullButtons[3] = {152, 170, 190};
// The same three in the 62-wide rolled strip, where the last ends at 41 + 18 = 59; the snap panel
// is hidden there but keeps its place.
constexpr int RolledButtons[3] = {5, 23, 41};

// A flat, left-aligned push button drawn as a link and added to the given section layout; the
// hints are written with CR-LF breaks, which are turned into plain newlines here.
QPushButton* link(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QString(hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Blue links on the pane's light ground; a theme's own link colour on a dark one.
    const QColor colour = ReadableLinkColour(Qt::blue, parent->palette(), parent->palette().color(QPalette::Window));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-family: Arial; text-align: left; "
                                         "border: none; padding: 1px 4px; }"
                                         "QPushButton:hover { text-decoration: underline; }")
                              .arg(colour.name()));
    layout->addWidget(button);
    return button;
}

// Adds a panel with a bold heading to the body and hands back its own layout through links, so the
// link calls that follow stack under that heading.
QWidget* section(QWidget* parent, QVBoxLayout* body, const char* name, const QString& title, QVBoxLayout*& links)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    links = new QVBoxLayout(panel);
    links->setContentsMargins(0, 4, 0, 0);
    links->setSpacing(0);
    auto* heading = new QLabel(title, panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    links->addWidget(heading);
    body->addWidget(panel);
    return panel;
}

// Makes an 18-pixel panel with an auto-raise tool button at its origin; placeButtons later moves
// the panel, not the button, along the strip.
QToolButton* titleButton(QWidget* strip, QWidget*& panel, const char* panelName, const char* name, const QString& hint,
                         Qt::ArrowType arrow)
{
    panel = new QWidget(strip);
    panel->setObjectName(QString::fromLatin1(panelName));
    panel->resize(ButtonSize, ButtonSize);
    auto* button = new QToolButton(panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A small mark, so the button's frame fits the title strip whole.
    button->setIconSize(QSize(ButtonSize - 8, ButtonSize - 8));
    button->setGeometry(0, 0, ButtonSize, ButtonSize);
    // Close passes NoArrow and gets a standard icon from buildUi instead.
    if (arrow != Qt::NoArrow)
        button->setArrowType(arrow);
    return button;
}

} // namespace

TfrmTaskPane::TfrmTaskPane(TfrmMain& main, QWidget* parent) : QFrame(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmTask"));
    buildUi();
    // The pane starts hidden; showing it is left to its callers.
    hide();
    // The work area and the window are reached through the widgets themselves: the pane hides
    // while the main window is taken down, when only its QWidget part is left.
    m_work = m_main.splNavigator;
    // The parent's resize events reach eventFilter, which keeps a docked pane at the right edge.
    if (parent)
        parent->installEventFilter(this);
}

void TfrmTaskPane::buildUi()
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // The pane's ground takes the tooltip colour; the body inherits it, and the title colour below
    // is chosen against it.
    colours.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
    setPalette(colours);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette strip = pnlTop->palette();
    // A navy strip with white title text, painted because auto-fill is on.
    strip.setColor(QPalette::Window, QColor(0, 0, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    pnlTop->setPalette(strip);
    lbltasks = new QLabel(QStringLiteral("Tasks"), pnlTop);
    lbltasks->setObjectName(QStringLiteral("lbltasks"));
    lbltasks->setGeometry(6, 2, 100, 16);
    cmdup = titleButton(pnlTop, pnlUp, "pnlUp", "cmdup", QStringLiteral("Roll Up and Snap to Toolbar"), Qt::RightArrow);
    cmddown = titleButton(pnlTop, pnlDown, "pnlDown", "cmddown", QStringLiteral("Roll Up or Roll Down"), Qt::UpArrow);
    cmdClose = titleButton(pnlTop, pnlClose, "pnlClose", "cmdClose", QStringLiteral("Close"), Qt::NoArrow);
    cmdClose->setIcon(cmdClose->style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(2);
    lbltitle = new QLabel(QStringLiteral("Welcome to Corvex"), pnlBody);
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    const QColor navy(0, 0, 128);
    const QColor titleColour = ReadableTextColour(navy, navy, pnlBody->palette().color(QPalette::Window));
    lbltitle->setStyleSheet(
        QStringLiteral("color: %1; font-family: Arial; font-size: 19px; font-weight: bold;").arg(titleColour.name()));
    // Where the font runs wider than the pane, the greeting takes a second line, not a cut.
    lbltitle->setWordWrap(true);
    body->addWidget(lbltitle);
    imgcorvex = new QLabel(pnlBody);
    imgcorvex->setObjectName(QStringLiteral("imgcorvex"));
    imgcorvex->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    body->addWidget(imgcorvex);
    lblwhat = new QLabel(QStringLiteral("What do you want to do?"), pnlBody);
    lblwhat->setObjectName(QStringLiteral("lblwhat"));
    body->addWidget(lblwhat);

    // buildLinks must run before lblnewprm is hidden and before connectHandlers, because both use
    // the link pointers it fills.
    buildLinks(body);
    // The stretch pushes the roll button to the foot of the body.
    body->addStretch(1);
    imgtopclick = new QToolButton(pnlBody);
    imgtopclick->setObjectName(QStringLiteral("imgtopclick"));
    imgtopclick->setArrowType(Qt::UpArrow);
    imgtopclick->setAccessibleName(QStringLiteral("Roll Up or Roll Down, at the foot of the pane"));
    imgtopclick->setAutoRaise(true);
    body->addWidget(imgtopclick, 0, Qt::AlignRight);
    // Single-panel projects are not created from the pane.
    lblnewprm->hide();

    connectHandlers();

    // The pane has no layout of its own: the strip and the body are placed by hand here, which is
    // why Restore and rollUp set their geometry again.
    resize(FullWidth, FullHeight);
    pnlTop->setGeometry(0, 0, FullWidth, TitleHeight);
    pnlBody->setGeometry(0, TitleHeight, FullWidth, FullHeight - TitleHeight);
    placeButtons(FullButtons[0], FullButtons[1], FullButtons[2]);
}

void TfrmTaskPane::buildLinks(QVBoxLayout* body)
{
    QVBoxLayout* links = nullptr;
    pnlNew = section(pnlBody, body, "pnlNew", QStringLiteral("File"), links);
    lblopenqsn = link(pnlNew, links, "lblopenqsn", QStringLiteral("Open a Configuration"),
                      QStringLiteral("Open a saved existing configuration\r\nand close the current project"));
    lblnewqsn = link(pnlNew, links, "lblnewqsn", QStringLiteral("Create New Config"),
                     QStringLiteral("Create a new configuration for\r\nPanel Networks"));
    lblnewlite = link(pnlNew, links, "lblnewlite", QStringLiteral("Create New Zarvon Lite Config"),
                      QStringLiteral("Create a new Lite project\r\nfor a Single non networked Lite Panel."));
    lblnewprm = link(pnlNew, links, "lblnewprm", QStringLiteral("Create New Primo Config"),
                     QStringLiteral("Create a new Primo configuration\r\nfor a Single Primo panel with Repeater support"));
    pnlAdd = section(pnlBody, body, "pnlAdd", QStringLiteral("Add"), links);
    lbladdpnl = link(pnlAdd, links, "lbladdpnl", QStringLiteral("Add a Panel"),
                     QStringLiteral("Add a new panel to the configuration\r\nusing a Wizard or panel selection"));
    lbladddev = link(pnlAdd, links, "lbladddev", QStringLiteral("Add Devices"),
                     QStringLiteral("Add 1 or more devices to a loop,\r\nfrom the selection for the loop protocol"));
    lbladdiomod = link(pnlAdd, links, "lbladdiomod", QStringLiteral("Add an I/O Module"),
                       QStringLiteral("Add an I/O module from a selection of\r\nsupported modules to a single panel"));
    lblCe = link(pnlAdd, links, "lblCe", QStringLiteral("Create Cause and Effects"),
                 QStringLiteral("Create cause and effect logic using the devices, inputs\r\nor outputs on the panels systems."));
    pnltools = section(pnlBody, body, "pnltools", QStringLiteral("Tools"), links);
    lblflash = link(pnltools, links, "lblflash", QStringLiteral("Flash a Panel"),
                    QStringLiteral("Flash a single Panel using a Download lead,\r\nand a Binary file to update the panel "
                                   "version of firmware"));
    pnlOpt = section(pnlBody, body, "pnlOpt", QStringLiteral("Options"), links);
    lblSave = link(pnlOpt, links, "lblSave", QStringLiteral("Save Current Project"),
                   QStringLiteral("Save the current project to the pre - chosen file\r\nand continue working on it"));
    lblHelp = link(pnlOpt, links, "lblHelp", QStringLiteral("Corvex Help"), QStringLiteral("Corvex Help Online"));
    chkShow = new QCheckBox(QStringLiteral("Show at Startup"), pnlOpt);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    chkShow->setToolTip(QStringLiteral("Show This task pane at the Startup of Corvex"));
    links->addWidget(chkShow);
}

void TfrmTaskPane::connectHandlers()
{
    // Each connection wraps a member handler in Guarded under a name; imgtopclick and cmddown
    // share cmddownClick.
    auto on = [this](auto* sender, auto signal, const char* name, void (TfrmTaskPane::*handler)()) {
        connect(sender, signal, this, Guarded(name, [this, handler] { (this->*handler)(); }));
    };
    on(cmdup, &QToolButton::clicked, "TfrmTaskPane::cmdupClick", &TfrmTaskPane::cmdupClick);
    on(cmddown, &QToolButton::clicked, "TfrmTaskPane::cmddownClick", &TfrmTaskPane::cmddownClick);
    on(imgtopclick, &QToolButton::clicked, "TfrmTaskPane::cmddownClick", &TfrmTaskPane::cmddownClick);
    on(cmdClose, &QToolButton::clicked, "TfrmTaskPane::cmdCloseClick", &TfrmTaskPane::cmdCloseClick);
    on(lblopenqsn, &QPushButton::clicked, "TfrmTaskPane::lblopenqsnClick", &TfrmTaskPane::lblopenqsnClick);
    on(lblnewqsn, &QPushButton::clicked, "TfrmTaskPane::lblnewqsnClick", &TfrmTaskPane::lblnewqsnClick);
    on(lblnewlite, &QPushButton::clicked, "TfrmTaskPane::lblnewliteClick", &TfrmTaskPane::lblnewliteClick);
    on(lblnewprm, &QPushButton::clicked, "TfrmTaskPane::lblnewprmClick", &TfrmTaskPane::lblnewprmClick);
    on(lbladdpnl, &QPushButton::clicked, "TfrmTaskPane::lbladdpnlClick", &TfrmTaskPane::lbladdpnlClick);
    on(lbladddev, &QPushButton::clicked, "TfrmTaskPane::lbladddevClick", &TfrmTaskPane::lbladddevClick);
    on(lbladdiomod, &QPushButton::clicked, "TfrmTaskPane::lbladdiomodClick", &TfrmTaskPane::lbladdiomodClick);
    on(lblCe, &QPushButton::clicked, "TfrmTaskPane::lblCeClick", &TfrmTaskPane::lblCeClick);
    on(lblflash, &QPushButton::clicked, "TfrmTaskPane::lblflashClick", &TfrmTaskPane::lblflashClick);
    on(lblSave, &QPushButton::clicked, "TfrmTaskPane::lblSaveClick", &TfrmTaskPane::lblSaveClick);
    on(lblHelp, &QPushButton::clicked, "TfrmTaskPane::lblHelpClick", &TfrmTaskPane::lblHelpClick);
    // toggled also fires when setChecked changes the box from code, so that change reaches
    // SetShowTask too.
    on(chkShow, &QCheckBox::toggled, "TfrmTaskPane::chkShowClick", &TfrmTaskPane::chkShowClick);
}

// Moves the three button panels to the given x positions, 1 pixel down, so the 18-high panels sit
// inside the 20-high strip.
void TfrmTaskPane::placeButtons(int up, int down, int close)
{
    pnlUp->move(up, 1);
    pnlDown->move(down, 1);
    pnlClose->move(close, 1);
}

QRect TfrmTaskPane::KeepInside(QRect pane, int bevelWidth, int windowWidth, int windowHeight)
{
    int left = pane.left();
    int top = pane.top();
    // The horizontal pull uses bevelWidth, not the pane's width: in a window 800 wide, a pane at x
    // 700 with a 210 bevel gives 700 + 210 + 10 = 920 > 800, so left = 800 − 210 − 10 = 580.
    if (left + pane.width() + Margin > windowWidth)
        left = windowWidth - bevelWidth - Margin;
    if (left <= 1)
        left = 1;
    // The pane is pulled up, leaving 70 below it, only when the window is at least the pane's
    // height less 70: height 600 with a 430 pane at top 200 gives 630 > 570, so top = 600 − 430 −
    // 70 = 100; a result below 1 is clamped.
    if (windowHeight + 70 >= pane.height() && top + pane.height() > windowHeight - 30)
        top = windowHeight - pane.height() - 70;
    if (top <= 1)
        top = 1;
    pane.moveTo(left, top);
    return pane;
}

void TfrmTaskPane::KeepInsideMainWindow()
{
    // The title strip's width stands for the bevel; Restore and rollUp keep it equal to the pane's
    // width.
    setGeometry(KeepInside(geometry(), pnlTop->width(), m_main.width(), m_main.height()));
}

void TfrmTaskPane::setSnapped(bool snapped)
{
    // Stored as 0 or 1; Snapped reads it back.
    m_snapped = snapped ? 1 : 0;
    // A snapped pane keeps to the right edge when the window is resized.
    m_main.TaskPaneRightEdgeMark = snapped;
}

void TfrmTaskPane::Restore()
{
    // Undoes each change rollUp makes, then pulls the full shape back inside, since growing in
    // place from a rolled pane near an edge can overrun it.
    setSnapped(false);
    resize(FullWidth, FullHeight);
    pnlTop->setGeometry(0, 0, FullWidth, TitleHeight);
    pnlBody->show();
    placeButtons(FullButtons[0], FullButtons[1], FullButtons[2]);
    lbltasks->show();
    pnlUp->show();
    // An up arrow offers the next roll-up.
    cmddown->setArrowType(Qt::UpArrow);
    KeepInsideMainWindow();
}

void TfrmTaskPane::rollUp()
{
    // The position is left alone and the snap is cleared; a caller that snaps sets it again
    // afterwards.
    setSnapped(false);
    resize(RolledWidth, RolledHeight);
    pnlTop->setGeometry(0, 0, RolledWidth, TitleHeight);
    pnlBody->hide();
    placeButtons(RolledButtons[0], RolledButtons[1], RolledButtons[2]);
    lbltasks->hide();
    pnlUp->hide();
    // A down arrow offers the way back to full size.
    cmddown->setArrowType(Qt::DownArrow);
}

void TfrmTaskPane::cmddownClick()
{
    lbltasks->hide();
    pnlUp->hide();
    setSnapped(false);
    // The height is the state: 22 or less (rolled up) restores, and anything taller rolls up.
    if (height() <= RolledHeight)
        Restore();
    else
        rollUp();
}

void TfrmTaskPane::cmdupClick()
{
    // Order matters, because rollUp clears the snap. In a window 800 wide the move puts the
    // 62-wide pane at x 738; KeepInside then finds 738 + 62 + 10 > 800 and sets x to 800 − 62 − 10
    // = 728.
    rollUp();
    move(m_main.width() - width(), 1);
    setSnapped(true);
    KeepInsideMainWindow();
}

void TfrmTaskPane::cmdCloseClick()
{
    // Shows again the title and the snap button that a roll-up hides, then hides the pane and
    // passes false to the main window's ShowTaskPane.
    lbltasks->show();
    pnlUp->show();
    hide();
    m_main.ShowTaskPane(false);
}

void TfrmTaskPane::ShowSections(bool flag, bool showNew, bool options, bool tools, bool add)
{
    (void)flag;
    // flag is ignored; each section panel follows its own flag.
    pnlNew->setVisible(showNew);
    pnltools->setVisible(tools);
    pnlOpt->setVisible(options);
    pnlAdd->setVisible(add);
    const ProjectKind& kind = m_main.GetNetwork().Kind();
    // Add an I/O Module is hidden when the kind is lite or single-panel.
    lbladdiomod->setVisible(!kind.Lite && !kind.SinglePanel);
    lblnewprm->hide();
    // The Add a Panel link depends on the project's state, so it is judged again here.
    UpdateAddPanelLink();
}

void TfrmTaskPane::UpdateAddPanelLink()
{
    // A single-panel or lite project holds one panel: once it has it, the link would do nothing.
    const ProjectKind& kind = m_main.GetNetwork().Kind();
    const bool onePanel = kind.Lite || kind.SinglePanel;
    // For example, an open lite project with one node hides the link; a network project, or a lite
    // one that is empty or not open, shows it.
    lbladdpnl->setVisible(!(onePanel && m_main.Project().IsOpen() && m_main.GetNetwork().CountNodes() > 0));
}

void TfrmTaskPane::NewProject(bool lite, bool singlePanel)
{
    // A refusal here leaves everything as it was, and so do the cancellations below, which are all
    // checked before the open project is closed.
    if (!m_main.QuerySaveProject())
        return;
    // The start dialog's save dialog.
    FileDialogRequest dlgSave;
    dlgSave.Title = QStringLiteral("New Project");
    dlgSave.Folder = QFile::decodeName(QByteArray::fromStdString(m_main.GetDefaultFolder()));
    dlgSave.ConfirmOverwrite = true;
    // Single-panel projects get the .prm type and name; all others get .qsn.
    if (singlePanel) {
        dlgSave.Filter = QStringLiteral("Velmora Primo Config (*.prm)|*.prm");
        dlgSave.DefaultExt = QStringLiteral("prm");
        dlgSave.FileName = QStringLiteral("New Site.prm");
    } else {
        dlgSave.Filter = QStringLiteral("Velmora Corvex Config (*.qsn)|*.qsn");
        dlgSave.DefaultExt = QStringLiteral("qsn");
        dlgSave.FileName = QStringLiteral("New Site.qsn");
    }
    const std::optional<std::string> chosen = Prompts().saveFileName(dlgSave);
    // A cancel (no value) and an empty name both end the request here.
    if (!chosen || chosen->empty())
        return;
    // The chosen name goes through ProjectFileToWrite with the default extension; no value from it
    // ends the request.
    const std::optional<std::string> file = ProjectFileToWrite(*chosen, dlgSave.DefaultExt.toStdString());
    if (!file)
        return;
    // frmNew may not exist; when it does, its save dialog is given the same file.
    if (m_main.frmNew)
        m_main.frmNew->dlgSave.FileName = *file;
    // A project is closed first only when the tree holds items.
    if (m_main.TreeView->topLevelItemCount() > 0)
        m_main.CloseProject();
    // The file's type (".prm" for a single panel) makes the project of its kind.
    m_main.NewProject(*file, lite);
    m_main.MarkNewProjectCreated();
}

void TfrmTaskPane::lblopenqsnClick()
{
    // This handler and the link handlers after it hand the work to the main window's own menu,
    // action and task handlers.
    m_main.mnuOpenClick();
}

void TfrmTaskPane::lbladdpnlClick()
{
    m_main.actNewPanelExecute();
}

void TfrmTaskPane::lbladddevClick()
{
    m_main.NewDeviceFromTaskPane();
}

void TfrmTaskPane::lbladdiomodClick()
{
    m_main.NewIOModuleFromTaskPane();
}

void TfrmTaskPane::lblCeClick()
{
    m_main.actNewCEExecute();
}

void TfrmTaskPane::lblflashClick()
{
    m_main.mnuFlashClick();
}

void TfrmTaskPane::lblSaveClick()
{
    m_main.actSaveExecute();
}

void TfrmTaskPane::lblHelpClick()
{
    m_main.ShowOnlineHelp();
}

void TfrmTaskPane::chkShowClick()
{
    m_main.SetShowTask(chkShow->isChecked());
}

// A press on a free spot of the pane drags it, as a title bar would; a snapped pane stays.
void TfrmTaskPane::mousePressEvent(QMouseEvent* event)
{
    // Presses with other buttons, and any press on a snapped pane, go to QFrame as usual, so no
    // drag starts.
    if (event->button() != Qt::LeftButton || Snapped()) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // The grab point in pane co-ordinates, kept so the pane moves with the cursor instead of
    // jumping its corner to it.
    m_grab = event->position().toPoint();
    event->accept();
}

void TfrmTaskPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    // The cursor's position in the parent, less the grab offset: grabbed at (30, 5) with the
    // cursor at (400, 100) in the parent, the pane's corner goes to (370, 95), and
    // KeepInsideMainWindow then clamps it.
    move(mapToParent(event->position().toPoint()) - m_grab);
    KeepInsideMainWindow();
    event->accept();
}

void TfrmTaskPane::mouseReleaseEvent(QMouseEvent* event)
{
    // A release of any button ends a drag.
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

// Open at the right of the work area, the pane takes its own strip there: the navigator and
// the content list keep out from under it, so it covers none of the list's columns. Rolled up,
// snapped, closed or dragged away from the edge, it gives the strip back.
void TfrmTaskPane::keepWorkAreaClear()
{
    // When the navigator is gone or there is no parent, nothing changes, m_docked included.
    if (!m_work || !parentWidget())
        return;
    const bool rolledUp = height() <= RolledHeight;
    // Docked means shown, full size and with its right edge within 3 × 10 = 30 of the parent's:
    // with a parent 1000 wide, a 210-wide pane at x 770 gives 1010 ≥ 1000 and is docked; at x 700
    // it gives 940 and is not.
    m_docked = !isHidden() && !rolledUp && x() + width() + 3 * Margin >= parentWidget()->width();
    // A docked pane asks for its width plus 20 (230 here) as the work area's right margin;
    // otherwise it asks for none.
    const int room = m_docked ? width() + 2 * Margin : 0;
    // Only the right margin is ever set; the others are held at 0.
    if (m_work->contentsMargins().right() != room)
        m_work->setContentsMargins(0, 0, room, 0);
}

void TfrmTaskPane::moveEvent(QMoveEvent* event)
{
    // The base handler runs first, and Qt delivers these events after the geometry or hidden state
    // has changed, so the check sees the new state.
    QFrame::moveEvent(event);
    keepWorkAreaClear();
}

void TfrmTaskPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    keepWorkAreaClear();
}

void TfrmTaskPane::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    keepWorkAreaClear();
}

void TfrmTaskPane::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    keepWorkAreaClear();
}

// A docked pane stays at the right edge as the main window grows or shrinks.
bool TfrmTaskPane::eventFilter(QObject* watched, QEvent* event)
{
    // Only the parent's resize is acted on, and only while the pane is docked; a rolled-up pane,
    // snapped or not, is never docked and is not moved here.
    if (event->type() == QEvent::Resize && watched == parentWidget() && m_docked)
        move(parentWidget()->width() - width() - Margin, y());
    // The event is never consumed here, so the parent still gets its resize.
    return QFrame::eventFilter(watched, event);
}

} // namespace corvex
