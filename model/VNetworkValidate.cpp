// The check and repair of an opened configuration, the last step of opening it.

#include "model/ProjectSettings.h"
#include "model/CheckChanges.h"
#include "model/DeviceFields.h"
#include "model/FieldJudge.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/LoopNumber.h"
#include "model/MessageKind.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/OpenCodes.h"
#include "model/PanelProtocols.h"
#include "model/ProjectKind.h"
#include "model/SubDevFields.h"
#include "model/VNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/SiteWalk.h"
#include "model/SubDevView.h"
#include "model/SubDeviceTemplates.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

namespace corvex {

// A sub-address kind the catalog names is one the project holds.
static_assert(SubDevField::Kind.Range.Lo == 0 && SubDevField::Kind.Range.Hi == SubDeviceKindCount - 1);

namespace {

constexpr int32_t VNetworkValidateMaxNetworkAddress = NodeField::NetworkAddress.Range.Hi;
// Loop panels have at most four loops; live loop records after the fifth are surplus.
constexpr int32_t MaxPanelLoops = 4;
constexpr int32_t MaxLiveLoopRecords = 5;
constexpr int16_t VNetworkValidateKindSensor = 2;
constexpr int16_t KindCallPoint = 3;
constexpr int32_t RetiredSensorType = 32;
constexpr int32_t StatusUnitType = 79;
constexpr int32_t AncillaryBaseSounderType = 74;
const char* const RemovedDevicesMessage = "The following devices were removed while the configuration was checked:";

class Validator {
public:
    Validator(TNetwork& network, bool quick)
        : m_network(network), m_nodes(*network.Nodes), m_loops(*m_nodes.Loops), m_devices(*m_loops.Devices),
          m_subDevices(*m_devices.SubDevices), m_quick(quick)
    {
    }

    int32_t run();
    const std::vector<std::string>& removed() const { return m_removed; }
    const std::vector<std::string>& putBack() const { return m_putBack; }

private:
    bool panelPass(const std::vector<int32_t>& panels, int64_t& pointSum);
    void singlePanel(int32_t panel);
    void convertMultiSensors(const std::vector<int32_t>& panels);
    void repairPanel(int32_t panel);
    void repairLoops(int32_t panel);
    int32_t checkDevices(int32_t panel);
    int32_t checkSubAddresses(int32_t device, int32_t type, int32_t points);
    void repairSubAddress(int32_t record, int32_t type, int32_t subAddress);
    void repairModules(int32_t panel);
    int32_t repairLocalIO(int32_t panel);
    int32_t checkBaseSounders(const std::vector<int32_t>& panels);
    bool deleteDevice(int32_t panel, int32_t loop, int32_t device, const std::string& why);
    std::string describeDevice(int32_t panel, int32_t loop, int32_t address) const;
    const std::vector<std::vector<int32_t>>& devicesByLoop();
    std::vector<int32_t>& loopsOf(int32_t panel);
    int32_t findLoop(int32_t panel, int32_t number);
    void deleteLoop(int32_t panel, int32_t loop);
    void gatherIO();

