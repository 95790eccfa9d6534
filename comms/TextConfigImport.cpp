/*
 * Reads a single panel's text configuration into the open project, one line at a time in a fixed
 * order. The order is two header lines and the panel name, the panel's settings, sixteen repeater
 * lines, twenty-four panel I/O lines, the devices, then the actions and the disablements; a
 * default volume of 0 ends the file after the settings. One LineReader feeds every step and counts
 * lines, and any line in error throws ImportError, which run turns into a result naming the line
 * and the reason; whatever was written before the throw stays written. Panel settings are staged
 * on a copy of the node record and stored whole, while each action or disablement is added first
 * and its copy stored after every line.
 */
#include "comms/TextConfigImport.h"

#include "comms/SinglePanelCodes.h"
#include "model/CEFields.h"
#include "model/ActionFields.h"
#include "model/DeviceFields.h"
#include "model/DeviceView.h"
#include "model/DisableFields.h"
#include "model/IOChanFields.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/OpenCodes.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"

#include <array>
#include <optional>
#include <vector>

namespace corvex {

namespace {

// Device addresses run 1..127, and the device count line is held to 0..127 as well.
constexpr int32_t MaxSinglePanelDevices = 127;
// One line per repeater channel, read as channels 1..16.
constexpr int32_t RepeaterCount = 16;
// The base sounder a device's volume in a text configuration adds (its wall twin keeps the
// volume itself).
constexpr int32_t ImportedBaseSounder = 7;
// One line per panel I/O point, read as points 1..24.
constexpr int32_t PanelIOPoints = 24;
// 1440 minutes, so a day-mode time must lie in 0..1439.
constexpr int32_t TextConfigImportMinutesPerDay = 24 * 60;
// The most causes or effects any list of an entry holds.
constexpr int32_t TextConfigImportMaxEntryItems = 2000;

// Fails the import at the line being read.
struct ImportError {
    std::string Reason;
};

// Hands out the file's lines in order and counts them, so a failure can name the line it stopped
// at; the count rises even for the line whose read throws.
class LineReader {
public:
    explicit LineReader(std::istream& in) : m_in(in) {}

    // Reads up to the next newline and drops one trailing carriage return, so "\n" and "\r\n"
    // files read the same. A last line without a newline is still returned; only a read that finds
    // no characters at all at the end of the stream fails.
    std::string next()
    {
        std::string line;
        ++m_number;
        // A line longer than any record can be is read no further than needed to say so.
        char c = 0;
        while (m_in.get(c) && c != '\n') {
            // The length is checked before each character is added, so the stream is read no
            // further than one character past the limit however long the line is.
            if (line.size() > TextConfigMaxLine)
                throw ImportError{"the line is longer than any line of a configuration file"};
            line.push_back(c);
        }
        if (!m_in && line.empty() && c != '\n')
            throw ImportError{"the file ends early"};
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    int32_t number() const { return m_number; }

private:
    std::istream& m_in;
    int32_t m_number = 0;
};

// Any field FieldNumber cannot read fails the import, with `what` naming the field in the reason.
int32_t textConfigImportNumber(const std::string& field, const char* what)
{
    const std::optional<int32_t> value = FieldNumber(field);
    if (!value)
        throw ImportError{std::string(what) + " is not a number"};
    return *value;
}

// Both bounds are inclusive: numberIn("5", ..., 0, 5) returns 5, while 6 fails the import.
int32_t numberIn(const std::string& field, const char* what, int32_t low, int32_t high)
{
    const int32_t value = textConfigImportNumber(field, what);
    if (value < low || value > high)
        throw ImportError{std::string(what) + " is out of range"};
    return value;
}

// The text that ends a line, without the one extra character the files put after it.
std::string trailingText(const std::string& line)
{
    // Whatever LastField returns loses its last character; an empty last field stays empty rather
    // than failing.
    std::string text = LastField(line);
    if (!text.empty())
        text.pop_back();
    return text;
}

// Splits on every "~" and keeps empty fields: "a~b~" gives "a", "b" and "", and a line with no "~"
// gives one field, so the result is never empty and back() can be taken.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = line.find('~'); at != std::string::npos; at = line.find('~', start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The first line of an action or disablement entry: its type code, how many cause and effect lines
// follow it, and its name.
struct EntryHeader {
    int32_t Type = 0;
    int32_t Causes = 0;
    int32_t Effects = 0;
    std::string Name;
};

// Each count must lie in 0..2000 or the import fails, while the type may be any number. The name
// is cut to 40 characters.
EntryHeader readHeader(const std::string& line)
{
    EntryHeader header;
    header.Type = textConfigImportNumber(FirstField(line), "the entry type");
    header.Causes = numberIn(SecondField(line), "the cause count", 0, TextConfigImportMaxEntryItems);
    header.Effects = numberIn(ThirdField(line), "the effect count", 0, TextConfigImportMaxEntryItems);
    header.Name = trailingText(line).substr(0, 40);
    return header;
}

// Walks one file into one freshly opened project; m_node and m_loop stay -1 until import has added
// the panel and its loop, and place() and every device and entry step rely on both being set by
// then.
class Importer {
public:
    Importer(TNetwork& network, std::istream& in) : m_network(network), m_nodes(*network.Nodes), m_lines(in) {}

