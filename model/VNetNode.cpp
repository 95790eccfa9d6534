/*
 * Keeps the panel records in a file of fixed-size records and coordinates the tables that hang
 * below each panel: loops with their devices and sub-devices, I/O modules with their channels, and
 * local I/O. CreateFiles or OpenFiles sets up the node file and then the child tables, in that
 * order, and stops at the first failure. Most edits read a live panel by value with at, change its
 * bytes through NodeSetters and store it whole with Write, which only overwrites records that
 * already exist. Device and module operations change the child table first and then keep the
 * panel's running counts in step. Each device add, type change or delete also marks the panel's
 * battery figures stale, so that BatteryCalculation works the device currents out again instead of
 * using the cached ones. The project kind and settings are held by pointer and must outlive the
 * table.
 */
#include "model/VNetNode.h"
#include "model/ProjectSettings.h"
#include "model/FieldSetter.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/MimicAddressChooser.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "model/DeviceView.h"
#include "model/LoopRules.h"
#include "model/LoopView.h"
#include "model/ProjectKind.h"
#include "model/QrGlob.h"
#include "model/RecordFile.h"
#include "model/SiteWalk.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

namespace {

// The kind of a table used without a project.
const ProjectKind NetworkOfPanels{};

// Converts the system clock into fractional days since 1970 and shifts the result into the stored
// day count; for example, noon on 1970-01-02 is 1.5 days since the epoch, which is stored as
// 25570.5.
double nowDayCount()
{
    using namespace std::chrono;
    const auto sinceUnix = duration<double, std::ratio<86400>>(system_clock::now().time_since_epoch()).count();
    return sinceUnix + 25569.0; // 1970-01-01 is day 25569 of the stored form
}

// The number of points a device of this catalog type takes, from its template. It keeps a panel's
// points-in-use count in step when devices are added, retyped or deleted.
int32_t templatePoints(int32_t type)
{
    return GetDeviceTemplate(type).Points;
}

} // namespace

// The kind is a namespace-level object, so the pointer the table keeps stays valid for the life of
// the program. The settings come from the header's default argument.
TNetNode::TNetNode() : TNetNode(NetworkOfPanels) {}
// Keeps only the addresses of kind and settings, and the record file starts closed. Nothing can be
// read until CreateFiles or OpenFiles succeeds.
TNetNode::TNetNode(const ProjectKind& kind, const ProjectSettings& settings)
    : m_file(std::make_unique<RecordFile>()), m_kind(&kind), m_settings(&settings)
{
}
TNetNode::~TNetNode() = default;

bool TNetNode::IsOpen() const { return m_file->isOpen(); }
int64_t TNetNode::RecordCount() const { return m_file->count(); }

// Gives 200 for a single-panel project and 800 for a network, and AddDevice checks each addition
// against this limit.
int32_t TNetNode::PointLimit() const
{
    return m_kind->SinglePanel ? SinglePanelPointLimit : NetworkPointLimit;
}

// Clears the Vireo flag and replaces every child table with a fresh object, even one that was open
// before. When a step fails, the files made by the earlier steps stay created and the later tables
// keep their old objects.
bool TNetNode::CreateFiles(const std::string& nodePath, const std::string& loopPath, const std::string& devicePath,
                           const std::string& subDevPath, const std::string& ioModPath,
                           const std::string& ioChanPath, const std::string& lioPath)
{
    m_vireoMarked = 0;
    if (!m_file->create(nodePath, NodeRecordSize))
        return false;
    Loops = std::make_unique<TLoop>();
    if (!Loops->CreateFile(loopPath, devicePath, subDevPath, m_settings->SubDeviceCapacity()))
        return false;
    Modules = std::make_unique<TIOModule>();
    if (!Modules->CreateFile(ioModPath, ioChanPath))
        return false;
    LocalIO = std::make_unique<TLocalIO>();
    return LocalIO->CreateFile(lioPath);
}

