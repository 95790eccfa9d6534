// The connection window's transfer list as a screen reader meets it: each row's Sync box is a
// box to tick, heard ticked or not, and the Space that ticks it is heard.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "comms/QrPC.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

// Members are built in declaration order, and this order is needed: the pump override and the pipe
// port both take the clock, and the port takes the simulated panels, so each exists before
// anything that uses it.
struct TransferListReadingTest : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
    TfrmStrings strings;
};

TEST_F(TransferListReadingTest, EachRowsSyncBoxIsHeardAsABoxToTickAndItsTickIsHeard)
{
    ASSERT_TRUE(open.created);
    // Both setup steps are asserted first, so a failed setup stops here instead of showing up
    // later as an empty transfer list.
    ASSERT_TRUE(testing::PrepareSmallSiteForSending(open.network, open.site));
    testing::ScreenReaderListener reader;
    TfrmPC pc;
    pc.SetPort(&port);
    pc.frmStrings = &strings;
    pc.InitSession(&open.network, 0, false, false, false);
    testing::ModalScript script;
    // The step runs while ShowModal holds the window open, and clicking Close ends it; unscripted
    // counts any modal shown with no step left to run, and it must stay zero.
    script.then([&](QDialog&) {
        QTreeWidget* list = pc.lsvTransfere;
        ASSERT_GT(list->topLevelItemCount(), 0) << "the scan listed no panel";
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(face, nullptr);
        QAccessibleTableInterface* table = face->tableInterface();
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            // Column 0 of each row is the Sync box, and its accessible checked state must match
            // the item's own check state, row by row.
            QAccessibleInterface* box = table->cellAt(row, 0);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->state().checkable) << "row " << row << ": the Sync box is not heard as one";
            EXPECT_EQ(box->state().checked, list->topLevelItem(row)->checkState(0) == Qt::Checked) << "row " << row;
        }

        // By keys: the list takes the focus, the first row is chosen and Space ticks it.
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        // The state before the key is kept so the test holds whichever way the box started: Space
        // must flip it, from ticked to unticked or back.
        const bool before = list->topLevelItem(0)->checkState(0) == Qt::Checked;
        // Clearing here drops what the reader heard while the window opened, so only updates
        // caused by the Space are judged.
        reader.Clear();
        QTest::keyClick(list, Qt::Key_Space);
        const bool after = list->topLevelItem(0)->checkState(0) == Qt::Checked;
        ASSERT_NE(after, before) << "Space did not tick the row";
        QAccessibleInterface* box = table->cellAt(0, 0);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->state().checked, after);
        bool heard = false;
        // Only a StateChanged update whose changed set includes checked counts as the tick being
        // told.
        for (const testing::HeardUpdate& update : reader.Heard())
            heard = heard || (update.Type == QAccessible::StateChanged && update.Changed.checked);
        EXPECT_TRUE(heard) << "the tick was not told to a reader";
        QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
    });
    ShowModal(pc);
    EXPECT_EQ(script.unscripted, 0);
}

} // namespace
} // namespace corvex
