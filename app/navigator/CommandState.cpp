/*
 * Computes the main window's command states without touching widgets. CommandInputsFrom reads the
 * project, the selection and the selected item's panel and module into CommandInputs.
 * UpdateCommandState then runs the general rules, then the selected kind's Commands, then the
 * Where Used rule. Each writes through CommandRules into one Controls map, so a later write
 * overrides an earlier one. The Why functions build the text explaining why a command is refused.
 */
#include "app/navigator/CommandState.h"

#include <cstring>

#include "app/navigator/CommandRules.h"
#include "app/navigator/EditDispatch.h"
#include "app/navigator/KindOperations.h"
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/ProjectKind.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

void CommandRules::newCommand(bool actionOn, bool buttonOn, const char* caption, const char* hint,
                              int32_t actionImage, int32_t buttonImage, NewTarget target)
{
    // The action and the toolbar button are set separately, and only the action takes the caption
    // and hint. Target records what New will create.
    ControlState& action = m_state.Controls["actNewItem"];
    action.Enabled = actionOn;
    action.Caption = caption;
    action.Hint = hint;
    action.ImageIndex = actionImage;
    ControlState& button = m_state.Controls["cmdNew"];
    button.Enabled = buttonOn;
    button.ImageIndex = buttonImage;
    m_state.Target = target;
}

void CommandRules::newOff()
{
    newCommand(false, false, "New", "New|New", 4, 0, NewTarget::None);
}

void CommandRules::items(bool del, bool edit, bool changeType, bool quickConfig)
{
    enable("actDelete", del);
    enable("actEdit", edit);
    enable("actChangeDevType", changeType);
    enable("actQuickConfig", quickConfig);
}

// Printing on also switches the PLE file item off.
void CommandRules::printOn()
{
    enable("cmdPrint", true);
    enable("cmdZones", true);
    enable("mnuPrint", true);
    enable("mnuPLEFile", false);
}

void CommandRules::addToCE(bool input, bool output)
{
    enable("mnuAddtoCEInput", input);
    enable("mnuAddtoCEOutput", output);
}

void CommandRules::loopToolsOff(char panelProtocol)
{
    enable("mnuCopyCE", false);
    enable("cmdLoopMgr", false);
    // The calculation item is only ever shown here, never hidden, so for other protocols it keeps
    // the hidden state generalRules gave it.
    if (ProtocolHas(panelProtocol, &PanelProtocol::LoopCalculation))
        show("mnuCreateLoopCalculation", true);
}

// Unlike printOn, this leaves cmdZones as it is. It also hides the loop calculation item whatever
// the panel protocol.
void CommandRules::editAndPrintOnly(bool deletable)
{
    newOff();
    items(deletable, true, false, true);
    enable("cmdPrint", true);
    enable("mnuPrint", true);
    enable("mnuPLEFile", false);
    addToCE(false, false);
    enable("mnuCopyCE", false);
    enable("cmdLoopMgr", false);
    show("mnuCreateLoopCalculation", false);
}

void CommandRules::deviceOperations(const char* caption, int32_t image)
{
    ControlState& menu = m_state.Controls["mnuDeviceOperations"];
    menu.Visible = true;
    menu.Caption = caption;
    menu.ImageIndex = image;
}

