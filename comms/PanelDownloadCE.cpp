// Cause and effect on the wire: one header per record (command 33), then its cause (34)
// and effect (35) lists in blocks of at most five entries.

#include <cmath>
#include <cstdio>

#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/ProtocolVersion.h"
#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/IOModView.h"
#include "model/IOPointNumbers.h"
#include "model/LoopView.h"
#include "model/LIOView.h"
#include "model/ModeChFields.h"
#include "model/SubDevView.h"
#include "model/NodeIdentityView.h"
#include "model/TestFields.h"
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
#include "model/VSubDev.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// Every header and list block below goes through singleWait with these four attempts and
// ReplyTimeoutMs.
constexpr uint8_t HeaderCommand = 33;
constexpr uint8_t CauseCommand = 34;
constexpr uint8_t EffectCommand = 35;
constexpr int32_t EntriesPerBlock = 5;
constexpr int32_t CEAttempts = 4;

// Three-digit fields; an empty string when a value does not fit (the entry is left out).
std::string fields(std::initializer_list<int64_t> values, int32_t width = 3)
{
    // Each value takes a field of the given width. Done yields no payload when any one value does
    // not fit, and then the whole set is dropped, not just that value.
    RecordText t;
    for (int64_t v : values)
        t.Num(v, width);
    const Payload p = t.Done();
    return p ? std::string(p->begin(), p->end()) : std::string();
}

// Builds the entry as code, then the fields, then "000" when extended. For example, code "05" with
// {3, 2, 0, 0} gives a two-character code plus twelve digits, which is 14 characters, or 17 when
// extended. An empty string means the encoder leaves the entry out.
std::string entry(const char* code, std::initializer_list<int64_t> values, bool extended)
{
    const std::string body = fields(values);
    if (body.empty())
        return {};
    return code + body + (extended ? "000" : "");
}

// Every usable slot is passed on, empty ones too; the encoders reject the empty values (negative
// numbers, zone codes of zero or below, references that lead nowhere).
template <class T, class Fn>
void eachSlot(const RecordBuffer& bytes, const CEListField& list, Fn fn)
{
    for (int32_t slot = 0; slot < list.UsableSlots(); ++slot)
        fn(ceReadSlot<T>(bytes, list, slot));
}

} // namespace

// The list block being filled for one cause-and-effect record. Command starts on causes and is
// switched to EffectCommand once the cause lists are flushed.
struct PanelDownload::Blocks {
    int32_t Command = CauseCommand;
    std::string Name;
    int32_t KindCode = 0;
    // KindCode and Record go into the head of each block, so the panel can tie the block to the
    // header sent under the same kind and record.
    int32_t Record = 0;
    // The entries, joined with nothing between them. Count is kept separately because entries
    // differ in length.
    std::string Text;
    int32_t Count = 0;
};

// The head is kind (2 digits), record (6) and count (2), followed by the entry texts as they
// stand.
void PanelDownload::SendListEntries(int32_t address, int32_t command, const std::string& name,
                                    const std::string& entries, int32_t count, int32_t kindCode, int32_t record)
{
    const Payload head = RecordText().Num(kindCode, 2).Num(record, 6).Num(count, 2).Done();
    if (!head) {
        line("Failure programming Address " + std::to_string(count) + " " + name);
        return;
    }
    PayloadBytes data = *head;
    data.insert(data.end(), entries.begin(), entries.end());
    // m_address is swapped for the whole send so that singleWait and the "Node n" failure line use
    // the given address. It is restored afterwards, so the rest of the download still addresses
    // the node being sent.
    const int32_t previous = m_address;
    m_address = address;
    if (singleWait(static_cast<uint8_t>(command), data, CEAttempts, ReplyTimeoutMs) != Sent::Done)
        line("Failure programming Address " + std::to_string(count) + " " + name);
    m_address = previous;
}