    // Only an ImportError is caught; result.Line is then the number, counted from 1, of the line
    // being read when it was thrown.
    TextImportResult run()
    {
        TextImportResult result;
        try {
            import();
            result.Ok = true;
        } catch (const ImportError& error) {
            result.Line = m_lines.number();
            result.Reason = error.Reason;
        }
        return result;
    }

private:
    // The panel and loop that the single-panel line parsers write into; valid only once import has
    // set both.
    SinglePanelPlace place() { return {m_network, m_node, m_loop}; }

    // A fresh copy of the panel's record from the node table; a panel that cannot be read fails
    // the import.
    NodeRecord readNode() const
    {
        std::optional<NodeRecord> panel = m_nodes.at(m_node);
        if (!panel)
            throw ImportError{"the panel could not be read"};
        return *panel;
    }

    void import()
    {
        // The file's first line is read and not used.
        m_lines.next();
        const std::string protocolLine = m_lines.next();
        // The protocol may be written as a digit or as a letter, and both spellings map to the
        // same letter; anything else fails.
        if (protocolLine == "0" || protocolLine == "H")
            m_protocol = 'H';
        else if (protocolLine == "1" || protocolLine == "A")
            m_protocol = 'A';
        else
            throw ImportError{"the loop protocol is neither 0 nor 1"};
        // The name line is the whole name and one character after it; the name may hold "~".
        std::string name = m_lines.next();
        if (!name.empty())
            name.pop_back();
        const std::string letter(1, m_protocol);
        // The panel is added under the protocol letter, which also names the loop added below.
        if (!m_network.AddNode("Primo", letter, false, false))
            throw ImportError{"the panel could not be added"};
        // The project was empty: its first panel is the one just added.
        const std::vector<int32_t> panels = m_nodes.LivePanels();
        if (panels.empty())
            throw ImportError{"the panel could not be read"};
        m_node = panels.front();
        NodeRecord added = readNode();
        NodeSetters::SetLocationText(added.Edit(), name.substr(0, NodeField::TextCapacity));
        // The single panel gets one loop; the loop record itself is added just after the panel is
        // written.
        NodeSetters::SetLoopCountField(added.Edit(), 1);
        NodeSetters::SetGraphicsFitted(added.Edit(), 0); // protocol version flag 0
        if (!m_nodes.Write(m_node, added))
            throw ImportError{"the panel could not be written"};
        const std::optional<int32_t> loop = m_nodes.Loops->Add(m_node, "Loop", 0, letter);
        if (!loop)
            throw ImportError{"the loop could not be added"};
        m_loop = *loop;

        // The panel's settings are staged in a copy of its record and stored whole.
        NodeRecord panel = readNode();
        auto storePanel = [&] {
            if (!m_nodes.Write(m_node, panel))
                throw ImportError{"the panel could not be written"};
        };
        // The level 3 code line is kept to its first four characters.
        NodeSetters::SetLevel3Code(panel.Edit(), m_lines.next().substr(0, 4));
        // Only an 'A' file has the intrinsically safe line; in an 'H' file it is absent, so every
        // later line comes one earlier. Only exactly "1" sets the flag.
        if (m_protocol == 'A')
            NodeSetters::SetIntrinsicallySafe(panel.Edit(), m_lines.next() == "1" ? 1 : 0);
        if (!ParseDelayLine(panel, m_lines.next()))
            throw ImportError{"the delay line is not valid"};
        // Stored after the delay line as well as after the volume line, so the project holds each
        // part of the settings read so far.
        storePanel();
        if (!ParseDayTimesLine(panel, m_lines.next()))
            throw ImportError{"the day-mode times are not 14 times of day"};
        const std::string ring = m_lines.next();
        // "1" and "2" pick ringing modes 1 and 2; any other text, an empty line included, gives 0.
        NodeSetters::SetRingingMode(panel.Edit(), ring == "1" ? 1 : ring == "2" ? 2 : 0);
        if (!ParseVolumeLine(panel, m_lines.next()))
            throw ImportError{"the volume line is not valid"};
        // The settings read so far are kept also when the file ends with the panel's default
        // volume.
        storePanel();
        // A default volume of 0 ends the file here: no repeater, I/O, device or entry lines are
        // read.
        if (panel.GetDefaultVolume() == 0)
            return;

        // Each repeater line goes to the channel of the same number on the panel's first I/O
        // module.
        for (int32_t channel = 1; channel <= RepeaterCount; ++channel)
            if (!ParseRepeaterLine(place(), channel, m_lines.next()))
                throw ImportError{"the repeater line is not valid"};
        // Panel I/O lines go to points 1..24 in file order.
        for (int32_t point = 1; point <= PanelIOPoints; ++point)
            if (!ParseLocalIOLine(place(), point, m_lines.next(), FieldMode::File))
                throw ImportError{"the panel I/O line is not valid"};

        // Only the count line is read here; each device then reads its own header and point lines.
        const int32_t devices = numberIn(m_lines.next(), "the device count", 0, MaxSinglePanelDevices);
        for (int32_t i = 0; i < devices; ++i)
            readDevice();

        const std::string actionCount = m_lines.next();
        const int32_t actions = numberIn(actionCount, "the action count", 0, CEEntryLimit);
        std::optional<std::string> disablementLine;
        // The loop ends early on a header with no causes or no effects: that header closes the
        // action list, and the line after it is the disablement count, read here and used below in
        // place of reading another line.
        for (int32_t i = 0; i < actions && !disablementLine; ++i) {
            const std::string line = m_lines.next();
            const EntryHeader header = readHeader(line);
            if (header.Causes == 0 || header.Effects == 0)
                disablementLine = m_lines.next();
            else
                readAction(header);
        }
        // The count is the line saved by an early end, else the next line; a count below 0 reads
        // no disablements.
        const int32_t disablements =
            numberIn(disablementLine ? *disablementLine : m_lines.next(), "the disablement count", -32768, CEEntryLimit);
        for (int32_t i = 0; i < disablements; ++i) {
            const EntryHeader header = readHeader(m_lines.next());
            // A header with no causes or no effects ends the disablements, and no further lines
            // are read.
            if (header.Causes == 0 || header.Effects == 0)
                break;
            readDisablement(header);
        }
        // The panel as the entries left it, stored once more: a write that fails still fails
        // the import.
        if (!m_nodes.Write(m_node, readNode()))
            throw ImportError{"the panel could not be written"};
    }

