#pragma once
// An empty project open as a Zephra project (a ".qsv" file) or not, for a test of a rule that
// asks the open project's kind (model/ZephraProject.h) and has no network of its own. The
// kind is set the one way the program sets it: by the project's creation from its file name.

#include <memory>

#include "model/ModelHost.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"

namespace corvex::testing {

class KindProject {
public:
    explicit KindProject(bool zephra)
    {
        network.SetHost(&host);
        open(zephra);
    }
    ~KindProject() { close(); }
    KindProject(const KindProject&) = delete;
    KindProject& operator=(const KindProject&) = delete;

    // Another empty project of the kind in place of the one before.
    bool open(bool zephra)
    {
        close();
        m_dir = std::make_unique<TempDir>();
        return network.CreateConfiguration(m_dir->file("Site.vqr"), zephra ? "/p/Site.qsv" : "/p/Site.qsn", "",
                                           false);
    }
    void close()
    {
        network.CloseAll();
        network.CloseProject();
    }

    SilentModelHost host;
    TNetwork network;

private:
    std::unique_ptr<TempDir> m_dir;
};

} // namespace corvex::testing
