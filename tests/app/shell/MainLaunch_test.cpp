/*
 * Drives the main window's launch commands (print, quick configuration and update) against small
 * sites built for each test, and checks which dialogs they open and what those dialogs show.
 * MainLaunchTest opens a site through a MainWindowBench and selects tree nodes by key. A
 * ModalScript is set up before each command; each then<T> step handles the next modal of type T.
 * The tests read back titles.size() as the number of modals shown and expect unscripted to be
 * zero. One test starts the window from a command line instead of opening a site first.
 */
#include <gtest/gtest.h>

#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "app/project/ProgramStart.h"
#include "app/shell/QrMain.h"
#include "editors/QrQConf.h"
#include "editors/QrUpdate.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "reports/QrPrint.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "widgets/QrSelNode.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace corvex;
using namespace corvex::testing;

namespace {

class MainLaunchTest : public ::testing::Test {
protected:
    // Runs after each test body, including one stopped by a failed ASSERT.
    void TearDown() override { ResetEditionBlock(); }
    // With no build given, the bench opens "Site.qsn" with its default contents and shows the
    // window.
    TfrmMain& open(const MainWindowBench::SiteBuild& build = {})
    {
        m_project = bench.projectPath("Site.qsn");
        return bench.openShown("Site.qsn", build);
    }
    static void select(TfrmMain& window, const std::string& key)
    {
        // A missing key fails the test; ASSERT_NE then returns from this helper only, so the
        // caller carries on.
        QTreeWidgetItem* item = window.TreeItemOfKey(key);
        ASSERT_NE(item, nullptr) << key;
        window.TreeView->setCurrentItem(item);
        // Clears any list row left selected, so the tree node alone is the current selection.
        window.ListView->clearSelection();
        // Lets the tree's selection handlers run before the caller triggers a command.
        QApplication::processEvents();
    }
    std::string m_project;
    MainWindowBench bench;
};

// Rows of the quick configuration's first loop grid as "address.sub" texts.
QStringList gridAddresses(TfrmQConf& dialog)
{
    // Reads column 0 of every row; a grid with no rows gives an empty list.
    QStringList rows;
    QTableWidget* grid = dialog.Grid(0);
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text();
    return rows;
}

} // namespace

