// Editing loop devices, sub-addresses, I/O channels and panel I/O points through the edit
// dispatcher: the device editor opens filled from the record, OK writes back what the user
// changed (and nothing else), Cancel keeps everything but the named repairs, and the content
// list shows the new values.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>

#include "app/editing/EditCommands.h"
#include "app/navigator/Navigator.h"
#include "app/shell/QrMain.h"
#include "editors/QrEdit.h"
#include "model/ContactMonitorModes.h"
#include "model/DeviceView.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/RecordField.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/LocalPoints.h"
#include "support/ModuleChannels.h"
#include "support/PointEditSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/gui/GridCells.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/QueuedInput.h"
#include "widgets/RadioGroup.h"
#include "widgets/SpinEdit.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainPointEditTest : public ::testing::Test {
protected:
    ~MainPointEditTest() override { ResetEditionBlock(); }
    TfrmMain& open()
    {
        const std::string project = bench.makeProject("Site.qsn", [](TNetwork&) {});
        TfrmMain& window = bench.openProject(project);
        site = BuildPointEditSite(window.GetNetwork());
        window.RebuildNavigator();
        return window;
    }

    const std::string& key(const std::string& role) const { return site.keys.at(role); }

    // Opens the item through the dispatcher, lets `change` act on the editor and presses OK
    // (or Cancel). Answers whether the editor was shown.
    bool edit(TfrmMain& window, const std::string& itemKey, const std::function<void(TfrmEdit&)>& change = {},
              bool ok = true)
    {
        bool accepted = false;
        ModalScript script;
        script.then<TfrmEdit>([&](TfrmEdit& f) {
            if (change)
                change(f);
            if (ok) {
                f.cmdOK->click();
                accepted = f.result() == QDialog::Accepted;
            } else {
                f.cmdCancel->click();
            }
        });
        window.Editing().EditItem(itemKey, "");
        EXPECT_EQ(script.unscripted, 0) << itemKey;
        if (!script.titles.empty() && ok) {
            EXPECT_TRUE(accepted) << itemKey << " stayed open";
        }
        return !script.titles.empty();
    }

    TSubDevice& subs(TfrmMain& window) { return *window.GetNetwork().Nodes->Loops->Devices->SubDevices; }
    // The record of the point an item key names: a device's first point, or the point itself.
    int32_t pointRecord(TfrmMain& window, const std::string& itemKey)
    {
        const int32_t n = static_cast<int32_t>(ParseItemKey(itemKey));
        if (itemKey.front() != 'D')
            return n;
        const std::optional<DeviceRef> device = window.GetNetwork().Nodes->Loops->Devices->at(n);
        EXPECT_TRUE(device) << itemKey;
        return device ? device->GetFirstSubDevice() : -1;
    }
    RecordBuffer point(TfrmMain& window, const std::string& itemKey)
    {
        const std::optional<SubDeviceRef> found = subs(window).at(pointRecord(window, itemKey));
        EXPECT_TRUE(found) << itemKey;
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(PointRecordSize);
    }
    RecordBuffer channel(TfrmMain& window, const std::string& itemKey)
    {
        TIOChannel& channels = *window.GetNetwork().Nodes->Modules->Channels;
        const std::optional<IOChannelRecord> record = channels.at(static_cast<int32_t>(ParseItemKey(itemKey)));
        EXPECT_TRUE(record);
        return record ? record->Bytes() : RecordBuffer();
    }
    RecordBuffer panelPoint(TfrmMain& window, const std::string& itemKey)
    {
        const std::optional<LocalIORecord> point =
            window.GetNetwork().Nodes->LocalIO->at(static_cast<int32_t>(ParseItemKey(itemKey)));
        EXPECT_TRUE(point.has_value());
        return point ? point->Bytes() : RecordBuffer();
    }

    MainWindowBench bench;
    PointEditSite site;
};

const char* const EditedRoles[] = {"photo",   "multi",      "callPoint",  "contactMonitor", "host",
                                   "hostSounder", "sounderOff", "pomOutput", "ion",     "u85",           "u93",
                                   "u102",    "channelOut", "channelIn",  "nac3",          "nac10",
                                   "nac14",   "nac15",      "zone3",      "mimic5",        "panelOut14",
                                   "panelOut22", "panelIn"};

