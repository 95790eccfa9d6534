#pragma once
// A fixture over a fresh project in a temporary folder, built as the navigator site
// (BuildNavigatorSite), with the edition block reset around every test.

#include <gtest/gtest.h>

#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/NavigatorSite.h"
#include "support/TempDir.h"

namespace corvex::testing {

class NavigatorSiteTest : public ::testing::Test {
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
    // Creates the project and builds the navigator site in it.
    void buildSite()
    {
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildNavigatorSite(network);
    }

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    NavigatorSite site;
};

} // namespace corvex::testing
