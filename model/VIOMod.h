#pragma once
// The I/O modules on the panels' internal bus, one 25-byte record per module in
// "IOMod.vdb", each with exactly 16 channel records in the owned channel table. A module is
// reached by its record number; every change is written at once. Deleting a module marks its
// record; its channel records stay.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/IOChannelCount.h"
#include "model/IOModuleTypes.h"

namespace corvex {

class RecordBuffer;
template <typename View>
class RecordValue;

class RecordFile;
class TIOChannel;

// Kind of a channel in a module type's template.
inline constexpr int32_t IOChannelNone = 0;
inline constexpr int32_t IOChannelOutput = 1;
inline constexpr int32_t IOChannelInput = 2;

// Module types run from 1 to IOModuleTypeMax (model/IOModuleTypes.h); types without an entry
// have no channels and no names.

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

// A module record's accessors (IOModuleView, IOModuleSetters) are model/IOModView.h, which only
// the files that read or set a module's fields include: an accessor added there rebuilds those,
// not every user of the table. The table hands out and stores the record by value.
class IOModuleView;
using IOModuleRecord = RecordValue<IOModuleView>;

// The table reaches a module only by its number: a module is read with at(n), its edit staged
// on that copy and stored whole with Write(n, value) or UpdateModule(n, edit). It keeps no
// current record for a caller to read.
class TIOModule {
public:
    TIOModule();
    ~TIOModule();
    TIOModule(const TIOModule&) = delete;
    TIOModule& operator=(const TIOModule&) = delete;

    // Creates the module file empty and has the channel table create its file.
    bool CreateFile(const std::string& modulePath, const std::string& channelPath);
    // Opens both files. A file that ends in a partial record is refused.
    bool OpenFile(const std::string& modulePath, const std::string& channelPath);
    // Closes the channel file, then the module file.
    void CloseFile();

    // Appends a module record (name cut to 15 characters) and its 16 channel records
    // numbered 1..16, zone 0, named "New I/0 Channel  01".. or unnamed. Answers the new
    // module's record number; none, with both files left as they were, on any failure.
    std::optional<int32_t> Add(int32_t node, const std::string& name, bool unnamed, int32_t moduleType,
                               int32_t ioAddress);
    // The record number of the panel's live module at that I/O address (the first in file
    // order); none when the panel has none there.
    std::optional<int32_t> ModuleAt(int32_t node, int32_t ioAddress) const;
    // Sets record n's deleted byte and writes it. False when n is not a record or the write
    // fails (the record then unchanged).
    bool MarkDeleted(int32_t n);
    // The table keeps no copy of a record, so a file rewritten underneath (a read-back that
    // is undone) leaves nothing to read again.
    void Reload() {}

    // The template's kind of a channel (0 none, 1 output, 2 input); 0 outside types 1..32
    // and channels 1..16, and for channels 9..14 of type 3 (the sounder fault inputs are
    // the board's own).
    static int32_t TemplateChannelKind(int32_t moduleType, int32_t channel);
    // The template's default name of a channel; empty outside types 1..32 and channels
    // 1..16.
    static std::string TemplateChannelName(int32_t moduleType, int32_t channel);

    bool IsOpen() const;
    // Number of records, -1 when the file is not open.
    int64_t RecordCount() const;

    // Module record n by value (deleted or not); none when n is not a record.
    std::optional<IOModuleRecord> at(int32_t n) const;
    // Stores a staged module record whole as record n.
    bool Write(int32_t n, const IOModuleRecord& record);
    // Reads record n, lets `edit` change a copy of its bytes and stores the copy whole. False
    // when n is not a record or it cannot be written.
    bool UpdateModule(int32_t n, const std::function<void(RecordBuffer&)>& edit);
    // The panel's live modules' record numbers in file order.
    std::vector<int32_t> OfNode(int32_t node) const;
    // The first of them (a single panel's repeater module); none when the panel has none.
    std::optional<int32_t> FirstModuleOf(int32_t node) const;
    // The record of the module with that own number (deleted or not); none when no record
    // has it.
    std::optional<int32_t> RecordOfNumber(int32_t ownNumber) const;
    // That record by value.
    std::optional<IOModuleRecord> ModuleOfNumber(int32_t ownNumber) const;

    // The channels of the modules.
    std::unique_ptr<TIOChannel> Channels;

private:
    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;
};

} // namespace corvex
