// The add or change device dialog, the add I/O board dialog and the base-sounder host picker,
// driven through their widgets as the add and change commands will drive them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

#include "editors/IOModuleEdit.h"
#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIOMod.h"
#include "editors/QrIONAC.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/SpinEdit.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Clicks at the button's centre through its mouse events, as a user does, rather than calling the
// dialog's click handler directly.
void press(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Matches the type's number as text against column 0's KeyRole data, so type 83 matches "83".
// Gives null when no row has it, which the tests use to check that a type is not offered.
QTreeWidgetItem* rowOfType(QTreeWidget* list, int32_t type)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, TfrmDevice::KeyRole).toString() == QString::number(type))
            return list->topLevelItem(i);
    return nullptr;
}

// Sets both the current item and the selection, so the dialog sees the type whichever of the two
// it reads. A missing type records a failure naming it; ASSERT_NE returns from this helper only.
void pick(QTreeWidget* list, int32_t type)
{
    QTreeWidgetItem* row = rowOfType(list, type);
    ASSERT_NE(row, nullptr) << type;
    list->setCurrentItem(row);
    row->setSelected(true);
}

// The add-device command's preparation.
void prepareAdd(TfrmDevice& dialog, char letter, const std::vector<std::string>& addresses)
{
    // Follows the add command's order: the quantity box is enabled and the address box shown
    // before the protocol letter, the address and location lists and add mode are set.
    dialog.cmbQty->setEnabled(true);
    dialog.cmbAddress->show();
    dialog.SetProtocol(letter);
    dialog.SetAddressList(addresses);
    dialog.SetLocationList({"Ground", "First floor"});
    dialog.SetAddMode(true);
    // Refilled after SetAddMode, so whatever that call put in the box is replaced by the 127
    // entries 1 to 127.
    dialog.cmbQty->clear();
    for (int i = 1; i <= 127; ++i)
        dialog.cmbQty->addItem(QString::number(i));
}

// Resets the edition block before and after each test, so no test starts with another's setting.
class AddDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }
};

} // namespace

// ---- Add or change device dialog ---------------------------------------------------------------

