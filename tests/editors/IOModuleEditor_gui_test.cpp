// The I/O module editor and the edit of a module on a small site in code: preparation,
// write-back, refused direction changes, mimic links, Cancel, and the common mimic address
// of a new 16-zone mimic.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <utility>

#include "editors/IOModuleEdit.h"
#include "editors/QrEditLIO.h"
#include "editors/QrIOMod.h"
#include "model/IOModView.h"
#include "model/IOPointView.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/GridCells.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/RadioGroup.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Records the three calls that an edit makes on its host. A failed report is overwritten by the
// next report, while rebuilt grows by one entry for each rebuild, so a test can check both which
// modules were rebuilt and how many times.
class RecordingHost final : public IOModuleEditHost {
public:
    void SetModified(bool modified) override { this->modified = modified; }
    void ReportBlockedChannels(const std::string& message, const std::vector<std::string>& lines) override
    {
        reportMessage = message;
        reported = lines;
    }
    void RebuildModuleNode(int32_t module) override { rebuilt.push_back(module); }

    bool modified = false;
    std::string reportMessage;
    std::vector<std::string> reported;
    std::vector<int32_t> rebuilt;
};

// gtest builds a new fixture for each test, so each test gets its own temporary site with one
// panel, its own host and prompts, and a single editor. That editor is reused by every edit within
// the test.
class IOModuleEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        // A fatal failure here in SetUp stops the test body from running.
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        panel = AddPanel(network, "Main", "H", 1, 1);
        ASSERT_GE(panel, 0);
        editor.SetNetwork(&network);
    }

    TIOModule& modules() { return *network.Nodes->Modules; }
    TIOChannel& channels() { return *network.Nodes->Modules->Channels; }

    // Both module tables as stored.
    std::string storedTables() const
    {
        // The module table and the channel table are read as raw bytes and joined, so a single
        // string comparison catches a change in either file.
        return ReadFileBytes(network.TablePath(network.IOModFileName)) + "|" +
               ReadFileBytes(network.TablePath(network.IOChanFileName));
    }
    std::vector<uint8_t> channelBytes(int32_t module, int32_t channel)
    {
        // EXPECT is used rather than ASSERT because ASSERT only works in a function that returns
        // void. A missing channel gives an empty vector, which makes the comparison that follows
        // fail.
        const std::optional<IOChannelRecord> record = channels().ChannelRecordOf(module, channel);
        EXPECT_TRUE(record);
        return record ? record->Bytes().bytes() : std::vector<uint8_t>();
    }
    // The module's channel by value (none when there is none).
    std::optional<IOChannelRecord> channel(int32_t module, int32_t number)
    {
        return channels().ChannelRecordOf(module, number);
    }
    void setMimic(int32_t module, float address, int16_t mode)
    {
        // Only channel 1 gets the mimic address and LED mode, and the mimic tests read them back
        // from channel 1.
        ASSERT_TRUE(channels().UpdateChannel(module, 1, [&](RecordBuffer& b) {
            IOChannelSetters::SetMimicAddress(b, address);
            IOChannelSetters::SetMimicLedMode(b, mode);
        }));
    }
    // The ModalScript that the test creates before calling edit carries out its actions on the
    // dialog this opens.
    IOModuleEditOutcome edit(int32_t module) { return EditIOModule(network, module, editor, host); }

    TempDir dir;
    TNetwork network;
    int32_t panel = -1;
    ScriptedPrompts prompts;
    RecordingHost host;
    TfrmIOModule editor;
};

