// The main window's cause-and-effect commands: new entries through the summary and the action
// wizard, the limits, the summary's totals and the action messages.

#include <gtest/gtest.h>

#include "app/cecommands/CECommands.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QrActMsg.h"
#include "causeeffect/QrCEAction.h"
#include "causeeffect/QrCETotal.h"
#include "model/ItemKinds.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/ItemOwners.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VSubDev.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/CESettings.h"
#include "support/FileSizeLimit.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <set>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainCETest : public ::testing::Test {
protected:
    TfrmMain& open()
    {
        // The small site with its mode change's lists emptied and the entries' counts left at
        // 0, so the project's totals leave room for new entries.
        const std::string project = bench.makeProject("Site.qsn", [](TNetwork& network) {
            // The builder's records are dropped here; the test that needs them builds its own
            // site.
            BuildSmallSite(network);
            EmptyModeChangeLists(network, 0);
        });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    // Ticks an OR cause and a continuous output, names the action and finishes.
    static void finishAction(TfrmCEActionWiz& wizard, const QString& name)
    {
        wizard.radActionOr->setChecked(true);
        wizard.lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
        wizard.cmdNext->click();
        wizard.radActionContinuous->setChecked(true);
        wizard.lsvLoopOutputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
        wizard.cmdNext->click();
        // This name also goes to the front of the network's recent texts, which the summary test
        // checks.
        wizard.cmbLocation->setEditText(name);
        wizard.cmdNext->click();
    }
    std::vector<std::string> folderCaptions(TfrmMain& window)
    {
        std::vector<std::string> captions;
        // "J0" is the folder under which new actions appear; FindByKey returning null here would
        // be dereferenced.
        const NavigatorNode* folder = window.Tree().FindByKey("J0");
        for (const auto& child : folder->Children)
            captions.push_back(child->Caption);
        return captions;
    }

    MainWindowBench bench;
};

// Add to an Effect as an Output, from the tree's pop-up menu, onto an empty disablement (which
// takes loops, points, channels and panel I/O): the entry's lists gain exactly the selected
// item's record, a device standing for its point of sub-address 0.
TEST_F(MainCETest, AddToAnEffectStoresTheSelectedItemsRecord)
{
    // Kept so that points, channels and panel I/O can be found by their records below.
    BuiltSite site;
    const std::string project = bench.makeProject("Site.qsn", [&](TNetwork& network) {
        site = BuildSmallSite(network);
        EmptyModeChangeLists(network, 0);
    });
    TfrmMain& window = bench.openProject(project);
    TNetwork& network = window.GetNetwork();
    // An entry with room in its lists (the small site's are full), offered in the menus.
    const int32_t disablement = AddEmptyDisablement(network, "Target");
    ASSERT_GE(disablement, 0);
    // Rebuilt so the new disablement is among the entries the menus offer.
    window.BuildAddToCEMenus();
    const TNetNode& nodes = *network.Nodes;
    // A point of a device with several sub-addresses: it is a row of its device's list.
    int32_t point = -1;
    for (const int32_t n : site.subDevices)
        if (point < 0 && nodes.Loops->Devices->SubDevices->at(n)->GetSubAddress() > 0)
            point = n;
    ASSERT_GE(point, 0);
    // Owners give, for each item, the loop, device, module or panel node the case selects in the
    // tree.
    const ItemOwners pointOwners = *OwnersOfItem(nodes, 'E', point);
    const ItemOwners channelOwners = *OwnersOfItem(nodes, 'I', site.channels.at(0));
    const ItemOwners panelIOOwners = *OwnersOfItem(nodes, 'p', site.localIO.at(0));
    const int32_t device = pointOwners.Device;
    // The node to select in the tree, the row of its list to click (empty: none), and what the
    // entry must keep.
    struct Case {
        std::string node, row;
        int64_t stored;
    } cases[] = {
        {MakeItemKey('C', pointOwners.Loop), "", pointOwners.Loop},
        {MakeItemKey('D', device), "", OwnersOfItem(nodes, 'D', device)->SubDevice},
        {MakeItemKey('D', device), MakeItemKey('E', point), point},
        {MakeItemKey('H', channelOwners.Module), MakeItemKey('I', site.channels.at(0)), site.channels.at(0)},
        {MakeItemKey('o', panelIOOwners.Panel), MakeItemKey('p', site.localIO.at(0)), site.localIO.at(0)},
    };
    // Every value the disablement's lists hold.
    auto held = [&] {
        std::multiset<int64_t> values;
        const RecordBuffer bytes = StoredBytes(*network.Disablements, disablement);
        for (const CEListField& list : {DisableFieldAt::DisLoopInputs, DisableFieldAt::DisLoopOutputs,
                                        DisableFieldAt::DisIOInputs, DisableFieldAt::DisIOOutputs, DisableFieldAt::DisLoops,
                                        DisableFieldAt::DisPanelIO})
            for (int32_t slot = 0; slot < list.UsableSlots(); ++slot)
                if (const int64_t value = ReadIntegerSlot(bytes, list, slot); value >= 0)
                    values.insert(value);
        return values;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node + " " + c.row);
        // Taken from the current contents, so entries stored by earlier cases carry over and each
        // case must add exactly one value.
        std::multiset<int64_t> expected = held();
        expected.insert(c.stored);
        SelectTreeKey(window, c.node);
        ASSERT_EQ(window.SelectedKey(), c.node);
        if (!c.row.empty()) {
            // The row is matched by the key stored in ItemKeyRole; if two matched, the last would
            // win.
            QTreeWidgetItem* row = nullptr;
            for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
                if (window.ListView->topLevelItem(i)->data(0, TfrmMain::ItemKeyRole).toString().toStdString() == c.row)
                    row = window.ListView->topLevelItem(i);
            ASSERT_NE(row, nullptr);
            // Scrolled into view so visualItemRect gives an on-screen rectangle and the click
            // lands on the row.
            window.ListView->scrollToItem(row);
            QTest::mouseClick(window.ListView->viewport(), Qt::LeftButton, {},
                              window.ListView->visualItemRect(row).center());
            ASSERT_EQ(window.SelectedListKey(), c.row);
        }
        // As a person opens the menu and picks the entry.
        emit window.mnuAddtoCEOutput->aboutToShow();
        QAction* target = nullptr;
        for (QAction* item : window.mnuAddtoCEOutput->actions())
            if (item->data().toString() == QString::fromStdString(MakeItemKey('F', disablement)))
                target = item;
        ASSERT_NE(target, nullptr);
        target->trigger();
        // Equal multisets prove one value, the case's own, was added and nothing else changed.
        EXPECT_EQ(held(), expected);
    }
}