    // Reads one device: its header line, a base sounder added for its volume when it has one, then
    // one line per point of its catalog template. Its lines are consumed even when the device is
    // passed over, so the lines after it stay in step.
    void readDevice()
    {
        TDevice& devices = *m_nodes.Loops->Devices;
        TSubDevice& subDevices = *devices.SubDevices;
        const std::string line = m_lines.next();
        // An address outside 1..127 fails the import before the device code is parsed.
        const int32_t address = numberIn(FirstField(line), "the device address", 1, MaxSinglePanelDevices);
        const std::optional<int32_t> catalog = ParseDeviceCode(line, false, m_protocol);
        if (!catalog)
            throw ImportError{"the device code is not a number"};
        if (*catalog < 0) {
            // A device this program does not know: its one line of settings is passed over.
            m_lines.next();
            return;
        }
        const std::string volumeField = ThirdField(line);
        // An empty volume field is taken as 255, which the steps below treat as no volume.
        const int32_t volume = volumeField.empty() ? 255 : SounderVolumeFromCode(volumeField);
        // The number of point lines comes from the catalog template, so it is fixed by the device
        // code rather than by the file.
        const int32_t points = GetDeviceTemplate(*catalog).Points;
        if (!m_nodes.AddDevice(m_node, m_loop, *catalog, address, 1, "")) {
            // Refused (the panel's point limit, an address in use): its lines are read
            // without touching any other device.
            for (int32_t n = 1; n <= points; ++n)
                m_lines.next();
            return;
        }
        // An add appends: the new device is the table's last record.
        const int32_t device = devices.RecordCount() - 1;
        auto setDayMode = [&](int32_t record, int32_t value) {
            // Sub-device index 0 of a record is its first point, whose day-mode word takes the
            // volume; a device or point that cannot be read fails the import.
            const int32_t first = devices.at(record) ? subDevices.IndexOf(record, 0) : -1;
            const std::optional<SubDeviceRef> found = first >= 0 ? subDevices.at(first) : std::nullopt;
            if (!found)
                throw ImportError{"the device could not be read"};
            SubDeviceRecord point = found->Copy();
            WriteNumber(point.Edit(), SubDevField::DayMode, value);
            if (!subDevices.Write(first, point))
                throw ImportError{"the device could not be written"};
        };
        // A device that is the wall twin of the base sounder carries the volume on its own first
        // point, and it does so even for 255.
        if (*catalog == WallSounderTwinOf(ImportedBaseSounder)) {
            setDayMode(device, volume);
        } else if (volume < 255) {
            // Any other device with a volume gets a separate base sounder at its address plus the
            // hosted offset; when that add is refused the device is kept without one and no error
            // is raised.
            if (m_nodes.AddDevice(m_node, m_loop, ImportedBaseSounder,
                                  address + HostedSounderOffset(ImportedBaseSounder), 1, "")) {
                // The sounder is now the table's last record, after the host still at `device`.
                const int32_t sounder = devices.RecordCount() - 1;
                setDayMode(sounder, volume);
                const std::optional<DeviceRef> found = devices.at(device);
                if (!found)
                    throw ImportError{"the device could not be read"};
                DeviceRecord host = found->Copy();
                WriteNumber(host.Edit(), DeviceField::HasBaseSounder, 1);
                // The host keeps the sounder's record index as its link to it.
                WriteNumber(host.Edit(), DeviceField::BaseSounderIndex, sounder);
                if (!devices.Write(device, host))
                    throw ImportError{"the device could not be written"};
            }
        }
        // Point lines are parsed onto the device itself, never onto an added sounder, with points
        // numbered from 0.
        for (int32_t n = 1; n <= points; ++n) {
            const std::string subLine = m_lines.next();
            if (!ParseDeviceLine(place(), device, n - 1, subLine, FieldMode::File).Ok)
                throw ImportError{"the sub-address line is not valid"};
        }
    }

