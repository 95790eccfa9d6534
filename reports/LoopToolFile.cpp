/*
 * Builds the loop tool files for one panel in memory: an emulator or calculator file for protocol
 * 'A' panels and an emulator file for protocol 'H' panels. LoopFileKindFor chooses the kind,
 * LoopFileDialogFor supplies its save filter, and BuildLoopToolFile writes a header section with
 * date lines from the ExportClock, then one numbered section for each loop of the panel. Each
 * device line carries the device's address and a code looked up by catalog type in one of two
 * fixed tables. The 'A' writer also counts two base-sounder types and adds extra fields for
 * sounder addresses.
 */
#include "reports/LoopToolFile.h"

#include <array>
#include <ctime>
#include <cstdio>
#include <optional>

#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/ProjectKind.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "reports/ExportText.h"

namespace corvex {

namespace {

// One row of a code table: a catalog type and the code written for it.
struct CodeEntry {
    int32_t Type;
    int32_t Code;
};

// Catalog type to the Apollo tools' device code. Every other type (61, the shop unit monitor,
// among them) has no code.
constexpr CodeEntry ApolloCodes[] = {
    {27, 37}, {28, 1},  {29, 2},  {30, 3},  {31, 4},  {33, 33}, {34, 19}, {35, 27}, {36, 29}, {37, 30},
    {38, 57}, {39, 58}, {40, 18}, {41, 26}, {42, 28}, {43, 23}, {44, 34}, {45, 24}, {46, 25}, {47, 22},
    {48, 20}, {49, 7},  {50, 14}, {51, 13}, {52, 83}, {53, 31}, {54, 32}, {55, 21}, {56, 5},  {57, 10},
    {58, 9},  {59, 12}, {60, 50}, {62, 48}, {63, 66}, {64, 80}, {65, 67}, {66, 68}, {67, 69}, {68, 70},
    {69, 71}, {70, 72}, {73, 82}, {75, 49}, {77, 6},  {127, 7},
};

// Catalog type to the Ostara emulator's device code; every other type has code 0.
constexpr CodeEntry OstaraCodes[] = {
    {0, 5},   {1, 12},  {2, 13},  {3, 10},  {4, 9},   {5, 7},   {6, 11},   {7, 22},   {8, 8},
    {9, 20},  {10, 6},  {11, 1},  {12, 2},  {13, 4},  {14, 3},  {15, 15},  {16, 11},  {76, 36},
    {114, 11}, {125, 1}, {126, 20}, {132, 5}, {133, 5}, {134, 5}, {135, 1},
};

// A linear search that returns the code of the first row whose type matches, or none when no row
// does. The 'A' table passes -1 as none and the 'H' table passes 0.
template <std::size_t N>
int32_t lookUp(const CodeEntry (&table)[N], int32_t type, int32_t none)
{
    for (const CodeEntry& entry : table)
        if (entry.Type == type)
            return entry.Code;
    return none;
}

// Apollo loops count these base sounders instead of listing them.
constexpr int32_t AncillaryBaseSounderType = 74;
constexpr int32_t XPlorerBaseSounderType = 78;
constexpr int32_t XPlorerFamily = 4;
// Addresses from here up are the base sounders' own (device address + 127).
constexpr int32_t FirstSounderAddress = 127;

// The date fields come from date and the clock fields from time. Year, month and day are printed
// without padding; hour, minute and second are padded to two digits.
std::string dateLine(const char* name, const CalendarTime& date, const CalendarTime& time)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s=%d-%d-%d %02d:%02d:%02d", name, date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return text;
}

// Cleans the name as for any export line, then turns double quotes into single quotes so the
// surrounding quotes stay the only double quotes: a stored a"b becomes "a'b".
std::string quotedSiteName(const std::string& stored)
{
    std::string name = ExportLineText(stored);
    for (char& c : name)
        if (c == '"')
            c = '\'';
    return "\"" + name + "\"";
}

void writeApolloLoop(ExportLines& out, TDevice& devices, int32_t loop)
{
    // These count the two base-sounder types. A counted device still gets its own Device line when
    // its type has a code.
    int32_t ancillary = 0;
    int32_t xplorer = 0;
    for (const int32_t n : devices.onLoop(loop)) {
        const std::optional<DeviceRef> device = devices.at(n);
        if (!device)
            continue;
        const int32_t type = device->GetCatalogType();
        if (type == AncillaryBaseSounderType)
            ++ancillary;
        else if (type == XPlorerBaseSounderType)
            ++xplorer;
        const int32_t code = ApolloLoopCode(type);
        // Types without a code (-1) get no Device line, but they were already counted above.
        if (code < 0)
            continue;
        const int32_t address = device->GetAddress();
        std::string tail = ",0";
        // An address from 127 up, or a device flagged as having a base sounder, gets the longer
        // tail; the template family of the type chooses which of the two tails.
        if (address >= FirstSounderAddress || device->GetHasBaseSounder())
            tail = GetDeviceTemplate(type).Family == XPlorerFamily ? ",0,0+5,12,12,0" : ",0,0+12,11,11,0";
        out.line("Device" + std::to_string(address) + "=" + std::to_string(code) + tail);
    }
    // The count lines follow the loop's device lines and are left out when zero.
    if (ancillary > 0)
        out.line("AncillarySounders=" + std::to_string(ancillary));
    if (xplorer > 0)
        out.line("XPlorerSounders=" + std::to_string(xplorer));
}

void writeOstaraLoop(ExportLines& out, TDevice& devices, int32_t loop)
{
    // Every device on the loop gets a line; an unknown type writes code 0 instead of being
    // skipped.
    for (const int32_t n : devices.onLoop(loop))
        if (const std::optional<DeviceRef> device = devices.at(n))
            out.line("Address" + std::to_string(device->GetAddress()) + "=" +
                     std::to_string(OstaraLoopCode(device->GetCatalogType())));
}

} // namespace

