// A number a panel sends outside what its field takes (below 0 however the field is padded:
// "-01", " -1", "-99"; or above the field's highest) is read as a number: put back or left
// out, with a line naming the field and the value, and the rest of the record is read; only a
// field that says what the record is (its kind, its type, what it refers to) leaves it out. One
// table over every number field of every reply (support/ReplyNumberFields.h), each value sent
// by the simulated panel in the real wire format, through a read-back into a new project, into
// an open one, and Get Loop; each time the project saved opens again with the full check
// unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "model/CERecordTable.h"
#include "model/ActionFields.h"
#include "model/CEFields.h"
#include "model/CheckChanges.h"
#include "model/DeviceView.h"
#include "model/FieldJudge.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/NodeFields.h"
#include "model/NodeView.h"
#include "model/IOPointNumbers.h"
#include "model/LIOView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/ReplyNumberFields.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

constexpr int32_t ReplyPanelAddress = 9;

// The sub-device record of the readable panel's loop point a request names (loop, address,
// sub-address).
std::optional<int32_t> ReplyLoopPointOf(TNetwork& network, const std::vector<int32_t>& request)
{
    TNetNode& nodes = *network.Nodes;
    const std::optional<int32_t> loop = nodes.Loops->LoopOf(nodes.PanelOfAddress(ReplyPanelAddress), request.at(0));
    const std::optional<int32_t> device = loop ? nodes.Loops->Devices->DeviceAt(*loop, request.at(1)) : std::nullopt;
    const int32_t point = device ? nodes.Loops->Devices->SubDevices->IndexOf(*device, request.at(2)) : -1;
    return point >= 0 ? std::optional<int32_t>(point) : std::nullopt;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class ReplyNumbers : public ::testing::TestWithParam<testing::ReplyNumberField> {
protected:
    // The panel, sending `texts` in its replies; changed: its records' texts (and a local
    // output's zone) differ from those the project read first, so that a record read again
    // shows it was.
    void connect(const std::vector<sim::SimFieldText>& texts, bool changed = false)
    {
        sim::SimPanel panel = testing::ConfiguredSimPanel(ReplyPanelAddress, GetParam().Protocol);
        panel.FieldTexts = texts;
        if (changed) {
            sim::SimConfig& c = panel.Config;
            c.Settings.LocationText = "Boiler house" + Again;
            c.LocalInputs[2].Text = "Input 3" + Again;
            c.LocalOutputs[3].Zone = 123;
            c.Modules[1].Channels[3].Text = "Channel 3" + Again;
            c.Loops[0].Devices[1].Points[0].Text = "Office sensor" + Again;
            c.Loops[0].Devices[130].Points[0].Text = "Store sounder" + Again;
            c.CauseEffect[{1, 1}].Name = "Sound Alarm" + Again;
        }
        panels.Network.Panels = {panel};
        panels.Network.CableAddress = ReplyPanelAddress;
        if (!port.isOpen())
            port.open();
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    }
    static void savedRecordsOpenUnchanged(testing::ReadBackProject& project)
    {
        EXPECT_TRUE(project.SaveAndReopenUnchanged()) << "the save failed or the open's full check changed a record";
    }
    std::string list() const { return ::testing::PrintToString(*commands.ErrorList); }
    // Some line names the row's field and carries these words (a put-back and its reason).
    void expectLineNaming(const std::string& words) const
    {
        const bool named = std::any_of(commands.ErrorList->begin(), commands.ErrorList->end(), [&](const std::string& l) {
            return lower(l).find(lower(GetParam().Caption)) != std::string::npos && l.find(words) != std::string::npos;
        });
        EXPECT_TRUE(named) << "no line names " << GetParam().Caption << words << "\n" << list();
    }
    // The line naming the field and the value sent, put back or left out; no line says the
    // reply was unusable. True when the record was left out.
    bool expectNamed(const std::string& text) const
    {
        const std::string value = std::to_string(testing::ReplyNumberValue(GetParam(), text));
        bool leftOut = false, found = false;
        for (const std::string& line : *commands.ErrorList) {
            EXPECT_EQ(line.find("Invalid"), std::string::npos) << line;
            EXPECT_EQ(line.find("configuration invalid"), std::string::npos) << line;
            const std::string words = lower(line);
            const bool named = words.find(lower(GetParam().Caption)) != std::string::npos &&
                               line.find(" " + value + " ") != std::string::npos;
            if (named && words.find("put back") != std::string::npos)
                found = true;
            if (named && words.find("left out") != std::string::npos)
                found = leftOut = true;
        }
        EXPECT_TRUE(found) << "no line names " << GetParam().Caption << " " << value << "\n" << list();
        // Only a field that says what the record is may cost the record: any other is put back.
        EXPECT_TRUE(!leftOut || GetParam().NamesTheRecord()) << "the record was left out\n" << list();
        return leftOut;
    }
    // The record the row's value went in was read with the rest of its fields: its text (or,
    // for a record without one, another field) as the panel holds it (`again`: as changed).
    void expectTheRestRead(TNetwork& network, bool again) const
    {
        const testing::ReplyNumberField& field = GetParam();
        const std::string suffix = again ? Again : std::string();
        TNetNode& nodes = *network.Nodes;
        const int32_t node = nodes.PanelOfAddress(ReplyPanelAddress);
        ASSERT_GE(node, 0);
        switch (field.Command) {
        case 5: {
            EXPECT_EQ(nodes.at(node)->GetLocationText(), "Boiler house" + suffix);
            // No settings field the panel sent outside costs the panel's loops.
            const auto& loops = panels.Network.Panels.at(0).Config.Loops;
            EXPECT_EQ(nodes.at(node)->GetLoopCount(), static_cast<int32_t>(loops.size()));
            for (const auto& [loop, held] : loops)
                EXPECT_TRUE(nodes.Loops->LoopOf(node, loop)) << "loop " << loop;
            // A record count no panel holds costs none of its records.
            if (field.Position == 143) {
                EXPECT_TRUE(ceNameTaken(*network.Actions, "Sound Alarm" + suffix));
            }
            break;
        }
        case 44:
            // A mask entry left out costs the next none of its masks.
            for (int32_t g = 0; field.Position == 1 && g < NodeField::EventMaskGroups; ++g)
                EXPECT_EQ(nodes.at(node)->Bytes().getUInt16(NodeField::EventMaskAt(g, 2)), 21 + g) << "group " << g;
            break;
        case 9: EXPECT_EQ(lioText(nodes, node, 2), "Input 3" + suffix); break;
        case 16: {
            const std::optional<int32_t> point = nodes.LocalIO->PointOf(node, 13);
            ASSERT_TRUE(point);
            // A zone put back goes to the one the project held (23), in a new project to none.
            const int32_t putBack = again ? 23 : 0;
            EXPECT_EQ(nodes.LocalIO->at(*point)->GetLioZone(), field.Position == 1 ? putBack : again ? 123 : 23);
            break;
        }
        case 41:
        case 39: {
            const std::optional<int32_t> module = nodes.Modules->ModuleAt(node, 1);
            ASSERT_TRUE(module);
            const std::optional<IOChannelRecord> channel = nodes.Modules->Channels->ChannelRecordOf(*module, 3);
            ASSERT_TRUE(channel);
            EXPECT_EQ(channel->GetChannelName(), "Channel 3" + suffix);
            break;
        }
        case 18: {
            const std::optional<int32_t> loop = nodes.Loops->LoopOf(node, 0);
            ASSERT_TRUE(loop);
            const int32_t address = field.Request.at(1);
            const std::optional<int32_t> device = nodes.Loops->Devices->DeviceAt(*loop, address);
            ASSERT_TRUE(device);
            const std::optional<SubDeviceRef> point = nodes.Loops->Devices->SubDevices->point(*device, 0);
            ASSERT_TRUE(point);
            EXPECT_EQ(point->GetLocationText(), (address == 1 ? "Office sensor" : "Store sounder") + suffix);
            break;
        }
        default: EXPECT_TRUE(ceNameTaken(*network.Actions, "Sound Alarm" + suffix)); break;
        }
    }
    static std::string lioText(TNetNode& nodes, int32_t node, int32_t channelType)
    {
        const std::optional<int32_t> point = nodes.LocalIO->PointOf(node, channelType);
        return point && nodes.LocalIO->at(*point) ? nodes.LocalIO->at(*point)->GetLioText() : std::string();
    }
    // A cause-and-effect record whose kind was put back to none is passed over.
    bool kindPutBack() const { return GetParam().Command == 36 && GetParam().Position == 1; }

    const std::string Again = " again";
    VirtualClock clock;
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
};

TEST_P(ReplyNumbers, ANumberOutsideItsFieldIsPutBackOrLeftOutWithALineAndTheRestIsRead)
{
    const testing::ReplyNumberField& field = GetParam();
    testing::ReadBackProject open{false};
    ASSERT_TRUE(open.created);
    connect({});
    commands.Network = &open.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
    }
    const std::vector<std::string> texts = testing::ReplyNumberTexts(field);
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) {
        {
            SCOPED_TRACE("\"" + text + "\" into a new project");
            testing::ReadBackProject fresh{false};
            ASSERT_TRUE(fresh.created);
            connect({field.As(text)});
            commands.Network = &fresh.network;
            PanelUpload upload{commands};
            ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
            // A record left out, or passed over, is not there to look at.
            if (!expectNamed(text) && !kindPutBack())
                expectTheRestRead(fresh.network, false);
            savedRecordsOpenUnchanged(fresh);
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project");
            connect({field.As(text)}, true);
            commands.Network = &open.network;
            PanelUpload upload{commands};
            ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
            // A record left out keeps what the project had.
            const bool leftOut = expectNamed(text);
            if (!kindPutBack())
                expectTheRestRead(open.network, !leftOut);
            savedRecordsOpenUnchanged(open);
            connect({});
            PanelUpload again{commands};
            ASSERT_TRUE(again.UploadNode(ReplyPanelAddress)) << list();
        }
        if (field.LoopPoint) {
            SCOPED_TRACE("\"" + text + "\" by Get Loop");
            connect({field.As(text)}, true);
            commands.Network = &open.network;
            TNetNode& nodes = *open.network.Nodes;
            const int32_t node = nodes.PanelOfAddress(ReplyPanelAddress);
            ASSERT_TRUE(nodes.at(node));
            const int32_t code = nodes.at(node)->GetProtocol() == 'H' ? 1 : 0;
            PanelUpload upload{commands};
            EXPECT_EQ(ReadLoopFromPanel(commands, upload, ReplyPanelAddress, code, node, 0, {}, {}), GetLoopResult::Read);
            expectTheRestRead(open.network, !expectNamed(text));
            savedRecordsOpenUnchanged(open);
            connect({});
            PanelUpload again{commands};
            ASSERT_TRUE(again.UploadNode(ReplyPanelAddress)) << list();
        }
    }
}

