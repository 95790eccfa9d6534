// A read-back as the engineer meets it in the connection window: the panel's configuration
// stamp comes with its configuration, so once read the row says the two match ("=") and
// nothing suggests sending the panel's own configuration back to it.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "comms/CompareList.h"
#include "comms/QrPC.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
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

// The panels the program meets out of the box (panel 1 of protocol 4.9 on the cable, panel 2
// of protocol 3.9) are stamped 04/03/2012 03:30 PM.
constexpr const char* PanelStamp = "04/03/2012 03:30 PM";

struct ReadBackRow {
    QString pcModified, direction, panelModified;
};

// Into a new project or the small site; the panel read: panel 2, or panel 1, whose loops and
// I/O modules differ from the site's own main panel (the read takes devices and modules out).
struct ReadBackCase {
    const char* name;
    bool openProject;
    int address;
};

struct ReadBackStampTest : ::testing::TestWithParam<ReadBackCase> {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{testing::ReadableSampleSimNetwork()};
    sim::PipePort port{panels, clock};
    testing::ScriptedPrompts prompts;
    TfrmStrings strings;

    static QTreeWidgetItem* rowOf(QTreeWidget* list, int address)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1).toInt() == address)
                return list->topLevelItem(i);
        return nullptr;
    }
    static ReadBackRow shown(QTreeWidgetItem* row)
    {
        return {row->text(CompareColumn::PcModified + 1), row->text(CompareColumn::Direction + 1),
                row->text(CompareColumn::PanelModified + 1)};
    }

    // Opens the window, sets the panel's row to read ("<--"), ticks it
    // and synchronises, as a person does; returns panel 2's row as the window then shows it.
    ReadBackRow readPanel(TNetwork& network, int address, QStringList& errors)
    {
        ReadBackRow after;
        TfrmPC pc;
        pc.SetPort(&port);
        pc.frmStrings = &strings;
        pc.InitSession(&network, 0, false, false, false);
        ModalScript script;
        script.then([&](QDialog&) {
            QTreeWidget* list = pc.lsvTransfere;
            QTreeWidgetItem* row = rowOf(list, address);
            ASSERT_NE(row, nullptr);
            const QRect rect = list->visualItemRect(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
            for (int i = 0; i < 3 && row->text(CompareColumn::Direction + 1) != QLatin1String(ArrowFromPanel); ++i)
                QTest::mouseClick(pc.cmdChange, Qt::LeftButton);
            ASSERT_EQ(row->text(CompareColumn::Direction + 1), QLatin1String(ArrowFromPanel));
            if (row->checkState(0) != Qt::Checked)
                QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
            ASSERT_EQ(row->checkState(0), Qt::Checked);
            QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
            QTreeWidgetItem* read = rowOf(list, address);
            ASSERT_NE(read, nullptr);
            after = shown(read);
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        script.then<TfrmStrings>([&](TfrmStrings& list) {
            errors = list.Lines();
            list.accept();
        });
        ShowModal(pc);
        return after;
    }
};

TEST_P(ReadBackStampTest, TheReadPanelsRowThenReadsEqual)
{
    const ReadBackCase& c = GetParam();
    testing::ReadBackProject project(c.openProject);
    ASSERT_TRUE(project.created);
    QStringList errors;
    const ReadBackRow row = readPanel(project.network, c.address, errors);
    EXPECT_EQ(row.panelModified, QLatin1String(PanelStamp));
    EXPECT_EQ(row.pcModified, QLatin1String(PanelStamp)) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(row.direction, QLatin1String(DirectionSame));
    const std::optional<NodeRecord> read = project.network.Nodes->at(project.network.Nodes->PanelOfAddress(c.address));
    ASSERT_TRUE(read);
    EXPECT_EQ(FormatCompareStamp(read->GetModified()), PanelStamp);
}

INSTANTIATE_TEST_SUITE_P(IntoNewAndOpenProject, ReadBackStampTest,
                         ::testing::Values(ReadBackCase{"NewProjectPanel2", false, 2},
                                           ReadBackCase{"OpenProjectPanel2", true, 2},
                                           ReadBackCase{"OpenProjectPanel1", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name of bytes Windows-1252 leaves undefined (81, 9D) read through the window is the
// panel's own, not question marks.
TEST_P(ReadBackStampTest, ThePanelsNameKeepsEveryByteItSent)
{
    const ReadBackCase& c = GetParam();
    const std::string name = std::string("\x80\x81\x9D\xFF") + std::string(11, ' ');
    panels.Network.Find(c.address)->Config.Settings.Name = name;
    testing::ReadBackProject project(c.openProject);
    ASSERT_TRUE(project.created);
    QStringList errors;
    readPanel(project.network, c.address, errors);
    const std::optional<NodeRecord> read = project.network.Nodes->at(project.network.Nodes->PanelOfAddress(c.address));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "\x80\x81\x9D\xFF");
}

} // namespace
} // namespace corvex