TEST_F(MainPointEditTest, AnUnchangedOkKeepsEveryRecordAlsoAfterTheEditorShowedAnotherPoint)
{
    TfrmMain& window = open();
    std::vector<std::string> roles(std::begin(EditedRoles), std::end(EditedRoles));
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& role : roles) {
            SCOPED_TRACE(role);
            const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
            EXPECT_TRUE(edit(window, key(role)));
            EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())), std::vector<std::string>{});
        }
        // The second pass meets what each edit leaves in the window in the other order.
        std::reverse(roles.begin(), roles.end());
    }
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error), std::vector<QString>{});
}

TEST_F(MainPointEditTest, EditsLandInTheRecord)
{
    TfrmMain& window = open();

    // The host's location text and zone reach both points of its base sounder beacon.
    const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
    ASSERT_TRUE(edit(window, key("host"), [](TfrmEdit& f) {
        f.cmbLocation->setEditText("Goods in");
        f.speZone->setValue(9);
    }));
    EXPECT_EQ(point(window, key("host")).getString(SubDevFieldAt::LocationText, 40), "Goods in");
    TSubDevice& points = subs(window);
    for (const int32_t subAddress : {0, 1}) {
        const std::optional<SubDeviceRef> found = points.point(site.hostSounderDevice, subAddress);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->GetLocationText(), "Goods in");
        EXPECT_EQ(found->GetZone(), 9);
    }
    EXPECT_EQ(window.GetNetwork().RecentTexts.front(), "Goods in");
    // The host and the two sounder points, nothing else (the snapshot leaves out the stamp).
    EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())).size(), 3u);

    // "2,5" on the photo sensor is stored as 250.
    ASSERT_TRUE(edit(window, key("photo"), [](TfrmEdit& f) {
        EXPECT_EQ(f.cmbDaySens->currentText(), "3");
        EXPECT_EQ(f.lblMaxValue->text(), "5.0");
        f.cmbDaySens->setEditText("2,5");
    }));
    EXPECT_EQ(point(window, key("photo")).getInt16(SubDevFieldAt::DaySensitivity), 250);
    EXPECT_EQ(point(window, key("photo")).getInt16(SubDevFieldAt::NightSensitivity), 200);

    // A contact monitor keeps its type, thresholds and modes where the editor shows them.
    ASSERT_TRUE(edit(window, key("contactMonitor"), [](TfrmEdit& f) {
        EXPECT_EQ(f.cmbplnwk->currentIndex(), 4);
        EXPECT_EQ(f.cmbMultiModeDay->currentIndex(), 1);   // mode 3
        EXPECT_EQ(f.cmbMultiModeNight->currentIndex(), 4); // mode 6, "Auxiliary"
        // Both lists are the table's modes in its order.
        for (QComboBox* list : {f.cmbMultiModeDay, f.cmbMultiModeNight}) {
            ASSERT_EQ(list->count(), static_cast<int>(std::size(ContactMonitorModes)));
            for (int i = 0; i < list->count(); ++i)
                EXPECT_EQ(list->itemText(i).toStdString(), ContactMonitorModes[i].Caption);
        }
        EXPECT_EQ(f.cmbDaySens->currentText(), "16");
        f.cmbplnwk->setCurrentIndex(7);
        f.cmbMultiModeDay->setCurrentIndex(3);
        f.cmbNightSens->setEditText("12.5");
    }));
    RecordBuffer monitor = point(window, key("contactMonitor"));
    EXPECT_EQ(monitor.getInt16(SubDevFieldAt::ExtraOption), 7);
    EXPECT_EQ(monitor.getInt16(SubDevFieldAt::DayMode), 4);
    EXPECT_EQ(monitor.getInt16(SubDevFieldAt::NightMode), 6);
    EXPECT_EQ(monitor.getInt16(SubDevFieldAt::DaySensitivity), 160);
    EXPECT_EQ(monitor.getInt16(SubDevFieldAt::NightSensitivity), 125);

    // Channel 10 of the notification-output module set to Class B.
    ASSERT_TRUE(edit(window, key("nac10"), [](TfrmEdit& f) {
        EXPECT_TRUE(f.rad12A->isChecked());
        EXPECT_TRUE(f.rad12A->isEnabled());
        f.rad12B->click();
    }));
    EXPECT_EQ(channel(window, key("nac10")).getByte(IOChanFieldAt::Latching), 0);

    // A `U` sensor: each of the four values comes back from the list that showed it.
    ASSERT_TRUE(edit(window, key("u93"), [](TfrmEdit& f) {
        EXPECT_EQ(f.cmbModeOPA->currentIndex(), 3);
        EXPECT_EQ(f.cmbModeOPB->currentIndex(), 1);
        EXPECT_EQ(f.cmbModeA->currentIndex(), 2);
        EXPECT_EQ(f.cmbModeB->currentIndex(), 0);
        f.cmbModeB->setCurrentIndex(3);
    }));
    RecordBuffer u93 = point(window, key("u93"));
    EXPECT_EQ(u93.getInt16(SubDevFieldAt::DayMode), 3);
    EXPECT_EQ(u93.getInt16(SubDevFieldAt::NightMode), 1);
    EXPECT_EQ(u93.getInt16(SubDevFieldAt::DaySensitivity), 2);
    EXPECT_EQ(u93.getInt16(SubDevFieldAt::NightSensitivity), 3);

    // Names are stored in Windows-1252, cut to 40 bytes.
    ASSERT_TRUE(edit(window, key("channelIn"), [](TfrmEdit& f) {
        f.cmbLocation->setEditText(QString(45, QChar(0x00C4)));
    }));
    EXPECT_EQ(channel(window, key("channelIn")).getString(IOChanFieldAt::Name, 40), std::string(40, '\xC4'));

    // A loop-sounder link to a device that is not there skips the copy; the edit stands.
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    ASSERT_TRUE(devices.UpdateDevice(static_cast<int32_t>(ParseItemKey(key("host"))),
                                     [](RecordBuffer& b) { DeviceSetters::SetBaseSounderIndex(b, 60000); }));
    ASSERT_TRUE(edit(window, key("host"), [](TfrmEdit& f) { f.cmbLocation->setEditText("Dock"); }));
    EXPECT_EQ(point(window, key("host")).getString(SubDevFieldAt::LocationText, 40), "Dock");
    ASSERT_TRUE(points.point(site.hostSounderDevice, 0));
    EXPECT_EQ(points.point(site.hostSounderDevice, 0)->GetLocationText(), "Goods in");

    // The LED colour of a panel output with an LED.
    ASSERT_TRUE(edit(window, key("panelOut22"), [](TfrmEdit& f) { f.cmbLEDColour->setCurrentIndex(0); }));
    EXPECT_EQ(panelPoint(window, key("panelOut22")).getInt16(LIOFieldAt::OutputMode), 1);
}

