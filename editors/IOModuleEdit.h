#pragma once
// Editing one I/O module of a panel: the address lists the module dialogs offer, the checks
// of a channel's zone cell, the cause-and-effect entries that hold a channel, and the edit
// itself (prepare the editor from the module's records, write the editor's values back).
// The editor window and the main window are reached through the two interfaces below, so the
// whole edit runs without widgets in a test as well.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/IOModuleTypes.h"

namespace corvex {

class TNetwork;

// I/O module addresses run from 1 to 32; the repeater module (type 6) uses 1 to 15 only.
inline constexpr int32_t IOModuleAddressCount = 32;
inline constexpr int32_t RepeaterAddressCount = 15;

// A drop-down list of address texts and its selected position (-1: none).
struct AddressChoice {
    std::vector<std::string> Items;
    int32_t Selected = -1;
    bool operator==(const AddressChoice&) const = default;
};

// "1" to "32", the first selected.
AddressChoice FullModuleAddressList();
// A list of exactly 32 entries loses its last 17 for the repeater module type; any other
// list or type is left alone (so preparing twice cuts once).
void CutForRepeater(AddressChoice& list, int32_t moduleType);
// The editor's rules: the repeater cut, then the entry whose text is the address is selected
// when there is one (else the selection stays).
void SelectModuleAddress(AddressChoice& list, int32_t address, int32_t moduleType);
// The repeater cut, the entry of the address taken out, the first entry selected.
void RemoveModuleAddress(AddressChoice& list, int32_t address, int32_t moduleType);
// The add-board dialog's rules: a list of exactly 32 entries is rebuilt as "1" to "15" for
// the repeater type and "1" to "32" for any other, first selected; other lists stay.
void RebuildForModuleType(AddressChoice& list, int32_t moduleType);
// The repeater cut, then the first entry equal to the address is deleted and the first
// entry selected; when none is equal nothing more changes.
void RemoveAvailableAddress(AddressChoice& list, int32_t address, int32_t moduleType);

// The zone of a channel's zone cell, or the message that refuses it: "Zone must be numeric"
// for anything but a whole number of 0 or more, "Zone can not be greater than " + the zone
// count above it.
struct ZoneCellCheck {
    std::optional<int32_t> Zone;
    std::string Error;
};
ZoneCellCheck CheckChannelZone(const std::string& text, int32_t zoneCount);

// Every cause-and-effect entry that holds the channel record, as the report lines
// "Channel 03 - Action - " + name, in the order actions, disablements, test modes, groups,
// areas, mode changes.
std::vector<std::string> ChannelUsageLines(TNetwork& network, int32_t channel, int32_t channelRecord);

// The mimic LED modes, stored as the item index + 1.
std::vector<std::string> MimicLedModeTexts();

// What the edit needs of the I/O module editor window. Texts are the stored bytes.
class IOModuleEditorView {
public:
    virtual ~IOModuleEditorView() = default;
    // Address list "1" to "32" with "1" selected, every channel an input, rows captioned so.
    virtual void ResetForEdit() = 0;
    // Which parts show for the module type: the mimic LED page (8), the mimic address page
    // (9), the channel pages (1 and the mimics' neighbours) or only name and address.
    virtual void ArrangeForModuleType(int32_t moduleType) = 0;
    virtual void SetAddressEnabled(bool enabled) = 0;
    virtual void SetModuleName(const std::string& name) = 0;
    virtual std::string ModuleName() const = 0;
    virtual void SelectAddress(int32_t address, int32_t moduleType) = 0;
    virtual void RemoveAddress(int32_t address, int32_t moduleType) = 0;
    // The number in the address box; -1 when it holds none.
    virtual int32_t GetAddress() const = 0;
    virtual void PrepareChannels() {}
    virtual void SetFirstChannel(int32_t) {}
    virtual void SetChannel(int32_t channel, bool output, const std::string& location, const std::string& zoneText) = 0;
    // A channel whose record is missing: its row stays empty and cannot be edited.
    virtual void MarkChannelMissing(int32_t channel) = 0;
    virtual bool IsChannelOutput(int32_t channel) const = 0;
    virtual std::string ChannelLocation(int32_t channel) const = 0;
    virtual std::string ChannelZoneText(int32_t channel) const = 0;
    // The addresses of the panel's 8-zone mimics; the entry whose text is `selected` is
    // chosen (none when no entry has it) and the change handler runs.
    virtual void SetMimicAddresses(const std::vector<std::string>& addresses, const std::string& selected) = 0;
    // 0..3.
    virtual void SetMimicLedChoice(int32_t choice) = 0;
    virtual int32_t MimicLedChoice() const = 0;
    // The module the editor's own mimic-address step works on.
    virtual void SetEditedModule(TNetwork* network, int32_t module, int32_t moduleType) = 0;
    // Shows the editor modally; true when it was left with OK.
    virtual bool ShowEditor() = 0;
};

// What the edit needs of the main window.
class IOModuleEditHost {
public:
    virtual ~IOModuleEditHost() = default;
    virtual void SetModified(bool modified) = 0;
    // The information list with the entries that kept channels from changing direction.
    virtual void ReportBlockedChannels(const std::string& message, const std::vector<std::string>& lines) = 0;
    // The module's navigator node is removed and added again, and the content list refreshed.
    virtual void RebuildModuleNode(int32_t module) = 0;
};

// How an edit ended.
struct IOModuleEditOutcome {
    bool Opened = false;   // false: nothing was shown (no such module, type 0)
    bool Accepted = false; // left with OK
    std::vector<std::string> BlockedLines;
};

inline constexpr const char* BlockedChannelsMessage =
    "The following I/O Channels cannot be modified as they are used in the following Cause and Effect:-";

// Edits module record `module`: prepares the view from its records, shows it and on OK writes
// name, address, zones, location texts, mimic settings and the channel directions back. A
// direction change of a channel that a cause-and-effect entry holds is refused for that
// channel and reported; only channels whose direction really changed are set up afresh, so
// OK without changes leaves every record as it was. The module's node is rebuilt on OK and
// on Cancel.
IOModuleEditOutcome EditIOModule(TNetwork& network, int32_t module, IOModuleEditorView& view, IOModuleEditHost& host);

// The common mimic address step of a 16-zone mimic (type 9): the module record `module`
// takes `address` into its channel 1 with the LED mode of the panel's first 8-zone mimic at
// that address (0 when there is none). Module and channel are written; false when they
// cannot be found or written. The module cursor ends on `module`.
bool StoreCommonMimicAddress(TNetwork& network, int32_t module, int32_t address);

} // namespace corvex
