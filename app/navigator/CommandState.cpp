#include "app/navigator/CommandState.h"

#include <cstring>

#include "model/ItemKinds.h"
#include "model/ProjectKind.h"
#include "model/VIOMod.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// A panel offers New I/O Module (or New Repeater) while it has at most this many modules.
inline constexpr int32_t MaxIOModulesBeforeNew = 31;

class Rules {
public:
    explicit Rules(CommandState& state) : m_state(state) {}

    ControlState& operator[](const char* name) { return m_state.Controls[name]; }
    void enable(const char* name, bool on) { m_state.Controls[name].Enabled = on; }
    void show(const char* name, bool on) { m_state.Controls[name].Visible = on; }
    template <std::size_t N>
    void enableAll(const char* const (&names)[N], bool on)
    {
        for (const char* name : names)
            enable(name, on);
    }
    template <std::size_t N>
    void showAll(const char* const (&names)[N], bool on)
    {
        for (const char* name : names)
            show(name, on);
    }

    void newCommand(bool actionOn, bool buttonOn, const char* caption, const char* hint, int32_t actionImage,
                    int32_t buttonImage, NewTarget target)
    {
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
    void newOff() { newCommand(false, false, "New", "New|New", 4, 0, NewTarget::None); }

    void items(bool del, bool edit, bool changeType, bool quickConfig)
    {
        enable("actDelete", del);
        enable("actEdit", edit);
        enable("actChangeDevType", changeType);
        enable("actQuickConfig", quickConfig);
    }

    void printOn()
    {
        enable("cmdPrint", true);
        enable("cmdZones", true);
        enable("mnuPrint", true);
        enable("mnuPLEFile", false);
    }

    void addToCE(bool input, bool output)
    {
        enable("mnuAddtoCEInput", input);
        enable("mnuAddtoCEOutput", output);
    }

    void loopToolsOff(char panelProtocol)
    {
        enable("mnuCopyCE", false);
        enable("cmdLoopMgr", false);
        if (panelProtocol == 'A')
            show("mnuCreateLoopCalculation", true);
    }

    void deviceOperations(const char* caption, int32_t image)
    {
        ControlState& menu = m_state.Controls["mnuDeviceOperations"];
        menu.Visible = true;
        menu.Caption = caption;
        menu.ImageIndex = image;
    }

private:
    CommandState& m_state;
};

void generalRules(const CommandInputs& in, Rules& r)
{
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
    r.showAll(NetworkTools, true);

    static const char* const AlwaysHidden[] = {"mnuCreateLoopCalculation", "mnuMoveDevice",
                                               "mnuCopyDev",               "mnuCopyDeviceNextAddress",
                                               "mnuCreateLoopCalculationFile", "mnuupgrade"};
    r.showAll(AlwaysHidden, false);
    r.show("mnuCreateEmulator", !in.SecondFileType);

    if (in.SinglePanel) {
        static const char* const HiddenSingle[] = {"mnuMoveLoopto", "mnuCopyLoopDevices", "cmdSensMgr", "mnuSens",
                                                   "mnuGetLoopFromPanel"};
        r.showAll(HiddenSingle, false);
    } else {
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
    r.enable("cmdSensMgr", true);

    if (in.SinglePanel && open)
        r.showAll(NetworkTools, false);
}

void loopFilterRules(const CommandInputs& in, CommandState& state, Rules& r)
{
    if (in.PanelProtocol == 'U') {
        r.show("pnlApollo", true);
        r["cmdRadioDevices"].Caption = "Wireless";
        r["cmdLoop"].Caption = "Intelligent";
        r.show("cmdLoop", true);
        state.PlaceLoopFilterButtons = true;
        static const char* const Hidden[] = {"cmdlstStatus", "cmdlstXplorer", "cmdlstS90", "cmdlstXP95",
                                             "cmdlstDisco"};
        r.showAll(Hidden, false);
    } else if (in.PanelProtocol == 'A') {
        r.show("cmdLoop", false);
        if (in.SinglePanel || (in.Lite && !in.PanelSecondType)) {
            r.show("cmdRadioDevices", false);
            r["cmdlstDisco"].Checked = true;
            state.RunDiscoFilter = true;
        } else {
            r.show("cmdRadioDevices", true);
        }
        r["cmdRadioDevices"].Caption = "XPander";
        r.show("pnlApollo", true);
        static const char* const Shown[] = {"cmdlstXplorer", "cmdlstS90", "cmdlstXP95", "cmdlstDisco"};
        r.showAll(Shown, true);
    }
}

void letterRules(const CommandInputs& in, CommandState& state, Rules& r)
{
    const std::string& key = in.SelectedKey;
    const char letter = key.empty() || key == NoSelectionKey ? '\0' : key.front();
    const bool rowsSelected = in.SelectedListRows > 0;
    const bool deletable = DeleteOffered(letter, rowsSelected);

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

    switch (letter) {
    case 'A': {
        const bool panelAllowed = (!in.SinglePanel && !in.Lite) || !in.NetworkHasPanel;
        r.newCommand(true, panelAllowed, "&New Panel...", "New|Add a new Panel", 0, 7, NewTarget::NewPanel);
        r.enable("actNewPanel", panelAllowed);
        r.enable("actNewDevice", false);
        r.enable("actNewIOModule", false);
        r.enable("actNewCE", false);
        r.items(deletable, true, false, true);
        r.printOn();
        r.addToCE(false, false);
        r.enable("mnuCopyCE", false);
        r.enable("mnuCreateEmulator", false);
        r.enable("cmdLoopMgr", false);
        r.show("mnuCreateLoopCalculation", false);
        return;
    }
    case 'B': {
        if (in.PanelProtocol == 'L') {
            r.newOff();
            r.items(deletable, true, false, true);
            r.enable("cmdPrint", true);
            r.enable("cmdZones", true);
            r.enable("mnuPrint", true);
            r.enable("mnuPLEFile", false);
            r.addToCE(false, false);
            r.enable("mnuCopyCE", false);
            r.enable("cmdLoopMgr", false);
            r.show("mnuCreateLoopCalculation", false);
            r.show("mnuPanelOperations", true);
            return;
        }
        const bool room = in.PanelIOModuleCount <= MaxIOModulesBeforeNew;
        if (in.SinglePanel)
            r.newCommand(room, room, "New Repeater", "New|Add Repeater", 25, 19, NewTarget::NewRepeater);
        else
            r.newCommand(room, room, "&New I/O Module...", "New|Add a new I/O Module", 2, 9, NewTarget::NewIOModule);
        r.show("New2", room);
        if (room)
            r.enable("mnuPopEditSettings", true);
        if (in.Lite && in.PanelSecondType) {
            r.enable("cmdNew", false);
            r.show("New2", false);
        }
        r.enable("actNewCE", false);
        r.items(deletable, true, false, true);
        static const char* const On[] = {"cmdPrint", "cmdZones", "mnuPrint", "mnuPLEFile", "mnuCreateEmulator"};
        r.enableAll(On, true);
        r.addToCE(false, false);
        r.enable("mnuCopyCE", false);
        r.enable("cmdLoopMgr", rowsSelected);
        if (in.PanelProtocol == 'A') {
            r.show("mnuCreateLoopCalculation", true);
            r.show("mnuCreateLoopCalculationFile", true);
        }
        r.show("mnuPanelOperations", true);
        return;
    }
    case 'C':
        r.newCommand(true, true, "&New Device...", "New|Add a new Device", 1, 8, NewTarget::NewDevice);
        r.items(deletable, false, rowsSelected, true);
        r.printOn();
        r.addToCE(false, true);
        r.enable("mnuCopyCE", false);
        r.enable("cmdLoopMgr", true);
        r.enable("mnuMoveLoopto", true);
        r.enable("mnuCopyLoopDevices", true);
        if (in.PanelProtocol == 'A')
            r.show("mnuCreateLoopCalculation", true);
        loopFilterRules(in, state, r);
        r.show("mnuLoopOperations", true);
        return;
    case 'D':
    case 'E':
        r.newOff();
        r.items(deletable, true, letter == 'D' && !rowsSelected, true);
        r.printOn();
        r.addToCE(true, true);
        r.loopToolsOff(in.PanelProtocol);
        if (letter == 'D') {
            r.show("mnuMoveDevice", true);
            r.show("mnuCopyDev", true);
            r.show("mnuCopyDeviceNextAddress", true);
        }
        r.deviceOperations("Device Operations", 1);
        return;
    case 'H':
        r.newOff();
        r.items(deletable, in.ModuleType != 7, false, true);
        r.printOn();
        r.addToCE(false, false);
        r.loopToolsOff(in.PanelProtocol);
        return;
    case 'I':
    case 'p':
        r.newOff();
        r.items(deletable, true, false, true);
        r.printOn();
        r.addToCE(true, true);
        r.loopToolsOff(in.PanelProtocol);
        r.show("mnuMoveDevice", false);
        r.show("mnuCopyDev", false);
        r.show("mnuCopyDeviceNextAddress", false);
        r.deviceOperations("I/O Operations", 23);
        return;
    case 'o': {
        r.newOff();
        const bool edit =
            (!in.Lite || in.PanelSecondType) && !in.SinglePanel && in.PanelProtocol != '0';
        r.items(deletable, edit, false, true);
        r.printOn();
        r.addToCE(false, false);
        r.loopToolsOff(in.PanelProtocol);
        return;
    }
    case 'q':
    case 'v':
        r.newOff();
        r.items(deletable, true, false, true);
        r.printOn();
        r.addToCE(false, false);
        r.loopToolsOff(in.PanelProtocol);
        return;
    case 'r':
        r.newOff();
        r.items(deletable, true, false, true);
        r.enable("cmdPrint", true);
        r.enable("mnuPrint", true);
        r.enable("mnuPLEFile", false);
        r.addToCE(false, false);
        r.enable("mnuCopyCE", false);
        r.enable("cmdLoopMgr", false);
        r.show("mnuCreateLoopCalculation", false);
        return;
    default:
        break;
    }

    if (letter == 'J' || IsCENodeLetter(letter)) {
        r.newCommand(in.NetworkHasPanel, in.NetworkHasPanel, "&New Cause and Effect...", "New|Add Cause & Effect", 3,
                     10, NewTarget::NewCE);
        r.items(deletable, true, false, true);
        r.printOn();
        r.addToCE(false, false);
        r.enable("mnuCreateEmulator", false);
        r.enable("mnuCopyCE", IsCopyableLetter(letter));
        r.enable("cmdLoopMgr", false);
        r.show("mnuCauseandEffectOperations", true);
    }
    // Any other letter (keys of content-list rows) keeps the general rules.
}

} // namespace

const ControlState* CommandState::Find(const std::string& name) const
{
    const auto it = Controls.find(name);
    return it == Controls.end() ? nullptr : &it->second;
}

CommandState UpdateCommandState(const CommandInputs& inputs)
{
    CommandState state;
    if (!inputs.TaskbarPresent)
        return state;
    state.Applies = true;
    Rules rules(state);
    generalRules(inputs, rules);
    letterRules(inputs, state, rules);
    const char letter = ItemKeyLetter(inputs.SelectedKey);
    rules.enable("actWhereUsed", HasTrait(letter, KeySource::Navigator, KindTrait::WhereUsed));
    return state;
}

CommandInputs CommandInputsFrom(TNetwork& network, int32_t treeNodeCount, const std::string& selectedKey,
                                int32_t selectedListRows, bool lite, bool secondFileType)
{
    CommandInputs in;
    in.TreeNodeCount = treeNodeCount;
    in.SelectedKey = selectedKey.empty() ? std::string(NoSelectionKey) : selectedKey;
    in.SelectedListRows = selectedListRows;
    in.SinglePanel = NetworkType() == 1;
    in.Lite = lite;
    in.SecondFileType = secondFileType;
    TNetNode* nodes = network.Nodes.get();
    if (!nodes || !nodes->IsOpen())
        return in;
    in.PanelProtocol = nodes->GetProtocol();
    in.PanelSecondType = nodes->IsVireoPanel();
    in.PanelIOModuleCount = nodes->GetIOModuleCount();
    if (nodes->Modules)
        in.ModuleType = nodes->Modules->GetModuleType();
    // Looking for a panel moves the panel cursor: put it back with its buffer.
    const int32_t current = nodes->CurrentRecord();
    const RecordBuffer buffer = nodes->Buffer();
    in.NetworkHasPanel = nodes->First();
    // Only a record read back may take the old buffer, so that cursor and buffer always name
    // the same panel.
    if (nodes->Read(current))
        nodes->Buffer() = buffer;
    return in;
}

} // namespace corvex