TEST_F(MainLaunchTest, PrintAsksForThePanelFromTheSiteAndTicksTheCauseAndEffectSections)
{
    TfrmMain& window = open();
    select(window, "A0");
    // Baseline for the print builds: Cancel must leave it unchanged, and OK must add exactly one.
    const int32_t builds = window.frmPrint->BuildCount();
    {
        // Four panels (the display-only one among them): the chooser lists them all; Cancel
        // prints nothing.
        ModalScript script;
        script.then<TfrmSelNode>([](TfrmSelNode& dialog) {
            EXPECT_EQ(dialog.ListView->count(), 4);
            dialog.reject();
        });
        window.actPrint->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_EQ(window.frmPrint->BuildCount(), builds);
    }
    {
        ModalScript script;
        bool ticked = false;
        script.then<TfrmSelNode>([](TfrmSelNode& dialog) {
                  // Row 1 is the second of the four panels listed.
                  dialog.ListView->setCurrentRow(1);
                  dialog.cmdok->click();
              })
            .then<TfrmPrint>([&ticked](TfrmPrint& report) {
                // The report's last three entries are taken as the cause-and-effect sections. An
                // ASSERT failing here returns from the lambda, and ticked stays false.
                const int32_t n = report.EntryCount();
                ASSERT_GE(n, 3);
                ticked = report.EntryChecked(n - 1) && report.EntryChecked(n - 2) && report.EntryChecked(n - 3);
                report.reject();
            });
        window.actPrint->trigger();
        EXPECT_EQ(script.titles.size(), 2u);
        EXPECT_TRUE(ticked);
        // The chooser's OK led to exactly one report build.
        EXPECT_EQ(window.frmPrint->BuildCount(), builds + 1);
    }
    // On a panel the report opens at once.
    select(window, "B0");
    ModalScript script;
    script.then<TfrmPrint>([](TfrmPrint& report) { report.reject(); });
    window.actPrint->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainLaunchTest, CommandLinePOpensTheReportOfTheOpenedProject)
{
    const std::string project = bench.makeProject("Site.qsn", [](TNetwork& network) {
        AddPanel(network, "Only Panel", "H", 1, 1);
    });
    TfrmMain& window = bench.window();
    ModalScript script;
    script.then<TfrmPrint>([](TfrmPrint& report) { report.reject(); });
    // Action "P" asks StartUp to print once the project in ProjectFile is open; the window had no
    // project open beforehand.
    CommandLine line;
    line.ProjectFile = project;
    line.Action = "P";
    window.StartUp(line, false);
    EXPECT_TRUE(window.Project().IsOpen());
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainLaunchTest, QuickConfigChoosesThePanelAndListsAddressesBelowTheProtocolLimit)
{
    TfrmMain& window = open([](TNetwork& network) {
        TNetNode& nodes = *network.Nodes;
        std::vector<int32_t> loops;
        const int32_t h = AddPanel(network, "Main Panel", "H", 1, 1, &loops);
        // Address 127 is added before address 2 on the H panel, so the grid's sorted order is
        // tested.
        nodes.AddDevice(h, loops.at(0), 11, 127, 1, "H at 127");
        nodes.AddDevice(h, loops.at(0), 11, 2, 1, "H at 2");
        // On an A panel 127 is the address of the base sounder of the device at 1.
        TDevice& devices = *nodes.Loops->Devices;
        const int32_t a = AddPanel(network, "Annexe", "A", 1, 2, &loops);
        const std::optional<int32_t> host = nodes.AddDevice(a, loops.at(0), 28, 1, 3, "A at 1");
        const std::optional<int32_t> sounder = nodes.AddDevice(a, loops.at(0), 7, 127, 3, "A at 127");
        // AddDevice returns an empty optional when it fails; the host is linked to its sounder
        // only when both devices were added.
        if (host && sounder)
            devices.UpdateDevice(*host, [&](RecordBuffer& b) {
                DeviceSetters::SetHasBaseSounder(b, true);
                DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(*sounder));
            });
        // The U panel is the third panel that the chooser lists for the site.
        AddPanel(network, "Store", "U", 1, 3);
    });
    ASSERT_TRUE(window.Project().IsOpen()) << bench.prompts.last().toStdString();
    select(window, "A0");
    {
        ModalScript script;
        script.then<TfrmSelNode>([](TfrmSelNode& dialog) {
            // Quick configuration from the site offers all three panels; Cancel must open no grid.
            EXPECT_EQ(dialog.ListView->count(), 3);
            dialog.reject();
        });
        window.actQuickConfig->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
        EXPECT_EQ(script.unscripted, 0);
    }
    QStringList hRows;
    QStringList aRows;
    {
        ModalScript script;
        script.then<TfrmQConf>([&hRows](TfrmQConf& dialog) {
            hRows = gridAddresses(dialog);
            dialog.reject();
        });
        // With a panel selected, quick configuration opens its grid at once, with no chooser.
        select(window, "B0");
        window.actQuickConfig->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
    }
    {
        ModalScript script;
        script.then<TfrmQConf>([&aRows](TfrmQConf& dialog) {
            aRows = gridAddresses(dialog);
            dialog.reject();
        });
        select(window, "B1");
        window.actQuickConfig->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
    }
    // H lists both addresses in address order (002 before 127). A lists only 001, because its 127
    // is the base sounder of the device at 1.
    EXPECT_EQ(hRows, (QStringList{QStringLiteral("002.00"), QStringLiteral("127.00")}));
    EXPECT_EQ(aRows, (QStringList{QStringLiteral("001.00")}));
}

// The panel chooser opens on the panel of the selected loop, so OK goes on at once; Quick
// Config opens as tall as the screen allows and keeps the size it was given.
TEST_F(MainLaunchTest, QuickConfigChooserStandsOnTheCurrentPanelAndTheWindowKeepsItsSize)
{
    TfrmMain& window = open([](TNetwork& network) {
        std::vector<int32_t> loops;
        const int32_t h = AddPanel(network, "Main Panel", "H", 1, 1, &loops);
        network.Nodes->AddDevice(h, loops.at(0), 11, 2, 1, "Main 2");
        const int32_t a = AddPanel(network, "Annexe", "A", 1, 2, &loops);
        network.Nodes->AddDevice(a, loops.at(0), 28, 4, 3, "Annexe 4");
    });
    ASSERT_TRUE(window.Project().IsOpen());
    // FirstLoopOf gives an empty optional when the panel has no loop.
    TLoop& loops = *window.GetNetwork().Nodes->Loops;
    ASSERT_TRUE(loops.FirstLoopOf(1));
    // Panel 1 is the Annexe, so the selected loop belongs to the second panel.
    select(window, MakeItemKey('C', *loops.FirstLoopOf(1)));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList rows;
    int height = 0;
    ModalScript script;
    script.then<TfrmSelNode>([](TfrmSelNode& dialog) {
              ASSERT_NE(dialog.ListView->currentItem(), nullptr);
              EXPECT_EQ(dialog.ListView->currentItem()->text(), QStringLiteral("02 - Annexe"));
              // The chooser opens on the selected loop's panel, so OK needs no choice first.
              EXPECT_EQ(dialog.SelectedId(), 1);
              QTest::mouseClick(dialog.cmdok, Qt::LeftButton);
          })
        .then<TfrmQConf>([&](TfrmQConf& dialog) {
            rows = gridAddresses(dialog);
            height = dialog.height();
            // Typing goes into the first Zone cell, not into the panel list above the grid.
            EXPECT_TRUE(dialog.CellEditorOpen(0, 0, TfrmQConf::ZoneColumn));
            EXPECT_NE(qobject_cast<QLineEdit*>(dialog.focusWidget()), nullptr);
            EXPECT_LE(dialog.frameGeometry().bottom(), screen.bottom());
            EXPECT_GE(dialog.frameGeometry().top(), screen.top());
            // The next Quick Config must open at this size, not at the screen-tall size.
            dialog.resize(700, 400); // the user makes it smaller
            dialog.reject();
        })
        .then<TfrmSelNode>([](TfrmSelNode& dialog) { QTest::keyClick(dialog.ListView, Qt::Key_Return); })
        .then<TfrmQConf>([&](TfrmQConf& dialog) {
            EXPECT_EQ(dialog.size(), QSize(700, 400));
            dialog.reject();
        });
    window.actQuickConfig->trigger();
    EXPECT_EQ(rows, QStringList{QStringLiteral("004.00")});
    // The first opening took nearly the whole available screen height, within 60 pixels.
    EXPECT_GE(height, screen.height() - 60);
    window.actQuickConfig->trigger();
    // Two commands gave four modals: a chooser and a grid for each.
    EXPECT_EQ(script.titles.size(), 4u);
    EXPECT_EQ(script.unscripted, 0);
}

