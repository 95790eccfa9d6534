// Every window of the program at a glance: each is opened offscreen as the program opens it,
// over a small site, and walked once. A shown input control narrower or lower than it needs,
// lying outside its parent or over a shown sibling, a window larger than a 1366x768 screen or
// too narrow for its title, a number box too narrow for the number it shows, and a list or
// grid that cuts a column's title or its cells' text, or that hides columns a user types into
// (scrolled sideways, or wider than the grid) fails the test, naming the window and the control.
// The same walk checks that a screen reader can name every control, and that mnemonics
// reach the window's buttons and input boxes (and the main window's menus) with no letter twice.
//
// With CORVEX_GALLERY_DIR set, the same walk also writes a picture of every window into that
// folder (tools/gallery.sh), so people can look at the whole program in a minute.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/items/AddCommands.h"
#include "model/ItemKinds.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrSplash.h"
#include "app/shell/QrWhatNew.h"
#include "causeeffect/QrModeDlg.h"
#include "comms/DialUp.h"
#include "comms/QRNetFnd.h"
#include "comms/QRTrans.h"
#include "comms/QrDialing.h"
#include "comms/QrFlash.h"
#include "comms/QrPC.h"
#include "comms/QrPrimo.h"
#include "editors/QRSelPro.h"
#include "editors/QrHost.h"
#include "editors/QrNode.h"
#include "editors/QrQConf.h"
#include "editors/QrUpdate.h"
#include "model/MessageKind.h"
#include "model/NodeIdentityView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Clock.h"
#include "platform/Pump.h"
#include "reports/QrPrint.h"
#include "support/NavigatorSite.h"
#include "support/PanelSimSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/EmptyClipboard.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ScreenReader.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/AccessibilityHold.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/NumberBoxes.h"
#include "widgets/PromptService.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/QrSelNode.h"
#include "widgets/QrStrings.h"
#include "widgets/WindowPlacement.h"
#include "widgets/Qrinfo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStackedWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

constexpr int ScreenWidth = 1366;
constexpr int ScreenHeight = 768;

// ---- The walk ----------------------------------------------------------------------------------

bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// Controls whose inner widgets are their own business (spin and combo internals, the header
// and scroll bars of a list, the scroll buttons of a tab bar).
bool isLeaf(const QWidget* w)
{
    return isInput(w) || qobject_cast<const QTabBar*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

std::string describe(const QWidget* w)
{
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        text += " " + w->objectName().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        text += " \"" + button->text().toStdString() + "\"";
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            text += " in " + p->objectName().toStdString();
            break;
        }
    return text;
}

// The widget itself when it is an input control, else the first shown input inside it.
const QWidget* firstInput(const QWidget& w, const QWidget& window)
{
    if (isInput(&w))
        return &w;
    if (isLeaf(&w))
        return nullptr;
    for (const QWidget* child : w.findChildren<QWidget*>())
        if (!child->isWindow() && isInput(child) && child->isVisibleTo(&window))
            return child;
    return nullptr;
}

bool scrolled(const QWidget* w, const QWidget& window)
{
    for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Where a widget shows anything: a control its whole self, a panel the area inside the margins
// it keeps clear of its own content (a strip kept free for a floating pane, its frame).
QRect contentArea(const QWidget& w)
{
    return isInput(&w) ? w.geometry() : w.geometry().marginsRemoved(w.contentsMargins());
}

// Shows the window and lays every level out from the top, as a person's screen would.
void settle(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
    std::deque<QWidget*> queue{&window};
    while (!queue.empty()) {
        QWidget* w = queue.front();
        queue.pop_front();
        if (QLayout* layout = w->layout()) {
            layout->invalidate();
            layout->activate();
        }
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                queue.push_back(child);
    }
    QCoreApplication::processEvents();
}

// The title bar of a window manager: the title in a bold face a quarter larger than the
// window's own, centred between the window menu on one side and the minimise, maximise and
// close buttons on the other, so room for three buttons and a margin on either side.
int titleBarNeed(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    constexpr int ButtonsAndMargin = 3 * 30 + 16;
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 2 * ButtonsAndMargin;
}

// A number box shows its whole number: the text of its line is no wider than the line.
void numberBoxFaults(const QAbstractSpinBox& box, std::set<std::string>& faults)
{
    const QLineEdit* line = box.findChild<QLineEdit*>();
    if (!line || line->text().isEmpty())
        return;
    const QMargins margins = line->textMargins();
    // The line's own frame and the cursor take two pixels either side of the text.
    const int need = line->fontMetrics().horizontalAdvance(line->text()) + margins.left() + margins.right() + 4;
    if (line->width() < need)
        faults.insert(describe(&box) + " shows \"" + line->text().toStdString() + "\" in " +
                      std::to_string(line->width()) + " pixels, needs " + std::to_string(need));
}

// A list or grid shows each column's title whole, the text of its cells whole, and every
// column a user types into without scrolling sideways. A column kept at no width is not shown
// on purpose and is left alone.
void itemViewFaults(QAbstractItemView& view, std::set<std::string>& faults)
{
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(&view))
        header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(&view))
        header = table->horizontalHeader();
    const QAbstractItemModel* model = view.model();
    if (!header || !model)
        return;
    const int columns = model->columnCount(view.rootIndex());
    const int rows = model->rowCount(view.rootIndex());
    bool editable = false;
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column) || header->sectionSize(column) <= 0)
            continue;
        const int width = header->sectionSize(column);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        if (!header->isHidden() && !title.isEmpty() && width < header->sectionSizeHint(column))
            faults.insert(describe(&view) + " column \"" + title.toStdString() + "\" is " + std::to_string(width) +
                          " wide, its title needs " + std::to_string(header->sectionSizeHint(column)));
        const int cells = view.sizeHintForColumn(column);
        if (rows > 0 && width < cells)
            faults.insert(describe(&view) + " column " + std::to_string(column) + " \"" + title.toStdString() +
                          "\" is " + std::to_string(width) + " wide, its cells' text needs " + std::to_string(cells));
        for (int row = 0; row < std::min(rows, 50) && !editable; ++row)
            editable = view.editTriggers() != QAbstractItemView::NoEditTriggers &&
                       (model->flags(model->index(row, column, view.rootIndex())) & Qt::ItemIsEditable);
    }
    // A grid typed into shows every column at once: one that scrolls sideways while the user
    // types hides the columns that say which row is being typed into.
    if (editable) {
        if (header->offset() > 0)
            faults.insert(describe(&view) + " is scrolled " + std::to_string(header->offset()) +
                          " pixels sideways, its first columns out of sight");
        if (header->length() > view.viewport()->width())
            faults.insert(describe(&view) + " has columns " + std::to_string(header->length()) +
                          " wide in a grid showing " + std::to_string(view.viewport()->width()));
    }
}

