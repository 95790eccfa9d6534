// A read-back the panel stops answering part way, as the user runs it from the main window:
// the connection window, the panel ticked and turned to "<--", Synchronize. Whatever point
// the panel dies at, the project stays byte for byte as it was, the error list says why, and
// the change report lists nothing of the panel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cctype>
#include <ostream>
#include <string>

#include "app/shell/QrMain.h"
#include "comms/ConnectionCommands.h"
#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "comms/QrPC.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/ReadBackSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// Where the panel dies: once it has answered `requests` requests of `command`, it answers
// nothing more (a dead panel, or with `pullCable` the cable pulled, so that nothing more
// can even be sent). The one line the error list then shows holds `lineHas`.
struct Death {
    const char* name;
    int32_t command;
    int32_t requests;
    bool pullCable = false;
    const char* lineHas = LinkLostText;
    // The USB adapter pulled out: the system reports the device gone.
    bool pullAdapter = false;
};

void PrintTo(const Death& death, std::ostream* out)
{
    *out << death.name;
}

const Death Deaths[] = {
    {"during the panel settings", PanelCommand::PanelSettings, 1, false, "Time out retrieving comms version"},
    {"during the panel texts", PanelCommand::PanelTexts, 1},
    {"during loop 1", PanelCommand::SubAddress, 2},
    {"during the I/O modules", PanelCommand::IOModule, 3},
    {"during the I/O modules, cable pulled", PanelCommand::IOModule, 3, true},
    {"during cause and effect", PanelCommand::CauseEffectRecord, 1},
    {"during loop 1, adapter pulled out", PanelCommand::SubAddress, 2, false, "Connection lost", true},
};

// Each death is a test of its own: a whole session through the windows under the sanitizers
// costs seconds, and one test running them all would outlast its limit on a busy machine.
class BrokenReadBackTest : public ::testing::TestWithParam<Death> {
protected:
    void TearDown() override
    {
        ResetEditionBlock();
    }

    TfrmMain& open(const MainWindowBench::SiteBuild& build)
    {
        panels.Network.CableAddress = 1;
        panels.Network.Panels = {ReadableSimPanel(1)};
        const std::string project = bench.makeProject("Site" + std::to_string(++projects) + ".qsn", build);
        TfrmMain& window = bench.window();
        window.show();
        QApplication::processEvents();
        window.OpenProject(project, false);
        window.Connection().frmPC->SetPort(&port);
        bench.prompts.clear();
        return window;
    }

    void kill(const Death& death)
    {
        const int32_t before = panels.CountRequests(death.command);
        panels.Intercept = [this, death, before](uint8_t, int64_t) {
            if (panels.CountRequests(death.command) - before < death.requests)
                return false;
            if (death.pullCable)
                port.close();
            if (death.pullAdapter)
                port.PullOut("/dev/ttyUSB0: No such device");
            return true;
        };
    }

    // The session: panel 1's row ticked and turned to "<--", Synchronize, the error list read
    // and closed, Close; then the change report if the window shows one.
    void synchronise(TfrmMain& window)
    {
        errors.clear();
        report.clear();
        ModalScript script;
        script.then<TfrmPC>([&](TfrmPC& pc) {
            QTreeWidget* list = pc.lsvTransfere;
            QTreeWidgetItem* row = nullptr;
            for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
                if (list->topLevelItem(i)->text(CompareColumn::Node + 1) == QStringLiteral("1"))
                    row = list->topLevelItem(i);
            ASSERT_NE(row, nullptr);
            const QRect rect = list->visualItemRect(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
            if (row->text(CompareColumn::Direction + 1) != QString::fromLatin1(ArrowFromPanel))
                QTest::mouseClick(pc.cmdChange, Qt::LeftButton);
            ASSERT_EQ(row->text(CompareColumn::Direction + 1), QString::fromLatin1(ArrowFromPanel));
            QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
            ASSERT_TRUE(pc.cmdSync->isEnabled());
            QTest::mouseClick(pc.cmdSync, Qt::LeftButton);
            QTest::mouseClick(pc.cmdClose, Qt::LeftButton);
        });
        script.then<TfrmStrings>([&](TfrmStrings& list) {
            errors = list.Lines();
            list.accept();
        });
        script.then<TfrmStrings>([&](TfrmStrings& list) {
            report = list.Lines();
            list.accept();
        });
        window.actPCConnect->trigger();
        panels.Intercept = nullptr;
    }

    void expectNothingKept(TfrmMain& window, const ProjectBytes& before, const Death& death)
    {
        // One event, one window: the error list says it, and no message box says it again. A
        // list shown before the closing scan of a silent line ends with what that scan is.
        EXPECT_EQ(bench.prompts.texts(), std::vector<QString>{});
        errors.removeAll(QString::fromLatin1(ClosingScanFollowsText));
        ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Node 1 "))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(death.lineHas))) << errors[0].toStdString();
        for (const QString& line : report)
            EXPECT_FALSE(line.contains(QStringLiteral("Added"))) << line.toStdString();
        const ProjectBytes after = TakeProjectBytes(window.GetNetwork());
        EXPECT_TRUE(after == before) << differences(before, after);
    }

    static std::string differences(const ProjectBytes& a, const ProjectBytes& b)
    {
        std::string text;
        for (const auto& [name, bytes] : a.files)
            if (b.files.count(name) == 0 || b.files.at(name) != bytes)
                text += name + " ";
        if (a.devices != b.devices)
            text += "devices ";
        if (a.subDevices != b.subDevices)
            text += "points ";
        if (a.messages != b.messages)
            text += "messages ";
        if (a.tableCounts != b.tableCounts)
            text += "table counts ";
        if (a.nodeCount != b.nodeCount)
            text += "node count";
        return text;
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels;
    sim::PipePort port{panels, clock};
    MainWindowBench bench;
    QStringList errors;
    QStringList report;
    int projects = 0;
};

TEST_P(BrokenReadBackTest, ANewProjectKeepsNothingOfAPanelThatDiedWhileItWasRead)
{
    const Death& death = GetParam();
    TfrmMain& window = open([](TNetwork&) {});
    const ProjectBytes before = TakeProjectBytes(window.GetNetwork());
    ASSERT_EQ(before.nodeCount, 0);
    kill(death);
    synchronise(window);
    expectNothingKept(window, before, death);
}

TEST_P(BrokenReadBackTest, AnExistingPanelKeepsItsOldRecordsWhenItDiesWhileItIsRead)
{
    const Death& death = GetParam();
    TfrmMain& window = open([](TNetwork& network) { BuildSmallSite(network); });
    const ProjectBytes before = TakeProjectBytes(window.GetNetwork());
    kill(death);
    synchronise(window);
    expectNothingKept(window, before, death);
}

std::string DeathName(const ::testing::TestParamInfo<Death>& info)
{
    std::string name;
    bool upper = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Deaths, BrokenReadBackTest, ::testing::ValuesIn(Deaths), DeathName);

} // namespace
