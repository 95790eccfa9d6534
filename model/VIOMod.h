#pragma once
// The I/O modules on the panels' internal bus, one 25-byte record per module in
// "IOMod.vdb", each with exactly 16 channel records in the owned channel table. The table
// is a cursor over the file; every change is written at once. Deleting a module marks its
// record; its channel records stay.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/IOChanFields.h"
#include "model/RecordBuffer.h"
#include "model/RecordValue.h"

namespace corvex {

class RecordFile;
class TIOChannel;

// Kind of a channel in a module type's template.
inline constexpr int32_t IOChannelNone = 0;
inline constexpr int32_t IOChannelOutput = 1;
inline constexpr int32_t IOChannelInput = 2;

// Module types run from 1 to 32; types without an entry have no channels and no names.
inline constexpr int32_t IOModuleTypeMax = 32;

// One module type: its default name (at most 15 characters) and, for channels 1..16, the
// channel's kind and default name.
struct IOModuleTemplate {
    int16_t ModuleType = 0;
    const char* ModuleName = "";
    std::array<uint8_t, IOChannelsPerModule> ChannelKind{};
    std::array<const char*, IOChannelsPerModule> ChannelName{};
};

// Every module type that has an entry (1..9 and 32), in type order.
extern const std::array<IOModuleTemplate, 10> IOTemplate;
// The entry of a module type; an empty entry for a type without one.
const IOModuleTemplate& IOTemplateOf(int32_t moduleType);

// Fields of one module record read from bytes the view does not own: the table's current
// record (the table is a view of its own buffer) or a record held by value.
class IOModuleView {
public:
    explicit IOModuleView(const RecordBuffer* bytes) : m_bytes(bytes) {}
    IOModuleView(const IOModuleView&) = delete;
    IOModuleView& operator=(const IOModuleView&) = delete;

    const RecordBuffer& Bytes() const { return *m_bytes; }
    uint16_t GetOwnNumber() const;
    uint16_t GetNodeNumber() const;
    std::string GetModuleName() const;
    int16_t GetIOAddress() const;
    int16_t GetModuleType() const;
    // A module is live while its deleted byte is 0.
    bool IsDeleted() const;

private:
    const RecordBuffer* m_bytes;
};

// A module record held by value.
using IOModuleRecord = RecordValue<IOModuleView>;

class TIOModule : public IOModuleView {
public:
    TIOModule();
    ~TIOModule();

    // Creates the module file empty and has the channel table create its file; current 0.
    bool CreateFile(const std::string& modulePath, const std::string& channelPath);
    // Opens both files; current 0. A file that ends in a partial record is refused.
    bool OpenFile(const std::string& modulePath, const std::string& channelPath);
    // Closes the channel file, then the module file.
    void CloseFile();

    // Appends a module record (name cut to 15 characters) and its 16 channel records
    // numbered 1..16, zone 0, named "New I/0 Channel  01".. or unnamed. The new module is
    // current. On any failure both files and both cursors are left as they were.
    bool Add(int32_t node, const std::string& name, bool unnamed, int32_t moduleType, int32_t ioAddress);
    // The panel's first live module, scanning from record 0.
    bool FindFirst(int32_t node);
    // The panel's next live module after the current one. At the end of the file the
    // cursor stays on the last record and the answer is false.
    bool FindNext(int32_t node);
    // The panel's live module at that I/O address.
    bool Find(int32_t node, int32_t ioAddress);
    // The record with that own number, deleted or not.
    bool FindByNumber(int32_t ownNumber);
    // Writes the buffer over the current record. False when there is no current record.
    bool WriteCurrent();
    // After the file was rewritten underneath (a read-back that is undone): the current record
    // is read again from the file, so that no buffer keeps bytes the file no longer holds.
    void Reload();
    // Sets the deleted byte of the current record and writes it.
    bool MarkDeleted();

    // The template's kind of a channel (0 none, 1 output, 2 input); 0 outside types 1..32
    // and channels 1..16, and for channels 9..14 of type 3 (the sounder fault inputs are
    // the board's own).
    static int32_t TemplateChannelKind(int32_t moduleType, int32_t channel);
    // The template's default name of a channel; empty outside types 1..32 and channels
    // 1..16.
    static std::string TemplateChannelName(int32_t moduleType, int32_t channel);

    // Conversion of older layouts (ConvertPanelTables.cpp): 23-byte module records to the
    // current layout (every module becomes the general type 1), and 88-byte channel records
    // (TIOChannel::ConvertFrom88; the module file is not read).
    static bool ConvertFrom23(const std::string& ioModPath);
    static bool ConvertChannels(const std::string& ioModPath, const std::string& ioChanPath);

    bool IsOpen() const;
    // Number of records, -1 when the file is not open.
    int64_t RecordCount() const;
    int32_t CurrentRecord() const { return m_current; }
    RecordBuffer& Buffer() { return m_buffer; }
    const RecordBuffer& Buffer() const { return m_buffer; }

    // Setters of the current record (its fields are read through IOModuleView).
    void SetModuleName(const std::string& v);
    void SetIOAddress(int16_t v);
    void SetModuleType(int16_t v);

    // Module record n by value (deleted or not), the cursor not moved; none when n is not a
    // record.
    std::optional<IOModuleRecord> at(int32_t n) const;
    // Stores a staged module record whole as record n (the cursor's copy follows).
    bool Write(int32_t n, const IOModuleRecord& record);
    // The panel's live modules' record numbers in file order, the cursor not moved.
    std::vector<int32_t> OfNode(int32_t node) const;
    // The record of the module with that own number (deleted or not, as FindByNumber), the
    // cursor not moved; none when no record has it.
    std::optional<int32_t> RecordOfNumber(int32_t ownNumber) const;

    // The channels of the modules.
    std::unique_ptr<TIOChannel> Channels;

private:
    // Scans from record `from` upwards, advancing the cursor, for the first record that
    // `match` accepts.
    template <typename Match>
    bool scanFrom(int64_t from, Match match);

    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;
    int32_t m_current = 0;
    RecordBuffer m_buffer;
};

} // namespace corvex
