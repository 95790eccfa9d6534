// The keyboard alone, from the start page on, as a person without a mouse works: each key goes
// to the widget that has the focus (or the open menu), menus open by their Alt letters, commands
// run by their short cuts, and the modal windows on the way are answered by keys on their own
// focus widget. Each step checks what such a user relies on: the focus lands on a control that
// takes the next key, and the step's result is in the project.

#include <gtest/gtest.h>

#include <QLabel>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>

#include <filesystem>
#include <string>

#include "app/project/ProgramStart.h"
#include "app/project/QrNew.h"
#include "app/cecommands/CECommands.h"
#include "app/shell/QrMain.h"
#include "editors/QRSelPro.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCETotal.h"
#include "comms/ConnectionCommands.h"
#include "comms/QrPC.h"
#include "editors/QrDevice.h"
#include "model/DeviceView.h"
#include "model/SubDevView.h"
#include "widgets/SpinEdit.h"
#include "editors/QrNode.h"
#include "model/NodeIdentityView.h"
#include "model/ProjectKind.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "reports/QrPrint.h"
#include "support/ReadBackSite.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string Describe(const QWidget* widget)
{
    if (!widget)
        return "nothing";
    return std::string(widget->metaObject()->className()) + " \"" + widget->objectName().toStdString() + "\"";
}

// Where the system delivers a key: the open menu, else the widget with the focus in `window`.
QWidget* KeyTarget(QWidget& window)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return window.focusWidget();
}

void Press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget(window);
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void Type(QWidget& window, const QString& text)
{
    QWidget* target = KeyTarget(window);
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClicks(target, text);
}

// In the open menu, Down until `item` is the active one (as a user reads down the menu), then
// Return; a submenu on the way is opened with Right. A null item: the one the menu opens on.
void ChooseInMenu(QWidget& window, const std::vector<QAction*>& path)
{
    for (std::size_t level = 0; level < path.size(); ++level) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu is open";
        if (!path[level]) {
            ASSERT_NE(menu->activeAction(), nullptr) << "the menu opened on no item";
        } else {
            for (int i = 0; i < 40 && menu->activeAction() != path[level]; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            ASSERT_EQ(menu->activeAction(), path[level]) << path[level]->text().toStdString() << " is not reached by Down";
        }
        QTest::keyClick(menu, level + 1 < path.size() ? Qt::Key_Right : Qt::Key_Return);
    }
}

// A dialog answered in a step is made the active window, as the window manager makes a
// window that opens modal: its short cuts and Alt letters work only then.
void Activate(QWidget& dialog)
{
    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
}

// Tab until `reached` holds for the focus widget of `dialog` (as a user listens along).
template <typename Reached>
void TabUntil(QWidget& dialog, Reached reached, const char* what)
{
    for (int i = 0; i < 60 && !reached(dialog.focusWidget()); ++i)
        Press(dialog, Qt::Key_Tab);
    ASSERT_TRUE(reached(dialog.focusWidget())) << "Tab never reaches " << what << "; the focus is on "
                                               << Describe(dialog.focusWidget());
}

// A choice among radio buttons: Tab to its group (one stop), then the arrow toward `choice`
// until it has the focus, and chosen.
void ChooseRadio(QWidget& dialog, QRadioButton* choice, const char* what)
{
    TabUntil(dialog, [&](QWidget* focus) { return focus && focus->parentWidget() == choice->parentWidget()
                                                  && qobject_cast<QRadioButton*>(focus); }, what);
    for (int i = 0; i < 10 && dialog.focusWidget() != choice; ++i) {
        const QPoint from = dialog.focusWidget()->mapTo(&dialog, QPoint(0, 0));
        const QPoint to = choice->mapTo(&dialog, QPoint(0, 0));
        Press(dialog, to.y() > from.y() ? Qt::Key_Down : to.y() < from.y() ? Qt::Key_Up
                      : to.x() > from.x() ? Qt::Key_Right : Qt::Key_Left);
    }
    ASSERT_EQ(dialog.focusWidget(), choice) << what << " is not reached by the arrows";
    // With nothing chosen yet the arrows only move; Space chooses.
    if (!choice->isChecked())
        Press(dialog, Qt::Key_Space);
    EXPECT_TRUE(choice->isChecked()) << what;
}

