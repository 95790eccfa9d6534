/*
 * Forwards each CETableFile file step, out of line, to the RecordFile it owns, so only this unit
 * includes the file layer's header. The constructor creates that RecordFile, and every method
 * hands its arguments and result through unchanged. The owned file lives and dies with its
 * CETableFile, which cannot be copied.
 */
#include "model/CERecordTable.h"

#include "model/RecordFile.h"

namespace corvex {

CETableFile::CETableFile() : m_file(std::make_unique<RecordFile>()) {}
CETableFile::~CETableFile() = default;

bool CETableFile::create(const std::string& path, std::size_t recordSize) { return m_file->create(path, recordSize); }
bool CETableFile::open(const std::string& path, std::size_t recordSize) { return m_file->open(path, recordSize); }
void CETableFile::close() { m_file->close(); }
bool CETableFile::isOpen() const { return m_file->isOpen(); }
int64_t CETableFile::count() const { return m_file->count(); }
bool CETableFile::read(int64_t n, RecordBuffer& buffer) const { return m_file->read(n, buffer); }
bool CETableFile::readPart(int64_t n, std::size_t offset, uint8_t* out, std::size_t width) const
{
    return m_file->readPart(n, offset, out, width);
}
bool CETableFile::write(int64_t n, const RecordBuffer& buffer) { return m_file->write(n, buffer); }
int64_t CETableFile::append(const RecordBuffer& buffer) { return m_file->append(buffer); }
bool CETableFile::truncate(int64_t records) { return m_file->truncate(records); }

} // namespace corvex
