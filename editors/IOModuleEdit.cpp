/*
 * Edits one I/O module through a view and a host. The module's free addresses, its channels and,
 * for mimic boards, the LED mode and linked address are loaded into the view, and then the editor
 * is shown. On OK the name, address, channel texts and zones, mimic settings and changed
 * directions are written back. A per-channel mark carries each channel's stored direction (0
 * input, 1 output) from loading to storing. The mark becomes MarkChanged when the editor flips
 * that direction, and MarkRefused when an entry still uses the channel. Address-list helpers work
 * on the texts "1" up to IOModuleAddressCount.
 */
#include "editors/IOModuleEdit.h"

#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/IOModFields.h"
#include "model/IOModuleTypes.h"
#include "model/ProjectKind.h"
#include "model/TextHelpers.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace corvex {

namespace {

// Channel marks of one edit: the stored direction (0, 1), changed in the editor, or refused.
constexpr int32_t MarkChanged = 2;
// MarkRefused only ever replaces MarkChanged, and initChangedChannels acts on MarkChanged alone,
// so a refused channel stays as stored.
constexpr int32_t MarkRefused = 3;

std::string channelLabel(int32_t channel)
{
    char text[16];
    // "%.2d" pads to at least two digits: channel 5 gives "Channel 05", and channel 16 gives
    // "Channel 16".
    std::snprintf(text, sizeof text, "%.2d", static_cast<int>(channel));
    return "Channel " + std::string(text);
}

template <class Table>
void collectUsers(const Table* table, const std::string& key, const std::string& prefix, const char* kind,
                  std::vector<std::string>& lines)
{
    // A missing or closed table adds nothing. Each referencing record adds one line, such as
    // "Channel 05 - Action - " followed by that record's name.
    if (!table || !table->IsOpen())
        return;
    for (const int32_t n : table->Referencing(key))
        lines.push_back(prefix + " - " + kind + " - " + table->NameAt(n));
}

// The distinct addresses of the panel's 8-zone mimics, in module order.
std::vector<std::string> mimicAddressesOf(const TIOModule& modules, int32_t node)
{
    std::vector<std::string> addresses;
    for (const int32_t n : modules.OfNode(node)) {
        const std::optional<IOModuleRecord> record = modules.at(n);
        if (!record || record->GetModuleType() != Mimic8ModuleType)
            continue;
        // Addresses are compared as text, so two boards at one address give a single entry, kept
        // at the position of the first.
        const std::string text = std::to_string(record->GetIOAddress());
        if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(text);
    }
    return addresses;
}

// The whole part of a stored mimic address as the list shows it; empty when it names none.
std::string mimicAddressText(float stored)
{
    // A non-finite value, a negative one or one above 32767 selects nothing; otherwise the
    // fraction is dropped, so 12.7 shows as "12".
    if (!std::isfinite(stored) || stored < 0.0f || stored > 32767.0f)
        return {};
    return std::to_string(static_cast<int32_t>(std::trunc(stored)));
}

int32_t ledChoiceOf(int16_t mode)
{
    // Stored modes 1 to 4 map to choices 0 to 3, and any other value, 0 included, shows choice 3
    // ("All outputs continuous" in MimicLedModeTexts). EditIOModule stores choice + 1 back.
    return mode >= 1 && mode <= 4 ? mode - 1 : 3;
}

} // namespace

// ---- Address lists --------------------------------------------------------------------------

AddressChoice FullModuleAddressList()
{
    AddressChoice list;
    for (int32_t a = 1; a <= IOModuleAddressCount; ++a)
        list.Items.push_back(std::to_string(a));
    list.Selected = 0;
    return list;
}

void CutForRepeater(AddressChoice& list, int32_t moduleType)
{
    // Only a repeater list still at full length is cut, to its first RepeaterAddressCount entries.
    // A list that has lost entries is left whole, and a selection past the cut is cleared to -1.
    if (moduleType != RepeaterModuleType || list.Items.size() != static_cast<std::size_t>(IOModuleAddressCount))
        return;
    list.Items.resize(RepeaterAddressCount);
    if (list.Selected >= RepeaterAddressCount)
        list.Selected = -1;
}

