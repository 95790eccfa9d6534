// The device editor's heading as a listener hears it as the editor opens: it follows the kind of
// the point edited (a sounder's outputs are output settings), whatever the editor showed before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <vector>
#include <optional>
#include <set>
#include <string>

#include "editors/QrPointEdit.h"
#include "model/LoopView.h"
#include "model/LIOView.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/IOModuleTypes.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "support/gui/DeviceEditorTest.h"
#include "support/gui/ScreenReader.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// The heading of a kind of point: a common point's settings, an input's (sensor, call point,
// base, input) or an output's (output, sounder).
QString headingOfKind(int32_t kind)
{
    if (kind == 1)
        return QStringLiteral("Configure Settings");
    if (kind >= 2 && kind <= 5)
        return QStringLiteral("Configure Input Settings");
    return QStringLiteral("Configure Output Settings");
}

const QStringList AllHeadings = {QStringLiteral("Configure Settings"), QStringLiteral("Configure Input Settings"),
                                 QStringLiteral("Configure Output Settings")};

class EditorHeadingTest : public EditorSiteTest {
protected:
    // Every point of a device of every type of the panel's loop protocol, added on its first
    // loop and edited one after another in the one editor; the number of points edited.
    int editEveryPoint(TNetwork& network, int32_t panel, std::set<int32_t>& kinds)
    {
        TNetNode& nodes = *network.Nodes;
        TSubDevice& points = *nodes.Loops->Devices->SubDevices;
        const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(panel);
        EXPECT_TRUE(loop);
        if (!loop)
            return 0;
        const char protocol = nodes.Loops->at(*loop)->GetProtocol();
        int32_t address = 40;
        int checked = 0;
        for (int32_t type = 0; type < DeviceTemplateCount; ++type) {
            if (!HasDeviceTemplate(type) || GetDeviceTemplate(type).Protocol != protocol)
                continue;
            const std::optional<int32_t> device = nodes.AddDevice(panel, *loop, type, address++, 7, "Unit");
            if (!device)
                continue;
            for (int32_t sub = 0; sub < std::max(GetDeviceTemplate(type).Points, 1); ++sub) {
                const std::optional<int32_t> point = points.IndexOf(*device, sub);
                if (!point)
                    continue;
                const int32_t kind = points.at(*point)->GetKind();
                SCOPED_TRACE(std::string(1, protocol) + " " + GetDeviceTemplate(type).Name + " point " +
                             std::to_string(sub) + ", " + SubDeviceKindName(kind));
                // The device itself (its first point) as the navigator's item edits it, and each
                // of its points.
                LoopPointEdit edit(network, editor);
                if (edit.Prepare(sub == 0 ? 'D' : 'E', sub == 0 ? *device : *point) != PointEditStart::Ready)
                    continue;
                expectHeadingOf(kind);
                kinds.insert(kind);
                ++checked;
            }
        }
        return checked;
    }
    void expectHeadingOf(int32_t kind)
    {
        const QStringList heard = OpeningWords(&editor);
        const QString expected = headingOfKind(kind);
        // Two words are no words a reader says of a window: the common heading is the window's
        // title too, and only shown.
        if (kind == 1) {
            EXPECT_TRUE(editor.lblmsg->isVisible());
        } else {
            EXPECT_TRUE(heard.contains(expected)) << heard.join(QStringLiteral(" | ")).toStdString();
        }
        for (const QString& other : AllHeadings)
            if (other != expected) {
                EXPECT_FALSE(heard.contains(other)) << other.toStdString();
            }
    }
};

// Every point of a device of every type of each loop protocol, edited one after another in the
// one editor the program keeps (as a person goes from item to item): the editor opens with the
// heading of the point's kind, and no other heading, among the words a reader says of it.
TEST_F(EditorHeadingTest, TheHeadingFollowsThePointsKindForEveryTypeOfDevice)
{
    editor.show();
    std::set<int32_t> kinds;
    for (std::size_t panel = 0; panel < 3; ++panel) // the H, A and U panels
        EXPECT_GT(editEveryPoint(network, site.panels.at(panel), kinds), 10) << "panel " << panel;
    EXPECT_TRUE(kinds.count(7) && kinds.count(6) && kinds.count(2) && kinds.count(3))
        << "the catalog has no sounder, output, sensor or call point";

    // A single panel's project, whose points the editor shows on pages of their own.
    network.CloseAll();
    TNetwork single;
    single.SetHost(&host);
    ASSERT_TRUE(single.CreateConfiguration(dir.file("Single.vqr"), "/p/Single.prm", "", false));
    editor.SetNetwork(&single);
    for (const char* protocol : {"H", "A"}) {
        const int32_t panel = AddPanel(single, std::string("Panel ") + protocol, protocol, 1, 1);
        ASSERT_GE(panel, 0);
        EXPECT_GT(editEveryPoint(single, panel, kinds), 10) << protocol;
    }
    editor.SetNetwork(nullptr);
    single.CloseAll();
    editor.hide();
}

