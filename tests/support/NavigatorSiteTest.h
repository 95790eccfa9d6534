#pragma once
// A fixture over a fresh project in a temporary folder that buildSite() builds as the
// navigator site (BuildNavigatorSite).

#include "support/ModelProjectTest.h"
#include "support/NavigatorSite.h"

namespace corvex::testing {

class NavigatorSiteTest : public ModelProjectTest {
protected:
    // Creates the project and builds the navigator site in it.
    void buildSite()
    {
        ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
        site = BuildNavigatorSite(network);
    }

    NavigatorSite site;
};

} // namespace corvex::testing