void CommandRules::loopFilters(const CommandInputs& in)
{
    CommandRules& r = *this;
    const PanelProtocol* protocol = FindPanelProtocol(in.PanelProtocol);
    // An unknown protocol, or one without filters, changes nothing here.
    const LoopDeviceFilters filters = protocol ? protocol->DeviceFilters : LoopDeviceFilters::None;
    if (filters == LoopDeviceFilters::WirelessAndIntelligent) {
        r.show("pnlApollo", true);
        r["cmdRadioDevices"].Caption = "Wireless";
        r["cmdLoop"].Caption = "Intelligent";
        r.show("cmdLoop", true);
        m_state.PlaceLoopFilterButtons = true;
        static const char* const Hidden[] = {"cmdlstStatus", "cmdlstXplorer", "cmdlstS90", "cmdlstXP95",
                                             "cmdlstDisco"};
        r.showAll(Hidden, false);
    } else if (filters == LoopDeviceFilters::Families) {
        r.show("cmdLoop", false);
        // Single-panel projects, and Lite projects on panels other than Vireo panels, lose the
        // radio button. They get Disco checked, and RunDiscoFilter asks the window to apply it.
        if (in.SinglePanel || (in.Lite && !in.VireoPanel)) {
            r.show("cmdRadioDevices", false);
            r["cmdlstDisco"].Checked = true;
            m_state.RunDiscoFilter = true;
        } else {
            r.show("cmdRadioDevices", true);
        }
        r["cmdRadioDevices"].Caption = "XPander";
        r.show("pnlApollo", true);
        static const char* const Shown[] = {"cmdlstXplorer", "cmdlstS90", "cmdlstXP95", "cmdlstDisco"};
        r.showAll(Shown, true);
    }
}

void IOPointCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.newOff();
    r.items(DeleteOfferedOn(kind, in), true, false, true);
    r.printOn();
    r.addToCE(true, true);
    r.loopToolsOff(in.PanelProtocol);
    // An I/O point cannot be moved or copied like a loop device, so these items are hidden while
    // the device operations menu shows its I/O caption.
    r.show("mnuMoveDevice", false);
    r.show("mnuCopyDev", false);
    r.show("mnuCopyDeviceNextAddress", false);
    r.deviceOperations("I/O Operations", 23);
}

void PanelAttachmentCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    r.newOff();
    r.items(DeleteOfferedOn(kind, in), true, false, true);
    r.printOn();
    r.addToCE(false, false);
    r.loopToolsOff(in.PanelProtocol);
}

void CauseAndEffectCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r)
{
    // New is enabled only while the network has a live panel.
    r.newCommand(in.NetworkHasPanel, in.NetworkHasPanel, "&New Cause and Effect...", "New|Add Cause & Effect", 3, 10,
                 NewTarget::NewCE);
    r.items(DeleteOfferedOn(kind, in), true, false, true);
    r.printOn();
    r.addToCE(false, false);
    r.enable("mnuCreateEmulator", false);
    // Copy is offered only for kinds with the Copyable trait.
    r.enable("mnuCopyCE", (kind.Traits & KindTrait::Copyable) != 0);
    r.enable("cmdLoopMgr", false);
    r.show("mnuCauseandEffectOperations", true);
}

