#pragma once
// The columns of the report's row tables. A column may be a field of the table's record
// (model/SubDevFields.h, LIOFields.h, IOChanFields.h): its header and cells follow from the
// table, so a field shown in the network report is one row here.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/RecordField.h"
#include "model/SubDevFields.h"

namespace corvex {

// The columns of the report's row tables: the caption of a column in a network project's
// report and in a single-panel project's (nullptr: that report leaves the column out). The
// header rows are made from these tables, and every data row has one cell a column.
struct ReportColumn {
    const char* Network;
    const char* SinglePanel;
    // A column of a record field: its cell is the field's number with at least `Digits` digits
    // (zeros in front). nullptr: the row writer makes the cell itself, in the column's order.
    const RecordField* Field = nullptr;
    int32_t Digits = 1;
};
inline constexpr ReportColumn LoopReportColumns[] = {
    {"Address", "Address"},
    {"Name", "Device"},
    {"Type", "Type"},
    {"Zone", "Zone", &SubDevField::Zone, 2},
    {"Flags", "Flags"},
    {"Action", "Action"},
    {"Setting", "Setting"},
    {"1st Delay", nullptr},
    {"2nd Delay", nullptr},
    {"Text", "Text"},
};
// The zone columns of the local I/O and channel tables: their rows are made by the row
// writers, which take the zone cell from these.
inline constexpr ReportColumn LocalIOZoneColumn{"Zone", "Zone", &LIOField::Zone, 2};
inline constexpr ReportColumn ChannelZoneColumn{"Zone", "Zone", &IOChanField::Zone, 2};
inline constexpr ReportColumn LocalIOReportColumns[] = {
    {"I/O", "I/O"},      {"Type", "Type"},       LocalIOZoneColumn,      {"Flags", "Flags"},
    {"Action", nullptr}, {"1st Delay", nullptr}, {"2nd Delay", nullptr}, {"Text", "Text"},
};
// The channel table's second delay column: a 16-zone mimic module (type 9) shows there the
// mimic it is connected to, an 8-way mimic module (type 8) has no such column.
inline constexpr ReportColumn ChannelSecondDelayColumn{"2nd Delay", "2nd Delay"};
inline constexpr const char* ChannelConnectedToCaption = "Connected to";
inline constexpr ReportColumn ChannelReportColumns[] = {
    {"Channel ", "Channel "}, {"Type", "Type"},           ChannelZoneColumn,          {"Flags", "Flags"},
    {"Action", "Action"},     {"1st Delay", "1st Delay"}, ChannelSecondDelayColumn,   {"Text", "Text"},
};
// The number of columns a table has in a network project's report or a single-panel one's.
constexpr int32_t ReportColumnCount(std::span<const ReportColumn> columns, bool network)
{
    int32_t count = 0;
    for (const ReportColumn& column : columns)
        count += (network ? column.Network : column.SinglePanel) != nullptr ? 1 : 0;
    return count;
}
// The place of the column captioned `caption` among the columns a report shows; -1 when it
// shows none.
constexpr int32_t ReportColumnIndex(std::span<const ReportColumn> columns, std::string_view caption, bool network)
{
    int32_t index = 0;
    for (const ReportColumn& column : columns) {
        const char* shown = network ? column.Network : column.SinglePanel;
        if (shown == nullptr)
            continue;
        if (std::string_view(shown) == caption)
            return index;
        ++index;
    }
    return -1;
}

} // namespace corvex