std::vector<std::string> layoutFaults(QWidget& window)
{
    std::set<std::string> faults;
    // A maximised window takes whatever screen it is on; restored, it must fit the small one.
    const QSize size = window.isMaximized() ? window.normalGeometry().size() : window.size();
    if (size.width() > ScreenWidth || size.height() > ScreenHeight)
        faults.insert("window is " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                      ", larger than the screen");
    // The frame shows the title and its own buttons beside it; a frameless window has neither.
    // The main window's title names the open project's file with its whole path, as long as
    // that is: it is left to the window manager to shorten.
    const bool framed = !(window.windowFlags() & Qt::FramelessWindowHint) && !qobject_cast<QMainWindow*>(&window);
    const int titleWidth = titleBarNeed(window);
    if (framed && window.width() < titleWidth)
        faults.insert("window is " + std::to_string(window.width()) + " wide, its title \"" +
                      window.windowTitle().toStdString() + "\" needs " + std::to_string(titleWidth));
    std::deque<QWidget*> queue{&window};
    while (!queue.empty()) {
        QWidget* parent = queue.front();
        queue.pop_front();
        std::vector<QWidget*> shown;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isVisibleTo(&window))
                shown.push_back(child);
        for (QWidget* w : shown) {
            if (!isLeaf(w))
                queue.push_back(w);
            if (!isInput(w))
                continue;
            const QSize need = w->minimumSizeHint();
            if ((need.width() > 0 && w->width() < need.width()) || (need.height() > 0 && w->height() < need.height()))
                faults.insert(describe(w) + " is " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                              ", needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()));
            if (!scrolled(w, window) && !parent->rect().contains(w->geometry()))
                faults.insert(describe(w) + " lies outside its parent " + describe(parent));
            if (const auto* box = qobject_cast<const QAbstractSpinBox*>(w))
                numberBoxFaults(*box, faults);
            if (auto* view = qobject_cast<QAbstractItemView*>(w))
                itemViewFaults(*view, faults);
        }
        // A control covered by a sibling (or by a sibling of the panel it sits in, such as a
        // floating pane) cannot be read or reached.
        for (QWidget* w : shown) {
            const QWidget* input = firstInput(*w, window);
            if (!input)
                continue;
            for (QWidget* other : shown)
                if (other != w && contentArea(*w).intersects(contentArea(*other)))
                    faults.insert(describe(input) + " is overlapped by " + describe(other));
        }
    }
    return {faults.begin(), faults.end()};
}

// A window a command showed opens with its whole frame on the available area of its screen
// (before a window manager has drawn the frame, what it will draw is allowed for); and
// choosing each of its tabs, as a person does with the mouse, leaves the window's size as it
// was. The connection window's pages start exchanges: its rows of the table compare its pages.
std::vector<std::string> placeFaults(QWidget& window, bool placedByCommand)
{
    std::vector<std::string> faults;
    const QScreen* screen = window.screen();
    const QRect frame = window.geometry().marginsAdded(FrameMarginsFor(window));
    if (placedByCommand && screen && !screen->availableGeometry().contains(frame))
        faults.push_back("its frame " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                         std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                         " is not whole on the screen");
    if (qobject_cast<TfrmPC*>(&window))
        return faults;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window) || tabs->count() < 2)
            continue;
        QTabBar* bar = tabs->tabBar();
        const int first = tabs->currentIndex();
        const QSize before = window.size();
        auto choose = [&](int index) {
            const QRect rect = bar->tabRect(index);
            if (bar->rect().contains(rect.center()))
                QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
            else
                tabs->setCurrentIndex(index);
            QCoreApplication::processEvents();
        };
        for (int i = 0; i < tabs->count(); ++i) {
            if (!bar->isTabEnabled(i) || !bar->isTabVisible(i))
                continue;
            choose(i);
            if (window.size() != before)
                faults.push_back("choosing \"" + tabs->tabText(i).toStdString() + "\" of " + describe(tabs) +
                                 " makes it " + std::to_string(window.width()) + "x" +
                                 std::to_string(window.height()) + ", it opened " + std::to_string(before.width()) +
                                 "x" + std::to_string(before.height()));
        }
        choose(first);
    }
    return faults;
}

// ---- The table ---------------------------------------------------------------------------------