    // The sub-device record of the loop point a cause or effect line names; none when the
    // address holds no device or the device no such sub-address.
    std::optional<int32_t> loopPoint(const std::string& line, int32_t address)
    {
        // Only the first device on the loop with this address is searched; a sub-address IndexOf
        // does not find, as its negative result shows, gives none.
        const int32_t sub = textConfigImportNumber(SecondField(line), "the sub-address");
        TDevice& devices = *m_nodes.Loops->Devices;
        int32_t point = -1;
        for (const int32_t n : devices.onLoop(m_loop))
            if (const std::optional<DeviceRef> device = devices.at(n); device && device->GetAddress() == address) {
                point = devices.SubDevices->IndexOf(n, sub);
                break;
            }
        if (point < 0)
            return std::nullopt;
        return point;
    }
    // A record that cannot be read counts as not an input.
    bool isInputPoint(int32_t record) const
    {
        const std::optional<SubDeviceRef> point = m_nodes.Loops->Devices->SubDevices->at(record);
        return point && IsInputKind(point->GetKind());
    }
    // Maps a 0-based panel I/O index to its point record; none when the panel has no such point.
    std::optional<int32_t> panelPoint(int32_t index)
    {
        return m_nodes.LocalIO->PointOf(m_node, index);
    }
    // Slots count from 0 and slot k is the k-th cause or effect line, so a list with 10 usable
    // slots accepts k = 0..9 and fails the import at 10.
    static void checkSlot(const CEListField& list, int32_t slot)
    {
        if (slot >= list.UsableSlots())
            throw ImportError{"the entry has more items than its list holds"};
    }