// Where a number of the panel's record (or of one of its local points or I/O channels) goes back: to the value
// the project held for it where the field's range holds that, else (a panel the read adds, or a held value outside the
// range) to the field's default; the line says which. The reported case is a row: a class B
// first node of 65 with 3 held goes back to 3.
class ReplyNumbersGoBackToHeld : public ReplyNumbers {
protected:
    const RecordField& field() const { return *GetParam().Held; }
    // The value a number goes back to where the project holds none in range: the field's
    // default, or the one of the point's channel type (local input 3, output 4).
    int32_t fieldDefault() const
    {
        const testing::ReplyNumberField& row = GetParam();
        if (row.Command == 9 && (row.Position == 44 || row.Position == 46))
            return LIOInputActionDefault(2);
        if (row.Command == 16 && row.Position == 31)
            return LIOOutputModeDefault(3 + LIOFirstOutputType);
        return field().Default;
    }
    // A value the field holds other than the default: 3 where it holds that.
    int32_t inRangeHeld() const
    {
        const StoredRange& range = field().Range;
        if (range.Holds(3) && fieldDefault() != 3)
            return 3;
        for (int32_t v = std::max(range.Lo, 0); v <= range.Hi; ++v)
            if (range.Holds(v) && v != fieldDefault())
                return v;
        return fieldDefault();
    }
    // The record the row's number goes to: the panel's, its local input 3 or output 4, I/O
    // module 1's channel 3, or the loop point the row asks for.
    std::optional<int32_t> heldPoint(TNetwork& network) const
    {
        const int32_t node = network.Nodes->PanelOfAddress(ReplyPanelAddress);
        const int32_t command = GetParam().Command;
        if (command == 18)
            return ReplyLoopPointOf(network, GetParam().Request);
        if (command == 39)
            return network.Nodes->Modules->ModuleAt(node, 1);
        if (command != 9 && command != 16)
            return std::nullopt;
        return network.Nodes->LocalIO->PointOf(node, command == 9 ? 2 : 3 + LIOFirstOutputType);
    }
    int32_t stored(TNetwork& network) const
    {
        constexpr int32_t none = std::numeric_limits<int32_t>::min();
        TNetNode& nodes = *network.Nodes;
        const std::optional<int32_t> point = heldPoint(network);
        if (GetParam().Command == 18) {
            const std::optional<SubDeviceRef> record = point ? nodes.Loops->Devices->SubDevices->at(*point) : std::nullopt;
            return record ? ReadNumber(record->Bytes(), field()) : none;
        }
        if (GetParam().Command == 39) {
            const std::optional<IOChannelRecord> channel =
                point ? nodes.Modules->Channels->ChannelRecordOf(*point, 3) : std::nullopt;
            return channel ? ReadNumber(channel->Bytes(), field()) : none;
        }
        if (point) {
            const std::optional<LocalIORecord> record = nodes.LocalIO->at(*point);
            return record ? ReadNumber(record->Bytes(), field()) : none;
        }
        const std::optional<NodeRecord> panel = nodes.at(nodes.PanelOfAddress(ReplyPanelAddress));
        return panel ? ReadNumber(panel->Bytes(), field()) : none;
    }
    void hold(TNetwork& network, int32_t value) const
    {
        TNetNode& nodes = *network.Nodes;
        const RecordField& f = field();
        const auto write = [&](RecordBuffer& b) { WriteNumber(b, f, value); };
        const std::optional<int32_t> point = heldPoint(network);
        if (GetParam().Command == 18) {
            ASSERT_TRUE(point);
            ASSERT_TRUE(nodes.Loops->Devices->SubDevices->UpdateSubDevice(*point, write));
        } else if (GetParam().Command == 39) {
            ASSERT_TRUE(point);
            ASSERT_TRUE(nodes.Modules->Channels->UpdateChannel(*point, 3, write));
        } else if (point) {
            std::optional<LocalIORecord> record = nodes.LocalIO->at(*point);
            ASSERT_TRUE(record);
            write(record->Edit());
            ASSERT_TRUE(nodes.LocalIO->Write(*point, *record));
        } else {
            ASSERT_TRUE(nodes.UpdateNode(nodes.PanelOfAddress(ReplyPanelAddress), write));
        }
    }
    // Reads the panel sending `text` into `network`; the value stored and the line that names it
    // say it went back to `to`, for the reason `why`.
    void readAndExpect(TNetwork& network, const std::string& text, int32_t to, const std::string& why)
    {
        connect({GetParam().As(text)});
        commands.Network = &network;
        {
            PanelUpload upload{commands};
            ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
        }
        EXPECT_EQ(stored(network), to);
        const std::string sent = std::to_string(testing::ReplyNumberValue(GetParam(), text));
        const std::string words = " " + sent + " put back to " + std::to_string(to) + ", " + why;
        expectLineNaming(words);
    }
};