TEST_F(MainCETest, ANewActionThroughTheSummaryLandsInTheNavigator)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    // Started from a panel; after the new action the selection is expected to have moved to the
    // folder.
    SelectTreeKey(window, "B0");
    // Cleared so that IsModified below can only come from the new action.
    window.SetModified(false);
    const int32_t before = network.GetActionCount();
    std::string summaryTotal;
    ModalScript script;
    script.then<TfrmCETotal>([&](TfrmCETotal& summary) {
              // Row 0 carries the "!G" key, the action entry; its double click opens the action
              // wizard, the next scripted step.
              ASSERT_EQ(summary.lstCE->count(), 3);
              EXPECT_EQ(summary.lstCE->item(0)->data(Qt::UserRole).toString(), QStringLiteral("!G"));
              // Delete is wired to the main window's entry deletion.
              EXPECT_TRUE(summary.cmdDelete->isEnabled());
              summary.lstCE->setCurrentRow(0);
              summary.lstCEDblClick();
              // Read after the double click, and expected below to count the new entry, so the
              // summary is refilled before this point.
              summaryTotal = summary.lblttlentries->text().toStdString();
              summary.cmdOK->click();
          })
        .then<TfrmCEActionWiz>([&](TfrmCEActionWiz& wizard) { finishAction(wizard, QStringLiteral("Aaa first")); });
    window.actNewCE->setEnabled(true);
    window.actNewCE->trigger();
    // Two titles: the summary and the action wizard.
    EXPECT_EQ(script.titles.size(), 2u);
    EXPECT_EQ(network.GetActionCount(), before + 1);
    const int32_t record = window.CauseAndEffect().ActionWizard().RecordNumber();
    const NavigatorNode* node = window.Tree().FindByKey("G" + std::to_string(record));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent->Key, "J0");
    EXPECT_EQ(node->Caption, "Aaa first");
    ASSERT_EQ(node->Children.size(), 2u);
    // "Aaa" sorts ahead of the site's other actions, so the caption order shows the folder was
    // re-sorted.
    EXPECT_EQ(folderCaptions(window).front(), "Aaa first"); // sorted among the actions
    ASSERT_FALSE(network.RecentTexts.empty());
    EXPECT_EQ(network.RecentTexts.front(), "Aaa first");
    EXPECT_TRUE(window.Project().IsModified());
    // The summary was filled again with the new entry.
    EXPECT_EQ(summaryTotal, std::to_string(window.CauseAndEffect().CESummaryWindow().lstvwce->topLevelItemCount()) + " / 500");
    EXPECT_EQ(window.SelectedKey(), "J0");
    // The Add-to-CE input menu, opened, has entries for the new action.
    EXPECT_FALSE(Opened(window.mnuAddtoCEInput)->actions().isEmpty());
}

