/*
 * Adds panels, I/O modules, a modem and loop devices to the network model, and mirrors each new
 * record in the navigator tree and the Modified flag. Items arrive as palette keys, which the
 * Parse* helpers check, or as dialog choices, which are checked again against the live records
 * before AddNode, AddIOModule or AddDevice writes them. A base sounder is tied to a host device
 * already on the loop: the user picks hosts in a HostDialogOps list, the sounder goes at the
 * host's address plus the protocol offset, and the host is marked only after the sounder exists.
 * ItemAdder keeps m_deviceItems, the panel, loop and address of each sounder placed through
 * placeBaseSounders, so that later Zephra address checks also see them. On the dialog path,
 * NewDevice calls AddDevice repeatedly; each call builds a run of placements, judges each one in
 * checkPlacement and writes it in storePlacement.
 */
#include "app/items/AddItems.h"

#include "model/DeviceView.h"
#include "model/IOModView.h"
#include "model/LoopNumber.h"
#include "model/DeviceFields.h"
#include "model/ItemKinds.h"
#include "app/navigator/Navigator.h"
#include "editors/NodeRules.h"
#include "model/FixedLabels.h"
#include "model/IOModFields.h"
#include "model/IOModuleTypes.h"
#include "model/LoopOperations.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/MessageKind.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/PanelProtocols.h"
#include "model/ProjectKind.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace corvex {

namespace {

constexpr const char* SounderCurrentWarning = "Warning! Loop Sounder Current Exceeded";
constexpr const char* TonesWarning = "Sounder Tones are set outside of the range of the QSX-BS device\r"
                                     "Adjust tones within supported range before adding device";
// Shown both when the loop has no devices and when offerHosts finds no candidate host.
constexpr const char* NoSensorsText = "Can not add Base Sounder. There are no sensors available to host a Base Sounder";
constexpr const char* HostTooHighText = "Device exceeds maximum address allowed";
// Used whenever a sounder's computed address is already held, is past the loop's range, or is
// claimed in m_deviceItems.
constexpr const char* SounderAddressTakenText =
    "Address already in use. Please delete a device before adding this Base Sounder";

// The base sounder's address is the host's plus this, by the panel's letter (0 for a letter
// without loops).
int32_t sounderOffset(char letter)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return protocol ? protocol->BaseSounderOffset : 0;
}

// Whether a host of that catalog type at that address is too high to carry a base sounder on a
// loop of the letter: its sounder would pass the protocol's highest sounder address. The
// radio protocol's optical sensor is the one host type checked here.
bool hostTooHigh(char letter, int32_t hostType, int32_t hostAddress)
{
    constexpr int32_t CheckedHostType = 83;
    // An unknown letter gives false, so only a known protocol can refuse a host here.
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    return hostType == CheckedHostType && protocol
           && hostAddress + protocol->BaseSounderOffset > protocol->MaxBaseSounderAddress;
}

// Pads to at least three digits: 7 gives "007" and 123 gives "123", while 1234 stays "1234"
// because the precision only sets a minimum.
std::string threeDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3d", value);
    return text;
}


// Live modules of a panel: their addresses and types.
struct PanelModules {
    std::set<int32_t> addresses;
    // Counts only records that still resolve, which can be fewer than the panel's stored I/O
    // module count.
    int32_t count = 0;
    // Number of repeater modules already on the panel, checked against MaxCaddelRepeaters.
    int32_t caddel = 0;
    bool hasMimic8 = false;
};

PanelModules panelModules(const TIOModule& modules, int32_t panel)
{
    PanelModules found;
    for (const int32_t n : modules.OfNode(panel)) {
        const std::optional<IOModuleRecord> module = modules.at(n);
        // Entries listed for the panel whose record no longer resolves are skipped and counted
        // nowhere.
        if (!module)
            continue;
        ++found.count;
        found.addresses.insert(module->GetIOAddress());
        if (module->GetModuleType() == RepeaterModuleType)
            ++found.caddel;
        if (module->GetModuleType() == Mimic8ModuleType)
            found.hasMimic8 = true;
    }
    return found;
}

} // namespace

// ---- Plain helpers ------------------------------------------------------------------------

std::vector<std::string> FreeLoopAddresses(TNetNode& nodes, int32_t loop)
{
    // Returns the loop's unused addresses as decimal strings in ascending order, from 1 to the
    // loop's MaxAddress. A loop that is missing or deleted gives an empty list.
    std::vector<std::string> free;
    TDevice& devices = *nodes.Loops->Devices;
    const std::optional<LoopRecord> record = nodes.Loops->at(loop);
    if (!record || record->IsDeleted())
        return free;
    std::set<int32_t> used;
    for (const int32_t n : devices.onLoop(loop))
        if (const std::optional<DeviceRef> device = devices.at(n))
            used.insert(device->GetAddress());
    // Example: with MaxAddress 5 and devices at 2 and 4, the result is "1", "3", "5".
    for (int32_t address = 1; address <= record->MaxAddress(); ++address)
        if (!used.count(address))
            free.push_back(std::to_string(address));
    return free;
}

std::string DefaultPanelName(char letter, bool vireo)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    // An unknown letter gives an empty name.
    if (!protocol)
        return {};
    // The repeater's name is the edition's.
    std::string name = protocol->NewPanelName.empty() ? RepeaterPanelName() : std::string(protocol->NewPanelName);
    // Replaces the last six characters with " Vireo". A 12-character name keeps its first six
    // characters followed by the suffix. Names shorter than six characters are left as they are.
    if (vireo && name.size() >= 6)
        name = name.substr(0, name.size() - 6) + " Vireo";
    return name;
}

std::string NewModuleName(int32_t moduleType)
{
    // An empty result marks the type as one that cannot be added. ParseModuleKey and AddIOModule
    // both use it as that test.
    switch (moduleType) {
    case PlainModuleType: case SounderBoardModuleType: case RelayBoardModuleType: case ZoneBoardModuleType:
    case Mimic8ModuleType: case Mimic16ModuleType: return IOTemplateOf(moduleType).ModuleName;
    case RepeaterModuleType: return "Caddel Repeater";
    default: return {};
    }
}