TEST_P(ReplyNumbersGoBackToHeld, ANumberOutsideGoesBackToTheHeldValueElseToTheDefault)
{
    testing::ReadBackProject open{false};
    ASSERT_TRUE(open.created);
    connect({});
    commands.Network = &open.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
    }
    const int32_t held = inRangeHeld();
    ASSERT_NE(held, fieldDefault());
    for (const std::string& text : testing::ReplyNumberTexts(GetParam())) {
        {
            SCOPED_TRACE("\"" + text + "\" into a new project: no panel held");
            testing::ReadBackProject fresh{false};
            ASSERT_TRUE(fresh.created);
            readAndExpect(fresh.network, text, fieldDefault(), "the default");
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project holding " + std::to_string(held));
            hold(open.network, held);
            readAndExpect(open.network, text, held, "the value the project held");
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project holding a value outside the field");
            hold(open.network, field().Range.Hi + 1);
            readAndExpect(open.network, text, fieldDefault(), "the default");
        }
    }
}

// A loop point's words whose meaning its kind and type decide go back the same way, judged by
// what the point is: a base's night mode of 999 is put back with a line and never sent back,
// nor is a multi-sensor's mode 3, and a number below 0 goes back to the held value too.
class PointWordsGoBackToHeld : public ReplyNumbers {
protected:
    std::optional<RecordBuffer> point(TNetwork& network) const
    {
        const std::optional<int32_t> n = ReplyLoopPointOf(network, GetParam().Request);
        const auto record = n ? network.Nodes->Loops->Devices->SubDevices->at(*n) : std::nullopt;
        return record ? std::optional<RecordBuffer>(RecordBuffer(record->Bytes())) : std::nullopt;
    }
    // The range the point's word holds, judged by what the point is.
    JudgedRange range(TNetwork& network) const
    {
        const std::optional<RecordBuffer> bytes = point(network);
        const auto device = bytes ? network.Nodes->Loops->Devices->at(ReadNumber(*bytes, SubDevField::DeviceIndex))
                                  : std::nullopt;
        const std::optional<JudgedRange> judged =
            device ? LoopPointRange(*GetParam().Held, LoopPointOf(*bytes, device->GetCatalogType())) : std::nullopt;
        EXPECT_TRUE(judged);
        return judged.value_or(JudgedRange{{0, 0}, 0});
    }
    void hold(TNetwork& network, int32_t value) const
    {
        const std::optional<int32_t> n = ReplyLoopPointOf(network, GetParam().Request);
        ASSERT_TRUE(n);
        ASSERT_TRUE(network.Nodes->Loops->Devices->SubDevices->UpdateSubDevice(
            *n, [&](RecordBuffer& b) { WriteNumber(b, *GetParam().Held, value); }));
    }
    void readAndExpect(TNetwork& network, const std::string& text, int32_t to, const std::string& why)
    {
        connect({GetParam().As(text)});
        commands.Network = &network;
        {
            PanelUpload upload{commands};
            ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
        }
        const std::optional<RecordBuffer> bytes = point(network);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(ReadNumber(*bytes, *GetParam().Held), to);
        const std::string words = GetParam().Caption + std::string(" ") + std::to_string(std::stoi(text)) +
                                  " put back to " + std::to_string(to) + ", " + why;
        const bool named = std::any_of(commands.ErrorList->begin(), commands.ErrorList->end(),
                                       [&](const std::string& l) { return l.find(words) != std::string::npos; });
        EXPECT_TRUE(named) << "no line says " << words << "\n" << list();
        // What the read put back is what the send takes: nothing of it is refused.
        const std::vector<std::string> refused =
            ValuesTheSendRefuses(network, network.Nodes->PanelOfAddress(ReplyPanelAddress));
        EXPECT_EQ(refused, std::vector<std::string>{});
    }
};

