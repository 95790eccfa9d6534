#include "model/VLoop.h"

#include "model/PanelProtocols.h"
#include "model/LoopFields.h"
#include "model/RecordFile.h"
#include "model/DeviceSnapshot.h"
#include "model/VDevice.h"

#include <algorithm>
#include <limits>

namespace corvex {

TLoop::TLoop() : LoopView(&m_buffer), m_file(std::make_unique<RecordFile>()), m_buffer(LoopRecordSize) {}
TLoop::~TLoop() = default;

bool TLoop::IsOpen() const { return m_file->isOpen(); }
int64_t TLoop::RecordCount() const { return m_file->count(); }

namespace LoopF = LoopField;

bool TLoop::CreateFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath)
{
    m_current = 0;
    m_buffer.resize(LoopRecordSize);
    if (!m_file->create(loopPath, LoopRecordSize))
        return false;
    Devices = std::make_unique<TDevice>();
    return Devices->CreateFile(devicePath, subDevPath);
}

bool TLoop::OpenFile(const std::string& loopPath, const std::string& devicePath, const std::string& subDevPath)
{
    m_current = 0;
    m_buffer.resize(LoopRecordSize);
    if (!m_file->openWhole(loopPath, LoopRecordSize, MaxLoopRecords))
        return false;
    const int64_t records = m_file->count();
    if (records > 0 && !m_file->read(0, m_buffer)) {
        m_file->close();
        return false;
    }
    if (!Devices)
        Devices = std::make_unique<TDevice>();
    if (!Devices->OpenFile(devicePath, subDevPath)) {
        Devices->CloseFile();
        m_file->close();
        return false;
    }
    return true;
}

void TLoop::CloseFile()
{
    if (Devices)
        Devices->CloseFile();
    m_file->close();
}

bool TLoop::Flush()
{
    return Devices && Devices->Flush();
}

bool TLoop::Add(int32_t nodeRecord, const std::string& name, int32_t loopNumber, const std::string& protocol)
{
    const int64_t n = m_file->count();
    if (n < 0 || n >= MaxLoopRecords || nodeRecord < 0 || nodeRecord > std::numeric_limits<uint16_t>::max()
        || loopNumber < std::numeric_limits<int16_t>::min() || loopNumber > std::numeric_limits<int16_t>::max())
        return false;
    RecordBuffer record(LoopRecordSize);
    record.setUInt16(LoopF::OwnNumber, static_cast<uint16_t>(n));
    record.setUInt16(LoopF::NodeRecord, static_cast<uint16_t>(nodeRecord));
    record.setInt16(LoopF::LoopNumber, static_cast<int16_t>(loopNumber));
    record.setString(LoopF::Name, LoopF::NameCapacity, name);
    record.setInt16(LoopF::DeviceCount, 0);
    record.setChar(LoopF::Protocol, protocol.empty() ? '\0' : protocol.front());
    if (!m_file->write(n, record))
        return false;
    m_buffer = record;
    m_current = static_cast<int32_t>(n);
    return true;
}

bool TLoop::selectLoop(int32_t loopRecord)
{
    return Read(loopRecord) && !IsDeleted();
}

bool TLoop::AddDevice(int32_t loopRecord, int32_t catalogType, int32_t address, int32_t zone,
                      const std::string& text)
{
    if (!Devices || !Devices->IsOpen() || !selectLoop(loopRecord))
        return false;
    const RecordBuffer loopBefore = m_buffer;
    const TDevice::Snapshot devicesBefore = Devices->snapshot();
    if (!Devices->Add(loopRecord, catalogType, address, zone, text))
        return false;
    // The device exists now; count it on the loop, or take it back if the loop cannot be written.
    const int16_t devices = std::max<int16_t>(GetDeviceCount(), 0);
    if (devices == std::numeric_limits<int16_t>::max()) {
        Devices->restore(devicesBefore);
        return false;
    }
    m_buffer.setInt16(LoopF::DeviceCount, static_cast<int16_t>(devices + 1));
    if (!WriteCurrent()) {
        m_buffer = loopBefore;
        Devices->restore(devicesBefore);
        return false;
    }
    return true;
}

bool TLoop::DeleteDevice(int32_t deviceIndex)
{
    if (!Devices || !Devices->IsOpen() || !Read(m_current))
        return false;
    if (!Devices->Read(deviceIndex) || Devices->GetLoopRecord() != m_current)
        return false;
    const int16_t devices = GetDeviceCount();
    if (devices > 0) {
        m_buffer.setInt16(LoopF::DeviceCount, static_cast<int16_t>(devices - 1));
        if (!WriteCurrent()) {
            m_buffer.setInt16(LoopF::DeviceCount, devices);
            return false;
        }
    }
    return Devices->MarkDeleted();
}