std::optional<PanelKey> ParsePanelKey(const std::string& key)
{
    // Layout: index 1 is the panel kind letter and index 2 the protocol letter. For a protocol
    // with loops, index 3 is the loop count '1' to '8'. An optional Vireo suffix may end the key.
    // Example: a 5-character key with loop digit '2' and the suffix gives Loops 2 and Vireo true.
    if (key.size() < 3 || key.size() > 5 || key[1] != KindLetter::Panel)
        return std::nullopt;
    PanelKey parsed;
    parsed.Letter = key[2];
    const PanelProtocol* protocol = FindPanelProtocol(parsed.Letter);
    if (!protocol)
        return std::nullopt;
    std::size_t next = 3;
    if (protocol->HasLoops) {
        if (key.size() < 4 || key[3] < '1' || key[3] > '8')
            return std::nullopt;
        parsed.Loops = key[3] - '0';
        next = 4;
    }
    // Exactly one character may follow the fixed part, and it must be the suffix. Any other length
    // is rejected.
    if (key.size() == next + 1) {
        if (key[next] != KindLetter::VireoSuffix)
            return std::nullopt;
        parsed.Vireo = true;
    } else if (key.size() != next) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<int32_t> ParseModuleKey(const std::string& key)
{
    if (!IsPaletteKeyOf(key, KindLetter::IOModule))
        return std::nullopt;
    const std::optional<int32_t> type = ParseDecimalInt32(key.substr(2));
    // The length test comes after parsing, so the type can have at most two digits, starting at
    // index 2.
    if (!type || NewModuleName(*type).empty() || key.size() > 4)
        return std::nullopt;
    return type;
}

std::optional<DeviceKey> ParseDeviceKey(const std::string& key)
{
    // The type digits start at index 3, so there are one to three of them. Each must be 0 to 9
    // before ParseDecimalInt32 is called, which rejects signs and spaces.
    if (key.size() < 4 || key.size() > 6 || !IsPaletteKeyOf(key, KindLetter::Device))
        return std::nullopt;
    const std::string digits = key.substr(3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::optional<int32_t> type = ParseDecimalInt32(digits);
    if (!type || !HasDeviceTemplate(*type))
        return std::nullopt;
    const char letter = key[2];
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    // Devices are accepted only for protocols that have loops. The letter here is the device
    // family's, not the target loop's; PlaceDevice compares the two later.
    if (!protocol || !protocol->HasLoops)
        return std::nullopt;
    return DeviceKey{letter, *type};
}

// ---- ItemAdder ----------------------------------------------------------------------------

ItemAdder::ItemAdder(TNetwork& network, Navigator& navigator, ModelHost& host)
    : m_network(network), m_navigator(navigator), m_host(host)
{
}

void ItemAdder::memoryError()
{
    // A caller-supplied handler takes precedence; otherwise the host shows a plain error message.
    if (ShowMemoryError)
        ShowMemoryError();
    else
        m_host.showMessage(MessageKind::Error, "Out of memory.");
}

bool ItemAdder::UsesExtendedTones(int32_t panel)
{
    // A missing panel counts as not using extended tones, so tonesRefuse lets the device through.
    const std::optional<NodeRecord> record = m_network.Nodes->at(panel);
    return record && corvex::UsesExtendedTones(*record);
}

bool ItemAdder::AddPanel(const std::string& key, bool vireo, bool option)
{
    // A key whose first character is a space has its first two characters replaced by the panel
    // palette prefix before parsing, so both key forms reach ParsePanelKey in one shape.
    const std::optional<PanelKey> parsed = ParsePanelKey(key.size() >= 3 && key[0] == ' ' ? PaletteKey(KindLetter::Panel) + key.substr(2) : key);
    if (!parsed)
        return false;
    // The network kind may rule out a panel family. The refusal text is shown as is, and nothing
    // is added.
    if (const std::string refusal = PanelFamilyRefusal(m_network.Kind(), parsed->Letter); !refusal.empty()) {
        m_host.showMessage(MessageKind::Information, refusal);
        return false;
    }
    TNetNode& nodes = *m_network.Nodes;
    const std::vector<std::string> free = FreePanelNumbers(nodes);
    if (free.empty()) {
        m_host.showMessage(MessageKind::Information,
                           "Unable to add Panel. The maximum number of panels are already in use");
        return false;
    }
    // Takes the first entry of FreePanelNumbers as the new panel's network address.
    const int32_t number = std::stoi(free.front());
    const std::string letter(1, parsed->Letter);
    const std::optional<int32_t> added =
        m_network.AddNode(DefaultPanelName(parsed->Letter, vireo), letter, vireo, option);
    if (!added) {
        memoryError();
        return false;
    }
    const int32_t panel = *added;
    const char protocol = parsed->Letter;
    const int16_t loopCount = static_cast<int16_t>(parsed->Loops);
    // Address, protocol and loop count are written together in one update after AddNode has
    // created the record.
    const bool placed = nodes.UpdateNode(panel, [&](RecordBuffer& bytes) {
        NodeSetters::SetNetworkAddress(bytes, static_cast<int16_t>(number));
        NodeSetters::SetProtocol(bytes, protocol);
        NodeSetters::SetLoopCountField(bytes, loopCount);
    });
    if (!placed) {
        // Never left at another panel's address: the half-made panel goes again.
        m_network.DeleteNode(panel);
        memoryError();
        return false;
    }
    Modified = true;

    // The panel node goes under the navigator root even if some of the loops below fail to be
    // added.
    NavigatorNode* panelNode = m_navigator.AddPanelNode(m_navigator.Root(), panel);
    const bool single = m_network.SinglePanelProject();
    // Loops get indexes 0 to Loops-1. A single-panel project names each one plain "Loop";
    // otherwise they are "Loop 1", "Loop 2" and so on. A failed loop add is skipped without a
    // message.
    for (int32_t n = 1; n <= parsed->Loops; ++n) {
        const std::string name = single ? "Loop" : "Loop " + std::to_string(n);
        const std::optional<int32_t> added = nodes.Loops->Add(panel, name, n - 1, letter);
        if (added && panelNode)
            m_navigator.AddLoopNode(panelNode, *added, false);
    }
    return true;
}

bool ItemAdder::CanAddIOModuleType(int32_t panel, int32_t moduleType)
{
    // Only the 16-channel Mimic has a prerequisite: an 8-channel Mimic must already be on the
    // panel.
    if (moduleType != Mimic16ModuleType)
        return true;
    if (panelModules(*m_network.Nodes->Modules, panel).hasMimic8)
        return true;
    m_host.showMessage(MessageKind::Plain, "An 8 channel Mimic must be added first before adding this module");
    return false;
}

bool ItemAdder::AddIOModule(int32_t panel, int32_t moduleType, NavigatorNode* panelNode)
{
    TNetNode& nodes = *m_network.Nodes;
    const std::optional<NodeRecord> record = nodes.at(panel);
    if (NewModuleName(moduleType).empty() || !record)
        return false;
    if (!CanAddIOModuleType(panel, moduleType))
        return false;
    // Display-only panels take no I/O modules; they are refused without a message.
    if (ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly))
        return false;
    const PanelModules present = panelModules(*nodes.Modules, panel);
    int32_t address = 0;
    // Picks the lowest address from 1 to MaxModulesPerPanel that no live module holds; 0 means
    // every address is taken.
    for (int32_t a = 1; a <= MaxModulesPerPanel && address == 0; ++a)
        if (!present.addresses.count(a))
            address = a;
    if (address == 0)
        return false;
    // A repeater whose lowest free address is above MaxCaddelRepeaters is held to
    // MaxCaddelRepeaters modules in total; every other case uses the full per-panel limit.
    const int32_t limit =
        moduleType == RepeaterModuleType && address > MaxCaddelRepeaters ? MaxCaddelRepeaters : MaxModulesPerPanel;
    if (present.count >= limit) {
        m_host.showMessage(MessageKind::Information,
                           "A maximum of  " + std::to_string(limit) + " I/O Modules allowed per panel." + "\r"
                               + "Device address out of range. Should be between (1 - " + " 15)");
        return false;
    }
    // A second cap that counts repeaters alone, whatever their addresses.
    if (moduleType == RepeaterModuleType && present.caddel >= MaxCaddelRepeaters) {
        m_host.showMessage(MessageKind::Warning,
                           "A Maximum of " + std::to_string(MaxCaddelRepeaters) + " is allowed per panel.");
        return false;
    }
    // A plain module in a single-panel project is added with the unnamed flag set. Every other
    // module keeps its template name.
    const bool unnamed = moduleType == PlainModuleType && m_network.SinglePanelProject();
    const std::optional<int32_t> module = nodes.AddIOModule(panel, NewModuleName(moduleType), unnamed, moduleType, address);
    if (!module)
        return false;
    // The module's channels come from the template for its type, which is why AddIOModule needs
    // the type and not only the module record.
    nodes.Modules->Channels->ApplyModuleTemplate(*module, moduleType);
    if (panelNode)
        m_navigator.AddIOModuleNode(panelNode, *module);
    Modified = true;
    return true;
}

bool ItemAdder::NewIOModule(int32_t panel, NavigatorNode* panelNode, IOBoardDialogOps& dialog)
{
    TNetNode& nodes = *m_network.Nodes;
    const std::optional<NodeRecord> record = nodes.at(panel);
    if (!record)
        return false;
    // Both the stored count on the panel record and the count of live modules are checked, and
    // either one reaching the limit stops the dialog from opening.
    if (record->GetIOModuleCount() >= MaxModulesPerPanel
        || panelModules(*nodes.Modules, panel).count >= MaxModulesPerPanel) {
        m_host.showMessage(MessageKind::Information,
                           std::to_string(MaxModulesPerPanel) + " I/O Modules allowed per panel.");
        return false;
    }
    dialog.SetDefaults();
    TIOModule& modules = *nodes.Modules;
    // Addresses used by existing modules are removed from the dialog's choices before it is shown.
    for (const int32_t n : modules.OfNode(panel))
        if (const std::optional<IOModuleRecord> module = modules.at(n))
            dialog.RemoveAvailableAddress(module->GetIOAddress(), module->GetModuleType());
    if (!dialog.Execute())
        return false;
    const std::string name = dialog.GetName().substr(0, IOModField::NameCapacity);
    const int32_t address = dialog.GetAddress();
    const int32_t moduleType = dialog.GetModuleType();
    // The panel is touched and Modified set as soon as the dialog is accepted, before the choice
    // is validated, so a refused choice still leaves the project marked changed.
    nodes.Touch(panel);
    Modified = true;
    // The dialog's address and type are checked again against freshly read modules, so an address
    // taken while the dialog was open is caught here.
    const PanelModules present = panelModules(modules, panel);
    if (address < 1 || address > MaxModulesPerPanel || present.addresses.count(address)
        || moduleType < 1 || moduleType > IOModuleTypeMax)
        return false;
    if (!CanAddIOModuleType(panel, moduleType))
        return false;
    if (present.caddel >= MaxCaddelRepeaters) {
        m_host.showMessage(MessageKind::Warning,
                           "A Maximum of " + std::to_string(MaxCaddelRepeaters) + " is allowed per panel.");
        return false;
    }
    const std::optional<int32_t> module = nodes.AddIOModule(panel, name, false, moduleType, address);
    if (!module) {
        memoryError();
        return false;
    }
    modules.Channels->ApplyModuleTemplate(*module, moduleType);
    if (panelNode)
        m_navigator.AddIOModuleNode(panelNode, *module);
    return true;
}

bool ItemAdder::AddModem(int32_t panel, NavigatorNode* panelNode)
{
    TNetNode& nodes = *m_network.Nodes;
    std::optional<NodeRecord> record = nodes.at(panel);
    // Refused for display-only panels, and when a modem is already fitted, so a panel carries one
    // modem at most.
    if (!record || ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly)
        || record->GetModemFitted() != 0)
        return false;
    // The flag is set on a local copy, and the navigator node is added only once Write has stored
    // it.
    NodeSetters::SetModemFitted(record->Edit(), 1);
    if (!nodes.Write(panel, *record))
        return false;
    if (panelNode)
        m_navigator.AddModemNode(panelNode, panel);
    Modified = true;
    return true;
}

