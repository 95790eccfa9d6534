// A sensor's sensitivity as the device editor takes it and as the project's open keeps it:
// whatever the sensor page accepts with OK is stored, and the open's own check, run after,
// leaves the stored point as it is (a value the editor allowed but the open puts back would
// change a project the user saved without a word).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

#include "editors/QrEdit.h"
#include "editors/QrPointEdit.h"
#include "model/DeviceView.h"
#include "support/PointSettings.h"
#include "model/VDevice.h"
#include "model/VSubDev.h"
#include "support/gui/DeviceEditorTest.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

class SensorLimitsTest : public EditorSiteTest {
protected:
    std::vector<uint8_t> pointBytes(int32_t point)
    {
        const auto found = subDevices().at(point);
        EXPECT_TRUE(found);
        return found ? found->Bytes().bytes() : std::vector<uint8_t>{};
    }
};

// Types the text into the box as a person does: select what is there, type over it.
void typeInto(QComboBox* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box->lineEdit(), text);
}

TEST_F(SensorLimitsTest, TheSensorPagesLimitsAreKeptByTheOpen)
{
    // The photo, heat, ion, duct and H heat sensors and the photo sensor with its own range.
    const int32_t types[] = {11, 12, 13, 17, 80, 135};
    int32_t address = 20;
    for (const int32_t type : types) {
        SCOPED_TRACE(type);
        const int32_t device = addDevice(type, address++);
        const auto deviceView = network.Nodes->Loops->Devices->at(device);
        ASSERT_TRUE(deviceView);
        const int32_t point = deviceView->GetFirstSubDevice();

        // Each end of the range the page shows, typed into both boxes.
        for (const bool upper : {true, false}) {
            LoopPointEdit edit(network, editor);
            ASSERT_EQ(edit.Prepare('D', device), PointEditStart::Ready);
            QString typed;
            const int result = show([&](TfrmEdit& f) {
                typed = (upper ? f.lblMaxValue : f.lblMinValue)->text();
                typeInto(f.cmbDaySens, typed);
                typeInto(f.cmbNightSens, typed);
                QTest::mouseClick(f.cmdOK, Qt::LeftButton);
            });
            ASSERT_EQ(result, QDialog::Accepted) << typed.toStdString();
            ASSERT_TRUE(edit.WriteBack());
            const auto stored = subDevices().at(point);
            ASSERT_TRUE(stored);
            const int32_t hundredths = static_cast<int32_t>(std::lround(typed.toDouble() * 100));
            EXPECT_EQ(stored->Bytes().getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), hundredths) << typed.toStdString();

            const std::vector<uint8_t> saved = pointBytes(point);
            EXPECT_EQ(network.ValidateAndRepair(false), 0);
            EXPECT_EQ(pointBytes(point), saved) << "the open changed the " << typed.toStdString() << " the editor took";
        }
    }
}

} // namespace