// The communication and report windows, made as the main window makes them, over simulated
// panels in process on a virtual clock (the connection window scans them when it is shown).
struct RoomWindows {
    explicit RoomWindows(TNetwork& network)
    {
        pc.SetPort(&port);
        pc.frmStrings = &strings;
        pc.InitSession(&network, 0, false, false, false);
        store.writePhoneBook({{"01632 960123", "Head office"}, {"01632 960456", "Warehouse"}});
        pc.frmDialer->SetStore(&store);
        flash.UsePort(&flashPort);
        print.SetReportFolder(files.file("report"));
    }
    // A page of the connection window, shown as the user finds it after the scan.
    QWidget* pcPage(QWidget* page)
    {
        if (pc.isHidden())
            pc.show();
        pc.pgcPCConnect->setCurrentWidget(page);
        return &pc;
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    sim::PanelSim flashPanel{{}, 115200};
    sim::PipePort flashPort{flashPanel, clock};
    TempDir files;
    SettingsStore store{QString::fromStdString(files.file("settings.ini"))};
    TfrmStrings strings;
    TfrmPC pc;
    TfrmFlash flash;
    TfrmPrimo primo;
    TfrmPrint print;
    TfrmLoad pleaseWait;
    TfrmProgress progress;
    TfrmInfo infoTip;
    TfrmSelectProtocol protocols;
    TfrmModeDlg modes;
    TfrmQConfReplace replace;
    TfrmUpdate update;
    TfrmSplash splash;
    TfrmWhatNew whatNew;
};

// What a row of the table reaches: the main window, the size it first came up at, and the
// communication and report windows.
struct Walk {
    TfrmMain& main;
    QSize firstSize;
    RoomWindows& rooms;
};

// How a window of the table is reached: a command of the main window that shows it modally
// (its class named), or a window handed over as it is.
struct WindowCase {
    const char* Name;
    const char* SelectLetter;   // the first navigator node with this key letter is selected ("" none)
    const char* DialogClass;    // the modal window the command shows; nullptr: Open hands one over
    std::function<QWidget*(Walk&)> Open;
    // The page the user turns to before looking (none: the window as it opens).
    std::function<void(QWidget&)> Page = {};
};

const std::vector<WindowCase>& windowTable()
{
    static const std::vector<WindowCase> table = {
        {"Main window", "C", nullptr,
         [](Walk& w) -> QWidget* {
             // At the size it first comes up at, a loop's devices listed, the task pane shown.
             w.main.resize(w.firstSize);
             if (!w.main.mnuTaskPane->isChecked())
                 w.main.mnuTaskPane->trigger();
             return &w.main;
         }},
        {"Site details", "", "TfrmEditSite", [](Walk& w) { w.main.mnuSiteDetailsClick(); return nullptr; }},
        {"Panel editor", "B", "TfrmNode", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Panel editor, times page", "B", "TfrmNode", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; },
         [](QWidget& window) {
             auto& node = dynamic_cast<TfrmNode&>(window);
             node.pgcPanelSettings->setCurrentWidget(node.tabDayNight);
         }},
        {"LCD repeater editor", "B:L", "TfrmNode", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Device editor", "E", "TfrmEdit", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"I/O channel editor", "I", "TfrmEdit", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Panel point editor", "p", "TfrmEdit", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Modem", "q", "TfrmModem", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"I/O module editor", "H", "TfrmIOModule", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Local I/O editor", "o", "TfrmEditLIO", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"New device", "C", "TfrmDevice", [](Walk& w) { w.main.actNewDevice->trigger(); return nullptr; }},
        {"New I/O module", "B", "TfrmNAC", [](Walk& w) { w.main.actNewIOModule->trigger(); return nullptr; }},
        {"Change device type", "D:free", "TfrmDevice", [](Walk& w) { w.main.actChangeDevType->trigger(); return nullptr; }},
        {"Change address", "D:free", "TfrmSelNode", [](Walk& w) { w.main.mnuMoveDevice->trigger(); return nullptr; }},
        {"Quick config", "B", "TfrmQConf", [](Walk& w) { w.main.actQuickConfigExecute(); return nullptr; }},
        {"Zone manager", "B", "TfrmZone", [](Walk& w) { w.main.mnuZoneManagerClick(); return nullptr; }},
        {"Sensitivity manager", "C", "TfrmSens", [](Walk& w) { w.main.mnuSensClick(); return nullptr; }},
        {"Loop manager", "C", "TfrmLoops", [](Walk& w) { w.main.cmdLoopMgrClick(); return nullptr; }},
        {"Action wizard", "G", "TfrmCEActionWiz", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Disablement wizard", "F", "TfrmCEDis", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Test mode wizard", "g:last", "TfrmCETestWiz", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Group wizard", "y", "TfrmGroup", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Area wizard", "x", "TfrmArea", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Mode change wizard", "1", "TfrmCEMode", [](Walk& w) { w.main.actEdit->trigger(); return nullptr; }},
        {"Cause and effect summary", "", "TfrmCETotal", [](Walk& w) { w.main.mnuCESummaryClick(); return nullptr; }},
        {"Action messages", "", "TfrmActMsg", [](Walk& w) { w.main.mnuActionMessage->trigger(); return nullptr; }},
        {"Options", "", "TfrmOptions", [](Walk& w) { w.main.mnuOptionsClick(); return nullptr; }},
        {"About", "", "TfrmAboutBox", [](Walk& w) { w.main.mnuAboutClick(); return nullptr; }},
        {"Search for files", "", "TfrmSearch", [](Walk& w) { w.main.mnuSearchforFilesClick(); return nullptr; }},
        {"Start dialog", "", "TfrmNew",
         [](Walk& w) {
             // A recent project of a name as long as people give them.
             const std::string site = w.main.GetNetwork().ProjectPath;
             const std::string recent = site.substr(0, site.find_last_of('/') + 1) + "Northfield Warehouse 2.qsn";
             std::error_code ec;
             std::filesystem::copy_file(site, recent, std::filesystem::copy_options::overwrite_existing, ec);
             w.main.Store().addRecentFile(recent, "");
             w.main.mnuNewConfigClick();
             return nullptr;
         }},
        {"Message box", "", nullptr,
         [](Walk& walk) -> QWidget* {
             TfrmMain& w = walk.main;
             // Owned by the main window from here on.
             QMessageBox* box = MakePromptBox(MessageKind::Information, QStringLiteral("Enter a Unique Name"), &w).release();
             box->setStandardButtons(QMessageBox::Ok);
             return box;
         }},
        {"Select panel", "", nullptr,
         [](Walk& walk) -> QWidget* {
             TfrmMain& w = walk.main;
             w.frmSelNode->FillPanels(w.GetNetwork(), true);
             return w.frmSelNode;
         }},
        {"Base sounder hosts", "", nullptr,
         [](Walk& walk) -> QWidget* {
             TfrmMain& w = walk.main;
             TfrmHost* hosts = w.Adds().frmHost;
             hosts->ClearCandidates();
             hosts->AddCandidate(78, 65, 11, "Stairs", "Photoelectric Monitor XPlorer", 12, 9);
             hosts->AddCandidate(78, 66, 12, "Lobby", "Heat Monitor XPlorer", 2, 30);
             return hosts;
         }},
        {"Communications, transfer page", "", nullptr, [](Walk& w) { return w.rooms.pcPage(w.rooms.pc.tabTransfer); }},
        {"Communications, virtual panel page", "", nullptr,
         [](Walk& w) { return w.rooms.pcPage(w.rooms.pc.tabVirtualPanel); }},
        {"Communications, event log page", "", nullptr, [](Walk& w) { return w.rooms.pcPage(w.rooms.pc.tabEventLog); }},
        {"Communications, analogue values page", "", nullptr,
         [](Walk& w) { return w.rooms.pcPage(w.rooms.pc.tabAnalog); }},
        {"Communications, monitor page", "", nullptr, [](Walk& w) { return w.rooms.pcPage(w.rooms.pc.tabMonitor); }},
        {"Transfer progress", "", nullptr,
         [](Walk& w) -> QWidget* {
             TfrmTrans& progress = *w.rooms.pc.frmTrans;
             progress.setWindowTitle(QStringLiteral("Syncronization Process, Panel Code : 4.90"));
             progress.SetPanelAddress(1);
             progress.SetDirection(QStringLiteral("Panel"), QStringLiteral("Computer"));
             progress.SetMessage(QStringLiteral("Loop 1 Devices"));
             progress.ResetProgress(40);
             for (int i = 0; i < 15; ++i)
                 progress.StepProgress();
             return &progress;
         }},
        {"Panel search", "", nullptr,
         [](Walk& w) -> QWidget* {
             // Found panels are listed while the search runs: the window is open first.
             TfrmNetFnd& search = *w.rooms.pc.frmNetFnd;
             search.show();
             search.SetSearchAddress(7);
             for (const int32_t address : {1, 2, 5})
                 search.AddFoundPanel(address);
             return &search;
         }},
        {"Dial-up", "", nullptr,
         [](Walk& w) -> QWidget* {
             TfrmDialer& dialer = *w.rooms.pc.frmDialer;
             dialer.SetModemListShown(true);
             dialer.lstvwModem->clear();
             for (const ModemPanel& panel : ModemPanels(w.main.GetNetwork())) {
                 auto* item = new QTreeWidgetItem(dialer.lstvwModem);
                 item->setText(0, QString::fromStdString(ModemPanelCaption(panel)));
                 item->setText(1, QString::fromStdString(panel.Number));
             }
             dialer.lstvwModem->setCurrentItem(dialer.lstvwModem->topLevelItem(0));
             return &dialer;
         }},
        {"Firmware flash", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.flash; }},
        {"Single-panel transfer", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.primo; }},
        {"Please wait", "", nullptr,
         [](Walk& w) -> QWidget* {
             w.rooms.pleaseWait.ShowStep(QStringLiteral("Opening Configuration"), QStringLiteral("Site.qsv"));
             return &w.rooms.pleaseWait;
         }},
        {"Progress", "", nullptr,
         [](Walk& w) -> QWidget* {
             w.rooms.progress.SetMessage(QStringLiteral("Filling the list of devices"));
             w.rooms.progress.SetRange(100, 0);
             w.rooms.progress.SetPosition(40);
             return &w.rooms.progress;
         }},
        {"Information tip", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.infoTip; }},
        {"Select protocol", "", nullptr,
         [](Walk& w) -> QWidget* {
             w.rooms.protocols.ShowLoopProtocols();
             return &w.rooms.protocols;
         }},
        {"Sensor modes", "", nullptr,
         [](Walk& w) -> QWidget* {
             w.rooms.modes.SetupModeDialog(QStringLiteral("01 - Main Panel"), 1, 1, 4, true, false, 1, 100, 2, 200,
                                           std::vector<std::string>{"2", "3", "4"});
             return &w.rooms.modes;
         }},
        {"Quick config replace", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.replace; }},
        {"Update", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.update; }},
        {"Splash", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.splash; }},
        {"What's new", "", nullptr, [](Walk& w) -> QWidget* { return &w.rooms.whatNew; }},
        {"Report", "", nullptr,
         [](Walk& w) -> QWidget* {
             TNetwork& network = w.main.GetNetwork();
             TfrmPrint& print = w.rooms.print;
             print.PrepareNodeReport(network, network.Nodes->NumberOfAddress(1));
             print.CheckLastEntries(3);
             EXPECT_TRUE(print.BuildReport());
             return &print;
         }},
    };
    return table;
}

