#pragma once
// An empty project of one kind (a network of panels, a Zephra project or a single-panel
// project), for a test that needs a project of that kind beside its own (model/ProjectKind.h)
// or a network to hand a window. The kind is set the one way the program sets it: by the
// project's creation or open from its file.

#include <memory>
#include <string>

#include "model/ModelHost.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"

namespace corvex::testing {

enum class ProjectKindOf { Network, Zephra, SinglePanel };

// The project file a project of the kind is made under; its extension makes the kind.
inline std::string KindProjectFile(ProjectKindOf kind, const std::string& stem = "/p/Site")
{
    switch (kind) {
    case ProjectKindOf::Zephra:
        return stem + ".qsv";
    case ProjectKindOf::SinglePanel:
        return stem + ".prm";
    case ProjectKindOf::Network:
        break;
    }
    return stem + ".qsn";
}

class KindProject {
public:
    explicit KindProject(ProjectKindOf kind)
    {
        network.SetHost(&host);
        open(kind);
    }
    explicit KindProject(bool zephra) : KindProject(zephra ? ProjectKindOf::Zephra : ProjectKindOf::Network) {}
    ~KindProject() { close(); }
    KindProject(const KindProject&) = delete;
    KindProject& operator=(const KindProject&) = delete;

    // Another empty project of the kind in place of the one before.
    bool open(ProjectKindOf kind)
    {
        close();
        m_dir = std::make_unique<TempDir>();
        return network.CreateConfiguration(m_dir->file("Site.vqr"), KindProjectFile(kind), "", false);
    }
    bool open(bool zephra) { return open(zephra ? ProjectKindOf::Zephra : ProjectKindOf::Network); }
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
