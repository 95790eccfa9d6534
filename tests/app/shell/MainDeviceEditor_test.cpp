/*
 * Tests of the device editor that the main window owns: its action-message list filled from the
 * network, its buttons wired to the window's commands, the reset each edit does, the report shown
 * after an action change on a used point, and the rule that the editor takes no command while its
 * own child window runs. Each test opens a project built by BuildNavigatorSite through
 * MainWindowBench. Modal windows are answered by a ModalScript or, in the last test, by a
 * ModalHookOverride that runs every modal itself.
 */
#include <gtest/gtest.h>

#include "app/navigator/WhereUsed.h"
#include "app/editing/EditCommands.h"
#include "app/shell/QrMain.h"
#include "causeeffect/ActionMessages.h"
#include "causeeffect/QrActMsg.h"
#include "editors/QrEdit.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/gui/QueuedInput.h"
#include "support/NavigatorSite.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/QrStrings.h"
#include "widgets/RadioGroup.h"

#include <QApplication>

#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainDeviceEditorTest : public ::testing::Test {
protected:
    // ResetEditionBlock is called both before and after each test, so no test sees or leaves
    // behind the state it resets.
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open()
    {
        const std::string project =
            bench.makeProject("Site.qsn", [](TNetwork& network) { BuildNavigatorSite(network); });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    MainWindowBench bench;
};

TEST_F(MainDeviceEditorTest, TheEditorIsMadeWithTheWindowAndOffersTheNetworksMessages)
{
    TfrmMain& window = open();
    TfrmEdit& editor = window.Editing().DeviceEditor();
    // Three messages in, three combo items out: the list is filled from the network, empty first
    // entry included.
    window.GetNetwork().ActionMessages = {"", "Fire alarm", "Fault"};
    window.Editing().FillEditActionMessages();
    ASSERT_EQ(editor.cmbActionMsg->count(), 3);
    EXPECT_EQ(editor.cmbActionMsg->itemText(1), "Fire alarm");

    // The action-message button runs the main window's editor; the change-address button
    // runs Change Address, given with the window.
    EXPECT_TRUE(editor.cmdActMsgs->isEnabled());
    EXPECT_TRUE(editor.cmdChange->isEnabled());
    int edits = 0;
    // The replaced command adds one message, so the click must refill the list to 4 items and keep
    // index 2 selected.
    window.Editing().SetEditActionTextCommand([&] {
        ++edits;
        window.GetNetwork().ActionMessages.push_back("New message");
    });
    ASSERT_TRUE(editor.cmdActMsgs->isEnabled());
    editor.cmbActionMsg->setCurrentIndex(2);
    editor.cmdActMsgs->click();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(editor.cmbActionMsg->count(), 4);
    EXPECT_EQ(editor.cmbActionMsg->currentIndex(), 2);

    // Every edit starts from no catalog type and the sensor captions as designed.
    editor.EditDeviceType = 11;
    editor.lblDay->setText("Low");
    editor.bevSensitivity->setTitle("Threshold");
    // Every field set just above is reset by this edit: the type back to -1 and the captions back
    // to "Day" and "Sensitivity".
    window.Editing().EditItem("C0", "B0");
    EXPECT_EQ(editor.EditDeviceType, -1);
    EXPECT_EQ(editor.lblDay->text(), "Day");
    EXPECT_EQ(editor.bevSensitivity->title(), "Sensitivity");
}

TEST_F(MainDeviceEditorTest, TheMessageButtonRunsTheActionMessageEditorAndRefillsTheList)
{
    TfrmMain& window = open();
    TfrmEdit& editor = window.Editing().DeviceEditor();
    window.Editing().FillEditActionMessages();
    const int before = editor.cmbActionMsg->count();
    // The combo holds FixedActionMessageCount fixed messages first, so the dialog's row 0 appears
    // at combo index FixedActionMessageCount; the assert makes sure that index exists.
    ASSERT_GT(before, FixedActionMessageCount);
    editor.cmbActionMsg->setCurrentIndex(3);
    ModalScript script;
    script.then<TfrmActMsg>([](TfrmActMsg& dialog) {
        dialog.lstActMsg->setCurrentRow(0);
        dialog.cmdEditMsgClick();
        dialog.txtEditMsg->setText("Plant room");
        dialog.cmdSaveMsgClick();
        dialog.cmdOK->click();
    });
    editor.cmdActMsgs->click();
    EXPECT_EQ(script.unscripted, 0);
    // An edit replaces a message and adds none, so the count stays the same and index 3 stays
    // selected.
    ASSERT_EQ(editor.cmbActionMsg->count(), before);
    EXPECT_EQ(editor.cmbActionMsg->itemText(FixedActionMessageCount), "Plant room");
    EXPECT_EQ(editor.cmbActionMsg->currentIndex(), 3);
}