// The device the walk adds to the 'A' panel's loop: used by no entry, carrying nothing.
constexpr int16_t FreePanelAddress = 9;
constexpr int32_t FreeDeviceAddress = 50;

// The first navigator item whose key starts with letter ("B:L": the display-only panel,
// "D:free": the walk's own free device).
QTreeWidgetItem* firstItemOf(TfrmMain& window, const std::string& wanted)
{
    if (wanted == "D:free") {
        TNetNode& nodes = *window.GetNetwork().Nodes;
        const int32_t panel = nodes.PanelOfAddress(FreePanelAddress);
        const std::optional<int32_t> loop = panel >= 0 ? nodes.Loops->FirstLoopOf(panel) : std::nullopt;
        const std::optional<int32_t> device = loop ? nodes.Loops->Devices->DeviceAt(*loop, FreeDeviceAddress) : std::nullopt;
        if (!device)
            return nullptr;
        return window.TreeItemOfKey(MakeItemKey('D', *device));
    }
    const char letter = wanted.front();
    std::deque<QTreeWidgetItem*> queue;
    for (int i = 0; i < window.TreeView->topLevelItemCount(); ++i)
        queue.push_back(window.TreeView->topLevelItem(i));
    std::vector<QTreeWidgetItem*> found;
    while (!queue.empty()) {
        QTreeWidgetItem* item = queue.front();
        queue.pop_front();
        const std::string key = item->data(0, TfrmMain::ItemKeyRole).toString().toStdString();
        if (!key.empty() && key.front() == letter)
            found.push_back(item);
        // The view makes a node's child items when it is first unfolded.
        for (int i = 0; i < Expanded(item)->childCount(); ++i)
            queue.push_back(item->child(i));
    }
    if (wanted == std::string(1, letter) + ":last")
        return found.empty() ? nullptr : found.back();
    if (wanted.size() > 2) {
        // A panel of the given protocol letter.
        TNetNode& nodes = *window.GetNetwork().Nodes;
        for (QTreeWidgetItem* item : found) {
            const int64_t record = ItemKeyRecord(item->data(0, TfrmMain::ItemKeyRole).toString().toStdString());
            const std::optional<NodeIdentityRecord> panel = record >= 0 ? nodes.IdentityAt(static_cast<int32_t>(record)) : std::nullopt;
            if (panel && panel->GetProtocol() == wanted.back())
                return item;
        }
        return nullptr;
    }
    return found.empty() ? nullptr : found.front();
}

// The accessibility updates the program sends, as a screen reader's bus would carry them: the
// walk counts those of each window from the command that opens it until it is laid out.
struct OpeningUpdates {
    std::map<std::string, int> ByKind; // "NameChanged of QComboBox" and so on
    int Total = 0;
};
OpeningUpdates g_openingUpdates;

void countUpdate(QAccessibleEvent* event)
{
    const QObject* object = event->object();
    // A control shown or hidden with its page says only that it is showing, which a reader
    // passes over; a progress bar's steps a reader paces by itself. What floods a reader is
    // the rest: names, values, texts, selections and states changing.
    if (event->type() == QAccessible::ObjectShow || event->type() == QAccessible::ObjectHide ||
        (event->type() == QAccessible::ValueChanged && qobject_cast<const QProgressBar*>(object)))
        return;
    std::string kind = std::to_string(static_cast<int>(event->type()));
    if (const QMetaEnum e = QMetaEnum::fromType<QAccessible::Event>(); e.isValid())
        if (const char* key = e.valueToKey(event->type()))
            kind = key;
    kind += " of ";
    kind += object ? object->metaObject()->className() : "?";
    ++g_openingUpdates.ByKind[kind];
    ++g_openingUpdates.Total;
}

// Listens as a screen reader does for its lifetime (the controls send their updates only while
// one listens), then puts the previous handler back.
struct UpdateCounter {
    UpdateCounter() : Previous(QAccessible::installUpdateHandler(countUpdate)), WasActive(QAccessible::isActive())
    {
        SetScreenReaderListening(true);
        // The program's hold stays in front of the count, as it stands in front of the bus.
        InstallUnshownWindowHold();
        g_openingUpdates = {};
    }
    ~UpdateCounter()
    {
        SetScreenReaderListening(WasActive);
        QAccessible::installUpdateHandler(Previous);
        if (Previous)
            InstallUnshownWindowHold();
    }
    UpdateCounter(const UpdateCounter&) = delete;
    UpdateCounter& operator=(const UpdateCounter&) = delete;
    QAccessible::UpdateHandler Previous;
    bool WasActive;
};

using Visit = std::function<void(const WindowCase&, QWidget&)>;

// Opens every window of the table over the small site and hands each, laid out, to visit.
void walkEveryWindow(const Visit& visit)
{
    MainWindowBench bench;
    TfrmMain& window = bench.openShown("Site.qsn", [](TNetwork& network) {
        BuildNavigatorSite(network);
        std::vector<int32_t> loops;
        const int32_t panel = AddPanel(network, "Annexe", "A", 1, FreePanelAddress, &loops);
        network.Nodes->AddDevice(panel, loops.at(0), 29, FreeDeviceAddress, 1, "Store");
    });
    ASSERT_TRUE(window.Project().IsOpen());
    RoomWindows rooms(window.GetNetwork());
    Walk walk{window, window.size(), rooms};
    const UpdateCounter counter;
    const QSize walkSize(1280, 720);
    window.resize(walkSize);
    for (const WindowCase& c : windowTable()) {
        SCOPED_TRACE(c.Name);
        // Nothing to save: no command asks first.
        window.SetModified(false);
        if (*c.SelectLetter) {
            QTreeWidgetItem* item = firstItemOf(window, c.SelectLetter);
            if (!item) {
                ADD_FAILURE() << c.Name << ": no node " << c.SelectLetter;
                continue;
            }
            window.TreeView->setCurrentItem(item);
        }
        g_openingUpdates = {};
        if (!c.DialogClass) {
            QWidget* shown = c.Open(walk);
            if (!shown) {
                ADD_FAILURE() << c.Name << ": nothing to show";
                continue;
            }
            settle(*shown);
            visit(c, *shown);
            if (shown != &window)
                shown->hide();
            else
                window.resize(walkSize);
            continue;
        }
        bool visited = false;
        {
            const QString wanted = QString::fromLatin1(c.DialogClass);
            ModalHookOverride hook([&](QDialog& dialog) {
                const QString name = QString::fromLatin1(dialog.metaObject()->className());
                if (!visited && (name == wanted || name.endsWith(QStringLiteral("::") + wanted))) {
                    visited = true;
                    dialog.setResult(QDialog::Rejected);
                    if (c.Page)
                        c.Page(dialog);
                    settle(dialog);
                    visit(c, dialog);
                }
                dialog.reject();
                dialog.hide();
                return static_cast<int>(QDialog::Rejected);
            });
            c.Open(walk);
        }
        EXPECT_TRUE(visited) << c.Name << ": the command showed no " << c.DialogClass << "; prompts: "
                             << bench.prompts.last().toStdString();
        bench.prompts.clear();
    }
}