namespace {

void generalRules(const CommandInputs& in, CommandRules& r)
{
    // The project counts as open when the navigator tree has any node.
    const bool open = in.TreeNodeCount > 0;
    // Saving is enabled only by a change to the project.
    if (!open)
        r.enable("actSave", false);
    static const char* const EnabledWhenOpen[] = {"tlbAction",      "mnuExplore",          "actPrint",
                                                  "actPCConnect",   "mnuCreateEmulator",   "mnuSiteDetails",
                                                  "mnuCESummary",   "mnuShowLongDeviceNames", "mnuPopListWhereUsed"};
    r.enableAll(EnabledWhenOpen, open);
    static const char* const VisibleWhenOpen[] = {"mnuSaveAs", "munSave",       "mnuPCConnect", "mnuPrint", "mnuClose",
                                                  "mnuExploreTop", "mnuView", "mnuEdit",      "tlbnotes"};
    r.showAll(VisibleWhenOpen, open);
    r.show("mnuExportCEX", open && !in.SinglePanel);

    static const char* const NetworkTools[] = {"tlbAction",        "cmdZones",           "cmdDialUp",
                                               "mnuZoneManager",   "mnuActionMessage",   "mnuFlash",
                                               "mnuTreeNewIOModule", "mnuPopNewIOModule", "cmdLoopMgr"};
    // These are shown here unconditionally and hidden again at the end for an open single-panel
    // project.
    r.showAll(NetworkTools, true);

    static const char* const AlwaysHidden[] = {"mnuCreateLoopCalculation", "mnuMoveDevice",
                                               "mnuCopyDev",               "mnuCopyDeviceNextAddress",
                                               "mnuCreateLoopCalculationFile", "mnuupgrade"};
    r.showAll(AlwaysHidden, false);
    // Creating an emulator is hidden in Zephra projects; kinds may still change its enabled state.
    r.show("mnuCreateEmulator", !in.ZephraProject);

    if (in.SinglePanel) {
        static const char* const HiddenSingle[] = {"mnuMoveLoopto", "mnuCopyLoopDevices", "cmdSensMgr", "mnuSens",
                                                   "mnuGetLoopFromPanel"};
        r.showAll(HiddenSingle, false);
    } else {
        // In multi-panel projects these are shown but disabled, and a kind's Commands may enable
        // them.
        r.show("mnuMoveLoopto", true);
        r.enable("mnuMoveLoopto", false);
        r.show("mnuCopyLoopDevices", true);
        r.enable("mnuCopyLoopDevices", false);
        r.show("cmdSensMgr", true);
        r.show("mnuSens", true);
        r.show("mnuGetLoopFromPanel", true);
    }

    static const char* const Submenus[] = {"mnuPanelOperations", "mnuLoopOperations", "mnuDeviceOperations",
                                           "mnuCauseandEffectOperations"};
    r.showAll(Submenus, false);
    r["mnuDeviceOperations"].Caption = "I/O Operations";
    r["mnuDeviceOperations"].ImageIndex = 23;
    // This is enabled even in single-panel projects, where it was hidden above.
    r.enable("cmdSensMgr", true);

    // This runs last so it overrides the showAll of NetworkTools above.
    if (in.SinglePanel && open)
        r.showAll(NetworkTools, false);
}

// The selected node's kind adds its own commands; a row of the content list's own letters
// keeps the general rules.
void letterRules(const CommandInputs& in, CommandRules& r)
{
    const std::string& key = in.SelectedKey;
    // An empty key and NoSelectionKey both mean no selection, which switches the item commands
    // off.
    const char letter = key.empty() || key == NoSelectionKey ? '\0' : key.front();
    if (letter == '\0') {
        r.newOff();
        r.items(false, false, false, false);
        static const char* const Off[] = {"cmdPrint", "cmdZones", "cmdSensMgr", "cmdDialUp", "mnuPrint", "mnuPLEFile",
                                          "mnuPopEditSettings", "mnuCopyCE", "cmdLoopMgr"};
        r.enableAll(Off, false);
        r.addToCE(false, false);
        r.show("mnuCreateEmulator", false);
        r.show("mnuCreateLoopCalculation", false);
        return;
    }
    const ItemKeyKind* kind = FindItemKeyKind(letter, KeySource::Navigator);
    const KindOperations* operations = kind ? OperationsOf(*kind) : nullptr;
    // Kinds without Commands keep the general rules unchanged.
    if (operations && operations->Commands)
        operations->Commands(*kind, in, r);
}

} // namespace

std::string WhyGreyedBySelection(const std::string& command, const std::string& selectedKey, bool projectOpen)
{
    if (!projectOpen)
        return command + ": no project is open. Open or create a project first";
    // A selection whose letter matches no navigator kind gets the same text as no selection.
    const char letter = selectedKey.empty() || selectedKey == NoSelectionKey ? '\0' : selectedKey.front();
    const ItemKeyKind* kind = letter ? FindItemKeyKind(letter, KeySource::Navigator) : nullptr;
    if (!kind)
        return command + ": nothing is selected. Select an item in the navigator first";
    return command + ": not for the " + std::string(kind->Item) + " selected. Select an item it acts on";
}

