// The main window's new-disablement and new-test-mode commands: the empty-cause warnings, the
// limits, and one test mode created through the keyboard and mouse.

#include <gtest/gtest.h>

#include "app/cecommands/CECommands.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCETest.h"
#include "causeeffect/QrCETotal.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/CESettings.h"
#include "support/ListSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Each test gets a fresh bench and an empty site; `site` is filled only inside open(), by the
// builder lambda, and keeps the point records the builder returned so that later steps can program
// a point by its record.
class MainCEEntriesTest : public ::testing::Test {
protected:
    // The small site; with `testPoint` its first loop point is programmed "Test Mode", with
    // `disablementPoint` its second "Disablement".
    // A network project, or a single-panel one (its file a ".prm" file) when asked.
    TfrmMain& open(bool testPoint, bool disablementPoint = false, bool singlePanel = false)
    {
        // The mode change's lists are emptied so that the project's totals leave room.
        // A single-panel project holds its one panel, with two points on its loop.
        const std::string project = bench.makeProject(singlePanel ? "Site.prm" : "Site.qsn", [this, singlePanel](TNetwork& network) {
            // The flag picks both the file's extension and the builder, and the Limits test checks
            // that a ".prm" project reports network type 1.
            if (singlePanel)
                site = buildSinglePanel(network);
            else
                site = BuildSmallSite(network);
            // The lambda writes `site` while makeProject runs, so the records are known before the
            // project is opened below.
            EmptyModeChangeLists(network, 0);
        });
        // The points are programmed through the opened window's network, not the one handed to the
        // builder, so the change lands in the loaded project.
        TfrmMain& window = bench.openProject(project);
        if (testPoint) {
            TSubDevice& points = *window.GetNetwork().Nodes->Loops->Devices->SubDevices;
            // Record 0 is passed straight in, whereas the disablement point below is looked up in
            // `site`; EXPECT lets a refused programming be reported without stopping the test.
            EXPECT_TRUE(SetPointFunction(points, 0, TestModeFunctionCode));
        }
        if (disablementPoint) {
            TSubDevice& points = *window.GetNetwork().Nodes->Loops->Devices->SubDevices;
            // at(1) throws std::out_of_range when the builder kept fewer than two points, as
            // buildSinglePanel does when AddDevice refuses an address.
            EXPECT_TRUE(SetPointFunction(points, site.subDevices.at(1), DisablementFunctionCode));
        }
        return window;
    }
    // Builds one panel with its loop(s) returned through `loops`, then a device at addresses 1 and
    // 2 on the first loop; loops.at(0) throws if the panel got no loop.
    static BuiltSite buildSinglePanel(TNetwork& network)
    {
        BuiltSite built;
        std::vector<int32_t> loops;
        built.panels.push_back(AddPanel(network, "Primo", "H", 1, 1, &loops));
        TNetNode& nodes = *network.Nodes;
        for (const int32_t address : {1, 2}) {
            // An empty optional means the device was refused; it is skipped, so `subDevices` may
            // end up shorter than two.
            const std::optional<int32_t> device = nodes.AddDevice(built.panels.front(), loops.at(0), 11, address, 1, "Hall");
            if (device)
                built.subDevices.push_back(nodes.Loops->Devices->SubDevices->IndexOf(*device, 0));
        }
        return built;
    }

    // The bench owns the main window and records every prompt shown, which the tests read back
    // through `bench.prompts`.
    MainWindowBench bench;
    BuiltSite site;
};

// The warning tells the user to set an input's action and start again: the wizard, whose first
// page could not go on without a cause, stays closed.
TEST_F(MainCEEntriesTest, TheDisablementWarningLeavesTheWizardClosed)
{
    // No point is programmed as Disablement, so a new disablement has no cause to offer.
    TfrmMain& window = open(false);
    ModalScript script;
    bool wizardShown = false;
    // The summary is scripted first: row 1 is picked and double-clicked, then OK; the ASSERT
    // returns from the lambda only, stopping the step if the row is absent.
    script.then<TfrmCETotal>([](TfrmCETotal& summary) {
              ASSERT_GE(summary.lstCE->count(), 2);
              summary.lstCE->setCurrentRow(1);
              summary.lstCEDblClick();
              summary.cmdOK->click();
          })
        .then<TfrmCEDis>([&](TfrmCEDis& wizard) {
            wizardShown = true;
            wizard.cmdCancel->click();
        });
    // Enabled by hand because QAction::trigger ignores an action explicitly disabled, whatever the
    // selection left it at.
    window.actNewCE->setEnabled(true);
    window.actNewCE->trigger();
    // One title means only the summary was shown and the wizard never opened.
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_FALSE(wizardShown);
    // The warning says what to do to have causes to offer.
    const std::vector<QString> warnings = bench.prompts.messages(MessageKind::Warning);
    // Exactly one warning, so the command warned once and nothing else warned.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Warning! There are no items set to Disablements")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Input Action is set to \"Disablement\"")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Edit Settings")));
}