// Called for every slot of every list. When Count reaches five the block goes out at once, so
// twelve valid points become blocks of 5 and 5, and the caller's closing flush sends the last 2.
void PanelDownload::addEntry(Blocks& blocks, const std::string& text)
{
    // A reference that leads to no item of the project is left out of text and count.
    if (text.empty())
        return;
    blocks.Text += text;
    if (++blocks.Count == EntriesPerBlock)
        flush(blocks);
}

// A block with no entries sends nothing. Once stopped() is true, pending entries are thrown away
// instead of sent. In both cases the block is emptied, so the next list starts a new block.
void PanelDownload::flush(Blocks& blocks)
{
    if (blocks.Count > 0 && !stopped())
        SendListEntries(m_address, blocks.Command, blocks.Name, blocks.Text, blocks.Count, blocks.KindCode,
                        blocks.Record);
    blocks.Text.clear();
    blocks.Count = 0;
}

// The absent count is read from the record itself. Zero or less lets the record through; any
// positive count skips the whole record, header included.
bool PanelDownload::worthSending(const char* kind, const std::string& name, int32_t absentCount)
{
    // Said after the stamp test as a note, so it neither holds the stamp back nor makes a
    // clean send look failed; but a send must not look complete while cause and effect is
    // missing.
    if (absentCount > 0)
        m_notes.push_back(std::string(kind) + " " + name + " not sent: it refers to items that are not in the project");
    return absentCount <= 0;
}

// Pairs are checked in the order given, and only the first unchosen one is reported. For example,
// an Action whose operator is 2 and whose output type is -1 gets the line "Action X not sent: no
// output type is chosen; ...".
bool PanelDownload::chosen(const std::string& record, std::initializer_list<std::pair<const char*, int64_t>> values)
{
    // A new record holds -1 ("none chosen") until the wizard sets it. No panel takes that, and
    // a guessed value would be a silently wrong one: the record is left out with its line,
    // which also keeps the stamp back, and the download goes on.
    for (const auto& [field, value] : values)
        if (value < 0) {
            line(record + " not sent: no " + field + " is chosen; choose one in the wizard and send again");
            return false;
        }
    return true;
}

bool PanelDownload::sendHeader(const RecordText& header, const std::string& failure)
{
    // The fit test comes before the stop test, so a header that does not fit still gets its line
    // after a Cancel.
    if (!header.Fits()) {
        line(failure + " (a value does not fit its field)");
        return false;
    }
    // A stop leaves the header unsent with no line of its own; the stop is reported elsewhere.
    if (stopped())
        return false;
    // Refused, TimedOut and Cancelled all get the same failure line. A false result makes the
    // caller skip the record's lists.
    if (singleWait(HeaderCommand, header.Bytes(), CEAttempts, ReplyTimeoutMs) == Sent::Done)
        return true;
    line(failure);
    return false;
}

// ---- Entries ---------------------------------------------------------------------------------

std::string PanelDownload::EncodePointEntry(int64_t subDevice)
{
    const TNetNode& nodes = *m_network->Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& points = *devices.SubDevices;
    const std::optional<SubDeviceRef> point =
        subDevice < 0 || subDevice > INT32_MAX ? std::nullopt : points.at(static_cast<int32_t>(subDevice));
    const std::optional<DeviceRef> device = point ? devices.at(point->GetDeviceIndex()) : std::nullopt;
    const std::optional<LoopRecord> loop = device ? loops.at(device->GetLoopRecord()) : std::nullopt;
    const std::optional<NodeIdentityRecord> panel = loop ? nodes.IdentityAt(loop->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return {};
    // The extended suffix follows the command layer's protocol version, not the protocolVersion
    // argument of the Download methods.
    return entry("00", {panel->GetNetworkAddress(), loop->GetLoopNumber(), device->GetAddress(), point->GetSubAddress()},
                 ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9));
}