// Unlike CreateFiles, this reuses any child table objects that already exist and makes only the
// missing ones. The Vireo flag is left as it was.
bool TNetNode::OpenFiles(const std::string& nodePath, const std::string& loopPath, const std::string& devicePath,
                         const std::string& subDevPath, const std::string& ioModPath, const std::string& ioChanPath,
                         const std::string& lioPath)
{
    // A panel table has at most a few hundred records; a record number is 16 bits wide.
    if (!m_file->openWhole(nodePath, NodeRecordSize, MaxRecordNumber16))
        return false;
    if (!Loops)
        Loops = std::make_unique<TLoop>();
    if (!Loops->OpenFile(loopPath, devicePath, subDevPath, m_settings->SubDeviceCapacity()))
        return false;
    if (!Modules)
        Modules = std::make_unique<TIOModule>();
    if (!Modules->OpenFile(ioModPath, ioChanPath))
        return false;
    if (!LocalIO)
        LocalIO = std::make_unique<TLocalIO>();
    return LocalIO->OpenFile(lioPath);
}

// Child tables are closed before the node file, and their objects stay allocated so that a later
// OpenFiles can reuse them.
void TNetNode::CloseAll()
{
    if (Loops)
        Loops->CloseFile();
    if (Modules)
        Modules->CloseFile();
    if (LocalIO)
        LocalIO->CloseFile();
    m_file->close();
}

// Only the loop table is flushed. The result is false when there is no loop table.
bool TNetNode::Flush()
{
    return Loops && Loops->Flush();
}

// Negative numbers are turned away before the file is touched; the upper bound is left to the
// file's read.
bool TNetNode::readRecord(int32_t n, RecordBuffer& into) const
{
    return n >= 0 && m_file->read(n, into);
}

