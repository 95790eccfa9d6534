// The main window's part in editing I/O modules: its editor windows, the mimic address
// chooser of every new or opened project, and the I/O module branch it runs.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/editing/EditCommands.h"
#include "app/editing/IOModuleEditEntry.h"
#include "app/items/AddCommands.h"
#include "editors/QrDevice.h"
#include "editors/QrHost.h"
#include "editors/QrIOMod.h"
#include "editors/QrIONAC.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// A 16-zone mimic added to the first panel asks for its 8-way mimic through the editor.
void addSixteenZoneMimic(TfrmMain& window, int32_t address)
{
    // The queued step works the module editor. OK must start disabled, so the editor is expected
    // to wait for a choice of mimic address; the step then takes the chooser's first entry and
    // confirms.
    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        EXPECT_FALSE(dialog.cmdOK->isEnabled());
        dialog.cmbMimicModeAddrs->setCurrentIndex(0);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    TNetNode& nodes = *window.Network->Nodes;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t panel = nodes.LivePanels().front();
    // Adding a type 9 module is what brings up the editor. script.titles must then hold exactly
    // one title, so any other dialog that appeared would fail the check.
    const std::optional<int32_t> module = nodes.AddIOModule(panel, "Mimic 16 Zone", false, 9, address);
    ASSERT_TRUE(module);
    EXPECT_EQ(script.titles, std::vector<QString>{QStringLiteral("Configure I/O Module")});
    TIOChannel& channels = *nodes.Modules->Channels;
    const std::optional<IOChannelRecord> first = channels.ChannelRecordOf(*module, 1);
    ASSERT_TRUE(first);
    // With the chooser's first entry taken, channel 1 of the new module is expected to read back
    // mimic address 8.
    EXPECT_EQ(first->GetMimicAddress(), 8.0f);
}

} // namespace

TEST(MainIOModule, EditorWindowsAndTheMimicChooserOfNewAndOpenedProjects)
{
    // makeProject writes a project file holding one panel and one module, and the window opens
    // that file further down.
    MainWindowBench bench;
    const std::string project = bench.makeProject("Site.qsn", [](TNetwork& network) {
        const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
        AddModule(network, panel, 8, 8);
    });
    TfrmMain& window = bench.window();
    // All four editor windows must exist as soon as the window is made, before any project is
    // open.
    EXPECT_NE(window.frmDevice, nullptr);
    EXPECT_NE(window.frmIOModule, nullptr);
    EXPECT_NE(window.Adds().frmHost, nullptr);
    EXPECT_NE(window.Adds().frmNAC, nullptr);

    window.OpenProject(project, false);
    addSixteenZoneMimic(window, 9);

    // The same check runs again on a project made in the window itself rather than read from a
    // file, so both ways of starting a project are covered.
    window.CloseProject();
    window.NewProject(bench.projectPath("Fresh.qsn"), false);
    const int32_t panel = AddPanel(*window.Network, "Main", "H", 1, 1);
    ASSERT_GE(AddModule(*window.Network, panel, 8, 8), 0);
    addSixteenZoneMimic(window, 9);
}

TEST(MainIOModule, EditingAModuleWritesBackAndRebuildsItsNode)
{
    MainWindowBench bench;
    int32_t module = -1;
    const std::string project = bench.makeProject("Site.qsn", [&module](TNetwork& network) {
        const int32_t panel = AddPanel(network, "Main", "H", 1, 1);
        module = AddModule(network, panel, 1, 1, "Boards");
    });
    TfrmMain& window = bench.window();
    window.OpenProject(project, false);
    // Module nodes are keyed by the letter H followed by the module's record number.
    const std::string key = "H" + std::to_string(module);
    const NavigatorNode* node = window.Tree().FindByKey(key);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->Parent, nullptr);
    const std::string ownerKey = node->Parent->Key;
    // The caption is a two-digit address, a dash and the name.
    EXPECT_EQ(node->Caption, "01 - Boards");

    ModalScript script;
    script.then<TfrmIOModule>([](TfrmIOModule& dialog) {
        dialog.txtName->setText(QStringLiteral("Risers"));
        // findText("4") selects the entry that reads 4, so the rebuilt caption must start with
        // "04".
        dialog.cmbAddress->setCurrentIndex(dialog.cmbAddress->findText("4"));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    // EditItem takes the owner's key along with the item's key. The node is then looked up again
    // rather than reused, because the edit rebuilds it.
    window.Editing().EditItem(key, ownerKey);
    node = window.Tree().FindByKey(key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Caption, "04 - Risers");
    // The rebuilt node must keep its owner, and the edit must mark the project modified.
    EXPECT_EQ(node->Parent->Key, ownerKey);
    EXPECT_TRUE(window.Project().IsModified());
}