TEST_F(MainLaunchTest, ABaseSounderTakesItsHostsFirstPoint)
{
    TfrmMain& window = open([](TNetwork& network) {
        TNetNode& nodes = *network.Nodes;
        TDevice& devices = *nodes.Loops->Devices;
        std::vector<int32_t> loops;
        const int32_t h = AddPanel(network, "Main Panel", "H", 1, 1, &loops);
        const std::optional<int32_t> host = nodes.AddDevice(h, loops.at(0), 19, 5, 2, "Plant");
        // The sounder's address is its host's address plus 127 (5 + 127 = 132).
        const std::optional<int32_t> sounder = nodes.AddDevice(h, loops.at(0), 7, 5 + 127, 2, "Plant");
        if (host && sounder)
            devices.UpdateDevice(*host, [&](RecordBuffer& b) {
                DeviceSetters::SetHasBaseSounder(b, true);
                DeviceSetters::SetBaseSounderIndex(b, static_cast<uint16_t>(*sounder));
            });
    });
    ModalScript script;
    script.then<TfrmQConf>([](TfrmQConf& dialog) {
        // Two rows: the host's row and the sounder's row, as the test name gives it.
        ASSERT_EQ(dialog.Grid(0)->rowCount(), 2);
        // Each edit calls the get-text handler before the set-text one, as a cell editor would.
        dialog.stgActiveGetEditText(0, 0, TfrmQConf::TextColumn);
        dialog.stgActiveSetEditText(0, 0, TfrmQConf::TextColumn, QStringLiteral("Boiler house"));
        dialog.stgActiveGetEditText(0, 1, TfrmQConf::TextColumn);
        dialog.stgActiveSetEditText(0, 1, TfrmQConf::TextColumn, QStringLiteral("Second point"));
        // The dialog closes through its menu, not reject, so the new texts stay in the model.
        dialog.mnuClose->trigger();
    });
    window.actQuickConfig->trigger();
    ASSERT_EQ(script.titles.size(), 1u);
    TDevice& devices = *window.GetNetwork().Nodes->Loops->Devices;
    const std::vector<int32_t> panels = window.GetNetwork().Nodes->LivePanels();
    ASSERT_FALSE(panels.empty());
    const std::optional<int32_t> loop = window.GetNetwork().Nodes->Loops->FirstLoopOf(panels.front());
    ASSERT_TRUE(loop);
    // The sounder is found again by its loop and its address, 132.
    const std::optional<int32_t> sounder = devices.DeviceAt(*loop, 5 + 127);
    ASSERT_TRUE(sounder);
    const std::optional<SubDeviceRef> point = devices.SubDevices->at(devices.at(*sounder)->GetFirstSubDevice());
    ASSERT_TRUE(point);
    // Row 0's text became the location of the sounder's first point.
    EXPECT_EQ(point->GetLocationText(), "Boiler house");
}

TEST_F(MainLaunchTest, UpdateShowsTheUpdateWindow)
{
    TfrmMain& window = open();
    ModalScript script;
    script.then<TfrmUpdate>([](TfrmUpdate& dialog) { dialog.reject(); });
    window.actUpdate->trigger();
    EXPECT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(script.unscripted, 0);
    // The update window opens without any other prompt.
    EXPECT_TRUE(bench.prompts.shown.empty());
}