// The new panel goes at record number equal to the current count, so the write at the end appends
// it. A negative count, which means the file could not be counted, or more than 65535 records is
// refused, so that the panel's own number fits in 16 bits.
std::optional<int32_t> TNetNode::AddNode(const std::string& name, const std::string& protocolText, bool vireo,
                                         bool option)
{
    const int64_t records = m_file->count();
    if (records < 0 || records > 65535)
        return std::nullopt;
    const bool single = m_kind->SinglePanel;
    const int32_t n = static_cast<int32_t>(records);
    // A new panel starts from a clean record: nothing of any panel read before carries over.
    RecordBuffer record(NodeRecordSize);
    // The panel's own number is the record number it is appended at.
    record.setUInt16(NodeField::OwnNumber, static_cast<uint16_t>(records));
    // The name is cut to NameCapacity bytes before it is stored.
    NodeSetters::SetName(record, name.substr(0, NodeField::NameCapacity));
    NodeSetters::SetNetworkAddress(record, 1);
    // A Vireo panel is always given protocol 'U'. Otherwise the first character of protocolText is
    // used, or NUL when the text is empty.
    NodeSetters::SetProtocol(record, vireo ? 'U' : (protocolText.empty() ? '\0' : protocolText[0]));
    NodeSetters::SetModified(record, nowDayCount());
    // Each of the seven days gets a window from 08:00 to 18:00.
    for (int32_t day = 0; day < 7; ++day) {
        using P = NodeField::DayTimePart;
        NodeSetters::SetTimeOfDay(record, NodeField::DayTimeNumber(day, P::StartHour), 8);
        NodeSetters::SetTimeOfDay(record, NodeField::DayTimeNumber(day, P::StartMinute), 0);
        NodeSetters::SetTimeOfDay(record, NodeField::DayTimeNumber(day, P::EndHour), 18);
        NodeSetters::SetTimeOfDay(record, NodeField::DayTimeNumber(day, P::EndMinute), 0);
    }
    NodeSetters::SetCalibrationHour(record, 7);
    NodeSetters::SetCalibrationMinute(record, 0);
    NodeSetters::SetDefaultVolume(record, 85);
    // Single panels store 0 here and networked panels store 1; the level-3 code below is also
    // chosen by kind.
    NodeSetters::SetSoundersDelayed(record, single ? 0 : 1);
    NodeSetters::SetRingingMode(record, 0);
    const PanelAccessCodes& codes = m_settings->DefaultCodes;
    NodeSetters::SetLevel2Code(record, codes.Level2);
    NodeSetters::SetLevel3Code(record, single ? codes.SinglePanelLevel3 : codes.Level3);
    NodeSetters::SetSounderPattern(record, 2);
    NodeSetters::SetLoopCountField(record, 2);
    NodeSetters::SetIOModuleCount(record, 0);
    NodeSetters::SetPointsInUse(record, 0);
    // The event mask is set for every group and for each peer from 1 to EventMaskPeers; peers are
    // numbered from 1.
    for (int32_t group = 0; group < NodeField::EventMaskGroups; ++group)
        for (int32_t peer = 1; peer <= NodeField::EventMaskPeers; ++peer)
            NodeSetters::SetEventMask(record, group, peer, 1023);
    // Tone 0 follows the kind. Tones 1 to 6 take the table values, unless the project is Zephra,
    // in which case all of them are 1.
    NodeSetters::SetTone(record, 0, single ? 0 : 1);
    const int16_t tones[6] = {1, 1, 2, 1, 4, 5};
    for (int32_t i = 0; i < 6; ++i)
        NodeSetters::SetTone(record, i + 1, m_kind->Zephra ? 1 : tones[i]);
    NodeSetters::SetAlarmVerification(record, NodeField::NewPanelAlarmVerification);
    record.setByte(NodeField::DialerLineMonitoring, 1);
    record.setByte(NodeField::DialerLineMonitoring + 1, 1);
    NodeSetters::SetVirtualNodeHost(record, 5);
    // Each day takes three consecutive bytes starting at 3*day; for example, day 2 writes bytes 6,
    // 7 and 8.
    for (int32_t day = 0; day < 7; ++day) {
        NodeSetters::SetDayNightHoursByte(record, 3 * day, 0x80);
        NodeSetters::SetDayNightHoursByte(record, 3 * day + 1, 0xFF);
        NodeSetters::SetDayNightHoursByte(record, 3 * day + 2, 0x01);
    }
    record.setInt32(NodeField::StandbyHours, 24);
    // The Vireo marker goes in with the record: a panel is never stored half made.
    if (vireo)
        NodeSetters::MarkVireoPanel(record);
    if (!m_file->write(n, record))
        return std::nullopt;
    // The flag is set only after the record is safely in the file.
    if (vireo)
        m_vireoMarked = 1;

    // Adds channels 0 to 24, which is 25 local I/O records, unless the protocol text is "L". If
    // any channel fails, or there is no local I/O table, the call answers none, but the panel
    // record written above stays in the file.
    if (protocolText != "L") {
        for (int16_t channel = 0; channel <= 24; ++channel)
            if (!LocalIO || !LocalIO->AddDefault(channel, n, m_kind->NetworkType(), vireo, option))
                return std::nullopt;
    }
    // A single panel also gets an unnamed module of type 1 at address 1. AddIOModule reads back
    // the record just written and raises its module count to 1.
    if (single && !AddIOModule(n, "", true, 1, 1))
        return std::nullopt;
    return n;
}

// Reads into a fresh buffer, so nothing is shared between calls. A record marked deleted is
// reported as absent, the same as one that cannot be read.
std::optional<NodeRecord> TNetNode::at(int32_t n) const
{
    RecordBuffer record(NodeRecordSize);
    if (!readRecord(n, record) || NodeView(&record).IsDeleted())
        return std::nullopt;
    return NodeRecord(std::move(record));
}

// Uses the same live test as at, but hands the bytes out through the identity view only.
std::optional<NodeIdentityRecord> TNetNode::IdentityAt(int32_t n) const
{
    RecordBuffer record(NodeRecordSize);
    if (!readRecord(n, record) || NodeView(&record).IsDeleted())
        return std::nullopt;
    return NodeIdentityRecord(std::move(record));
}

// The size check keeps a record of any other length from being written into a slot.
bool TNetNode::Write(int32_t n, const NodeRecord& record)
{
    // Over a record that is there only: a staged record never appends.
    return n >= 0 && n < m_file->count() && record.Bytes().size() == NodeRecordSize && m_file->write(n, record.Bytes());
}