// A bound field's box is made from its description: it shows the stored number under the
// field's caption where the point has the field, takes no key that would leave the field's
// range, and OK stores what it shows in the field and nowhere else. A point without the field,
// and every channel after it, shows no box, and OK leaves the field alone.
TEST_F(MainPointEditTest, BoundNumberFieldsShowTakeAndStoreTheirFieldOnly)
{
    TfrmMain& window = open();
    TfrmEdit& editor = window.Editing().DeviceEditor();
    ASSERT_FALSE(editor.BoundControls.empty());
    for (const TfrmEdit::BoundControl& bound : editor.BoundControls) {
        const std::string name = bound.Entry->ObjectName;
        SCOPED_TRACE(name);
        const RecordField& field = *bound.Entry->Field;
        // The first loop point of the site that has the field, or that has it not.
        const auto firstPoint = [&](bool has) {
            for (const char* candidate : EditedRoles) {
                const std::string& itemKey = key(candidate);
                if (itemKey.front() != 'D' && itemKey.front() != 'E')
                    continue;
                const RecordBuffer r = point(window, itemKey);
                TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
                const std::optional<DeviceRef> device = devices.at(ReadNumber(r, SubDevFieldAt::DeviceIndex));
                if (device && bound.Entry->Shown(device->GetCatalogType(), ReadNumber(r, SubDevFieldAt::Kind)) == has)
                    return std::string(candidate);
            }
            return std::string();
        };
        const std::string role = firstPoint(true);
        const std::string without = firstPoint(false);
        ASSERT_FALSE(without.empty());
        ASSERT_FALSE(role.empty()) << "the site has no point with the field";
        const int32_t stored = std::min(field.Range.Hi, std::max(field.Range.Lo, 1));
        {
            ASSERT_TRUE(subs(window).UpdateSubDevice(pointRecord(window, key(role)),
                                                     [&](RecordBuffer& r) { WriteNumber(r, field, stored); }));
        }
        const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
        ASSERT_TRUE(edit(window, key(role), [&](TfrmEdit& f) {
            SpinEdit* spin = f.findChild<SpinEdit*>(QString::fromLatin1(bound.Entry->ObjectName));
            ASSERT_EQ(spin, bound.Spin);
            EXPECT_FALSE(bound.Box->isHidden());
            EXPECT_EQ(bound.Box->title(), QString::fromLatin1(field.Caption));
            EXPECT_EQ(spin->accessibleName(), QString::fromLatin1(field.Caption));
            EXPECT_EQ(spin->minimum(), field.Range.Lo);
            EXPECT_EQ(spin->maximum(), field.Range.Hi);
            EXPECT_EQ(spin->value(), stored);
            // The highest value typed is what OK stores.
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, QString::number(field.Range.Hi));
            EXPECT_EQ(spin->value(), field.Range.Hi);
        }));
        EXPECT_EQ(ReadNumber(point(window, key(role)), field), field.Range.Hi);
        const std::vector<std::string> changed = SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork()));
        ASSERT_EQ(changed.size(), 1u);
        ASSERT_NE(changed.front().find(" @"), std::string::npos);
        for (std::size_t at = changed.front().find(" @"); at != std::string::npos; at = changed.front().find(" @", at + 1)) {
            const std::size_t offset = std::stoul(changed.front().substr(at + 2));
            EXPECT_TRUE(offset >= field.Offset && offset < field.End()) << changed.front();
        }

        // Right after the point with the field: a point without it, a channel's and a panel
        // output's page show no box.
        const TableSnapshot unchanged = TakeTableSnapshot(window.GetNetwork());
        for (const std::string& other : {without, std::string("channelOut"), std::string("panelOut14")}) {
            EXPECT_TRUE(edit(window, key(role), [&](TfrmEdit&) { EXPECT_FALSE(bound.Box->isHidden()); }));
            EXPECT_TRUE(edit(window, key(other), [&](TfrmEdit&) { EXPECT_TRUE(bound.Box->isHidden()) << other; }));
        }
        EXPECT_EQ(SnapshotDifferences(unchanged, TakeTableSnapshot(window.GetNetwork())), std::vector<std::string>{});
    }
}