// Every channel of an I/O module of every type, and every panel I/O point, edited one after
// another: the heading names the settings of the page the editor opens on (a sounder board's or
// a notification module's sounder circuits are outputs), or on the notification page, the
// point's direction.
TEST_F(EditorHeadingTest, TheHeadingFollowsThePageForEveryChannelAndPanelPoint)
{
    editor.show();
    TNetNode& nodes = *network.Nodes;
    const int32_t panel = site.panels.at(0);
    int checked = 0;
    auto expectPageHeading = [&](bool output) {
        QWidget* page = editor.pgcEdit->currentWidget();
        if (page == editor.tabOutput || page == editor.tabPrimoOutput)
            expectHeadingOf(7);
        else if (page == editor.tabInput)
            expectHeadingOf(5);
        else if (page == editor.tabNAC)
            expectHeadingOf(output ? 7 : 5);
        else
            ADD_FAILURE() << "opened on another page";
        ++checked;
    };
    for (int32_t type = PlainModuleType; type <= Mimic16ModuleType; ++type) {
        const std::optional<int32_t> module = nodes.AddIOModule(panel, "Board", false, type, type + 20);
        if (!module)
            continue;
        nodes.Modules->Channels->ApplyModuleTemplate(*module, type);
        for (const int32_t channel : nodes.Modules->Channels->OfModule(*module)) {
            const std::optional<IOChannelRecord> record = nodes.Modules->Channels->at(channel);
            ASSERT_TRUE(record);
            SCOPED_TRACE("module type " + std::to_string(type) + " channel " + std::to_string(record->GetChannelNumber()));
            IOChannelEdit edit(network, editor);
            if (edit.Prepare(channel) == PointEditStart::Ready)
                expectPageHeading(record->GetDirection() != 0);
        }
    }
    for (const int32_t point : nodes.LocalIO->OfNode(panel)) {
        const std::optional<LocalIORecord> record = nodes.LocalIO->at(point);
        ASSERT_TRUE(record);
        SCOPED_TRACE("panel point of channel type " + std::to_string(record->GetLioChannelType()));
        PanelIOPointEdit edit(network, editor);
        if (edit.Prepare(point) == PointEditStart::Ready)
            expectPageHeading(record->GetDirection() != 0);
    }
    EXPECT_GT(checked, 40);
    editor.hide();
}

// One point of each kind, each opened after the last was closed, in the one editor: a reader that
// read the editor at its first opening, and keeps what it read until told otherwise, hears at
// each opening the heading of the point's kind (a sounder after an input: output settings).
TEST_F(EditorHeadingTest, EachOpeningIsHeardWithItsPointsHeading)
{
    TNetNode& nodes = *network.Nodes;
    TSubDevice& points = *nodes.Loops->Devices->SubDevices;
    const int32_t panel = site.panels.at(0);
    const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(panel);
    ASSERT_TRUE(loop);
    std::map<int32_t, int32_t> pointOfKind;
    int32_t address = 40;
    for (int32_t type = 0; type < DeviceTemplateCount; ++type) {
        if (!HasDeviceTemplate(type) || GetDeviceTemplate(type).Protocol != 'H' ||
            pointOfKind.count(GetDeviceTemplate(type).Kind))
            continue;
        if (const std::optional<int32_t> device = nodes.AddDevice(panel, *loop, type, address++, 7, "Unit"))
            pointOfKind[GetDeviceTemplate(type).Kind] = points.IndexOf(*device, 0);
    }
    ASSERT_TRUE(pointOfKind.count(7) && pointOfKind.count(2) && pointOfKind.count(1));
    // Sensor, then sounder, then each kind, and back to the sensor.
    std::vector<int32_t> order{2, 7};
    for (const auto& [kind, point] : pointOfKind)
        order.push_back(kind);
    order.push_back(2);

    ScreenReaderListener reader;
    std::optional<ReaderMemory> memory;
    for (const int32_t kind : order) {
        SCOPED_TRACE(SubDeviceKindName(kind));
        LoopPointEdit edit(network, editor);
        ASSERT_EQ(edit.Prepare('E', pointOfKind.at(kind)), PointEditStart::Ready);
        editor.show();
        if (!memory)
            memory.emplace(reader, &editor);
        expectHeadingOf(kind);
        EXPECT_EQ(memory->OpeningWords().join(QStringLiteral(" | ")).toStdString(), OpeningWords(&editor).join(QStringLiteral(" | ")).toStdString());
        editor.hide();
    }
}

} // namespace