TEST_P(PointWordsGoBackToHeld, AWordThePointRefusesGoesBackToTheHeldValueElseToTheDefault)
{
    testing::ReadBackProject open{false};
    ASSERT_TRUE(open.created);
    connect({});
    commands.Network = &open.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
    }
    const JudgedRange judged = range(open.network);
    // A value the point holds other than the default where it holds one (a base holds only 0).
    int32_t held = judged.Default;
    for (int32_t v = std::max(judged.Range.Lo, 0); v <= judged.Range.Hi && held == judged.Default; ++v)
        if (judged.Range.Holds(v) && v != judged.Default)
            held = v;
    for (const std::string& text : testing::ReplyNumberTexts(GetParam())) {
        {
            SCOPED_TRACE("\"" + text + "\" into a new project: no point held");
            testing::ReadBackProject fresh{false};
            ASSERT_TRUE(fresh.created);
            readAndExpect(fresh.network, text, judged.Default, "the default");
            savedRecordsOpenUnchanged(fresh);
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project holding " + std::to_string(held));
            hold(open.network, held);
            readAndExpect(open.network, text, held, "the value the project held");
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project holding a value outside the point's range");
            hold(open.network, judged.Range.Hi + 1);
            readAndExpect(open.network, text, judged.Default, "the default");
        }
    }
}

