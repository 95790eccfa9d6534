// The read-back's local I/O and I/O modules: each local input and output, each module address
// (a module added, renamed, retyped or deleted with its channels' cause-and-effect references),
// its channels, and a notification-output board's extra flags.

#include <iterator>
#include <optional>
#include <utility>

#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "comms/PanelUploadInternal.h"
#include "model/CERemoval.h"
#include "model/IOChanFields.h"
#include "model/IOChanView.h"
#include "model/IOModFields.h"
#include "model/IOModView.h"
#include "model/IOModuleTypes.h"
#include "model/LIOFields.h"
#include "model/LIOView.h"
#include "model/NodeView.h"
#include "model/ProjectKind.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"

namespace corvex {

using readback::InvalidData;
using readback::NoData;
using readback::NodeMissing;
using readback::str;

void PanelUpload::uploadLocalIO(int32_t nodeRecord, int32_t index, bool output, const LocalIOStore& store)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    const int32_t address = panel->GetNetworkAddress();
    const std::string kind = output ? "Local Output" : "Local Input";
    const std::string what = "Node " + str(address) + " " + kind + " " + str(index + 1);
    const int32_t channelType = output ? index + LIOFirstOutputType : index;
    TLocalIO& lio = *nodes.LocalIO;
    const std::optional<int32_t> record = lio.PointOf(nodeRecord, channelType);
    std::optional<LocalIORecord> point = record ? lio.at(*record) : std::nullopt;
    if (!point) {
        line(what + "Not found in PC configuration. Unable to download");
        return;
    }
    m_host.ProgressMessage(kind + " " + str(index + 1));
    const std::string text = output ? m_commands.GetLocalOutput(address, index) : m_commands.GetLocalInput(address, index);
    noteReply();
    if (text.empty()) {
        line(what + " " + NoData);
        return;
    }
    // A value outside what the point's fields hold was put back as the open puts it back (none
    // of them says what the point is), and the rest of the point is read.
    if (!store(text, what, point->Edit())) {
        m_commands.EndTransferUi();
        line(what + " " + InvalidData);
        return;
    }
    lio.Write(*record, *point);
}

void PanelUpload::UploadLocalInput(int32_t nodeRecord, int32_t index, double protocol)
{
    uploadLocalIO(nodeRecord, index, false, [&](const std::string& reply, const std::string& what, RecordBuffer& r) {
        const std::optional<LocalInputFields> f =
            DecodeLocalInput(reply, protocol, LIOInputActionDefault(index), m_panelHeld ? RecordBytes(r) : RecordBytes{});
        if (!f)
            return false;
        linesPutBack(what, f->PutBack);
        LocalIOSetters::SetLioZone(r, static_cast<int16_t>(f->Zone));
        LocalIOSetters::SetLioText(r, f->Text.substr(0, LIOField::TextCapacity));
        r.setInt16(LIOField::InputAction, static_cast<int16_t>(f->InputFunction));
        r.setInt16(LIOField::ActionMessage, static_cast<int16_t>(f->ActionMessage));
        r.setInt16(LIOField::InputDelay, static_cast<int16_t>(f->InputDelay));
        r.setByte(LIOField::Latching, f->Latching);
        r.setByte(LIOField::BypassOutputDelays, f->BypassDelays);
        return true;
    });
}

void PanelUpload::UploadLocalOutput(int32_t nodeRecord, int32_t index, double protocol)
{
    uploadLocalIO(nodeRecord, index, true, [&](const std::string& reply, const std::string& what, RecordBuffer& r) {
        const std::optional<LocalOutputFields> f =
            DecodeLocalOutput(reply, protocol, LIOOutputModeDefault(index + LIOFirstOutputType),
                              m_panelHeld ? RecordBytes(r) : RecordBytes{});
        if (!f)
            return false;
        linesPutBack(what, f->PutBack);
        LocalIOSetters::SetLioZone(r, static_cast<int16_t>(f->Zone));
        if (f->HasTimes) {
            r.setSingle(LIOField::FirstStageDelay, static_cast<float>(f->Delay));
            r.setSingle(LIOField::SecondStageDelay, static_cast<float>(f->Duration));
        }
        // An older panel's word goes to the reserved block's last two bytes.
        if (f->HasWord67)
            WriteNumber(r, LIOField::ReportFailureDelay, f->Word67);
        // The flags from the evacuate output's on (the alert's to the security's from protocol 3).
        const std::size_t flags = f->HasFlags63to65 ? 8 : 5;
        static_assert(LIOField::FollowsSecurity.Offset - LIOField::FollowsEvacuate.Offset + 1 == 8);
        for (std::size_t i = 0; i < flags; ++i)
            r.setByte(LIOField::FollowsEvacuate.Offset + i, f->Flags[i] ? 1 : 0);
        LocalIOSetters::SetOutputType(r, static_cast<int16_t>(f->OutputType));
        LocalIOSetters::SetOutputMode(r, static_cast<int16_t>(f->Word77));
        return true;
    });
}