    // Adds one action and fills its lists from the header's cause and effect lines; the line's
    // position k is its slot in whichever list the line names.
    void readAction(const EntryHeader& header)
    {
        TVAction& actions = *m_network.Actions;
        // The name stays as the add made it unique.
        const std::optional<int32_t> record = m_network.AddAction(header.Name);
        if (!record)
            throw ImportError{"the action could not be added"};
        // The entry is staged on a copy and stored whole after each line.
        std::optional<ActionRecord> staged = actions.at(*record);
        if (!staged)
            throw ImportError{"the action could not be read"};
        auto write = [&] {
            if (!actions.Write(*record, *staged))
                throw ImportError{"the action could not be written"};
        };
        staged->SetInputCount(static_cast<int16_t>(header.Causes));
        staged->SetOutputCount(static_cast<int16_t>(header.Effects));
        // Both the operator and the ring pattern are derived from the same header type code.
        staged->SetOperator(static_cast<int16_t>(ConvertActionTypeCode(header.Type, ActionTypeOperator, 1, false)));
        staged->SetOutputType(static_cast<int16_t>(ConvertActionTypeCode(header.Type, ActionTypeRingPattern, 1, false)));
        write();
        for (int32_t k = 0; k < header.Causes; ++k) {
            const std::string line = m_lines.next();
            const int32_t first = textConfigImportNumber(FirstField(line), "the cause");
            // A first field of 0 names a zone, held to 0..IOChannelZoneMax, in the second field;
            // any other number is a loop address, with the sub-address in the second field.
            if (first == 0) {
                checkSlot(ActionField::InZones, k);
                const int32_t zone = numberIn(SecondField(line), "the zone", 0, IOChannelZoneMax);
                staged->SetInZones(k, static_cast<int16_t>(zone));
            } else {
                checkSlot(ActionField::InLoopPoints, k);
                // An address or sub-address that names no point leaves the slot unset without
                // failing.
                if (const std::optional<int32_t> point = loopPoint(line, first))
                    staged->SetInLoopPoints(k, *point);
            }
            write();
        }
        for (int32_t k = 0; k < header.Effects; ++k) {
            const std::string line = m_lines.next();
            const int32_t first = textConfigImportNumber(FirstField(line), "the effect");
            std::optional<int32_t> value;
            if (first == 0) {
                checkSlot(ActionField::OutPanelIO, k);
                // The file numbers panel I/O effects from 17, so 17 names index 0 and 20 names
                // index 3; a number with no point leaves the slot unset.
                value = panelPoint(textConfigImportNumber(SecondField(line), "the panel I/O point") - 17);
            } else {
                checkSlot(ActionField::OutLoopPoints, k);
                value = loopPoint(line, first);
            }
            if (value)
                first == 0 ? staged->SetOutPanelIO(k, *value) : staged->SetOutLoopPoints(k, *value);
            write();
        }
    }