// A cause-and-effect record's header numbers go back the same way: to what the project held for
// the record of that name where the field's codes hold it, else to the default.
class HeaderNumbersGoBackToHeld : public ReplyNumbers {
protected:
    const CEValueField& field() const
    {
        return GetParam().Position == 43 ? ActionField::Operator : ActionField::OutputType;
    }
    static std::optional<int32_t> soundAlarm(TNetwork& network)
    {
        for (const int32_t n : network.Actions->LiveEntries())
            if (network.Actions->NameAt(n) == "Sound Alarm")
                return n;
        return std::nullopt;
    }
    void hold(TNetwork& network, int32_t value) const
    {
        const std::optional<int32_t> n = soundAlarm(network);
        ASSERT_TRUE(n);
        std::optional<ActionRecord> action = network.Actions->at(*n);
        ASSERT_TRUE(action);
        if (&field() == &ActionField::Operator)
            action->SetOperator(static_cast<int16_t>(value));
        else
            action->SetOutputType(static_cast<int16_t>(value));
        ASSERT_TRUE(network.Actions->Write(*n, *action));
    }
    void readAndExpect(TNetwork& network, const std::string& text, int32_t to, const std::string& why)
    {
        connect({GetParam().As(text)});
        commands.Network = &network;
        {
            PanelUpload upload{commands};
            ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
        }
        const std::optional<int32_t> n = soundAlarm(network);
        ASSERT_TRUE(n);
        EXPECT_EQ(ReadCEValue(network.Actions->at(*n)->Bytes(), field()), to);
        const std::string words =
            " " + std::to_string(std::stoi(text)) + " put back to " + PutBackWords(field().Range, to) + ", " + why;
        expectLineNaming(words);
    }
};