void SelectModuleAddress(AddressChoice& list, int32_t address, int32_t moduleType)
{
    CutForRepeater(list, moduleType);
    // Addresses are looked up by their text, and an address not in the list leaves the selection
    // as it was.
    const auto it = std::find(list.Items.begin(), list.Items.end(), std::to_string(address));
    if (it != list.Items.end())
        list.Selected = static_cast<int32_t>(it - list.Items.begin());
}

void RemoveModuleAddress(AddressChoice& list, int32_t address, int32_t moduleType)
{
    CutForRepeater(list, moduleType);
    const auto it = std::find(list.Items.begin(), list.Items.end(), std::to_string(address));
    if (it != list.Items.end())
        list.Items.erase(it);
    // The selection moves to the first entry (or -1 when the list is empty) even when the address
    // was not listed. RemoveAvailableAddress instead changes nothing in that case.
    list.Selected = list.Items.empty() ? -1 : 0;
}

void RebuildForModuleType(AddressChoice& list, int32_t moduleType)
{
    // Only a list still at full length is rebuilt, so a list that has lost addresses keeps them
    // out.
    if (list.Items.size() != static_cast<std::size_t>(IOModuleAddressCount))
        return;
    list = FullModuleAddressList();
    CutForRepeater(list, moduleType);
    list.Selected = 0;
}

void RemoveAvailableAddress(AddressChoice& list, int32_t address, int32_t moduleType)
{
    CutForRepeater(list, moduleType);
    const auto it = std::find(list.Items.begin(), list.Items.end(), std::to_string(address));
    if (it == list.Items.end())
        return;
    list.Items.erase(it);
    list.Selected = list.Items.empty() ? -1 : 0;
}

// ---- Zone cells and channel users -------------------------------------------------------------

ZoneCellCheck CheckChannelZone(const std::string& text, int32_t zoneCount)
{
    ZoneCellCheck check;
    const std::optional<int32_t> value = ParseTypedNumber(text);
    // An unreadable text and a negative number get the same message. With zoneCount 240, "250"
    // gives "Zone can not be greater than 240", while "0" to "240" set Zone.
    if (!value || *value < 0)
        check.Error = "Zone must be numeric";
    else if (*value > zoneCount)
        check.Error = "Zone can not be greater than " + std::to_string(zoneCount);
    else
        check.Zone = *value;
    return check;
}

std::vector<std::string> ChannelUsageLines(TNetwork& network, int32_t channel, int32_t channelRecord)
{
    std::vector<std::string> lines;
    // Users are found by the item key built from the channel's record number, while the label uses
    // the channel's position on the module.
    const std::string key = MakeItemKey(KindLetter::IOChannel, channelRecord);
    const std::string prefix = channelLabel(channel);
    collectUsers(network.Actions.get(), key, prefix, "Action", lines);
    collectUsers(network.Disablements.get(), key, prefix, "Disablement", lines);
    collectUsers(network.Tests.get(), key, prefix, "Test Mode", lines);
    // Groups, areas and mode changes hold channels too; a channel they list must keep its kind.
    collectUsers(network.Groups.get(), key, prefix, "Group", lines);
    collectUsers(network.Areas.get(), key, prefix, "Area", lines);
    // Mode changes are searched by header, and each header that names the channel gives one line.
    if (TCEMode* modes = network.ModeChanges.get(); modes && modes->IsOpen())
        for (const int32_t header : modes->HeadersReferencing(key))
            lines.push_back(prefix + " - Mode - " + modes->HeaderNameAt(header));
    return lines;
}

std::vector<std::string> MimicLedModeTexts()
{
    return {"Flash first activated output and subsequent to continuous",
            "Continuous on first activated output and subsequent to flash", "Flash outputs until silenced",
            "All outputs continuous"};
}

// ---- The common mimic address ------------------------------------------------------------------

