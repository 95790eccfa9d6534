#pragma once
// A configuration with the small site, open in a private folder for the length of a test,
// with the edition block reset before and after.

#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

namespace corvex::testing {

struct OpenSmallSite {
    OpenSmallSite();
    ~OpenSmallSite();
    OpenSmallSite(const OpenSmallSite&) = delete;
    OpenSmallSite& operator=(const OpenSmallSite&) = delete;

    TempDir dir;
    TNetwork network;
    BuiltSite site;
    bool created = false; // the configuration was created (tests assert it)
};

} // namespace corvex::testing