// Every slot up to the count, and never past MaxRecordNumber16, is read into one reused buffer.
// Slots that cannot be read are skipped, the same as deleted ones.
std::vector<int32_t> TNetNode::LivePanels() const
{
    std::vector<int32_t> live;
    // As First: a dial-up-only program reaches no panel through the table.
    if (m_settings->DialUpOnly)
        return live;
    const int64_t count = m_file->count();
    RecordBuffer record(NodeRecordSize);
    for (int64_t n = 0; n < count && n <= MaxRecordNumber16; ++n)
        if (readRecord(static_cast<int32_t>(n), record) && !NodeView(&record).IsDeleted())
            live.push_back(static_cast<int32_t>(n));
    return live;
}

bool TNetNode::Touch(int32_t n)
{
    std::optional<NodeRecord> record = at(n);
    if (!record)
        return false;
    NodeSetters::SetModified(record->Edit(), nowDayCount());
    return Write(n, *record);
}

// The record stays in the file with its deleted flag set, so the record numbers of the other
// panels do not shift.
bool TNetNode::MarkDeleted(int32_t n)
{
    std::optional<NodeRecord> record = at(n);
    if (!record)
        return false;
    NodeSetters::SetDeleted(record->Edit(), true);
    NodeSetters::SetModified(record->Edit(), nowDayCount());
    return Write(n, *record);
}

// A linear scan in file order, which reads each live panel twice (once in LivePanels, once here).
// When two panels share an address, the lower record number wins.
int32_t TNetNode::PanelOfAddress(int32_t address) const
{
    for (const int32_t n : LivePanels())
        if (const std::optional<NodeRecord> panel = at(n); panel && panel->GetNetworkAddress() == address)
            return n;
    return -1;
}

int32_t TNetNode::NumberOfAddress(int32_t address) const
{
    return PanelOfAddress(address);
}

char TNetNode::ProtocolOfAddress(int32_t address) const
{
    const int32_t n = PanelOfAddress(address);
    const std::optional<NodeRecord> panel = n >= 0 ? at(n) : std::nullopt;
    return panel ? panel->GetProtocol() : ' ';
}

bool TNetNode::UpdateNode(int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditAndWrite(*this, n, edit);
}

// The table's Vireo flag is raised only when the marked record was stored.
bool TNetNode::MarkVireoPanel(int32_t n)
{
    const bool stored = UpdateNode(n, [](RecordBuffer& bytes) { NodeSetters::MarkVireoPanel(bytes); });
    if (stored)
        m_vireoMarked = 1;
    return stored;
}

// For example, a panel with 790 points in use cannot take a device whose template needs 20 points
// under the 800 limit: 810 is more than 800, so the loop is never asked. A negative stored count
// is treated as 0.
std::optional<int32_t> TNetNode::AddDevice(int32_t node, int32_t loop, int32_t type, int32_t address,
                                           int32_t zone, const std::string& locationText)
{
    std::optional<NodeRecord> panel = at(node);
    if (!panel)
        return std::nullopt;
    std::optional<int32_t> added;
    const int32_t points = templatePoints(type);
    const int32_t inUse = std::max<int32_t>(panel->GetPointsInUse(), 0);
    if (inUse + points <= PointLimit() && Loops) {
        added = Loops->AddDevice(loop, type, address, zone, locationText);
        if (added)
            NodeSetters::SetPointsInUse(panel->Edit(), static_cast<int16_t>(inUse + points));
    }
    // The battery figures are worked out again whether or not the device went in, as before.
    const bool wasStale = panel->GetBatteryStale();
    // The panel is marked stale even when the device was refused. It is written when a device went
    // in or when the flag was newly set; a refusal on an already-stale panel changes nothing on
    // disk.
    NodeSetters::SetBatteryStale(panel->Edit(), true);
    if (added || !wasStale)
        Write(node, *panel);
    return added;
}