std::string PanelDownload::EncodeChannelEntry(int32_t channel)
{
    const TNetNode& nodes = *m_network->Nodes;
    TIOModule& modules = *nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    const std::optional<IOChannelRecord> record = channels.at(channel);
    const std::optional<IOModuleRecord> module = record ? modules.ModuleOfNumber(record->GetModuleNumber()) : std::nullopt;
    // A channel on a deleted module is left out just as a missing one is. The fourth field is
    // always zero.
    const std::optional<NodeIdentityRecord> panel =
        module && !module->IsDeleted() ? nodes.IdentityAt(module->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return {};
    return entry("08", {panel->GetNetworkAddress(), module->GetIOAddress(), record->GetChannelNumber(), 0},
                 ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9));
}

std::string PanelDownload::EncodePanelIOEntry(int32_t localIO)
{
    const TNetNode& nodes = *m_network->Nodes;
    const std::optional<LocalIORecord> point = nodes.LocalIO->at(localIO);
    const std::optional<NodeIdentityRecord> panel = point ? nodes.IdentityAt(point->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return {};
    const int32_t type = point->GetLioChannelType();
    // Channel types outside the table give no entry, rather than a wrong code.
    if (type < 0 || type >= LIOChannelTypeCount)
        return {};
    // Types from LIOFirstOutputType upward are outputs: they go out as "07" with the type counted
    // from that first output type. Lower types go out as "06" with the type unchanged.
    const bool output = type >= LIOFirstOutputType;
    return entry(output ? "07" : "06", {panel->GetNetworkAddress(), output ? type - LIOFirstOutputType : type, 0, 0},
                 ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9));
}

// A zone code of zero or below marks an empty slot.
std::string PanelDownload::EncodeZoneEntry(int32_t zoneCode, int32_t qualifier)
{
    if (zoneCode <= 0)
        return {};
    const ZoneCodeParts parts = PartsOfZoneCode(zoneCode);
    const int32_t node = parts.Address, zone = parts.Zone;
    // The zone number is split into a high byte and a low byte, so zone 300 goes out as 1 and 44,
    // followed by the node and a zero.
    const std::string body = fields({zone >> 8, zone & 255, node, 0});
    if (body.empty())
        return {};
    // Before v4.9 the entry ends after the four fields. After it, the qualifier takes the place of
    // the "000" suffix, and a qualifier that does not fit drops the entry.
    if (!ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9))
        return "04" + body;
    const std::string q = fields({qualifier});
    return q.empty() ? std::string() : "04" + body + q;
}

// A single zone z sent as the range (z, 0) encodes the same four fields as a zone entry for z on
// node 0.
std::string PanelDownload::EncodeZoneRangeEntry(int32_t start, int32_t end, int32_t qualifier)
{
    // The masking always lets these fields fit. The explicit 0 to 65535 test is what drops an
    // out-of-range start or end.
    const std::string body = fields({(start >> 8) & 255, start & 255, (end >> 8) & 255, end & 255});
    if (body.empty() || start < 0 || start > 65535 || end < 0 || end > 65535)
        return {};
    if (!ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9))
        return "04" + body;
    const std::string q = fields({qualifier});
    return q.empty() ? std::string() : "04" + body + q;
}

std::string PanelDownload::EncodeGroupEntry(int32_t group)
{
    const TGroup* groups = m_network->Groups.get();
    const std::optional<GroupRecord> found = groups ? groups->at(group) : std::nullopt;
    if (!found)
        return {};
    // The group number fills both of the first two fields. A project with no group table gives an
    // empty entry.
    return entry("11", {found->GetGroupNumber(), found->GetGroupNumber(), 0, 0},
                 ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9));
}

std::string PanelDownload::EncodeLoopEntry(int32_t loop)
{
    const TNetNode& nodes = *m_network->Nodes;
    // A negative loop reference, or a deleted loop, gives no entry.
    const std::optional<LoopRecord> record = loop < 0 ? std::nullopt : nodes.Loops->at(loop);
    const std::optional<NodeIdentityRecord> panel =
        record && !record->IsDeleted() ? nodes.IdentityAt(record->GetNodeNumber()) : std::nullopt;
    if (!panel)
        return {};
    return entry("05", {panel->GetNetworkAddress(), record->GetLoopNumber(), 0, 0},
                 ProtocolAfter(m_commands.ProtocolVersion, ProtocolV4_9));
}

