#include <gtest/gtest.h>

#include <QAccessible>

#include "editors/QrSens.h"
#include "model/DeviceView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/QueuedInput.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/RadioGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

class SensWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildSmallSite(network);
        TNetNode& nodes = *network.Nodes;
        ASSERT_TRUE(nodes.Loops->FirstLoopOf(site.panels[0]));
        const std::optional<int32_t> added =
            nodes.AddDevice(site.panels[0], *nodes.Loops->FirstLoopOf(site.panels[0]), 13, 20, 1, "Ion");
        ASSERT_TRUE(added);
        ion = *added;
        window.SetNetwork(&network);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.hide();
        network.CloseAll();
        ResetEditionBlock();
    }
    int16_t daySensitivity(int32_t device)
    {
        TDevice& devices = *network.Nodes->Loops->Devices;
        const std::optional<DeviceRef> found = devices.at(device);
        const std::optional<SubDeviceRef> point = found ? devices.SubDevices->at(found->GetFirstSubDevice()) : std::nullopt;
        EXPECT_TRUE(point);
        return point ? point->Bytes().getInt16(corvex::testing::SubDevFieldAt::DaySensitivity) : -1;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;
    int32_t ion = -1;
    ScriptedPrompts prompts;
    TfrmSens window;
};

// The day's and the night's boxes stand under one title: each is heard by its own name, for
// every sensor type (each shows other boxes), and a choice box is named by its caption and
// tells its choice as its value.
TEST_F(SensWindowTest, EachDayAndNightBoxIsHeardByItsOwnName)
{
    const std::pair<QWidget*, QString> boxes[] = {
        {window.txtDay, QStringLiteral("Day")},
        {window.txtNight, QStringLiteral("Night")},
        {window.cmbDay, QStringLiteral("Day Mode")},
        {window.cmbNight, QStringLiteral("Night Mode")},
        {window.cmdmultiAuDay, QStringLiteral("Day Sensor Type")},
        {window.cmdmultiAuNight, QStringLiteral("Night Sensor Type")},
    };
    int shownTogether = 0;
    for (int type = 0; type < window.cmbType->count(); ++type) {
        window.cmbType->setCurrentIndex(type);
        QApplication::processEvents();
        SCOPED_TRACE(window.cmbType->currentText().toStdString());
        std::vector<QString> heard;
        for (const auto& [box, name] : boxes) {
            if (!box->isVisible())
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(HeardName(*face), name);
            if (auto* choice = qobject_cast<QComboBox*>(box)) {
                // Named by its caption: a reader says the caption in place of the name.
                EXPECT_EQ(face->text(QAccessible::Name), name);
                EXPECT_EQ(face->text(QAccessible::Value), choice->currentText()) << name.toStdString();
            }
            heard.push_back(HeardName(*face));
        }
        shownTogether = std::max(shownTogether, static_cast<int>(heard.size()));
        // The type box too is named by what labels it, its type its value.
        QAccessibleInterface* typeFace = QAccessible::queryAccessibleInterface(window.cmbType);
        EXPECT_FALSE(typeFace->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(typeFace->text(QAccessible::Name), HeardName(*typeFace));
        EXPECT_EQ(typeFace->text(QAccessible::Value), window.cmbType->currentText());
    }
    EXPECT_GE(shownTogether, 4) << "no sensor type shows two boxes a row";
}

// The list is heard by what it holds, as its column header says, not by the window's heading.
TEST_F(SensWindowTest, TheListIsHeardByWhatItHolds)
{
    EXPECT_EQ(HeardName(window.lsvOptions), QStringLiteral("Select Loops"));
    window.radSelect->setItemIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(HeardName(window.lsvOptions), QStringLiteral("Select Devices"));
    window.radSelect->setItemIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(HeardName(window.lsvOptions), QStringLiteral("Select Loops"));
}

TEST_F(SensWindowTest, ListsFamiliesPanelsAndLoops)
{
    ASSERT_EQ(window.cmbType->count(), 9);
    EXPECT_EQ(window.cmbType->itemText(0), QStringLiteral("All Selected Ostara Photo Sensors"));
    // H, A and U panels with loops; the display-only repeater has none.
    ASSERT_EQ(window.lsvOptions->topLevelItemCount(), 3);
    QTreeWidgetItem* main = window.lsvOptions->topLevelItem(0);
    EXPECT_EQ(main->text(0), QStringLiteral("01 -  Main Panel"));
    ASSERT_EQ(main->childCount(), 2);
    EXPECT_EQ(main->child(0)->text(0), QStringLiteral("Loop 1     (3 Sensors)"));
    EXPECT_EQ(main->child(0)->checkState(0), Qt::Checked);
    EXPECT_FALSE(main->flags() & Qt::ItemIsUserCheckable);
    // Not even from code: a tick given to a panel row is taken away again.
    main->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(main->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(window.lsvOptionsChanging(main->child(0)));
    window.radSelect->setItemIndex(1);
    main = window.lsvOptions->topLevelItem(0);
    EXPECT_FALSE(main->child(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(window.lsvOptionsChanging(main->child(0)));
    // By Devices a loop row shows its box, unticked, and keeps it so.
    ASSERT_TRUE(main->child(0)->data(0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(main->child(0)->checkState(0), Qt::Unchecked);
    main->child(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(main->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(main->data(0, Qt::CheckStateRole).isValid());
    ASSERT_EQ(main->child(0)->childCount(), 3);
    EXPECT_TRUE(main->child(0)->child(0)->text(0).startsWith(QStringLiteral("001 - ")));
}

TEST_F(SensWindowTest, IonValueWithACommaIsShownWithAPointAndStoredInHundredths)
{
    window.cmbType->setCurrentIndex(1);
    EXPECT_EQ(window.txtDay->text(), QStringLiteral("0.28"));
    window.txtDay->setText(QStringLiteral("0,3"));
    window.cmdSet->click();
    EXPECT_EQ(window.txtDay->text(), QStringLiteral("0.3"));
    EXPECT_EQ(prompts.last(), QStringLiteral("A Total of 1 Device(s) have been set"));
    EXPECT_EQ(daySensitivity(ion), 30);

    // Out of range, then nothing ticked: refused, nothing written.
    window.txtDay->setText(QStringLiteral("0.5"));
    window.cmdSet->click();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Invalid day sensitivity: type a number from 0.1 to 0.45"));
    EXPECT_EQ(daySensitivity(ion), 30);
    for (int p = 0; p < window.lsvOptions->topLevelItemCount(); ++p)
        for (int l = 0; l < window.lsvOptions->topLevelItem(p)->childCount(); ++l)
            window.lsvOptions->topLevelItem(p)->child(l)->setCheckState(0, Qt::Unchecked);
    window.txtDay->setText(QStringLiteral("0.4"));
    window.cmdSet->click();
    EXPECT_EQ(prompts.last(),
              QStringLiteral("Please select one or more loops / devices in the list to set their sensitivity."));
    EXPECT_EQ(daySensitivity(ion), 30);
}

// The day and night boxes keep every key as typed: past the top, below the bottom, letters and
// a third decimal stay in the box, and Set names the box with its range, puts the focus in it
// and stores nothing (a fifth key was once dropped, "0.285" leaving 0.28 to be stored).
TEST_F(SensWindowTest, TypedValuesStayAsTypedAndSetNamesTheBoxWithItsRange)
{
    window.cmbType->setCurrentIndex(1);
    window.activateWindow();
    const int16_t before = daySensitivity(ion);
    struct Box {
        QLineEdit* box;
        const char* words;
    };
    const Box boxes[] = {{window.txtDay, "Invalid day sensitivity: type a number from 0.1 to 0.45"},
                         {window.txtNight, "Invalid night sensitivity: type a number from 0.1 to 0.45"}};
    for (const Box& b : boxes) {
        for (const char* typed : {"0.46", "0.05", "ab", "0.285", "0.4500001"}) {
            QTest::mouseClick(b.box, Qt::LeftButton);
            QTest::keyClick(b.box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(b.box, QString::fromLatin1(typed));
            EXPECT_EQ(b.box->text(), QString::fromLatin1(typed));
            prompts.clear();
            QTest::mouseClick(window.cmdSet, Qt::LeftButton);
            EXPECT_TRUE(prompts.shown.empty()) << "a message opened inside the click";
            RunQueuedCalls();
            EXPECT_EQ(prompts.messages(MessageKind::Error), std::vector<QString>{QString::fromLatin1(b.words)}) << typed;
            EXPECT_EQ(b.box->text(), QString::fromLatin1(typed));
            EXPECT_EQ(window.focusWidget(), b.box) << typed;
            EXPECT_EQ(daySensitivity(ion), before) << typed;
        }
        QTest::keyClick(b.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b.box, QStringLiteral("0.3"));
    }
    QTest::mouseClick(window.cmdSet, Qt::LeftButton);
    EXPECT_EQ(daySensitivity(ion), 30);
}

TEST_F(SensWindowTest, ANumberTheDecimalReadingRefusesStoresNothing)
{
    window.cmbType->setCurrentIndex(1);
    const int16_t before = daySensitivity(ion);
    // Both are numbers in the Ion range, but no plain decimal: refused, not stored as 0.
    for (const char* typed : {"+0.3", "3e-1"}) {
        window.txtDay->setText(QString::fromLatin1(typed));
        window.cmdSet->click();
        RunQueuedCalls();
        EXPECT_EQ(prompts.last(), QStringLiteral("Invalid day sensitivity: type a number from 0.1 to 0.45")) << typed;
        EXPECT_EQ(daySensitivity(ion), before) << typed;
    }
    window.txtDay->setText(QStringLiteral("0.3"));
    window.txtNight->setText(QStringLiteral("+0.3"));
    window.cmdSet->click();
    RunQueuedCalls();
    EXPECT_EQ(prompts.last(), QStringLiteral("Invalid night sensitivity: type a number from 0.1 to 0.45"));
    EXPECT_EQ(daySensitivity(ion), before);

    // Blanks around a number are taken by the check and by the stored value alike.
    window.txtDay->setText(QStringLiteral(" 0.3"));
    window.txtNight->setText(QStringLiteral("0.3 "));
    window.cmdSet->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("A Total of 1 Device(s) have been set"));
    EXPECT_EQ(daySensitivity(ion), 30);
}

TEST_F(SensWindowTest, ByDevicesAnUntickedDeviceKeepsItsValues)
{
    window.radSelect->setItemIndex(1);
    window.cmbType->setCurrentIndex(1);
    QTreeWidgetItem* loop = window.lsvOptions->topLevelItem(0)->child(0);
    for (int d = 0; d < loop->childCount(); ++d)
        loop->child(d)->setCheckState(0, Qt::Unchecked);
    // Tick one other device so that the run goes ahead.
    loop->child(0)->setCheckState(0, Qt::Checked);
    const int16_t before = daySensitivity(ion);
    window.cmdSet->click();
    EXPECT_EQ(prompts.last(), QStringLiteral("A Total of 0 Device(s) have been set"));
    EXPECT_EQ(daySensitivity(ion), before);
}

} // namespace
