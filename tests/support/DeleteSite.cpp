/*
 * Builds the three-panel site the deletion and loop-operation tests share, and adds
 * cause-and-effect entries to it. The constructor creates the configuration in a temporary folder
 * and installs loop rules. It then gives each panel a host, a base sounder and a unit whose 17
 * sub-addresses carry settings of their own. The add methods create an entry through the network,
 * then patch its lists and counts, through addEntry or a header edit. snapshot gathers every file
 * and the in-memory device tables, so a test can compare the site before and after an operation.
 */
#include "support/DeleteSite.h"

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/Edition.h"
#include "model/GroupFields.h"
#include "model/LoopOperations.h"
#include "model/ModeChFields.h"
#include "model/QrGlob.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/ModeChanges.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"

#include <filesystem>

namespace corvex::testing {

namespace {

template <typename Table>
int32_t addEntry(Table& table, std::optional<int32_t> added,
                 const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists, std::size_t inputAt,
                 int16_t inputs, std::size_t outputAt, int16_t outputs)
{
    // added is none when the network could not create the entry; either that or a failed lookup
    // gives -1.
    auto entry = added ? table.at(*added) : std::nullopt;
    if (!entry)
        return -1;
    // Works on a copy: the lists go first, then both counts, and the whole buffer is stored under
    // the entry's own number.
    RecordBuffer bytes = entry->Bytes();
    for (const auto& [list, values] : lists)
        SetListValues(bytes, list, values);
    bytes.setInt16(inputAt, inputs);
    bytes.setInt16(outputAt, outputs);
    entry->SetBytes(bytes);
    table.Write(*added, *entry);
    return *added;
}

} // namespace

DeleteSite::DeleteSite()
{
    // The edition block is reset here and again in the destructor, so each site starts and ends
    // from the same state.
    ResetEditionBlock();
    network.SetHost(&host);
    network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false);
    // The rules are built on the node table and then handed to it, so they can be made only once
    // the configuration exists.
    rules = std::make_unique<TLoopRules>(*network.Nodes, host);
    network.Nodes->SetLoopRules(rules.get());
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subs = *devices.SubDevices;
    // Panels H, A and U take addresses 1, 2 and 3 in that order.
    int16_t address = 1;
    for (const char letter : {'H', 'A', 'U'}) {
        DeletePanel p;
        p.Letter = letter;
        p.Panel = AddPanel(network, std::string("Panel ") + letter, std::string(1, letter), 2, address++, &p.Loops);
        const int32_t loop = p.Loops.at(0);
        nodes.AddDevice(p.Panel, loop, 11, 5, 1, "Host");
        // Each new device is taken as the last device record, which relies on AddDevice appending.
        p.Host = devices.RecordCount() - 1;
        // The base sounder sits at 5 plus the letter's offset, and is then linked to the host at
        // 5.
        nodes.AddDevice(p.Panel, loop, 7, 5 + BaseSounderOffset(letter), 1, "Attached to address 5");
        p.Sounder = devices.RecordCount() - 1;
        LinkBaseSounder(network, p.Host, p.Sounder);
        nodes.AddDevice(p.Panel, loop, 9, 10, 2, "Unit");
        p.Unit = devices.RecordCount() - 1;
        // Settings of their own on every sub-address, so that copies can be told apart.
        for (int32_t k = 0; k < 17; ++k)
            subs.UpdateSubDevice(subs.IndexOf(p.Unit, k), [k](RecordBuffer& bytes) {
                // For k = 3 this gives input delay 103 and the text "Unit point 3", so a copied
                // point shows which sub-address it came from.
                bytes.setInt16(SubDevField::InputDelay, static_cast<int16_t>(100 + k));
                SubDeviceSetters::SetLocationText(bytes, "Unit point " + std::to_string(k));
            });
        m_panels.push_back(p);
    }
}

DeleteSite::~DeleteSite()
{
    network.CloseAll();
    ResetEditionBlock();
}