// The time fields come first, with five zero fields after them, making 26 characters with the
// code. No extended suffix is ever added.
std::string PanelDownload::EncodeTimeEntry(int32_t day, int32_t hour, int32_t minute)
{
    const std::string body = fields({day, hour, minute, 0, 0, 0, 0, 0});
    return body.empty() ? std::string() : "58" + body;
}

std::string PanelDownload::EncodeModeTimeEntry(int32_t day, int32_t hour, int32_t minute)
{
    // The same time with only two zero fields, 17 characters with the code, which is the form mode
    // changes use.
    const std::string body = fields({day, hour, minute, 0, 0});
    return body.empty() ? std::string() : "58" + body;
}

std::string PanelDownload::EncodeSensorRangeEntry(int32_t node, int32_t loop, int32_t first, int32_t last,
                                                  int32_t dayValue, int32_t nightValue, int32_t dayMode,
                                                  int32_t nightMode)
{
    const bool h = m_network->Nodes->ProtocolOfAddress(node) == 'H';
    // Only mode 2 on a node whose protocol is 'H' divides by 100; everything else divides by 10. A
    // day value of 2500 therefore goes out as 25 on such a node and as 250 otherwise, with integer
    // division truncating.
    const int32_t dayDivisor = dayMode == 2 && h ? 100 : 10;
    const int32_t nightDivisor = nightMode == 2 && h ? 100 : 10;
    const std::string body = fields({node, loop, first, last, dayValue / dayDivisor, nightValue / nightDivisor});
    // The two modes take one digit each, so a mode that does not fit one digit drops the whole
    // entry.
    const std::string modes = fields({dayMode, nightMode}, 1);
    if (body.empty() || modes.empty())
        return {};
    return "00" + body + modes;
}

// ---- Records ---------------------------------------------------------------------------------

namespace {

// Zones kept as reals: the whole part is the zone number, on no particular node.
template <class Fn>
void realZones(const RecordBuffer& bytes, const CEListField& list, Fn fn)
{
    // Only finite values between -1 and 65536, exclusive, are kept, and the fraction is cut off:
    // 12.7 becomes zone 12.
    eachSlot<double>(bytes, list, [&](double v) {
        if (v > -1 && std::isfinite(v) && v < 65536)
            fn(static_cast<int32_t>(std::trunc(v)));
    });
}

} // namespace