TEST_F(MainDeviceEditorTest, AnActionChangeOnAUsedPointShowsTheReportAndKeepsTheChange)
{
    TfrmMain& window = open();
    QTreeWidgetItem* device = window.TreeItemOfKey("D2");
    ASSERT_NE(device, nullptr);
    window.TreeView->setCurrentItem(device);
    QTreeWidgetItem* point = nullptr;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (window.ListView->topLevelItem(i)->data(0, TfrmMain::ItemKeyRole).toString() == "E34")
            point = window.ListView->topLevelItem(i);
    ASSERT_NE(point, nullptr);
    point->setSelected(true);
    ASSERT_EQ(window.SelectedListKey(), "E34");

    TfrmEdit& editor = window.Editing().DeviceEditor();
    // The editor is set up as a type 4 device on protocol 'H' with input action (1, 1), so it has
    // an input action that the click below can change.
    editor.EditDeviceType = 4;
    editor.ResetControls();
    editor.SetProtocol('H');
    editor.ShowInputPages(false);
    window.Editing().FillEditActionMessages();
    editor.SetInputAction(1, 1);

    bool usedWhileReporting = false;
    int reports = 0;
    ModalScript script;
    script
        .then<TfrmEdit>([&](TfrmEdit& f) {
            // The silent search at show time found the entries that use the point.
            EXPECT_TRUE(f.UsedInCauseAndEffect);
            f.radAction->button(10)->click();
            // The button at index 10 reads back at the end as input action 11, so the change is
            // kept after the report.
            EXPECT_EQ(f.radAction->itemIndex(), 10);
            // The report opens once the click has returned.
            EXPECT_EQ(reports, 0);
            // Running the queued calls here opens the report while the editor's own step is still
            // running; the TfrmStrings step therefore runs nested inside it.
            RunQueuedCalls();
        })
        .then<TfrmStrings>([&](TfrmStrings& strings) {
            ++reports;
            // Read while the report is open, this shows that the flag from the silent search is
            // still set during the report.
            usedWhileReporting = window.Editing().DeviceEditor().UsedInCauseAndEffect;
        });
    ShowModal(editor);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(usedWhileReporting);
    EXPECT_EQ(editor.GetInputAction(), 11);
    EXPECT_EQ(script.unscripted, 0);
}

} // namespace

namespace {

// The editor's own modal windows (the action messages' editor, the report of the entries that
// use a point) run inside its run: its buttons, OK among them, pressed meanwhile or in the moment
// the child has hidden but its run has not returned start nothing and close nothing.
TEST_F(MainDeviceEditorTest, TheEditorTakesNoCommandOfItsOwnWhileItsOwnWindowRuns)
{
    TfrmMain& window = open();
    TfrmEdit& editor = window.Editing().DeviceEditor();
    window.Editing().FillEditActionMessages();
    editor.EditDeviceType = 4;
    editor.ResetControls();
    editor.SetProtocol('H');
    editor.ShowInputPages(false);
    editor.SetInputAction(1, 1);
    int children = 0, running = 0, deepest = 0;
    bool openAfterChild = false;
    auto press = [&] {
        QTest::mouseClick(editor.cmdActMsgs, Qt::LeftButton);
        QTest::mouseClick(editor.cmdOK, Qt::LeftButton);
        QTest::keyClick(editor.cmdOK, Qt::Key_Return);
    };
    // The hook replaces every modal run. For the editor it opens the action-message child and then
    // checks that the editor is still visible; any other dialog counts as a child.
    const ModalHookOverride hook([&](QDialog& dialog) {
        if (&dialog == &editor) {
            editor.show();
            QTest::mouseClick(editor.cmdActMsgs, Qt::LeftButton);
            openAfterChild = editor.isVisible();
            editor.reject();
            editor.hide();
            return static_cast<int>(QDialog::Rejected);
        }
        ++children;
        deepest = std::max(deepest, ++running);
        // A second, nested child would mean that the editor's button had opened another window
        // while the first was still running. It is answered at once, and deepest records it.
        if (running > 1) { // entered again: answered at once, so that the test ends
            --running;
            return static_cast<int>(QDialog::Rejected);
        }
        dialog.show();
        // The buttons are pressed twice: while the child is shown, and after it has been hidden
        // but before its run has returned.
        press();
        dialog.hide();
        press();
        --running;
        return static_cast<int>(QDialog::Rejected);
    });
    ShowModal(editor);
    // Exactly one child and no nesting: none of the presses made inside the child's run started
    // anything.
    EXPECT_EQ(children, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(openAfterChild) << "OK closed the editor while its own window ran";
}

} // namespace