// The button is pressed by a real left mouse click, so the press goes through Qt's mouse event
// handling.
void ioModuleEditorPress(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(IOModuleEditorTest, OperationsOfTheWindow)
{
    editor.Clear();
    // Clear offers 32 addresses with 1 selected and fills every row with its default texts.
    EXPECT_EQ(editor.cmbAddress->count(), 32);
    EXPECT_EQ(editor.cmbAddress->currentText(), "1");
    EXPECT_EQ(editor.stg18->item(0, 0)->text(), "Input 1");
    EXPECT_EQ(editor.stg916->item(7, 1)->text(), "New I/0 Channel 16");
    EXPECT_EQ(editor.stg916->item(7, 2)->text(), "0");

    // Channels 9 to 16 are rows 0 to 7 of stg916, so channel 12 lands in row 3. The label carries
    // a leading space.
    editor.SetChannel(12, true, "Plant room", "7");
    EXPECT_EQ(editor.stg916->item(3, 0)->text(), " Output 12");
    EXPECT_EQ(editor.stg916->item(3, 1)->text(), "Plant room");
    EXPECT_EQ(editor.stg916->item(3, 2)->text(), "7");
    EXPECT_TRUE(editor.IsChannelOutput(12));
    EXPECT_FALSE(editor.IsChannelOutput(0));
    // Numbers outside 1 to 16 are never outputs.
    EXPECT_FALSE(editor.IsChannelOutput(17));
    // The button turns channel 12 back into an input, and the row's label follows.
    editor.cmdrightinputClick();
    EXPECT_FALSE(editor.IsChannelOutput(12));
    EXPECT_EQ(editor.stg916->item(3, 0)->text(), " Input 12");
    // Clearing empties the name and resets the zone to 0.
    editor.cmdclear916Click();
    EXPECT_EQ(editor.stg916->item(3, 1)->text(), "");
    EXPECT_EQ(editor.stg916->item(3, 2)->text(), "0");

    // For a repeater at address 20, the list shrinks to 15 entries and address 1 is chosen.
    editor.SelectAddress(20, RepeaterModuleType);
    EXPECT_EQ(editor.cmbAddress->count(), 15);
    EXPECT_EQ(editor.GetAddress(), 1);
    // Removing 5 takes it out of the list and leaves the choice at 1.
    editor.RemoveAddress(5, 1);
    EXPECT_EQ(editor.cmbAddress->findText("5"), -1);
    EXPECT_EQ(editor.GetAddress(), 1);

    EXPECT_EQ(editor.radMimicLED->items().at(3), "All outputs continuous");
}

TEST_F(IOModuleEditorTest, RefusedDirectionChangeIsReportedAndOthersStand)
{
    const int32_t module = AddModule(network, panel, 1, 1, "Plant I/O");
    ASSERT_GE(module, 0);
    const int32_t action = AddEmptyAction(network, "Evacuate");
    const int32_t group = AddEmptyGroup(network, "Stairs");
    // Channel 3 is used by an action and channel 5 by a group. These are the two links that the
    // report names.
    ASSERT_TRUE(ListChannelInAction(network, action, ChannelRecord(network, module, 3)));
    ASSERT_TRUE(ListChannelInGroup(network, group, ChannelRecord(network, module, 5)));
    // Giving channel 3 an input delay means the byte comparison below shows that its whole record
    // was kept, not just its direction.
    ASSERT_TRUE(channels().UpdateChannel(module, 3, [](RecordBuffer& b) { IOPointEdit::SetInputDelay(b, 30); }));
    const std::vector<uint8_t> channel3 = channelBytes(module, 3);
    const std::vector<uint8_t> channel5 = channelBytes(module, 5);

    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_EQ(dialog.txtName->text(), "Plant I/O");
        EXPECT_FALSE(dialog.PageShown(TfrmIOModule::MimicPage));
        // radOutputC[n] is channel n+1, as row 3 of stg18 reading Output 4 shows. This turns
        // channels 3, 4 and 5 to outputs.
        QTest::mouseClick(dialog.radOutputC[2], Qt::LeftButton);
        QTest::mouseClick(dialog.radOutputC[3], Qt::LeftButton);
        QTest::mouseClick(dialog.radOutputC[4], Qt::LeftButton);
        EXPECT_EQ(dialog.stg18->item(3, 0)->text(), " Output 4");
        ioModuleEditorPress(dialog.cmdOK);
    });
    const IOModuleEditOutcome outcome = edit(module);
    // The edit is still accepted. Only the linked channels are refused, and they are listed by
    // two-digit number, each with its link.
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(host.reportMessage, BlockedChannelsMessage);
    EXPECT_EQ(host.reported,
              (std::vector<std::string>{"Channel 03 - Action - Evacuate", "Channel 05 - Group - Stairs"}));
    EXPECT_EQ(channelBytes(module, 3), channel3); // still an input, with its delay
    EXPECT_EQ(channelBytes(module, 5), channel5);
    ASSERT_TRUE(channel(module, 4));
    // Channel 4 is linked to nothing, so it becomes an output with direction 1.
    EXPECT_EQ(channel(module, 4)->GetDirection(), 1);
    EXPECT_EQ(channel(module, 4)->GetChannelName(), "New I/0 Channel 04");
    EXPECT_TRUE(host.modified);
    // The edited module is rebuilt exactly once, even though part of the change was refused.
    EXPECT_EQ(host.rebuilt, std::vector<int32_t>{module});
}