std::string fileNameOf(const char* name)
{
    std::string file;
    for (const char* p = name; *p; ++p)
        file += std::isalnum(static_cast<unsigned char>(*p)) ? static_cast<char>(std::tolower(*p)) : '-';
    return file + ".png";
}

// ---- Keyboard and screen reader ----------------------------------------------------------------

// A control a person operates, as a screen reader meets it: its parts (the edit box of a spin
// box, the header of a list, the scroll buttons of a tab bar) are the control's own business.
bool isOperated(const QWidget& w, const QWidget& window)
{
    if (qobject_cast<const QScrollBar*>(&w))
        return false;
    if (!isInput(&w) && !qobject_cast<const QTextEdit*>(&w) && !qobject_cast<const QPlainTextEdit*>(&w) &&
        !qobject_cast<const QAbstractSlider*>(&w))
        return false;
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (isLeaf(p) || qobject_cast<const QLineEdit*>(p))
            return false;
    return true;
}

std::vector<QWidget*> shownControls(QWidget& window)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!w->isWindow() && w->isVisibleTo(&window) && isOperated(*w, window))
            controls.push_back(w);
    return controls;
}

QString spokenName(QWidget& w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// The letter after a single '&' (lower case), or 0.
char16_t mnemonicIn(const QString& text)
{
    const QString head = text.section(QLatin1Char('\t'), 0, 0);
    for (qsizetype i = 0; i + 1 < head.size(); ++i)
        if (head[i] == QLatin1Char('&')) {
            if (head[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return head[i + 1].toLower().unicode();
        }
    return 0;
}

// What carries a mnemonic in one window or menu: its text and how the fault names it.
struct Carrier {
    QString Text;
    std::string Name;
};

// Two carriers with one letter, and carriers with none although a letter of their text was
// free (not taken by a shown carrier, nor by a hidden one that may be shown with them): both
// leave a person reaching for the mouse.
std::vector<std::string> mnemonicFaults(const std::vector<Carrier>& carriers, std::set<char16_t> hidden = {})
{
    std::vector<std::string> faults;
    std::map<char16_t, std::string> owner;
    for (const Carrier& c : carriers)
        if (const char16_t letter = mnemonicIn(c.Text)) {
            const auto [it, fresh] = owner.emplace(letter, c.Name);
            if (!fresh)
                faults.push_back(c.Name + " and " + it->second + " share the mnemonic '" +
                                 QString(QChar(letter)).toStdString() + "'");
        }
    for (const Carrier& c : carriers) {
        if (mnemonicIn(c.Text))
            continue;
        for (const QChar ch : c.Text)
            if (ch.unicode() < 128 && ch.isLetterOrNumber() && !owner.count(ch.toLower().unicode()) &&
                !hidden.count(ch.toLower().unicode())) {
                faults.push_back(c.Name + " has no mnemonic, though '" + QString(ch).toStdString() + "' is free");
                break;
            }
    }
    return faults;
}

// A tool bar's button shows its action's words; the action is reached through the menus.
bool followsAction(const QWidget& w)
{
    const auto* tool = qobject_cast<const QToolButton*>(&w);
    return tool && tool->defaultAction();
}

// Letters held by buttons of the window that are not shown now.
std::set<char16_t> hiddenLetters(QWidget& window)
{
    std::set<char16_t> letters;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->window() == &window && !button->isVisibleTo(&window))
            if (const char16_t letter = mnemonicIn(button->text()))
                letters.insert(letter);
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() && label->window() == &window && !label->isVisibleTo(&window))
            if (const char16_t letter = mnemonicIn(label->text()))
                letters.insert(letter);
    return letters;
}

std::vector<Carrier> windowCarriers(QWidget& window)
{
    std::vector<Carrier> carriers;
    for (QWidget* w : shownControls(window))
        if (const auto* button = qobject_cast<const QAbstractButton*>(w);
            button && !button->text().trimmed().isEmpty() && !followsAction(*w))
            carriers.push_back({button->text(), describe(w)});
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(&window) && label->window() == &window)
            carriers.push_back({label->text(), "label \"" + label->text().toStdString() + "\""});
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->isVisibleTo(&window) && mnemonicIn(group->title()))
            carriers.push_back({group->title(), "group \"" + group->title().toStdString() + "\""});
    for (QTabBar* bar : window.findChildren<QTabBar*>())
        if (bar->isVisibleTo(&window))
            for (int i = 0; i < bar->count(); ++i)
                if (mnemonicIn(bar->tabText(i)))
                    carriers.push_back({bar->tabText(i), "tab \"" + bar->tabText(i).toStdString() + "\""});
    if (auto* main = qobject_cast<QMainWindow*>(&window); main && main->menuBar())
        for (QAction* action : main->menuBar()->actions())
            if (action->isVisible())
                carriers.push_back({action->text(), "menu \"" + action->text().toStdString() + "\""});
    return carriers;
}

// A menu as the user opens it, and every menu within it.
void checkMenu(QMenu& menu, const std::string& path, std::vector<std::string>& faults)
{
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    std::vector<Carrier> carriers;
    std::vector<QMenu*> submenus;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
            continue;
        carriers.push_back({action->text(), path + " > \"" + action->text().toStdString() + "\""});
        if (action->menu())
            submenus.push_back(action->menu());
    }
    menu.hide();
    for (const std::string& fault : mnemonicFaults(carriers))
        faults.push_back(fault);
    for (QMenu* submenu : submenus)
        checkMenu(*submenu, path + " > " + WithoutMnemonic(submenu->title()).toStdString(), faults);
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// Controls a screen reader cannot name.
std::vector<std::string> nameFaults(QWidget& window)
{
    std::vector<std::string> faults;
    for (QWidget* w : shownControls(window))
        if (spokenName(*w).isEmpty())
            faults.push_back(describe(w) + " has no accessible name");
    return faults;
}

// Mnemonics of the window's controls and, for the main window, of every menu.
std::vector<std::string> keyboardFaults(QWidget& window)
{
    std::vector<std::string> faults = mnemonicFaults(windowCarriers(window), hiddenLetters(window));
    if (auto* main = qobject_cast<QMainWindow*>(&window); main && main->menuBar())
        for (QAction* action : main->menuBar()->actions())
            if (action->menu() && action->isVisible())
                checkMenu(*action->menu(), WithoutMnemonic(action->text()).toStdString(), faults);
    return faults;
}