DeletePanel& DeleteSite::panel(char letter)
{
    for (DeletePanel& p : m_panels)
        if (p.Letter == letter)
            return p;
    // An unknown letter falls back to the first panel, H. The constructor always pushes three
    // panels, so front() has an entry.
    return m_panels.front();
}

int32_t DeleteSite::addAction(const std::string& name,
                              const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists, int16_t inputs,
                              int16_t outputs)
{
    return addEntry(*network.Actions, network.AddAction(name), lists,
                    ActionField::InputCount, inputs, ActionField::OutputCount, outputs);
}

int32_t DeleteSite::addDisablement(const std::string& name,
                                   const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists,
                                   int16_t inputs, int16_t outputs)
{
    return addEntry(*network.Disablements, network.AddDisablement(name), lists,
                    DisableField::InputCount, inputs, DisableField::OutputCount,
                    outputs);
}

int32_t DeleteSite::addTest(const std::string& name,
                            const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists, int16_t inputs)
{
    // A test entry's output count is fixed at 1; groups get 1 input and 0 outputs, and areas get 1
    // and 1.
    return addEntry(*network.Tests, network.AddTest(name), lists,
                    TestField::InputCount, inputs, TestField::OutputCount, 1);
}

int32_t DeleteSite::addGroup(const std::string& name,
                             const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists)
{
    return addEntry(*network.Groups, network.AddGroup(name), lists,
                    GroupField::InputCount, 1, GroupField::OutputCount, 0);
}

int32_t DeleteSite::addArea(const std::string& name,
                            const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists)
{
    return addEntry(*network.Areas, network.AddArea(name), lists,
                    AreaField::InputCount, 1, AreaField::OutputCount, 1);
}

int32_t DeleteSite::addModeChange(const std::string& name,
                                  const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists,
                                  int32_t inputs)
{
    TCEMode& modes = *network.ModeChanges;
    const std::optional<int32_t> header = network.AddModeHeader(name);
    if (!header)
        return -1;
    StoreEditedHeader(modes, *header, [&](ModeHeaderRecord& entry) {
        RecordBuffer bytes = entry.Bytes();
        for (const auto& [list, values] : lists)
            SetListValues(bytes, list, values);
        // The header's input count is written as a 32-bit value, unlike the 16-bit counts that
        // addEntry writes.
        bytes.setInt32(ModeHeaderField::InputCount, inputs);
        entry.SetBytes(bytes);
    });
    return *header;
}

void DeleteSite::addSensorRange(int32_t header, int32_t panelAddress, int32_t loopNumber, int32_t first, int32_t last)
{
    AddFilledRange(*network.ModeChanges, header, [&](SensorRangeRecord& range) {
        // Node takes the panel's network address, not its record number.
        range.SetNode(panelAddress);
        range.SetLoop(loopNumber);
        range.SetFirstAddress(first);
        range.SetLastAddress(last);
    });
}

std::map<std::string, std::string> DeleteSite::snapshot()
{
    std::map<std::string, std::string> all;
    // Keys are the bare file names of the working folder, each file read whole, so a changed byte
    // in any file makes two snapshots unequal.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        all[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    TDevice& devices = DeviceTable(network);
    const std::vector<uint8_t> deviceBytes = devices.AllRecords();
    all["devices in memory"] = std::string(deviceBytes.begin(), deviceBytes.end());
    TSubDevice& subs = SubDeviceTable(network);
    std::string subBytes;
    // Only live sub-device records are appended, in record order, so freeing a slot changes the
    // joined bytes.
    for (int32_t i = 0; i < subs.RecordCount(); ++i)
        if (const std::optional<SubDeviceRef> point = subs.at(i))
            subBytes.append(reinterpret_cast<const char*>(point->Bytes().data()), point->Bytes().size());
    all["sub-devices in memory"] = subBytes;
    return all;
}

int32_t DeleteSite::point(int32_t device, int32_t subAddress)
{
    // Answers the sub-device record of that device's sub-address, as PointOf finds it in the
    // network.
    return PointOf(network, device, subAddress);
}

} // namespace corvex::testing