TEST_F(IOModuleEditorTest, OkWithoutChangesKeepsEveryRecord)
{
    // The three modules cover three cases. The first is a plain module with latching and a delay
    // on channel 2. The other two are types 8 and 9, the mimics that later tests call 8-zone and
    // 16-zone, and the 16-zone one points at the 8-zone one by address 8.
    const int32_t plain = AddModule(network, panel, 1, 1);
    const int32_t mimic8 = AddModule(network, panel, 8, 8);
    const int32_t mimic16 = AddModule(network, panel, 9, 9);
    setMimic(mimic8, 8.0f, 2);
    setMimic(mimic16, 8.0f, 2);
    ASSERT_TRUE(channels().UpdateChannel(plain, 2, [](RecordBuffer& b) {
        IOPointEdit::SetLatching(b, 1);
        IOPointEdit::SetInputDelay(b, 20);
    }));
    for (const int32_t module : {plain, mimic8, mimic16}) {
        SCOPED_TRACE(module);
        const std::string before = storedTables();
        ModalScript script;
        script.then<TfrmIOModule>([](TfrmIOModule& dialog) { ioModuleEditorPress(dialog.cmdOK); });
        EXPECT_TRUE(edit(module).Accepted);
        // OK must write back exactly the bytes it read, for every module kind.
        EXPECT_EQ(storedTables(), before);
        // The host is shared across the loop, so an empty list here means that no iteration
        // reported anything.
        EXPECT_TRUE(host.reported.empty());
    }
}

TEST_F(IOModuleEditorTest, NameAddressZonesAndTextsAreWrittenBack)
{
    // The other module holds address 2, so 2 must be missing from the address list.
    const int32_t other = AddModule(network, panel, 1, 2);
    const int32_t module = AddModule(network, panel, 1, 1);
    ASSERT_GE(other, 0);
    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_EQ(dialog.cmbAddress->findText("2"), -1); // the other module's address
        EXPECT_EQ(dialog.cmbAddress->currentText(), "1");
        dialog.txtName->setText(QStringLiteral("Basement boards"));
        dialog.cmbAddress->setCurrentIndex(dialog.cmbAddress->findText("6"));
        // Row 3 of stg916 is channel 12, as the checks at the end confirm.
        dialog.stg916->item(3, 1)->setText(QStringLiteral("Plant room"));
        dialog.stg916->item(3, 2)->setText(QStringLiteral("17"));
        // A location text typed past its capacity keeps its first 40 characters, its editor
        // open.
        dialog.pgcIOMod->setCurrentIndex(1);
        QApplication::processEvents();
        QTableWidget& grid = *dialog.stg18;
        QPointer<QLineEdit> line = DoubleClickCell(grid, 2, 1);
        ASSERT_TRUE(line);
        line->selectAll();
        // 49 characters are typed and 40 are kept. The editor stays open through the overflow
        // instead of closing.
        QTest::keyClicks(line, QStringLiteral("Channel three location text past forty characters"));
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->isHidden());
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents(); // the grid takes the text from a queued call
        EXPECT_EQ(grid.item(2, 1)->text(), QStringLiteral("Channel three location text past forty c"));
        ioModuleEditorPress(dialog.cmdOK);
    });
    edit(module);
    ASSERT_TRUE(channel(module, 3));
    EXPECT_EQ(channel(module, 3)->GetChannelName(), "Channel three location text past forty c");
    ASSERT_TRUE(modules().ModuleOfNumber(module));
    EXPECT_EQ(modules().ModuleOfNumber(module)->GetModuleName(), "Basement boards");
    EXPECT_EQ(modules().ModuleOfNumber(module)->GetIOAddress(), 6);
    ASSERT_TRUE(channel(module, 12));
    EXPECT_EQ(channel(module, 12)->GetChannelName(), "Plant room");
    EXPECT_EQ(channel(module, 12)->GetZone(), 17);
}

