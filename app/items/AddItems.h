#pragma once
// Adding panels, I/O modules, modems, loop devices and base sounders to the open site: the
// rules and limits of every add, over the model and the navigator tree, without windows. The
// main window resolves its selection or drop target to records and tree nodes, and its dialogs
// answer through the small interfaces below.
//
// Every refusal shows its message through the model host and leaves the tables as they were;
// a run of New Device that stops part way keeps the devices it added before.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/PanelNumbers.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/VLoop.h"

namespace corvex {

class ModelHost;
class Navigator;
class TNetwork;
class TNetNode;
struct NavigatorNode;

// A base sounder placed from the palette; lives as long as the open project and is never
// stored.
struct TDeviceItem {
    int32_t PanelNumber = 0; // the panel's network address
    int32_t LoopNumber = 0;  // as the tree names it (DisplayLoopNumber)
    int32_t Address = 0;     // the host's address plus 120
};

inline constexpr int32_t MaxPanelNumber = 64;
inline constexpr int32_t MaxModulesPerPanel = 32;
inline constexpr int32_t MaxCaddelRepeaters = 15;

// "1" to the loop's highest address without the addresses of its live devices; empty when
// the loop cannot be read. No cursor moves.
std::vector<std::string> FreeLoopAddresses(TNetNode& nodes, int32_t loop);
// A new panel's name by its node letter; the Vireo form for a Vireo panel.
std::string DefaultPanelName(char letter, bool vireo);
// The name of a new I/O module of a type the palette offers (1, 3, 4, 5, 6, 8, 9); empty for
// other types.
std::string NewModuleName(int32_t moduleType);

// ---- Palette keys -----------------------------------------------------------------------
struct PanelKey {
    char Letter = '\0';
    int32_t Loops = 0;
    bool Vireo = false;
};
// "!B" + letter (H, A, U with one loop digit 1..8; L and 0 without) + optional "N". New Panel
// of a single-panel project passes two blanks, the letter and "1".
std::optional<PanelKey> ParsePanelKey(const std::string& key);
// "!H" + module type; only the types the palette adds.
std::optional<int32_t> ParseModuleKey(const std::string& key);
struct DeviceKey {
    char Letter = '\0';
    int32_t Type = 0; // catalog index 0..135
};
// "!D" + protocol letter + catalog index of an existing catalog row.
std::optional<DeviceKey> ParseDeviceKey(const std::string& key);

// ---- Dialog answers ---------------------------------------------------------------------
// The add-device dialog's design operations.
class DeviceDialogOps {
public:
    virtual ~DeviceDialogOps() = default;
    virtual void SetAddMode(bool add) = 0;
    virtual void SetProtocol(char letter) = 0;
    virtual void SetAddressList(const std::vector<std::string>& addresses) = 0;
    virtual void SetLocationList(const std::vector<std::string>& texts) = 0;
    virtual void SetQuantityList(const std::vector<std::string>& quantities) = 0;
    // Shows the dialog modally; true on OK.
    virtual bool Execute() = 0;
    virtual int32_t GetSelectedDeviceType() = 0;
    virtual int32_t GetAddress() = 0;
    virtual int32_t GetQuantity() = 0;
    virtual int32_t GetZone() = 0;
    virtual std::string GetLocationText() = 0;
};

// The host picker's design operations.
class HostDialogOps {
public:
    virtual ~HostDialogOps() = default;
    virtual void ClearCandidates() = 0;
    virtual void AddCandidate(int32_t sounderType, int32_t hostType, int32_t hostRecord, const std::string& text,
                              int32_t zone, const std::string& name, int32_t address) = 0;
    virtual bool Execute() = 0;
    // The device records of the ticked rows, in the order of the rows.
    virtual std::vector<int32_t> GetCheckedHosts() = 0;
};

// The add-I/O-board dialog's design operations.
class IOBoardDialogOps {
public:
    virtual ~IOBoardDialogOps() = default;
    virtual void SetDefaults() = 0;
    virtual void RemoveAvailableAddress(int32_t address, int32_t moduleType) = 0;
    virtual bool Execute() = 0;
    virtual std::string GetName() = 0;
    virtual int32_t GetAddress() = 0;
    virtual int32_t GetModuleType() = 0;
};

// ---- The adds ---------------------------------------------------------------------------
class ItemAdder {
public:
    ItemAdder(TNetwork& network, Navigator& navigator, ModelHost& host);

    // Whether the panel uses a loop-sounder tone above 7 (the panel settings' rule).
    virtual bool UsesExtendedTones(int32_t panel);
    virtual ~ItemAdder() = default;

    std::vector<TDeviceItem>& DeviceItems() { return m_deviceItems; }
    void ResetDeviceItems() { m_deviceItems.clear(); }
    // The memory error message of the window; a plain message when unset.
    std::function<void()> ShowMemoryError;
    // Set by every add that changed the project; the window marks it modified.
    bool Modified = false;
    // Set when a loop's sounder load went above its budget during the last add.
    bool SounderOverload = false;
    // New Device keeps the content list in step row by row (a host's row is replaced once its
    // sounder is added); left unset, the list is not touched.
    std::function<void(int32_t device)> AddDeviceRow;
    std::function<void(const std::string& key)> RemoveListRowByKey;