// Devices is dereferenced without a check, so Loops must have one whenever Loops is set.
bool TNetNode::ChangeDeviceType(int32_t node, int32_t loop, int32_t deviceIndex, int32_t newType)
{
    if (newType == -1 || !Loops)
        return false;
    TDevice& devices = *Loops->Devices;
    const std::optional<DeviceRef> device = devices.at(deviceIndex);
    std::optional<NodeRecord> panel = at(node);
    if (!panel || !Loops->at(loop) || !device)
        return false;
    const int32_t oldType = device->GetCatalogType();
    // The radio rule applies only when a rules object has been supplied through SetLoopRules.
    if (m_rules && m_rules->RadioInterfaceRequired(node, loop, oldType))
        return false;
    // Nothing is counted unless the device could take its new type.
    if (!devices.ChangeType(deviceIndex, newType))
        return false;
    // For example, with 100 points in use, changing from a type of 2 points to a type of 5 gives
    // 103. The sum is clamped to the int16 range before it is stored.
    const int32_t inUse = std::max<int32_t>(panel->GetPointsInUse(), 0) - templatePoints(oldType) + templatePoints(newType);
    NodeSetters::SetPointsInUse(panel->Edit(), static_cast<int16_t>(std::clamp<int32_t>(inUse, INT16_MIN, INT16_MAX)));
    NodeSetters::SetBatteryStale(panel->Edit(), true);
    Write(node, *panel);
    return true;
}

// The result is inverted: false means the device was deleted and the panel updated, and true means
// it was kept.
bool TNetNode::DeleteDevice(int32_t node, int32_t loop, int32_t deviceIndex)
{
    if (!Loops)
        return false;
    const std::optional<DeviceRef> device = Loops->Devices->at(deviceIndex);
    std::optional<NodeRecord> panel = at(node);
    if (!panel || !Loops->at(loop) || !device)
        return false;
    const int32_t type = device->GetCatalogType();
    if (m_rules && m_rules->RadioInterfaceRequired(node, loop, type))
        return true;
    // A device that could not be deleted (not on that loop, or its loop not written) is kept,
    // and so is the panel's count of points in use.
    if (!Loops->DeleteDevice(loop, deviceIndex))
        return true;
    const int32_t points = templatePoints(type);
    // A negative stored count is replaced by the device's own points, so the result becomes 0. For
    // example, -3 with a 4-point device gives 4 - 4 = 0.
    int32_t inUse = panel->GetPointsInUse();
    if (inUse < 0)
        inUse = points;
    RecordBuffer& bytes = panel->Edit();
    NodeSetters::SetPointsInUse(bytes, static_cast<int16_t>(inUse - points));
    NodeSetters::SetModified(bytes, nowDayCount());
    NodeSetters::SetBatteryStale(bytes, true);
    Write(node, *panel);
    return false;
}

// The panel comes from the loop record itself. Each device goes through DeleteDevice, so the
// panel's points and battery flag follow each removal.
bool TNetNode::DeleteLoop(int32_t loop)
{
    const std::optional<LoopRecord> record = Loops ? Loops->at(loop) : std::nullopt;
    if (!record)
        return false;
    const int32_t node = record->GetNodeNumber();
    TDevice& devices = *Loops->Devices;
    // A copy: each delete writes the table, which changes the list.
    std::vector<int32_t> live;
    if (devices.IsOpen())
        live = devices.LoopDevices(loop);
    bool kept = false;
    for (const int32_t device : live)
        if (DeleteDevice(node, loop, device))
            kept = true;
    // A loop with a device still on it stays: marking it deleted would strand that device.
    if (kept)
        return false;
    return Loops->MarkDeleted(loop);
}

// The caller must already have stored the new loop count in the panel. For example, going from 2
// to 4 adds "Loop 3" at index 2 and "Loop 4" at index 3, while going from 4 to 2 deletes the loops
// at indices 2 and 3. Failures of each add or delete are not reported; the result stays true.
bool TNetNode::SetLoopCount(int32_t node, int32_t previousCount, const std::string& protocolText)
{
    const std::optional<NodeRecord> panel = Loops ? at(node) : std::nullopt;
    if (!panel)
        return false;
    const int32_t count = panel->GetLoopCount();
    if (count > previousCount) {
        for (int32_t k = previousCount + 1; k <= count; ++k)
            Loops->Add(node, "Loop " + std::to_string(k), k - 1, protocolText);
    } else if (count < previousCount) {
        for (int32_t k = count; k < previousCount; ++k) {
            if (const std::optional<int32_t> loop = Loops->LoopOf(node, k))
                DeleteLoop(*loop);
        }
    }
    return true;
}