class KeyboardWalkTest : public ::testing::Test {
protected:

    static std::string currentKey(TfrmMain& window)
    {
        QTreeWidgetItem* item = window.TreeView->currentItem();
        return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
    }

    // Down in the tree until the item of `key` is current, opening each closed node with Right.
    static void walkTreeTo(TfrmMain& window, const std::string& key)
    {
        ASSERT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());
        for (int i = 0; i < 60 && currentKey(window) != key; ++i) {
            QTreeWidgetItem* item = window.TreeView->currentItem();
            if (item && item->childIndicatorPolicy() != QTreeWidgetItem::DontShowIndicator && !item->isExpanded())
                QTest::keyClick(window.TreeView, Qt::Key_Right);
            QTest::keyClick(window.TreeView, Qt::Key_Down);
        }
        ASSERT_EQ(currentKey(window), key);
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
};

} // namespace

TEST_F(KeyboardWalkTest, FromTheStartPageToASavedProjectTheConnectionWindowAndTheReport)
{
    TfrmMain& window = bench.window();
    const std::string file = bench.projectPath("Keys.qsv");
    bench.prompts.files = {file};

    // The start page: the focus is on the offered choice, Return takes it.
    ModalScript start;
    start.then<TfrmNew>([&](TfrmNew& dialog) {
        EXPECT_EQ(dialog.focusWidget(), dialog.radBlankConfig) << Describe(dialog.focusWidget());
        EXPECT_TRUE(dialog.radBlankConfig->isChecked());
        Press(dialog, Qt::Key_Return);
    });
    window.StartUp(ParseCommandLine(std::vector<std::string>{}), false);
    EXPECT_EQ(start.unscripted, 0);
    ASSERT_TRUE(window.Project().IsOpen());
    ASSERT_TRUE(std::filesystem::exists(file));

    // The main window shows (as the program's start does once the start page is answered)
    // with the focus in the navigator tree, on the site.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window.TreeView) << Describe(QApplication::focusWidget());
    EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());
    EXPECT_EQ(currentKey(window), "A0");

    TNetNode& nodes = *window.GetNetwork().Nodes;
    // Two panels through File > New > New..., each answered in the node type window and the
    // panel window by keys.
    for (int panel = 1; panel <= 2; ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        ModalScript add;
        add.then<TfrmSelectProtocol>([&](TfrmSelectProtocol& dialog) {
               QWidget* focus = dialog.focusWidget();
               EXPECT_NE(qobject_cast<QAbstractButton*>(focus), nullptr) << Describe(focus);
               Press(dialog, Qt::Key_Return);
           })
            .then<TfrmNode>([&](TfrmNode& dialog) {
                QWidget* focus = dialog.focusWidget();
                EXPECT_EQ(focus, dialog.txtPanelName) << Describe(focus);
                Press(dialog, Qt::Key_End);
                Type(dialog, QString::number(panel));
                Press(dialog, Qt::Key_Return);
            });
        Press(window, Qt::Key_F, Qt::AltModifier);
        ChooseInMenu(window, {window.mnuNew->menuAction(), window.New2});
        EXPECT_EQ(add.titles.size(), 2u);
        EXPECT_EQ(add.unscripted, 0);
        EXPECT_EQ(window.GetNetwork().CountNodes(), panel);
        EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());
    }
    ASSERT_EQ(window.GetNetwork().CountNodes(), 2);
    for (int32_t address : {1, 2}) {
        const std::optional<NodeIdentityRecord> stored = nodes.IdentityAt(nodes.PanelOfAddress(address));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(QString::fromStdString(stored->GetName()).endsWith(QString::number(address)))
            << "the typed name was not kept: " << stored->GetName();
    }

    // Two devices in zone 3 on the first panel's first loop: the tree walked down to the loop,
    // File > New > New..., the device type chosen in its list, the zone and quantity typed.
    const int32_t firstPanel = nodes.PanelOfAddress(1);
    ASSERT_GE(firstPanel, 0);
    TLoop& loops = *nodes.Loops;
    ASSERT_TRUE(loops.FirstLoopOf(firstPanel));
    const int32_t loop = *loops.FirstLoopOf(firstPanel);
    walkTreeTo(window, "C" + std::to_string(loop));
    ModalScript addDevices;
    addDevices
        .then<TfrmDevice>([&](TfrmDevice& dialog) {
            Activate(dialog);
            auto* list = qobject_cast<QTreeWidget*>(dialog.pgcDevType->currentWidget()->findChild<QTreeWidget*>());
            ASSERT_NE(list, nullptr);
            TabUntil(dialog, [&](QWidget* focus) { return focus == list; }, "the device type list");
            Press(dialog, Qt::Key_Down);
            EXPECT_FALSE(list->selectedItems().isEmpty()) << "Down chose no device type";
            TabUntil(dialog, [&](QWidget* focus) { return focus == static_cast<QWidget*>(dialog.speZone); }, "the zone");
            Press(dialog, Qt::Key_A, Qt::ControlModifier);
            Type(dialog, QStringLiteral("3"));
            TabUntil(dialog, [&](QWidget* focus) { return focus == dialog.cmbQty; }, "the quantity");
            Type(dialog, QStringLiteral("2"));
            EXPECT_EQ(dialog.cmbQty->currentText(), QStringLiteral("2"));
            EXPECT_TRUE(dialog.cmdOK->isEnabled()) << dialog.lblOkNeeds->text().toStdString();
            // Return takes the default button, Add.
            Press(dialog, Qt::Key_Return);
        })
        // The window comes again for the next turn: Escape ends the adding.
        .then<TfrmDevice>([&](TfrmDevice& dialog) { Press(dialog, Qt::Key_Escape); });
    Press(window, Qt::Key_F, Qt::AltModifier);
    ChooseInMenu(window, {window.mnuNew->menuAction(), window.New2});
    // The window manager gives the main window back its activation as the dialog closes.
    Activate(window);
    EXPECT_EQ(addDevices.titles.size(), 2u);
    EXPECT_EQ(addDevices.unscripted, 0);
    TDevice& devices = *loops.Devices;
    int found = 0;
    for (int32_t address = 1; address <= 126; ++address) {
        const std::optional<int32_t> device = devices.DeviceAt(loop, address);
        if (!device)
            continue;
        ++found;
        const std::optional<SubDeviceRef> point = devices.SubDevices->at(devices.at(*device)->GetFirstSubDevice());
        ASSERT_TRUE(point);
        EXPECT_EQ(point->GetZone(), 3) << "device at " << address;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());

    // One action: the tree walked up to the cause-and-effect folder, File > New > New...
    // opens the summary, Return on "Action" starts the wizard, whose causes, effects and name
    // are given by Tab, Space, arrows and typing, and Return takes Next.
    walkTreeTo(window, "J0");
    TNetwork& network = window.GetNetwork();
    const int32_t actionsBefore = network.GetActionCount();
    ModalScript addAction;
    addAction
        .then<TfrmCETotal>([&](TfrmCETotal& summary) {
            Activate(summary);
            TabUntil(summary, [&](QWidget* focus) { return focus == summary.lstCE; }, "the list of entry kinds");
            Press(summary, Qt::Key_Home);
            ASSERT_NE(summary.lstCE->currentItem(), nullptr);
            EXPECT_EQ(summary.lstCE->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("!G"));
            Press(summary, Qt::Key_Return);
            // Back in the summary once the wizard is done: OK by Tab and Space.
            Activate(summary);
            TabUntil(summary, [&](QWidget* focus) { return focus == summary.cmdOK; }, "OK");
            Press(summary, Qt::Key_Space);
        })
        .then<TfrmCEActionWiz>([&](TfrmCEActionWiz& wizard) {
            Activate(wizard);
            QWidget* first = wizard.focusWidget();
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(wizard.pgcCEWiz->currentWidget()->isAncestorOf(first)) << Describe(first);
            // Causes: OR, the first loop input ticked.
            ChooseRadio(wizard, wizard.radActionOr, "OR / Single");
            TabUntil(wizard, [&](QWidget* focus) { return focus == wizard.lsvLoopInputs; }, "the loop inputs");
            Press(wizard, Qt::Key_Home);
            Press(wizard, Qt::Key_Space);
            ASSERT_GT(wizard.lsvLoopInputs->topLevelItemCount(), 0);
            EXPECT_EQ(wizard.lsvLoopInputs->topLevelItem(0)->checkState(0), Qt::Checked);
            Press(wizard, Qt::Key_Return);
            ASSERT_EQ(wizard.pgcCEWiz->currentIndex(), 1) << wizard.lblNextNeeds->text().toStdString();
            // Effects: continuous, the first of the panel's own outputs ticked (the detectors
            // added have no output): its page is chosen on the tab bar with the arrows.
            ChooseRadio(wizard, wizard.radActionContinuous, "Continuous");
            TabUntil(wizard, [&](QWidget* focus) { return focus == wizard.pgcActionOutputs; }, "the outputs' tab bar");
            for (int i = 0; i < 6 && !wizard.lsvLocalIOOutputs->isVisible(); ++i)
                Press(wizard, Qt::Key_Right);
            ASSERT_TRUE(wizard.lsvLocalIOOutputs->isVisible()) << "the panel outputs' page is not reached by Right";
            TabUntil(wizard, [&](QWidget* focus) { return focus == wizard.lsvLocalIOOutputs; }, "the panel outputs");
            Press(wizard, Qt::Key_Home);
            Press(wizard, Qt::Key_Space);
            ASSERT_GT(wizard.lsvLocalIOOutputs->topLevelItemCount(), 0);
            EXPECT_EQ(wizard.lsvLocalIOOutputs->topLevelItem(0)->checkState(0), Qt::Checked);
            Press(wizard, Qt::Key_Return);
            ASSERT_EQ(wizard.pgcCEWiz->currentIndex(), 2) << wizard.lblNextNeeds->text().toStdString();
            // The name, then Finish.
            TabUntil(wizard, [&](QWidget* focus) { return wizard.cmbLocation->isAncestorOf(focus) || focus == wizard.cmbLocation; },
                     "the name");
            Type(wizard, QStringLiteral("Keys alarm"));
            Press(wizard, Qt::Key_Return);
        });
    Press(window, Qt::Key_F, Qt::AltModifier);
    ChooseInMenu(window, {window.mnuNew->menuAction(), window.New2});
    Activate(window);
    EXPECT_EQ(addAction.titles.size(), 2u);
    EXPECT_EQ(addAction.unscripted, 0);
    EXPECT_EQ(network.GetActionCount(), actionsBefore + 1);
    const int32_t action = window.CauseAndEffect().ActionWizard().RecordNumber();
    const NavigatorNode* entry = window.Tree().FindByKey("G" + std::to_string(action));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Caption, "Keys alarm");
    EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());

    // Ctrl+S saves; the file opens again with both panels.
    Press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_EQ(bench.unscriptedModals, 0);

    // File > Close Current Project, then File > Reopen... and its first file: the project
    // comes back with what the keys made.
    Press(window, Qt::Key_F, Qt::AltModifier);
    ChooseInMenu(window, {window.mnuClose});
    ASSERT_FALSE(window.Project().IsOpen());
    ASSERT_NE(KeyTarget(window), nullptr) << "no control has the focus once the project is closed";
    Press(window, Qt::Key_F, Qt::AltModifier);
    ChooseInMenu(window, {window.mnuReopen->menuAction(), nullptr});
    ASSERT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(window.Project().CurrentProjectPath(), file);
    TNetwork& reopened = window.GetNetwork();
    EXPECT_EQ(reopened.CountNodes(), 2);
    EXPECT_EQ(reopened.GetActionCount(), actionsBefore + 1);
    const int32_t reopenedPanel = reopened.Nodes->PanelOfAddress(1);
    ASSERT_GE(reopenedPanel, 0);
    const std::optional<int32_t> firstLoop = reopened.Nodes->Loops->FirstLoopOf(reopenedPanel);
    ASSERT_TRUE(firstLoop);
    int kept = 0;
    for (int32_t address = 1; address <= 126; ++address)
        kept += reopened.Nodes->Loops->Devices->DeviceAt(*firstLoop, address) ? 1 : 0;
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());

    // File > P.C. Connect...: the connection window scans the two simulated panels; its list
    // has the focus for the arrows, and Escape closes it.
    panels.Network.CableAddress = 1;
    panels.Network.Panels = {ConfiguredSimPanel(1), ConfiguredSimPanel(2)};
    window.Connection().frmPC->SetPort(&port);
    int scanned = -1;
    ModalScript connect;
    connect.then<TfrmPC>([&](TfrmPC& pc) {
        Activate(pc);
        scanned = pc.lsvTransfere->topLevelItemCount();
        QWidget* focus = pc.focusWidget();
        EXPECT_TRUE(focus && focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus) << Describe(focus);
        TabUntil(pc, [&](QWidget* now) { return now == pc.lsvTransfere; }, "the panel list");
        Press(pc, Qt::Key_Home);
        EXPECT_NE(pc.lsvTransfere->currentItem(), nullptr);
        Press(pc, Qt::Key_Escape);
    });
    Press(window, Qt::Key_F, Qt::AltModifier);
    ChooseInMenu(window, {window.mnuPCConnect});
    Activate(window);
    EXPECT_EQ(connect.titles, (std::vector<QString>{QStringLiteral("Communications")}));
    EXPECT_EQ(connect.unscripted, 0);
    EXPECT_GE(scanned, 2);
    EXPECT_TRUE(window.Connection().frmPC->isHidden());
    EXPECT_EQ(window.focusWidget(), window.TreeView) << Describe(window.focusWidget());

    // The report of the first panel by Ctrl+P on it: the report has the focus and its caret
    // moves with the arrows; Escape closes it.
    walkTreeTo(window, "B" + std::to_string(firstPanel));
    QString reportText;
    ModalScript report;
    report.then<TfrmPrint>([&](TfrmPrint& print) {
        Activate(print);
        EXPECT_EQ(print.focusWidget(), print.WebBrowser) << Describe(print.focusWidget());
        reportText = print.WebBrowser->toPlainText();
        const int before = print.WebBrowser->textCursor().position();
        Press(print, Qt::Key_Down);
        EXPECT_GT(print.WebBrowser->textCursor().position(), before) << "Down does not move the caret";
        Press(print, Qt::Key_Escape);
    });
    Press(window, Qt::Key_P, Qt::ControlModifier);
    Activate(window);
    EXPECT_EQ(report.unscripted, 0);
    ASSERT_EQ(report.titles.size(), 1u);
    const std::optional<NodeIdentityRecord> panel1 = reopened.Nodes->IdentityAt(reopened.Nodes->PanelOfAddress(1));
    ASSERT_TRUE(panel1);
    EXPECT_TRUE(reportText.contains(QString::fromStdString(panel1->GetName()))) << reportText.left(400).toStdString();
    EXPECT_EQ(bench.unscriptedModals, 0);
}