// What a box takes is what is stored: a `U` sensor keeps no typed sensitivity, so its boxes
// show disabled and refuse keys; an I/O output's first delay is a list, and keys that name
// no entry leave the entry shown, which OK stores.
TEST_F(MainPointEditTest, BoxesWhoseTextWouldBeDroppedTakeNoKeys)
{
    TfrmMain& window = open();
    for (const char* role : {"u85", "u93", "u102"}) {
        SCOPED_TRACE(role);
        const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
        ASSERT_TRUE(edit(window, key(role), [](TfrmEdit& f) {
            f.pgcEdit->setCurrentWidget(f.tabSensor);
            for (QComboBox* box : {f.cmbDaySens, f.cmbNightSens}) {
                EXPECT_TRUE(box->isVisibleTo(&f));
                EXPECT_FALSE(box->isEnabled());
                const QString shown = box->currentText();
                QTest::keyClicks(box, QStringLiteral("xyz9"));
                EXPECT_EQ(box->currentText(), shown);
            }
        }));
        EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())), std::vector<std::string>{});
    }
    ASSERT_TRUE(edit(window, key("photo"), [](TfrmEdit& f) {
        EXPECT_TRUE(f.cmbDaySens->isEnabled());
        EXPECT_TRUE(f.cmbNightSens->isEnabled());
    }));

    ASSERT_TRUE(edit(window, key("channelOut"), [](TfrmEdit& f) {
        f.pgcEdit->setCurrentWidget(f.tabOutput);
        f.activateWindow();
        f.cmbStageOne->setFocus();
        QTest::keyClicks(f.cmbStageOne, QStringLiteral("1"));
        QTest::keyClicks(f.cmbStageOne, QStringLiteral("abc"));
        EXPECT_EQ(f.cmbStageOne->currentText(), QStringLiteral("1.0"));
    }));
    EXPECT_EQ(channel(window, key("channelOut")).getSingle(IOChanFieldAt::FirstStageDelay), 1.0f);
}