TEST_F(IOModuleEditorTest, BadZoneCellIsRefusedWhereItStands)
{
    const int32_t module = AddModule(network, panel, 1, 1);
    struct Case {
        QString text;
    };
    // The cases are text, 501 (one past the top of the range), a negative number and an empty
    // cell.
    for (const Case& c : {Case{"abc"}, Case{"501"}, Case{"-1"}, Case{""}}) {
        SCOPED_TRACE(c.text.toStdString());
        const std::string before = storedTables();
        ModalScript script;
        script.then<TfrmIOModule>([&](TfrmIOModule& dialog) {
            dialog.pgcIOMod->setCurrentIndex(2);
            // Row 3 column 2 of stg916 is channel 12's zone.
            QPointer<QLineEdit> editor = DoubleClickCell(*dialog.stg916, 3, 2);
            ASSERT_TRUE(editor);
            editor->selectAll();
            // Delete after select-all makes the empty case leave the cell truly empty.
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, c.text);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents(); // the grid takes the text from a queued call
            // Moving to page 0 before OK lets the checks below prove that the refusal brings back
            // page 2 and the bad cell.
            dialog.pgcIOMod->setCurrentIndex(0);
            prompts.clear();
            ioModuleEditorPress(dialog.cmdOK);
            // The message must come from a queued call after the click returns, not from inside
            // the click.
            EXPECT_TRUE(prompts.shown.empty()) << "a message opened inside the click";
            QApplication::processEvents();
            // The row named as it reads, with the range.
            EXPECT_EQ(prompts.last(), QStringLiteral("Zone of %1 must be a number from 0 to 500")
                                          .arg(dialog.stg916->item(3, 0)->text().trimmed()));
            EXPECT_EQ(dialog.stg916->item(3, 2)->text(), c.text); // as typed
            EXPECT_FALSE(dialog.isHidden()); // still open
            EXPECT_EQ(dialog.pgcIOMod->currentIndex(), 2);
            EXPECT_EQ(dialog.stg916->currentRow(), 3);
            EXPECT_EQ(dialog.stg916->currentColumn(), 2);
            ioModuleEditorPress(dialog.cmdCancel);
        });
        // After Cancel, nothing was stored, whichever value was refused.
        EXPECT_FALSE(edit(module).Accepted);
        EXPECT_EQ(storedTables(), before);
    }
}

// A module whose name is emptied (or left blank) would be a blank row in every list: OK
// says so and stays, with the cursor in the name; the name typed then is stored.
TEST_F(IOModuleEditorTest, AnEmptyNameIsRefusedWithAMessage)
{
    const int32_t module = AddModule(network, panel, 1, 1, "Plant I/O");
    const std::string before = storedTables();
    // Three spaces count as blank, just as an empty name does.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        ModalScript script;
        script.then<TfrmIOModule>([&](TfrmIOModule& dialog) {
            dialog.txtName->selectAll();
            QTest::keyClick(dialog.txtName, Qt::Key_Delete);
            QTest::keyClicks(dialog.txtName, blank);
            ioModuleEditorPress(dialog.cmdOK);
            EXPECT_EQ(prompts.last(), QStringLiteral("Please enter a name for the I/O module"));
            EXPECT_FALSE(dialog.isHidden());
            EXPECT_EQ(dialog.focusWidget(), dialog.txtName);
            ioModuleEditorPress(dialog.cmdCancel);
        });
        EXPECT_FALSE(edit(module).Accepted);
        EXPECT_EQ(storedTables(), before);
    }
    ModalScript script;
    script.then<TfrmIOModule>([&](TfrmIOModule& dialog) {
        dialog.txtName->clear();
        ioModuleEditorPress(dialog.cmdOK);
        // After a refused OK, the focus is on the name box, so typing into the focused widget
        // fills the name, and the second OK stores it.
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("Boiler I/O"));
        ioModuleEditorPress(dialog.cmdOK);
    });
    EXPECT_TRUE(edit(module).Accepted);
    ASSERT_TRUE(modules().ModuleOfNumber(module));
    EXPECT_EQ(modules().ModuleOfNumber(module)->GetModuleName(), "Boiler I/O");
}