TEST_P(HeaderNumbersGoBackToHeld, AHeaderNumberOutsideGoesBackToTheHeldValueElseToTheDefault)
{
    testing::ReadBackProject open{false};
    ASSERT_TRUE(open.created);
    connect({});
    commands.Network = &open.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(ReplyPanelAddress)) << list();
    }
    // The "or" logic, and output type 2: codes the fields hold other than none chosen.
    const int32_t held = 2;
    ASSERT_TRUE(field().Range.Holds(held) && held != field().Default);
    for (const std::string& text : testing::ReplyNumberTexts(GetParam())) {
        {
            SCOPED_TRACE("\"" + text + "\" into a new project: no record held");
            testing::ReadBackProject fresh{false};
            ASSERT_TRUE(fresh.created);
            readAndExpect(fresh.network, text, field().Default, "the default");
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project holding " + std::to_string(held));
            hold(open.network, held);
            readAndExpect(open.network, text, held, "the value the project held");
        }
        {
            SCOPED_TRACE("\"" + text + "\" into the open project holding a value no code is");
            hold(open.network, field().Range.Hi + 1);
            readAndExpect(open.network, text, field().Default, "the default");
        }
    }
}

std::vector<testing::ReplyNumberField> pointWordRows()
{
    // The readable panel's base at address 3 holds no mode or sensitivity of its own; its
    // multi-sensor at address 1 one of three modes.
    std::vector<testing::ReplyNumberField> rows = {
        {"sub-address", 18, {0, 3, 0}, 25, 3, "Night Mode", 0, 998, "4.9", true},
        {"sub-address", 18, {0, 3, 0}, 22, 3, "Day Mode", 0, 998, "4.9", true},
        {"sub-address", 18, {0, 3, 0}, 16, 3, "Day Sensitivity", 0, 998, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 22, 3, "Day Mode", 0, 2, "4.9", true},
        {"sub-address", 18, {0, 1, 0}, 25, 3, "Night Mode", 0, 2, "4.9", true},
    };
    const RecordField* const words[] = {&SubDevField::NightMode, &SubDevField::DayMode, &SubDevField::DaySensitivity,
                                        &SubDevField::DayMode, &SubDevField::NightMode};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].Held = words[i];
    return rows;
}

