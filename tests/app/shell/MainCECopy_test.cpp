// Copying entries from the tree pop-up and the summary.

#include <gtest/gtest.h>

#include "app/cecommands/CECommands.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QrCETotal.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "support/FileSizeLimit.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/CEEntries.h"
#include "support/CESettings.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Each test opens a small site whose mode change 0 has its four input lists cleared, no inputs
// counted and two sensor ranges added. The edition block is reset before and after every test.
class MainCECopyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open()
    {
        const std::string project = bench.makeProject("Site.qsn", [](TNetwork& network) {
            BuildSmallSite(network);
            // Within the project's limits: the mode change keeps its ranges, not its lists.
            const bool cleared = EditModeHeaderBytes(*network.ModeChanges, 0, [](RecordBuffer& header) {
                for (const CEListField& list : {ModeHeaderFieldAt::InLoopPoints, ModeHeaderFieldAt::InIOChannels,
                                                ModeHeaderFieldAt::InZones, ModeHeaderFieldAt::InPanelIO})
                    ceClearList(header, list);
            }) && SetModeHeaderFields(*network.ModeChanges, 0, {.InputCount = 0});
            if (cleared) {
                AddSensorRange(network, 0, 1, 0, 2, 0);
                AddSensorRange(network, 0, 1, 0, 3, 4);
            }
        });
        TfrmMain& window = bench.openProject(project);
        return window;
    }
    // Reads the network's named table file whole, in binary, so a test can compare its exact bytes
    // before and after.
    std::string file(TNetwork& network, const std::string& name) const
    {
        std::ifstream in(network.TablePath(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    MainWindowBench bench;
};

// A copy of action 0 takes the next record number, count, and the source's name followed by the
// copy's ordinal in brackets. With count 3 and name X, the first copy is record 3 named X (4) and
// the second is record 4 named X (5). Apart from the record number and name, the copy's bytes
// equal the source's.
TEST_F(MainCECopyTest, CopiesGetSuccessiveNumbersAndTheSameBytes)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    const int32_t count = network.GetActionCount();
    ASSERT_TRUE(network.Actions->IsLiveAt(0));
    const RecordBuffer source = StoredBytes(*network.Actions, 0);
    const std::string name = network.Actions->NameAt(0);
    window.TreeView->setCurrentItem(window.TreeItemOfKey("G0"));
    window.SetModified(false);
    window.mnuCopyCE->trigger();
    EXPECT_EQ(network.GetActionCount(), count + 1);
    EXPECT_TRUE(window.Project().IsModified());
    ASSERT_TRUE(network.Actions->IsLiveAt(count));
    EXPECT_EQ(network.Actions->NameAt(count), name + " (" + std::to_string(count + 1) + ")");
    RecordBuffer copy = StoredBytes(*network.Actions, count);
    RecordBuffer expected = source;
    // Only two fields may differ: the record number, an int16 at offset 0, and the name field
    // starting at offset 2.
    expected.setInt16(0, static_cast<int16_t>(count));
    expected.setString(2, CENameCapacity, network.Actions->NameAt(count));
    EXPECT_TRUE(copy == expected);
    ASSERT_NE(window.TreeItemOfKey("G" + std::to_string(count)), nullptr);
    // The second copy is taken from G0 again, so its name is built from the source's name rather
    // than from the first copy's.
    window.TreeView->setCurrentItem(window.TreeItemOfKey("G0"));
    window.mnuCopyCE->trigger();
    ASSERT_TRUE(network.Actions->IsLiveAt(count + 1));
    EXPECT_EQ(network.Actions->NameAt(count + 1), name + " (" + std::to_string(count + 2) + ")");
    EXPECT_TRUE(bench.prompts.texts().empty());
}

// Copy Cause and Effect is offered on a group; taken there, it copies the group as the
// summary's Copy does.
TEST_F(MainCECopyTest, AGroupSelectedInTheTreeIsCopied)
{
    // Selecting group y0 keeps Copy Cause and Effect enabled. Triggering it adds group record
    // count with its own tree node and raises no prompt.
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    const int32_t count = network.GetGroupCount();
    ASSERT_GE(count, 1);
    ASSERT_NE(window.TreeItemOfKey("y0"), nullptr);
    window.TreeView->setCurrentItem(window.TreeItemOfKey("y0"));
    ASSERT_TRUE(window.mnuCopyCE->isEnabled());
    window.SetModified(false);
    window.mnuCopyCE->trigger();
    EXPECT_EQ(network.GetGroupCount(), count + 1);
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_NE(window.TreeItemOfKey("y" + std::to_string(count)), nullptr);
    EXPECT_TRUE(bench.prompts.texts().empty());
}

TEST_F(MainCECopyTest, AFortyCharacterNameAsksAndCancelCopiesNothing)
{
    // Action 0 is given a 40-character name, so copying it asks for a name. A nullopt answer, as
    // Cancel gives, copies nothing, while the answer Short makes the copy with exactly that name.
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    ASSERT_TRUE(EditEntryBytes(*network.Actions, 0, [&](RecordBuffer& action) {
        action.setString(CEEntryRecord::NameOffset, CENameCapacity, std::string(40, 'x'));
    }));
    const int32_t count = network.GetActionCount();
    // The bench answers name prompts from this queue, in order.
    bench.prompts.inputs.push_back(std::nullopt);
    window.CauseAndEffect().CopyAction(0);
    EXPECT_EQ(network.GetActionCount(), count);
    bench.prompts.inputs.push_back(QStringLiteral("Short"));
    window.CauseAndEffect().CopyAction(0);
    EXPECT_EQ(network.GetActionCount(), count + 1);
    ASSERT_TRUE(network.Actions->IsLiveAt(count));
    EXPECT_EQ(network.Actions->NameAt(count), "Short");
}

TEST_F(MainCECopyTest, AModeChangeCopiesItsRangesAndTheSummarySelectsTheCopy)
{
    // The summary selects mode change 0 by its key 10 and copies it. The copy, which is the last
    // header record, has the same number of sensor ranges, and the source keeps its own. The
    // summary then selects only the copy's row, keyed 1 followed by the copy's record number.
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    TCEMode& modes = *network.ModeChanges;
    const int32_t ranges = modes.CountSensorRanges(0);
    ASSERT_GE(ranges, 3);
    TfrmCETotal& summary = window.CauseAndEffect().CESummaryWindow();
    window.CauseAndEffect().FillCESummary();
    summary.SelectEntry("10");
    summary.cmdCopy->click();
    const int32_t copy = modes.HeaderRecordCount() - 1;
    ASSERT_TRUE(ModeHeaderFieldsOf(modes, copy));
    EXPECT_EQ(modes.CountSensorRanges(copy), ranges);
    EXPECT_EQ(modes.CountSensorRanges(0), ranges);
    const QList<QTreeWidgetItem*> selected = summary.lstvwce->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front()->data(0, Qt::UserRole).toString(), QStringLiteral("1%1").arg(copy));
}

TEST_F(MainCECopyTest, AFailingCopyLeavesCountsAndFiles)
{
    // Capping the file size at the action file's current length leaves no room for a copied
    // record, so the copy fails. The action count and every byte of the action file must stay as
    // they were.
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    const int32_t count = network.GetActionCount();
    const std::string before = file(network, network.ActionFileName);
    {
        // The limit object lives only inside these braces, around the copy alone.
        FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        window.CauseAndEffect().CopyAction(0);
    }
    EXPECT_EQ(network.GetActionCount(), count);
    EXPECT_EQ(file(network, network.ActionFileName), before);
}

} // namespace