bool StoreCommonMimicAddress(TNetwork& network, int32_t module, int32_t address)
{
    TIOModule* modules = network.Nodes ? network.Nodes->Modules.get() : nullptr;
    // Only a 16-zone mimic takes a common address. Any other module, or a number with no record,
    // returns false without writing.
    const std::optional<IOModuleRecord> record = modules ? modules->ModuleOfNumber(module) : std::nullopt;
    if (!record || record->GetModuleType() != Mimic16ModuleType)
        return false;
    TIOChannel& channels = *modules->Channels;
    int16_t mode = 0;
    // The LED mode is copied from channel 1 of the first 8-zone mimic on the same node at that
    // address. Mode 0 is written when no such board is found or it has no channel 1.
    for (const int32_t other : modules->OfNode(record->GetNodeNumber())) {
        const std::optional<IOModuleRecord> board = modules->at(other);
        if (board && board->GetIOAddress() == address && board->GetModuleType() == Mimic8ModuleType) {
            if (const std::optional<IOChannelRecord> first = channels.ChannelRecordOf(other, 1))
                mode = first->GetMimicLedMode();
            break;
        }
    }
    // Only the mimic's first channel changes; its module record stays as it is.
    return channels.UpdateChannel(module, 1, [&](RecordBuffer& bytes) {
        IOChannelSetters::SetMimicAddress(bytes, static_cast<float>(address));
        IOChannelSetters::SetMimicLedMode(bytes, mode);
    });
}

namespace {

// Per channel (1 to 16) of the module being edited.
using ChannelMarks = std::array<int32_t, IOChannelsPerModule + 1>;
using ChannelsPresent = std::array<bool, IOChannelsPerModule + 1>;

// Each channel into the editor, noting which are there and their stored direction.
void loadChannels(TIOChannel& channels, int32_t module, IOModuleEditorView& view, ChannelMarks& marks,
                  ChannelsPresent& present)
{
    for (int32_t c = 1; c <= IOChannelsPerModule; ++c) {
        const std::optional<IOChannelRecord> channel = channels.ChannelRecordOf(module, c);
        // A channel without a record is shown blank and marked missing. Its present flag stays
        // false, so the store and init steps skip it.
        if (!channel) {
            view.SetChannel(c, false, std::string(), std::string());
            view.MarkChannelMissing(c);
            continue;
        }
        present[c] = true;
        // Any nonzero stored direction counts as output (1), which is the value compared with the
        // editor's tick when storing.
        marks[c] = channel->GetDirection() != 0 ? 1 : 0;
        view.SetChannel(c, marks[c] == 1, channel->GetChannelName(), std::to_string(channel->GetZone()));
    }
}

void loadMimicSettings(const TIOModule& modules, TIOChannel& channels, int32_t module, int32_t moduleType,
                       int32_t node, IOModuleEditorView& view)
{
    if (IsMimicModuleType(moduleType)) {
        const std::vector<std::string> addresses = mimicAddressesOf(modules, node);
        std::string selected;
        // Choice 3 is shown when the board has no channel 1.
        int32_t choice = 3;
        if (const std::optional<IOChannelRecord> first = channels.ChannelRecordOf(module, 1)) {
            choice = ledChoiceOf(first->GetMimicLedMode());
            if (moduleType == Mimic16ModuleType)
                selected = mimicAddressText(first->GetMimicAddress());
        }
        view.SetMimicLedChoice(choice);
        // Only a 16-zone mimic gets the node's 8-zone addresses to pick from, with its stored
        // address selected; an 8-zone board gets an empty list.
        view.SetMimicAddresses(moduleType == Mimic16ModuleType ? addresses : std::vector<std::string>{}, selected);
    }
}

// The texts and zones the editor let through; a changed direction is marked for below.
void storeChannelEdits(TIOChannel& channels, int32_t zoneCount, int32_t module, IOModuleEditorView& view,
                       const ChannelsPresent& present, ChannelMarks& marks)
{
    for (int32_t c = 1; c <= IOChannelsPerModule; ++c) {
        if (!present[c])
            continue;
        // The direction is marked before the zone is checked, so a flipped direction is acted on
        // even when the row's zone fails.
        if ((view.IsChannelOutput(c) ? 1 : 0) != marks[c])
            marks[c] = MarkChanged;
        // The window refuses a zone cell that does not check; what it let through is kept.
        const ZoneCellCheck zone = CheckChannelZone(view.ChannelZoneText(c), zoneCount);
        std::string location = view.ChannelLocation(c);
        if (location.size() > IOChannelSetters::NameCapacity())
            location.resize(IOChannelSetters::NameCapacity());
        // A zone that does not check leaves the whole row unstored, its location text included.
        const std::optional<IOChannelRecord> channel = zone.Zone ? channels.ChannelRecordOf(module, c) : std::nullopt;
        if (!channel)
            continue;
        // A row is written only when its cut location or its zone differs from the record.
        if (location != channel->GetChannelName() || *zone.Zone != channel->GetZone())
            channels.StoreNameAndZone(module, c, *zone.Zone, location);
    }
}

void followLinkedMimics(const TIOModule& modules, TIOChannel& channels, int32_t node, int32_t oldAddress,
                        int32_t address, int16_t ledMode)
{
    // The 16-zone mimics linked to this board, found by the address they were linked
    // with, follow it to its new address and mode (their first channel; the module records
    // stay as they are).
    std::vector<int32_t> linked;
    for (const int32_t other : modules.OfNode(node)) {
        const std::optional<IOModuleRecord> record = modules.at(other);
        if (!record || record->GetModuleType() != Mimic16ModuleType)
            continue;
        const std::optional<IOChannelRecord> first = channels.ChannelRecordOf(other, 1);
        // Links are matched by exact float equality with the old address. For example, a board
        // moving from 3 to 5 takes every 16-zone mimic on the node that stores 3.0 along to 5.0,
        // with the new LED mode.
        if (first && std::isfinite(first->GetMimicAddress()) && first->GetMimicAddress() == static_cast<float>(oldAddress))
            linked.push_back(other);
    }
    for (const int32_t other : linked) {
        channels.UpdateChannel(other, 1, [&](RecordBuffer& bytes) {
            IOChannelSetters::SetMimicLedMode(bytes, ledMode);
            IOChannelSetters::SetMimicAddress(bytes, static_cast<float>(address));
        });
    }
}

// A channel an entry uses keeps its direction: its lines are gathered for the message.
void refuseUsedChannels(TNetwork& network, TIOChannel& channels, int32_t module, ChannelMarks& marks,
                        std::vector<std::string>& blockedLines)
{
    for (int32_t c = 1; c <= IOChannelsPerModule; ++c) {
        // Only channels marked MarkChanged that have a channel record are searched.
        const std::optional<int32_t> channel = marks[c] == MarkChanged ? channels.ChannelOf(module, c) : std::nullopt;
        if (!channel)
            continue;
        const std::vector<std::string> lines = ChannelUsageLines(network, c, *channel);
        if (lines.empty())
            continue;
        // The channel keeps its stored direction. Its usage lines are appended so that all
        // refusals go into one message.
        marks[c] = MarkRefused;
        blockedLines.insert(blockedLines.end(), lines.begin(), lines.end());
    }
}

void initChangedChannels(TIOChannel& channels, int32_t module, int32_t moduleType, IOModuleEditorView& view,
                         const ChannelMarks& marks)
{
    for (int32_t c = 1; c <= IOChannelsPerModule; ++c) {
        if (marks[c] != MarkChanged)
            continue;
        // The new direction decides whether the channel is reset as an output or as an input.
        if (view.IsChannelOutput(c))
            channels.InitOutput(moduleType, module, c);
        else
            channels.InitInput(moduleType, module, c);
    }
}

} // namespace

