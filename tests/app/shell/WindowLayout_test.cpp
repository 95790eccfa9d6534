// Every window of the program at a glance: each is opened offscreen as the program opens it,
// over a small site, and walked once. A shown input control narrower or lower than it needs,
// lying outside its parent or over a shown sibling, or a window larger than a 1366x768
// screen fails the test, naming the window and the control.
//
// With CORVEX_GALLERY_DIR set, the same walk also writes a picture of every window into that
// folder (tools/gallery.sh), so people can look at the whole program in a minute.

#include <gtest/gtest.h>

#include "widgets/PromptService.h"
#include "app/shell/QrMain.h"
#include "widgets/QrSelNode.h"
#include "editors/QrHost.h"
#include "model/QrGlob.h"
#include "app/navigator/ItemKey.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QTabBar>
#include <QTreeWidget>

#include <cctype>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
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

std::vector<std::string> layoutFaults(QWidget& window)
{
    std::set<std::string> faults;
    if (window.width() > ScreenWidth || window.height() > ScreenHeight)
        faults.insert("window is " + std::to_string(window.width()) + "x" + std::to_string(window.height()) +
                      ", larger than the screen");
    // The frame shows the title and its own buttons beside it.
    const int titleWidth = window.fontMetrics().horizontalAdvance(window.windowTitle()) + 120;
    if (window.width() < titleWidth)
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
        }
        // A control covered by a sibling (or by a sibling of the panel it sits in, such as a
        // floating pane) cannot be read or reached.
        for (QWidget* w : shown) {
            const QWidget* input = firstInput(*w, window);
            if (!input)
                continue;
            for (QWidget* other : shown)
                if (other != w && w->geometry().intersects(other->geometry()))
                    faults.insert(describe(input) + " is overlapped by " + describe(other));
        }
    }
    return {faults.begin(), faults.end()};
}

// ---- The table ---------------------------------------------------------------------------------

// How a window of the table is reached: a command of the main window that shows it modally
// (its class named), or a window handed over as it is.
struct WindowCase {
    const char* Name;
    const char* SelectLetter;   // the first navigator node with this key letter is selected ("" none)
    const char* DialogClass;    // the modal window the command shows; nullptr: Open hands one over
    std::function<QWidget*(TfrmMain&)> Open;
};