TEST_F(MainCETest, TheFolderKeepsItsPaletteAfterANewActionAndItsListAfterACopy)
{
    TfrmMain& window = open();
    // With the folder selected the palette shows its entries, recorded below to check nothing
    // changes them.
    SelectTreeKey(window, "J0");
    auto paletteKeys = [&] {
        std::vector<std::string> keys;
        for (int i = 0; i < window.lstAdd->count(); ++i)
            keys.push_back(window.lstAdd->item(i)->data(Qt::UserRole).toString().toStdString());
        return keys;
    };
    const std::vector<std::string> offered = paletteKeys();
    ASSERT_FALSE(offered.empty());
    const int rows = window.ListView->topLevelItemCount();

    // A new action from the palette (its double click), finished in its wizard.
    QListWidgetItem* action = nullptr;
    // The palette entry keyed "!G" is the new-action entry.
    for (int i = 0; i < window.lstAdd->count(); ++i)
        if (window.lstAdd->item(i)->data(Qt::UserRole).toString() == QStringLiteral("!G"))
            action = window.lstAdd->item(i);
    ASSERT_NE(action, nullptr);
    window.lstAdd->setCurrentItem(action);
    {
        ModalScript script;
        script.then<TfrmCEActionWiz>([](TfrmCEActionWiz& wizard) { finishAction(wizard, QStringLiteral("Aaa new")); });
        // The double click is emitted directly; on failure the last prompt shows why no wizard
        // came.
        emit window.lstAdd->itemDoubleClicked(action);
        ASSERT_EQ(script.titles.size(), 1u) << bench.prompts.last().toStdString();
    }
    EXPECT_EQ(window.SelectedKey(), "J0");
    EXPECT_EQ(paletteKeys(), offered);
    // One more row shows the folder's list was refreshed, and the selection stayed on the folder.
    EXPECT_EQ(window.ListView->topLevelItemCount(), rows + 1);

    // Copy in the summary: the folder's list shows the copy at once.
    TfrmCETotal& summary = window.CauseAndEffect().CESummaryWindow();
    // Filled first so the summary holds rows and "G0", the first action, can be selected for
    // copying.
    window.CauseAndEffect().FillCESummary();
    summary.SelectEntry("G0");
    summary.cmdCopy->click();
    // The copy adds a second new row with no reselection of the folder.
    EXPECT_EQ(window.ListView->topLevelItemCount(), rows + 2);
    EXPECT_EQ(paletteKeys(), offered);
}

TEST_F(MainCETest, CancelChangesNothingButTheMenus)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    SelectTreeKey(window, "B0");
    window.SetModified(false);
    // Emptied so the check below shows the cancel path rebuilds the menu.
    window.mnuAddtoCEInput->clear();
    const int32_t before = network.GetActionCount();
    ModalScript script;
    script.then<TfrmCEActionWiz>([](TfrmCEActionWiz& wizard) { wizard.cmdCancel->click(); });
    window.CauseAndEffect().NewAction(false);
    EXPECT_EQ(network.GetActionCount(), before);
    EXPECT_FALSE(window.Project().IsModified());
    EXPECT_FALSE(Opened(window.mnuAddtoCEInput)->actions().isEmpty());
    // Unlike a created action, a cancelled one leaves the selection where it was.
    EXPECT_EQ(window.SelectedKey(), "B0");
}