// ---- Devices ------------------------------------------------------------------------------

std::optional<ItemAdder::LoopPlace> ItemAdder::readLoop(int32_t loop) const
{
    // Resolves a loop to its panel and that panel's identity. A deleted or missing loop, or a
    // panel with no identity, gives nullopt. The LoopPlace holds copies taken at the moment of the
    // call.
    const TNetNode& nodes = *m_network.Nodes;
    const std::optional<LoopRecord> loopRecord = nodes.Loops->at(loop);
    if (!loopRecord || loopRecord->IsDeleted())
        return std::nullopt;
    const int32_t panel = loopRecord->GetNodeNumber();
    const std::optional<NodeIdentityRecord> node = nodes.IdentityAt(panel);
    if (!node)
        return std::nullopt;
    return LoopPlace{panel, node->GetProtocol(), *loopRecord, *node};
}

bool ItemAdder::tonesRefuse(int32_t panel, int32_t type)
{
    // Refuses only sounder types with restricted tones on panels that use extended tones, and
    // shows the tones warning when it does.
    if (!InTypeSet(TypeSet::RestrictedToneSounder, type))
        return false;
    if (!UsesExtendedTones(panel))
        return false;
    m_host.showMessage(MessageKind::Warning, TonesWarning);
    return true;
}