// A zone typed past the range stays as typed through every OK, which names the box and its range
// and stays open: nothing is stored, neither the number typed nor the range's end (501 once
// became 500 at OK and a second OK stored it).
TEST_F(MainPointEditTest, AZoneTypedPastTheRangeIsKeptAndNamedAtEveryOkAndNeverStored)
{
    TfrmMain& window = open();
    const int16_t before = point(window, key("photo")).getInt16(SubDevFieldAt::Zone);
    for (const char* typed : {"501", "777", "-5"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(edit(window, key("photo"), [&](TfrmEdit& f) {
            f.activateWindow();
            f.pgcEdit->setCurrentWidget(f.tabCommon);
            QTest::mouseClick(f.speZone->findChild<QLineEdit*>(), Qt::LeftButton);
            QTest::keyClick(f.speZone, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f.speZone, QString::fromLatin1(typed));
            for (int press = 0; press < 2; ++press) {
                bench.prompts.clear();
                QTest::mouseClick(f.cmdOK, Qt::LeftButton);
                EXPECT_NE(f.result(), QDialog::Accepted) << press;
                EXPECT_TRUE(bench.prompts.shown.empty()) << press << ": the message opened inside the click";
                RunQueuedCalls();
                EXPECT_EQ(bench.prompts.messages(MessageKind::Error),
                          std::vector<QString>{QStringLiteral("Zone must be a number from 0 to 500")});
                EXPECT_EQ(f.speZone->rawText(), QString::fromLatin1(typed)) << press;
                // The window's focus, whether or not the windowing system has made it active yet.
                EXPECT_TRUE(f.focusWidget() == f.speZone || f.speZone->isAncestorOf(f.focusWidget())) << press;
            }
        }, false));
        EXPECT_EQ(point(window, key("photo")).getInt16(SubDevFieldAt::Zone), before) << "a refused zone was stored";
    }
}

// Every `U` type that sets its modes on the mode panel shows the panel alike, in either
// project kind: type 102 shows what type 85 shows on the sensor page.
TEST_F(MainPointEditTest, EveryModePanelTypeShowsTheModePanelAlike)
{
    TfrmMain& window = open();
    for (const bool zephra : {false, true}) {
        SCOPED_TRACE(zephra);
        window.GetNetwork().ConvertProjectKind(zephra);
        std::map<std::string, std::vector<bool>> shown;
        for (const char* role : {"u85", "u102"}) {
            ASSERT_TRUE(edit(window, key(role), [&](TfrmEdit& f) {
                f.pgcEdit->setCurrentWidget(f.tabSensor);
                for (QWidget* w : std::initializer_list<QWidget*>{f.pnlPlaceHolder, f.cmbModeOPA, f.cmbModeOPB,
                                                                  f.cmbModeA, f.cmbModeB, f.lblHeatMode,
                                                                  f.cmbMultiModeDay, f.cmbMultiModeNight,
                                                                  f.grpMinMax})
                    shown[role].push_back(w->isVisibleTo(&f));
            }, false));
        }
        EXPECT_TRUE(shown["u85"].front()) << "the mode panel";
        EXPECT_EQ(shown["u102"], shown["u85"]);
    }
}

TEST_F(MainPointEditTest, ThePollingLedOfTheSecondProjectKindIsShownAndStoredInverted)
{
    TfrmMain& window = open();
    window.GetNetwork().ConvertProjectKind(true);
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        TSubDevice& points = subs(window);
        ASSERT_TRUE(points.UpdateSubDevice(point(window, key("multi")).getInt32(SubDevFieldAt::OwnIndex),
                                           [&](RecordBuffer& b) { b.setByte(SubDevFieldAt::LedFlash, stored ? 1 : 0); }));
        ASSERT_TRUE(edit(window, key("multi"), [&](TfrmEdit& f) {
            EXPECT_EQ(f.chbFlashPollLed->isChecked(), !stored);
            f.chbFlashPollLed->setChecked(stored);
        }));
        EXPECT_EQ(point(window, key("multi")).getByte(SubDevFieldAt::LedFlash), stored ? 0 : 1);
    }
}