void PanelUpload::UploadIOModules(int32_t nodeRecord, int32_t address, double protocol, int32_t module)
{
    TNetwork* network = m_commands.Network;
    const std::optional<NodeRecord> panel = network && network->Nodes ? network->Nodes->at(nodeRecord) : std::nullopt;
    if (!panel) {
        line(NodeMissing);
        return;
    }
    TNetNode& nodes = *network->Nodes;
    TIOModule& modules = *nodes.Modules;
    const std::string what = "Node " + str(address) + " " + "IO Module Address" + " " + str(module);
    const std::string text = m_commands.GetIOModule(address, module);
    noteReply();
    if (text.empty()) {
        line(what + " " + NoData);
        return;
    }
    const std::optional<IOModuleFields> f = DecodeIOModule(text);
    if (!f) {
        m_commands.EndTransferUi();
        line(what + InvalidData);
        return;
    }
    // The type says what the module and its channels are: one this program does not know
    // cannot be put back to another, so the module is left as the project has it.
    if (f->Type < 0 || f->Type > IOModuleTypeMax) {
        line(what + " left out: " + readback::outside("the module type", f->Type));
        return;
    }
    m_host.ProgressMessage("IO Module Address " + str(module));
    if (f->Type == ExtinguishantModuleType) {
        // This program cannot hold that module: it is left out and the read goes on.
        line(what + " " + "Error - Incorrect Version of Corvex.");
        m_host.ExtinguishantModuleReported();
        return;
    }
    if (f->Type == NoModuleType) {
        if (const std::optional<int32_t> stored = modules.ModuleAt(nodeRecord, module)) {
            const std::vector<int32_t> channels = ModuleChannels(*network, *stored);
            if (nodes.DeleteIOModule(*stored))
                removeFromCauseAndEffect(address, {}, channels, "IO Module Address " + str(module));
        }
        return;
    }
    const std::string name = f->Name.substr(0, IOModField::NameCapacity);
    std::optional<int32_t> stored = modules.ModuleAt(nodeRecord, module);
    // The channels the project held, where it held the module as the type the panel answers.
    const std::optional<IOModuleRecord> held = m_panelHeld && stored ? modules.at(*stored) : std::nullopt;
    const bool channelsHeld = held && held->GetModuleType() == f->Type;
    if (stored) {
        modules.UpdateModule(*stored, [&](RecordBuffer& bytes) {
            IOModuleSetters::SetModuleName(bytes, name);
            IOModuleSetters::SetModuleType(bytes, static_cast<int16_t>(f->Type));
        });
    } else {
        stored = modules.Add(nodeRecord, name, m_commands.Network->SinglePanelProject(), f->Type, module);
        if (!stored) {
            line(what + " " + "Unable to add the module");
            return;
        }
        nodes.UpdateNode(nodeRecord, [](RecordBuffer& b) {
            NodeSetters::SetIOModuleCount(b, static_cast<int16_t>(NodeView(&b).GetIOModuleCount() + 1));
        });
    }
    const int32_t moduleRecord = *stored;
    TIOChannel& channels = *modules.Channels;
    const int32_t lastChannel = ReadBackChannelCount(f->Type);
    for (int32_t c = 1; c <= lastChannel && !stopped(); ++c) {
        m_host.ProgressMessage("IO Module Addr: " + str(module) + " Channel " + str(c));
        const std::string channelText = m_commands.GetIOChannel(address, module, c - 1);
        noteReply();
        const std::string where = "Node " + str(address) + "IO Module Address" + " " + str(module);
        if (channelText.empty()) {
            line(where + " " + "Channel " + " " + str(c) + " " + NoData);
            return;
        }
        const std::optional<IOChannelRecord> heldChannel =
            channelsHeld ? channels.ChannelRecordOf(moduleRecord, c) : std::nullopt;
        std::optional<IOChannelFields> ch =
            DecodeIOChannel(channelText, protocol, heldChannel ? RecordBytes(heldChannel->Bytes()) : RecordBytes{});
        if (!ch) {
            m_commands.EndTransferUi();
            line(where + "Channel " + " " + str(c) + InvalidData);
            return;
        }
        // A number the channel's field cannot hold (a zone or an input action above the highest,
        // one below 0) was put back as the open puts it back, and the rest of the module is read.
        linesPutBack(where + " Channel " + str(c), ch->PutBack);
        if (ch->Output)
            channels.InitOutput(f->Type, moduleRecord, c);
        else
            channels.InitInput(f->Type, moduleRecord, c);
        if (!channels.UpdateChannel(moduleRecord, c,
                                    [&](RecordBuffer& bytes) { storeIOChannelFields(bytes, *ch, f->Type, c); }))
            continue;
        m_host.ProgressStep();
    }
    if (f->Type == NacModuleType && !stopped())
        readMimicFlags(address, module, moduleRecord);
}

