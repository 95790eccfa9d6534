#pragma once
// A fixture over a project network in a temporary folder, with a silent model host and the
// edition block reset around every test; the test creates the configuration it needs.

#include <gtest/gtest.h>

#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"

namespace corvex::testing {

class ModelProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditionBlock();
        network.SetHost(&host);
    }
    void TearDown() override
    {
        network.CloseAll();
        ResetEditionBlock();
    }
    // Creates the configuration "Site.vqr" of a network project.
    void createProject()
    {
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
};

} // namespace corvex::testing
