// The modes of `U` sensors, one encoding from end to end: chosen in the device editor or in
// the sensitivity manager, saved and reopened, sent to the simulated panel, read back into a
// new project and shown again by the device editor, each time the same.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "app/editing/EditCommands.h"
#include "app/navigator/Navigator.h"
#include "app/shell/QrMain.h"
#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "editors/QrEdit.h"
#include "editors/QrSens.h"
#include "model/QrGlob.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/PanelSimSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "tools/panelsim/PipePort.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

constexpr int32_t PanelAddress = 3;
constexpr int32_t OpticalAddress = 1;
constexpr int32_t MultiAddress = 2;

// What the device editor shows of a `U` sensor's modes.
struct Shown {
    QString day, night, daySensor, nightSensor;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out)
{
    *out << s.day.toStdString() << " / " << s.night.toStdString() << " [" << s.daySensor.toStdString() << " / "
         << s.nightSensor.toStdString() << "]";
}

// A `U` panel with an optical detector and a multi-criteria detector on its first loop.
void buildUSite(TNetwork& network)
{
    std::vector<int32_t> loops;
    const int32_t panel = AddPanel(network, "Store", "U", 2, PanelAddress, &loops);
    network.Nodes->AddDevice(panel, loops.at(0), 83, OpticalAddress, 1, "Optical");
    network.Nodes->AddDevice(panel, loops.at(0), 84, MultiAddress, 1, "Multi");
}

class MainSensorModesTest : public ::testing::Test {
protected:
    ~MainSensorModesTest() override { ResetEditionBlock(); }

    std::string deviceKey(TfrmMain& window, int32_t address)
    {
        TNetNode& nodes = *window.GetNetwork().Nodes;
        const int32_t panel = nodes.PanelOfAddress(PanelAddress);
        EXPECT_GE(panel, 0);
        const std::optional<int32_t> loop = nodes.Loops->LoopOf(panel, 0);
        EXPECT_TRUE(loop);
        const std::optional<int32_t> device = nodes.Loops->Devices->DeviceAt(loop.value_or(-1), address);
        EXPECT_TRUE(device);
        return "D" + std::to_string(device.value_or(-1));
    }

    // Opens the device's editor, lets `act` work on it, and presses OK; answers what the
    // Sensor Properties page showed when it opened.
    Shown edit(TfrmMain& window, int32_t address, const std::function<void(TfrmEdit&)>& act = {})
    {
        const std::string key = deviceKey(window, address);
        Shown shown;
        ModalScript script;
        script.then<TfrmEdit>([&](TfrmEdit& f) {
            ASSERT_TRUE(f.PageShown(TfrmEdit::PageSensor));
            f.pgcEdit->setCurrentWidget(f.tabSensor);
            EXPECT_TRUE(f.cmbMultiModeDay->isVisibleTo(&f));
            EXPECT_TRUE(f.cmbMultiModeNight->isVisibleTo(&f));
            shown = {f.cmbMultiModeDay->currentText(), f.cmbMultiModeNight->currentText(), f.cmbDaySens->currentText(),
                     f.cmbNightSens->currentText()};
            if (act)
                act(f);
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
            EXPECT_EQ(f.result(), QDialog::Accepted);
        });
        window.Editing().EditItem(key, "");
        EXPECT_EQ(script.unscripted, 0);
        EXPECT_EQ(script.titles.size(), 1u);
        return shown;
    }

