#pragma once
// The device editor's fixtures: the editor with scripted prompts and the edition block reset
// around every test, and the same over the small site of the support builders, with the
// cursors the editor writes through.

#include <gtest/gtest.h>

#include "editors/QrEdit.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/PointEditSite.h"
#include "support/PointSettings.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

#include <functional>
#include <string>
#include <vector>

namespace corvex::testing {

// The action messages the edit branches hand the editor.
inline const std::vector<std::string> EditorActionMessages = {
    "(none)", "Fire", "Fault", "Pre Alarm", "Tech Alarm", "Evacuate", "Alert", "Security", "Ack", "Reset"};

// Prepares the editor the way an edit branch does for an input sub-address of an H device.
inline void fillInput(TfrmEdit& f, int32_t type, int32_t action, bool sensor)
{
    f.EditDeviceType = type;
    f.ResetControls();
    f.SetLocationTexts({"Lobby", "Plant room"});
    f.SetProtocol('H');
    f.SetZone(3);
    f.ShowInputPages(sensor);
    f.SetActionMessages(EditorActionMessages);
    f.SetInputAction(action, action);
    f.SetInputLatch(true);
    f.SetBypassOutputDelay(true);
    f.SetInputDelay(0);
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEditionBlock(); }
    void TearDown() override { ResetEditionBlock(); }

    // Shows the editor modally; the step acts on it as a person would.
    int show(std::function<void(TfrmEdit&)> step)
    {
        ModalScript script;
        script.then<TfrmEdit>(std::move(step));
        return ShowModal(editor);
    }

    TfrmEdit editor;
    ScriptedPrompts prompts;
};

class EditorSiteTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        network.SetHost(&host);
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        buildSite();
        editor.SetNetwork(&network);
    }
    // The site in the open configuration.
    virtual void buildSite() { site = BuildSmallSite(network); }
    // The site built again in a new project, a single-panel one when asked: the editor then
    // asks that project for its kind (its panels are made as that kind makes them).
    void rebuildSite(bool singlePanel)
    {
        network.CloseAll();
        const std::string name = "Site" + std::to_string(++m_rebuilds) + ".vqr";
        ASSERT_TRUE(network.CreateConfiguration(dir.file(name), singlePanel ? "/p/Site.prm" : "/p/Site.qsn", "", false));
        buildSite();
        editor.SetNetwork(&network);
    }
    void TearDown() override
    {
        network.CloseAll();
        EditorTest::TearDown();
    }
    // Adds an H device of the type on the first panel's first loop; answers its record.
    int32_t addDevice(int32_t type, int32_t address)
    {
        TNetNode& nodes = *network.Nodes;
        const std::optional<int32_t> loop = nodes.Loops->FirstLoopOf(site.panels.at(0));
        EXPECT_TRUE(loop);
        const std::optional<int32_t> added = nodes.AddDevice(site.panels.at(0), loop.value_or(-1), type, address, 7, "Unit");
        EXPECT_TRUE(added);
        return added.value_or(-1);
    }
    TSubDevice& subDevices() { return *network.Nodes->Loops->Devices->SubDevices; }
    // The device's point with that sub-address as stored (zeros when there is none).
    RecordBuffer storedPoint(int32_t device, int32_t subAddress)
    {
        const std::optional<SubDeviceRef> found = subDevices().point(device, subAddress);
        EXPECT_TRUE(found) << device << "." << subAddress;
        return found ? RecordBuffer(found->Bytes()) : RecordBuffer(PointRecordSize);
    }
    std::vector<uint8_t> subDeviceBytes()
    {
        TSubDevice& sub = subDevices();
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < sub.RecordCount(); ++i) {
            const std::vector<uint8_t> record = sub.at(i)->Bytes().bytes();
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        return bytes;
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    BuiltSite site;

private:
    int m_rebuilds = 0;
};

// The editor over the site of the device editor's branches (support/PointEditSite.h).
class PointEditSiteTest : public EditorSiteTest {
protected:
    void buildSite() override
    {
        points = BuildPointEditSite(network);
        site = points.site;
    }
    int32_t record(const std::string& role) { return static_cast<int32_t>(ParseItemKey(points.keys.at(role))); }

    PointEditSite points;
};

} // namespace corvex::testing