// ---- As a screen reader walks it -----------------------------------------------------------------

// What is wrong with a name a listener hears for a control they can reach; empty when nothing.
std::string unusableName(const QString& heard, const QWidget& window, bool showsItsName)
{
    const QString name = heard.trimmed();
    if (name.isEmpty())
        return "has no name";
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
        return "is named only \"" + name.toStdString() + "\"";
    if (name == WithoutMnemonic(window.windowTitle()).trimmed() && !showsItsName)
        return "is named after its window";
    if (name.contains(QLatin1Char('\t')))
        return "is named with its short cut \"" + QString(name).replace(QLatin1Char('\t'), QStringLiteral("\\t")).toStdString() + "\"";
    return {};
}

std::string roleName(QAccessible::Role role)
{
    return std::to_string(static_cast<int>(role));
}

// What a listener hears a control called: its name; for a combo box, which this desktop names
// by its current text, the label that labels it.
QString heardName(QAccessibleInterface& face)
{
    // A combo box's label, when one labels it.
    if (face.role() != QAccessible::ComboBox)
        return face.text(QAccessible::Name).trimmed();
    QStringList labels;
    for (const auto& [label, relation] : face.relations(QAccessible::Label))
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            labels << label->text(QAccessible::Name).trimmed();
    return labels.isEmpty() ? face.text(QAccessible::Name).trimmed() : labels.join(QLatin1Char(' '));
}

std::string spoken(QAccessibleInterface& face)
{
    std::string text = "\"" + heardName(face).toStdString() + "\" (role " + roleName(face.role());
    if (const auto* w = qobject_cast<const QWidget*>(face.object()))
        text += ", " + describe(w);
    return text + ")";
}

// The value a number box shows, as the number it stands for; none when its text is no number.
std::optional<double> shownNumber(const QAbstractSpinBox& box)
{
    bool ok = false;
    const double value = box.locale().toDouble(box.text().trimmed(), &ok);
    if (ok)
        return value;
    const double plain = box.text().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(plain) : std::nullopt;
}

struct ReaderWalk {
    const QWidget& window;
    std::vector<std::string>& faults;
    struct Heard {
        std::string Said;
        const QObject* Label;
    };
    // Every control a listener can reach, by role and what they hear on the way to it.
    std::map<std::string, Heard> heard;

    void visit(QAccessibleInterface& face, const std::string& context)
    {
        const QAccessible::State state = face.state();
        if (state.invisible)
            return;
        auto* widget = qobject_cast<QWidget*>(face.object());
        if (widget && widget != &window && !widget->isVisibleTo(&window)) {
            faults.push_back(spoken(face) + " is offered but not shown");
            return;
        }
        const QString name = heardName(face);
        if (state.focusable && widget != &window) {
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            const bool showsItsName = button && WithoutMnemonic(button->text()).trimmed() == name;
            if (const std::string fault = unusableName(name, window, showsItsName); !fault.empty())
                faults.push_back(spoken(face) + " " + fault);
            else {
                // Boxes that one label names together (the digits of a code) are heard as parts
                // of one field, the label first; a box's tip, read after it, tells boxes apart.
                const QObject* label = nullptr;
                QString tip;
                if (face.role() == QAccessible::ComboBox) {
                    for (const auto& [labelFace, relation] : face.relations(QAccessible::Label))
                        if (labelFace)
                            label = labelFace->object();
                    tip = face.text(QAccessible::Description);
                }
                const std::string key =
                    roleName(face.role()) + "|" + context + "|" + name.toStdString() + "|" + tip.toStdString();
                const auto [it, fresh] = heard.emplace(key, Heard{spoken(face), label});
                if (!fresh && (!label || label != it->second.Label))
                    faults.push_back(spoken(face) + " sounds the same as " + it->second.Said);
            }
        }
        if (QAccessibleValueInterface* value = face.valueInterface())
            if (const auto* box = qobject_cast<const QAbstractSpinBox*>(widget))
                if (const std::optional<double> shown = shownNumber(*box);
                    shown && value->currentValue().toDouble() != *shown)
                    faults.push_back(spoken(face) + " tells the value " + value->currentValue().toString().toStdString() +
                                     " while it shows \"" + box->text().toStdString() + "\"");
        if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < face.childCount() && i < bar->count(); ++i)
                if (QAccessibleInterface* tab = face.child(i); tab && !bar->isTabVisible(i) && !tab->state().invisible)
                    faults.push_back("tab \"" + bar->tabText(i).toStdString() + "\" of " + describe(bar) +
                                     " is offered but hidden");
            return;
        }
        // A list, a box's parts, a menu: the control answers for what is inside it.
        if (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QMenu*>(widget))
            return;
        const std::string inner = widget == &window || name.isEmpty() ? context : context + "/" + name.toStdString();
        for (int i = 0; i < face.childCount(); ++i)
            if (QAccessibleInterface* child = face.child(i))
                visit(*child, inner);
    }
};

// A menu item is read by its words; its short cut is read as a short cut.
void menuNameFaults(QWidget& window, std::vector<std::string>& faults)
{
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; face && i < face->childCount(); ++i)
            if (QAccessibleInterface* item = face->child(i);
                item && item->text(QAccessible::Name).contains(QLatin1Char('\t')))
                faults.push_back("menu item " + spoken(*item) + " is named with its short cut");
    }
}

// What a screen reader meets in the window: controls a listener can reach without a name
// they can use, or two that sound the same; a number box telling another number than it shows;
// an object offered that is not on the screen (a hidden tab, a page behind it).
std::vector<std::string> readerFaults(QWidget& window)
{
    std::vector<std::string> faults;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    if (!face)
        return {"the window has no accessible interface"};
    ReaderWalk walk{window, faults, {}};
    walk.visit(*face, {});
    menuNameFaults(window, faults);
    return faults;
}

// ---- The keyboard alone ----------------------------------------------------------------------

// A Tab stop as a person meets it: the titled box it stands in, then what it is called.
std::string stopName(QWidget& w)
{
    std::string text;
    for (const QWidget* p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(p); group && !group->title().isEmpty()) {
            text = WithoutMnemonic(group->title()).toStdString() + "/";
            break;
        }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&w);
    const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
    return text + (name.isEmpty() ? w.metaObject()->className() : name.toStdString());
}

// Where the focus is when the window opens, then each stop Tab reaches, once round.
std::vector<std::string> tabStops(QWidget& window)
{
    std::vector<std::string> stops;
    QWidget* first = window.focusWidget();
    stops.push_back(first ? stopName(*first) : std::string("(nothing)"));
    if (!first)
        return stops;
    for (int step = 0; step < 150; ++step) {
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QWidget* now = window.focusWidget();
        if (!now || now == first)
            break;
        stops.push_back(stopName(*now));
    }
    return stops;
}

// ---- One walk for every check ------------------------------------------------------------------