TEST_F(MainPointEditTest, SinglePanelInputsAndOutputsUseTheSinglePanelPage)
{
    int32_t callPoint = -1;
    int32_t sounder = -1;
    const std::string project = bench.makeProject("Single.prm", [&](TNetwork& network) {
        std::vector<int32_t> loops;
        const int32_t panel = AddPanel(network, "Primo", "H", 1, 1, &loops);
        TNetNode& nodes = *network.Nodes;
        callPoint = nodes.AddDevice(panel, loops.at(0), 0, 1, 3, "Exit").value_or(-1);
        ASSERT_GE(callPoint, 0);
        sounder = nodes.AddDevice(panel, loops.at(0), 6, 2, 4, "Hall").value_or(-1);
        ASSERT_GE(sounder, 0);
    });
    TfrmMain& window = bench.window();
    window.show();
    QApplication::processEvents();
    window.OpenProject(project, false);
    ASSERT_TRUE(window.GetNetwork().SinglePanelProject());
    const std::string callKey = "D" + std::to_string(callPoint);
    const std::string sounderKey = "D" + std::to_string(sounder);
    TSubDevice& points = subs(window);
    ASSERT_TRUE(points.UpdateSubDevice(point(window, callKey).getInt32(SubDevFieldAt::OwnIndex), [](RecordBuffer& b) {
        b.setInt16(SubDevFieldAt::InputAction, TransparentFunctionCode);
    }));

    // Unchanged: every byte stays.
    for (const std::string& itemKey : {callKey, sounderKey, callKey}) {
        const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
        ASSERT_TRUE(edit(window, itemKey, [&](TfrmEdit& f) {
            if (itemKey == callKey) {
                EXPECT_EQ(f.radInputAct->itemIndex(), 3); // the transparent action
            }
            EXPECT_EQ(f.pgcEdit->currentWidget(), f.tabPrimoOutput);
        })) << itemKey;
        EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())), std::vector<std::string>{});
    }

    // The action and the zone come back from the single-panel choices.
    ASSERT_TRUE(edit(window, callKey, [](TfrmEdit& f) {
        f.radInputAct->setItemIndex(5);
        f.radZone->setItemIndex(6);
    }));
    EXPECT_EQ(point(window, callKey).getInt16(SubDevFieldAt::InputAction), 4);
    EXPECT_EQ(point(window, callKey).getInt16(SubDevFieldAt::Zone), 7);
    const bool evacuate = point(window, sounderKey).getByte(SubDevFieldAt::FollowsEvacuate) != 0;
    ASSERT_TRUE(edit(window, sounderKey, [&](TfrmEdit& f) {
        EXPECT_EQ(f.radZone->itemIndex(), 3);
        EXPECT_EQ(f.chkPrimoEvac->isChecked(), evacuate);
        f.chkPrimoEvac->setChecked(!evacuate);
    }));
    EXPECT_EQ(point(window, sounderKey).getByte(SubDevFieldAt::FollowsEvacuate) != 0, !evacuate);
}

TEST_F(MainPointEditTest, CancelKeepsEverythingButTheRepairs)
{
    TfrmMain& window = open();
    window.SetModified(false);
    for (const char* role : EditedRoles) {
        SCOPED_TRACE(role);
        const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
        EXPECT_TRUE(edit(window, key(role), [](TfrmEdit& f) { f.cmbLocation->setEditText("Changed"); }, false));
        EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())), std::vector<std::string>{});
    }
    EXPECT_FALSE(window.Project().IsModified());

    // A contact monitor's type out of range and a colour on an output without an LED are
    // repaired while preparing, and stay repaired after Cancel.
    TSubDevice& points = subs(window);
    ASSERT_TRUE(points.UpdateSubDevice(static_cast<int32_t>(ParseItemKey(key("contactMonitor"))),
                                       [](RecordBuffer& b) { b.setInt16(SubDevFieldAt::ExtraOption, 14); }));
    TLocalIO& panelPoints = *window.GetNetwork().Nodes->LocalIO;
    ASSERT_TRUE(EditLocalPoint(panelPoints, static_cast<int32_t>(ParseItemKey(key("panelOut14"))),
                               [](RecordBuffer& b) { LocalIOSetters::SetOutputMode(b, 2); }));
    EXPECT_TRUE(edit(window, key("contactMonitor"), [](TfrmEdit& f) { EXPECT_EQ(f.cmbplnwk->currentIndex(), 0); },
                     false));
    EXPECT_EQ(point(window, key("contactMonitor")).getInt16(SubDevFieldAt::ExtraOption), 0);
    EXPECT_TRUE(edit(window, key("panelOut14"), {}, false));
    EXPECT_EQ(panelPoint(window, key("panelOut14")).getInt16(LIOFieldAt::OutputMode), 0);

    // A kind the editor has no page for is repaired from the catalog and nothing opens.
    ASSERT_TRUE(points.UpdateSubDevice(point(window, key("callPoint")).getInt32(SubDevFieldAt::OwnIndex),
                                       [](RecordBuffer& b) { SubDeviceSetters::SetKind(b, 9); }));
    EXPECT_FALSE(edit(window, key("callPoint")));
    EXPECT_EQ(point(window, key("callPoint")).getInt16(SubDevFieldAt::Kind), 3);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error),
              std::vector<QString>{QStringLiteral("The device is invalid, it will be repaired")});
}

