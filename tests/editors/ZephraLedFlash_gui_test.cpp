// The LED flash box of a Zephra project's call points and input modules, met as a person meets
// it in the device editor: where the form shows the box, it shows the stored option and a click
// then OK stores the other one. The box once showed for the input module with the option never
// read nor written, so the click was lost.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <vector>

#include "editors/QrPointEdit.h"
#include "model/DeviceView.h"
#include "model/ItemKinds.h"
#include "model/SubDevView.h"
#include "support/PointSettings.h"
#include "support/gui/DeviceEditorTest.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class ZephraLedFlashTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsv", "", false));
        panel = AddPanel(network, "Rorez", "U", 1, 1, &loops);
        editor.SetNetwork(&network);
    }
    void TearDown() override
    {
        network.CloseAll();
        network.CloseProject();
        EditorTest::TearDown();
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    std::vector<int32_t> loops;
    int32_t panel = -1;
};

TEST_F(ZephraLedFlashTest, TheBoxShowsTheStoredOptionAndAClickIsStored)
{
    struct Case {
        int32_t type;
        int16_t stored; // 0 flashes
    };
    // The call point and the input module, each with the LED flashing and not.
    const Case cases[] = {{86, 0}, {86, 1}, {89, 0}, {89, 1}};
    int32_t address = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", option " << c.stored);
        TNetNode& nodes = *network.Nodes;
        const std::optional<int32_t> device = nodes.AddDevice(panel, loops.at(0), c.type, address++, 3, "Hall");
        ASSERT_TRUE(device);
        const int32_t point = nodes.Loops->Devices->at(*device)->GetFirstSubDevice();
        TSubDevice& points = *nodes.Loops->Devices->SubDevices;
        ASSERT_TRUE(points.UpdateSubDevice(point, [&c](RecordBuffer& b) { b.setInt16(corvex::testing::SubDevFieldAt::ExtraOption, c.stored); }));

        LoopPointEdit edit(network, editor);
        ASSERT_EQ(edit.Prepare(KindLetter::SubDevice, point), PointEditStart::Ready);
        bool shown = false;
        bool checked = false;
        const int result = show([&](TfrmEdit& f) {
            QCheckBox* box = f.chbCPLedFlash;
            for (int i = 0; i < f.pgcEdit->count(); ++i)
                if (f.pgcEdit->widget(i)->isAncestorOf(box))
                    QTest::mouseClick(f.pgcEdit->tabBar(), Qt::LeftButton, {}, f.pgcEdit->tabBar()->tabRect(i).center());
            shown = box->isVisible();
            checked = box->isChecked();
            if (shown)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        });
        ASSERT_EQ(result, QDialog::Accepted);
        ASSERT_TRUE(edit.WriteBack());
        EXPECT_TRUE(shown);
        EXPECT_EQ(checked, c.stored == 0);
        EXPECT_EQ(points.at(point)->Bytes().getInt16(corvex::testing::SubDevFieldAt::ExtraOption), c.stored == 0 ? 1 : 0);
    }
}

} // namespace
