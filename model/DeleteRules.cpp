/*
 * Builds the lists and checks shown before deleting a loop device, I/O modules, a panel or a
 * group. Most reports turn each point, channel or panel I/O record into an item key with
 * MakeItemKey. They then ask eachUsing for the names of the cause-and-effect entries that
 * reference that key, adding one text line per name. A table that is absent or not open adds
 * nothing, so a report over a partly loaded network just comes out shorter. ClearDialerFields
 * stands apart: it only rewrites bytes of a panel record buffer.
 */
#include "model/IOModView.h"
#include "model/ItemKinds.h"
#include "model/DeleteRules.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/IOModuleTypes.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/ModeChFields.h"
#include "model/NodeFields.h"

#include "model/CERemoval.h"
#include "model/DeviceView.h"
#include "model/FixedLabels.h"
#include "model/LoopView.h"
#include "model/NodeIdentityView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace corvex {

namespace {

// The cause-and-effect tables a report can search; the enumerator order is not the report order,
// which each report sets in its own Order table.
enum class UseKind { Action, Disablement, Test, Mode, Group, Area };

// Calls `use` for every live entry of the kind whose lists name the key.
template <class Table>
void eachReferencing(const Table* table, const std::string& key, const std::function<void(const std::string&)>& use)
{
    // A null or closed table is skipped without error, so the reports need not check which tables
    // the network has loaded.
    if (!table || !table->IsOpen())
        return;
    // Referencing yields record numbers; each is turned into the entry's name, so one entry
    // matching a key gives one call to use.
    for (const int32_t n : table->Referencing(key))
        use(table->NameAt(n));
}

void eachUsing(TNetwork& network, UseKind kind, const std::string& key,
               const std::function<void(const std::string&)>& use)
{
    switch (kind) {
    case UseKind::Action: eachReferencing(network.Actions.get(), key, use); break;
    case UseKind::Disablement: eachReferencing(network.Disablements.get(), key, use); break;
    case UseKind::Test: eachReferencing(network.Tests.get(), key, use); break;
    case UseKind::Group: eachReferencing(network.Groups.get(), key, use); break;
    case UseKind::Area: eachReferencing(network.Areas.get(), key, use); break;
    // Mode changes are searched by header record, and a header that no longer reads back through
    // HeaderAt is skipped rather than reported.
    case UseKind::Mode: {
        TCEMode* modes = network.ModeChanges.get();
        if (!modes || !modes->IsOpen())
            return;
        for (const int32_t header : modes->HeadersReferencing(key))
            if (const std::optional<ModeHeaderRecord> entry = modes->HeaderAt(header))
                use(entry->GetName());
        break;
    }
    }
}

// Pads to at least two digits: 3 gives "03", 12 stays "12", 123 stays "123", and -3 gives "-03";
// 16 bytes hold any int32 text.
std::string twoDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

} // namespace

// An empty, unblocked report comes back when the node or loop table is missing or the device
// record does not read back. The suffix after the address is the point's position in DevicePoints,
// not a stored number: the third point of the device at address 12 gives "Address 12.02". Lines
// come grouped by point, then by kind in Order's sequence.
UsageReport DeviceUsageReport(TNetwork& network, int32_t device, bool changeForm)
{
    UsageReport report;
    if (!network.Nodes || !network.Nodes->Loops)
        return report;
    const std::optional<DeviceRef> d = network.Nodes->Loops->Devices->at(device);
    if (!d)
        return report;
    const std::string address = std::to_string(d->GetAddress());
    const std::vector<int32_t> points = DevicePoints(network, device);
    // This table is built on each call, unlike the static ones in the other reports, because the
    // disablement text depends on changeForm.
    const struct {
        UseKind kind;
        const char* part;
    } Order[] = {{UseKind::Action, " - Action - "},
                 {UseKind::Disablement, changeForm ? " - Disablement - " : "- Disablement - "},
                 {UseKind::Test, " - Test Mode - "}, {UseKind::Mode, " - Mode - "},
                 {UseKind::Group, " - Group - "},    {UseKind::Area, " - Area - "}};
    for (std::size_t j = 0; j < points.size(); ++j) {
        const std::string key = MakeItemKey(KindLetter::SubDevice, points[j]);
        const std::string prefix = "Address " + address + "." + twoDigits(static_cast<int32_t>(j));
        for (const auto& step : Order) {
            eachUsing(network, step.kind, key, [&](const std::string& name) {
                report.Lines.push_back(prefix + step.part + name);
                // Blocked is raised inside the callback, so it becomes true only when at least one
                // group or area name is actually listed.
                if (step.kind == UseKind::Group || step.kind == UseKind::Area)
                    report.Blocked = true;
            });
        }
    }
    return report;
}