std::vector<testing::ReplyNumberField> heldRows()
{
    std::vector<testing::ReplyNumberField> rows;
    for (const testing::ReplyNumberField& row : testing::EveryReplyNumberField())
        if (row.Held)
            rows.push_back(row);
    return rows;
}

std::vector<testing::ReplyNumberField> rowsOf(int32_t command, bool times = false)
{
    std::vector<testing::ReplyNumberField> rows;
    for (const testing::ReplyNumberField& row : testing::EveryReplyNumberField()) {
        const bool time = row.Command == 5 && row.Position < 112;
        if (row.Command == command && (command != 5 || time == times))
            rows.push_back(row);
    }
    return rows;
}

std::string rowName(const ::testing::TestParamInfo<testing::ReplyNumberField>& info)
{
    std::string protocol = info.param.Protocol;
    protocol.erase(std::remove(protocol.begin(), protocol.end(), '.'), protocol.end());
    return "Protocol" + protocol + "At" + std::to_string(info.param.Position);
}

INSTANTIATE_TEST_SUITE_P(PanelTimes, ReplyNumbers, ::testing::ValuesIn(rowsOf(5, true)), rowName);
INSTANTIATE_TEST_SUITE_P(PanelSettings, ReplyNumbers, ::testing::ValuesIn(rowsOf(5)), rowName);
INSTANTIATE_TEST_SUITE_P(LocalInput, ReplyNumbers, ::testing::ValuesIn(rowsOf(9)), rowName);
INSTANTIATE_TEST_SUITE_P(LocalOutput, ReplyNumbers, ::testing::ValuesIn(rowsOf(16)), rowName);
INSTANTIATE_TEST_SUITE_P(IOModule, ReplyNumbers, ::testing::ValuesIn(rowsOf(41)), rowName);
INSTANTIATE_TEST_SUITE_P(IOChannel, ReplyNumbers, ::testing::ValuesIn(rowsOf(39)), rowName);
INSTANTIATE_TEST_SUITE_P(SubAddress, ReplyNumbers, ::testing::ValuesIn(rowsOf(18)), rowName);
INSTANTIATE_TEST_SUITE_P(ClassSettings, ReplyNumbers, ::testing::ValuesIn(rowsOf(10)), rowName);
INSTANTIATE_TEST_SUITE_P(PanelOptions, ReplyNumbers, ::testing::ValuesIn(rowsOf(115)), rowName);
INSTANTIATE_TEST_SUITE_P(Masks, ReplyNumbers, ::testing::ValuesIn(rowsOf(44)), rowName);
INSTANTIATE_TEST_SUITE_P(CauseEffect, ReplyNumbers, ::testing::ValuesIn(rowsOf(36)), rowName);
INSTANTIATE_TEST_SUITE_P(CauseEntry, ReplyNumbers, ::testing::ValuesIn(rowsOf(37)), rowName);
INSTANTIATE_TEST_SUITE_P(ActionHeader, HeaderNumbersGoBackToHeld, ::testing::ValuesIn([] {
                             std::vector<testing::ReplyNumberField> rows;
                             for (const testing::ReplyNumberField& row : rowsOf(36))
                                 if (row.Position == 43 || row.Position == 45)
                                     rows.push_back(row);
                             return rows;
                         }()),
                         rowName);
INSTANTIATE_TEST_SUITE_P(LoopPoint, PointWordsGoBackToHeld, ::testing::ValuesIn(pointWordRows()), [](const auto& info) {
    return "Address" + std::to_string(info.param.Request.at(1)) + rowName(info);
});
INSTANTIATE_TEST_SUITE_P(PanelRecord, ReplyNumbersGoBackToHeld, ::testing::ValuesIn(heldRows()), [](const auto& info) {
    return "Command" + std::to_string(info.param.Command) + rowName(info);
});

} // namespace
} // namespace corvex