    // Adds one disablement; its causes are always loop points, while its effects may be zones,
    // panel I/O points or loop points.
    void readDisablement(const EntryHeader& header)
    {
        TDisable& disablements = *m_network.Disablements;
        const std::optional<int32_t> record = m_network.AddDisablement(header.Name);
        if (!record)
            throw ImportError{"the disablement could not be added"};
        // The entry is staged on a copy and stored whole after each line.
        std::optional<DisableRecord> staged = disablements.at(*record);
        if (!staged)
            throw ImportError{"the disablement could not be read"};
        auto write = [&] {
            if (!disablements.Write(*record, *staged))
                throw ImportError{"the disablement could not be written"};
        };
        staged->SetInputCount(static_cast<int16_t>(header.Causes));
        staged->SetOutputCount(static_cast<int16_t>(header.Effects));
        staged->SetOperator(static_cast<int16_t>(ConvertActionTypeCode(header.Type, ActionTypeOperator, 1, false)));
        write();
        for (int32_t k = 0; k < header.Causes; ++k) {
            const std::string line = m_lines.next();
            checkSlot(DisableField::InLoopPoints, k);
            const std::optional<int32_t> point = loopPoint(line, textConfigImportNumber(FirstField(line), "the cause"));
            if (point)
                staged->SetInLoopPoints(k, *point);
            write();
        }
        for (int32_t k = 0; k < header.Effects; ++k) {
            const std::string line = m_lines.next();
            const int32_t first = textConfigImportNumber(FirstField(line), "the effect");
            if (first == 0) {
                const int32_t second = textConfigImportNumber(SecondField(line), "the effect");
                // With a first field of 0, values up to 16 are zones, below 0 failing the import,
                // and larger ones are panel I/O points, 17 giving index 0.
                if (second <= 16) {
                    checkSlot(DisableField::DisZones, k);
                    if (second < 0)
                        throw ImportError{"the zone is out of range"};
                    staged->SetDisZones(k, static_cast<double>(second));
                } else {
                    checkSlot(DisableField::DisPanelIO, k);
                    const std::optional<int32_t> point = panelPoint(second - 17);
                    if (point)
                        staged->SetDisPanelIO(k, *point);
                }
            } else {
                checkSlot(DisableField::DisLoopInputs, k);
                const std::optional<int32_t> point = loopPoint(line, first);
                // A loop point goes to the inputs list when its kind is an input and to the
                // outputs list otherwise, at the same slot k; the slot is checked only against the
                // inputs list.
                const bool input = point && isInputPoint(*point);
                    if (point)
                    input ? staged->SetDisLoopInputs(k, *point) : staged->SetDisLoopOutputs(k, *point);
            }
            write();
        }
    }