std::optional<int32_t> TNetNode::AddIOModule(int32_t node, const std::string& name, bool unnamed, int32_t moduleType,
                                             int32_t address)
{
    // The panel is reached by its number: the count is that panel's.
    std::optional<NodeRecord> panel = Modules ? at(node) : std::nullopt;
    if (!panel)
        return std::nullopt;
    const std::optional<int32_t> added = Modules->Add(node, name, unnamed, moduleType, address);
    if (!added)
        return std::nullopt;
    // The module count is raised only after the module table accepted the module, and the written
    // panel is the copy read before the add.
    NodeSetters::SetIOModuleCount(panel->Edit(), static_cast<int16_t>(panel->GetIOModuleCount() + 1));
    Write(node, *panel);
    if (moduleType == Mimic16ModuleType && m_mimicChooser) {
        const int32_t module = *added;
        std::vector<std::string> addresses;
        // Collects the distinct IO addresses, as text and in module order, of this panel's Mimic8
        // modules. These are the common addresses offered to the chooser.
        for (const int32_t other : Modules->OfNode(node)) {
            const std::optional<IOModuleRecord> record = Modules->at(other);
            if (record && record->GetModuleType() == Mimic8ModuleType) {
                const std::string text = std::to_string(record->GetIOAddress());
                if (std::find(addresses.begin(), addresses.end(), text) == addresses.end())
                    addresses.push_back(text);
            }
        }
        // The defaults are LED choice 3 and no selection (-1). The first channel's LED mode m
        // gives min(m-1, 3) when m > 0; for example, mode 2 gives 1, mode 6 gives 3, and mode 0
        // keeps 3.
        int32_t ledChoice = 3;
        int32_t selected = -1;
        TIOChannel& channels = *Modules->Channels;
        const std::vector<int32_t> own = channels.OfModule(module);
        if (const std::optional<IOChannelRecord> first = own.empty() ? std::nullopt : channels.at(own.front())) {
            const int32_t mode = first->GetMimicLedMode();
            ledChoice = mode > 0 ? std::min(mode - 1, 3) : 3;
            // The stored mimic address is rounded to the nearest whole number and looked up in the
            // list; when it is not there, selected stays -1.
            const std::string stored = std::to_string(static_cast<long long>(std::llround(first->GetMimicAddress())));
            const auto it = std::find(addresses.begin(), addresses.end(), stored);
            if (it != addresses.end())
                selected = static_cast<int32_t>(it - addresses.begin());
        }
        m_mimicChooser->ChooseCommonMimicAddress(module, addresses, selected, ledChoice);
    }
    return added;
}

// The argument is the module's own number, which is first mapped to its record number. The panel's
// count never goes below 0. If the panel is not live, no count changes, but the module is still
// marked deleted.
bool TNetNode::DeleteIOModule(int32_t module)
{
    const std::optional<int32_t> n = Modules ? Modules->RecordOfNumber(module) : std::nullopt;
    const std::optional<IOModuleRecord> record = n ? Modules->at(*n) : std::nullopt;
    if (!record || record->IsDeleted())
        return false;
    // The module's own panel loses it.
    const int32_t node = record->GetNodeNumber();
    if (std::optional<NodeRecord> panel = at(node)) {
        RecordBuffer& bytes = panel->Edit();
        NodeSetters::SetIOModuleCount(bytes, static_cast<int16_t>(std::max<int32_t>(panel->GetIOModuleCount() - 1, 0)));
        NodeSetters::SetModified(bytes, nowDayCount());
        Write(node, *panel);
    }
    return Modules->MarkDeleted(*n);
}