    // Down steps in a list the user opened with the keyboard.
    static void stepDown(QComboBox* combo, int steps)
    {
        combo->setFocus();
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // The sensitivity manager by loops: the family, then the day and night lists (and for the
    // multi family the sensor lists), Set Sensitivity, Close.
    void manage(TfrmMain& window, const QString& family, int day, int night, int daySensor = 0, int nightSensor = 0)
    {
        ModalScript script;
        script.then<TfrmSens>([&](TfrmSens& dialog) {
            const int index = dialog.cmbType->findText(family);
            ASSERT_GE(index, 0) << family.toStdString();
            stepDown(dialog.cmbType, index - dialog.cmbType->currentIndex());
            ASSERT_EQ(dialog.cmbType->currentText(), family);
            stepDown(dialog.cmbDay, day);
            stepDown(dialog.cmbNight, night);
            if (daySensor || nightSensor) {
                ASSERT_TRUE(dialog.cmdmultiAuDay->isVisibleTo(&dialog));
                stepDown(dialog.cmdmultiAuDay, daySensor);
                stepDown(dialog.cmdmultiAuNight, nightSensor);
            }
            QTest::mouseClick(dialog.cmdSet, Qt::LeftButton);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        window.mnuSens->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
        EXPECT_EQ(bench.prompts.last(), QStringLiteral("A Total of 1 Device(s) have been set"));
    }

    // Saves, closes and reopens the project.
    TfrmMain& reopen(TfrmMain& window, const std::string& path)
    {
        EXPECT_EQ(window.Project().Save(), SaveOutcome::Saved);
        window.Project().CloseProject();
        return bench.openProject(path);
    }

    // Sends the panel to the simulator and reads it back into a new project, which is opened.
    TfrmMain& sendAndReadBack(TfrmMain& window)
    {
        sim::SimPanel simPanel = SampleSimPanel(PanelAddress);
        simPanel.Loops.clear();
        panels.Network.Panels = {simPanel};
        panels.Network.CableAddress = PanelAddress;
        port.open();
        PanelCommands commands{link};
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
        commands.Network = &window.GetNetwork();
        DownloadProgress progress;
        PanelDownload download{commands, progress};
        download.DownloadNode(PanelAddress);
        EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
        window.Project().CloseProject();
        // The frame carried the stored words as they are: day and night value, day and night mode.
        for (const int32_t address : {OpticalAddress, MultiAddress}) {
            const sim::SimPoint& p = panels.Network.Panels.at(0).Config.Loops[0].Devices[address].Points[0];
            wire.push_back({p.DayValue, p.NightValue, p.DayMode, p.NightMode});
        }

        const std::string read = bench.makeProject("Read.qsn", [&](TNetwork& network) {
            commands.Network = &network;
            PanelUpload upload{commands};
            EXPECT_TRUE(upload.UploadNode(PanelAddress)) << ::testing::PrintToString(*commands.ErrorList);
        });
        EXPECT_FALSE(read.empty());
        EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
        return bench.openProject(read);
    }

    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    MainWindowBench bench;
    std::vector<std::vector<int32_t>> wire; // the optical's and the multi's words as sent
};

TEST_F(MainSensorModesTest, ModesChosenInTheEditorComeBackAfterReopeningAndAfterThePanel)
{
    const std::string path = bench.makeProject("Site.qsn", buildUSite);
    TfrmMain& window = bench.openProject(path);

    // A new optical shows Mode 1 for day and night and no sensitivity number.
    const Shown fresh = edit(window, OpticalAddress, [](TfrmEdit& f) {
        EXPECT_EQ(f.cmbDaySens->currentText(), QString());
        stepDown(f.cmbMultiModeDay, 1);
        stepDown(f.cmbMultiModeNight, 3);
    });
    EXPECT_EQ(fresh, (Shown{"Mode 1", "Mode 1", "", ""}));
    const Shown multi = edit(window, MultiAddress, [](TfrmEdit& f) {
        stepDown(f.cmbMultiModeDay, 2);
        stepDown(f.cmbMultiModeNight, 1);
    });
    EXPECT_EQ(multi, (Shown{"Mode 1", "Mode 1", "Multi", "Multi"}));

    const Shown optical{"Mode 2", "Mode 4", "", ""};
    const Shown multiChosen{"Mode 3", "Mode 2", "Multi", "Multi"};
    TfrmMain& reopened = reopen(window, path);
    EXPECT_EQ(edit(reopened, OpticalAddress), optical);
    EXPECT_EQ(edit(reopened, MultiAddress), multiChosen);


    TfrmMain& readBack = sendAndReadBack(reopened);
    EXPECT_EQ(wire, (std::vector<std::vector<int32_t>>{{2, 4, 0, 0}, {3, 2, 0, 0}}));
    EXPECT_EQ(edit(readBack, OpticalAddress), optical);
    EXPECT_EQ(edit(readBack, MultiAddress), multiChosen);
}

TEST_F(MainSensorModesTest, ModesSetInTheManagerShowInTheEditorAfterReopeningAndAfterThePanel)
{
    const std::string path = bench.makeProject("Site.qsn", buildUSite);
    TfrmMain& window = bench.openProject(path);
    manage(window, "All Selected Rorez Photo Sensors", 2, 1);
    manage(window, "All Selected Rorez Multi Sensors", 3, 0, 2, 1);

    const Shown optical{"Mode 3", "Mode 2", "", ""};
    const Shown multi{"Mode 4", "Mode 1", "Heat", "Photo"};
    EXPECT_EQ(edit(window, OpticalAddress), optical);
    EXPECT_EQ(edit(window, MultiAddress), multi);
    TfrmMain& reopened = reopen(window, path);
    EXPECT_EQ(edit(reopened, OpticalAddress), optical);
    EXPECT_EQ(edit(reopened, MultiAddress), multi);


    TfrmMain& readBack = sendAndReadBack(reopened);
    EXPECT_EQ(wire, (std::vector<std::vector<int32_t>>{{3, 2, 0, 0}, {4, 1, 2, 1}}));
    EXPECT_EQ(edit(readBack, OpticalAddress), optical);
    EXPECT_EQ(edit(readBack, MultiAddress), multi);
}

} // namespace

namespace {

// The Sensor Properties page of a `U` sensor keeps its rows at the top: no caption is
// stretched over a large empty area above the lists it names.
TEST_F(MainSensorModesTest, TheSensorPageKeepsItsRowsAtTheTop)
{
    const std::string project = bench.makeProject("Site.qsn", buildUSite);
    TfrmMain& window = bench.openProject(project);
    window.GetNetwork().ConvertProjectKind(true);
    for (const int32_t address : {OpticalAddress, MultiAddress}) {
        const std::string key = deviceKey(window, address);
        ModalScript script;
        script.then<TfrmEdit>([&](TfrmEdit& f) {
            f.pgcEdit->setCurrentWidget(f.tabSensor);
            QApplication::processEvents();
            for (QLabel* label : f.tabSensor->findChildren<QLabel*>()) {
                if (!label->isVisible())
                    continue;
                EXPECT_LE(label->height(), label->sizeHint().height() + f.cmbDaySens->height())
                    << address << ": " << label->text().toStdString();
            }
            const int rowsTop = f.cmbDaySens->mapTo(f.bevSensitivity, QPoint()).y();
            EXPECT_LE(rowsTop, f.lblUnits->sizeHint().height() + 3 * f.cmbDaySens->height()) << address;
            f.cmdCancel->click();
        });
        window.Editing().EditItem(key, "");
        EXPECT_EQ(script.titles.size(), 1u);
    }
}

} // namespace