    TNetwork& m_network;
    TNetNode& m_nodes;
    LineReader m_lines;
    // 'H' or 'A', from the file's second line; it decides whether the intrinsically safe line is
    // present and is passed to the device code parser.
    char m_protocol = 'H';
    // -1 until import has added the panel, as is m_loop until its loop is added.
    int32_t m_node = -1;
    int32_t m_loop = -1;
};

} // namespace

// Each field before the last is a delay code, and one found in DelayCodes sets the tone index to
// its position, so "30~1" gives index 3 with sounders delayed. A later field overrides an earlier
// one, a non-number resets the index to 0, and a number not in the table leaves it unchanged,
// starting from the record's current tone 0. The last field is the delayed flag, set only by
// exactly "1".
bool ParseDelayLine(NodeRecord& panel, const std::string& line)
{
    static constexpr std::array<int32_t, 11> DelayCodes = {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    const std::vector<std::string> fields = splitFields(line);
    int32_t index = panel.GetTone(0);
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        const std::optional<int32_t> code = FieldNumber(fields[i]);
        if (!code) {
            index = 0;
            continue;
        }
        for (std::size_t d = 0; d < DelayCodes.size(); ++d)
            if (DelayCodes[d] == *code)
                index = static_cast<int32_t>(d);
    }
    NodeSetters::SetTone(panel.Edit(), 0, static_cast<int16_t>(index));
    NodeSetters::SetSoundersDelayed(panel.Edit(), fields.back() == "1" ? 1 : 0);
    return true;
}

// Needs at least 14 fields, each a minute of the day in 0..1439, and any extra fields are ignored;
// every time is checked before anything is written, so a failing line leaves the record unchanged.
bool ParseDayTimesLine(NodeRecord& panel, const std::string& line)
{
    const std::vector<std::string> fields = splitFields(line);
    if (fields.size() < 14)
        return false;
    std::array<int32_t, 14> minutes{};
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const std::optional<int32_t> value = FieldNumber(fields[i]);
        if (!value || *value < 0 || *value >= TextConfigImportMinutesPerDay)
            return false;
        minutes[i] = *value;
    }
    RecordBuffer& node = panel.Edit();
    // Time i fills time-of-day slots 2i and 2i+1: 510 minutes at i = 3 writes 8 to slot 6 and 30
    // to slot 7.
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        // A start or an end: its hour, then its minute.
        const auto hour = static_cast<int32_t>(2 * i);
        NodeSetters::SetTimeOfDay(node, hour, static_cast<int16_t>(minutes[i] / 60));
        NodeSetters::SetTimeOfDay(node, hour + 1, static_cast<int16_t>(minutes[i] % 60));
    }
    return true;
}

// A result of 255 from SounderVolumeFromCode counts as unreadable here, and the record is then
// left unchanged.
bool ParseVolumeLine(NodeRecord& panel, const std::string& line)
{
    const int32_t volume = SounderVolumeFromCode(line);
    if (volume == 255)
        return false;
    NodeSetters::SetDefaultVolume(panel.Edit(), static_cast<int16_t>(volume));
    return true;
}

// Fails on an empty line or a panel with no I/O module. The first character is the fitted flag,
// set only by '1', and the text from the third character on, with every "~" removed, becomes the
// channel name: "1~Stairs~" names the channel Stairs and marks it fitted. The result is whatever
// UpdateChannel returns.
bool ParseRepeaterLine(const SinglePanelPlace& place, int32_t channel, const std::string& line)
{
    TIOModule& modules = *place.Network.Nodes->Modules;
    const std::optional<int32_t> module = line.empty() ? std::nullopt : modules.FirstModuleOf(place.Node);
    if (!module)
        return false;
    std::string text = line.size() > 2 ? line.substr(2) : std::string();
    std::erase(text, '~');
    return modules.Channels->UpdateChannel(*module, channel, [&](RecordBuffer& bytes) {
        IOChannelSetters::SetChannelName(bytes, text.substr(0, IOChanField::NameCapacity));
        IOChannelSetters::SetRepeaterFitted(bytes, line[0] == '1' ? 1 : 0);
    });
}

// Needs an open node table and both entry tables; without them nothing is read and Line stays 0.
TextImportResult ImportTextConfigLines(TNetwork& network, std::istream& in)
{
    if (!network.Nodes || !network.Nodes->IsOpen() || !network.Actions || !network.Disablements)
        return {false, 0, "no project is open", {}};
    TextImportResult result = Importer(network, in).run();
    if (!result.Ok)
        return result;
    // What the file held passes the open's full check before it is kept.
    TNetwork::GateResult gate = network.PassEntryGate();
    if (!gate.Passed()) {
        result.Ok = false;
        result.Reason = std::string("the configuration would not open: ") + OpenCodeOf(gate.Code).Text;
        return result;
    }
    // The lines the gate produced go back to the caller to show.
    result.Checked = std::move(gate.Lines);
    return result;
}

} // namespace corvex
