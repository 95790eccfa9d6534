#pragma once
// Operations on devices and loops that exist: copying a device, changing its address or its
// type, moving or copying all devices of a loop to an empty loop of the same panel, and
// deleting all devices of a loop. Each one checks everything first and then either completes
// or changes nothing; what it refuses it says through the model host.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

class ModelHost;
class TLoopRules;
class TNetwork;

// "8" stays "8" unless the highest loop number is 10 or more ("08"); 97..99 become
// "097".."099" when it is 100 or more.
std::string PadLoopNumber(int32_t n, int32_t highest);

// A base sounder sits at its host's address plus this (the protocol's, model/PanelProtocols.h);
// a letter without loops gets the 'H' loop's.
int32_t BaseSounderOffset(char letter);

// The highest address a base sounder may take on a loop of that letter (a letter without loops:
// the 'H' loop's).
int32_t MaxBaseSounderAddress(char letter);

// Addresses 1 to the loop's highest without a live device. For a device that carries a base
// sounder (host, or -1) only the addresses whose sounder address is free (or the host's own
// sounder) and in range too.
std::vector<int32_t> PickableAddresses(TNetwork& network, int32_t loop, int32_t host);

// Copies a device, with its base sounder when it carries one, to a free address of its own
// loop: the copy owns exactly as many sub-device records as its source and every setting of
// each. Answers the copy's record number, or -1 after a message with nothing changed.
int32_t CopyDevice(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t device, int32_t target);
// The first free address from the device's own address up to its loop's base-sounder offset
// that the copy can take; -1 when none.
int32_t NextFreeCopyAddress(TNetwork& network, int32_t device);

// Change Address, before an address is chosen: false (after its message) for a base sounder
// or a device that a sensor range names.
bool CanChangeAddress(TNetwork& network, ModelHost& host, int32_t device);
// Gives the device (and its base sounder, by the loop's offset) the new address. False with
// nothing changed when the address (or the sounder's) is taken or out of range.
bool ChangeDeviceAddress(TNetwork& network, ModelHost& host, int32_t device, int32_t address);

// Moves every live device of the source loop to the empty target loop of the same panel.
bool MoveLoopDevices(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t source, int32_t target);
// Copies every live device of the source loop to the empty target loop, base sounders linked
// to their copied hosts.
bool CopyLoopDevices(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t source, int32_t target);
// Empty live loops of the loop's panel other than itself, as (loop record, shown number).
struct LoopTarget {
    int32_t Loop = 0;
    int32_t Number = 0;
};
std::vector<LoopTarget> EmptyLoopTargets(TNetwork& network, int32_t loop);

// Deletes every device of the loop with its references: any device that a group, an area or
// a sensor range names blocks the whole command (the lines are listed); an entry that would
// lose its last input or output blocks it too. Otherwise every reference goes, then every
// device, base sounders first. False when nothing changed.
bool ClearLoop(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t loop);

// Deletes the devices of one loop so that the radio rules are met along the way: base
// sounders, then radio devices, then the rest. The devices that stayed.
std::vector<int32_t> DeleteLoopDevices(TNetwork& network, int32_t panel, int32_t loop,
                                       const std::vector<int32_t>& devices);

// Change Device Type, before the dialog: Proceed, Ignore (types 71 and 72, silently) or a
// refusal after its message.
enum class ChangeTypeStart : uint8_t { Proceed, Ignore, Refused };
ChangeTypeStart CheckChangeDeviceType(TNetwork& network, ModelHost& host, int32_t device);
// After the dialog: the new type, zone and location text. False with nothing written when a
// rule refuses (radio rules, a base-sounder type, the panel's point limit, no room in the
// tables). modified tells whether anything was written.
bool ApplyDeviceTypeChange(TNetwork& network, TLoopRules& rules, ModelHost& host, int32_t device, int32_t newType,
                           int32_t zone, const std::string& text, bool& modified);

} // namespace corvex
