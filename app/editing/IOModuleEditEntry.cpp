/*
 * Connects the I/O module editor to the main window. EditIOModuleItem first checks that the module
 * editor, a network and open node tables all exist. It then points the editor at the current
 * network and runs EditIOModule with a host that lives only for this one edit. The host passes the
 * modified flag and blocked-channel reports on to the main window, and it replaces the module's
 * navigator node after a change.
 */
#include "app/editing/IOModuleEditEntry.h"

#include "app/shell/QrMain.h"
#include "editors/IOModuleEdit.h"
#include "editors/QrIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

class MainWindowEditHost final : public IOModuleEditHost {
public:
    MainWindowEditHost(TfrmMain& main, std::string key, std::string ownerKey)
        : m_main(main), m_key(std::move(key)), m_ownerKey(std::move(ownerKey))
    {
    }

    void SetModified(bool modified) override { m_main.SetModified(modified); }

    void ReportBlockedChannels(const std::string& message, const std::vector<std::string>& lines) override
    {
        m_main.showLines(message, lines);
    }

    void RebuildModuleNode(int32_t module) override
    {
        // The tree may have been rebuilt while the editor was open: the owner is found again.
        NavigatorTree& tree = m_main.Tree();
        // The owner is looked up by ownerKey first, and by the parent of the module's own node
        // when that fails. If neither is found, the tree is left untouched and only the content
        // view refreshes.
        NavigatorNode* owner = m_ownerKey.empty() ? nullptr : tree.FindByKey(m_ownerKey);
        if (!owner) {
            const NavigatorNode* own = tree.FindByKey(m_key);
            owner = own ? own->Parent : nullptr;
        }
        if (owner) {
            tree.RemoveChildByKey(owner, m_key);
            m_main.GetNavigator().AddIOModuleNode(owner, module);
            tree.Sort();
        }
        m_main.RefreshContentView(false);
    }

private:
    TfrmMain& m_main;
    std::string m_key;
    std::string m_ownerKey;
};

} // namespace

void EditIOModuleItem(TfrmMain& main, const std::string& key, int32_t n, const std::string& ownerKey)
{
    if (!main.frmIOModule || !main.Network || !main.Network->Nodes || !main.Network->Nodes->IsOpen())
        return;
    MainWindowEditHost host(main, key, ownerKey);
    main.frmIOModule->SetNetwork(main.Network.get());
    EditIOModule(*main.Network, n, *main.frmIOModule, host);
}

} // namespace corvex