CalendarTime SystemExportClock::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills local in the system's time zone. struct tm counts years from 1900 and
    // months from 0, hence the corrections below.
    localtime_r(&now, &local);
    CalendarTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

int32_t ApolloLoopCode(int32_t catalogType)
{
    return lookUp(ApolloCodes, catalogType, -1);
}

int32_t OstaraLoopCode(int32_t catalogType)
{
    return lookUp(OstaraCodes, catalogType, 0);
}

LoopFileKind LoopFileKindFor(char protocol, int32_t pointTotal, bool calculator)
{
    // A panel with no points in use (zero or fewer) gives None, whatever its protocol.
    if (pointTotal < 1)
        return LoopFileKind::None;
    // The calculator flag matters only for protocol 'A'; protocol 'H' always gives the emulator
    // kind.
    if (protocol == 'A')
        return calculator ? LoopFileKind::ApolloCalculator : LoopFileKind::ApolloEmulator;
    if (protocol == 'H')
        return LoopFileKind::OstaraEmulator;
    return LoopFileKind::None;
}

LoopFileDialog LoopFileDialogFor(LoopFileKind kind)
{
    switch (kind) {
    case LoopFileKind::ApolloEmulator:
        return {"Apollo Loop Emulator (*.asy)|*.asy", "asy"};
    case LoopFileKind::ApolloCalculator:
        return {"Apollo Loop Calculator (*.alc)|*.alc", "alc"};
    case LoopFileKind::OstaraEmulator:
        return {"Ostara Loop Emulator (*.oqe)|*.oqe", "oqe"};
    case LoopFileKind::None:
        break;
    }
    // None gets an empty filter and extension; the export command stops on None before asking for
    // a name.
    return {"", ""};
}

std::string BuildLoopToolFile(TNetwork& network, int32_t node, LoopFileKind kind, ExportClock& clock)
{
    // None yields an empty byte string.
    if (kind == LoopFileKind::None)
        return {};
    // Every record is reached by number: the file moves no cursor.
    const bool apollo = kind != LoopFileKind::OstaraEmulator;
    // The date fields of both date lines come from this one reading; each line's time fields come
    // from a fresh clock call.
    const CalendarTime date = clock.Now();
    ExportLines out;
    if (apollo) {
        out.line(";Configuration data for Apollo Discovery SimSystem");
        out.blank();
        out.line("[SimSys]");
    } else {
        out.line(";Configuration data for Ostara Pellwick Loop Emulator");
        out.blank();
        out.line("[LoopEmul]");
    }
    out.line("DataFormat=1");
    out.line(dateLine("CreatedDate", date, clock.Now()));
    out.line(dateLine("ModifiedDate", date, clock.Now()));
    if (kind == LoopFileKind::ApolloCalculator) {
        // Only the calculator file names the panel type and the site; the single-panel flag
        // chooses between the two type names.
        out.line(network.SinglePanelProject() ? "PanelType=\"Primo\"" : "PanelType=\"Zarvon\"");
        out.line("SiteName=" + quotedSiteName(network.SiteName));
    } else if (!apollo) {
        out.line("AutoOpen=");
        out.line("AutoRun=False");
    }

    // A missing loop or device table, or a closed one, leaves the file with its header only.
    TLoop* loops = network.Nodes ? network.Nodes->Loops.get() : nullptr;
    if (loops && loops->IsOpen() && loops->Devices && loops->Devices->IsOpen()) {
        TDevice& devices = *loops->Devices;
        for (const int32_t loop : loops->OfNode(node)) {
            const std::optional<LoopRecord> record = loops->at(loop);
            if (!record)
                continue;
            out.blank();
            // Section numbers are the stored loop number plus one, so loop 0 heads [Loop1].
            out.line("[Loop" + std::to_string(static_cast<int32_t>(record->GetLoopNumber()) + 1) + "]");
            if (apollo)
                writeApolloLoop(out, devices, loop);
            else
                writeOstaraLoop(out, devices, loop);
        }
    }
    return out.take();
}

} // namespace corvex