TEST_F(MainCETest, LimitsRefuseNewEntries)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    // 500 test modes: "New Cause and Effect..." refuses even an action; the palette's action
    // still opens the wizard.
    network.TestCount = 500;
    {
        ModalScript script;
        // At 500 test modes the general command refuses with the limits message and no dialog,
        // while NewAction alone still opens its wizard.
        window.actNewCEExecute();
        EXPECT_TRUE(script.titles.empty());
        EXPECT_EQ(bench.prompts.last(), QStringLiteral("This will exceed the Cause and Effect data limits"));
    }
    {
        ModalScript script;
        script.then<TfrmCEActionWiz>([](TfrmCEActionWiz& wizard) { wizard.reject(); });
        window.CauseAndEffect().NewAction(false);
        EXPECT_EQ(script.titles.size(), 1u);
    }
    network.TestCount = 0;
    network.ActionCount = 500;
    // Cleared so last() is this case's message.
    bench.prompts.clear();
    {
        ModalScript script;
        window.CauseAndEffect().NewAction(false);
        EXPECT_TRUE(script.titles.empty());
        EXPECT_EQ(bench.prompts.last(), QStringLiteral("This will exceed the Cause and Effect data limits"));
    }
    // A single-panel project stops at 40 actions.
    bench.openProject(bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); }));
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    network.ActionCount = 40;
    bench.prompts.clear();
    {
        ModalScript script;
        window.CauseAndEffect().NewAction(false);
        EXPECT_TRUE(script.titles.empty());
        EXPECT_EQ(bench.prompts.texts().size(), 1u);
    }
    network.ActionCount = 39;
    {
        ModalScript script;
        script.then<TfrmCEActionWiz>([](TfrmCEActionWiz& wizard) { wizard.reject(); });
        window.CauseAndEffect().NewAction(false);
        EXPECT_EQ(script.titles.size(), 1u);
    }
}

TEST_F(MainCETest, SummaryShowsTheTotalsAndTheWizardGetsThem)
{
    TfrmMain& window = open();
    TfrmCETotal& summary = window.CauseAndEffect().CESummaryWindow();
    // The wizard is created before the fill, so it is there to receive the totals the summary
    // computes, compared below.
    window.CauseAndEffect().ActionWizard();
    window.CauseAndEffect().FillCESummary();
    TNetwork& network = window.GetNetwork();
    // One summary row per action, disablement, test mode, group, area and mode header.
    EXPECT_EQ(summary.lstvwce->topLevelItemCount(),
              network.GetActionCount() + network.GetDisablementCount() + network.GetTestCount() +
                  network.GetGroupCount() + network.GetAreaCount() + network.CountModeHeaders());
    // The input total is shown against a cap of 2000.
    EXPECT_TRUE(summary.lblttlinput->text().endsWith(QStringLiteral(" / 2000")));
    EXPECT_EQ(window.CauseAndEffect().ActionWizard().ProjectInputTotal, summary.TotalInputs);
    EXPECT_EQ(window.CauseAndEffect().ActionWizard().ProjectOutputTotal, summary.TotalOutputs);
    // The used list is built when its page is shown; Close stops a refresh under way.
    ModalScript script;
    int scanned = 0;
    script.then<TfrmCETotal>([&](TfrmCETotal& shown) {
        // Called for each item scanned; on the second, OK closes the summary, which stops the
        // refresh with the used list still empty.
        shown.ItemScanned = [&] {
            if (++scanned == 2)
                shown.cmdOK->click();
        };
        // Showing page 1 is what starts building the used list.
        shown.pgcmain->setCurrentIndex(1);
    });
    window.mnuCESummary->trigger();
    EXPECT_EQ(scanned, 2);
    EXPECT_EQ(summary.lstUsed->topLevelItemCount(), 0);
    // The hook is removed and Closing reset by hand, as the close left the summary marked closing.
    summary.ItemScanned = nullptr;
    // Without interruption the lists fill.
    summary.Closing = false;
    summary.pgcmain->setCurrentIndex(2);
    summary.cmdrefreshClick();
    EXPECT_GT(summary.lstNotUsed->topLevelItemCount() + summary.lstUsed->topLevelItemCount(), 0);
    summary.pgcmain->setCurrentIndex(1);
    summary.cmdrefreshClick();
    EXPECT_GT(summary.lstUsed->topLevelItemCount(), 0);
}

