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
        createProject();
        if (::testing::Test::HasFatalFailure())
            return;
        site = BuildNavigatorSite(network);
    }

    NavigatorSite site;
};

} // namespace corvex::testing
