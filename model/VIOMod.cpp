/*
 * Holds the ten module-type templates and the module table, which keeps one record per module and
 * owns the channel table created or opened alongside it. A module record is reached by its number.
 * at() reads a record, Write() stores one, and UpdateModule() reads, edits and stores in a single
 * call. Add() appends the module record and then its 16 channels, and rolls both files back if
 * either step fails. The template lookups are static and read only IOTemplate.
 */
#include "model/VIOMod.h"
#include "model/IOChannelCount.h"
#include "model/IOModFields.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/RecordFile.h"
#include "model/VIOChan.h"

#include <cstdint>
#include <cstdio>

namespace corvex {

namespace {


// One-letter aliases keep each template row to sixteen aligned columns. ChannelKind holds uint8_t,
// so the int32_t kinds are narrowed here.
constexpr uint8_t N = IOChannelNone;
constexpr uint8_t O = IOChannelOutput;
constexpr uint8_t I = IOChannelInput;

} // namespace

// Index c-1 of ChannelKind and ChannelName describes channel c. An empty name in the table is
// stored as "", not as a null pointer.
const std::array<IOModuleTemplate, 10> IOTemplate = {{
    {1, "I/O Module",
     {I, I, I, I, I, I, I, I, I, I, I, I, I, I, I, I},
     {"New I/0 Channel 01", "New I/0 Channel 02", "New I/0 Channel 03", "New I/0 Channel 04",
      "New I/0 Channel 05", "New I/0 Channel 06", "New I/0 Channel 07", "New I/0 Channel 08",
      "New I/0 Channel 09", "New I/0 Channel 10", "New I/0 Channel 11", "New I/0 Channel 12",
      "New I/0 Channel 13", "New I/0 Channel 14", "New I/0 Channel 15", "New I/0 Channel 16"}},
    {2, "NAC Type 01",
     {O, O, O, O, I, I, I, I, I, O, O, O, O, I, O, N},
     {"NAC Output 1", "NAC Output 2", "NAC Output 3", "NAC Output 4",
      "NAC 1 Trouble", "NAC 2 Trouble", "NAC 3 Trouble", "NAC 4 Trouble",
      "NAC Power Supply Trouble", "Outputs 1 & 2 Class A or B", "Outputs 1 & 2 Temp/Cont",
      "Outputs 3 & 4 Class A or B", "Outputs 3 & 4 Temp/Cont", "Common Local Inputs",
      "Auxiliary Power Off", ""}},
    // The stored name is cut to the 15 characters a module record holds.
    {3, "I/O Sounder Boa",
     {O, O, O, O, O, O, O, O, I, I, I, I, I, I, I, I},
     {"Sounder 01", "Sounder 02", "Sounder 03", "Sounder 04", "Sounder 05", "Sounder 06",
      "Output 01", "Output 02",
      "Sounder 01 Fault", "Sounder 02 Fault", "Sounder 03 Fault", "Sounder 04 Fault",
      "Sounder 05 Fault", "Sounder 06 Fault", "Input 01", "Input 02"}},
    {4, "I/O Relay Board",
     {O, O, O, O, O, O, O, O, N, N, N, N, N, N, N, N},
     {"Relay 01", "Relay 02", "Relay 03", "Relay 04", "Relay 05", "Relay 06", "Relay 07", "Relay 08",
      "Relay 09", "Relay 10", "Relay 11", "Relay 12", "Relay 13", "Relay 14", "Relay 15", "Relay 16"}},
    {5, "I/O Zone Board",
     {O, N, O, N, O, O, N, N, I, N, I, N, I, N, I, N},
     {"Sounder 01", "", "Sounder 02", "", "Fire Relay", "Fault Relay", "", "",
      "Detection Zone 01 - Fire", "", "Detection Zone 02 - Fire", "",
      "Detection Zone 03 - Fire", "", "Detection Zone 04 - Fire", ""}},
    {6, "Caddel Repeater",
     {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N},
     {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
    {7, "Marquell Device",
     {O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O},
     {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
    // Channels 9..16 of the 8-zone mimic carry their number with a leading blank.
    {8, "Mimic 08 Zone",
     {O, O, O, O, O, O, O, O, O, O, O, O, O, I, I, I},
     {"Zone 01", "Zone 02", "Zone 03", "Zone 04", "Zone 05", "Zone 06", "Zone 07", "Zone 08",
      " 09", " 10", " 11", " 12", " 13", " 14", " 15", " 16"}},
    {9, "Mimic 16 Zone",
     {O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O},
     {"Zone 09", "Zone 10", "Zone 11", "Zone 12", "Zone 13", "Zone 14", "Zone 15", "Zone 16",
      "Zone 17", "Zone 18", "Zone 19", "Zone 20", "Zone 21", "Zone 22", "Zone 23", "Zone 24"}},
    {32, "Extinguishant",
     {O, O, O, O, O, O, O, O, O, O, I, I, I, I, I, I},
     {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}},
}};

// A linear search over the ten entries. For example, type 10 has no entry, so the static Empty
// comes back: every kind is 0 (none) and every name is a null pointer.
const IOModuleTemplate& IOTemplateOf(int32_t moduleType)
{
    // The empty entry is static, so the reference returned stays valid after the call.
    static const IOModuleTemplate Empty{};
    for (const IOModuleTemplate& entry : IOTemplate) {
        if (entry.ModuleType == moduleType)
            return entry;
    }
    return Empty;
}

// The channel table is not built here; CreateFile or OpenFile builds it on first use.
TIOModule::TIOModule() : m_file(std::make_unique<RecordFile>()) {}
TIOModule::~TIOModule() = default;

bool TIOModule::IsOpen() const { return m_file->isOpen(); }
int64_t TIOModule::RecordCount() const { return m_file->count(); }

// The module file comes first. If the channel file then fails, the module file is closed again, so
// IsOpen() never reports a table without its channels.
bool TIOModule::CreateFile(const std::string& modulePath, const std::string& channelPath)
{
    if (!m_file->create(modulePath, IOModRecordSize))
        return false;
    if (!Channels)
        Channels = std::make_unique<TIOChannel>();
    if (!Channels->CreateFile(channelPath)) {
        m_file->close();
        return false;
    }
    return true;
}

bool TIOModule::OpenFile(const std::string& modulePath, const std::string& channelPath)
{
    // A file ending in a partial record is refused here, with the record count bounded by
    // MaxRecordNumber16 + 1.
    if (!m_file->openWhole(modulePath, IOModRecordSize, MaxRecordNumber16 + 1))
        return false;
    if (!Channels)
        Channels = std::make_unique<TIOChannel>();
    if (!Channels->OpenFile(channelPath)) {
        m_file->close();
        return false;
    }
    return true;
}

// Channels may still be null if no file was ever created or opened.
void TIOModule::CloseFile()
{
    if (Channels)
        Channels->CloseFile();
    m_file->close();
}

// The range checks come first because node is stored as a uint16 and the module type and I/O
// address as int16s. A value that does not fit fails the call before anything is written.
std::optional<int32_t> TIOModule::Add(int32_t node, const std::string& name, bool unnamed, int32_t moduleType,
                                      int32_t ioAddress)
{
    if (!m_file->isOpen() || !Channels || !Channels->IsOpen() || !FitsRecordNumber16(node)
        || moduleType < INT16_MIN || moduleType > INT16_MAX || ioAddress < INT16_MIN || ioAddress > INT16_MAX)
        return std::nullopt;
    // The current count becomes the new record's number and its own number. The channel count is
    // taken now so a failed channel add can cut the channel file back to it.
    const int64_t n = m_file->count();
    const int64_t channelsBefore = Channels->RecordCount();
    if (n < 0 || !FitsRecordNumber16(n) || channelsBefore < 0)
        return std::nullopt;

    RecordBuffer rec(IOModRecordSize);
    rec.setUInt16(IOModField::OwnNumber, static_cast<uint16_t>(n));
    rec.setUInt16(IOModField::NodeNumber, static_cast<uint16_t>(node));
    rec.setString(IOModField::Name, IOModField::NameCapacity, name);
    rec.setInt16(IOModField::IOAddress, static_cast<int16_t>(ioAddress));
    rec.setInt16(IOModField::ModuleType, static_cast<int16_t>(moduleType));
    // A failed write may leave part of a record, so the file is cut back to n records.
    if (!m_file->write(n, rec)) {
        m_file->truncate(n);
        return std::nullopt;
    }

    // "%.2d" pads to two digits: channel 7 of a named module gets "New I/0 Channel  07". An
    // unnamed module's channels keep the empty name. Every channel gets zone 0.
    for (int32_t channel = 1; channel <= IOChannelsPerModule; ++channel) {
        char channelName[32] = "";
        if (!unnamed)
            std::snprintf(channelName, sizeof channelName, "New I/0 Channel  %.2d", channel);
        if (!Channels->Add(static_cast<int32_t>(n), channelName, channel, 0)) {
            // A module without all its channels would be half a module: take it back.
            Channels->restore(channelsBefore);
            m_file->truncate(n);
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(n);
}

// Only live modules are searched, since OfNode skips deleted records. The first match in file
// order wins.
std::optional<int32_t> TIOModule::ModuleAt(int32_t node, int32_t ioAddress) const
{
    for (const int32_t n : OfNode(node))
        if (const std::optional<IOModuleRecord> record = at(n); record && record->GetIOAddress() == ioAddress)
            return n;
    return std::nullopt;
}

// When the file is closed, count() is -1, so every n fails the bounds test and none is returned.
std::optional<IOModuleRecord> TIOModule::at(int32_t n) const
{
    RecordBuffer record(IOModRecordSize);
    if (n < 0 || n >= m_file->count() || !m_file->read(n, record))
        return std::nullopt;
    return IOModuleRecord(std::move(record));
}

// A staged record of any other length is refused, so a write never spills into the next record.
bool TIOModule::Write(int32_t n, const IOModuleRecord& record)
{
    if (n < 0 || n >= m_file->count() || record.Bytes().size() != IOModRecordSize)
        return false;
    return m_file->write(n, record.Bytes());
}

// A node that no uint16 can hold matches no record, so the result is empty. Records that cannot be
// read are skipped, not reported.
std::vector<int32_t> TIOModule::OfNode(int32_t node) const
{
    std::vector<int32_t> modules;
    if (!FitsRecordNumber16(node))
        return modules;
    const int64_t records = m_file->count();
    RecordBuffer record(IOModRecordSize);
    for (int64_t n = 0; n < records; ++n)
        if (m_file->read(n, record) && record.getByte(IOModField::Deleted) == 0
            && record.getUInt16(IOModField::NodeNumber) == node)
            modules.push_back(static_cast<int32_t>(n));
    return modules;
}

std::optional<int32_t> TIOModule::FirstModuleOf(int32_t node) const
{
    const std::vector<int32_t> modules = OfNode(node);
    return modules.empty() ? std::nullopt : std::optional<int32_t>(modules.front());
}

// Deleted records are searched too. Unlike OfNode, the first record that cannot be read ends the
// search with none.
std::optional<int32_t> TIOModule::RecordOfNumber(int32_t ownNumber) const
{
    if (!FitsRecordNumber16(ownNumber))
        return std::nullopt;
    const int64_t records = m_file->count();
    RecordBuffer record(IOModRecordSize);
    for (int64_t n = 0; n < records; ++n) {
        if (!m_file->read(n, record))
            return std::nullopt;
        if (record.getUInt16(IOModField::OwnNumber) == ownNumber)
            return static_cast<int32_t>(n);
    }
    return std::nullopt;
}

std::optional<IOModuleRecord> TIOModule::ModuleOfNumber(int32_t ownNumber) const
{
    const std::optional<int32_t> n = RecordOfNumber(ownNumber);
    return n ? at(*n) : std::nullopt;
}

bool TIOModule::UpdateModule(int32_t n, const std::function<void(RecordBuffer&)>& edit)
{
    return EditAndWrite(*this, n, edit);
}

// Only the deleted byte changes. The module's 16 channel records stay in the channel file.
bool TIOModule::MarkDeleted(int32_t n)
{
    return UpdateModule(n, [](RecordBuffer& bytes) { bytes.setByte(IOModField::Deleted, 1); });
}

// The sounder-board override comes before the template. For example, SounderBoardModuleType with
// channel 10 gives 0 even though its template entry is an input, while channel 15 gives 2.
int32_t TIOModule::TemplateChannelKind(int32_t moduleType, int32_t channel)
{
    if (channel < 1 || channel > IOChannelsPerModule)
        return IOChannelNone;
    // The sounder board's fault inputs are watched by the board itself.
    if (moduleType == SounderBoardModuleType && channel >= 9 && channel <= 14)
        return IOChannelNone;
    return IOTemplateOf(moduleType).ChannelKind[static_cast<std::size_t>(channel - 1)];
}

// A type without an entry yields a null name from Empty, which becomes "". A relay board channel
// with no template name falls back to "Relay " and its number.
std::string TIOModule::TemplateChannelName(int32_t moduleType, int32_t channel)
{
    if (channel < 1 || channel > IOChannelsPerModule)
        return {};
    const char* name = IOTemplateOf(moduleType).ChannelName[static_cast<std::size_t>(channel - 1)];
    std::string text = name ? name : "";
    if (moduleType == RelayBoardModuleType && text.empty())
        text = "Relay " + std::to_string(channel);
    return text;
}

} // namespace corvex