int32_t ItemAdder::offerHosts(int32_t loop, int32_t type, HostDialogOps& hosts)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    // In a Zephra project a host is offered only when its sounder fits on the loop.
    const std::optional<LoopRecord> loopRecord = m_network.Nodes->Loops->at(loop);
    const PanelProtocol* protocol = loopRecord ? FindPanelProtocol(loopRecord->GetProtocol()) : nullptr;
    // Outside Zephra projects there is no cap on host addresses. In a Zephra project whose loop
    // protocol is unknown the cap is 0, which leaves out every host with a positive address.
    const int32_t highestHost = !m_network.ZephraProject() ? INT32_MAX : protocol ? HighestHostAddress(*protocol) : 0;
    // Collects candidates first and fills the dialog afterwards. A host's zone and location text
    // come from its first sub-device, or stay 0 and empty when it has none.
    struct Candidate {
        int32_t hostType, record, zone, address;
        std::string text;
    };
    std::vector<Candidate> candidates;
    for (const int32_t n : devices.onLoop(loop)) {
        const std::optional<DeviceRef> device = devices.at(n);
        if (!device)
            continue;
        const int32_t hostType = device->GetCatalogType();
        // A device that already carries a base sounder, or whose type cannot carry this one, is
        // never offered.
        if (device->GetHasBaseSounder() || !CanCarryBaseSounder(type, hostType))
            continue;
        if (device->GetAddress() > highestHost)
            continue;
        candidates.push_back({hostType, n, 0, device->GetAddress(), {}});
    }
    hosts.ClearCandidates();
    for (Candidate& c : candidates) {
        const std::optional<DeviceRef> host = devices.at(c.record);
        if (const std::optional<SubDeviceRef> point = host ? subDevices.at(host->GetFirstSubDevice()) : std::nullopt) {
            c.zone = point->GetZone();
            c.text = point->GetLocationText();
        }
        hosts.AddCandidate(type, c.hostType, c.record, c.text, c.zone, GetDeviceTemplate(c.hostType).Name, c.address);
    }
    // The number of hosts offered. Callers treat 0 as having no host to offer.
    return static_cast<int32_t>(candidates.size());
}

bool ItemAdder::addressFree(int32_t loop, int32_t address)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    for (const int32_t n : devices.onLoop(loop)) {
        const std::optional<DeviceRef> device = devices.at(n);
        if (device && device->GetAddress() == address)
            return false;
    }
    return true;
}

// Returns the lowest unused address in from..to inclusive, or 0 when all are used or the range is
// empty. Example: with 64 and 65 used, a search over 64..126 returns 66.
int32_t ItemAdder::lowestFreeAddress(int32_t loop, int32_t from, int32_t to)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    std::set<int32_t> used;
    for (const int32_t n : devices.onLoop(loop))
        if (const std::optional<DeviceRef> device = devices.at(n))
            used.insert(device->GetAddress());
    for (int32_t a = from; a <= to; ++a)
        if (!used.count(a))
            return a;
    return 0;
}

bool ItemAdder::IsBaseSounderAddressFree(int32_t loop, int32_t panelNumber, int32_t loopNumber, int32_t address)
{
    // Outside Zephra projects no address is ever reported taken here; the caller's own range and
    // address checks still apply.
    if (!m_network.ZephraProject())
        return true;
    if (!addressFree(loop, address))
        return false;
    // Also counts sounders recorded in m_deviceItems under the same displayed panel number, loop
    // number and address.
    return std::none_of(m_deviceItems.begin(), m_deviceItems.end(), [&](const TDeviceItem& item) {
        return item.PanelNumber == panelNumber && item.LoopNumber == loopNumber && item.Address == address;
    });
}

bool ItemAdder::sounderAddressTaken(char letter, int32_t loop, int32_t panelNumber, int32_t loopNumber,
                                    int32_t hostAddress)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    // Only protocols flagged SounderAddressChecked test the sounder's address, which is the host
    // address plus BaseSounderOffset.
    return protocol && protocol->SounderAddressChecked
           && !IsBaseSounderAddressFree(loop, panelNumber, loopNumber, hostAddress + protocol->BaseSounderOffset);
}

NavigatorNode* ItemAdder::loadedLoopNode(NavigatorNode* loopNode)
{
    // The loop's children are loaded before any node is added under it. The same pointer is
    // returned, so the call can wrap an argument.
    if (loopNode)
        m_navigator.LoadLoop(*loopNode);
    return loopNode;
}

void ItemAdder::rebuildHostNode(NavigatorNode* loopNode, int32_t host)
{
    if (!loopNode)
        return;
    // The host's node is removed by key and added again, so it is rebuilt from the host record as
    // it now stands, base sounder included.
    const std::string key = MakeItemKey(KindLetter::Device, host);
    m_navigator.Tree().RemoveChildByKey(loopNode, key);
    m_navigator.AddDeviceNode(loopNode, host);
}