TEST_F(MainCEEntriesTest, Limits)
{
    // Type 1 is the single-panel project; worked from the table: single-panel, 24 disablements
    // refuses and 23 opens; network, 499 disablements opens and 500 refuses, and tests likewise at
    // 500 against 499, each kind counted on its own.
    struct Case {
        int networkType;
        int32_t disablements, tests;
        bool disablementOpens, testOpens;
    } cases[] = {{1, 24, 0, false, true}, {1, 23, 0, true, true}, {0, 499, 500, true, false}, {0, 500, 499, false, true}};
    for (const Case& c : cases) {
        // Both points are programmed so each wizard has a cause, and every case reopens a fresh
        // project so counts do not carry over.
        TfrmMain& window = open(true, true, c.networkType == 1);
        ASSERT_EQ(window.GetNetwork().NetworkType(), c.networkType);
        TNetwork& network = window.GetNetwork();
        // The counts are set on the fields directly, without adding entries, so only the limit
        // checks see them.
        network.DisablementCount = c.disablements;
        network.TestCount = c.tests;
        {
            ModalScript script;
            // reject() closes the wizard creating nothing; the number of titles alone tells
            // whether it opened, and the streamed count names the failing case.
            script.then<TfrmCEDis>([](TfrmCEDis& wizard) { wizard.reject(); });
            window.CauseAndEffect().NewDisablement(false);
            EXPECT_EQ(script.titles.size(), c.disablementOpens ? 1u : 0u) << c.disablements;
        }
        {
            ModalScript script;
            script.then<TfrmCETestWiz>([](TfrmCETestWiz& wizard) { wizard.reject(); });
            window.CauseAndEffect().NewTestMode(false);
            EXPECT_EQ(script.titles.size(), c.testOpens ? 1u : 0u) << c.tests;
        }
    }
}

TEST_F(MainCEEntriesTest, ATestModeCreatedThroughTheMouseAndKeyboard)
{
    // Only the first point is programmed as Test Mode, so the wizard's loop-input list has the
    // single row the ASSERT below expects.
    TfrmMain& window = open(true);
    TNetwork& network = window.GetNetwork();
    // Taken before the wizard so that exactly one added test mode can be checked.
    const int32_t before = network.GetTestCount();
    ModalScript script;
    script.then<TfrmCETestWiz>([](TfrmCETestWiz& wizard) {
        ASSERT_EQ(wizard.lsvLoopInputs->RowCount(), 1);
        // Checking the only input with OR chosen is what makes the stored operator CEOperatorOr.
        wizard.lsvLoopInputs->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(wizard.radOr, Qt::LeftButton);
        QTest::mouseClick(wizard.cmdNext, Qt::LeftButton);
        ASSERT_EQ(wizard.CurrentPage(), 1);
        // Row 2 of the zone outputs is checked, and the stored first zone below is 3.0.
        wizard.lsvZoneOutputs->topLevelItem(2)->setCheckState(0, Qt::Checked);
        // These two clicks give the flags Audible plus IncludeCallPoints and an Audible value of 1
        // checked below.
        QTest::mouseClick(wizard.radAudible, Qt::LeftButton);
        QTest::mouseClick(wizard.chbIncCallPoints, Qt::LeftButton);
        QTest::mouseClick(wizard.cmdNext, Qt::LeftButton);
        ASSERT_EQ(wizard.CurrentPage(), 2);
        // Typed into the location combo's line edit; this text becomes the entry's name at its
        // record.
        QTest::keyClicks(wizard.cmbLocation->lineEdit(), QStringLiteral("Fire drill"));
        QTest::mouseClick(wizard.cmdNext, Qt::LeftButton);
    });
    window.CauseAndEffect().NewTestMode(false);
    ASSERT_EQ(script.titles.size(), 1u);
    // On failure the last prompt is printed, to show what was said instead.
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Warning).empty()) << bench.prompts.last().toStdString();
    EXPECT_EQ(network.GetTestCount(), before + 1);
    const int32_t record = window.CauseAndEffect().TestModeWizard().RecordNumber();
    // TestFieldsOf gives an empty optional when the record's fields cannot be read, hence the
    // ASSERT before dereferencing.
    const std::optional<TestSettings> stored = TestFieldsOf(*network.Tests, record);
    ASSERT_TRUE(stored);
    const TestSettings& tests = *stored;
    EXPECT_EQ(network.Tests->NameAt(record), "Fire drill");
    EXPECT_EQ(tests.Flags, TestFlagOf::Audible + TestFlagOf::IncludeCallPoints);
    EXPECT_EQ(tests.Audible, 1);
    EXPECT_EQ(tests.TestZones.at(0), 3.0);
    EXPECT_EQ(tests.Operator, CEOperatorOr);
    // Test modes are keyed with a lower-case "g" plus the record in the navigator, while actions
    // use "G".
    EXPECT_NE(window.Tree().FindByKey("g" + std::to_string(record)), nullptr);
    EXPECT_TRUE(window.Project().IsModified());
}

} // namespace