// All the given modules share one report, module by module in the order passed, then channel by
// channel. A channel record that does not read back is skipped. The prefix shows the channel's
// stored channel number, not its position: channel number 3 gives "Channel  03", with the two
// spaces kept as part of the text.
UsageReport ModuleUsageReport(TNetwork& network, const std::vector<int32_t>& modules)
{
    UsageReport report;
    if (!network.Nodes || !network.Nodes->Modules)
        return report;
    TIOChannel& channels = *network.Nodes->Modules->Channels;
    static const struct {
        UseKind kind;
        const char* part;
    } Order[] = {{UseKind::Action, " - Action - "}, {UseKind::Disablement, " - Disablement - "},
                 {UseKind::Test, " - Test Mode - "}, {UseKind::Mode, " - Mode - "},
                 {UseKind::Group, " - Group - "},   {UseKind::Area, " - Area - "}};
    for (const int32_t module : modules) {
        for (const int32_t channel : ModuleChannels(network, module)) {
            const std::optional<IOChannelRecord> record = channels.at(channel);
            if (!record)
                continue;
            const std::string key = MakeItemKey(KindLetter::IOChannel, channel);
            const std::string prefix = "Channel  " + twoDigits(record->GetChannelNumber());
            for (const auto& step : Order) {
                eachUsing(network, step.kind, key, [&](const std::string& name) {
                    report.Lines.push_back(prefix + step.part + name);
                    if (step.kind == UseKind::Group || step.kind == UseKind::Area)
                        report.Blocked = true;
                });
            }
        }
    }
    return report;
}

// The module is looked up by its own number, not its record index; a number with no record, or a
// deleted record, gives an empty list. For MarquellModuleType the result is every module of that
// type that OfNode returns for the same node, the given one included, as own numbers; any other
// type gives just the number passed in.
std::vector<int32_t> ModulesDeletedWith(TNetwork& network, int32_t module)
{
    std::vector<int32_t> modules;
    if (!network.Nodes || !network.Nodes->Modules)
        return modules;
    TIOModule& table = *network.Nodes->Modules;
    const std::optional<int32_t> n = table.RecordOfNumber(module);
    const std::optional<IOModuleRecord> record = n ? table.at(*n) : std::nullopt;
    if (!record || record->IsDeleted())
        return modules;
    if (record->GetModuleType() != MarquellModuleType)
        return {module};
    for (const int32_t other : table.OfNode(record->GetNodeNumber()))
        if (const std::optional<IOModuleRecord> sibling = table.at(other);
            sibling && sibling->GetModuleType() == MarquellModuleType)
            modules.push_back(sibling->GetOwnNumber());
    return modules;
}

// Only a live Mimic8ModuleType module is checked; any other type gets no lines. For each
// Mimic16ModuleType module on the same node, the common mimic address is read from its channel 1
// and rounded to the nearest whole number, and a non-finite value never matches. For example, a
// stored 4.6 rounds to 5 and matches a Mimic8 module at I/O address 5; the line then names the
// Mimic16 module's own I/O address, such as "I/O Module 07".
std::vector<std::string> MimicAttachmentLines(TNetwork& network, int32_t module)
{
    std::vector<std::string> lines;
    if (!network.Nodes || !network.Nodes->Modules)
        return lines;
    TIOModule& table = *network.Nodes->Modules;
    const std::optional<int32_t> n = table.RecordOfNumber(module);
    const std::optional<IOModuleRecord> record = n ? table.at(*n) : std::nullopt;
    if (!record || record->IsDeleted() || record->GetModuleType() != Mimic8ModuleType)
        return lines;
    const int32_t address = record->GetIOAddress();
    // The record index is needed for the channel lookup, and the I/O address for the line's text.
    std::vector<std::pair<int32_t, int32_t>> mimics; // record, address
    for (const int32_t other : table.OfNode(record->GetNodeNumber()))
        if (const std::optional<IOModuleRecord> mimic = table.at(other);
            mimic && mimic->GetModuleType() == Mimic16ModuleType)
            mimics.emplace_back(other, mimic->GetIOAddress());
    TIOChannel& channels = *table.Channels;
    for (const auto& [record, mimicAddress] : mimics) {
        const std::optional<int32_t> first = channels.ChannelOf(record, 1);
        const std::optional<IOChannelRecord> channel = first ? channels.at(*first) : std::nullopt;
        if (!channel)
            continue;
        const float common = channel->GetMimicAddress();
        if (std::isfinite(common) && std::lround(common) == address)
            lines.push_back("I/O Module " + twoDigits(mimicAddress));
    }
    return lines;
}

// Modules are checked before loops, so a panel with both reports HasModules. A loop blocks if its
// record counts any devices or if the device table lists any for it; a nonzero stored count blocks
// even when no device record is found.
PanelBlock PanelDeleteBlock(TNetwork& network, int32_t panel)
{
    if (!network.Nodes)
        return PanelBlock::None;
    TNetNode& nodes = *network.Nodes;
    if (nodes.Modules && !nodes.Modules->OfNode(panel).empty())
        return PanelBlock::HasModules;
    if (nodes.Loops) {
        for (const int32_t n : nodes.Loops->OfNode(panel)) {
            const std::optional<LoopRecord> loop = nodes.Loops->at(n);
            if ((loop && loop->GetDeviceCount() > 0) || !nodes.Loops->Devices->LoopDevices(n).empty())
                return PanelBlock::HasDevices;
        }
    }
    return PanelBlock::None;
}