// A record that is missing, or an address with no panel, returns without any line.
void PanelDownload::DownloadAction(int32_t address, int32_t record, double protocolVersion)
{
    const std::optional<ActionRecord> entry = m_network->Actions->at(record);
    if (!entry || m_network->Nodes->PanelOfAddress(address) < 0)
        return;
    const ActionRecord& rec = *entry;
    const std::string name = rec.GetName();
    if (!worthSending("Action", name, rec.GetAbsentCount()))
        return;
    const bool ext = ProtocolAfter(protocolVersion, ProtocolV4_9);
    RecordText h;
    // The header holds the kind "01", the name in 40 characters, operator, output type and flags.
    h.Raw("01").Text(name, 40).Num(rec.GetOperator(), 2).Num(rec.GetOutputType(), 2).Num(rec.GetFlags(), 6);
    // Hours and minutes go out as total minutes: 1 h 30 becomes 90. Delay is handled the same way
    // on the next line.
    h.Num(int64_t{rec.GetDurationHours()} * 60 + rec.GetDurationMinutes(), 6).Num(record, 6);
    if (ext)
        h.Num(int64_t{rec.GetDelayHours()} * 60 + rec.GetDelayMinutes(), 6).Num(rec.GetTone(), 2);
    const std::string failure = "Failure programming Action " + name;
    // The header is built first, but nothing is sent unless both values are chosen. sendHeader
    // then tests whether it fits.
    if (!chosen("Action " + name, {{"cause logic", rec.GetOperator()}, {"output type", rec.GetOutputType()}}) ||
        !sendHeader(h, failure))
        return;
    const RecordBuffer& bytes = rec.Bytes();
    // Kind 1 matches the header's "01".
    Blocks b{CauseCommand, name, 1, record, {}, 0};
    // The start time is flushed straight away, so it always travels in a block of its own.
    if (ext) {
        addEntry(b, EncodeTimeEntry(rec.GetStartDay(), rec.GetStartHour(), rec.GetStartMinute()));
        flush(b);
    }
    // The group must be set and present in the project. Otherwise no group cause is sent.
    const std::optional<GroupRecord> group =
        rec.GetGroup() >= 0 && m_network->Groups ? m_network->Groups->at(rec.GetGroup()) : std::nullopt;
    if (group) {
        const std::string body = fields({group->GetGroupNumber()});
        if (!body.empty()) {
            // A group with operator 8 goes out as "59", any other as "57", in the same way that
            // DownloadGroup picks kind 7 or 4.
            std::string cause = (group->GetOperator() == 8 ? "59" : "57") + body;
            // The group cause is padded with '0' to 21 characters: "57" plus "004" becomes "57004"
            // followed by sixteen zeros.
            cause.resize(21, '0');
            addEntry(b, cause);
            flush(b);
        }
    }
    eachSlot<int32_t>(bytes, ActionField::InLoopPoints, [&](int32_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, ActionField::InIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    // A zone range replaces the zone list entirely. The flush closes the block holding the range
    // together with any points and channels still pending.
    if (rec.GetInZoneFirst() >= 1) {
        addEntry(b, EncodeZoneRangeEntry(rec.GetInZoneFirst(), rec.GetInZoneLast(), rec.GetInDeviceType()));
        flush(b);
    } else {
        eachSlot<int16_t>(bytes, ActionField::InZones,
                          [&](int16_t v) { addEntry(b, EncodeZoneEntry(v, rec.GetInDeviceType())); });
    }
    eachSlot<int32_t>(bytes, ActionField::InPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    flush(b);
    // The cause block was just flushed, so the effect entries start a new block under command 35.
    b.Command = EffectCommand;
    eachSlot<int32_t>(bytes, ActionField::OutLoopPoints, [&](int32_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, ActionField::OutIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    if (rec.GetOutZoneFirst() >= 1) {
        addEntry(b, EncodeZoneRangeEntry(rec.GetOutZoneFirst(), rec.GetOutZoneLast(), 0));
        flush(b);
    } else {
        eachSlot<int16_t>(bytes, ActionField::OutZones, [&](int16_t v) { addEntry(b, EncodeZoneEntry(v, 0)); });
    }
    eachSlot<int32_t>(bytes, ActionField::OutPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    flush(b);
}

void PanelDownload::DownloadDisablement(int32_t address, int32_t record, double protocolVersion)
{
    const std::optional<DisableRecord> found = m_network->Disablements->at(record);
    if (!found || m_network->Nodes->PanelOfAddress(address) < 0)
        return;
    const DisableRecord& rec = *found;
    const std::string name = rec.GetName();
    if (!worthSending("Disablement", name, rec.GetAbsentCount()))
        return;
    RecordText h;
    h.Raw("02").Text(name, 40).Num(rec.GetOperator(), 2).Num(rec.GetPanelOption(), 2).Num(rec.GetFlags(), 6);
    // By this point the absent count is zero or less, since worthSending let the record through.
    h.Num(rec.GetAbsentCount(), 6).Num(record, 6);
    const std::string failure = "Failure programming Disablement " + name;
    if (!chosen("Disablement " + name, {{"cause logic", rec.GetOperator()}}) || !sendHeader(h, failure))
        return;
    const RecordBuffer& bytes = rec.Bytes();
    // Kind 2 matches the header's "02".
    Blocks b{CauseCommand, name, 2, record, {}, 0};
    if (ProtocolAfter(protocolVersion, ProtocolV4_9)) {
        addEntry(b, EncodeTimeEntry(rec.GetStartDay(), rec.GetStartHour(), rec.GetStartMinute()));
        flush(b);
    }
    // These lambdas are shared by the cause lists and the effect lists, and take 64-bit slots so
    // that EncodePointEntry can range-check them.
    auto point = [&](int64_t v) { addEntry(b, EncodePointEntry(v)); };
    auto channel = [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); };
    auto panelIO = [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); };
    eachSlot<int64_t>(bytes, DisableField::InLoopPoints, point);
    eachSlot<int32_t>(bytes, DisableField::InIOChannels, channel);
    eachSlot<int32_t>(bytes, DisableField::InPanelIO, panelIO);
    flush(b);
    b.Command = EffectCommand;
    eachSlot<int64_t>(bytes, DisableField::DisLoopInputs, point);
    eachSlot<int64_t>(bytes, DisableField::DisLoopOutputs, point);
    eachSlot<int32_t>(bytes, DisableField::DisIOInputs, channel);
    eachSlot<int32_t>(bytes, DisableField::DisIOOutputs, channel);
    eachSlot<int32_t>(bytes, DisableField::DisLoops, [&](int32_t v) { addEntry(b, EncodeLoopEntry(v)); });
    // A disabled zone goes out as a one-zone range on no particular node.
    realZones(bytes, DisableField::DisZones, [&](int32_t z) { addEntry(b, EncodeZoneRangeEntry(z, 0, 0)); });
    eachSlot<int32_t>(bytes, DisableField::DisPanelIO, panelIO);
    flush(b);
}

void PanelDownload::DownloadTest(int32_t address, int32_t record, double protocolVersion)
{
    const std::optional<TestRecord> found = m_network->Tests->at(record);
    if (!found || m_network->Nodes->PanelOfAddress(address) < 0)
        return;
    const TestRecord& rec = *found;
    const std::string name = rec.GetName();
    if (!worthSending("Test Mode", name, rec.GetAbsentCount()))
        return;
    RecordText h;
    h.Raw("03").Text(name, 40).Num(rec.GetOperator(), 2).Num(rec.GetAudible(), 2).Num(rec.GetFlags(), 6);
    h.Num(rec.GetAbsentCount(), 6).Num(record, 6);
    const std::string failure = "Failure programming Test Mode  " + name;
    if (!chosen("Test Mode " + name, {{"cause logic", rec.GetOperator()}}) || !sendHeader(h, failure))
        return;
    const RecordBuffer& bytes = rec.Bytes();
    // Kind 3 matches the header's "03".
    Blocks b{CauseCommand, name, 3, record, {}, 0};
    if (ProtocolAfter(protocolVersion, ProtocolV4_9)) {
        addEntry(b, EncodeTimeEntry(rec.GetStartDay(), rec.GetStartHour(), rec.GetStartMinute()));
        flush(b);
    }
    eachSlot<int64_t>(bytes, TestField::InLoopPoints, [&](int64_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, TestField::InIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    eachSlot<int32_t>(bytes, TestField::InPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    flush(b);
    b.Command = EffectCommand;
    // A test mode has only zones as effects.
    realZones(bytes, TestField::TestZones, [&](int32_t z) { addEntry(b, EncodeZoneRangeEntry(z, 0, 0)); });
    flush(b);
}

void PanelDownload::DownloadGroup(int32_t address, int32_t record, double /*protocolVersion*/)
{
    const std::optional<GroupRecord> found = m_network->Groups->at(record);
    if (!found || m_network->Nodes->PanelOfAddress(address) < 0)
        return;
    const GroupRecord& rec = *found;
    const std::string name = rec.GetName();
    if (!worthSending("Group", name, rec.GetAbsentCount()))
        return;
    // Kind 7 for operator 8, and 4 otherwise. The same kind opens the header and every block.
    const int32_t kind = rec.GetOperator() == 8 ? 7 : 4;
    RecordText h;
    h.Num(kind, 2).Text(name, 40).Num(rec.GetOperator(), 2).Num(rec.GetGroupNumber(), 2).Num(rec.GetFlags(), 6);
    // The header closes with a twelve-digit zero field.
    h.Num(rec.GetAbsentCount(), 6).Num(record, 6).Num(0, 12);
    const std::string failure = "Failure programming Group " + name;
    if (!chosen("Group " + name, {{"operator", rec.GetOperator()}}) || !sendHeader(h, failure))
        return;
    const RecordBuffer& bytes = rec.Bytes();
    // A group has only causes: there is no effect block.
    Blocks b{CauseCommand, name, kind, record, {}, 0};
    eachSlot<int32_t>(bytes, GroupField::InLoopPoints, [&](int32_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, GroupField::InIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    eachSlot<int32_t>(bytes, GroupField::InZones, [&](int32_t v) { addEntry(b, EncodeZoneEntry(v, 0)); });
    eachSlot<int32_t>(bytes, GroupField::InPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    flush(b);
}

void PanelDownload::DownloadArea(int32_t address, int32_t record, double /*protocolVersion*/)
{
    const std::optional<AreaRecord> found = m_network->Areas->at(record);
    if (!found || m_network->Nodes->PanelOfAddress(address) < 0)
        return;
    const AreaRecord& rec = *found;
    const std::string name = rec.GetName();
    if (!worthSending("Area", name, rec.GetAbsentCount()))
        return;
    RecordText h;
    // A fixed "02" stands where other headers carry the operator, which is why no chosen() check
    // is made.
    h.Raw("05").Text(name, 40).Raw("02").Num(rec.GetHoldInputFailSafe(), 2).Num(rec.GetFlags(), 6);
    h.Num(rec.GetAbsentCount(), 6).Num(record, 6);
    const std::string failure = "Failure programming Area " + name;
    if (!sendHeader(h, failure))
        return;
    const RecordBuffer& bytes = rec.Bytes();
    Blocks b{CauseCommand, name, 5, record, {}, 0};
    eachSlot<int32_t>(bytes, AreaField::InLoopPoints, [&](int32_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, AreaField::InIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    eachSlot<int32_t>(bytes, AreaField::InPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    // Groups take part in an area's causes only.
    eachSlot<int32_t>(bytes, AreaField::InGroups, [&](int32_t v) { addEntry(b, EncodeGroupEntry(v)); });
    flush(b);
    b.Command = EffectCommand;
    eachSlot<int32_t>(bytes, AreaField::OutLoopPoints, [&](int32_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, AreaField::OutIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    eachSlot<int32_t>(bytes, AreaField::OutPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    flush(b);
}

void PanelDownload::DownloadModeChange(int32_t address, int32_t record, double /*protocolVersion*/)
{
    const TCEMode& m = *m_network->ModeChanges;
    const std::optional<ModeHeaderRecord> header = m.HeaderAt(record);
    if (!header || m_network->Nodes->PanelOfAddress(address) < 0)
        return;
    const ModeHeaderRecord& rec = *header;
    const std::string name = rec.GetName();
    if (!worthSending("Mode", name, rec.GetAbsentCount()))
        return;
    RecordText h;
    // The header has zero fields in fixed positions, around a duration given in minutes.
    h.Raw("06").Text(name, 40).Num(rec.GetOperator(), 2).Raw("00000000");
    h.Num(int64_t{rec.GetDurationHours()} * 60 + rec.GetDurationMinutes(), 6).Num(record, 6).Raw("00000000");
    const std::string failure = "Failure programming Mode Change " + name;
    if (!chosen("Mode Change " + name, {{"cause logic", rec.GetOperator()}}) || !sendHeader(h, failure))
        return;
    const RecordBuffer& bytes = rec.Bytes();
    Blocks b{CauseCommand, name, 6, record, {}, 0};
    // Unlike the other records, the start time is sent at any protocol version.
    addEntry(b, EncodeModeTimeEntry(rec.GetStartDay(), rec.GetStartHour(), rec.GetStartMinute()));
    flush(b);
    eachSlot<int64_t>(bytes, ModeHeaderField::InLoopPoints, [&](int64_t v) { addEntry(b, EncodePointEntry(v)); });
    eachSlot<int32_t>(bytes, ModeHeaderField::InIOChannels, [&](int32_t v) { addEntry(b, EncodeChannelEntry(v)); });
    realZones(bytes, ModeHeaderField::InZones, [&](int32_t z) { addEntry(b, EncodeZoneRangeEntry(z, 0, 0)); });
    eachSlot<int32_t>(bytes, ModeHeaderField::InPanelIO, [&](int32_t v) { addEntry(b, EncodePanelIOEntry(v)); });
    flush(b);
    b.Command = EffectCommand;
    // The effects are the sensor ranges of this header. A range number with no record is skipped.
    for (const int32_t n : m.RangesOf(record))
        if (const std::optional<SensorRangeRecord> r = m.RangeAt(n))
            addEntry(b, EncodeSensorRangeEntry(r->GetNode(), r->GetLoop(), r->GetFirstAddress(), r->GetLastAddress(),
                                               r->GetDayValue(), r->GetNightValue(), r->GetDayMode(),
                                               r->GetNightMode()));
    flush(b);
}

void PanelDownload::sendCauseAndEffect()
{
    const double pv = m_commands.ProtocolVersion;
    // Each table's live numbers and names are gathered before anything is sent, so the loop walks
    // a fixed list. A table that is absent is skipped.
    auto each = [&](auto& table, const char* label, auto send) {
        if (!table)
            return;
        std::vector<std::pair<int32_t, std::string>> records;
        for (const int32_t n : table->LiveEntries())
            records.emplace_back(n, table->NameAt(n));
        for (const auto& [record, name] : records) {
            // Checked before every record, so a Cancel or a silent link ends cause and effect
            // between records.
            if (stopped())
                return;
            m_progress.SetMessage(std::string(label) + name);
            (this->*send)(m_address, record, pv);
            // The progress steps once per record, even when the record itself was skipped inside
            // its Download method.
            m_progress.StepProgress();
        }
    };
    each(m_network->Actions, "Action : ", &PanelDownload::DownloadAction);
    each(m_network->Disablements, "Disablement : ", &PanelDownload::DownloadDisablement);
    each(m_network->Tests, "Test Mode : ", &PanelDownload::DownloadTest);
    // Panels before v4.9 get only actions, disablements and tests.
    if (!ProtocolAfter(pv, ProtocolV4_9))
        return;
    each(m_network->Groups, "Group : ", &PanelDownload::DownloadGroup);
    // Mode changes have their own loop because their headers are listed through LiveHeaders and
    // HeaderNameAt rather than the table interface that each() uses.
    if (TCEMode* modes = m_network->ModeChanges.get()) {
        std::vector<std::pair<int32_t, std::string>> records;
        for (const int32_t n : modes->LiveHeaders())
            records.emplace_back(n, modes->HeaderNameAt(n));
        for (const auto& [record, name] : records) {
            if (stopped())
                return;
            m_progress.SetMessage("Mode : " + name);
            DownloadModeChange(m_address, record, pv);
            m_progress.StepProgress();
        }
    }
    // Areas are sent last, after groups, whose numbers the area entries refer to.
    each(m_network->Areas, "Area : ", &PanelDownload::DownloadArea);
}

} // namespace corvex
