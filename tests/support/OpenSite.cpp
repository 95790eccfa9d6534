/*
 * Resets the edition block, creates the configuration in a temporary folder, builds the small site
 * only on success, and closes everything afterwards.
 */
#include "support/OpenSite.h"

#include "model/Edition.h"
#include "model/QrGlob.h"

namespace corvex::testing {

OpenSmallSite::OpenSmallSite()
{
    ResetEditionBlock();
    created = network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false);
    if (created)
        site = BuildSmallSite(network);
}

OpenSmallSite::~OpenSmallSite()
{
    network.CloseAll();
    ResetEditionBlock();
}

} // namespace corvex::testing