    // A panel of a palette key under the site root; false when nothing was added.
    bool AddPanel(const std::string& key, bool vireo, bool option);
    // True for every type but 9; 9 needs a type-8 module on the panel (else the message).
    bool CanAddIOModuleType(int32_t panel, int32_t moduleType);
    // A module of the palette on the panel, at its lowest free address, under panelNode.
    bool AddIOModule(int32_t panel, int32_t moduleType, NavigatorNode* panelNode);
    // New I/O Module through the add-I/O-board dialog.
    bool NewIOModule(int32_t panel, NavigatorNode* panelNode, IOBoardDialogOps& dialog);
    // The palette's modem on the panel.
    bool AddModem(int32_t panel, NavigatorNode* panelNode);

    // A palette device entry on the loop; false on every refusal (the repeat stops).
    // droppedOnDevice: the entry was dropped onto a device node.
    bool PlaceDevice(int32_t loop, const std::string& key, NavigatorNode* loopNode, bool droppedOnDevice,
                     HostDialogOps* hosts);
    // The palette's "Add n New to Config": up to count placements, stopping at the first
    // refusal; a base sounder is placed once. The number placed.
    int32_t PlaceDevices(int32_t loop, const std::string& key, NavigatorNode* loopNode, bool droppedOnDevice,
                         int32_t count, HostDialogOps* hosts);
    // A base sounder of catalog type on the host device; false when none was placed.
    bool PlaceBaseSounder(int32_t host, int32_t type, NavigatorNode* loopNode);
    // One turn of New Device on the loop; true when another turn may follow.
    bool AddDevice(int32_t loop, NavigatorNode* loopNode, DeviceDialogOps& dialog, HostDialogOps& hosts);
    // New Device: turns until a turn says no more; then the loop's sounder current warning.
    void NewDevice(int32_t loop, NavigatorNode* loopNode, DeviceDialogOps& dialog, HostDialogOps& hosts);
    // Whether a base sounder may take the address on the loop (record number): no device
    // there, and none placed there by this adder (panel and loop numbers as shown).
    bool IsBaseSounderAddressFree(int32_t loop, int32_t panelNumber, int32_t loopNumber, int32_t address);

private:
    void memoryError();
    // A live loop and the live panel it stands on (its identity), read by number.
    struct LoopPlace {
        int32_t Panel;
        char Letter;
        LoopRecord Loop;
        NodeIdentityRecord Node;
    };
    std::optional<LoopPlace> readLoop(int32_t loop) const;
    // One turn of New Device: the loop, its panel and letter, the type chosen, whether it is a
    // base sounder, and the addresses the dialog offered.
    struct DeviceTurn {
        int32_t Panel;
        int32_t Loop;
        char Letter;
        int32_t Type;
        bool BaseSounder;
        std::vector<std::string> FreeAddresses;
    };
    // A device the turn places: its address, zone, text and, for a base sounder, its host.
    struct DevicePlacement {
        int32_t address, zone, host;
        std::string text;
    };
    enum class PlaceStep { Place, Skip, Refuse };
    // The turn's steps: the dialog filled and run (the type chosen; none ends the turn), the
    // base sounders' placements on the hosts the user ticks (false ends the turn), whether a
    // placement may be stored (Skip: the next one; Refuse: the turn ends) and its storing.
    std::optional<int32_t> askDeviceType(const DeviceTurn& turn, DeviceDialogOps& dialog, int32_t maxQuantity);
    bool baseSounderRun(const DeviceTurn& turn, HostDialogOps& hosts, std::vector<DevicePlacement>& run);
    PlaceStep checkPlacement(const DeviceTurn& turn, const DevicePlacement& place);
    bool storePlacement(const DeviceTurn& turn, const DevicePlacement& place, NavigatorNode* loopNode);
    bool placeBaseSounders(const LoopPlace& place, int32_t loop, int32_t type, HostDialogOps& hosts,
                           NavigatorNode* loopNode);
    // Whether the base sounder of the host at hostAddress on the loop of a panel of that letter
    // is refused because its address is taken (a protocol that checks it: PanelProtocol::
    // SounderAddressChecked); panel and loop numbers as shown.
    bool sounderAddressTaken(char letter, int32_t loop, int32_t panelNumber, int32_t loopNumber, int32_t hostAddress);
    bool tonesRefuse(int32_t panel, int32_t type);
    // Hosts of the loop that can carry the sounder type, offered to the dialog; their count.
    int32_t offerHosts(int32_t loop, int32_t type, HostDialogOps& hosts);
    bool addressFree(int32_t loop, int32_t address);
    int32_t lowestFreeAddress(int32_t loop, int32_t from, int32_t to);
    NavigatorNode* loadedLoopNode(NavigatorNode* loopNode);
    void rebuildHostNode(NavigatorNode* loopNode, int32_t host);
    bool radioAllows(int32_t panel, int32_t loop, char letter, int32_t type);
    bool sounderOverloaded(int32_t loop);

    TNetwork& m_network;
    Navigator& m_navigator;
    ModelHost& m_host;
    std::vector<TDeviceItem> m_deviceItems;
};

} // namespace corvex