bool ItemAdder::radioAllows(int32_t panel, int32_t loop, char letter, int32_t type)
{
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    // A protocol without a RadioCapacity rule allows every device.
    if (!protocol || !protocol->RadioCapacity)
        return true;
    TLoopRules rules(*m_network.Nodes, m_host);
    // RadioCapacity points to a TLoopRules member function, which decides for this panel, loop and
    // type.
    return (rules.*protocol->RadioCapacity)(panel, loop, type);
}

bool ItemAdder::sounderOverloaded(int32_t loop)
{
    TLoopRules rules(*m_network.Nodes, m_host);
    // A missing loop counts as not overloaded.
    if (!m_network.Nodes->Loops->at(loop))
        return false;
    // Overloaded means the loop's sounder current is more than 100 percent of its allowed load.
    return rules.SounderLoadPercent(rules.LoopSounderCurrent(loop, true)) > 100.0f;
}

bool ItemAdder::PlaceBaseSounder(int32_t host, int32_t type, NavigatorNode* loopNode)
{
    TNetNode& nodes = *m_network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const std::optional<DeviceRef> hostBefore = devices.at(host);
    if (!hostBefore)
        return false;
    const int32_t loop = hostBefore->GetLoopRecord();
    const std::optional<LoopPlace> place = readLoop(loop);
    if (!place)
        return false;
    const int32_t panel = place->Panel;
    const char letter = place->Letter;
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
    const std::optional<NodeRecord> settings = m_network.Nodes->at(panel);
    // A negative stored point count is treated as 0. The sounder needs its template's Points on
    // top of the points already used, within the network's PointLimit.
    const int32_t inUse = settings ? std::max<int32_t>(settings->GetPointsInUse(), 0) : 0;
    if (inUse + tmpl.Points > m_network.Nodes->PointLimit()) {
        m_host.showMessage(MessageKind::Information, "There are Not enough free Sub Addresses on this Loop");
        return false;
    }
    const std::optional<DeviceRecord> hostRecord = CopyOf(devices.at(host));
    // The host is read again and must still be able to carry this type and be free of a sounder.
    if (!hostRecord || !CanCarryBaseSounder(type, hostRecord->GetCatalogType()) || hostRecord->GetHasBaseSounder())
        return false;
    const int32_t hostAddress = hostRecord->GetAddress();
    const std::optional<SubDeviceRef> hostPoint = subDevices.at(hostRecord->GetFirstSubDevice());
    // The sounder takes its host's zone, or zone 1 when the host has no first sub-device.
    const int32_t zone = hostPoint ? hostPoint->GetZone() : 1;
    const int32_t address = hostAddress + sounderOffset(letter);
    if (m_network.ZephraProject() && address > MaxBaseSounderAddress(letter)) {
        m_host.showMessage(MessageKind::Information, "Device address out of range. Should be between (1 -  "
                                                         + std::to_string(MaxBaseSounderAddress(letter)) + ")");
        return false;
    }
    // The sounder may sit up to one offset past the loop's highest device address, but never on an
    // address already held.
    if (address > place->Loop.MaxAddress() + sounderOffset(letter) || !addressFree(loop, address)) {
        m_host.showMessage(MessageKind::Plain, SounderAddressTakenText);
        return false;
    }
    const std::optional<int32_t> added =
        nodes.AddDevice(panel, loop, type, address, 1, "Attached to address " + threeDigits(hostAddress));
    if (!added) {
        memoryError();
        return false;
    }
    const int32_t sounder = *added;
    TLoopRules rules(nodes, m_host);
    // The loop's sounder current is adjusted only after the device exists, because the adjustment
    // needs its record number.
    rules.AdjustLoopSounderCurrent(loop, sounder, true);
    if (const std::optional<DeviceRef> sounderRecord = devices.at(sounder)) {
        // The sub-device text is rewritten without zero padding and cut to 40 characters. For host
        // 7, AddDevice stores "Attached to address 007" and this step then writes "Attached to
        // address 7".
        const std::string text = ("Attached to address " + std::to_string(hostAddress)).substr(0, 40);
        subDevices.UpdateSubDevice(sounderRecord->GetFirstSubDevice(), [&](RecordBuffer& bytes) {
            SubDeviceSetters::SetZone(bytes, static_cast<int16_t>(zone));
            SubDeviceSetters::SetLocationText(bytes, text);
        });
    }
    // The host is marked only once its sounder exists.
    devices.UpdateDevice(host, [&](RecordBuffer& bytes) {
        DeviceSetters::SetHasBaseSounder(bytes, true);
        DeviceSetters::SetBaseSounderIndex(bytes, static_cast<uint16_t>(sounder));
    });
    rebuildHostNode(loadedLoopNode(loopNode), host);
    Modified = true;
    return true;
}

// A base sounder dropped on a loop: on each host the user ticks among the loop's devices that
// can carry it. False when none could be offered or the user cancelled.
bool ItemAdder::placeBaseSounders(const LoopPlace& place, int32_t loop, int32_t type, HostDialogOps& hosts,
                                  NavigatorNode* loopNode)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    // The stored device count and the live list must both show at least one device before any host
    // is looked for.
    if (place.Loop.GetDeviceCount() <= 0 || devices.onLoop(loop).empty()) {
        m_host.showMessage(MessageKind::Information, NoSensorsText);
        return false;
    }
    if (offerHosts(loop, type, hosts) == 0) {
        m_host.showMessage(MessageKind::Information, NoSensorsText);
        return false;
    }
    if (IsBaseSounder(type) && tonesRefuse(place.Panel, type))
        return false;
    if (!hosts.Execute())
        return false;
    for (const int32_t host : hosts.GetCheckedHosts()) {
        // The loop and each host are read again on every pass, because placing an earlier sounder
        // changes the records. A host that has left this loop is skipped.
        const std::optional<LoopPlace> now = readLoop(loop);
        const std::optional<DeviceRecord> hostRecord = CopyOf(devices.at(host));
        if (!now || !hostRecord || hostRecord->GetLoopRecord() != loop)
            continue;
        const int32_t hostAddress = hostRecord->GetAddress();
        if (hostTooHigh(place.Letter, hostRecord->GetCatalogType(), hostAddress)) {
            m_host.showMessage(MessageKind::Plain, HostTooHighText);
            continue;
        }
        const int32_t panelNumber = now->Node.GetNetworkAddress();
        // The panel and loop numbers are the displayed ones, the same keys that
        // IsBaseSounderAddressFree compares with m_deviceItems.
        const auto loopNumber = static_cast<int32_t>(DisplayLoopNumber(now->Loop.GetLoopNumber(), now->Node.GetFirstLoopNumber()));
        if (sounderAddressTaken(place.Letter, loop, panelNumber, loopNumber, hostAddress)) {
            m_host.showMessage(MessageKind::Plain, SounderAddressTakenText);
            continue;
        }
        // Only a sounder that was placed is recorded, at the host address plus this letter's
        // offset.
        if (PlaceBaseSounder(host, type, loopNode))
            m_deviceItems.push_back({panelNumber, loopNumber, hostAddress + sounderOffset(place.Letter)});
    }
    // True once the user has confirmed the dialog, even if every checked host was skipped.
    return true;
}