TEST_F(MainPointEditTest, WhatOpensAndHowItIsDescribed)
{
    TfrmMain& window = open();
    TfrmEdit& editor = window.Editing().DeviceEditor();
    // A status unit's sub-address and a zone board's fault channel open nothing.
    EXPECT_FALSE(edit(window, key("statusUnit1")));
    EXPECT_FALSE(edit(window, key("zone4")));
    // A key without a valid record, and records past their tables, open nothing either.
    for (const char* nothing : {"D", "E99999", "I99999", "p99999", "D99999"})
        EXPECT_FALSE(edit(window, nothing)) << nothing;

    EXPECT_TRUE(edit(window, key("zone3"), [](TfrmEdit& f) { EXPECT_EQ(f.lblDescription->text(), "Sounder 02"); }));
    EXPECT_TRUE(edit(window, key("mimic5"), [](TfrmEdit& f) { EXPECT_EQ(f.lblDescription->text(), "Mimic - 21"); }));
    EXPECT_TRUE(edit(window, key("channelOut")));
    EXPECT_EQ(editor.EditContext, 1);
    EXPECT_TRUE(edit(window, key("channelIn")));
    EXPECT_EQ(editor.EditContext, 2);
    // A channel number no module has: no description and nothing read past a table.
    TIOChannel& channels = *window.GetNetwork().Nodes->Modules->Channels;
    ASSERT_TRUE(EditChannel(channels, static_cast<int32_t>(ParseItemKey(key("channelOut"))),
                            [](RecordBuffer& b) { b.setInt16(IOChanFieldAt::ChannelNumber, 40); }));
    EXPECT_TRUE(edit(window, key("channelOut"), [](TfrmEdit& f) { EXPECT_EQ(f.lblDescription->text(), ""); }));
    EXPECT_EQ(editor.EditContext, 2);
    EXPECT_TRUE(edit(window, key("ion"), [](TfrmEdit& f) { EXPECT_EQ(f.EditDeviceType, 28); }));
    EXPECT_TRUE(edit(window, key("photo"), [](TfrmEdit& f) {
        EXPECT_EQ(f.lblDescription->text(), "RNK/RNW Photo Sensor at Address 001.00");
        EXPECT_EQ(f.EditDeviceType, 11);
    }));

    // Links that point nowhere: a device's first sub-device, a sub-device's device.
    const TableSnapshot before = TakeTableSnapshot(window.GetNetwork());
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    ASSERT_TRUE(devices.UpdateDevice(static_cast<int32_t>(ParseItemKey(key("callPoint"))),
                                     [](RecordBuffer& b) { b.setInt32(DeviceFieldAt::FirstSubDevice, 9999999); }));
    EXPECT_FALSE(edit(window, key("callPoint")));
    TSubDevice& points = subs(window);
    ASSERT_TRUE(points.UpdateSubDevice(static_cast<int32_t>(ParseItemKey(key("contactMonitor"))),
                                       [](RecordBuffer& b) { b.setUInt16(SubDevFieldAt::DeviceIndex, 65000); }));
    EXPECT_FALSE(edit(window, key("contactMonitor")));
    EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(window.GetNetwork())).size(), 2u);
}

QTreeWidgetItem* mainPointEditListRow(TfrmMain& window, const std::string& key)
{
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i)
        if (window.ListView->topLevelItem(i)->data(0, TfrmMain::ItemKeyRole).toString() == QString::fromStdString(key))
            return window.ListView->topLevelItem(i);
    return nullptr;
}

QStringList mainPointEditRowTexts(TfrmMain& window)
{
    QStringList texts;
    for (int i = 0; i < window.ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = window.ListView->topLevelItem(i);
        QString line = item->data(0, TfrmMain::ItemKeyRole).toString();
        for (int c = 0; c < window.ListView->columnCount(); ++c)
            line += "|" + item->text(c);
        texts.append(line);
    }
    return texts;
}