TEST_F(AddDialogsTest, OstaraBaseSounderEmptiesTheFieldsAndAnotherTypeRestoresThem)
{
    TfrmDevice dialog;
    prepareAdd(dialog, 'H', {"1", "2", "3"});
    // The step given to then runs while ShowModal has the dialog up. Pressing a button inside the
    // step ends the modal loop, and the result is checked after ShowModal returns.
    ModalScript script;
    script.then<TfrmDevice>([](TfrmDevice& d) {
        EXPECT_EQ(d.cmdOK->text(), "&Add");
        EXPECT_TRUE(d.PageShown(DevicePage::Ostara));
        EXPECT_FALSE(d.PageShown(DevicePage::ApolloDisco));
        EXPECT_FALSE(d.cmdOK->isEnabled()); // nothing selected yet
        d.cmbAddress->setCurrentIndex(2);
        d.speZone->setRawText(QStringLiteral("12"));
        d.cmbLocation->setEditText(QStringLiteral("Ground"));
        // Type 11 with address, zone and location filled turns Add on.
        pick(d.lstOstaraDevices, 11);
        EXPECT_TRUE(d.cmdOK->isEnabled());

        // Type 7 empties address, zone and location and greys them and the quantity. Add still
        // stays on, since this type needs none of them.
        pick(d.lstOstaraDevices, 7);
        EXPECT_EQ(d.cmbAddress->currentIndex(), -1);
        EXPECT_EQ(d.speZone->rawText(), "");
        EXPECT_FALSE(d.speZone->isEnabled());
        EXPECT_FALSE(d.cmbQty->isEnabled());
        EXPECT_EQ(d.cmbLocation->currentText(), "");
        EXPECT_FALSE(d.cmbLocation->isEnabled());
        EXPECT_TRUE(d.cmdOK->isEnabled());

        // Type 12 gets back what type 7 cleared: address index 2, zone 12 and Ground.
        pick(d.lstOstaraDevices, 12);
        EXPECT_EQ(d.cmbAddress->currentIndex(), 2);
        EXPECT_EQ(d.speZone->rawText(), "12");
        EXPECT_TRUE(d.speZone->isEnabled());
        EXPECT_TRUE(d.cmbQty->isEnabled());
        EXPECT_EQ(d.cmbLocation->currentText(), "Ground");
        EXPECT_TRUE(d.cmbLocation->isEnabled());
        press(d.cmdOK);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    // After the dialog is accepted it still answers the last type picked, with the zone and
    // location put back.
    EXPECT_EQ(dialog.GetSelectedDeviceType(), 12);
    EXPECT_EQ(dialog.GetZone(), 12);
    EXPECT_EQ(dialog.GetLocationText(), "Ground");
}

TEST_F(AddDialogsTest, BaseSoundersNeedNoFreeAddress)
{
    struct Case {
        char letter;
        int32_t type;
        DevicePage page;
        bool enabled;
    };
    // Each case starts with an empty address list. Types 7, 74 and 78 must still enable Add
    // without a free address, while 11 and 34 must leave it grey.
    for (const Case& c : {Case{'H', 7, DevicePage::Ostara, true}, Case{'H', 11, DevicePage::Ostara, false},
                          Case{'A', 74, DevicePage::ApolloXP95, true}, Case{'A', 78, DevicePage::XPlorer, true},
                          Case{'A', 34, DevicePage::ApolloXP95, false}}) {
        SCOPED_TRACE(c.type);
        TfrmDevice dialog;
        prepareAdd(dialog, c.letter, {});
        ModalScript script;
        script.then<TfrmDevice>([&](TfrmDevice& d) {
            // The page is switched first, so the list picked in is the one on the shown page.
            d.pgcDevType->setCurrentWidget(d.pageOf(c.page));
            pick(d.listOf(c.page), c.type);
            EXPECT_EQ(d.cmdOK->isEnabled(), c.enabled);
            press(d.cmdCancel);
        });
        ShowModal(dialog);
    }
}

// A zone out of the range is kept as it stands (never made another) and keeps Add grey.
TEST_F(AddDialogsTest, ZoneFieldIsNeverCorrectedAndOkNeedsAValidZone)
{
    TfrmDevice dialog;
    prepareAdd(dialog, 'U', {"1"});
    ModalScript script;
    script.then<TfrmDevice>([](TfrmDevice& d) {
        EXPECT_TRUE(d.PageShown(DevicePage::Intelligent));
        EXPECT_TRUE(d.PageShown(DevicePage::Wireless));
        pick(d.lstRorez, 83);
        EXPECT_TRUE(d.cmdOK->isEnabled());
        // A negative zone, one past 500 and a non-number each stay exactly as set and keep OK grey
        // after RefreshOkButton.
        for (const char* bad : {"-3", "501", "abc"}) {
            d.speZone->setRawText(QString::fromLatin1(bad));
            d.RefreshOkButton();
            EXPECT_EQ(d.speZone->rawText(), QString::fromLatin1(bad));
            EXPECT_FALSE(d.cmdOK->isEnabled()) << bad;
        }
        d.cmdOKClick(); // an invalid zone never closes the dialog
        EXPECT_FALSE(d.isHidden());
        // 20 is inside the range, so OK turns on. The accepted dialog answers it both as the zone
        // and as the remembered zone.
        d.speZone->setRawText(QStringLiteral("20"));
        d.RefreshOkButton();
        press(d.cmdOK);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetZone(), 20);
    EXPECT_EQ(dialog.RememberedZone(), 20);

    TfrmDevice single;
    // A single-panel project hides the XPander page and drops type 116 from the disco list, while
    // type 27 stays.
    single.SetProjectKind({.SinglePanel = true}, false);
    prepareAdd(single, 'A', {"1"});
    ModalScript singleScript;
    singleScript.then<TfrmDevice>([](TfrmDevice& d) {
        EXPECT_FALSE(d.PageShown(DevicePage::XPander));
        EXPECT_EQ(rowOfType(d.lstApolloDevicesDisco, 116), nullptr);
        EXPECT_NE(rowOfType(d.lstApolloDevicesDisco, 27), nullptr);
        d.speZone->setRawText(QStringLiteral("17"));
        EXPECT_EQ(d.speZone->rawText(), "17");
        // Close puts back the remembered zone when the field does not check.
        d.speZone->setRawText(QStringLiteral("x"));
        press(d.cmdCancel);
    });
    EXPECT_EQ(ShowModal(single), QDialog::Rejected);
    // After Cancel the field shows "1" again, not the "17" or "x" typed.
    EXPECT_EQ(single.speZone->rawText(), "1");
}

// Letters, signs and a zone past the range stay as typed (once "z1-a2+ " was cut to 12 and
// added): Add is grey and says what it needs, naming the range, until the zone is one.
TEST_F(AddDialogsTest, ZoneKeepsWhatIsTypedAndAddWaitsForAZoneOfTheRange)
{
    TfrmDevice dialog;
    prepareAdd(dialog, 'U', {"1"});
    ScriptedPrompts prompts;
    ModalScript script;
    script.then<TfrmDevice>([&prompts](TfrmDevice& d) {
        pick(d.lstRorez, 83);
        // Each text is typed after Ctrl+A selects the whole field, so it replaces the last round's
        // text instead of adding to it.
        for (const char* typed : {"z1-a2+ ", "1234", "-1"}) {
            d.speZone->setFocus();
            QTest::keyClick(d.speZone, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.speZone, QString::fromLatin1(typed));
            EXPECT_EQ(d.speZone->rawText(), QString::fromLatin1(typed));
            // Tab, which leaves the field, must not rewrite the text either.
            QTest::keyClick(d.speZone, Qt::Key_Tab);
            EXPECT_EQ(d.speZone->rawText(), QString::fromLatin1(typed));
            d.RefreshOkButton(); // as leaving the box does
            EXPECT_FALSE(d.cmdOK->isEnabled()) << typed;
            EXPECT_EQ(d.cmdOK->toolTip(), QStringLiteral("Type a zone from 0 to 500 to go on")) << typed;
            // Prompts are cleared every round, so the check below sees only the one error of this
            // round.
            prompts.clear();
            d.cmdOKClick(); // as a key might, past the grey button
            // The error appears only after the queued calls run, so it is checked after
            // RunQueuedCalls and not straight after cmdOKClick.
            RunQueuedCalls();
            EXPECT_FALSE(d.isHidden()) << typed;
            EXPECT_EQ(prompts.messages(MessageKind::Error),
                      std::vector<QString>{QStringLiteral("Zone must be a number from 0 to 500")});
        }
        d.speZone->setFocus();
        QTest::keyClick(d.speZone, Qt::Key_A, Qt::ControlModifier);
        // 123 lies in 0 to 500, so Add turns on and the accepted dialog answers 123.
        QTest::keyClicks(d.speZone, QStringLiteral("123"));
        d.RefreshOkButton();
        EXPECT_TRUE(d.cmdOK->isEnabled());
        press(d.cmdOK);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetZone(), 123);
}

TEST_F(AddDialogsTest, LocationTextCompletesOnCaseSensitivePrefix)
{
    TfrmDevice dialog;
    prepareAdd(dialog, 'H', {"1"});
    ModalScript script;
    script.then<TfrmDevice>([](TfrmDevice& d) {
        QLineEdit* edit = d.cmbLocation->lineEdit();
        edit->clear();
        // "Fi" completes to "First floor" and selects the completed rest, so the next key typed
        // replaces it. Lower-case "fi" matches nothing, because completion is case-sensitive.
        QTest::keyClicks(edit, QStringLiteral("Fi"));
        EXPECT_EQ(edit->text(), "First floor");
        EXPECT_EQ(edit->selectedText(), "rst floor");
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("fi"));
        EXPECT_EQ(edit->text(), "fi");
        press(d.cmdCancel);
    });
    ShowModal(dialog);
}

TEST_F(AddDialogsTest, ChangeModePresetsTheDevice)
{
    TempDir dir;
    TNetwork network;
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Annexe", "A", 1, 2, &loops);
    TNetNode& nodes = *network.Nodes;
    // The arguments after the loop give the values the dialog is checked against below: type 34,
    // address 5, zone 3 and location Hall.
    const std::optional<int32_t> added = nodes.AddDevice(panel, loops.at(0), 34, 5, 3, "Hall");
    ASSERT_TRUE(added);
    TDevice& devices = *nodes.Loops->Devices;
    const int32_t device = *added;
    // The dialog reads the device it is given by number, not the one added after it.
    const std::optional<int32_t> later = nodes.AddDevice(panel, loops.at(0), 34, 9, 4, "Stairs");
    ASSERT_TRUE(later);
    ASSERT_NE(*later, device);

    TfrmDevice dialog;
    // Change mode's setup differs from prepareAdd: the quantity is disabled and the address box
    // hidden.
    dialog.cmbQty->setEnabled(false);
    dialog.cmbAddress->hide();
    dialog.SetLocationList({"Ground", "Hall"});
    dialog.SetAddressList({"1", "7"});
    dialog.SetProtocol('A');
    dialog.LoadDevice(devices, device);
    dialog.SetAddMode(false);
    // The address list holds the two free addresses plus the device's own 5, placed between 1 and
    // 7 and selected.
    EXPECT_EQ(dialog.cmbAddress->count(), 3);
    EXPECT_EQ(dialog.cmbAddress->currentText(), "5");
    EXPECT_EQ(dialog.cmbAddress->itemText(1), "5");
    ModalScript script;
    script.then<TfrmDevice>([](TfrmDevice& d) {
        EXPECT_EQ(WithoutMnemonic(d.cmdOK->text()), "Change");
        EXPECT_EQ(d.pgcDevType->currentWidget(), d.tabApolloXP95);
        EXPECT_EQ(d.GetSelectedDeviceType(), 34);
        EXPECT_EQ(d.speZone->rawText(), "3");
        EXPECT_EQ(d.cmbLocation->currentText(), "Hall");
        EXPECT_TRUE(d.cmdOK->isEnabled());
        EXPECT_TRUE(d.lblOkNeeds->isHidden());
        // A change makes one device: no quantity is offered, not even a grey one.
        EXPECT_FALSE(d.cmbQty->isVisibleTo(&d));
        // Another page without a selection leaves nothing chosen, and the dialog says why
        // Change is grey.
        d.pgcDevType->setCurrentWidget(d.tabApolloS90);
        EXPECT_EQ(d.GetSelectedDeviceType(), -1);
        EXPECT_FALSE(d.cmdOK->isEnabled());
        EXPECT_FALSE(d.lblOkNeeds->isHidden());
        EXPECT_EQ(d.lblOkNeeds->text(), QStringLiteral("Click a device type in the list to go on"));
        press(d.cmdCancel);
    });
    ShowModal(dialog);
}

// Add is grey until a device type is clicked, and the dialog says so; the quantity is offered
// again after a change.
TEST_F(AddDialogsTest, AGreyAddSaysWhatItNeeds)
{
    TfrmDevice dialog;
    prepareAdd(dialog, 'U', {"1"});
    ModalScript script;
    script.then<TfrmDevice>([](TfrmDevice& d) {
        EXPECT_TRUE(d.cmbQty->isVisibleTo(&d));
        EXPECT_FALSE(d.cmdOK->isEnabled());
        EXPECT_FALSE(d.lblOkNeeds->isHidden());
        EXPECT_EQ(d.lblOkNeeds->text(), QStringLiteral("Click a device type in the list to go on"));
        EXPECT_EQ(d.cmdOK->accessibleDescription(), d.lblOkNeeds->text());
        // The position is taken before the click, so the check can show that hiding the reason's
        // label does not shift Add.
        const QPoint addAt = d.cmdOK->mapTo(&d, QPoint());
        QTreeWidgetItem* row = rowOfType(d.lstRorez, 83);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(d.lstRorez->viewport(), Qt::LeftButton, {}, d.lstRorez->visualItemRect(row).center());
        EXPECT_TRUE(d.cmdOK->isEnabled());
        EXPECT_TRUE(d.lblOkNeeds->isHidden());
        // Posted events such as layout requests are delivered first, so any move caused by hiding
        // the label would show in the check.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(d.cmdOK->mapTo(&d, QPoint()), addAt) << "Add stays where it was";
        press(d.cmdCancel);
    });
    ShowModal(dialog);
}

TEST_F(AddDialogsTest, ViewStyleButtonsSwitchEveryList)
{
    TfrmDevice dialog;
    // A single click on either style button changes every type list, checked here on lists of
    // several pages.
    press(dialog.cmdList);
    EXPECT_TRUE(dialog.lstRorez->isHeaderHidden());
    EXPECT_TRUE(dialog.lstOstaraDevices->isColumnHidden(1));
    press(dialog.cmdDetail);
    EXPECT_FALSE(dialog.lstApolloRadio->isHeaderHidden());
    EXPECT_FALSE(dialog.lstOstaraDevices->isColumnHidden(2));
}

// ---- Add I/O board dialog ----------------------------------------------------------------------

TEST_F(AddDialogsTest, BoardDialogOffersFreeAddressesAndProposesNames)
{
    TempDir dir;
    TNetwork network;
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    // The two boards added take addresses 1 and 2, so the free list runs from 3 to 32: thirty
    // entries, with 3 chosen first.
    const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
    ASSERT_GE(AddModule(network, panel, 1, 1), 0);
    ASSERT_GE(AddModule(network, panel, 8, 2), 0);

    TfrmNAC dialog;
    dialog.SetPanel(&network, panel, false, false);
    dialog.SetDefaults();
    ModalScript script;
    script.then<TfrmNAC>([](TfrmNAC& d) {
        ASSERT_EQ(d.lstNAC->count(), 6);
        EXPECT_EQ(d.lstNAC->item(1)->text(), "I/O Sounder Board");
        EXPECT_EQ(d.GetModuleType(), 1);
        EXPECT_EQ(d.txtName->text(), "I/O Module");
        EXPECT_EQ(d.cmbAddress->count(), 30);
        EXPECT_EQ(d.cmbAddress->itemText(0), "3");
        EXPECT_EQ(d.cmbAddress->itemText(29), "32");
        EXPECT_EQ(d.cmbAddress->currentText(), "3");

        d.lstNAC->setCurrentRow(1);
        // Row 1 proposes its name cut to 15 characters: "I/O Sounder Board" becomes "I/O Sounder
        // Boa".
        EXPECT_EQ(d.txtName->text(), "I/O Sounder Boa");
        EXPECT_EQ(d.GetModuleType(), 3);
        d.txtName->setText(QStringLiteral("Plant sounders"));
        // Row 4 replaces even a name typed by hand with its own proposal, while the chosen address
        // stays 3.
        d.lstNAC->setCurrentRow(4);
        EXPECT_EQ(d.txtName->text(), "Mimic 08 Zone");
        EXPECT_EQ(d.cmbAddress->currentText(), "3");
        press(d.cmdOK);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetModuleType(), 8);
    EXPECT_EQ(dialog.GetAddress(), 3);
    EXPECT_EQ(dialog.GetModuleName(), "Mimic 08 Zone");
}

TEST_F(AddDialogsTest, BoardDialogOffersNothingToAVireoPanelOfALiteProject)
{
    TfrmNAC dialog;
    // With no network, no panel and both flags set, the list is empty. OK then does not close the
    // dialog; only Cancel does.
    dialog.SetPanel(nullptr, -1, true, true);
    ModalScript script;
    script.then<TfrmNAC>([](TfrmNAC& d) {
        EXPECT_EQ(d.lstNAC->count(), 0);
        press(d.cmdOK);
        EXPECT_FALSE(d.isHidden());
        press(d.cmdCancel);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
}

TEST_F(AddDialogsTest, BoardAddressListsOfTheRepeaterModule)
{
    TfrmNAC dialog;
    dialog.SetDefaults();
    // The repeater type gives 15 addresses. A call with another type leaves that list as it is.
    dialog.SetListItemCount(RepeaterModuleType);
    EXPECT_EQ(dialog.cmbAddress->count(), 15);
    dialog.SetListItemCount(1); // another length: left alone
    EXPECT_EQ(dialog.cmbAddress->count(), 15);
    dialog.SetDefaults();
    // After SetDefaults, removing address 4 leaves 14 entries with 1 current.
    dialog.RemoveAvailableAddress(4, RepeaterModuleType);
    EXPECT_EQ(dialog.cmbAddress->count(), 14);
    EXPECT_EQ(dialog.cmbAddress->currentText(), "1");
}

// ---- Base-sounder host picker -------------------------------------------------------------------

TEST_F(AddDialogsTest, HostPickerTicksRowsAndAnswersTheTickedOnes)
{
    TfrmHost dialog;
    dialog.ClearCandidates();
    dialog.AddCandidate(78, 34, 10, "Hall", "Ionisation Monitor XP95", 3, 4);    // refused
    dialog.AddCandidate(78, 65, 11, "stairs", "Photoelectric Monitor XPlorer", 12, 9);
    dialog.AddCandidate(78, 66, 12, "Lobby", "Heat Monitor XPlorer", 2, 30);
    dialog.AddCandidate(78, 67, 13, "Attic", "High Temp Monitor XPlorer", 7, 121);
    // The candidate marked refused is not listed, so four candidates give three rows.
    ASSERT_EQ(dialog.lsvSensors->topLevelItemCount(), 3);
    EXPECT_FALSE(dialog.cmdOK->isEnabled());

    ModalScript script;
    script.then<TfrmHost>([](TfrmHost& d) {
        // Shown sorted by address.
        EXPECT_EQ(d.lsvSensors->topLevelItem(0)->text(0), "009");
        EXPECT_EQ(d.lsvSensors->topLevelItem(2)->text(0), "121");
        // The address reads whole beside the tick and the picture, not as "0...".
        const QAbstractItemView* view = d.lsvSensors;
        // The address column is at least as wide as its content needs, and the content alone is
        // wider than 70 pixels.
        EXPECT_GE(d.lsvSensors->columnWidth(0), view->sizeHintForColumn(0));
        EXPECT_GT(view->sizeHintForColumn(0), 70);
        QTreeWidgetItem* lobby = d.lsvSensors->topLevelItem(1);
        const QRect area = d.lsvSensors->visualItemRect(lobby);
        QTest::mouseClick(d.lsvSensors->viewport(), Qt::LeftButton, {}, area.center());
        EXPECT_EQ(lobby->checkState(0), Qt::Checked);
        EXPECT_TRUE(d.cmdOK->isEnabled());
        // A click on the box itself toggles once as well.
        QTest::mouseClick(d.lsvSensors->viewport(), Qt::LeftButton, {}, QPoint(area.left() + 6, area.center().y()));
        EXPECT_EQ(lobby->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(d.cmdOK->isEnabled());
        // A third click ticks Lobby again, so it is the one row ticked when OK is pressed.
        QTest::mouseClick(d.lsvSensors->viewport(), Qt::LeftButton, {}, area.center());

        // Sorting by location ignores letter case.
        d.lsvSensorsColumnClick(3);
        EXPECT_EQ(d.lsvSensors->topLevelItem(0)->text(3), "Attic");
        EXPECT_EQ(d.lsvSensors->topLevelItem(2)->text(3), "stairs");
        press(d.cmdOK);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    // The answers count ticked rows from 1. Index 1 is Lobby (address 30, zone 2, id 12); index 0,
    // or one past the count, answers -1.
    EXPECT_EQ(dialog.GetCheckedCount(), 1);
    EXPECT_EQ(dialog.GetCheckedAddress(1), 30);
    EXPECT_EQ(dialog.GetCheckedZone(1), 2);
    EXPECT_EQ(dialog.GetCheckedDeviceId(1), 12);
    EXPECT_EQ(dialog.GetCheckedAddress(2), -1);
    EXPECT_EQ(dialog.GetCheckedZone(0), -1);
    EXPECT_EQ(dialog.GetCheckedDeviceId(0), -1);
    EXPECT_EQ(dialog.GetCheckedDeviceId(2), -1);

    // Select all ticks every row and enables OK.
    press(dialog.cmdSelAll);
    EXPECT_EQ(dialog.GetCheckedCount(), 3);
    EXPECT_TRUE(dialog.cmdOK->isEnabled());

    // In a Zephra project, two candidates with the same type, zone and location but addresses 121
    // and 120 make one row, which shows 120.
    dialog.SetZephraProject(true);
    dialog.ClearCandidates();
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
    dialog.AddCandidate(7, 11, 20, "Hall", "RNK/RNW Photo Sensor", 1, 121);
    dialog.AddCandidate(7, 11, 21, "Hall", "RNK/RNW Photo Sensor", 1, 120);
    ASSERT_EQ(dialog.lsvSensors->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.lsvSensors->topLevelItem(0)->text(0), "120");
}

// A person without the mouse ticks the hosts one by one: Space on the current row ticks and
// unticks it, and a screen reader hears the row as a box to tick, ticked or not, and hears
// Space change it (it speaks a cell's tick only when the cell offers the toggle by the name it
// knows, and a change of it only from the object it is on).
TEST_F(AddDialogsTest, HostPickerRowsAreTickedBySpaceAndHeardAsBoxes)
{
    TfrmHost dialog;
    dialog.ClearCandidates();
    dialog.AddCandidate(78, 65, 11, "stairs", "Photoelectric Monitor XPlorer", 12, 9);
    dialog.AddCandidate(78, 66, 12, "Lobby", "Heat Monitor XPlorer", 2, 30);
    ScreenReaderListener reader;
    ModalScript script;
    script.then<TfrmHost>([&reader](TfrmHost& d) {
        QApplication::setActiveWindow(&d);
        // Tabs from whatever has the focus until the list has it, at most ten times, so a list Tab
        // never reaches fails the assertion instead of looping.
        for (int step = 0; step < 10 && !d.lsvSensors->hasFocus(); ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(d.lsvSensors->hasFocus());
        // The rows are sorted by address (9, then 30), so Home then Down makes Lobby current. The
        // reader's log is cleared between the two keys, so the focus update found below comes from
        // Down.
        QTest::keyClick(d.lsvSensors, Qt::Key_Home);
        reader.Clear();
        QTest::keyClick(d.lsvSensors, Qt::Key_Down);
        QTreeWidgetItem* lobby = d.lsvSensors->topLevelItem(1);
        ASSERT_EQ(d.lsvSensors->currentItem(), lobby);
        // The search goes from the newest update back, so it finds the last focus update with a
        // nonzero Face, the row now current.
        const auto arrived = std::find_if(reader.Heard().rbegin(), reader.Heard().rend(), [](const HeardUpdate& u) {
            return u.Type == QAccessible::Focus && u.Face != 0;
        });
        ASSERT_NE(arrived, reader.Heard().rend()) << "the reader is not told which row it is on";
        const QAccessible::Id rowId = arrived->Face;
        QAccessibleInterface* row = QAccessible::accessibleInterface(rowId);
        ASSERT_NE(row, nullptr);
        // The row is named by its address padded to three digits, so 30 is heard as "030".
        EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("030"));
        EXPECT_TRUE(row->state().checkable);
        EXPECT_FALSE(row->state().checked);
        ASSERT_NE(row->actionInterface(), nullptr);
        EXPECT_EQ(row->actionInterface()->actionNames(), QStringList{QStringLiteral("toggle")});

        // Two presses of Space tick and then untick the row. Each must give exactly one
        // StateChanged with checked on the row's own id, neither none nor a repeat.
        for (const bool ticked : {true, false}) {
            reader.Clear();
            QTest::keyClick(d.lsvSensors, Qt::Key_Space);
            EXPECT_EQ(lobby->checkState(0) == Qt::Checked, ticked);
            EXPECT_EQ(d.cmdOK->isEnabled(), ticked) << "OK does not follow the tick";
            EXPECT_EQ(row->state().checked, ticked);
            const auto told = std::count_if(reader.Heard().begin(), reader.Heard().end(), [&](const HeardUpdate& u) {
                return u.Type == QAccessible::StateChanged && u.Changed.checked && u.Face == rowId;
            });
            EXPECT_EQ(told, 1) << "the reader is not told the row is " << (ticked ? "ticked" : "unticked");
        }
        // The reader's own toggle ticks it as Space does, and OK follows.
        row->actionInterface()->doAction(QStringLiteral("toggle"));
        EXPECT_EQ(lobby->checkState(0), Qt::Checked);
        EXPECT_TRUE(d.cmdOK->isEnabled());
        // The reader's toggle ticks only the row it acts on, so the first row stays unticked.
        EXPECT_EQ(d.lsvSensors->topLevelItem(0)->checkState(0), Qt::Unchecked);
        press(d.cmdOK);
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetCheckedCount(), 1);
    EXPECT_EQ(dialog.GetCheckedDeviceId(1), 12);
}

// ---- A refused Return says why ----------------------------------------------------------------

// Return or Enter where an add dialog's default button is greyed says why, once the key has
// returned, whatever control has the focus (the reason's label is one Tab never reaches); the
// dialog stays open. A zone out of range greys Add as it is typed, so Enter in the zone itself
// is refused with the reason rather than passed over in silence.
TEST_F(AddDialogsTest, ReturnWhereAddIsGreyedSaysWhy)
{
    struct Case {
        const char* name;
        std::function<QDialog*()> make;
        // Brings the dialog to its refusal and gives the control that has the focus.
        std::function<QWidget*(QDialog&)> prepare;
        Qt::Key key;
        QString said;
        // Shows the dialog as its command does (empty: ShowModal).
        std::function<void(QDialog&)> show = {};
    };
    // Each case makes its dialog on the heap, owned by the unique_ptr below. It brings the dialog
    // to a greyed default button and names the key and the message expected.
    const Case cases[] = {
        {"New Device, no type clicked",
         [] {
             auto* dialog = new TfrmDevice;
             prepareAdd(*dialog, 'U', {"1"});
             return dialog;
         },
         [](QDialog& d) { return static_cast<QWidget*>(static_cast<TfrmDevice&>(d).lstRorez); }, Qt::Key_Return,
         QStringLiteral("Click a device type in the list to go on")},
        {"New Device, zone 501 typed",
         [] {
             auto* dialog = new TfrmDevice;
             prepareAdd(*dialog, 'U', {"1"});
             return dialog;
         },
         [](QDialog& d) {
             auto& device = static_cast<TfrmDevice&>(d);
             pick(device.lstRorez, 83);
             device.RefreshOkButton();
             EXPECT_TRUE(device.cmdOK->isEnabled());
             device.speZone->setFocus();
             QTest::keyClick(device.speZone, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(device.speZone, QStringLiteral("501"));
             EXPECT_FALSE(device.cmdOK->isEnabled()) << "Add stays on until the zone is left";
             return static_cast<QWidget*>(device.speZone);
         },
         Qt::Key_Enter, QStringLiteral("Type a zone from 0 to 500 to go on")},
        {"Host picker, nothing ticked",
         [] {
             auto* dialog = new TfrmHost;
             dialog->ClearCandidates();
             dialog->AddCandidate(78, 65, 11, "stairs", "Photoelectric Monitor XPlorer", 12, 9);
             return dialog;
         },
         [](QDialog& d) { return static_cast<QWidget*>(static_cast<TfrmHost&>(d).lsvSensors); }, Qt::Key_Return,
         QStringLiteral("Tick a device in the list to go on")},
        {"New 16 zone mimic, no common mimic chosen", [] { return new TfrmIOModule; },
         [](QDialog& d) { return static_cast<QWidget*>(static_cast<TfrmIOModule&>(d).cmbMimicModeAddrs); },
         Qt::Key_Return, QStringLiteral("Select the address of the common 8 way Mimic in the list to go on"),
         [](QDialog& d) { static_cast<TfrmIOModule&>(d).ChooseCommonMimicAddress(-1, {"8"}, -1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.make());
        ScriptedPrompts prompts;
        ModalScript script;
        script.then([&](QDialog& d) {
            // The dialog is made active so the key goes to its focused control as in use.
            QApplication::setActiveWindow(&d);
            QWidget* focus = c.prepare(d);
            focus->setFocus();
            prompts.clear();
            // Enter is the keypad key, so it carries the keypad modifier; Return carries none.
            QTest::keyClick(focus, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_TRUE(prompts.shown.empty()) << "the message opened inside the key's own handler";
            // The reason is shown only once the queued calls run, after the key's handler has
            // returned, and exactly one Information message must appear.
            RunQueuedCalls();
            EXPECT_FALSE(d.isHidden());
            const std::vector<QString> said = prompts.messages(MessageKind::Information);
            ASSERT_EQ(said.size(), 1u) << "Return said nothing";
            EXPECT_EQ(said[0], c.said);
            // Closing ends whichever modal loop showed the dialog, so the dialog is hidden when
            // the show call returns.
            d.close();
        });
        if (c.show)
            c.show(*dialog);
        else
            ShowModal(*dialog);
        EXPECT_TRUE(dialog->isHidden());
    }
}