// What each rule found wrong in one window of the table.
struct WindowFaults {
    std::string Name;
    std::vector<std::string> Layout;
    std::vector<std::string> Names;
    std::vector<std::string> Mnemonics;
    std::vector<std::string> Reader;
    std::vector<std::string> TabStops; // the first focus, then each stop of Tab
    std::vector<std::string> Flood;    // too many accessibility updates as it opened
    std::vector<std::string> Place;    // off its screen, or changing size across its own tabs
    QSize Size;                        // as it opened
    std::vector<std::string> Paste;    // a text control changed by a paste of nothing
    std::vector<std::string> Numbers;  // a list of numbers that did not choose a number typed on it
    std::vector<std::string> NumberLists; // the lists of numbers the window shows, by name
};

// Every list of numbers the window shows takes a number typed on it in each form a number box
// takes: "+7" and "07" choose the entry 7 (the list's greatest where 7 is none), from another
// entry, as the user types it after moving onto the list, on whichever page of the window holds
// it. Each list is put back as it was.
std::vector<std::string> typedNumberFaults(QWidget& window, std::vector<std::string>& lists)
{
    std::vector<std::string> faults;
    // The program's clock, which tells the lists when a key came.
    VirtualClock clock;
    const PumpClockOverride useClock(AppPump(), clock);
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        if (!IsNumberList(*list) || !list->isEnabled() || list->count() < 2)
            continue;
        for (QWidget* w = list; w && w != &window; w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()); stack && stack->indexOf(w) >= 0) {
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
                else if (!tabs)
                    stack->setCurrentWidget(w);
            }
        if (!list->isVisibleTo(&window))
            continue;
        const std::string name = spokenName(*list).toStdString();
        lists.push_back(name);
        int target = list->count() - 1;
        for (int i = 0; i < list->count(); ++i)
            if (ParseTypedNumber(list->itemText(i).toStdString()) == 7)
                target = i;
        const int32_t number = *ParseTypedNumber(list->itemText(target).toStdString());
        if (number < 0)
            continue;
        const int was = list->currentIndex();
        for (const QString& typed : {QStringLiteral("+%1").arg(number), QStringLiteral("0%1").arg(number)}) {
            // Each form in a visit of its own, as from another control, typed a while after the
            // one before (by the program's clock: a window the walk shows need not be active, and
            // then no focus change tells the list a new number starts).
            list->setCurrentIndex(target == 0 ? 1 : 0);
            list->clearFocus();
            list->setFocus(Qt::TabFocusReason);
            clock.advanceMs(QApplication::keyboardInputInterval() + 1);
            for (const QChar ch : typed) {
                const int code = ch == QLatin1Char('+') ? Qt::Key_Plus : Qt::Key_0 + ch.digitValue();
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(type, code, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(list, &key);
                }
            }
            if (list->currentIndex() != target)
                faults.push_back(name + " chose \"" + list->currentText().toStdString() + "\" for \"" +
                                 typed.toStdString() + "\"");
        }
        list->setCurrentIndex(was);
    }
    return faults;
}

// A screen reader falls silent under a flood of updates: a window opens with a handful (its
// own showing, the focus, a page's selection, a progress message), not one for each value it
// was filled with. The connection window's opening holds a whole search of the network, told
// at each tenth of the way.
constexpr int HandfulOfUpdates = 40;

// The connection window's opening holds a whole session's start: the network search with its
// own search window, the lists it fills and the page the walk turns to.
constexpr int SessionOpeningUpdates = 60;

std::vector<std::string> floodFaults(const OpeningUpdates& opening, bool opensASession)
{
    if (opening.Total <= (opensASession ? SessionOpeningUpdates : HandfulOfUpdates))
        return {};
    std::vector<std::string> faults{std::to_string(opening.Total) + " accessibility updates as it opened"};
    for (const auto& [kind, count] : opening.ByKind)
        faults.push_back(std::to_string(count) + " " + kind);
    return faults;
}

// Opening every window takes most of the time of these checks, and looking changes nothing a
// later look would see, so one walk serves them all: each window is checked under every rule
// while it is open, and each test then tells what its own rule found. A failure of the walk
// itself (a window it could not reach) is kept and told by every test, as each walked alone.
struct WalkFindings {
    std::vector<WindowFaults> Windows;
    std::vector<::testing::TestPartResult> WalkFailures;
};

const WalkFindings& sharedWalk()
{
    static const WalkFindings findings = [] {
        WalkFindings found;
        const QString gallery = qEnvironmentVariable("CORVEX_GALLERY_DIR");
        if (!gallery.isEmpty())
            QDir().mkpath(gallery);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
            walkEveryWindow([&](const WindowCase& c, QWidget& w) {
                const OpeningUpdates opening = g_openingUpdates;
                WindowFaults faults{c.Name, layoutFaults(w), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
                faults.Flood = floodFaults(opening, std::string_view(c.Name).rfind("Communications", 0) == 0);
                if (!gallery.isEmpty()) {
                    const QString file = QDir(gallery).filePath(QString::fromStdString(fileNameOf(c.Name)));
                    if (!w.grab().save(file, "PNG"))
                        faults.Layout.push_back("its picture could not be saved as " + file.toStdString());
                }
                faults.Names = nameFaults(w);
                faults.Mnemonics = keyboardFaults(w);
                faults.Reader = readerFaults(w);
                faults.TabStops = tabStops(w);
                faults.Size = w.size();
                faults.Place = placeFaults(w, c.DialogClass != nullptr);
                // Last: it moves the focus and presses keys.
                faults.Paste = EmptyPasteFaults(w);
                faults.Numbers = typedNumberFaults(w, faults.NumberLists);
                found.Windows.push_back(std::move(faults));
            });
        }
        for (int i = 0; i < failures.size(); ++i)
            found.WalkFailures.push_back(failures.GetTestPartResult(i));
        return found;
    }();
    return findings;
}

// The walk's own failures, then each window's faults under one rule.
void expectNoFaults(std::vector<std::string> WindowFaults::*rule)
{
    const WalkFindings& walk = sharedWalk();
    for (const ::testing::TestPartResult& failure : walk.WalkFailures)
        ADD_FAILURE_AT(failure.file_name() ? failure.file_name() : "walk", failure.line_number()) << failure.message();
    for (const WindowFaults& window : walk.Windows)
        EXPECT_TRUE((window.*rule).empty()) << window.Name << ":" << joined(window.*rule);
}

TEST(WindowLayout, EveryWindowShowsItsControlsWholeOnAScreen)
{
    expectNoFaults(&WindowFaults::Layout);
}

// Every window opens whole on its screen, its title bar included, and keeps its size across
// its own tabs, so that no button moves from under the mouse when a page is chosen. The
// connection window's pages are each a row of the table: its size is the same in all of them.
TEST(WindowLayout, EveryWindowOpensWholeOnItsScreenAndKeepsItsSizeAcrossItsTabs)
{
    expectNoFaults(&WindowFaults::Place);
    std::optional<QSize> connection;
    for (const WindowFaults& window : sharedWalk().Windows) {
        if (window.Name.rfind("Communications", 0) != 0)
            continue;
        if (!connection)
            connection = window.Size;
        EXPECT_EQ(window.Size, *connection) << window.Name;
    }
    EXPECT_TRUE(connection.has_value());
}

