/*
 * Runs UpdateCommandState, which turns a CommandInputs snapshot of the selection into per-control
 * states and a target for the New command, through a table of cases. valueOf renders one
 * "control.field" or "target" as text, so each case lists only the controls it cares about and
 * leaves all others unchecked. open builds inputs for an open project with a selected key and
 * panel protocol, and with copies those inputs and changes them. Two further tests cover the
 * loop-filter flags, the missing-taskbar case, and CommandInputsFrom reading its inputs from the
 * records of a built network.
 */
#include <gtest/gtest.h>

#include "app/navigator/CommandState.h"
#include "app/navigator/Navigator.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/NavigatorSite.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// "control.field" as the state sets it: "1"/"0" for flags, the text or number otherwise,
// "-" when the rules leave it alone. "target" is the New command's target.
std::string valueOf(const CommandState& state, const std::string& what)
{
    // The target is an optional enum rather than a control, so it is handled before the
    // "control.field" split.
    if (what == "target") {
        if (!state.Target)
            return "-";
        // The table is indexed by the enum's underlying value, so it must list the values in
        // declaration order and cover each of them.
        static const char* const Names[] = {"None", "NewPanel", "NewIOModule", "NewRepeater", "NewDevice", "NewCE"};
        return Names[static_cast<int>(*state.Target)];
    }
    // Splits at the first dot, so "actNewItem.caption" gives control "actNewItem" and field
    // "caption"; with no dot, the whole string serves as both control name and field, and that
    // field matches nothing below.
    const auto dot = what.find('.');
    const ControlState* control = state.Find(what.substr(0, dot));
    // A control the rules never touched is absent from the state and reads "-", the same as an
    // unset field.
    if (!control)
        return "-";
    const std::string field = what.substr(dot + 1);
    // Three-way rendering: an unset optional gives "-", true gives "1" and false gives "0".
    auto flag = [](const std::optional<bool>& v) { return v ? std::string(*v ? "1" : "0") : std::string("-"); };
    if (field == "enabled")
        return flag(control->Enabled);
    if (field == "visible")
        return flag(control->Visible);
    if (field == "checked")
        return flag(control->Checked);
    if (field == "caption")
        return control->Caption.value_or("-");
    if (field == "hint")
        return control->Hint.value_or("-");
    if (field == "image")
        return control->ImageIndex ? std::to_string(*control->ImageIndex) : "-";
    // An unknown field name yields "?", which no case expects, so a misspelled field fails its
    // comparison.
    return "?";
}

// The baseline for a project with a selection, as opposed to the default CommandInputs{} used by
// the "no project" case; the protocol defaults to 'H' and cases override it with a second
// argument.
CommandInputs open(const std::string& key, char protocol = 'H')
{
    CommandInputs in;
    in.TreeNodeCount = 40;
    in.SelectedKey = key;
    in.PanelProtocol = protocol;
    in.NetworkHasPanel = true;
    // Three modules keeps the panel below the module count at which adding one is switched off
    // (see the 31 and 32 module cases).
    in.PanelIOModuleCount = 3;
    in.ModuleType = 1;
    return in;
}

// Takes the inputs by value, so each case edits its own copy, and returns them so the edit can sit
// inline in the table.
template <typename Edit>
CommandInputs with(CommandInputs in, Edit edit)
{
    edit(in);
    return in;
}

