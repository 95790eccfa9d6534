#include "model/VIOMod.h"
#include "model/IOChanFields.h"
#include "model/IOModFields.h"
#include "model/RecordFile.h"
#include "model/VIOChan.h"

#include <cstdint>
#include <cstdio>

namespace corvex {

namespace {


constexpr uint8_t N = IOChannelNone;
constexpr uint8_t O = IOChannelOutput;
constexpr uint8_t I = IOChannelInput;

} // namespace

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

const IOModuleTemplate& IOTemplateOf(int32_t moduleType)
{
    static const IOModuleTemplate Empty{};
    for (const IOModuleTemplate& entry : IOTemplate) {
        if (entry.ModuleType == moduleType)
            return entry;
    }
    return Empty;
}

TIOModule::TIOModule() : IOModuleView(&m_buffer), m_file(std::make_unique<RecordFile>()), m_buffer(IOModRecordSize) {}
TIOModule::~TIOModule() = default;

bool TIOModule::IsOpen() const { return m_file->isOpen(); }
int64_t TIOModule::RecordCount() const { return m_file->count(); }

bool TIOModule::CreateFile(const std::string& modulePath, const std::string& channelPath)
{
    m_current = 0;
    m_buffer.resize(IOModRecordSize);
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
    m_current = 0;
    m_buffer.resize(IOModRecordSize);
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

void TIOModule::CloseFile()
{
    if (Channels)
        Channels->CloseFile();
    m_file->close();
    m_current = 0;
}

bool TIOModule::Add(int32_t node, const std::string& name, bool unnamed, int32_t moduleType, int32_t ioAddress)
{
    if (!m_file->isOpen() || !Channels || !Channels->IsOpen() || !FitsRecordNumber16(node)
        || moduleType < INT16_MIN || moduleType > INT16_MAX || ioAddress < INT16_MIN || ioAddress > INT16_MAX)
        return false;
    const int64_t n = m_file->count();
    const int64_t channelsBefore = Channels->RecordCount();
    if (n < 0 || !FitsRecordNumber16(n) || channelsBefore < 0)
        return false;

    RecordBuffer rec(IOModRecordSize);
    rec.setUInt16(IOModField::OwnNumber, static_cast<uint16_t>(n));
    rec.setUInt16(IOModField::NodeNumber, static_cast<uint16_t>(node));
    rec.setString(IOModField::Name, IOModField::NameCapacity, name);
    rec.setInt16(IOModField::IOAddress, static_cast<int16_t>(ioAddress));
    rec.setInt16(IOModField::ModuleType, static_cast<int16_t>(moduleType));
    if (!m_file->write(n, rec)) {
        m_file->truncate(n);
        return false;
    }

    for (int32_t channel = 1; channel <= IOChannelsPerModule; ++channel) {
        char channelName[32] = "";
        if (!unnamed)
            std::snprintf(channelName, sizeof channelName, "New I/0 Channel  %.2d", channel);
        if (!Channels->Add(static_cast<int32_t>(n), channelName, channel, 0)) {
            // A module without all its channels would be half a module: take it back.
            Channels->restore(channelsBefore);
            m_file->truncate(n);
            return false;
        }
    }
    m_current = static_cast<int32_t>(n);
    m_buffer = std::move(rec);
    return true;
}

template <typename Match>
bool TIOModule::scanFrom(int64_t from, Match match)
{
    const int64_t n = m_file->count();
    RecordBuffer rec(IOModRecordSize);
    for (int64_t i = from; i < n; ++i) {
        if (!m_file->read(i, rec))
            return false;
        m_current = static_cast<int32_t>(i);
        m_buffer = rec;
        if (match(rec))
            return true;
    }
    return false;
}

bool TIOModule::FindFirst(int32_t node)
{
    if (!FitsRecordNumber16(node))
        return false;
    return scanFrom(0, [node](const RecordBuffer& rec) {
        return rec.getByte(IOModField::Deleted) == 0 && rec.getUInt16(IOModField::NodeNumber) == node;
    });
}

bool TIOModule::FindNext(int32_t node)
{
    if (!FitsRecordNumber16(node))
        return false;
    return scanFrom(static_cast<int64_t>(m_current) + 1, [node](const RecordBuffer& rec) {
        return rec.getByte(IOModField::Deleted) == 0 && rec.getUInt16(IOModField::NodeNumber) == node;
    });
}

bool TIOModule::Find(int32_t node, int32_t ioAddress)
{
    for (bool found = FindFirst(node); found; found = FindNext(node)) {
        if (GetIOAddress() == ioAddress)
            return true;
    }
    return false;
}

std::optional<IOModuleRecord> TIOModule::at(int32_t n) const
{
    RecordBuffer record(IOModRecordSize);
    if (n < 0 || n >= m_file->count() || !m_file->read(n, record))
        return std::nullopt;
    return IOModuleRecord(std::move(record));
}

bool TIOModule::Write(int32_t n, const IOModuleRecord& record)
{
    return m_file->writeStaged(n, record.Bytes(), m_current, m_buffer);
}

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

bool TIOModule::FindByNumber(int32_t ownNumber)
{
    if (!FitsRecordNumber16(ownNumber))
        return false;
    return scanFrom(0, [ownNumber](const RecordBuffer& rec) {
        return rec.getUInt16(IOModField::OwnNumber) == ownNumber;
    });
}

void TIOModule::Reload()
{
    m_file->reload(m_current, m_buffer);
}

bool TIOModule::WriteCurrent()
{
    if (m_current < 0 || m_current >= m_file->count())
        return false;
    return m_file->write(m_current, m_buffer);
}

bool TIOModule::MarkDeleted()
{
    const uint8_t was = m_buffer.getByte(IOModField::Deleted);
    m_buffer.setByte(IOModField::Deleted, 1);
    if (WriteCurrent())
        return true;
    m_buffer.setByte(IOModField::Deleted, was);
    return false;
}

int32_t TIOModule::TemplateChannelKind(int32_t moduleType, int32_t channel)
{
    if (channel < 1 || channel > IOChannelsPerModule)
        return IOChannelNone;
    // The sounder board's fault inputs are watched by the board itself.
    if (moduleType == 3 && channel >= 9 && channel <= 14)
        return IOChannelNone;
    return IOTemplateOf(moduleType).ChannelKind[static_cast<std::size_t>(channel - 1)];
}

std::string TIOModule::TemplateChannelName(int32_t moduleType, int32_t channel)
{
    if (channel < 1 || channel > IOChannelsPerModule)
        return {};
    const char* name = IOTemplateOf(moduleType).ChannelName[static_cast<std::size_t>(channel - 1)];
    std::string text = name ? name : "";
    if (moduleType == 4 && text.empty())
        text = "Relay " + std::to_string(channel);
    return text;
}

// ---- Typed access to the current record ----------------------------------------------

uint16_t IOModuleView::GetOwnNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, IOModField::OwnNumber));
}

uint16_t IOModuleView::GetNodeNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, IOModField::NodeNumber));
}

std::string IOModuleView::GetModuleName() const
{
    return ReadText(*m_bytes, IOModField::Name);
}

void TIOModule::SetModuleName(const std::string& v)
{
    m_buffer.setString(IOModField::Name, IOModField::NameCapacity, v);
}

int16_t IOModuleView::GetIOAddress() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOModField::IOAddress));
}

void TIOModule::SetIOAddress(int16_t v)
{
    m_buffer.setInt16(IOModField::IOAddress, v);
}

int16_t IOModuleView::GetModuleType() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOModField::ModuleType));
}

void TIOModule::SetModuleType(int16_t v)
{
    m_buffer.setInt16(IOModField::ModuleType, v);
}

bool IOModuleView::IsDeleted() const
{
    return m_bytes->getByte(IOModField::Deleted) != 0;
}

} // namespace corvex
