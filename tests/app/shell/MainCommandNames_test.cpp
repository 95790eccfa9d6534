// The command rules address the main window's controls by name, and a name that reaches no
// control is passed over without a word: a menu item the rules mean to show would simply never
// appear. Every name the rules can set, over every kind of selection the kinds table knows, in
// every kind of project and on every panel protocol, must be a control of the window.

#include <gtest/gtest.h>

#include "app/navigator/CommandState.h"
#include "app/shell/QrMain.h"
#include "model/ItemKinds.h"
#include "model/PanelProtocols.h"
#include "support/gui/MainWindowFixture.h"

#include <map>
#include <set>
#include <string>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Every name the rules set, with one selection that sets it (for the failure's message).
std::map<std::string, std::string> everyNameTheRulesSet()
{
    std::map<std::string, std::string> names;
    auto collect = [&names](const CommandInputs& in) {
        const CommandState state = UpdateCommandState(in);
        for (const auto& [name, control] : state.Controls)
            names.emplace(name, "selection '" + in.SelectedKey + "'" + (in.SinglePanel ? " (single panel)" : "") +
                                    " on protocol '" + std::string(1, in.PanelProtocol) + "'");
    };
    std::set<std::string> keys = {NoSelectionKey};
    for (const ItemKeyKind& kind : ItemKeyKinds())
        keys.insert(std::string(1, kind.Letter) + "1");
    std::string protocols;
    for (const PanelProtocol& protocol : PanelProtocols())
        protocols += protocol.Letter;
    for (const std::string& key : keys)
        for (const char protocol : protocols)
            for (const bool single : {false, true})
                for (const int rows : {0, 1, 2})
                    for (const int nodes : {0, 40}) {
                        CommandInputs in;
                        in.TreeNodeCount = nodes;
                        in.SelectedKey = key;
                        in.SelectedListRows = rows;
                        in.SinglePanel = single;
                        in.PanelProtocol = protocol;
                        in.NetworkHasPanel = nodes > 0;
                        in.PanelIOModuleCount = 3;
                        in.ModuleType = 1;
                        collect(in);
                        in.Lite = true;
                        in.ZephraProject = true;
                        in.VireoPanel = true;
                        collect(in);
                    }
    return names;
}

TEST(MainCommandNames, EveryNameTheRulesSetIsAControlOfTheWindow)
{
    const std::map<std::string, std::string> names = everyNameTheRulesSet();
    // The sweep reached the rules of the kinds and not only the general ones.
    ASSERT_TRUE(names.count("mnuMoveDevice") && names.count("cmdLoopMgr") && names.count("mnuCopyCE"));

    MainWindowBench bench;
    TfrmMain& window = bench.window();
    for (const auto& [name, where] : names)
        EXPECT_NE(window.FindControl(name), nullptr) << "the rules set \"" << name << "\" (" << where
                                                     << "), which names no control of the main window";
}

} // namespace
