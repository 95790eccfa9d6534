// The lines a synchronise run ends with, as the user meets them in the connection window:
// a note on a clean send is information, not an error; a read-back names what it left out
// and what it took out of cause and effect.

#include <gtest/gtest.h>

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

// The small site made ready to send, and the connection window over the simulated panels.
struct SyncLinesTest : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    TNetwork& network = open.network;
    testing::ScriptedPrompts prompts;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;
    QString header;
    QStringList shown;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        ASSERT_TRUE(testing::PrepareSmallSiteForSending(network, open.site));
    }
    void TearDown() override { pc.reset(); }
    void openWindow()
    {
        pc = std::make_unique<TfrmPC>();
        pc->SetPort(&port);
        pc->frmStrings = &strings;
        pc->InitSession(&network, 0, false, false, false);
    }
    // Ticks the first row, sets its direction (Change once: from the panel) and synchronises;
    // the list the run ends with is read and closed.
    void synchronise(bool fromPanel)
    {
        ModalScript script;
        script.then([&](QDialog&) {
            QTreeWidget* list = pc->lsvTransfere;
            QTreeWidgetItem* first = list->topLevelItem(0);
            ASSERT_NE(first, nullptr);
            const QRect rect = list->visualItemRect(first);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
            QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
            if (fromPanel)
                QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
            EXPECT_EQ(first->text(CompareColumn::Direction + 1), fromPanel ? "<--" : "-->");
            ASSERT_TRUE(pc->cmdSync->isEnabled());
            QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
            QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
        });
        script.then<TfrmStrings>([&](TfrmStrings& list) {
            header = list.lblMsg->text();
            shown = list.Lines();
            list.accept();
        });
        ShowModal(*pc);
        EXPECT_EQ(script.unscripted, 0);
    }
};

TEST_F(SyncLinesTest, AnActionLeftOutByRuleIsNamedAsInformationOnACleanSend)
{
    panels.Network = testing::SampleSimNetwork();
    ASSERT_TRUE(testing::MarkActionAbsent(network, 0));
    const std::string name = network.Actions->NameAt(0);
    openWindow();
    synchronise(false);
    EXPECT_EQ(header, SyncNotesHeader);
    EXPECT_EQ(shown, QStringList{QString::fromStdString("Node 1 Action " + name +
                                                        " not sent: it refers to items that are not in the project")});
    // The send was clean: stamped and restarted.
    EXPECT_EQ(panels.CountRequests(24), 1);
    EXPECT_FALSE(panels.Network.Find(1)->InProgramMode);
}

TEST_F(SyncLinesTest, AReadBackNamesTheSounderItLeftOutAndTheEntriesItTidied)
{
    // Panel 1 reports a base sounder at 130 and nothing at its host address 3; its devices
    // are not the site's, whose entries name them.
    sim::SimPanel panel = testing::ConfiguredSimPanel(1);
    panel.Config.Loops[0].Devices.erase(3);
    panels.Network.Panels = {panel};
    panels.Network.CableAddress = 1;
    openWindow();
    synchronise(true);
    EXPECT_EQ(header, SyncErrorsHeader);
    const QString orphan = QStringLiteral(
        "Node 1 Loop 1 Address 130 left out: a base sounder, and the panel reports no device at its host address 003");
    ASSERT_TRUE(shown.contains(orphan)) << shown.join(QLatin1Char('\n')).toStdString();
    // The notes of what left cause and effect follow the errors.
    const auto note = [](const QString& line) { return line.contains(QStringLiteral(" removed from it")); };
    const auto firstNote = std::find_if(shown.begin(), shown.end(), note);
    ASSERT_NE(firstNote, shown.end()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(std::all_of(firstNote, shown.end(), note)) << shown.join(QLatin1Char('\n')).toStdString();
    const int32_t node = network.Nodes->PanelOfAddress(1);
    ASSERT_GE(node, 0);
    TLoop& loops = *network.Nodes->Loops;
    const std::optional<int32_t> loop = loops.LoopOf(node, 0);
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loops.Devices->DeviceAt(*loop, 130));
}

} // namespace
} // namespace corvex