bool ItemAdder::PlaceDevice(int32_t loop, const std::string& key, NavigatorNode* loopNode, bool droppedOnDevice,
                            HostDialogOps* hosts)
{
    // Cleared on every call, so after a batch it reflects only the last device placed.
    SounderOverload = false;
    const std::optional<DeviceKey> parsed = ParseDeviceKey(key);
    const std::optional<LoopPlace> place = parsed ? readLoop(loop) : std::nullopt;
    if (!place)
        return false;
    const int32_t panel = place->Panel;
    const char letter = place->Letter;
    TNetNode& nodes = *m_network.Nodes;
    TLoop& loops = *nodes.Loops;
    const int32_t type = parsed->Type;
    // Base sounders are tone-checked later, after the host list has been built.
    if (!IsBaseSounder(type) && tonesRefuse(panel, type))
        return false;

    if (IsBaseSounderAux(type, false))
        return hosts && placeBaseSounders(*place, loop, type, *hosts, loopNode);

    // The device family must suit the loop's protocol, and a drop onto an existing device adds
    // nothing here.
    if (!LoopTakesDevicesOf(letter, parsed->Letter, m_network.ZephraProject()) || droppedOnDevice)
        return false;
    const PanelProtocol* protocol = FindPanelProtocol(letter);
    // The search runs up to the lower of the protocol's and the loop's highest address. Example:
    // 126 against a loop limit of 99 searches 1..99.
    const int32_t highest = std::min(protocol ? protocol->MaxLoopAddress : 0, place->Loop.MaxAddress());
    int32_t address = lowestFreeAddress(loop, 1, highest);
    if (address == 0) {
        m_host.showMessage(MessageKind::Information, "There are No Free Addresses on this Loop");
        return false;
    }
    const std::optional<NodeRecord> panelRecord = nodes.at(panel);
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
    if (!panelRecord || std::max<int32_t>(panelRecord->GetPointsInUse(), 0) + tmpl.Points > m_network.Nodes->PointLimit()) {
        m_host.showMessage(MessageKind::Information,
                           "There are Not enough Free Sub Addresses on this Loop to add that Device");
        return false;
    }
    if (InTypeSet(TypeSet::XplorerLowAddress, type) && address > 63) {
        m_host.showMessage(MessageKind::Error, "Can not Add that Type of Device to Address 64 or above");
        return false;
    }
    // These types skip the first free address and take the lowest free one from 64 up to 126, or
    // up to the loop's highest if that is lower.
    if (InTypeSet(TypeSet::XplorerHighAddress, type)) {
        address = lowestFreeAddress(loop, 64, std::min(126, highest));
        if (address == 0) {
            m_host.showMessage(MessageKind::Error, "Can not Add that Type of Device to Address 63 or below");
            return false;
        }
    }
    if (!radioAllows(panel, loop, letter, type))
        return false;
    const std::optional<LoopRecord> before = loops.at(loop);
    // Read before the add, so the loop's image switches only when this device is the loop's first.
    const bool firstDevice = before && before->GetDeviceCount() <= 0;
    const std::optional<int32_t> added = nodes.AddDevice(panel, loop, type, address, 1, "");
    if (!added) {
        memoryError();
        return false;
    }
    const int32_t device = *added;
    if (NavigatorNode* node = loadedLoopNode(loopNode)) {
        m_navigator.AddDeviceNode(node, device);
        if (firstDevice)
            m_navigator.Tree().SetImage(*node, LoopWithDevicesImage);
    }
    // Only load-checked sounder types test the loop's current. On overload the device stays in
    // place, the loop image changes and SounderOverload is set.
    if (InTypeSet(TypeSet::LoadCheckedSounder, type) && sounderOverloaded(loop)) {
        SounderOverload = true;
        if (loopNode)
            m_navigator.Tree().SetImage(*loopNode, OverloadedLoopImage);
        m_host.showMessage(MessageKind::Warning, SounderCurrentWarning);
    }
    Modified = true;
    return true;
}

int32_t ItemAdder::PlaceDevices(int32_t loop, const std::string& key, NavigatorNode* loopNode, bool droppedOnDevice,
                                int32_t count, HostDialogOps* hosts)
{
    const std::optional<DeviceKey> parsed = ParseDeviceKey(key);
    if (!parsed)
        return 0;
    // A base sounder places at most once per call, since each placement opens the host dialog
    // itself.
    if (IsBaseSounderAux(parsed->Type, false))
        count = 1;
    int32_t placed = 0;
    // Stops at the first failure and returns the number actually placed.
    while (placed < count && PlaceDevice(loop, key, loopNode, droppedOnDevice, hosts))
        ++placed;
    return placed;
}

