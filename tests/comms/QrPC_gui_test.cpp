// The connection window driven as a user would, against the simulated panels in process on
// a virtual clock.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "comms/QRNetFnd.h"
#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/SettingsStore.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/PtyTransport.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"
#include "widgets/TabPages.h"

namespace corvex {
namespace {

using testing::ModalScript;

struct Recording : NodeTransfers {
    PanelCommands* commands = nullptr;
    std::vector<std::string> calls;
    void DownloadNode(int32_t address) override
    {
        calls.push_back("D" + std::to_string(address));
        if (address == commands->ConnectedNode)
            commands->RestartConnectedNode = true;
    }
    void UploadNode(int32_t address) override { calls.push_back("U" + std::to_string(address)); }
};

struct PCWindowTest : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    TNetwork& network = open.network;
    testing::ScriptedPrompts prompts;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        pc = std::make_unique<TfrmPC>();
        pc->SetPort(&port);
        pc->frmStrings = &strings;
        pc->InitSession(&network, 0, false, false, false);
    }
    void TearDown() override { pc.reset(); }
    QTreeWidgetItem* row(int index) { return pc->lsvTransfere->topLevelItem(index); }
    void clickRow(int index)
    {
        QTreeWidget* list = pc->lsvTransfere;
        const QRect rect = list->visualItemRect(row(index));
        const int x = list->header()->sectionPosition(3) + 4;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
    }
    QString direction(int index) { return row(index)->text(CompareColumn::Direction + 1); }
};