// Device currents are cached in the panel record. They are recomputed and written back only when
// the panel is marked stale, or when either cached value is zero.
void TNetNode::BatteryCalculation(int32_t node, int32_t mainBoard, bool networked, bool modem, bool graphics,
                                  int32_t standbyHours, double quiescentAux, double alarmAux,
                                  TBatteryResult& result)
{
    std::optional<NodeRecord> panel = m_kind->SinglePanel ? std::nullopt : at(node);
    if (!panel)
        return;
    RecordBuffer& bytes = panel->Edit();
    double quiescent = 0;
    double alarm = 0;
    if (bytes.getSingle(NodeField::CachedQuiescent) == 0.0f || bytes.getSingle(NodeField::CachedAlarm) == 0.0f)
        NodeSetters::SetBatteryStale(bytes, true);
    if (panel->GetBatteryStale()) {
        const int32_t panelVolume = panel->GetDefaultVolume();
        if (Loops) {
            TDevice& devices = *Loops->Devices;
            for (const int32_t loop : Loops->OfNode(node)) {
                const std::vector<int32_t> onLoop = devices.IsOpen() ? devices.LoopDevices(loop) : std::vector<int32_t>();
                for (const int32_t device : onLoop) {
                    const std::optional<DeviceRef> record = devices.at(device);
                    if (!record)
                        continue;
                    int32_t volume = 0;
                    // The volume comes from the DayMode field of the sub-device at sub-address 0
                    // of the device's first sub-device. It stays 0 when that record cannot be
                    // read.
                    const int32_t point =
                        SubAddressRecord(*devices.SubDevices, device, record->GetFirstSubDevice(), 0);
                    if (const std::optional<SubDeviceRef> read = devices.SubDevices->at(point))
                        volume = read->Bytes().getInt16(SubDevField::DayMode);
                    RDeviceTemplateV2 tmpl;
                    GetDeviceCurrents(record->GetCatalogType(), volume, panelVolume, tmpl);
                    quiescent += tmpl.QuiescentMA;
                    alarm += tmpl.AlarmMA;
                }
            }
        }
        NodeSetters::SetBatteryStale(bytes, false);
        bytes.setSingle(NodeField::CachedQuiescent, static_cast<float>(quiescent));
        bytes.setSingle(NodeField::CachedAlarm, static_cast<float>(alarm));
        Write(node, *panel);
    } else {
        quiescent = bytes.getSingle(NodeField::CachedQuiescent);
        alarm = bytes.getSingle(NodeField::CachedAlarm);
    }

    const char protocol = panel->GetProtocol();
    if (protocol == 'H')
        alarm += panel->GetLoopCount() * 56.4;
    else if (protocol == 'A')
        alarm += panel->GetLoopCount() * 32.0;

    // Only boards 0, 2 and 4 add current; any other value adds nothing.
    switch (mainBoard) {
    case 0: quiescent += 183; alarm += 213; break;
    case 2: quiescent += 255; alarm += 540; break;
    case 4: quiescent += 355; alarm += 650; break;
    default: break;
    }

    for (const int32_t module : Modules ? Modules->OfNode(node) : std::vector<int32_t>()) {
        const std::optional<IOModuleRecord> record = Modules->at(module);
        double q = 0, a = 0;
        // A module record that cannot be read is looked up as type 0.
        switch (record ? record->GetModuleType() : 0) {
        case PlainModuleType: q = 20; a = 20; break;
        case SounderBoardModuleType: q = 30; a = 30; break;
        case RelayBoardModuleType: q = 10; a = 10; break;
        case ZoneBoardModuleType: q = 30; a = 30; break;
        case RepeaterModuleType: q = 11; a = 71; break;
        case MarquellModuleType: q = 1; a = 1; break;
        case Mimic8ModuleType: case Mimic16ModuleType: q = 30; a = 30; break;
        case ExtinguishantModuleType: q = 5; a = 5; break;
        default: break;
        }
        quiescent += q;
        alarm += a;
    }
    if (modem) {
        quiescent += 50;
        alarm += 50;
    }
    if (graphics) {
        quiescent += 65;
        alarm += 70;
    }
    if (networked) {
        quiescent += 40;
        alarm += 40;
    }
    result.TotalQuiescentCurrent = quiescent + quiescentAux;
    result.FullAlarmCurrent = alarm + alarmAux;
    // For example, 24 standby hours, 300 mA quiescent and 600 mA alarm give (7200 + 525) * 1.25 =
    // 9656.25 mAh, which is 9.65625 Ah. The recharge current is then 9.65625 * 1.15 / 29.76 *
    // 1000, about 373.1 mA.
    const double mAh = (standbyHours * result.TotalQuiescentCurrent + 1.75 * result.FullAlarmCurrent * 0.5) * 1.25;
    result.StandbyBatteries = mAh / 1000.0;
    result.RechargeCurrent = result.StandbyBatteries * 1.15 / 29.76 * 1000.0;
}

} // namespace corvex