bool TLoop::isLiveOfNode(const RecordBuffer& record, int32_t nodeRecord) const
{
    return record.getUInt16(LoopF::NodeRecord) == nodeRecord && !record.getBool(LoopF::Deleted);
}

bool TLoop::FindFirst(int32_t nodeRecord)
{
    const int64_t records = m_file->count();
    RecordBuffer record(LoopRecordSize);
    for (int64_t n = 0; n < records; ++n) {
        if (!m_file->read(n, record))
            return false;
        if (isLiveOfNode(record, nodeRecord)) {
            m_buffer = record;
            m_current = static_cast<int32_t>(n);
            return true;
        }
    }
    return false;
}

bool TLoop::FindNext(int32_t nodeRecord)
{
    const int64_t records = m_file->count();
    RecordBuffer record(LoopRecordSize);
    for (int64_t n = static_cast<int64_t>(m_current) + 1; n < records; ++n) {
        if (!m_file->read(n, record))
            return false;
        if (isLiveOfNode(record, nodeRecord)) {
            m_buffer = record;
            m_current = static_cast<int32_t>(n);
            return true;
        }
    }
    return false;
}

bool TLoop::Find(int32_t nodeRecord, int32_t loopNumber)
{
    const int64_t records = m_file->count();
    RecordBuffer record(LoopRecordSize);
    for (int64_t n = 0; n < records; ++n) {
        if (!m_file->read(n, record))
            return false;
        if (isLiveOfNode(record, nodeRecord) && record.getInt16(LoopF::LoopNumber) == loopNumber) {
            m_buffer = record;
            m_current = static_cast<int32_t>(n);
            return true;
        }
    }
    return false;
}

bool TLoop::Read(int32_t n)
{
    RecordBuffer record(LoopRecordSize);
    if (n < 0 || !m_file->read(n, record))
        return false;
    m_buffer = record;
    m_current = n;
    return true;
}

std::optional<LoopRecord> TLoop::at(int32_t n) const
{
    RecordBuffer record(LoopRecordSize);
    if (n < 0 || !m_file->read(n, record))
        return std::nullopt;
    return LoopRecord(std::move(record));
}

bool TLoop::Write(int32_t n, const LoopRecord& record)
{
    return m_file->writeStaged(n, record.Bytes(), m_current, m_buffer);
}

std::vector<int32_t> TLoop::OfNode(int32_t nodeRecord) const
{
    std::vector<int32_t> loops;
    const int64_t records = m_file->count();
    RecordBuffer record(LoopRecordSize);
    for (int64_t n = 0; n < records; ++n)
        if (m_file->read(n, record) && isLiveOfNode(record, nodeRecord))
            loops.push_back(static_cast<int32_t>(n));
    return loops;
}

void TLoop::Reload()
{
    m_file->reload(m_current, m_buffer);
}

bool TLoop::WriteCurrent()
{
    const int64_t records = m_file->count();
    if (m_current < 0 || m_current >= records)
        return false;
    return m_file->write(m_current, m_buffer);
}

bool TLoop::MarkDeleted()
{
    const RecordBuffer before = m_buffer;
    m_buffer.setBool(LoopF::Deleted, true);
    if (WriteCurrent())
        return true;
    m_buffer = before;
    return false;
}

int32_t LoopView::MaxAddress() const
{
    const PanelProtocol* protocol = FindPanelProtocol(GetProtocol());
    return protocol ? protocol->MaxLoopAddress : 0;
}

int32_t LoopView::MaxDevices() const
{
    const PanelProtocol* protocol = FindPanelProtocol(GetProtocol());
    return protocol ? protocol->MaxLoopDevices : 0;
}

// ---- Typed access to the current record ----------------------------------------------

uint16_t LoopView::GetOwnNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, LoopField::OwnNumber));
}

uint16_t LoopView::GetNodeNumber() const
{
    return static_cast<uint16_t>(ReadNumber(*m_bytes, LoopField::NodeRecord));
}

int16_t LoopView::GetLoopNumber() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, LoopField::LoopNumber));
}

std::string LoopView::GetName() const
{
    return ReadText(*m_bytes, LoopField::Name);
}

int16_t LoopView::GetDeviceCount() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, LoopField::DeviceCount));
}

void TLoop::SetDeviceCount(int16_t v)
{
    m_buffer.setInt16(LoopField::DeviceCount, v);
}

char LoopView::GetProtocol() const
{
    return static_cast<char>(ReadNumber(*m_bytes, LoopField::Protocol));
}

float LoopView::GetSounderCurrent() const
{
    return ReadSingle(*m_bytes, LoopField::SounderCurrent);
}

void TLoop::SetSounderCurrent(RecordBuffer& bytes, float v)
{
    bytes.setSingle(LoopField::SounderCurrent, v);
}

bool LoopView::IsDeleted() const
{
    return m_bytes->getByte(LoopField::Deleted) != 0;
}

} // namespace corvex