TEST_F(PCWindowTest, ShowingScansAndTheListFollowsTheUser)
{
    ModalScript script;
    script.then([&](QDialog&) {
        ASSERT_EQ(pc->lsvTransfere->topLevelItemCount(), 5);
        EXPECT_EQ(pc->windowTitle(), "Communications");
        EXPECT_TRUE(TabPageShown(*pc->pgcPCConnect, pc->tabTransfer));
        EXPECT_FALSE(TabPageShown(*pc->pgcPCConnect, pc->tabLogo));
        EXPECT_EQ(row(0)->text(5), "(Panel Found)");
        EXPECT_FALSE(row(0)->icon(0).isNull()); // the panel on the cable
        EXPECT_TRUE(row(1)->icon(0).isNull());
        EXPECT_EQ(direction(2), "!");
        // Synchronize is there once a row has a direction.
        EXPECT_TRUE(pc->cmdSync->isEnabled());

        clickRow(0);
        EXPECT_TRUE(pc->cmdTag->isEnabled());
        EXPECT_EQ(pc->cmdTag->text(), "Tag");
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        EXPECT_EQ(row(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(pc->cmdTag->text(), "UnTag");
        QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        EXPECT_EQ(direction(0), "<--");
        QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        EXPECT_EQ(direction(0), "-->");

        // A row without a direction cannot stay ticked.
        clickRow(2);
        EXPECT_FALSE(pc->cmdTag->isEnabled());
        QTest::keyClick(pc->lsvTransfere, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(row(2)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(row(0)->checkState(0), Qt::Checked);

        QTest::mouseClick(pc->cmdChangeAllL, Qt::LeftButton);
        EXPECT_EQ((QStringList{direction(0), direction(1), direction(2), direction(3), direction(4)}),
                  (QStringList{"<--", "<--", "!", "!", "<--"}));
        QTest::mouseClick(pc->cmdchangeallR, Qt::LeftButton);
        EXPECT_EQ((QStringList{direction(0), direction(1), direction(4)}), (QStringList{"-->", "-->", "-->"}));
        EXPECT_EQ(row(0)->checkState(0), Qt::Checked);

        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    EXPECT_EQ(ShowModal(*pc), QDialog::Accepted);
    EXPECT_EQ(script.unscripted, 0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(pc->Commands.ConnectedNode, 0);
}

// By keys alone: the arrows choose a row, Space ticks it, the key the list and the Change
// button name changes its direction; a screen reader hears both keys from the list.
TEST_F(PCWindowTest, TheKeyboardTicksARowAndChangesItsDirection)
{
    ModalScript script;
    script.then([&](QDialog&) {
        ASSERT_EQ(pc->lsvTransfere->topLevelItemCount(), 5);
        const QKeySequence change = pc->actChangeDirection->shortcut();
        ASSERT_FALSE(change.isEmpty());
        const QString keyText = change.toString(QKeySequence::NativeText);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pc->lsvTransfere);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->text(QAccessible::Description).contains("Space")) << list->text(QAccessible::Description).toStdString();
        EXPECT_TRUE(list->text(QAccessible::Description).contains(keyText));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(pc->cmdChange);
        EXPECT_TRUE(button->text(QAccessible::Description).contains(keyText));
        EXPECT_TRUE(pc->cmdChange->toolTip().contains(keyText));
        EXPECT_EQ(pc->mnuChange->shortcut(), change); // shown beside the pop-up's item

        pc->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pc.get()));
        pc->lsvTransfere->setFocus();
        QTest::keyClick(pc->lsvTransfere, Qt::Key_Home);
        ASSERT_EQ(pc->lsvTransfere->currentItem(), row(0));
        ASSERT_EQ(pc->lsvTransfere->selectedItems().value(0), row(0));
        QTest::keyClick(pc->lsvTransfere, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(row(0)->checkState(0), Qt::Checked);
        const QString before = direction(0);
        QTest::keySequence(pc->lsvTransfere, change);
        EXPECT_NE(direction(0), before);
        EXPECT_EQ(direction(0), "<--");
        QTest::keySequence(pc->lsvTransfere, change);
        EXPECT_EQ(direction(0), "-->");
        EXPECT_EQ(row(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(pc->focusWidget(), pc->lsvTransfere); // the keys leave the user in the list

        // Down and Space again: the second row ticked, the first kept.
        QTest::keyClick(pc->lsvTransfere, Qt::Key_Down);
        QTest::keyClick(pc->lsvTransfere, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(row(1)->checkState(0), Qt::Checked);
        EXPECT_EQ(row(0)->checkState(0), Qt::Checked);
        // Space once more unticks it.
        QTest::keyClick(pc->lsvTransfere, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(row(1)->checkState(0), Qt::Unchecked);
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(PCWindowTest, FullCompareAndAFetchOfOneRow)
{
    ModalScript script;
    script.then([&](QDialog&) {
        // A ticked row with "(Panel Found)" fetches its panel's name and stamp when pressed.
        clickRow(1);
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        clickRow(1);
        EXPECT_EQ(row(1)->text(5), "Panel 2");
        EXPECT_EQ(row(1)->text(6), "15/01/2008 12:30 PM");
        EXPECT_EQ(pc->lsvTransfere->property("Tag").toInt(), 0);

        QTest::mouseClick(pc->cmdCompare, Qt::LeftButton);
        EXPECT_EQ(row(0)->text(5), "Panel 1");
        EXPECT_EQ(row(4)->text(6), "15/01/2008 12:30 PM");
        EXPECT_GT(panels.CountRequests(PanelCommand::ProtocolVersion), 0);
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
}

// The pages greyed for a whole-network compare and given back after it: a reader hears the
// search window take the focus, not each control of the pages greyed and ungreyed (over a
// hundred updates each way, which a reader took for a flood and fell silent through the scan).
TEST_F(PCWindowTest, AFullCompareGreysThePagesWithoutAnUpdateForEachControl)
{
    ModalScript script;
    script.then([&](QDialog&) {
        testing::ScreenReaderListener reader;
        QTest::mouseClick(pc->cmdCompare, Qt::LeftButton);
        EXPECT_EQ(row(0)->text(5), "Panel 1");
        EXPECT_TRUE(pc->pgcPCConnect->isEnabled());
        EXPECT_TRUE(pc->cmdCompare->isEnabled());
        int greyings = 0;
        for (const testing::HeardUpdate& heard : reader.Heard())
            if (heard.Type == QAccessible::StateChanged && heard.Changed.disabled)
                ++greyings;
        EXPECT_LE(greyings, 4) << "an update for each control greyed or given back";
        // The live pages' panel choosers, filled as the panels answer, are not on the page shown.
        EXPECT_GT(pc->cmbVPanel->count(), 0);
        for (const testing::HeardUpdate& heard : reader.Heard())
            for (const QObject* chooser : {static_cast<QObject*>(pc->cmbEventPanel), static_cast<QObject*>(pc->cmbVPanel),
                                           static_cast<QObject*>(pc->cmbAnalog)})
                EXPECT_NE(heard.Object, chooser) << "an update of a chooser of a page not shown, type " << heard.Type;
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
}

// A keyboard user starts a whole-network compare by Space on Full Compare: the pages are greyed
// while the search window has the keys, which moves the focus off the button. Once the scan is
// over the user is back on Full Compare, as a reader asking where the focus is learns over the
// accessibility interface (it was left on the page tabs).
TEST_F(PCWindowTest, AfterAFullCompareTheFocusIsBackOnItsButton)
{
    ModalScript script;
    script.then([&](QDialog&) {
        QApplication::setActiveWindow(pc.get());
        pc->cmdCompare->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(pc->focusWidget(), pc->cmdCompare);
        QTest::keyClick(pc->cmdCompare, Qt::Key_Space);
        EXPECT_EQ(row(0)->text(5), "Panel 1") << "the compare ran";
        EXPECT_TRUE(pc->frmNetFnd->isHidden());
        QApplication::setActiveWindow(pc.get());
        EXPECT_EQ(pc->focusWidget(), pc->cmdCompare);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pc->cmdCompare);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->state().focused) << "a reader finds the focus elsewhere";
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
}

// The session starts just after the window's show by emptying the panel choosers of the pages
// not shown and greying the transfer buttons: a reader learns the window from its showing and
// its focus, not from an update of each control emptied (a screen reader counted them among the
// connection window's 36 events in its first 2 s).
TEST_F(PCWindowTest, TheSessionStartSendsNoUpdateOfTheChoosersItEmpties)
{
    testing::ScreenReaderListener reader;
    ModalScript script;
    script.then([&](QDialog&) {
        EXPECT_GT(pc->cmbVPanel->count(), 0);
        for (const testing::HeardUpdate& heard : reader.Heard())
            for (const QObject* chooser : {static_cast<QObject*>(pc->cmbEventPanel), static_cast<QObject*>(pc->cmbVPanel),
                                           static_cast<QObject*>(pc->cmbAnalog)})
                EXPECT_NE(heard.Object, chooser) << "an update of a chooser of a page not shown, type " << heard.Type;
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
}

// A panel of another type than the project's at its address cannot be transferred. Moving onto
// its row with the arrows or the mouse is no choice and says nothing; ticking it (Space, the Tag
// button, a click on its box) takes the tick off again and says why once, after the key or click;
// a tick that reached it otherwise is refused at Synchronize. The session stays open throughout.
TEST_F(PCWindowTest, AWrongPanelTypeIsRefusedWhenTickedAndTheSessionStaysOpen)
{
    panels.Network.Find(2)->NodeType = 4; // an annunciator where the project has a panel
    const QString refusal = QStringLiteral("Incorrect panel type. Cannot transfer. Please check you configuration");
    ModalScript script;
    script.then([&](QDialog&) {
        QTreeWidget* list = pc->lsvTransfere;
        QApplication::setActiveWindow(pc.get());
        list->setFocus();
        list->setCurrentItem(row(0));
        QTest::keyClick(list, Qt::Key_Down);
        testing::RunQueuedCalls();
        ASSERT_EQ(list->currentItem(), row(1));
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Down);
        testing::RunQueuedCalls();
        EXPECT_TRUE(prompts.texts().empty()) << "moving onto the row said: " << prompts.last().toStdString();
        EXPECT_FALSE(pc->isHidden());
        struct Tick {
            const char* how;
            std::function<void()> act;
        };
        const Tick ticks[] = {
            {"Space", [&] { QTest::keyClick(list, Qt::Key_Space); }},
            {"a click on its box",
             [&] {
                 const QRect rect = list->visualItemRect(row(1));
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
             }},
        };
        for (const Tick& tick : ticks) {
            SCOPED_TRACE(tick.how);
            prompts.clear();
            list->setCurrentItem(row(1));
            list->setFocus();
            tick.act();
            EXPECT_TRUE(prompts.texts().empty()) << "the message opened inside the key or click";
            testing::RunQueuedCalls();
            testing::RunQueuedCalls();
            EXPECT_EQ(prompts.messages(MessageKind::Error), std::vector<QString>{refusal});
            EXPECT_EQ(row(1)->checkState(0), Qt::Unchecked);
            EXPECT_FALSE(pc->isHidden()) << "the session ended";
        }
        // The Tag button ticks it and is told at once; ticked some other way, it is refused at
        // Synchronize, and nothing is transferred.
        prompts.clear();
        list->setCurrentItem(row(1));
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        EXPECT_EQ(prompts.messages(MessageKind::Error), std::vector<QString>{refusal});
        EXPECT_EQ(row(1)->checkState(0), Qt::Unchecked);
        prompts.clear();
        const int64_t sentBefore = port.BytesSent;
        row(1)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        testing::RunQueuedCalls();
        EXPECT_EQ(prompts.messages(MessageKind::Error), std::vector<QString>{refusal});
        EXPECT_EQ(row(1)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(port.BytesSent, sentBefore) << "something was sent";
        EXPECT_FALSE(pc->isHidden());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
}

TEST_F(PCWindowTest, APortThatCannotBeOpenedClosesTheWindow)
{
    port.Unplugged = true;
    ModalScript script;
    script.then([&](QDialog&) {
        QApplication::processEvents();
        EXPECT_TRUE(pc->isHidden());
    });
    ShowModal(*pc);
    EXPECT_EQ(prompts.messages(MessageKind::Error),
              (std::vector<QString>{"Failed to open COM port - please set up in the Options menu"}));
    EXPECT_EQ(pc->lsvTransfere->topLevelItemCount(), 0);
    EXPECT_TRUE(panels.Requests.empty());
}

TEST_F(PCWindowTest, SynchroniseShowsItsErrorsInTheInformationList)
{
    Recording transfers;
    transfers.commands = &pc->Commands;
    pc->SetTransfers(&transfers);
    sim::SimFault silent;
    silent.Kind = sim::FaultKind::Silence;
    silent.Command = PanelCommand::Restart;
    silent.Times = 0;
    panels.Faults = {silent};
    QStringList shownLines;
    QString header;
    bool closeShown = false, cancelShown = true;
    ModalScript script;
    script.then([&](QDialog&) {
        EXPECT_TRUE(pc->cmdSync->isEnabled());
        clickRow(0);
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        EXPECT_TRUE(pc->isEnabled());
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        header = list.lblMsg->text();
        shownLines = list.Lines();
        closeShown = !list.cmdOK->isHidden();
        cancelShown = !list.cmdcancel->isHidden();
        list.accept();
    });
    ShowModal(*pc);
    EXPECT_EQ(transfers.calls, (std::vector<std::string>{"D1"}));
    EXPECT_EQ(header, "Error!  - Syncronization Process");
    EXPECT_EQ(shownLines, (QStringList{QStringLiteral("Node 1 ") + SwitchSw2Text}));
    EXPECT_TRUE(closeShown);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(script.unscripted, 0);
}

} // namespace
} // namespace corvex

namespace corvex {
namespace {

// Through the program's own serial port, with COM1 pointed at the simulator's
// pseudo-terminal. Every address answers, so the scan runs at the line's speed.
TEST(PCWindowPtyTest, COM1OnThePseudoTerminalScansAndTheListFollows)
{
    sim::SimNetwork network;
    network.CableAddress = 3;
    for (int32_t address = 1; address <= 64; ++address)
        network.Panels.push_back(testing::SampleSimPanel(address));
    sim::PanelSim panels{network};
    sim::PtyTransport transport{panels};
    ASSERT_TRUE(transport.Start()) << transport.StartFailure();
    testing::OpenSmallSite open;
    ASSERT_TRUE(open.created);
    TNetwork& site = open.network;
    testing::ScriptedPrompts prompts;
    {
        TfrmPC pc;
        std::array<std::string, 8> devices = ProgramSettings::DefaultComDevices();
        devices[0] = transport.SlavePath();
        pc.SetComDevices(devices);
        pc.InitSession(&site, 0, false, false, false);
        ModalScript script;
        script.then([&](QDialog&) {
            QTreeWidget* list = pc.lsvTransfere;
            ASSERT_EQ(list->topLevelItemCount(), 64);
            EXPECT_FALSE(list->topLevelItem(2)->icon(0).isNull()); // the panel on the cable is 3
            QTreeWidgetItem* first = list->topLevelItem(0);
            const QRect rect = list->visualItemRect(first);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
            QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
            EXPECT_EQ(first->checkState(0), Qt::Checked);
            QTest::mouseClick(pc.cmdChange, Qt::LeftButton);
            EXPECT_EQ(first->text(CompareColumn::Direction + 1), "<--");
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        EXPECT_EQ(ShowModal(pc), QDialog::Accepted);
        EXPECT_EQ(prompts.shown.size(), 0u);
    }
    transport.Stop();
}

// Transfers that can only read back.
struct ReadBackOnly final : NodeTransfers {
    void DownloadNode(int32_t) override {}
    void UploadNode(int32_t) override {}
    bool CanSynchronise() const override { return false; }
};

TEST_F(PCWindowTest, SynchronizeWaitsUntilTheDownloadJoinsTheReadBack)
{
    ReadBackOnly readBackOnly;
    pc->SetTransfers(&readBackOnly);
    bool withReadBackOnly = true, withBoth = false;
    ModalScript script;
    script.then([&](QDialog&) {
        withReadBackOnly = pc->cmdSync->isEnabled();
        pc->SetTransfers(pc->Transfers.get());
        pc->actCompareExecute();
        withBoth = pc->cmdSync->isEnabled();
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    EXPECT_FALSE(withReadBackOnly);
    EXPECT_TRUE(withBoth);
}

} // namespace
} // namespace corvex

namespace corvex {
namespace {

// A row's fetch of its panel's name waits with the user's input handled. The window's own
// commands given meanwhile (the row's direction, every row's direction, Close) wait until the
// fetch is over: the fetch finishes on the row as it was, and the window stays open. A press on
// the list itself keeps its own meaning during the fetch.
TEST_F(PCWindowTest, TheWindowsCommandsWaitUntilARowsFetchIsOver)
{
    ModalScript script;
    QString directionBefore;
    bool inWait = false;
    script.then([&](QDialog&) {
        clickRow(1);
        QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        directionBefore = direction(1);
        panels.ReplyDelayNs = 200'000'000;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!pc->Link.LinkBusy || inWait)
                return;
            inWait = true;
            tick.stop();
            QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
            QTest::keySequence(pc.get(), pc->actChangeDirection->shortcut());
            QTest::mouseClick(pc->cmdChangeAllL, Qt::LeftButton);
            QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        });
        tick.start();
        clickRow(1);
        tick.stop();
        panels.ReplyDelayNs = 0;
        EXPECT_TRUE(inWait);
        EXPECT_EQ(direction(1), directionBefore);
        EXPECT_EQ(row(1)->text(5), "Panel 2");
        EXPECT_TRUE(pc->isVisible()) << "Close given during the fetch closed the window";
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    EXPECT_EQ(script.unscripted, 0);
}

} // namespace
} // namespace corvex