std::string WhyEditRefusesRow(const std::string& rowKey, const std::string& treeKey)
{
    // The result is empty when there is no row or PlanEdit can run for it, meaning Edit is not
    // refused.
    if (rowKey.empty() || PlanEdit(rowKey, treeKey).Runnable)
        return {};
    const ItemKeyKind* kind = FindListKind(ItemKeyLetter(rowKey));
    const std::string item = kind ? std::string(kind->Item) : std::string("item");
    return "Edit Settings: the " + item + " selected in the list has no settings of its own to edit. Select a row "
           "that has, or the navigator's item the list belongs to";
}

std::string WhyWhereUsedRefuses(const std::string& key, bool fromList)
{
    const char letter = ItemKeyLetter(key);
    // List rows are looked up among list kinds and navigator items among navigator kinds; a result
    // is empty when the kind has the WhereUsed trait.
    const ItemKeyKind* kind = !letter || key == NoSelectionKey ? nullptr
                              : fromList                      ? FindListKind(letter)
                                                              : FindItemKeyKind(letter, KeySource::Navigator);
    if (kind && (kind->Traits & KindTrait::WhereUsed) != 0)
        return {};
    const std::string what = !kind ? std::string("nothing is selected")
                                   : "a " + std::string(kind->Item) + " is not an input or output of cause and effect";
    return "Where Used: " + what + ". Select a device, an I/O module or channel, or a panel I/O point";
}

const ControlState* CommandState::Find(const std::string& name) const
{
    const auto it = Controls.find(name);
    // Controls never written return nullptr. The pointer stays valid only while the map is
    // unchanged.
    return it == Controls.end() ? nullptr : &it->second;
}

CommandState UpdateCommandState(const CommandInputs& inputs)
{
    CommandState state;
    // Without a taskbar, Applies stays false and no control is set.
    if (!inputs.TaskbarPresent)
        return state;
    state.Applies = true;
    CommandRules rules(state);
    generalRules(inputs, rules);
    letterRules(inputs, rules);
    const char letter = ItemKeyLetter(inputs.SelectedKey);
    // Where Used is set last, so the trait decides it over anything a kind's Commands wrote.
    rules.enable("actWhereUsed", HasTrait(letter, KeySource::Navigator, KindTrait::WhereUsed));
    return state;
}

CommandInputs CommandInputsFrom(TNetwork& network, int32_t treeNodeCount, const std::string& selectedKey,
                                int32_t selectedListRows)
{
    CommandInputs in;
    in.TreeNodeCount = treeNodeCount;
    // An empty selection is stored as NoSelectionKey so later rules see one form of "no
    // selection".
    in.SelectedKey = selectedKey.empty() ? std::string(NoSelectionKey) : selectedKey;
    in.SelectedListRows = selectedListRows;
    in.SinglePanel = network.SinglePanelProject();
    in.Lite = network.LiteProject();
    in.ZephraProject = network.ZephraProject();
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen())
        return in;
    in.NetworkHasPanel = !nodes->LivePanels().empty();
    // The panel and module the selected item is kept in, read by the key's number.
    const int64_t number = ItemKeyRecord(in.SelectedKey);
    const KindOperations* operations = OperationsOf(ItemKeyLetter(in.SelectedKey), KeySource::Navigator);
    // The panel and module fields stay at their defaults when the kind has no Place, the panel
    // tables are closed, or the key's number is missing or past INT32_MAX.
    if (!operations || !operations->Place || !PanelTablesOpen(network) || number < 0 || number > INT32_MAX)
        return in;
    const ItemPlace place = operations->Place(network, static_cast<int32_t>(number));
    if (const std::optional<NodeRecord> panel = place.Panel ? nodes->at(*place.Panel) : std::nullopt) {
        in.PanelProtocol = panel->GetProtocol();
        in.VireoPanel = panel->IsVireoPanel();
        in.PanelIOModuleCount = panel->GetIOModuleCount();
    }
    // The module is read only when the place names one and the modules view exists.
    if (const std::optional<IOModuleRecord> module =
            place.Module && nodes->Modules ? nodes->Modules->at(*place.Module) : std::nullopt)
        in.ModuleType = module->GetModuleType();
    return in;
}

} // namespace corvex