bool ItemAdder::AddDevice(int32_t loop, NavigatorNode* loopNode, DeviceDialogOps& dialog, HostDialogOps& hosts)
{
    const std::optional<LoopPlace> place = readLoop(loop);
    if (!place)
        return false;
    const int32_t maxDevices = place->Loop.MaxDevices();
    if (place->Loop.GetDeviceCount() >= maxDevices) {
        m_host.showMessage(MessageKind::Information,
                           "Can not add device. The maximum number of addresses are in use for this loop");
        return false;
    }
    // Free addresses are taken once, before the dialog; checkPlacement accepts only addresses from
    // this snapshot.
    DeviceTurn turn{place->Panel, loop, place->Letter, -1, false, FreeLoopAddresses(*m_network.Nodes, loop)};
    const PanelProtocol* protocol = FindPanelProtocol(turn.Letter);
    // Protocols without loops fall back to a quantity limit of 240.
    const int32_t maxQuantity = protocol && protocol->HasLoops ? protocol->MaxLoopAddress : 240;
    const std::optional<int32_t> type = askDeviceType(turn, dialog, maxQuantity);
    if (!type)
        return false;
    turn.Type = *type;
    turn.BaseSounder = IsBaseSounderAux(turn.Type, false);

    std::vector<DevicePlacement> run;
    if (turn.BaseSounder) {
        if (!baseSounderRun(turn, hosts, run))
            return false;
    } else {
        // The quantity is clamped to 1..maxQuantity and the addresses run on from the chosen one.
        // Example: address 10 and quantity 3 give 10, 11 and 12.
        const int32_t quantity = std::clamp(dialog.GetQuantity(), 1, maxQuantity);
        const int32_t zone = dialog.GetZone();
        const std::string text = dialog.GetLocationText();
        int32_t address = dialog.GetAddress();
        for (int32_t i = 0; i < quantity; ++i)
            run.push_back({address++, zone, -1, text});
    }

    bool refused = false;
    // Skip leaves one placement out and goes on; Refuse, or a store that fails, ends the whole run
    // at that point.
    for (const DevicePlacement& placement : run) {
        const PlaceStep step = checkPlacement(turn, placement);
        if (step == PlaceStep::Skip)
            continue;
        if (step == PlaceStep::Refuse || !storePlacement(turn, placement, loopNode)) {
            refused = true;
            break;
        }
    }
    if (loopNode)
        m_navigator.Tree().SortBelow(*loopNode);
    const std::optional<LoopRecord> now = m_network.Nodes->Loops->at(loop);
    // False when a placement was refused or the loop is now full, which ends the repeat loop in
    // NewDevice. Otherwise the dialog opens again.
    return !refused && !(now && now->GetDeviceCount() >= maxDevices);
}

std::optional<int32_t> ItemAdder::askDeviceType(const DeviceTurn& turn, DeviceDialogOps& dialog, int32_t maxQuantity)
{
    dialog.SetProtocol(turn.Letter);
    dialog.SetAddressList(turn.FreeAddresses);
    dialog.SetLocationList(m_network.RecentTexts);
    dialog.SetAddMode(true);
    std::vector<std::string> quantities;
    // The dialog offers quantities 1 to maxQuantity as decimal strings.
    for (int32_t q = 1; q <= maxQuantity; ++q)
        quantities.push_back(std::to_string(q));
    dialog.SetQuantityList(quantities);
    if (!dialog.Execute())
        return std::nullopt;
    // A stamp that cannot be written here is stamped again, and reported, by the Save.
    (void)m_network.Nodes->Touch(turn.Panel);
    // Set once the dialog is accepted, even if the chosen type is rejected below.
    Modified = true;
    const int32_t type = dialog.GetSelectedDeviceType();
    // An unknown type, or one refused for its tones, gives nullopt and the caller adds nothing.
    if (!HasDeviceTemplate(type))
        return std::nullopt;
    if (!IsBaseSounder(type) && tonesRefuse(turn.Panel, type))
        return std::nullopt;
    return type;
}

bool ItemAdder::baseSounderRun(const DeviceTurn& turn, HostDialogOps& hosts, std::vector<DevicePlacement>& run)
{
    TDevice& devices = *m_network.Nodes->Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const int32_t loop = turn.Loop;
    const std::optional<LoopPlace> now = readLoop(loop);
    // Same precondition as placeBaseSounders: the loop needs at least one device.
    if (!now || now->Loop.GetDeviceCount() <= 0 || devices.onLoop(loop).empty()) {
        m_host.showMessage(MessageKind::Information, NoSensorsText);
        return false;
    }
    if (offerHosts(loop, turn.Type, hosts) == 0) {
        m_host.showMessage(MessageKind::Information,
                           "Can not add Base Sounder.\rThere are no devices available to host a Base Sounder");
        return false;
    }
    if (IsBaseSounder(turn.Type) && tonesRefuse(turn.Panel, turn.Type))
        return false;
    // Cancel (or Escape) of the hosts places nothing and goes back to the device window beneath:
    // one Escape closes one window.
    if (!hosts.Execute())
        return true;
    // The loop is read again after the dialog, so the displayed panel and loop numbers reflect the
    // state at that point.
    const std::optional<LoopPlace> chosen = readLoop(loop);
    if (!chosen)
        return false;
    (void)m_network.Nodes->Touch(turn.Panel);
    const int32_t panelNumber = chosen->Node.GetNetworkAddress();
    const auto loopNumber =
        static_cast<int32_t>(DisplayLoopNumber(chosen->Loop.GetLoopNumber(), chosen->Node.GetFirstLoopNumber()));
    for (const int32_t host : hosts.GetCheckedHosts()) {
        const std::optional<DeviceRef> device = devices.at(host);
        // Hosts that have left the loop or already carry a sounder are passed over without a
        // message.
        if (!device || device->GetLoopRecord() != loop || device->GetHasBaseSounder())
            continue;
        const int32_t hostAddress = device->GetAddress();
        if (hostTooHigh(turn.Letter, device->GetCatalogType(), hostAddress)) {
            m_host.showMessage(MessageKind::Plain, HostTooHighText);
            continue;
        }
        if (sounderAddressTaken(turn.Letter, loop, panelNumber, loopNumber, hostAddress)) {
            m_host.showMessage(MessageKind::Plain, SounderAddressTakenText);
            continue;
        }
        const std::optional<SubDeviceRef> first = subDevices.at(device->GetFirstSubDevice());
        const int32_t zone = first ? first->GetZone() : 1;
        // Each entry keeps its host's record number, so storePlacement can mark that host once the
        // sounder is written.
        run.push_back({hostAddress + sounderOffset(turn.Letter), zone, host,
                       "Attached to address " + threeDigits(hostAddress)});
    }
    return true;
}

