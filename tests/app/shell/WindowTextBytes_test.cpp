// Every byte 0x20 to 0xFF of a panel's texts as the engineer's own menu actions meet them:
// a session reads the panel, whose name (80 81 9D FF, bytes Windows-1252 leaves undefined)
// and texts are shown in the navigator and the panel settings window, whose OK writes them
// back, File > Save writes the project and it is opened again; Get Loop From Panel reads a
// loop's texts, saved and opened again. Each step keeps the panel's own bytes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/QrPC.h"
#include "editors/QrNode.h"
#include "model/NodeIdentityView.h"
#include "model/QrGlob.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "support/EveryByteTexts.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/ConnectionSteps.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

constexpr int32_t ReadAddress = 9;

class WindowTextBytesTest : public ::testing::Test {
protected:
    void TearDown() override { ResetEditionBlock(); }

    // The panel's texts as the open project holds them: name, panel texts, loop texts.
    void expectEveryByteStored(TfrmMain& window, const char* when)
    {
        SCOPED_TRACE(when);
        TNetwork& network = window.GetNetwork();
        EXPECT_EQ(StoredPanelName(network, ReadAddress), UndefinedBytesName);
        EXPECT_EQ(StoredPanelTexts(network, ReadAddress, texts.size()), texts);
        EXPECT_EQ(StoredLoopTexts(network, ReadAddress, texts.size()), texts);
    }
    TfrmMain& open(const MainWindowBench::SiteBuild& build)
    {
        project = bench.makeProject("Site.qsn", build);
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        bench.prompts.clear();
        return window;
    }
    // File > Save, then the project closed and opened again.
    void saveAndOpenAgain(TfrmMain& window)
    {
        window.actSave->trigger();
        ASSERT_FALSE(window.Project().IsModified());
        window.CloseProject();
        window.OpenProject(project, false);
        ASSERT_TRUE(window.Project().IsOpen());
    }

    std::vector<std::string> texts = EveryByteInTexts();
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    std::string project;
};

TEST_F(WindowTextBytesTest, ASessionsReadKeepsEveryByteThroughTheWindowsSaveAndOpen)
{
    panels.Network.CableAddress = ReadAddress;
    sim::SimPanel panel = ConfiguredSimPanel(ReadAddress);
    PutEveryByteInPanelTexts(panel.Config, texts);
    PutEveryByteInLoopTexts(panel.Config, texts);
    panels.Network.Panels.push_back(panel);
    TfrmMain& window = open([](TNetwork&) {}); // an empty project

    // The session: the panel's row read ("<--"), the only one as the project has no panel.
    ModalScript session;
    session.then<TfrmPC>([&](TfrmPC& pc) {
        ASSERT_EQ(pc.lsvTransfere->topLevelItemCount(), 1);
        ASSERT_EQ(pc.lsvTransfere->topLevelItem(0)->text(1).toInt(), ReadAddress);
        TagCompareRow(pc, 0);
        QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    session.then<TfrmStrings>([&](TfrmStrings& list) { list.accept(); });
    window.actPCConnect->trigger();
    expectEveryByteStored(window, "read by the session");

    // The panel and its loop shown in the navigator and their windows, then File > Save.
    const int32_t node = window.GetNetwork().Nodes->PanelOfAddress(ReadAddress);
    ASSERT_GE(node, 0);
    SelectTreeKey(window, "B" + std::to_string(node));
    const std::optional<int32_t> loop = window.GetNetwork().Nodes->Loops->LoopOf(node, 0);
    ASSERT_TRUE(loop);
    SelectTreeKey(window, "C" + std::to_string(*loop));
    // The panel settings window shows the name and location text as their characters, and
    // its OK writes them back as the same bytes.
    SelectTreeKey(window, "B" + std::to_string(node));
    ModalScript settings;
    settings.then<TfrmNode>([&](TfrmNode& form) {
        EXPECT_EQ(form.txtPanelName->text(), storedToQString(UndefinedBytesName));
        EXPECT_EQ(form.cmbLocation->currentText(), storedToQString(texts[0]));
        form.cmdOK->click();
    });
    window.EditTreeItem();
    EXPECT_EQ(settings.unscripted, 0);
    expectEveryByteStored(window, "the panel settings window's OK");
    saveAndOpenAgain(window);
    expectEveryByteStored(window, "saved and opened");
}

TEST_F(WindowTextBytesTest, GetLoopFromPanelKeepsEveryByteThroughTheWindowsSaveAndOpen)
{
    panels.Network.CableAddress = ReadAddress;
    sim::SimPanel panel = ConfiguredSimPanel(ReadAddress);
    PutEveryByteInLoopTexts(panel.Config, texts);
    panels.Network.Panels.push_back(panel);
    TfrmMain& window = open([](TNetwork& network) {
        std::vector<int32_t> loops;
        const int32_t node = AddPanel(network, "Main", "H", 2, ReadAddress, &loops);
        network.Nodes->AddDevice(node, loops[0], 14, 1, 1, "Plain");
    });
    // Detection counts the window as active (a modal window would make it inactive).
    window.Connection().SetDetectionActive([] { return true; });
    const int32_t node = window.GetNetwork().Nodes->PanelOfAddress(ReadAddress);
    const std::optional<int32_t> loop = window.GetNetwork().Nodes->Loops->LoopOf(node, 0);
    ASSERT_TRUE(loop);
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(*loop)));
    ModalScript getLoop;
    getLoop.then<TfrmStrings>([&](TfrmStrings& list) { list.accept(); });
    window.mnuGetLoopFromPanel->trigger();
    EXPECT_EQ(bench.prompts.texts(), std::vector<QString>{});
    EXPECT_EQ(StoredLoopTexts(window.GetNetwork(), ReadAddress, texts.size()), texts);
    saveAndOpenAgain(window);
    EXPECT_EQ(StoredLoopTexts(window.GetNetwork(), ReadAddress, texts.size()), texts);
}

} // namespace