TEST_F(IOModuleEditorTest, EightZoneMimicTakesItsSixteenZoneMimicsAlong)
{
    const int32_t mimic8 = AddModule(network, panel, 8, 8);
    // The 8-zone mimics sit at addresses 8 and 7. Of the two 16-zone mimics, linked points at 8
    // and elsewhere points at 7.
    const int32_t otherMimic8 = AddModule(network, panel, 8, 7);
    const int32_t linked = AddModule(network, panel, 9, 9);
    const int32_t elsewhere = AddModule(network, panel, 9, 11);
    setMimic(mimic8, 8.0f, 1);
    setMimic(otherMimic8, 7.0f, 1);
    setMimic(linked, 8.0f, 1);
    setMimic(elsewhere, 7.0f, 1);
    const std::vector<uint8_t> untouched = channelBytes(elsewhere, 1);

    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_TRUE(dialog.PageShown(TfrmIOModule::MimicPage));
        // For a mimic, the channel page is hidden and the mimic page is shown.
        EXPECT_FALSE(dialog.PageShown(0));
        EXPECT_FALSE(dialog.grpMimic->isHidden());
        EXPECT_TRUE(dialog.grpMimicAddrs->isHidden());
        // The stored LED mode 1 shows as item 0, so mode is item index plus 1. Picking item 2
        // stores mode 3.
        EXPECT_EQ(dialog.radMimicLED->itemIndex(), 0);
        QRadioButton* flash = dialog.radMimicLED->button(2);
        QTest::mouseClick(flash, Qt::LeftButton, {}, QPoint(6, flash->height() / 2));
        // The new address 10 and mode 3 must be written both to the 8-zone mimic and to the
        // 16-zone mimic that pointed at its old address 8.
        dialog.cmbAddress->setCurrentIndex(dialog.cmbAddress->findText("10"));
        ioModuleEditorPress(dialog.cmdOK);
    });
    edit(mimic8);
    ASSERT_TRUE(channel(mimic8, 1));
    EXPECT_EQ(channel(mimic8, 1)->GetMimicLedMode(), 3);
    EXPECT_EQ(channel(mimic8, 1)->GetMimicAddress(), 10.0f);
    ASSERT_TRUE(channel(linked, 1));
    EXPECT_EQ(channel(linked, 1)->GetMimicLedMode(), 3);
    EXPECT_EQ(channel(linked, 1)->GetMimicAddress(), 10.0f);
    // The 16-zone mimic that points at 7 keeps every byte.
    EXPECT_EQ(channelBytes(elsewhere, 1), untouched);
}

TEST_F(IOModuleEditorTest, SixteenZoneMimicChoosesOnOkOnlyAndCancelRebuildsTheNode)
{
    const int32_t mimic8 = AddModule(network, panel, 8, 8);
    const int32_t mimic8b = AddModule(network, panel, 8, 5);
    const int32_t mimic16 = AddModule(network, panel, 9, 9);
    setMimic(mimic8, 8.0f, 2);
    setMimic(mimic8b, 5.0f, 4);
    setMimic(mimic16, 8.0f, 2);

    const std::string before = storedTables();
    ModalScript cancel;
    cancel.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_TRUE(dialog.grpMimic->isHidden());
        EXPECT_FALSE(dialog.grpMimicAddrs->isHidden());
        // The list offers the addresses of the two 8-zone mimics, 8 and 5. It starts on 8, the
        // module's stored address.
        EXPECT_EQ(dialog.cmbMimicModeAddrs->count(), 2);
        EXPECT_EQ(dialog.cmbMimicModeAddrs->currentText(), "8");
        dialog.cmbMimicModeAddrs->setCurrentIndex(dialog.cmbMimicModeAddrs->findText("5"));
        ioModuleEditorPress(dialog.cmdCancel);
    });
    // Cancel stores nothing, leaves modified false, and still rebuilds the edited module's node.
    EXPECT_FALSE(edit(mimic16).Accepted);
    EXPECT_EQ(storedTables(), before);
    EXPECT_EQ(host.rebuilt, std::vector<int32_t>{mimic16});
    EXPECT_FALSE(host.modified);

    ModalScript ok;
    ok.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        dialog.cmbMimicModeAddrs->setCurrentIndex(dialog.cmbMimicModeAddrs->findText("5"));
        ioModuleEditorPress(dialog.cmdOK);
    });
    EXPECT_TRUE(edit(mimic16).Accepted);
    ASSERT_TRUE(channel(mimic16, 1));
    EXPECT_EQ(channel(mimic16, 1)->GetMimicAddress(), 5.0f);
    // Choosing 5 takes both the address and LED mode 4 from the mimic at address 5.
    EXPECT_EQ(channel(mimic16, 1)->GetMimicLedMode(), 4);
}