ItemAdder::PlaceStep ItemAdder::checkPlacement(const DeviceTurn& turn, const DevicePlacement& place)
{
    const std::optional<NodeRecord> panelNow = m_network.Nodes->at(turn.Panel);
    if (!panelNow)
        return PlaceStep::Refuse;
    const int32_t limit = m_network.Nodes->PointLimit();
    const RDeviceTemplateV2 tmpl = GetDeviceTemplate(turn.Type);
    // A negative stored count is treated as 0. The message shows the free sub addresses as limit
    // minus used.
    const int32_t used = std::max<int32_t>(panelNow->GetPointsInUse(), 0);
    if (used + tmpl.Points > limit) {
        m_host.showMessage(MessageKind::Information,
                           "Can not add Device.\rThe device you have selected requires " + std::to_string(tmpl.Points)
                               + " Sub Addresses." + "\r" + "This Panel has " + std::to_string(limit - used)
                               + " Sub Addresses free.");
        return PlaceStep::Refuse;
    }
    if (!turn.BaseSounder) {
        const std::string text = std::to_string(place.address);
        // An ordinary device's address must be in the snapshot taken before the dialog and still
        // unused on the loop. Either failure refuses the placement and ends the run.
        if (std::find(turn.FreeAddresses.begin(), turn.FreeAddresses.end(), text) == turn.FreeAddresses.end()
            || !addressFree(turn.Loop, place.address))
            return PlaceStep::Refuse;
    } else if (!addressFree(turn.Loop, place.address) || place.address > 255) {
        m_host.showMessage(MessageKind::Plain, SounderAddressTakenText);
        return PlaceStep::Skip;
    }
    if (InTypeSet(TypeSet::XplorerLowAddress, turn.Type) && place.address > 63) {
        m_host.showMessage(MessageKind::Error, "Cannot Add that Type of Device to Address 64 or above");
        return PlaceStep::Refuse;
    }
    if (InTypeSet(TypeSet::XplorerHighAddress, turn.Type) && place.address < 64) {
        m_host.showMessage(MessageKind::Error, "Cannot Add that Type of Device to Address 63 or below");
        return PlaceStep::Refuse;
    }
    // A refusal by the radio rule skips only this placement.
    if (!radioAllows(turn.Panel, turn.Loop, turn.Letter, turn.Type))
        return PlaceStep::Skip;
    return PlaceStep::Place;
}

bool ItemAdder::storePlacement(const DeviceTurn& turn, const DevicePlacement& place, NavigatorNode* loopNode)
{
    TNetNode& nodes = *m_network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    const int32_t loop = turn.Loop;
    const std::optional<LoopRecord> loopNow = nodes.Loops->at(loop);
    // Read before the add, so the loop image switches only for the loop's first device.
    const bool firstDevice = loopNow && loopNow->GetDeviceCount() <= 0;
    if (!nodes.AddDevice(turn.Panel, loop, turn.Type, place.address, place.zone, place.text)) {
        memoryError();
        return false;
    }
    // The new device's record number is read as the last record index; AddDevice's own result is
    // used only to tell success from failure.
    const int32_t device = devices.RecordCount() - 1;
    if (turn.BaseSounder) {
        TLoopRules(nodes, m_host).AdjustLoopSounderCurrent(loop, device, true);
        // The host is marked on a copy, which is then written back; the host node and its list row
        // are rebuilt from the stored record.
        if (std::optional<DeviceRecord> host = CopyOf(devices.at(place.host))) {
            DeviceSetters::SetHasBaseSounder(host->Edit(), true);
            DeviceSetters::SetBaseSounderIndex(host->Edit(), static_cast<uint16_t>(device));
            devices.Write(place.host, *host);
        }
        rebuildHostNode(loadedLoopNode(loopNode), place.host);
        if (RemoveListRowByKey)
            RemoveListRowByKey(MakeItemKey(KindLetter::Device, place.host));
        if (AddDeviceRow) {
            AddDeviceRow(place.host);
            // Both rows are passed to the callback, and the sounder's row shows only where the
            // loop's list includes sounders.
            AddDeviceRow(device); // listed only where the loop's list shows sounders
        }
        // Base sounders return here, so their location text is never added to the recent strings.
        return true;
    }
    NavigatorNode* node = loadedLoopNode(loopNode);
    if (node && firstDevice)
        m_navigator.Tree().SetImage(*node, LoopWithDevicesImage);
    // Only templates of that kind trigger the load check; on overload the device stays and the
    // warning is shown.
    if (GetDeviceTemplate(turn.Type).Kind == 7 && sounderOverloaded(loop)) {
        SounderOverload = true;
        if (node)
            m_navigator.Tree().SetImage(*node, OverloadedLoopImage);
        m_host.showMessage(MessageKind::Warning, SounderCurrentWarning);
    }
    if (node)
        m_navigator.AddDeviceNode(node, device);
    if (AddDeviceRow)
        AddDeviceRow(device);
    // The location text is added to the network's recent strings, which askDeviceType offers in
    // later dialogs.
    m_network.AddRecentString(place.text);
    return true;
}

void ItemAdder::NewDevice(int32_t loop, NavigatorNode* loopNode, DeviceDialogOps& dialog, HostDialogOps& hosts)
{
    SounderOverload = false;
    // Reopens the device dialog until AddDevice returns false, that is on cancel, refusal or a
    // full loop.
    while (AddDevice(loop, loopNode, dialog, hosts)) {
    }
    const std::optional<LoopRecord> record = m_network.Nodes->Loops->at(loop);
    if (!record)
        return;
    // The stored sounder current is compared with a budget that depends on whether the project has
    // a single panel, which can warn even when no single add did.
    const float budget = m_network.SinglePanelProject() ? SinglePanelSounderBudgetMA : NetworkSounderBudgetMA;
    if (record->GetSounderCurrent() > budget) {
        if (loopNode)
            m_navigator.Tree().SetImage(*loopNode, OverloadedLoopImage);
        m_host.showMessage(MessageKind::Warning, SounderCurrentWarning);
    }
}

} // namespace corvex