// Copied in a program since closed, the clipboard hands over nothing: Ctrl+V or Shift+Insert in
// any editable text control of any window, over its selected text, leaves the text as it was.
TEST(WindowLayout, APasteOfNothingLeavesEveryTextControlAsItWas)
{
    expectNoFaults(&WindowFaults::Paste);
}

// A number typed on a drop-down list of numbers (an address, a quantity) in any window chooses
// that number whether written "+7" or "07", as the number boxes read it. The lists named are
// among those tried, so that the walk cannot pass by finding none.
TEST(WindowLayout, EveryListOfNumbersChoosesANumberTypedInEachForm)
{
    expectNoFaults(&WindowFaults::Numbers);
    const std::pair<const char*, const char*> expected[] = {
        {"New device", "Address"},
        {"New device", "Quantity"},
        {"New I/O module", "Address"},
    };
    for (const auto& [window, list] : expected) {
        const std::string name = window;
        const auto found = std::find_if(sharedWalk().Windows.begin(), sharedWalk().Windows.end(),
                                        [&name](const WindowFaults& w) { return w.Name == name; });
        ASSERT_NE(found, sharedWalk().Windows.end()) << window;
        EXPECT_NE(std::find(found->NumberLists.begin(), found->NumberLists.end(), list), found->NumberLists.end())
            << window << " " << list << ": lists tried:" << joined(found->NumberLists);
    }
}

TEST(WindowLayout, EveryControlHasANameForAScreenReader)
{
    expectNoFaults(&WindowFaults::Names);
}

TEST(WindowLayout, EveryWindowAndMenuHasMnemonicsWithoutClashes)
{
    expectNoFaults(&WindowFaults::Mnemonics);
}

TEST(WindowLayout, AScreenReaderHearsWhatTheWindowShows)
{
    expectNoFaults(&WindowFaults::Reader);
}

// A window is filled before a screen reader hears of it, so it opens with a handful of updates.
TEST(WindowLayout, AWindowOpensWithoutFloodingAScreenReader)
{
    expectNoFaults(&WindowFaults::Flood);
}

// Tab goes through a window as it reads, and it opens on a control a first key cannot harm.
// Each row: the window, where the focus is when it opens (a part of the stop's name; "" for
// any), and stops (parts of their names) that Tab reaches in this order, the window's OK or
// Cancel last among them.
TEST(WindowLayout, TabFollowsTheLayout)
{
    struct Row {
        const char* Window;
        const char* FirstFocus;
        std::vector<const char*> InOrder;
    } const rows[] = {
        {"Panel editor", "", {"Panel Data", "Details/", "Number Of Loops/", "Default Ringing Mode/", "OK", "Cancel"}},
        {"Device editor", "Input Action/", {"Change Address", "Input Properties", "Input Action/", "Location Text", "Zone", "OK", "Cancel"}},
        {"Action wizard", "", {"Action Operator/", "Loop Inputs", "Cancel"}},
        {"Disablement wizard", "", {"Input Operator/", "Loop Inputs", "Next", "Cancel"}},
        {"Options", "", {"Ports/COM", "Ports/", "Modem/COM", "OK", "Cancel", "COM Port"}},
    };
    const WalkFindings& walk = sharedWalk();
    for (const Row& row : rows) {
        const auto window = std::find_if(walk.Windows.begin(), walk.Windows.end(),
                                         [&](const WindowFaults& w) { return w.Name == row.Window; });
        ASSERT_NE(window, walk.Windows.end()) << row.Window;
        const std::vector<std::string>& stops = window->TabStops;
        ASSERT_FALSE(stops.empty()) << row.Window;
        const std::string told = row.Window + std::string(": the stops are") + joined(stops);
        EXPECT_NE(stops.front().find(row.FirstFocus), std::string::npos) << told;
        EXPECT_EQ(stops.front().find("Cancel"), std::string::npos) << told;
        // Tab goes round: the stops are read from the first one wanted, once round.
        const auto begin = std::find_if(stops.begin(), stops.end(), [&](const std::string& stop) {
            return stop.find(row.InOrder.front()) != std::string::npos;
        });
        ASSERT_NE(begin, stops.end()) << "\"" << row.InOrder.front() << "\" is never reached; " << told;
        std::vector<std::string> round(begin, stops.end());
        round.insert(round.end(), stops.begin(), begin);
        std::size_t at = 0;
        for (const char* wanted : row.InOrder) {
            while (at < round.size() && round[at].find(wanted) == std::string::npos)
                ++at;
            EXPECT_LT(at, round.size()) << "\"" << wanted << "\" is not reached in order; " << told;
        }
    }
}

// A dialog's pages are met by Tab on its tab bar, and Ctrl+Tab turns them from any control of
// it: from OK as from inside a page, skipping a page not shown, and back with Ctrl+Shift+Tab.
TEST(WindowLayout, TabBarIsAStopAndCtrlTabTurnsPagesFromAnyControl)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    auto* first = new QLineEdit;
    tabs->addTab(first, QStringLiteral("General"));
    tabs->addTab(new QLineEdit, QStringLiteral("Hidden"));
    tabs->addTab(new QLineEdit, QStringLiteral("Sensor Properties"));
    tabs->setTabVisible(1, false);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(tabs);
    layout->addWidget(ok);
    dialog.show();
    ApplyKeyboardAccess(dialog);
    QCoreApplication::processEvents();

    first->setFocus();
    bool barReached = false;
    for (int i = 0; i < 3 && !barReached; ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        barReached = dialog.focusWidget() == tabs->tabBar();
    }
    EXPECT_TRUE(barReached) << "Tab never stops on the tab bar";

    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 2) << "Ctrl+Tab on OK";
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0) << "Ctrl+Tab goes round";
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 2) << "Ctrl+Shift+Tab";
}

// The parts of the rule a window test would only meet by chance: literal ampersands, a text
// whose every letter is taken, a menu item's shortcut, a mnemonic set by hand.
TEST(WindowLayout, MnemonicRule)
{
    struct Case {
        const char* Text;
        const char* Taken;
        const char* Expected;
    } const cases[] = {
        {"Save Project", "", "&Save Project"},
        {"Save Project", "s", "Save &Project"},
        {"Save Project", "sp", "S&ave Project"},
        {"R&&D Notes", "", "&R&&D Notes"},
        {"R&&D Notes", "r", "R&&&D Notes"},
        {"OK", "ok", "OK"},
        {"Delete\tDel", "d", "D&elete\tDel"},
        {"Loop 2", "lo", "Loo&p 2"},
        {"Loop 2", "lop", "Loop &2"},
        {"&Cancel", "c", "&Cancel"},
    };
    for (const Case& c : cases) {
        std::set<char16_t> taken;
        for (const char* p = c.Taken; *p; ++p)
            taken.insert(static_cast<char16_t>(*p));
        const QString text = QString::fromLatin1(c.Text);
        const QString marked = WithMnemonic(text, taken);
        EXPECT_EQ(marked, QString::fromLatin1(c.Expected)) << c.Text << " / " << c.Taken;
        EXPECT_EQ(WithoutMnemonic(marked), WithoutMnemonic(text)) << c.Text;
    }
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("R&&D &Notes")), QStringLiteral("R&D Notes"));
}

} // namespace