TEST_F(IOModuleEditorTest, BoardsWithFixedChannelsShowNameAndAddressOnly)
{
    // Type 5 at address 3 shows only the name and address parts. OK on it changes no stored byte.
    const int32_t zoneBoard = AddModule(network, panel, 5, 3);
    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_FALSE(dialog.bevName->isHidden());
        EXPECT_TRUE(dialog.bevChanels->isHidden());
        EXPECT_TRUE(dialog.pgcIOMod->isHidden());
        EXPECT_EQ(dialog.cmbAddress->currentText(), "3");
        ioModuleEditorPress(dialog.cmdOK);
    });
    const std::string before = storedTables();
    EXPECT_TRUE(edit(zoneBoard).Accepted);
    EXPECT_EQ(storedTables(), before);

    // The next plain module shows its channels again.
    const int32_t plain = AddModule(network, panel, 1, 4);
    // The same editor is reused, so the hidden channel pages must be shown again, starting at page
    // 0.
    ModalScript again;
    again.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_FALSE(dialog.pgcIOMod->isHidden());
        EXPECT_EQ(dialog.pgcIOMod->currentIndex(), 0);
        ioModuleEditorPress(dialog.cmdCancel);
    });
    edit(plain);
}

TEST_F(IOModuleEditorTest, ModuleOfTypeZeroOpensNothing)
{
    const int32_t module = AddModule(network, panel, 1, 1);
    // A module of type 0 and an unknown number 999 both open no dialog and rebuild nothing.
    ASSERT_TRUE(modules().UpdateModule(module, [](RecordBuffer& b) { IOModuleSetters::SetModuleType(b, 0); }));
    ModalScript script;
    const IOModuleEditOutcome outcome = edit(module);
    EXPECT_FALSE(outcome.Opened);
    EXPECT_TRUE(script.titles.empty());
    EXPECT_TRUE(host.rebuilt.empty());
    EXPECT_FALSE(edit(999).Opened);
}

TEST_F(IOModuleEditorTest, NewSixteenZoneMimicAsksForItsEightWayMimic)
{
    const int32_t mimic8 = AddModule(network, panel, 8, 8);
    setMimic(mimic8, 8.0f, 2);
    TNetNode& nodes = *network.Nodes;
    // The fixture's editor becomes the chooser, so adding a type 9 module below opens it modally.
    nodes.SetMimicAddressChooser(&editor);

    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        // Until an address is chosen, OK and Cancel are disabled, the name part is hidden and only
        // the mimic page shows.
        EXPECT_FALSE(dialog.cmdOK->isEnabled());
        EXPECT_FALSE(dialog.cmdCancel->isEnabled());
        EXPECT_TRUE(dialog.bevName->isHidden());
        EXPECT_EQ(dialog.pgcIOMod->tabText(dialog.pgcIOMod->currentIndex()), "Mimic Settings");
        EXPECT_FALSE(dialog.PageShown(0));
        EXPECT_FALSE(dialog.grpMimicAddrs->isHidden());
        // The only 8-zone mimic is offered, with nothing preselected. Choosing it enables OK.
        EXPECT_EQ(dialog.cmbMimicModeAddrs->count(), 1);
        EXPECT_EQ(dialog.cmbMimicModeAddrs->currentIndex(), -1);
        dialog.cmbMimicModeAddrs->setCurrentIndex(0);
        EXPECT_TRUE(dialog.cmdOK->isEnabled());
        ioModuleEditorPress(dialog.cmdOK);
    });
    const std::optional<int32_t> addedFirst = nodes.AddIOModule(panel, "Mimic 16 Zone", false, 9, 9);
    ASSERT_TRUE(addedFirst);
    const int32_t added = *addedFirst;
    EXPECT_EQ(script.titles.size(), 1u);
    // After the choice, the name part is shown again for later edits.
    EXPECT_FALSE(editor.bevName->isHidden());
    ASSERT_TRUE(channel(added, 1));
    EXPECT_EQ(channel(added, 1)->GetMimicAddress(), 8.0f);
    // The new 16-zone mimic takes address 8 and LED mode 2 from the chosen mimic.
    EXPECT_EQ(channel(added, 1)->GetMimicLedMode(), 2);

    // Closed without a choice, the new module still names the first 8-way mimic.
    ModalScript closed;
    closed.then<TfrmIOModule>([](TfrmIOModule& dialog) { dialog.close(); });
    const std::optional<int32_t> addedSecond = nodes.AddIOModule(panel, "Mimic 16 Zone", false, 9, 10);
    ASSERT_TRUE(addedSecond);
    const int32_t second = *addedSecond;
    ASSERT_TRUE(channel(second, 1));
    EXPECT_EQ(channel(second, 1)->GetMimicAddress(), 8.0f);
    // Even when the window is closed without a choice, it leaves OK enabled again.
    EXPECT_TRUE(editor.cmdOK->isEnabled());
}