// The disabled-loop slots hold loop record numbers, so the match is on the record while the line
// shows DisplayLoopNumber's number. Every slot is scanned, so a disablement naming the same loop
// twice gives two lines. Lines come loop by loop, then disablement by disablement.
std::vector<std::string> PanelLoopDisablementLines(TNetwork& network, int32_t panel)
{
    std::vector<std::string> lines;
    if (!network.Nodes || !network.Nodes->Loops || !network.Disablements)
        return lines;
    TLoop& loops = *network.Nodes->Loops;
    const std::vector<int32_t> records = loops.OfNode(panel);
    TDisable& disablements = *network.Disablements;
    for (const int32_t loop : records) {
        const int32_t number = DisplayLoopNumber(network, loop);
        for (const int32_t n : disablements.LiveEntries()) {
            const std::optional<DisableRecord> entry = disablements.at(n);
            if (!entry)
                continue;
            for (int32_t slot = 0; slot < DisableField::DisLoops.Slots; ++slot)
                if (entry->GetDisLoops(slot) == loop)
                    lines.push_back("Disablement - " + entry->GetName() + " - Loop " + std::to_string(number));
        }
    }
    return lines;
}

// Returns nothing without the panel's identity record or the local I/O table. The panel's Vireo
// flag picks how each channel type is named. Keys use the local I/O record index. Unlike the
// device and module reports, this one lists groups and areas before mode changes, starts each line
// with the kind, and never blocks.
std::vector<std::string> PanelLocalIOLines(TNetwork& network, int32_t panel)
{
    std::vector<std::string> lines;
    const std::optional<NodeIdentityRecord> node = network.Nodes ? network.Nodes->IdentityAt(panel) : std::nullopt;
    if (!node || !network.Nodes->LocalIO)
        return lines;
    const bool vireo = node->IsVireoPanel();
    TLocalIO& localIO = *network.Nodes->LocalIO;
    std::vector<std::pair<int32_t, int32_t>> points; // record, channel type
    for (const int32_t n : localIO.OfNode(panel))
        if (const std::optional<LocalIORecord> point = localIO.at(n))
            points.emplace_back(n, point->GetLioChannelType());
    static const struct {
        UseKind kind;
        const char* part;
    } Order[] = {{UseKind::Action, "Action - "}, {UseKind::Disablement, "Disablement - "},
                 {UseKind::Test, "Test Mode - "}, {UseKind::Group, "Group - "},
                 {UseKind::Area, "Area - "},      {UseKind::Mode, "Mode - "}};
    for (const auto& [record, channelType] : points) {
        const std::string key = MakeItemKey(KindLetter::PanelIOPoint, record);
        const std::string channelName = LocalIOChannelName(channelType, vireo);
        for (const auto& step : Order)
            eachUsing(network, step.kind, key, [&](const std::string& name) {
                lines.push_back(step.part + name + " - " + channelName);
            });
    }
    return lines;
}

// A negative group number returns nothing, so an unset group never matches. Only the usable slots
// of each area's group list are searched, and an area naming the group in two slots is listed
// twice. Area lines are bare names, while action lines carry the "Action - " prefix.
std::vector<std::string> GroupUsageLines(TNetwork& network, int32_t group)
{
    std::vector<std::string> lines;
    if (group < 0)
        return lines;
    if (TArea* areas = network.Areas.get(); areas && areas->IsOpen()) {
        for (const int32_t n : areas->LiveEntries()) {
            const std::optional<AreaRecord> area = areas->at(n);
            if (!area)
                continue;
            for (int32_t slot = 0; slot < AreaField::InGroups.UsableSlots(); ++slot)
                if (area->GetInGroups(slot) == group)
                    lines.push_back(area->GetName());
        }
    }
    if (TVAction* actions = network.Actions.get(); actions && actions->IsOpen()) {
        for (const int32_t n : actions->LiveEntries())
            if (const std::optional<ActionRecord> action = actions->at(n); action && action->GetGroup() == group)
                lines.push_back("Action - " + action->GetName());
    }
    return lines;
}

// Phone i starts at DialerPhones + i × (DialerPhoneCapacity + 1), and accounts follow the same
// stride with their own capacity; each is written empty at its capacity. The two monitoring bytes
// are DialerLineMonitoring and the byte right after it. The four format bytes follow DialerFormats
// one after another.
void ClearDialerFields(RecordBuffer& node)
{
    node.setByte(NodeField::DialerFitted, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        node.setString(NodeField::DialerPhones + i * (NodeField::DialerPhoneCapacity + 1),
                       NodeField::DialerPhoneCapacity, "");
        node.setString(NodeField::DialerAccounts + i * (NodeField::DialerAccountCapacity + 1),
                       NodeField::DialerAccountCapacity, "");
    }
    node.setByte(NodeField::DialerLineMonitoring, 1);
    node.setByte(NodeField::DialerLineMonitoring + 1, 1);
    for (std::size_t i = 0; i < 4; ++i)
        node.setByte(NodeField::DialerFormats + i, 0);
}

} // namespace corvex
