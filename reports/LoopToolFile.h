#pragma once
// The loop emulator and loop calculator files: the devices on each loop of one panel, in the
// text formats of the outside loop tools. An A panel gets the Apollo format (emulator or
// calculator), an H panel the Ostara emulator format; catalog types become the tools' own
// device codes through two fixed tables.

#include <cstdint>
#include <string>

#include "model/DayTime.h"

namespace corvex {

class TNetwork;

// Where the date and time lines get the current local time.
class ExportClock {
public:
    virtual ~ExportClock() = default;
    virtual CalendarTime Now() = 0;
};

// The computer's local time.
class SystemExportClock final : public ExportClock {
public:
    CalendarTime Now() override;
};

// The Apollo tools' device code of a catalog type; -1 when the type has none (it writes no
// device line).
int32_t ApolloLoopCode(int32_t catalogType);
// The Ostara emulator's device code of a catalog type; 0 when the type has none.
int32_t OstaraLoopCode(int32_t catalogType);

enum class LoopFileKind { None, ApolloEmulator, ApolloCalculator, OstaraEmulator };

// Which file a panel with this protocol letter and point total gets: None (refused with
// NoLoopDevicesWarning) for a panel without points or of a letter other than A and H. The
// calculator of an H panel is its emulator file.
LoopFileKind LoopFileKindFor(char protocol, int32_t pointTotal, bool calculator);
inline constexpr const char* NoLoopDevicesWarning = "Cannot create export file, due to no Devices on Loops";

// The save dialog's filter and default extension of the file kind.
struct LoopFileDialog {
    const char* Filter;
    const char* DefaultExt;
};
LoopFileDialog LoopFileDialogFor(LoopFileKind kind);

// The file of that kind for the panel record `node`: its live loops in record order with
// their live devices in table order. The clock is asked once for the date and once more for
// the time of each of the two date lines. Every record is reached by number: no cursor moves.
std::string BuildLoopToolFile(TNetwork& network, int32_t node, LoopFileKind kind, ExportClock& clock);

} // namespace corvex