// A channel's fields from the panel's reply, into its record's bytes.
void PanelUpload::storeIOChannelFields(RecordBuffer& r, const IOChannelFields& ch, int32_t moduleType, int32_t c)
{
    IOChannelSetters::SetZone(r, static_cast<int16_t>(ch.Zone));
    IOChannelSetters::SetChannelName(r, ch.Name.substr(0, IOChanField::NameCapacity));
    r.setInt16(IOChanField::InputAction, static_cast<int16_t>(ch.InputFunction));
    r.setInt16(IOChanField::ActionMessage, static_cast<int16_t>(ch.ActionMessage));
    if (ch.Output)
        r.setSingle(IOChanField::FirstStageDelay, static_cast<float>(ch.U / 60.0));
    else
        r.setInt16(IOChanField::InputDelay, static_cast<int16_t>(ch.U));
    IOPointEdit::SetSecondStageDelay(r, static_cast<float>(ch.V / 60.0));
    if (IsMimicModuleType(moduleType) && c == 1 && ch.Word78) {
        IOChannelSetters::SetMimicLedMode(r, static_cast<int16_t>(*ch.Word78));
        IOPointEdit::SetSecondStageDelay(r, static_cast<float>(ch.V));
    }
    // The reply's ten flags in the order the panel sends them.
    namespace C = IOChanField;
    static constexpr const RecordField* flagFields[] = {&C::Latching,       &C::BypassOutputDelays, &C::Silenceable,
                                                        &C::FollowsFire,    &C::FollowsEvacuate,    &C::FollowsFault,
                                                        &C::FollowsPreAlarm, &C::FollowsAlert,      &C::FollowsTechAlarm,
                                                        &C::FollowsSecurity};
    static_assert(std::size(flagFields) == 10);
    for (std::size_t i = 0; i < std::size(flagFields); ++i)
        r.setByte(*flagFields[i], ch.Flags[i] ? 1 : 0);
    r.setInt16(C::OutputType, static_cast<int16_t>(ch.OutputType));
    WriteNumber(r, C::ReportFailureDelay, 0);
    r.setInt16(C::ChannelNumber, static_cast<int16_t>(c));
    if (ch.OutputType == ExtinguishantOutputType) {
        // An extinguishant output's flags arrive in the places of a normal output's and move to
        // their own.
        r.setByte(C::FollowsFire, ch.Flags[0]);
        r.setByte(C::FollowsEvacuate, ch.Flags[1]);
        r.setByte(C::FollowsAlert, ch.Flags[6]);
        r.setByte(C::FollowsPreAlarm, ch.Flags[4]);
        r.setByte(C::FollowsTechAlarm, ch.Flags[3]);
        r.setSingle(IOChanField::FirstStageDelay, static_cast<float>(ch.U));
        IOPointEdit::SetSecondStageDelay(r, static_cast<float>(ch.V));
    }
}

// A type 2 module's extra reply: the flags of channels 10..15.
void PanelUpload::readMimicFlags(int32_t address, int32_t module, int32_t moduleRecord)
{
    TIOModule& modules = *m_commands.Network->Nodes->Modules;
    TIOChannel& channels = *modules.Channels;
    const bool ok = m_commands.Once(address, 79, {static_cast<uint8_t>(module)}, ReplyTimeoutMs, 79);
    noteReply();
    if (ok && m_commands.Link().ReplyLength() >= 6) {
        const auto& b = m_commands.Link().ReplyBuffer;
        // Channels 10..15 take their latching or bypass flag from the reply's bytes.
        namespace C = IOChanField;
        const std::pair<int32_t, const RecordField*> targets[] = {{10, &C::Latching}, {11, &C::BypassOutputDelays},
                                                                  {12, &C::Latching}, {13, &C::BypassOutputDelays},
                                                                  {14, &C::Latching}, {15, &C::Latching}};
        const std::size_t source[] = {0, 2, 1, 3, 5, 4};
        for (std::size_t i = 0; i < 6; ++i) {
            channels.UpdateChannel(moduleRecord, targets[i].first,
                                   [&](RecordBuffer& bytes) { bytes.setByte(*targets[i].second, b[3 + source[i]]); });
        }
    }
}

} // namespace corvex