TEST_F(MainPointEditTest, AnEditFromTheListRebuildsItsRowOneFromTheTreeTheWholeList)
{
    TfrmMain& window = open();
    // The panel I/O folder lists every point: the edited row is built again and sorted in.
    const std::string folder = "o" + std::to_string(site.site.panels.at(0));
    window.TreeView->setCurrentItem(window.TreeItemOfKey(folder));
    QTreeWidgetItem* row = mainPointEditListRow(window, key("panelIn"));
    ASSERT_NE(row, nullptr);
    QTreeWidgetItem* other = mainPointEditListRow(window, key("panelOut14"));
    ASSERT_NE(other, nullptr);
    // A row is known again by a mark of the test's own, not by its address: a row made anew may
    // take the freed one's memory.
    constexpr int MarkRole = Qt::UserRole + 99;
    other->setData(0, MarkRole, true);
    row->setSelected(true);
    ModalScript script;
    script.then<TfrmEdit>([](TfrmEdit& f) {
        f.cmbLocation->setEditText("Door release");
        f.cmdOK->click();
    });
    window.EditListItem();
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_TRUE(mainPointEditListRow(window, key("panelOut14"))->data(0, MarkRole).toBool()); // untouched rows stay
    ASSERT_NE(mainPointEditListRow(window, key("panelIn")), nullptr);
    EXPECT_EQ(mainPointEditListRow(window, key("panelIn"))->text(1), "Door release");
    EXPECT_TRUE(mainPointEditListRow(window, key("panelIn"))->isSelected());
    const QStringList rebuilt = mainPointEditRowTexts(window);
    window.RefreshContentView(false);
    EXPECT_EQ(rebuilt, mainPointEditRowTexts(window));

    // A one-point device lists its sub-address with the entries that use it: the rebuilt
    // rows are those of a full refresh.
    window.TreeView->setCurrentItem(window.TreeItemOfKey(key("photo")));
    ASSERT_GE(window.ListView->topLevelItemCount(), 2);
    window.ListView->topLevelItem(0)->setSelected(true);
    ModalScript again;
    again.then<TfrmEdit>([](TfrmEdit& f) {
        f.cmbLocation->setEditText("Front desk");
        f.cmdOK->click();
    });
    window.EditListItem();
    const QStringList deviceRows = mainPointEditRowTexts(window);
    window.RefreshContentView(false);
    EXPECT_EQ(deviceRows, mainPointEditRowTexts(window));
    EXPECT_TRUE(deviceRows.first().contains("Front desk"));

    // From the tree the whole list is refreshed.
    window.TreeView->setCurrentItem(window.TreeItemOfKey(key("photo")));
    window.ListView->topLevelItem(1)->setData(0, MarkRole, true);
    ModalScript tree;
    tree.then<TfrmEdit>([](TfrmEdit& f) { f.cmdOK->click(); });
    window.EditTreeItem();
    EXPECT_FALSE(window.ListView->topLevelItem(1)->data(0, MarkRole).toBool());
}

TEST_F(MainPointEditTest, ADoubleClickedSubAddressTakesATypedLocationText)
{
    TfrmMain& window = open();
    window.TreeView->setCurrentItem(window.TreeItemOfKey(key("callPoint")));
    QTreeWidgetItem* row = window.ListView->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    const std::string rowKey = row->data(0, TfrmMain::ItemKeyRole).toString().toStdString();
    ASSERT_EQ(rowKey.front(), 'E');
    const QPoint cell = ShownRowPoint(*window.ListView, row);
    ASSERT_FALSE(cell.isNull()) << "the row does not show";
    QTest::mouseClick(window.ListView->viewport(), Qt::LeftButton, {}, cell);
    ModalScript script;
    script.then<TfrmEdit>([](TfrmEdit& f) {
        f.cmbLocation->lineEdit()->selectAll();
        QTest::keyClicks(f.cmbLocation->lineEdit(), "West stair");
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    });
    QTest::mouseDClick(window.ListView->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(script.titles.size(), 1u);
    QTreeWidgetItem* shown = mainPointEditListRow(window, rowKey);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(mainPointEditRowTexts(window).first().contains("West stair"));
    EXPECT_TRUE(shown->isSelected());
}

} // namespace