namespace {

// The first cell of a grid that takes the cursor, in reading order.
QModelIndex firstCellOf(const QTableWidget& grid)
{
    // Cells are scanned row by row, left to right, and the first that is both enabled and
    // selectable is returned. An invalid index is returned when there is none.
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QModelIndex cell = grid.model()->index(row, column);
            if ((cell.flags() & Qt::ItemIsEnabled) && (cell.flags() & Qt::ItemIsSelectable))
                return cell;
        }
    return {};
}

// Tab at the grid's last cell and Shift+Tab at its first move the focus out of the grid, with no
// editor open and from an editor open on the last cell, whose typed text the grid keeps. Before,
// Tab went round the grid for good.
void checkTabLeavesAtTheEnds(QTableWidget& grid)
{
    // The grid's window is made active, because focusWidget only reports focus within the active
    // window.
    QApplication::setActiveWindow(grid.window());
    const QModelIndex last = grid.model()->index(grid.rowCount() - 1, grid.columnCount() - 1);
    struct Way {
        const char* name;
        bool forward;
        bool typing;
    };
    for (const Way way : {Way{"Tab at the last cell", true, false}, Way{"Shift+Tab at the first cell", false, false},
                          Way{"Tab in the last cell's editor", true, true}}) {
        SCOPED_TRACE(way.name);
        grid.setFocus();
        // Forward tabbing starts on the bottom-right cell, and backward tabbing on the first cell
        // that can take the cursor.
        grid.setCurrentIndex(way.forward ? last : firstCellOf(grid));
        // The key goes where the focus is: the grid, or the cell's editor where reaching the cell
        // opens one (the panel I/O grid).
        QWidget* from = QApplication::focusWidget();
        if (way.typing) {
            // If the focus is still on the grid, an editor is opened on the last cell by hand.
            if (from == &grid)
                grid.edit(last);
            from = QApplication::focusWidget();
            ASSERT_TRUE(from && from != &grid && grid.isAncestorOf(from)) << "no editor opened";
            // Ctrl+A selects the editor's text so that the typed 7 replaces it.
            QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(from, QStringLiteral("7"));
        }
        if (way.forward)
            QTest::keyClick(from, Qt::Key_Tab);
        else
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* focus = QApplication::focusWidget();
        // Focus on the grid itself, or on any editor inside it, counts as a failure.
        EXPECT_TRUE(focus && focus != &grid && !grid.isAncestorOf(focus))
            << "the focus stayed in the grid, at " << grid.currentRow() << "," << grid.currentColumn();
        if (way.typing) {
            // Leaving by Tab must commit the typed 7 to the last cell.
            EXPECT_EQ(grid.item(last.row(), last.column())->text(), QStringLiteral("7"));
        }
    }
}

} // namespace

// Every grid that takes Tab from cell to cell gives it up at its ends: the module editor's
// channel grids and the panel I/O editor's.
TEST_F(IOModuleEditorTest, TabLeavesEveryChannelGridAtItsEnds)
{
    const int32_t module = AddModule(network, panel, 1, 1);
    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        // Page 1 holds stg18 and page 2 holds stg916.
        for (const auto& [page, grid] : {std::pair{1, dialog.stg18}, std::pair{2, dialog.stg916}}) {
            SCOPED_TRACE(page);
            dialog.pgcIOMod->setCurrentIndex(page);
            checkTabLeavesAtTheEnds(*grid);
        }
        // The module dialog is rejected so that edit returns before the panel I/O grid is checked.
        dialog.reject();
    });
    edit(module);
    TfrmEditLIO panelIO;
    // The panel I/O window is prepared and shown directly, because checkTabLeavesAtTheEnds needs a
    // visible window that can take focus.
    panelIO.PrepareGrids(false);
    panelIO.show();
    SCOPED_TRACE("panel I/O");
    checkTabLeavesAtTheEnds(*panelIO.stg1);
    panelIO.hide();
}