// The 31 and 32 module cases bracket the module limit: at 31, actNewItem is enabled and New2 is
// visible; at 32, both are off and mnuPopEditSettings is left untouched ("-").
TEST(CommandStateTest, DecisionTable)
{
    // name labels failures; expect holds "control.field" or "target" paired with the text valueOf
    // should return.
    struct Case {
        const char* name;
        CommandInputs in;
        std::vector<std::pair<const char*, const char*>> expect;
    } cases[] = {
        {"no project", CommandInputs{},
         {{"actSave.enabled", "0"}, {"actPrint.enabled", "0"}, {"mnuExplore.enabled", "0"},
          {"mnuSaveAs.visible", "0"}, {"mnuClose.visible", "0"}, {"tlbnotes.visible", "0"},
          {"mnuExportCEX.visible", "0"}, {"actNewItem.enabled", "0"}, {"actNewItem.caption", "New"},
          {"actNewItem.hint", "New|New"}, {"actNewItem.image", "4"}, {"cmdNew.enabled", "0"},
          {"cmdNew.image", "0"}, {"target", "None"}, {"actDelete.enabled", "0"}, {"actEdit.enabled", "0"},
          {"cmdPrint.enabled", "0"}, {"cmdSensMgr.enabled", "0"}, {"mnuCreateEmulator.visible", "0"},
          {"actWhereUsed.enabled", "0"}, {"tlbAction.visible", "1"}}},
        {"network site", open("A0"),
         {{"actSave.enabled", "-"}, {"mnuSaveAs.visible", "1"}, {"mnuExportCEX.visible", "1"},
          {"actNewItem.enabled", "1"}, {"cmdNew.enabled", "1"}, {"actNewPanel.enabled", "1"},
          {"actNewItem.caption", "&New Panel..."}, {"actNewItem.hint", "New|Add a new Panel"},
          {"actNewItem.image", "0"}, {"cmdNew.image", "7"}, {"target", "NewPanel"}, {"actNewDevice.enabled", "0"},
          {"actNewCE.enabled", "0"}, {"actDelete.enabled", "0"}, {"actEdit.enabled", "1"},
          {"actQuickConfig.enabled", "1"}, {"cmdPrint.enabled", "1"}, {"mnuPLEFile.enabled", "0"},
          {"mnuCreateEmulator.enabled", "0"}, {"mnuAddtoCEInput.enabled", "0"}}},
        {"lite site with one panel", with(open("A0"), [](CommandInputs& in) { in.Lite = true; }),
         {{"actNewItem.enabled", "1"}, {"cmdNew.enabled", "0"}, {"actNewPanel.enabled", "0"}}},
        {"lite site without panel",
         with(open("A0"), [](CommandInputs& in) { in.Lite = true; in.NetworkHasPanel = false; }),
         {{"cmdNew.enabled", "1"}, {"actNewPanel.enabled", "1"}}},
        {"single-panel site with its panel",
         with(open("A0"), [](CommandInputs& in) { in.SinglePanel = true; }),
         {{"cmdNew.enabled", "0"}, {"actNewPanel.enabled", "0"}, {"mnuExportCEX.visible", "0"},
          {"tlbAction.visible", "0"}, {"cmdZones.visible", "0"}, {"cmdLoopMgr.visible", "0"},
          {"mnuMoveLoopto.visible", "0"}, {"cmdSensMgr.visible", "0"}}},
        {"panel with 31 modules", with(open("B0"), [](CommandInputs& in) { in.PanelIOModuleCount = 31; }),
         {{"actNewItem.enabled", "1"}, {"cmdNew.enabled", "1"}, {"actNewItem.caption", "&New I/O Module..."},
          {"actNewItem.hint", "New|Add a new I/O Module"}, {"actNewItem.image", "2"}, {"cmdNew.image", "9"},
          {"target", "NewIOModule"}, {"New2.visible", "1"}, {"mnuPopEditSettings.enabled", "1"},
          {"actNewCE.enabled", "0"}, {"actDelete.enabled", "1"}, {"mnuPLEFile.enabled", "1"},
          {"mnuPanelOperations.visible", "1"}, {"cmdLoopMgr.enabled", "0"}, {"mnuCreateLoopCalculation.visible", "0"},
          {"mnuMoveLoopto.visible", "1"}, {"mnuMoveLoopto.enabled", "0"}}},
        {"panel with 32 modules", with(open("B0"), [](CommandInputs& in) { in.PanelIOModuleCount = 32; }),
         {{"actNewItem.enabled", "0"}, {"cmdNew.enabled", "0"}, {"actNewItem.caption", "&New I/O Module..."},
          {"New2.visible", "0"}, {"mnuPopEditSettings.enabled", "-"}}},
        {"'A' panel with list rows selected", with(open("B0", 'A'), [](CommandInputs& in) { in.SelectedListRows = 2; }),
         {{"cmdLoopMgr.enabled", "1"}, {"mnuCreateLoopCalculation.visible", "1"},
          {"mnuCreateLoopCalculationFile.visible", "1"}}},
        {"lite Vireo panel",
         with(open("B0", 'U'), [](CommandInputs& in) { in.Lite = true; in.VireoPanel = true; }),
         {{"actNewItem.enabled", "1"}, {"cmdNew.enabled", "0"}, {"New2.visible", "0"}}},
        {"single-panel panel", with(open("B0"), [](CommandInputs& in) { in.SinglePanel = true; }),
         {{"actNewItem.caption", "New Repeater"}, {"actNewItem.hint", "New|Add Repeater"},
          {"actNewItem.image", "25"}, {"cmdNew.image", "19"}, {"target", "NewRepeater"}, {"cmdNew.enabled", "1"}}},
        {"display-only repeater panel", open("B3", 'L'),
         {{"actNewItem.enabled", "0"}, {"target", "None"}, {"actDelete.enabled", "1"}, {"mnuPLEFile.enabled", "0"},
          {"mnuPanelOperations.visible", "1"}, {"mnuCreateLoopCalculation.visible", "0"}}},
        {"loop", open("C0"),
         {{"actNewItem.caption", "&New Device..."}, {"actNewItem.hint", "New|Add a new Device"},
          {"actNewItem.image", "1"}, {"cmdNew.image", "8"}, {"target", "NewDevice"}, {"actDelete.enabled", "0"},
          {"actChangeDevType.enabled", "0"}, {"actEdit.enabled", "0"}, {"mnuAddtoCEInput.enabled", "0"},
          {"mnuAddtoCEOutput.enabled", "1"}, {"cmdLoopMgr.enabled", "1"}, {"mnuMoveLoopto.enabled", "1"},
          {"mnuLoopOperations.visible", "1"}, {"pnlApollo.visible", "-"}}},
        {"loop with list rows selected", with(open("C0"), [](CommandInputs& in) { in.SelectedListRows = 1; }),
         {{"actDelete.enabled", "1"}, {"actChangeDevType.enabled", "1"}}},
        {"loop of a 'U' panel", open("C0", 'U'),
         {{"pnlApollo.visible", "1"}, {"cmdRadioDevices.caption", "Wireless"}, {"cmdLoop.caption", "Intelligent"},
          {"cmdlstDisco.visible", "0"}, {"cmdlstStatus.visible", "0"}}},
        {"loop of an 'A' panel", open("C0", 'A'),
         {{"cmdLoop.visible", "0"}, {"cmdRadioDevices.visible", "1"}, {"cmdRadioDevices.caption", "XPander"},
          {"cmdlstDisco.visible", "1"}, {"cmdlstDisco.checked", "-"}, {"mnuCreateLoopCalculation.visible", "1"}}},
        {"loop of an 'A' panel, single panel",
         with(open("C0", 'A'), [](CommandInputs& in) { in.SinglePanel = true; }),
         {{"cmdRadioDevices.visible", "0"}, {"cmdlstDisco.checked", "1"}, {"mnuMoveLoopto.visible", "0"}}},
        {"device", open("D4"),
         {{"target", "None"}, {"actChangeDevType.enabled", "1"}, {"actDelete.enabled", "1"},
          {"mnuAddtoCEInput.enabled", "1"}, {"mnuAddtoCEOutput.enabled", "1"}, {"mnuCopyCE.enabled", "0"},
          {"cmdLoopMgr.enabled", "0"}, {"mnuMoveDevice.visible", "1"}, {"mnuCopyDev.visible", "1"},
          {"mnuDeviceOperations.visible", "1"}, {"mnuDeviceOperations.caption", "Device Operations"},
          {"mnuDeviceOperations.image", "1"}, {"actWhereUsed.enabled", "1"}}},
        {"device with list rows selected", with(open("D4"), [](CommandInputs& in) { in.SelectedListRows = 1; }),
         {{"actChangeDevType.enabled", "0"}}},
        {"sub-address", open("E9"),
         {{"actChangeDevType.enabled", "0"}, {"mnuMoveDevice.visible", "0"},
          {"mnuDeviceOperations.caption", "Device Operations"}, {"actWhereUsed.enabled", "1"}}},
        {"I/O module of type 7", with(open("H2"), [](CommandInputs& in) { in.ModuleType = 7; }),
         {{"actEdit.enabled", "0"}, {"actDelete.enabled", "1"}, {"mnuAddtoCEInput.enabled", "0"},
          {"mnuDeviceOperations.visible", "0"}, {"actWhereUsed.enabled", "1"}}},
        {"I/O channel", open("I5"),
         {{"mnuDeviceOperations.visible", "1"}, {"mnuDeviceOperations.caption", "I/O Operations"},
          {"mnuDeviceOperations.image", "23"}, {"mnuAddtoCEOutput.enabled", "1"}, {"actWhereUsed.enabled", "1"}}},
        {"panel I/O of a network panel", open("o0"), {{"actEdit.enabled", "1"}, {"actDelete.enabled", "0"}}},
        {"panel I/O of a lite panel", with(open("o0"), [](CommandInputs& in) { in.Lite = true; }),
         {{"actEdit.enabled", "0"}}},
        {"panel I/O of a lite Vireo panel",
         with(open("o0"), [](CommandInputs& in) { in.Lite = true; in.VireoPanel = true; }),
         {{"actEdit.enabled", "1"}}},
        {"panel I/O of a repeater panel", open("o0", '0'), {{"actEdit.enabled", "0"}}},
        {"local outputs of a single panel", with(open("o0"), [](CommandInputs& in) { in.SinglePanel = true; }),
         {{"actEdit.enabled", "0"}}},
        {"repeater channel", open("r3"),
         {{"cmdPrint.enabled", "1"}, {"cmdZones.enabled", "-"}, {"actDelete.enabled", "1"}, {"target", "None"}}},
        {"cause-and-effect folder", open("J0"),
         {{"actNewItem.enabled", "1"}, {"cmdNew.enabled", "1"}, {"actNewItem.caption", "&New Cause and Effect..."},
          {"actNewItem.hint", "New|Add Cause & Effect"}, {"actNewItem.image", "3"}, {"cmdNew.image", "10"},
          {"target", "NewCE"}, {"mnuCopyCE.enabled", "0"}, {"mnuCreateEmulator.enabled", "0"},
          {"mnuCauseandEffectOperations.visible", "1"}, {"actWhereUsed.enabled", "0"}}},
        {"action", open("G2"), {{"mnuCopyCE.enabled", "1"}, {"target", "NewCE"}, {"actDelete.enabled", "1"}}},
        {"action's Cause folder", open("K2"), {{"mnuCopyCE.enabled", "0"}}},
        {"disablement", open("F0"), {{"mnuCopyCE.enabled", "1"}}},
        {"test mode's Effect folder", open("l0"), {{"mnuCopyCE.enabled", "0"}}},
        {"test mode", open("g0"), {{"mnuCopyCE.enabled", "1"}}},
        {"group", open("y0"), {{"mnuCopyCE.enabled", "1"}}},
        {"area", open("x0"), {{"mnuCopyCE.enabled", "0"}, {"mnuCauseandEffectOperations.visible", "1"}}},
        {"mode change", open("10"), {{"mnuCopyCE.enabled", "1"}}},
        {"cause and effect without panels (dial-up only)",
         with(open("G0"), [](CommandInputs& in) { in.NetworkHasPanel = false; }),
         {{"actNewItem.enabled", "0"}, {"cmdNew.enabled", "0"}, {"target", "NewCE"}}},
        {"a content-list key keeps the general rules only", open("s1"),
         {{"target", "-"}, {"actNewItem.enabled", "-"}, {"actDelete.enabled", "-"}, {"cmdPrint.enabled", "-"},
          {"actWhereUsed.enabled", "0"}, {"mnuSaveAs.visible", "1"}, {"cmdSensMgr.enabled", "1"}}},
        {"Zephra project", with(open("A0"), [](CommandInputs& in) { in.ZephraProject = true; }),
         {{"mnuCreateEmulator.visible", "0"}}},
    };
    // Each case computes a fresh state from its own inputs, and SCOPED_TRACE tags any failure with
    // the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandState state = UpdateCommandState(c.in);
        // With TaskbarPresent left at its default, the state applies in every case, including the
        // case with no project.
        EXPECT_TRUE(state.Applies);
        // Only the listed pairs are compared; a control a case leaves out may hold any value.
        for (const auto& [what, value] : c.expect)
            EXPECT_EQ(valueOf(state, what), value) << what;
    }
}