// ---- The edit -----------------------------------------------------------------------------------

IOModuleEditOutcome EditIOModule(TNetwork& network, int32_t module, IOModuleEditorView& view, IOModuleEditHost& host)
{
    IOModuleEditOutcome outcome;
    TNetNode* nodes = network.Nodes.get();
    TIOModule* modules = nodes ? nodes->Modules.get() : nullptr;
    // Here module is a module number, and stored is the record it maps to, used for the later
    // re-read and update. When nodes, modules or channels are missing, there is no record, or the
    // type is NoModuleType, the outcome stays default (Opened false) and nothing is rebuilt.
    const std::optional<int32_t> stored = modules && modules->Channels ? modules->RecordOfNumber(module) : std::nullopt;
    const std::optional<IOModuleRecord> record = stored ? modules->at(*stored) : std::nullopt;
    if (!record)
        return outcome;
    const int32_t moduleType = record->GetModuleType();
    if (moduleType == NoModuleType)
        return outcome;
    const int32_t node = record->GetNodeNumber();
    const int32_t oldAddress = record->GetIOAddress();
    TIOChannel& channels = *modules->Channels;

    // Preparation.
    view.SetAddressEnabled(moduleType != ExtinguishantModuleType);
    view.ResetForEdit();
    view.ArrangeForModuleType(moduleType);
    view.SetModuleName(record->GetModuleName());
    // The addresses of the node's other modules are taken out of the list before the module's own
    // address is selected.
    for (const int32_t other : modules->OfNode(node))
        if (const std::optional<IOModuleRecord> sibling = other != module ? modules->at(other) : std::nullopt)
            view.RemoveAddress(sibling->GetIOAddress(), moduleType);
    view.SelectAddress(oldAddress, moduleType);
    view.PrepareChannels();
    if (moduleType > 1)
        view.SetFirstChannel(0);

    ChannelMarks marks{};
    ChannelsPresent present{};
    loadChannels(channels, module, view, marks, present);
    loadMimicSettings(*modules, channels, module, moduleType, node, view);
    view.SetEditedModule(&network, module, moduleType);

    outcome.Opened = true;
    outcome.Accepted = view.ShowEditor();
    if (outcome.Accepted) {
        nodes->Touch(node);
        host.SetModified(true);
        std::string name = view.ModuleName();
        // The name is cut to the record's byte capacity before it is compared. An over-long entry
        // whose first bytes match the stored name therefore writes nothing.
        if (name.size() > IOModField::NameCapacity)
            name.resize(IOModField::NameCapacity);
        const int32_t chosen = view.GetAddress();
        // A chosen address below 1, such as -1 for no selection, keeps the old address.
        const int32_t address = chosen >= 1 ? chosen : oldAddress;
        int16_t ledMode = 0;
        // For an 8-zone mimic with a channel 1, choice 0 to 3 is stored as LED mode 1 to 4,
        // together with its new address. Without a channel 1, ledMode stays 0 for the linked
        // mimics.
        if (moduleType == Mimic8ModuleType && channels.ChannelOf(module, 1)) {
            ledMode = static_cast<int16_t>(view.MimicLedChoice() + 1);
            channels.UpdateChannel(module, 1, [&](RecordBuffer& bytes) {
                IOChannelSetters::SetMimicLedMode(bytes, ledMode);
                IOChannelSetters::SetMimicAddress(bytes, static_cast<float>(address));
            });
        }
        // Channel edits and direction marks are collected for plain modules only. For other types
        // the marks stay 0 or 1, so the refusal and init steps below do nothing.
        if (moduleType == PlainModuleType) {
            storeChannelEdits(channels, nodes->Kind().ZoneCount(), module, view, present, marks);
        }
        // The module record is read again: the editor's own steps may have stored it meanwhile.
        if (const std::optional<IOModuleRecord> now = modules->at(*stored);
            now && (name != now->GetModuleName() || address != now->GetIOAddress())) {
            // Each field is set only when it changed, so the bytes behind an unchanged name stay.
            const bool renamed = name != now->GetModuleName();
            const bool moved = address != now->GetIOAddress();
            modules->UpdateModule(*stored, [&](RecordBuffer& bytes) {
                if (renamed)
                    IOModuleSetters::SetModuleName(bytes, name);
                if (moved)
                    IOModuleSetters::SetIOAddress(bytes, static_cast<int16_t>(address));
            });
        }

        // Linked mimics are found by oldAddress, which was read before the record update. They are
        // rewritten even when the address is unchanged, so they take the new LED mode.
        if (moduleType == Mimic8ModuleType)
            followLinkedMimics(*modules, channels, node, oldAddress, address, ledMode);

        // Refusal runs before initialisation, so a channel still used by an action, disablement,
        // test, group, area or mode is never reset.
        refuseUsedChannels(network, channels, module, marks, outcome.BlockedLines);
        if (!outcome.BlockedLines.empty())
            host.ReportBlockedChannels(BlockedChannelsMessage, outcome.BlockedLines);

        if (moduleType == PlainModuleType) {
            initChangedChannels(channels, module, moduleType, view, marks);
        }
    }
    // The module's node is rebuilt whether or not the editor was accepted, but not when the edit
    // never opened.
    host.RebuildModuleNode(module);
    return outcome;
}

} // namespace corvex