TEST_F(MainCETest, ActionMessagesAreEditedAndKept)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    const std::vector<std::string> before = network.ActionMessages;
    // Twenty messages, of which the dialog shows ten: row r edits message r plus 10, so row 2
    // saves to index 12 and row 9 to index 19.
    ASSERT_EQ(before.size(), 20u);
    window.SetModified(false);
    {
        ModalScript script;
        script.then<TfrmActMsg>([](TfrmActMsg& dialog) {
            ASSERT_EQ(dialog.MessageCount(), 10);
            // Save stays off until an edit is started, and the list is locked while one is open.
            EXPECT_FALSE(dialog.cmdSaveMsg->isEnabled());
            dialog.lstActMsg->setCurrentRow(2);
            dialog.cmdEditMsgClick();
            EXPECT_FALSE(dialog.lstActMsg->isEnabled());
            dialog.txtEditMsg->clear();
            dialog.cmdSaveMsgClick(); // empty: nothing saved, editing goes on
            EXPECT_EQ(dialog.EditIndex, 2);
            dialog.txtEditMsg->setText(QStringLiteral("Lift recall"));
            dialog.cmdSaveMsgClick();
            // An EditIndex of -1 means no edit is open any more.
            EXPECT_EQ(dialog.EditIndex, -1);
            // A second edit left open is not kept.
            dialog.lstActMsg->setCurrentRow(4);
            dialog.cmdEditMsgClick();
            dialog.txtEditMsg->setText(QStringLiteral("Unsaved"));
            dialog.cmdOK->click();
        });
        window.mnuActionMessage->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
    }
    std::vector<std::string> expected = before;
    expected[12] = "Lift recall";
    EXPECT_EQ(network.ActionMessages, expected);
    EXPECT_TRUE(window.Project().IsModified());

    // Cancel after saved edits changes nothing.
    {
        ModalScript script;
        script.then<TfrmActMsg>([](TfrmActMsg& dialog) {
            dialog.lstActMsg->setCurrentRow(0);
            dialog.cmdEditMsgClick();
            dialog.txtEditMsg->setText(QStringLiteral("Changed"));
            dialog.cmdSaveMsgClick();
            // Cancel drops the edit saved in the dialog, so the messages stay as expected.
            dialog.cmdCancel->click();
        });
        // The tool-bar action opens the same dialog as the menu item.
        window.tlbAction->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
    }
    EXPECT_EQ(network.ActionMessages, expected);

    // A sixteenth character is refused; a short list is completed.
    network.ActionMessages.resize(5);
    {
        ModalScript script;
        script.then<TfrmActMsg>([](TfrmActMsg& dialog) {
            EXPECT_EQ(dialog.MessageCount(), 10);
            dialog.lstActMsg->setCurrentRow(0);
            dialog.cmdEditMsgClick();
            dialog.txtEditMsg->clear();
            // Seventeen characters typed, fifteen kept: the edit holds at most 15.
            QTest::keyClicks(dialog.txtEditMsg, QStringLiteral("0123456789ABCDEFG"));
            EXPECT_EQ(dialog.txtEditMsg->text(), QStringLiteral("0123456789ABCDE"));
            dialog.cmdOK->click();
        });
        window.actActionTextExecute();
    }
    ASSERT_EQ(network.ActionMessages.size(), 20u);
    EXPECT_EQ(network.ActionMessages[5], "Evacuate");
    EXPECT_EQ(network.ActionMessages[10], "User Message01");

    // A header that cannot be written is reported; the edit stays and the project is modified.
    window.SetModified(false);
    bench.prompts.clear();
    {
        ModalScript script;
        script.then<TfrmActMsg>([](TfrmActMsg& dialog) {
            dialog.lstActMsg->setCurrentRow(9);
            dialog.cmdEditMsgClick();
            dialog.txtEditMsg->setText(QStringLiteral("Last one"));
            dialog.cmdSaveMsgClick();
            dialog.cmdOK->click();
        });
        // While the limit object is in scope the header cannot be written, giving one error; the
        // edit is still kept and the project marked modified.
        FileSizeLimit limit(16);
        window.actActionTextExecute();
    }
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(network.ActionMessages[19], "Last one");
    EXPECT_TRUE(window.Project().IsModified());

    // In a single-panel project the command does nothing.
    bench.openProject(bench.makeProject("Solo.prm", [](TNetwork& n) { AddPanel(n, "Primo", "H", 1, 1); }));
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    {
        ModalScript script;
        // A single-panel project opens no dialog for the command.
        window.actActionTextExecute();
        EXPECT_TRUE(script.titles.empty());
    }
}

} // namespace