    TNetwork& m_network;
    TNetNode& m_nodes;
    TLoop& m_loops;
    TDevice& m_devices;
    TSubDevice& m_subDevices;
    bool m_quick;
    bool m_changed = false;
    bool m_haveDevicesByLoop = false;
    std::vector<std::vector<int32_t>> m_devicesByLoop;
    // The tables are gathered once per check rather than searched from their first record
    // for every panel: a site of 64 panels would otherwise be read over and over.
    std::vector<std::vector<int32_t>> m_loopsOfPanel;
    std::vector<std::vector<int32_t>> m_localIOOfPanel;
    std::vector<std::vector<int32_t>> m_channelsOfModule;
    bool m_haveIOIndex = false;
    std::vector<int32_t> m_noRecords;
    std::vector<std::string> m_removed;
    // One line a value the check put back by its field, after the record's place.
    std::vector<std::string> m_putBack;
    void note(const std::string& where, const std::vector<PutBackValue>& put)
    {
        for (const PutBackValue& value : put)
            m_putBack.push_back(where + ": " + PutBackLine(value));
    }
};

const std::vector<std::vector<int32_t>>& Validator::devicesByLoop()
{
    // Validation deletes devices but never adds any, so one gathering serves the whole check
    // (every use reads the device again and passes over deleted ones).
    if (!m_haveDevicesByLoop) {
        m_devicesByLoop = LiveDevicesByLoop(m_devices, m_loops.RecordCount());
        m_haveDevicesByLoop = true;
    }
    return m_devicesByLoop;
}

std::vector<int32_t>& Validator::loopsOf(int32_t panel)
{
    if (m_loopsOfPanel.empty())
        m_loopsOfPanel = LiveLoopsByPanel(m_loops, std::max<int64_t>(m_nodes.RecordCount(), 0));
    if (panel < 0 || static_cast<std::size_t>(panel) >= m_loopsOfPanel.size()) {
        m_noRecords.clear();
        return m_noRecords;
    }
    return m_loopsOfPanel[static_cast<std::size_t>(panel)];
}

void Validator::gatherIO()
{
    if (m_haveIOIndex)
        return;
    TIOModule& modules = *m_nodes.Modules;
    m_channelsOfModule = ChannelsByModule(*modules.Channels, std::max<int64_t>(modules.RecordCount(), 0));
    m_localIOOfPanel = LocalIOByPanel(*m_nodes.LocalIO, std::max<int64_t>(m_nodes.RecordCount(), 0));
    m_haveIOIndex = true;
}

int32_t Validator::findLoop(int32_t panel, int32_t number)
{
    for (const int32_t loop : loopsOf(panel))
        if (const std::optional<LoopRecord> record = m_loops.at(loop); record && record->GetLoopNumber() == number)
            return loop;
    return -1;
}

void Validator::deleteLoop(int32_t panel, int32_t loop)
{
    if (m_loops.MarkDeleted(loop))
        std::erase(loopsOf(panel), loop);
}

int32_t lowestFreeAddress(const std::array<bool, VNetworkValidateMaxNetworkAddress + 1>& taken)
{
    for (int32_t address = 1; address <= VNetworkValidateMaxNetworkAddress; ++address)
        if (!taken[static_cast<std::size_t>(address)])
            return address;
    return 0;
}

bool Validator::panelPass(const std::vector<int32_t>& panels, int64_t& pointSum)
{
    std::array<bool, VNetworkValidateMaxNetworkAddress + 1> taken{};
    std::vector<int32_t> outOfRange;
    int32_t met = 0;
    for (const int32_t panel : panels) {
        const std::optional<NodeRecord> node = m_nodes.at(panel);
        if (!node || node->GetOwnNumber() < met)
            return false;
        ++met;
        pointSum += std::max<int16_t>(node->GetPointsInUse(), 0);
        const int32_t address = node->GetNetworkAddress();
        if (address < 1 || address > VNetworkValidateMaxNetworkAddress) {
            outOfRange.push_back(panel);
            continue;
        }
        if (!taken[static_cast<std::size_t>(address)]) {
            taken[static_cast<std::size_t>(address)] = true;
            continue;
        }
        // A later panel with an address already taken moves to the lowest address not yet
        // taken; with all 64 taken it keeps its address.
        const int32_t free = lowestFreeAddress(taken);
        if (free > 0) {
            m_nodes.UpdateNode(panel, [free](RecordBuffer& bytes) {
                NodeSetters::SetNetworkAddress(bytes, static_cast<int16_t>(free));
            });
            taken[static_cast<std::size_t>(free)] = true;
        }
    }
    // Panels without a valid address take the lowest address that no panel holds once every
    // valid one has been seen, so that no panel is given an address already in use.
    for (const int32_t panel : outOfRange) {
        const int32_t free = lowestFreeAddress(taken);
        if (free == 0 || !m_nodes.at(panel))
            break;
        m_nodes.UpdateNode(panel, [free](RecordBuffer& bytes) {
            NodeSetters::SetNetworkAddress(bytes, static_cast<int16_t>(free));
        });
        taken[static_cast<std::size_t>(free)] = true;
    }
    return true;
}

void Validator::singlePanel(int32_t panel)
{
    const std::optional<NodeRecord> node = m_nodes.at(panel);
    if (!node)
        return;
    if (node->GetLoopCount() != 1)
        m_nodes.UpdateNode(panel, [](RecordBuffer& bytes) { NodeSetters::SetLoopCountField(bytes, 1); });
    // Every number of the panel by its field, as a single panel uses it.
    if (std::optional<NodeRecord> staged = m_nodes.at(panel)) {
        const std::vector<PutBackValue> put = PutBackRefused(staged->Edit(), NodeField::All, JudgeContext{true, PointUse::Any});
        note(PlaceOfPanel(m_network, panel), put);
        if (!put.empty())
            m_nodes.Write(panel, *staged);
    }
    const std::vector<int32_t> loops = loopsOf(panel);
    for (std::size_t i = 1; i < loops.size(); ++i)
        deleteLoop(panel, loops[i]);
    if (node->GetProtocol() != 'A' || loops.empty() || static_cast<std::size_t>(loops.front()) >= devicesByLoop().size())
        return;
    // The single panel's sensors work at one fixed sensitivity.
    for (const int32_t device : devicesByLoop()[static_cast<std::size_t>(loops.front())]) {
        const std::optional<DeviceRef> d = m_devices.at(device);
        if (!d)
            continue;
        const int32_t record = SubAddressRecord(m_subDevices, device, d->GetFirstSubDevice(), 0);
        std::optional<SubDeviceRecord> staged = record >= 0 ? CopyOf(m_subDevices.at(record)) : std::nullopt;
        if (!staged || staged->GetKind() != VNetworkValidateKindSensor)
            continue;
        RecordBuffer& point = staged->Edit();
        if (point.getInt16(SubDevField::DaySensitivity) != 5500 || point.getInt16(SubDevField::NightSensitivity) != 5500) {
            point.setInt16(SubDevField::DaySensitivity, 5500);
            point.setInt16(SubDevField::NightSensitivity, 5500);
            m_subDevices.Write(record, *staged);
        }
    }
}

void Validator::convertMultiSensors(const std::vector<int32_t>& panels)
{
    // Each mode word with its own sensitivity; the rule leaves what it made alone, so a
    // second open changes nothing. A mode of no version at all is put back with a line, as the
    // judgement of every point's numbers puts one back.
    std::vector<PutBackValue> put;
    const auto convert = [&put](RecordBuffer& point, const RecordField& modeField, std::size_t valueAt) {
        const int16_t mode = point.getInt16(modeField);
        const int16_t value = point.getInt16(valueAt);
        const MultiSensorSetting current = CurrentMultiSensorSetting(mode, value);
        if (current.mode == mode && current.sensitivity == value)
            return false;
        const std::string shown = NumberText(point, modeField);
        point.setInt16(modeField, current.mode);
        point.setInt16(valueAt, current.sensitivity);
        if (!IsMultiSensorModeOfAnyVersion(mode))
            put.push_back({&modeField, mode, current.mode, {0, MultiSensorModeCount - 1}, shown});
        return true;
    };
    for (const int32_t panel : panels) {
        for (const int32_t loop : loopsOf(panel)) {
            if (static_cast<std::size_t>(loop) >= devicesByLoop().size())
                continue;
            for (const int32_t device : devicesByLoop()[static_cast<std::size_t>(loop)]) {
                const std::optional<DeviceRef> d = m_devices.at(device);
                if (!d || d->GetCatalogType() != MultiSensorCatalogType)
                    continue;
                // Only the device's own sub-address 0: a broken link must not change another
                // device's record (the full check reports the link).
                const int32_t firstPoint = d->GetFirstSubDevice();
                std::optional<SubDeviceRecord> staged = CopyOf(m_subDevices.at(firstPoint));
                if (!staged || staged->GetDeviceIndex() != device || staged->GetSubAddress() != 0)
                    continue;
                RecordBuffer& point = staged->Edit();
                put.clear();
                const bool day = convert(point, SubDevField::DayMode, SubDevField::DaySensitivity);
                const bool night = convert(point, SubDevField::NightMode, SubDevField::NightSensitivity);
                note(PlaceOfSubDevice(m_network, point), put);
                if (day || night)
                    m_subDevices.Write(firstPoint, *staged);
            }
        }
    }
}

void Validator::repairPanel(int32_t panel)
{
    namespace F = NodeField;
    // The panel is read by its number and its repairs staged on that copy, stored whole before
    // its loops are repaired; the loop repair reads the stored panel again.
    std::optional<NodeRecord> staged = m_nodes.at(panel);
    if (!staged)
        return;
    RecordBuffer& record = staged->Edit();
    const RecordBuffer before = record;

    // The Vireo marker in the one form every reader takes: its older forms (1.0, or a whole part
    // before the 0.1) become the current one, as they mean the same; any other value is judged
    // by the field below and goes back to 0, no Vireo panel. Both are listed.
    if (const double marker = record.getDouble(F::VireoMarker); marker != VireoMarkerValue && IsVireoMarker(marker))
        NodeSetters::MarkVireoPanel(record);

    // Every number by its field; a loop count outside its range goes back to the loops the
    // panel holds.
    const auto fallback = [&](const RecordField& field, int32_t) -> std::optional<int32_t> {
        if (&field == &F::LoopCount)
            return std::min(static_cast<int32_t>(loopsOf(panel).size()), F::LoopCount.Range.Hi);
        return std::nullopt;
    };
    note(PlaceOfPanel(m_network, panel), PutBackRefused(record, F::All, JudgeContext{}, fallback));

    // Each character of an access code is a digit of the keys' range; any other character
    // takes the default code's.
    const PanelAccessCodes& defaults = m_network.Settings().DefaultCodes;
    const auto digit = [](char c) { return F::AccessCodeDigit.Holds(c - '0'); };
    for (const auto& [at, fallback] : {std::pair{F::Level2Code, defaults.Level2}, std::pair{F::Level3Code, defaults.Level3}}) {
        const std::string code = record.getString(at, F::CodeCapacity);
        std::string repaired(F::CodeCapacity, '1');
        for (std::size_t i = 0; i < F::CodeCapacity; ++i) {
            const char c = i < code.size() ? code[i] : '\0';
            repaired[i] = digit(c) ? c : (i < fallback.size() ? fallback[i] : '1');
        }
        if (repaired != code)
            record.setString(at, F::CodeCapacity, repaired);
    }

    const char letter = staged->GetProtocol();
    if ((ProtocolHas(letter, &PanelProtocol::DisplayOnly) || ProtocolHas(letter, &PanelProtocol::WithoutLoops)) && staged->GetLoopCount() != 0)
        record.setInt16(F::LoopCount, 0);
    if (!staged->IsVireoPanel() && FamilyOf(letter) == PanelFamily::First
        && (staged->GetLoopCount() < 2 || staged->GetLoopCount() > MaxPanelLoops))
        record.setInt16(F::LoopCount, MaxPanelLoops);

    if (!(record == before))
        m_nodes.Write(panel, *staged);
    repairLoops(panel);
}

void Validator::repairLoops(int32_t panel)
{
    namespace F = NodeField;
    std::optional<NodeRecord> staged = m_nodes.at(panel);
    if (!staged)
        return;
    RecordBuffer& record = staged->Edit();
    const RecordBuffer before = record;
    const auto loopCount = [&] { return staged->GetLoopCount(); };
    const auto setLoopCount = [&](int16_t count) { record.setInt16(F::LoopCount, count); };

    const std::vector<int32_t> live = loopsOf(panel);
    for (std::size_t i = 0; i < live.size(); ++i)
        if (loopCount() == 0 || i >= static_cast<std::size_t>(MaxLiveLoopRecords))
            deleteLoop(panel, live[i]);

    std::array<int32_t, MaxPanelLoops> devicesOn{};
    for (const int32_t loop : loopsOf(panel)) {
        const std::optional<LoopRecord> record = m_loops.at(loop);
        if (!record)
            continue;
        const int32_t number = record->GetLoopNumber();
        if (record->GetDeviceCount() > 0 && number >= 0 && number < MaxPanelLoops)
            devicesOn[static_cast<std::size_t>(number)] = record->GetDeviceCount();
    }

    const char letter = staged->GetProtocol();
    const bool loopPanel = ProtocolHas(letter, &PanelProtocol::HasLoops);
    if (loopPanel) {
        // A missing loop record is made again, empty: the panel keeps its letter, its count
        // and every intact loop.
        if (loopCount() > MaxPanelLoops)
            setLoopCount(MaxPanelLoops);
        for (int32_t number = 0; number < loopCount(); ++number) {
            if (findLoop(panel, number) >= 0)
                continue;
            if (const std::optional<int32_t> added =
                    m_loops.Add(panel, "Loop " + std::to_string(number + 1), number, std::string(1, letter)))
                loopsOf(panel).push_back(*added);
            else
                m_removed.push_back("Panel " + staged->GetName() + ": loop "
                                    + std::to_string(DisplayLoopNumber(number, staged->GetFirstLoopNumber()))
                                    + " is missing and could not be made again");
        }
    } else {
        for (int32_t number = 0; number < loopCount(); ++number) {
            if (findLoop(panel, number) < 0) {
                setLoopCount(0);
                record.setChar(F::Protocol, '0');
                break;
            }
        }
    }

    // A panel of no known loop kind takes as many loops as its devices sit on; the count
    // never drops below what the panel has.
    if (!staged->IsVireoPanel() && FamilyOf(letter) != PanelFamily::First && !ProtocolHas(letter, &PanelProtocol::DisplayOnly)) {
        if ((devicesOn[0] > 0 || devicesOn[1] > 0) && loopCount() < 2)
            setLoopCount(2);
        if ((devicesOn[2] > 0 || devicesOn[3] > 0) && loopCount() < 4)
            setLoopCount(4);
    }
    if (!(record == before))
        m_nodes.Write(panel, *staged);
}

std::string Validator::describeDevice(int32_t panel, int32_t loop, int32_t address) const
{
    const std::optional<NodeRecord> node = m_nodes.at(panel);
    std::string text = node ? "Panel " + node->GetName() : "Panel " + std::to_string(panel);
    if (const std::optional<LoopRecord> record = m_loops.at(loop))
        text += ", loop " + std::to_string(DisplayLoopNumber(record->GetLoopNumber(), node ? node->GetFirstLoopNumber() : 0));
    return text + ", address " + std::to_string(address);
}

bool Validator::deleteDevice(int32_t panel, int32_t loop, int32_t device, const std::string& why)
{
    const std::optional<DeviceRef> d = m_devices.at(device);
    if (!d)
        return false;
    const std::string text = describeDevice(panel, loop, d->GetAddress());
    // DeleteDevice answers true when a rule kept the device.
    if (m_nodes.DeleteDevice(panel, loop, device) || m_devices.at(device))
        return false;
    m_removed.push_back(text + ": " + why);
    return true;
}

void Validator::repairSubAddress(int32_t record, int32_t type, int32_t subAddress)
{
    namespace F = SubDevField;
    std::optional<SubDeviceRecord> staged = CopyOf(m_subDevices.at(record));
    if (!staged)
        return;
    RecordBuffer& point = staged->Edit();
    const RecordBuffer before = point;
    const int16_t kind = point.getInt16(F::Kind);

    if (F::TakesFireAction(subAddress, kind, point.getInt16(F::InputAction))) {
        point.setInt16(F::InputAction, F::FireAction);
        point.setInt16(F::ActionMessage, F::FireAction);
    }
    if (type == StatusUnitType && subAddress == 2)
        point.setByte(F::Latching, 0);
    if ((kind == VNetworkValidateKindSensor || kind == KindCallPoint) && point.getByte(F::Latching) == 0)
        point.setByte(F::Latching, 1);

    // Every number by its field, those that change with what the point is by its kind and type
    // (a sensitivity by its window in its mode, each on its own), each put back with a line.
    note(PlaceOfSubDevice(m_network, point), PutBackLoopPoint(point, type, m_network.SinglePanelProject()));
    if (!(point == before))
        m_subDevices.Write(record, *staged);
}

int32_t Validator::checkSubAddresses(int32_t device, int32_t type, int32_t points)
{
    const std::optional<DeviceRef> read = m_devices.at(device);
    if (!read)
        return ValidationFirstSubDevice;
    const int32_t own = read->GetOwnNumber();
    const int32_t first = read->GetFirstSubDevice();
    int32_t previous = -1;
    for (int32_t s = 0; s < points; ++s) {
        // A device's sub-addresses are the records that follow its first one.
        const int64_t place = static_cast<int64_t>(first) + s;
        const int32_t record = place < m_subDevices.RecordCount() ? static_cast<int32_t>(place) : -1;
        const std::optional<SubDeviceRef> stored = record >= 0 ? m_subDevices.at(record) : std::nullopt;
        if (!stored || stored->IsDeleted() || stored->GetDeviceIndex() != own) {
            // Missing altogether, or its place is taken by another device's record.
            if (m_subDevices.IndexOf(own, s) < 0)
                return ValidationMissingSubAddress;
            return ValidationSubAddressOwner;
        }
        repairSubAddress(record, type, s);
        // The record as the repair left it.
        const std::optional<SubDeviceRef> repaired = m_subDevices.at(record);
        if (!repaired)
            return ValidationMissingSubAddress;
        if (const RecordField* outside = FirstLeavingOut(repaired->Bytes(), SubDevField::All)) {
            m_network.Host().showMessage(MessageKind::Plain, std::to_string(ReadNumber(repaired->Bytes(), *outside)));
            return ValidationSubDeviceKind;
        }
        if (repaired->GetSubAddress() != previous + 1)
            return ValidationSubAddressOrder;
        previous = repaired->GetSubAddress();
    }
    return ValidationOk;
}

int32_t Validator::checkDevices(int32_t panel)
{
    int64_t pointSum = 0;
    for (const int32_t loop : loopsOf(panel)) {
        if (static_cast<std::size_t>(loop) >= devicesByLoop().size())
            continue;
        for (const int32_t device : devicesByLoop()[static_cast<std::size_t>(loop)]) {
            const std::optional<DeviceRef> before = m_devices.at(device);
            // The retired multi-criteria monitor is taken off the panel, points and all.
            if (!before || (before->GetCatalogType() == RetiredSensorType
                            && deleteDevice(panel, loop, device, "this device type is no longer supported")))
                continue;
            const std::optional<DeviceRecord> d = CopyOf(m_devices.at(device));
            if (!d)
                continue;
            const int32_t type = d->GetCatalogType();
            if (FirstLeavingOut(d->Bytes(), DeviceField::All))
                return ValidationDeviceType;
            const std::optional<SubDeviceRef> firstPoint = m_subDevices.at(d->GetFirstSubDevice());
            if (!firstPoint)
                return ValidationFirstSubDevice;
            if (firstPoint->GetDeviceIndex() != d->GetOwnNumber())
                return ValidationFirstOwner;
            if (firstPoint->GetSubAddress() != 0)
                return ValidationFirstSubAddress;
            const int32_t points = GetDeviceTemplate(type).Points;
            pointSum += points;
            const int32_t code = checkSubAddresses(device, type, points);
            if (code != ValidationOk)
                return code;
        }
    }
    if (const std::optional<NodeRecord> node = m_nodes.at(panel); !node || node->GetPointsInUse() != pointSum)
        return ValidationPointCount;
    return ValidationOk;
}

void Validator::repairModules(int32_t panel)
{
    TIOModule& modules = *m_nodes.Modules;
    TIOChannel& channels = *modules.Channels;
    gatherIO();
    const int32_t zones = m_network.Kind().ZoneCount();
    for (const int32_t module : modules.OfNode(panel)) {
        if (static_cast<std::size_t>(module) >= m_channelsOfModule.size()
            || m_channelsOfModule[static_cast<std::size_t>(module)].empty())
            continue;
        if (const std::optional<IOModuleRecord> stored = modules.at(module); stored) {
            RecordBuffer bytes = stored->Bytes();
            note(PlaceOfModule(m_network, module), PutBackRefused(bytes, IOModField::All, JudgeContext{}));
            if (!(bytes == stored->Bytes()))
                modules.UpdateModule(module, [&bytes](RecordBuffer& record) { record = bytes; });
        }
        for (const int32_t channel : m_channelsOfModule[static_cast<std::size_t>(module)]) {
            std::optional<IOChannelRecord> record = channels.at(channel);
            if (!record)
                continue;
            bool changed = false;
            if (record->GetZone() > zones) {
                IOChannelSetters::SetZone(record->Edit(), 0);
                changed = true;
            }
            const std::vector<PutBackValue> put = PutBackRefused(record->Edit(), IOChanField::All, JudgeContext{});
            note(PlaceOfChannel(m_network, record->Bytes()), put);
            changed = changed || !put.empty();
            if (changed)
                channels.Write(channel, *record);
        }
    }
}

int32_t Validator::repairLocalIO(int32_t panel)
{
    TLocalIO& points = *m_nodes.LocalIO;
    gatherIO();
    if (static_cast<std::size_t>(panel) >= m_localIOOfPanel.size())
        return ValidationOk;
    for (const int32_t record : m_localIOOfPanel[static_cast<std::size_t>(panel)]) {
        const std::optional<LocalIORecord> before = points.at(record);
        if (!before)
            continue;
        // A point whose type names none of the panel's points cannot stand for another one.
        if (const RecordField* outside = FirstLeavingOut(before->Bytes(), LIOField::All)) {
            const std::optional<NodeRecord> node = m_nodes.at(panel);
            m_network.Host().showMessage(
                MessageKind::Plain, "Panel " + (node ? node->GetName() : std::to_string(panel)) + ", local I/O record " +
                                        std::to_string(record) + ": " + outside->Caption + " " +
                                        std::to_string(ReadNumber(before->Bytes(), *outside)) +
                                        " is outside what the project can hold");
            return ValidationLocalIOType;
        }
        LocalIORecord point = *before;
        RecordBuffer& r = point.Edit();
        const int32_t type = point.GetLioChannelType();
        const bool output = type >= LIOFirstOutputType;
        if (output) {
            // A delay that is not a number is damage as much as a negative one.
            if (!(point.GetFirstStageDelay() >= 0.0f))
                r.setSingle(LIOField::FirstStageDelay, 0.0f);
            if (!(point.GetSecondStageDelay() >= 0.0f))
                r.setSingle(LIOField::SecondStageDelay, 0.0f);
        }
        // Every number by its field, each point by what it is; the input action and its message
        // go back to the input type's own default, an output's mode to the output type's.
        const auto fallback = [type](const RecordField& field, int32_t) -> std::optional<int32_t> {
            if (&field == &LIOField::InputAction || &field == &LIOField::ActionMessage)
                return LIOInputActionDefault(type);
            if (&field == &LIOField::OutputMode)
                return LIOOutputModeDefault(type);
            return std::nullopt;
        };
        note(PlaceOfPanelIO(m_network, r, record),
             PutBackRefused(r, LIOField::All, JudgeContext{false, output ? PointUse::Outputs : PointUse::Inputs}, fallback));
        if (!(point.Bytes() == before->Bytes()))
            points.Write(record, point);
    }
    return ValidationOk;
}

int32_t Validator::checkBaseSounders(const std::vector<int32_t>& panels)
{
    int32_t result = ValidationOk;
    for (const int32_t panel : panels) {
        const std::optional<NodeRecord> node = m_nodes.at(panel);
        if (!node)
            continue;
        const char letter = node->GetProtocol();
        if (FamilyOf(letter) != PanelFamily::First)
            continue;
        // A device above the loop's highest address is a base sounder; its host sits the
        // protocol's base-sounder offset below it.
        const PanelProtocol* row = FindPanelProtocol(letter);
        if (!row)
            continue;
        const int32_t highest = row->MaxLoopAddress;
        for (const int32_t loop : loopsOf(panel)) {
            if (static_cast<std::size_t>(loop) >= devicesByLoop().size())
                continue;
            for (const int32_t device : devicesByLoop()[static_cast<std::size_t>(loop)]) {
                std::optional<DeviceRecord> d = CopyOf(m_devices.at(device));
                if (!d)
                    continue;
                // A link to no live device is dropped.
                if (d->GetHasBaseSounder() && !m_devices.at(d->GetBaseSounderIndex())) {
                    DeviceSetters::SetHasBaseSounder(d->Edit(), false);
                    DeviceSetters::SetBaseSounderIndex(d->Edit(), 0);
                    m_devices.Write(device, *d);
                }
                const int32_t address = d->GetAddress();
                if (address <= highest)
                    continue;
                const int32_t sounderType = d->GetCatalogType();
                const std::optional<int32_t> host = m_devices.DeviceAt(loop, address - row->BaseSounderOffset);
                const std::optional<DeviceRecord> h = host ? CopyOf(m_devices.at(*host)) : std::nullopt;
                if (!h) {
                    if (deleteDevice(panel, loop, device, "a base sounder without its host device"))
                        result = ValidationOrphanSounder;
                    continue;
                }
                const bool hostFlag = h->GetHasBaseSounder();
                const int32_t hostLink = h->GetBaseSounderIndex();

                if (!CanCarryBaseSounder(sounderType, h->GetCatalogType()) && letter == 'A'
                    && m_devices.UpdateDevice(device, [](RecordBuffer& bytes) {
                           bytes.setInt16(DeviceField::CatalogType, AncillaryBaseSounderType);
                       }))
                    m_changed = true;
                if (hostFlag && hostLink == device)
                    continue;
                // The host does not name this sounder. When it names another live sounder in
                // the same place, this one is a duplicate; otherwise the host is linked to it.
                const std::optional<DeviceRef> named = hostFlag && hostLink != device ? m_devices.at(hostLink)
                                                                                       : std::nullopt;
                const bool otherSounder = named && named->GetLoopRecord() == loop && named->GetAddress() == address;
                if (otherSounder) {
                    if (deleteDevice(panel, loop, device, "a second base sounder of the same host device"))
                        m_changed = true;
                } else if (m_devices.UpdateDevice(*host, [device](RecordBuffer& bytes) {
                               DeviceSetters::SetHasBaseSounder(bytes, true);
                               DeviceSetters::SetBaseSounderIndex(bytes, static_cast<uint16_t>(device));
                           })) {
                    m_changed = true;
                }
            }
        }
    }
    return result;
}

int32_t Validator::run()
{
    const std::vector<int32_t> panels = LivePanelRecords(m_nodes);
    if (panels.empty())
        return ValidationEmpty;

    int64_t pointSum = 0;
    if (!panelPass(panels, pointSum))
        return ValidationPanelOrder;
    if (pointSum * SubAddressCount > m_network.Settings().SubDeviceCapacity())
        return ValidationCapacity;

    if (m_network.SinglePanelProject()) {
        singlePanel(panels.front());
        return ValidationOk;
    }
    convertMultiSensors(panels);

    for (std::size_t i = 0; i < panels.size(); ++i) {
        const int32_t panel = panels[i];
        if (!m_nodes.at(panel))
            return ValidationPanelOrder;
        repairPanel(panel);
        // Names are checked once: the repair does not depend on the panel.
        if (i == 0) {
            m_network.MakeCENamesUnique();
            const std::vector<std::string> ce = m_network.PutBackCEValues();
            m_putBack.insert(m_putBack.end(), ce.begin(), ce.end());
        }
        if (m_quick)
            return ValidationOk;
        const int32_t code = checkDevices(panel);
        if (code != ValidationOk)
            return code;
        repairModules(panel);
        if (const int32_t localIO = repairLocalIO(panel); localIO != ValidationOk)
            return localIO;
    }

    const int32_t result = checkBaseSounders(panels);
    if (!m_network.ClearDeadPointReferences())
        return ValidationPanelOrder;
    m_network.CleanCEReferences();
    if (m_changed)
        m_network.RecountPoints();
    return result;
}

} // namespace

namespace {

// The check with what it took out collected in `removed` and, where asked, what it put back
// by the fields' declarations in `putBack`.
int32_t runCheck(TNetwork& network, bool quick, std::vector<std::string>& removed,
                 std::vector<std::string>* putBack = nullptr)
{
    if (!network.Nodes || !network.Nodes->IsOpen())
        return ValidationEmpty;
    if (!network.Nodes->Loops || !network.Nodes->Loops->Devices || !network.Nodes->Loops->Devices->SubDevices
        || !network.Nodes->Modules || !network.Nodes->Modules->Channels || !network.Nodes->LocalIO)
        return ValidationPanelOrder;
    Validator validator(network, quick);
    const int32_t result = validator.run();
    removed.insert(removed.end(), validator.removed().begin(), validator.removed().end());
    if (putBack)
        putBack->insert(putBack->end(), validator.putBack().begin(), validator.putBack().end());
    return result;
}

} // namespace

int32_t TNetwork::ValidateAndRepair(bool quick)
{
    CheckChangedProject = false;
    if (ListCheckChanges && !quick) {
        const GateResult gate = PassEntryGate();
        CheckChangedProject = !gate.Lines.empty();
        if (!gate.Lines.empty())
            m_host->showLines(GateHeading, gate.Lines);
        return gate.Code;
    }
    // Whatever the file holds is judged by its fields as a read-back is, and every value put
    // back is listed once, with what the check took out, when the check is done.
    std::vector<std::string> removed;
    std::vector<std::string> putBack;
    const int32_t result = runCheck(*this, quick, removed, &putBack);
    CheckChangedProject = !removed.empty() || !putBack.empty();
    if (putBack.empty()) {
        if (!removed.empty())
            m_host->showLines(RemovedDevicesMessage, removed);
        return result;
    }
    std::vector<std::string> lines = removed;
    lines.insert(lines.end(), putBack.begin(), putBack.end());
    m_host->showLines(removed.empty() ? GateHeading : CheckHeading, lines);
    return result;
}

bool TNetwork::GateResult::Passed() const
{
    return Code == ValidationOk || Code == ValidationEmpty;
}

namespace {

// The host of the gate: what the check would show goes into the gate's lines, so that no
// window opens in the middle of a transfer; the rest is the program's own host.
class GateHost final : public ModelHost {
public:
    GateHost(ModelHost& host, std::vector<std::string>& lines) : m_host(host), m_lines(lines) {}
    void showMessage(MessageKind, const std::string& text) override { m_lines.push_back(text); }
    bool confirm(const std::string& text) override { return m_host.confirm(text); }
    void showLines(const std::string& message, const std::vector<std::string>& lines) override
    {
        for (const std::string& line : lines)
            m_lines.push_back(message + " " + line);
    }

private:
    ModelHost& m_host;
    std::vector<std::string>& m_lines;
};

} // namespace

TNetwork::GateResult TNetwork::PassEntryGate()
{
    GateResult gate;
    const ProjectSnapshot before(*this);
    ModelHost& own = *m_host;
    GateHost host(own, gate.Lines);
    // The program's host comes back however the check ends.
    struct PutBack {
        ModelHost*& slot;
        ModelHost* was;
        ~PutBack() { slot = was; }
    } putBack{m_host, &own};
    m_host = &host;
    gate.Code = runCheck(*this, false, gate.Lines);
    // A check that took damage out answers the code of what it found (an orphan base sounder);
    // what it left then passes a second run.
    if (gate.Code != ValidationOk && gate.Code != ValidationEmpty && !gate.Lines.empty())
        gate.Code = runCheck(*this, false, gate.Lines);
    const std::vector<std::string> changes = before.ChangesSince(*this);
    gate.Lines.insert(gate.Lines.end(), changes.begin(), changes.end());
    return gate;
}

} // namespace corvex