TEST(CommandStateTest, RepeatLoopFilterAndTaskbar)
{
    // A 'U' loop places the loop filter buttons but does not run the disco filter.
    const CommandState u = UpdateCommandState(open("C0", 'U'));
    EXPECT_TRUE(u.PlaceLoopFilterButtons);
    EXPECT_FALSE(u.RunDiscoFilter);
    CommandInputs liteA = open("C0", 'A');
    liteA.Lite = true;
    // A lite project with an 'A' loop runs the disco filter, and setting VireoPanel turns it off
    // again.
    EXPECT_TRUE(UpdateCommandState(liteA).RunDiscoFilter);
    liteA.VireoPanel = true;
    EXPECT_FALSE(UpdateCommandState(liteA).RunDiscoFilter);

    // Without a taskbar the update produces nothing at all: Applies is false, no controls are set
    // and there is no target, even with a device selected.
    CommandInputs hidden = open("D0");
    hidden.TaskbarPresent = false;
    const CommandState none = UpdateCommandState(hidden);
    EXPECT_FALSE(none.Applies);
    EXPECT_TRUE(none.Controls.empty());
    EXPECT_FALSE(none.Target.has_value());
}

TEST(CommandStateTest, InputsComeFromTheSelectedRecords)
{
    // Called before and after the test, so it starts from the reset state and leaves that state
    // behind for later tests.
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    // The silent host receives the network's messages, and the configuration file lives in a
    // temporary directory.
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    // Fills the network with the site whose keys are used below.
    BuildNavigatorSite(network);

    // "H2" selects an I/O module, and the inputs come from it and its panel; open() hardcodes
    // ModuleType 1, so reading 9 here shows the value comes from the record.
    CommandInputs in = CommandInputsFrom(network, 12, "H2", 0);
    EXPECT_EQ(in.PanelProtocol, 'H');
    EXPECT_EQ(in.PanelIOModuleCount, 3);
    EXPECT_EQ(in.ModuleType, 9);
    EXPECT_TRUE(in.NetworkHasPanel);
    EXPECT_FALSE(in.SinglePanel);

    in = CommandInputsFrom(network, 12, "B2", 0);
    EXPECT_EQ(in.PanelProtocol, 'U');

    // An empty selected key with zero counts comes back as the key "0".
    EXPECT_EQ(CommandInputsFrom(network, 0, "", 0).SelectedKey, "0");
    // Closes the network before the reset, in the reverse order of setup.
    network.CloseAll();
    ResetEditionBlock();
}

} // namespace
