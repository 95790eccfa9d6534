#include "model/CursorKeeper.h"

#include <functional>
#include <vector>

#include "model/RecordBuffer.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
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

// How each kind of table goes back to a record, with or without the kept buffer.
void putBack(TNetNode& table, int32_t record, const RecordBuffer* buffer)
{
    if (buffer)
        table.PutCursor(record, *buffer);
    else
        table.Read(record);
}
void putBack(TLoop& table, int32_t record, const RecordBuffer* buffer)
{
    if (buffer)
        table.PutCursor(record, *buffer);
    else
        table.Read(record);
}
void putBack(TIOModule& table, int32_t record, const RecordBuffer* buffer)
{
    if (buffer)
        table.PutCursor(record, *buffer);
    else
        table.FindByNumber(record);
}
// Reading the record back keeps the table's index of records by panel or module, which
// PutCursor drops; a record that cannot be read is one the walk could not have moved to.
void putBack(ChildRecordTable& table, int32_t record, const RecordBuffer* buffer)
{
    if (table.Read(record)) {
        if (buffer)
            table.Buffer() = *buffer;
    } else if (buffer) {
        table.PutCursor(record, *buffer);
    }
}
// A device or point cursor always stands on a record of its table (or at 0 in an empty
// table), and any record can be gone to, deleted or not.
void putBack(TDevice& table, int32_t record, const RecordBuffer* buffer)
{
    table.Goto(record);
    if (buffer)
        table.Buffer() = *buffer;
}
void putBack(TSubDevice& table, int32_t record, const RecordBuffer* buffer)
{
    table.Read(record);
    if (buffer)
        table.Buffer() = *buffer;
}

} // namespace

struct KeptSiteCursors::Kept {
    std::vector<std::function<void()>> restores;

    template <class Table>
    void keep(Table* table, bool buffers)
    {
        if (!table)
            return;
        const int32_t record = table->CurrentRecord();
        if (buffers)
            restores.push_back([table, record, buffer = table->Buffer()] { putBack(*table, record, &buffer); });
        else
            restores.push_back([table, record] { putBack(*table, record, nullptr); });
    }

    // A cause-and-effect table is its own buffer: its current record is read back.
    template <class Table>
    void keepEntry(Table* table)
    {
        if (!table || !table->IsOpen())
            return;
        const int32_t record = table->CurrentRecord();
        restores.push_back([table, record] {
            if (table->IsOpen() && record >= 0 && record < table->RecordCount())
                table->Read(record);
        });
    }
    // The sensor mode changes: the current header is read back.
    void keepEntry(TCEMode* table)
    {
        if (!table || !table->IsOpen())
            return;
        const int32_t header = table->CurrentHeader();
        restores.push_back([table, header] {
            if (table->IsOpen() && header >= 0 && header < table->HeaderRecordCount())
                table->FindHeader(header);
        });
    }
};

KeptSiteCursors::KeptSiteCursors(TNetwork& network, Restore restore) : m_kept(std::make_unique<Kept>())
{
    const bool buffers = restore == Restore::Buffers;
    if (TNetNode* nodes = network.Nodes.get()) {
        m_kept->keep(nodes, buffers);
        if (TLoop* loops = nodes->Loops.get()) {
            m_kept->keep(loops, buffers);
            if (TDevice* devices = loops->Devices.get()) {
                m_kept->keep(devices, buffers);
                m_kept->keep(devices->SubDevices.get(), buffers);
            }
        }
        m_kept->keep(nodes->LocalIO.get(), buffers);
        if (TIOModule* modules = nodes->Modules.get()) {
            m_kept->keep(modules, buffers);
            m_kept->keep(modules->Channels.get(), buffers);
        }
    }
    m_kept->keepEntry(network.Actions.get());
    m_kept->keepEntry(network.Disablements.get());
    m_kept->keepEntry(network.Tests.get());
    m_kept->keepEntry(network.Groups.get());
    m_kept->keepEntry(network.Areas.get());
    m_kept->keepEntry(network.ModeChanges.get());
}

KeptSiteCursors::~KeptSiteCursors()
{
    // The inner tables first, so that a table's owner index is read after its children moved.
    for (auto it = m_kept->restores.rbegin(); it != m_kept->restores.rend(); ++it)
        (*it)();
}

} // namespace corvex