const std::vector<WindowCase>& windowTable()
{
    static const std::vector<WindowCase> table = {
        {"Site details", "", "TfrmEditSite", [](TfrmMain& w) { w.mnuSiteDetailsClick(); return nullptr; }},
        {"Panel editor", "B", "TfrmNode", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"LCD repeater editor", "B:L", "TfrmNode", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Device editor", "E", "TfrmEdit", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"I/O channel editor", "I", "TfrmEdit", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Panel point editor", "p", "TfrmEdit", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Modem", "q", "TfrmModem", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"I/O module editor", "H", "TfrmIOModule", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Local I/O editor", "o", "TfrmEditLIO", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"New device", "C", "TfrmDevice", [](TfrmMain& w) { w.actNewDevice->trigger(); return nullptr; }},
        {"Change device type", "D:free", "TfrmDevice", [](TfrmMain& w) { w.actChangeDevType->trigger(); return nullptr; }},
        {"Change address", "D:free", "TfrmSelNode", [](TfrmMain& w) { w.mnuMoveDevice->trigger(); return nullptr; }},
        {"Quick config", "B", "TfrmQConf", [](TfrmMain& w) { w.actQuickConfigExecute(); return nullptr; }},
        {"Zone manager", "B", "TfrmZone", [](TfrmMain& w) { w.mnuZoneManagerClick(); return nullptr; }},
        {"Sensitivity manager", "C", "TfrmSens", [](TfrmMain& w) { w.mnuSensClick(); return nullptr; }},
        {"Loop manager", "C", "TfrmLoops", [](TfrmMain& w) { w.cmdLoopMgrClick(); return nullptr; }},
        {"Action wizard", "G", "TfrmCEActionWiz", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Disablement wizard", "F", "TfrmCEDis", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Test mode wizard", "g:last", "TfrmCETestWiz", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Group wizard", "y", "TfrmGroup", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Area wizard", "x", "TfrmArea", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Mode change wizard", "1", "TfrmCEMode", [](TfrmMain& w) { w.actEdit->trigger(); return nullptr; }},
        {"Cause and effect summary", "", "TfrmCETotal", [](TfrmMain& w) { w.mnuCESummaryClick(); return nullptr; }},
        {"Action messages", "", "TfrmActMsg", [](TfrmMain& w) { w.mnuActionMessage->trigger(); return nullptr; }},
        {"Options", "", "TfrmOptions", [](TfrmMain& w) { w.mnuOptionsClick(); return nullptr; }},
        {"About", "", "TfrmAboutBox", [](TfrmMain& w) { w.mnuAboutClick(); return nullptr; }},
        {"Search for files", "", "TfrmSearch", [](TfrmMain& w) { w.mnuSearchforFilesClick(); return nullptr; }},
        {"Start dialog", "", "TfrmNew", [](TfrmMain& w) { w.mnuNewConfigClick(); return nullptr; }},
        {"Message box", "", nullptr,
         [](TfrmMain& w) -> QWidget* {
             // Owned by the main window from here on.
             QMessageBox* box = MakePromptBox(MessageKind::Information, QStringLiteral("Enter a Unique Name"), &w).release();
             box->setStandardButtons(QMessageBox::Ok);
             return box;
         }},
        {"Select panel", "", nullptr,
         [](TfrmMain& w) -> QWidget* {
             w.frmSelNode->FillPanels(w.GetNetwork(), true);
             return w.frmSelNode;
         }},
        {"Base sounder hosts", "", nullptr,
         [](TfrmMain& w) -> QWidget* {
             w.frmHost->ClearCandidates();
             w.frmHost->AddCandidate(78, 65, 11, "Stairs", "Photoelectric Monitor XPlorer", 12, 9);
             w.frmHost->AddCandidate(78, 66, 12, "Lobby", "Heat Monitor XPlorer", 2, 30);
             return w.frmHost;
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
        if (!nodes.FindByAddress(FreePanelAddress) || !nodes.Loops->FindFirst(nodes.CurrentRecord()) ||
            !nodes.Loops->Devices->Find(nodes.Loops->CurrentRecord(), FreeDeviceAddress))
            return nullptr;
        return window.TreeItemOfKey(MakeItemKey('D', nodes.Loops->Devices->CurrentRecord()));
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
        for (int i = 0; i < item->childCount(); ++i)
            queue.push_back(item->child(i));
    }
    if (wanted == std::string(1, letter) + ":last")
        return found.empty() ? nullptr : found.back();
    if (wanted.size() > 2) {
        // A panel of the given protocol letter.
        TNetNode& nodes = *window.GetNetwork().Nodes;
        for (QTreeWidgetItem* item : found) {
            const int64_t record = ItemKeyRecord(item->data(0, TfrmMain::ItemKeyRole).toString().toStdString());
            if (record >= 0 && nodes.Read(static_cast<int32_t>(record)) && nodes.GetProtocol() == wanted.back())
                return item;
        }
        return nullptr;
    }
    return found.empty() ? nullptr : found.front();
}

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
    window.resize(1280, 720);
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
        if (!c.DialogClass) {
            QWidget* shown = c.Open(window);
            if (!shown) {
                ADD_FAILURE() << c.Name << ": nothing to show";
                continue;
            }
            settle(*shown);
            visit(c, *shown);
            if (shown != &window)
                shown->hide();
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
                    settle(dialog);
                    visit(c, dialog);
                }
                dialog.reject();
                dialog.hide();
                return static_cast<int>(QDialog::Rejected);
            });
            c.Open(window);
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

TEST(WindowLayout, EveryWindowShowsItsControlsWholeOnAScreen)
{
    const QString gallery = qEnvironmentVariable("CORVEX_GALLERY_DIR");
    if (!gallery.isEmpty())
        QDir().mkpath(gallery);
    walkEveryWindow([&](const WindowCase& c, QWidget& w) {
        const std::vector<std::string> faults = layoutFaults(w);
        std::string text;
        for (const std::string& fault : faults)
            text += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << c.Name << ":" << text;
        if (!gallery.isEmpty()) {
            const QString file = QDir(gallery).filePath(QString::fromStdString(fileNameOf(c.Name)));
            EXPECT_TRUE(w.grab().save(file, "PNG")) << file.toStdString();
        }
    });
}

} // namespace
