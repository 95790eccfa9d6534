/*
 * Converts between a single panel's coded text forms and the model's records. The field helpers
 * split "~"-separated lines, and FieldNumber turns a field into a number. The code tables map
 * action types, sounder volumes and input functions in both directions. ParseDeviceLine and
 * ParseLocalIOLine check every number of a line, stage a copy of the target record, edit its bytes
 * and write it back whole. EncodeDeviceFlags and EncodeLocalIOFlags read records back into a flag
 * byte, using the same bit positions the parsers read.
 */
#include "comms/SinglePanelCodes.h"

#include <optional>

#include "model/DeviceView.h"
#include "model/FixedLabels.h"
#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/LoopOperations.h"
#include "model/NodeIdentityView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VIOChan.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <array>
#include <utility>

namespace corvex {

// ---- Fields -------------------------------------------------------------------------------

std::string FirstField(const std::string& line)
{
    // With no "~" the search gives npos, so substr keeps the whole line; an empty line gives "".
    return line.substr(0, line.find('~'));
}

std::string SecondField(const std::string& line)
{
    const std::size_t first = line.find('~');
    if (first == std::string::npos)
        return line;
    const std::size_t second = line.find('~', first + 1);
    // For "a~bc~d", first is 1 and second is 4, so the length is 4 - 1 - 1 = 2 and the result is
    // "bc"; a missing second "~" passes npos and takes the rest of the line.
    return line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string ThirdField(const std::string& line)
{
    const std::size_t first = line.find('~');
    const std::size_t second = first == std::string::npos ? std::string::npos : line.find('~', first + 1);
    // With fewer than two "~", the first field is returned rather than an empty string; "12~3"
    // gives "12".
    if (second == std::string::npos)
        return FirstField(line);
    const std::size_t third = line.find('~', second + 1);
    return line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

std::string LastField(const std::string& line)
{
    const std::size_t last = line.rfind('~');
    return last == std::string::npos ? line : line.substr(last + 1);
}

std::optional<int32_t> FieldNumber(const std::string& field)
{
    // A leading minus is removed and the remainder parsed as the magnitude, so "-7" gives -7.
    if (!field.empty() && field[0] == '-') {
        const std::optional<int32_t> magnitude = ParseDecimalInt32(field.substr(1));
        // A lone "-" is refused, and so is a second sign after the minus ("--5", "-+5"), even
        // where the magnitude itself parses.
        if (!magnitude || field.size() < 2 || field[1] == '+' || field[1] == '-')
            return std::nullopt;
        return -*magnitude;
    }
    return ParseDecimalInt32(field);
}

// ---- Codes --------------------------------------------------------------------------------

int32_t ConvertActionTypeCode(int32_t code, int32_t what, int32_t ringFlag, bool toPanel)
{
    // Toward the panel, the continuous form is the operator plus 8: operator 2 with ring flag 0
    // gives 10, and with ring flag 1 gives 2.
    if (toPanel) {
        if (code != 1 && code != 2 && code != 4)
            return 0;
        if (ringFlag == 1)
            return code;
        return ringFlag == 0 ? code + 8 : 0;
    }
    int32_t op = 0;
    int32_t ring = 0;
    switch (code) {
    case 1: case 2: case 4: op = code; ring = IntermittentRingCode(); break;
    // Codes 9, 10 and 12 are the +8 continuous forms of 1, 2 and 4, so code 10 reads back as
    // operator 2 with the continuous ring.
    case 9: case 10: case 12: op = code - 8; ring = ContinuousRingCode(); break;
    default: return 0;
    }
    if (what == ActionTypeOperator)
        return op;
    return what == ActionTypeRingPattern ? ring : 0;
}

namespace {

// Both lookups scan this table linearly in both directions; each text and each dB(A) value appears
// once, so the two conversions invert each other for every entry.
constexpr std::array<std::pair<const char*, int32_t>, 10> VolumeCodes = {{
    {"5", 70}, {"6", 78}, {"9", 81}, {"10", 85}, {"12", 88}, {"7", 91}, {"11", 93}, {"13", 94}, {"14", 95}, {"15", 98},
}};

// Panel input action 0..5 to the model's function code.
int32_t functionOfAction(int32_t action)
{
    // PanelActionOfInputFunction inverts this switch by searching actions 0..5, so each function
    // code returned here must stay distinct.
    switch (action) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return TransparentFunctionCode;
    case 4: return DisablementFunctionCode;
    case 5: return 4;
    default: return -1;
    }
}

bool bit(int32_t value, int32_t n)
{
    // For example, bit(0x90, 7) is 1 and bit(0x90, 5) is 0.
    return (value >> n) & 1;
}

// The numbers of a device line, each in its range: a file line's zone, flags, function and text
// ("zone~flags~function~text"), a panel's reply the flags alone. No value when one is missing or
// out of range.
struct DeviceLineFields {
    // Empty in Line mode, where only the flag byte is parsed.
    std::optional<int32_t> Zone;
    int32_t Flags = 0;
    // Empty when the line's function field is empty, as in "3~16~Hall".
    std::optional<int32_t> Third;
    // The last field of a File line, with its final character dropped.
    std::string Text;
};

std::optional<DeviceLineFields> parseDeviceLineFields(const std::string& line, FieldMode mode)
{
    std::optional<int32_t> zone;
    std::optional<int32_t> flags;
    std::optional<int32_t> third;
    std::string text;
    if (mode == FieldMode::File) {
        zone = FieldNumber(FirstField(line));
        flags = FieldNumber(SecondField(line));
        const std::size_t last = line.rfind('~');
        // In File mode the line needs at least one "~", and the zone must lie in
        // 0..IOChannelZoneMax.
        if (last == std::string::npos || !zone || *zone < 0 || *zone > IOChannelZoneMax)
            return std::nullopt;
        text = line.substr(last + 1);
        if (!text.empty())
            text.pop_back();
        // The third field is taken from the text before the last "~": "3~16~2~Hall." gives "2",
        // while "3~16~Hall." gives "" and Third stays empty.
        const std::string function = ThirdField(line.substr(0, last + 1));
        if (!function.empty()) {
            third = FieldNumber(function);
            if (!third || *third < 0 || *third > 255)
                return std::nullopt;
        }
    } else {
        flags = FieldNumber(line);
    }
    // Flags must fit a byte in both modes.
    if (!flags || *flags < 0 || *flags > 255)
        return std::nullopt;
    return DeviceLineFields{zone, *flags, third, text};
}

// An output point's flags from a device line's flag bits; bit 7 pulses the output unless it
// brought a base sounder to its sensor.
void setOutputFlags(RecordBuffer& s, int32_t f, bool sounderAdded)
{
    // These six options are cleared first, so a bit that is off in the line turns its option off;
    // Pulsed is not among them.
    for (const std::size_t field : {SubDevField::FollowsEvacuate, SubDevField::FollowsFire, SubDevField::Silenceable,
                                    SubDevField::Latching, SubDevField::BypassOrDelayed, SubDevField::Resettable})
        s.setByte(field, 0);
    if (bit(f, 3))
        s.setByte(SubDevField::FollowsEvacuate, 1);
    if (bit(f, 6))
        s.setByte(SubDevField::FollowsFire, 1);
    // Latching clears Silenceable, but bit 2 is applied last and sets it again: f = 6 gives
    // Latching 1 and Silenceable 1.
    if (bit(f, 1)) {
        s.setByte(SubDevField::Latching, 1);
        s.setByte(SubDevField::Silenceable, 0);
    }
    if (bit(f, 0))
        s.setByte(SubDevField::BypassOrDelayed, 1);
    if (bit(f, 7) && !sounderAdded)
        s.setByte(SubDevField::Pulsed, 1);
    if (bit(f, 2))
        s.setByte(SubDevField::Silenceable, 1);
}

} // namespace

int32_t SounderVolumeFromCode(const std::string& code)
{
    // "17" is not in the table; it is checked first and yields 0.
    if (code == "17")
        return 0;
    for (const auto& [text, dba] : VolumeCodes)
        if (code == text)
            return dba;
    return 255;
}

std::string SounderVolumeToCode(int32_t dba, int32_t nodeDefault)
{
    // With dba 0 and node default 85 the result is "10"; with both 0 it is "17".
    if (dba == 0) {
        // The panel's own default: the code of the node's default, unless that is the panel's
        // default as well.
        if (nodeDefault == 0)
            return "17";
        dba = nodeDefault;
    }
    for (const auto& [text, value] : VolumeCodes)
        if (value == dba)
            return text;
    // Any value not in the table, including a node default not in it, falls back to "10".
    return "10";
}

int32_t InputFunctionOfPanelAction(int32_t action)
{
    return functionOfAction(action);
}

int32_t PanelActionOfInputFunction(int32_t function)
{
    // A function code matched by no action answers 0, the same as action 0.
    for (int32_t action = 0; action <= 5; ++action)
        if (functionOfAction(action) == function)
            return action;
    return 0;
}

// ---- Conversions on the tables -----------------------------------------------------------

int32_t EncodeInputFunction(const TNetwork& network, int32_t device, int32_t subAddress)
{
    const std::optional<SubDeviceRef> point = network.Nodes->Loops->Devices->SubDevices->point(device, subAddress);
    if (!point)
        return 0;
    const RecordBytes b = point->Bytes();
    // For example, panel action 2 with LedFlash set encodes as 2 + 128 = 130.
    return PanelActionOfInputFunction(point->GetInputAction()) +
           (b.getByte(SubDevField::LedFlash) != 0 ? 128 : 0);
}

std::optional<int32_t> ParseDeviceCode(const std::string& line, bool whole, char protocol)
{
    std::string code = line;
    if (!whole) {
        const std::size_t first = line.find('~');
        // The first "~" must lie within the first four characters: "12~7" passes, while "12345~7"
        // is refused.
        if (first == std::string::npos || first > 3)
            return std::nullopt;
        code = SecondField(line);
    }
    const std::optional<int32_t> number = FieldNumber(code);
    if (!number)
        return std::nullopt;
    return FindTemplateByPanelCode(*number, protocol);
}

DeviceLineResult ParseDeviceLine(const SinglePanelPlace& place, int32_t device, int32_t point, const std::string& line,
                                 FieldMode mode)
{
    DeviceLineResult result;
    TNetNode& nodes = *place.Network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const std::optional<DeviceRecord> record = CopyOf(devices.at(device));
    // A missing device record gives -1 here, which ends the call before anything is parsed.
    const int32_t subRecord = record ? subDevices.IndexOf(device, point) : -1;
    if (subRecord < 0)
        return result;

    // Every number of the line is checked before anything is written.
    const std::optional<DeviceLineFields> fields = parseDeviceLineFields(line, mode);
    if (!fields)
        return result;
    const std::optional<int32_t> zone = fields->Zone;
    const std::optional<int32_t> third = fields->Third;
    const std::string& text = fields->Text;
    const int32_t f = fields->Flags;
    const int32_t type = record->GetCatalogType();
    // The point's edit is staged on a copy and stored whole at the end.
    std::optional<SubDeviceRecord> staged = CopyOf(subDevices.at(subRecord));
    if (!staged)
        return result;
    const int32_t kind = staged->GetKind();
    const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(place.Node);
    const char protocol = panel ? panel->GetProtocol() : ' ';

    // Edits go to the staged copy; nothing reaches the sub-device table until Write below.
    RecordBuffer& b = staged->Edit();
    if (zone)
        SubDeviceSetters::SetZone(b, static_cast<int16_t>(*zone));
    // These three options are cleared so the line alone decides them; bits 4 and 5 and the File
    // fields set them again below.
    b.setByte(SubDevField::DayNightSwitching, 0);
    b.setByte(SubDevField::ShowPreAlarm, 0);
    b.setByte(SubDevField::LedFlash, 0);

    // An analogue sensor of the second protocol with bit 7 carries a base sounder.
    if (protocol == 'A' && kind == 2 && bit(f, 7)) {
        const int32_t address = record->GetAddress();
        // Unlike the point, the device record is changed at once, before the sounder is added.
        if (!devices.UpdateDevice(device, [](RecordBuffer& d) { DeviceSetters::SetHasBaseSounder(d, true); }))
            return result;
        if (const std::optional<int32_t> added =
                nodes.AddDevice(place.Node, place.Loop, 74, address + BaseSounderOffset(protocol),
                                staged->GetZone(), "Attached to address  " + std::to_string(address)))
            result.AddedBaseSounder = *added;
        // The sounder's records are appended: the point keeps its record number.
        if (!devices.at(device) || !subDevices.at(subRecord))
            return result;
        // The point limit refused the sounder: the sensor keeps none.
        if (result.AddedBaseSounder < 0)
            devices.UpdateDevice(device, [](RecordBuffer& d) { DeviceSetters::SetHasBaseSounder(d, false); });
    }
    // Day sensitivity is the field times 10, and times another 10 for heat sensors: 5 gives 50, or
    // 500.
    if (mode == FieldMode::File && kind == 2 && third)
        SubDeviceSetters::SetDaySensitivity(b, static_cast<int16_t>(*third * 10 * (InTypeSet(TypeSet::HHeatSensor, type) ? 10 : 1)));
    RecordBuffer& s = b;
    if (!IsInputKind(kind))
        setOutputFlags(s, f, result.AddedBaseSounder >= 0);
    if (bit(f, 5))
        s.setByte(SubDevField::ShowPreAlarm, 1);
    if (bit(f, 4))
        s.setByte(SubDevField::DayNightSwitching, 1);
    if (mode == FieldMode::File) {
        SubDeviceSetters::SetLocationText(s, text.substr(0, SubDevField::LocationTextCapacity));
        // Values 0..5 select the input action; above 128 the LED flashes and both modes take the
        // value minus 128, so 131 gives mode 3; 6..128 change neither.
        if (third) {
            if (*third <= 5)
                SubDeviceSetters::SetInputAction(s, static_cast<int16_t>(InputFunctionOfPanelAction(*third)));
            else if (*third > 128) {
                s.setByte(SubDevField::LedFlash, 1);
                SubDeviceSetters::SetDayMode(s, static_cast<int16_t>(*third - 128));
                SubDeviceSetters::SetNightMode(s, static_cast<int16_t>(*third - 128));
            }
        }
    }
    const auto linkSounder = [&](RecordBuffer& d) {
        DeviceSetters::SetBaseSounderIndex(d, static_cast<uint16_t>(result.AddedBaseSounder));
    };
    // The && chain links the sounder only after the point is written, and skips the link when no
    // sounder was added.
    result.Ok = subDevices.Write(subRecord, *staged) &&
                (result.AddedBaseSounder < 0 || devices.UpdateDevice(device, linkSounder));
    return result;
}

uint8_t EncodeDeviceFlags(TNetwork& network, int32_t deviceRecord, int32_t subAddress)
{
    const TDevice& devices = *network.Nodes->Loops->Devices;
    const std::optional<SubDeviceRef> point =
        devices.at(deviceRecord) ? devices.SubDevices->point(deviceRecord, subAddress) : std::nullopt;
    if (!point)
        return 0;
    const RecordBytes b = point->Bytes();
    auto on = [&](std::size_t field) { return b.getByte(field) != 0; };
    const int32_t dayNight = on(SubDevField::DayNightSwitching) ? 16 : 0;
    const int32_t led = on(SubDevField::LedFlash) ? 128 : 0;
    // With none of these six options set, only day/night (16) and LED flash (128) are sent.
    if (!on(SubDevField::FollowsEvacuate) && !on(SubDevField::FollowsFire) && !on(SubDevField::BypassOrDelayed) &&
        !on(SubDevField::Silenceable) && !on(SubDevField::Pulsed) && !on(SubDevField::ShowPreAlarm))
        return static_cast<uint8_t>(dayNight + led);
    // Any option adds 4 when Silenceable and 2 otherwise: FollowsFire alone gives 64 + 2 = 66.
    const int32_t sum = (on(SubDevField::FollowsEvacuate) ? 8 : 0) + (on(SubDevField::FollowsFire) ? 64 : 0) +
                        (on(SubDevField::Silenceable) ? 4 : 2) + (on(SubDevField::BypassOrDelayed) ? 1 : 0) +
                        (on(SubDevField::Pulsed) ? 128 : 0) + (on(SubDevField::ShowPreAlarm) ? 32 : 0) + dayNight + led;
    // Pulsed and LedFlash each add 128, so the sum can pass 255; the modulo keeps the low byte.
    return static_cast<uint8_t>(sum % 256);
}

namespace {

// The six option flags of a panel I/O point in record order, with the bit each one takes.
constexpr std::array<std::pair<std::size_t, int32_t>, 6> LocalIOFlagBits = {{
    {LIOField::Latching, 1},
    {LIOField::BypassOutputDelays, 0},
    {LIOField::FollowsEvacuate, 3},
    {LIOField::FollowsFire, 6},
    {LIOField::Silenceable, 2},
    {LIOField::FollowsPreAlarm, 7},
}};

} // namespace

bool ParseLocalIOLine(const SinglePanelPlace& place, int32_t point, const std::string& line, FieldMode mode)
{
    TLocalIO& points = *place.Network.Nodes->LocalIO;
    std::optional<int32_t> zone;
    std::optional<int32_t> flags;
    std::string text;
    // The caller's point is 1-based here; the lookup takes point - 1.
    const std::optional<int32_t> record = points.PointOf(place.Node, point - 1);
    std::optional<LocalIORecord> staged = record ? points.at(*record) : std::nullopt;
    if (!staged)
        return false;
    if (mode == FieldMode::File) {
        zone = FieldNumber(FirstField(line));
        flags = FieldNumber(SecondField(line));
        // The zone must lie in the range declared for the record's zone field.
        if (!zone || !LIOField::Zone.Range.Holds(*zone))
            return false;
        // Unlike a device line, the text is the third field, kept whole.
        text = ThirdField(line);
    } else {
        flags = FieldNumber(line);
    }
    if (!flags || *flags < 0 || *flags > 255)
        return false;
    RecordBuffer& b = staged->Edit();
    if (zone)
        LocalIOSetters::SetLioZone(b, static_cast<int16_t>(*zone));
    // Direction is set to 1 on every write.
    b.setByte(LIOField::Direction, 1);
    // Each of the six options follows its bit, so a cleared bit clears the option.
    for (const auto& [field, n] : LocalIOFlagBits)
        b.setByte(field, bit(*flags, n) ? 1 : 0);
    if (mode == FieldMode::File)
        LocalIOSetters::SetLioText(b, text.substr(0, LIOField::TextCapacity));
    // Written only after every check has passed, so a refused line leaves the record unchanged.
    return points.Write(*record, *staged);
}

uint8_t EncodeLocalIOFlags(TNetwork& network, int32_t record)
{
    const std::optional<LocalIORecord> point = network.Nodes->LocalIO->at(record);
    if (!point)
        return 0;
    const RecordBuffer& b = point->Bytes();
    int32_t sum = 0;
    // The inverse of the parse: Latching and FollowsFire give 2 + 64 = 66.
    for (const auto& [field, n] : LocalIOFlagBits)
        if (b.getByte(field) != 0)
            sum += 1 << n;
    return static_cast<uint8_t>(sum);
}

} // namespace corvex
