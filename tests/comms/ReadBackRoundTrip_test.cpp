// A panel sent to the simulator and read back into an empty project: every field both ways
// carry comes back equal, at each protocol version.

#include <gtest/gtest.h>

#include <cstdio>

#include "comms/PanelCommands.h"
#include "comms/PanelDownload.h"
#include "comms/PanelUpload.h"
#include "model/DeviceView.h"
#include "model/IOPointNumbers.h"
#include "model/SubDevView.h"
#include "model/NodeView.h"
#include "model/IOModView.h"
#include "model/LIOView.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "support/PointSettings.h"
#include "tools/panelsim/PipePort.h"
#include "support/CESettings.h"

namespace corvex {
namespace {

// "address:type" then "zone/text" per sub-address, one line a device.
std::vector<std::string> devicesOf(TNetwork& network, int32_t node, int32_t loopNumber)
{
    // Builds one string per device present on the loop and sorts them, so two projects compare
    // equal whatever order their device tables list devices in.
    std::vector<std::string> out;
    TLoop& loops = *network.Nodes->Loops;
    // LoopOf maps the panel and its loop number to the table's own loop index; a loop the project
    // lacks gives an empty list, which still differs from the other side if that side has devices.
    const std::optional<int32_t> found = loops.LoopOf(node, loopNumber);
    if (!found)
        return out;
    const int32_t loop = *found;
    TDevice& devices = *loops.Devices;
    for (const int32_t index : devices.onLoop(loop)) {
        // An index onLoop lists can still come back empty from at(); such an entry is skipped, not
        // printed.
        const std::optional<DeviceRef> device = devices.at(index);
        if (!device)
            continue;
        // The address is zero-padded to three digits so the text sort also orders by address, e.g.
        // address 7 of type 12 gives "007:12"; snprintf cuts anything past the 16-byte buffer.
        char head[16];
        std::snprintf(head, sizeof head, "%03d:%d", device->GetAddress(), device->GetCatalogType());
        std::string d = head;
        // The sub-addresses the device's type uses travel; the rest of a unit's records do not.
        const int32_t points = GetDeviceTemplate(device->GetCatalogType()).Points;
        // Only as many sub-addresses as the type's template names are printed, and the first
        // missing one ends the line, so later ones are left out too.
        for (int32_t s = 0; s < points; ++s) {
            const std::optional<SubDeviceRef> point = devices.SubDevices->point(index, s);
            if (!point)
                break;
            d += " " + std::to_string(point->GetZone()) + "/" + point->GetLocationText();
        }
        out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string trimmed(const std::string& text)
{
    // Only spaces are removed, from both ends; an empty or all-space text gives an empty string.
    // E.g. "  Zone 3 ": first is 2, last non-space is 7, length 7 - 2 + 1 = 6, giving "Zone 3".
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

template <class Table>
std::vector<std::string> namesOf(Table* table)
{
    // Names are sorted so entry numbering does not matter, but a name held twice must appear twice
    // on both sides.
    std::vector<std::string> names;
    for (const int32_t n : table->LiveEntries())
        names.push_back(table->NameAt(n));
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is the protocol version as text: it sets the simulated panel's version and is
// parsed once for the version checks.
class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ThePanelSentComesBackEqual)
{
    const std::string version = GetParam();
    // pv is compared against 3.0 and 4.9: "5.0" passes the 4.9 check, and "4.9" does not.
    const double pv = std::stod(version);
    VirtualClock clock;
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::SimPanel simPanel = testing::SampleSimPanel(1, version);
    // With the sample panel's loops cleared, it holds only what the download sends for them.
    simPanel.Loops.clear();
    panels.Network.Panels = {simPanel};
    panels.Network.CableAddress = 1;
    sim::PipePort port{panels, clock};
    // The link and the port share the one virtual clock; the port is opened before any command
    // goes out.
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    port.open();
    // One error list serves the send and the read, and is checked empty after each.
    commands.ErrorList = std::make_unique<std::vector<std::string>>();

    testing::OpenSmallSite sent;
    ASSERT_TRUE(sent.created);
    ASSERT_TRUE(testing::PrepareSmallSiteForSending(sent.network, sent.site));
    // Every reference once is enough here; the link benchmark reads the full lists.
    testing::ThinCauseAndEffectLists(sent.network, 64);
    // Each zone-board channel its own zone and text, and the notification board's six settings
    // told apart (one set, the next clear), so a carried or swapped field shows.
    TNetNode& sentNodes = *sent.network.Nodes;
    const int32_t sentNode = sentNodes.PanelOfAddress(1);
    ASSERT_GE(sentNode, 0);
    // Zone-board channels 1 to 16 get zone 20 + c (channel 3 gets 23); the type-2 board's channels
    // 10 to 15 each get one setting byte.
    for (const int32_t module : sentNodes.Modules->OfNode(sentNode)) {
        const int32_t type = sentNodes.Modules->at(module)->GetModuleType();
        TIOChannel& ch = *sentNodes.Modules->Channels;
        // The names carry letters beyond ASCII (é, ü, €): they travel as their stored bytes.
        for (int32_t c = 1; c <= 16 && type == 5; ++c)
            ASSERT_TRUE(ch.StoreNameAndZone(module, c, 20 + c, "Zone \xfc\xe9\x80 board " + std::to_string(c)));
        for (int32_t c = 10; c <= 15 && type == 2; ++c) {
            // Channels 10, 11 and 14 get 1 and 12, 13 and 15 get 0; channels 11 and 13 write
            // BypassOutputDelays and the rest Latching, so each field is seen both set and clear.
            const uint8_t on = c == 10 || c == 11 || c == 14 ? 1 : 0;
            ASSERT_TRUE(ch.UpdateChannel(module, c, [&](RecordBuffer& bytes) {
                bytes.setByte(c == 11 || c == 13 ? testing::IOPointFieldAt::BypassOutputDelays : testing::IOPointFieldAt::Latching, on);
            }));
        }
    }
    // The panel's texts, a location text, an entry's name and a user message beyond ASCII.
    ASSERT_TRUE(sentNodes.UpdateNode(sentNode, [](RecordBuffer& b) {
        NodeSetters::SetName(b, "Caf\xe9 \xfc\x80");
        NodeSetters::SetLocationText(b, "Bay \xfc\xe9\x80\xff\xa0x");
    }));
    TSubDevice& sentPoints = *sentNodes.Loops->Devices->SubDevices;
    for (const int32_t point : sent.site.subDevices)
        if (const auto found = sentPoints.at(point)) {
            // The record is copied, edited and written back; adding the point's index gives each
            // point its own text.
            SubDeviceRecord value = found->Copy();
            SubDeviceSetters::SetLocationText(value.Edit(), "Pump \xe9\xfc\x80 " + std::to_string(point));
            ASSERT_TRUE(sentPoints.Write(point, value));
        }
    ASSERT_TRUE(testing::SetActionFields(*sent.network.Actions, 0, {.Name = "Alarm \xe9\xfc\x80"}));
    // Only this message is set; the compare below covers messages 10 to 19.
    sent.network.ActionMessages.at(10) = "Msg \xe9\xfc\x80";
    // The commands send from the sent project here and are switched to the empty project before
    // the read.
    commands.Network = &sent.network;
    DownloadProgress progress;
    PanelDownload download{commands, progress};
    download.DownloadNode(1);
    ASSERT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);

    // The panel keeps its own alarm verification time, which the send does not set.
    panels.Network.Panels.front().Config.Settings.AlarmVerification = 5;
    testing::ReadBackProject read(false);
    ASSERT_TRUE(read.created);
    commands.Network = &read.network;
    PanelUpload upload{commands};
    // A failed read stops the test and prints the lines gathered so far.
    ASSERT_TRUE(upload.UploadNode(1)) << ::testing::PrintToString(*commands.ErrorList);
    EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);

    TNetNode& a = *sent.network.Nodes;
    TNetNode& b = *read.network.Nodes;
    // Each project has its own index for the panel at address 1; the two can differ, so every
    // lookup uses its own.
    const int32_t na = a.PanelOfAddress(1), nb = b.PanelOfAddress(1);
    const std::optional<NodeRecord> sentPanel = a.at(na), readPanel = b.at(nb);
    ASSERT_TRUE(sentPanel && readPanel);
    EXPECT_EQ(readPanel->GetName(), sentPanel->GetName());
    EXPECT_EQ(readPanel->GetLocationText(), sentPanel->GetLocationText());
    EXPECT_EQ(readPanel->GetProtocol(), sentPanel->GetProtocol());
    EXPECT_EQ(readPanel->GetLoopCount(), sentPanel->GetLoopCount());
    EXPECT_EQ(readPanel->GetDefaultVolume(), sentPanel->GetDefaultVolume());
    const RecordBuffer& ra = sentPanel->Bytes();
    const RecordBuffer& rb = readPanel->Bytes();
    // These three settings are compared as raw 16-bit values at their byte offsets.
    for (std::size_t field : {testing::NodeFieldAt::RingingMode, testing::NodeFieldAt::SoundersDelayed, testing::NodeFieldAt::CalibrationHour})
        EXPECT_EQ(rb.getInt16(field), ra.getInt16(field)) << field;
    EXPECT_EQ(rb.getString(testing::NodeFieldAt::Level2Code, 4), ra.getString(testing::NodeFieldAt::Level2Code, 4));
    // Seven 16-bit values two bytes apart; every version run here is at least 3.0, so this compare
    // always runs.
    if (pv >= 3.0) {
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(rb.getInt16(testing::NodeFieldAt::FireTone + 2 * i), ra.getInt16(testing::NodeFieldAt::FireTone + 2 * i));
    }
    // Above 4.9 (here only "5.0") the 21-byte day/night hours are compared, otherwise the older
    // 56-byte times block.
    if (pv > 4.9) {
        EXPECT_EQ(rb.getBytes(testing::NodeFieldAt::DayNightHours, 21), ra.getBytes(testing::NodeFieldAt::DayNightHours, 21));
    } else {
        EXPECT_EQ(rb.getBytes(testing::NodeFieldAt::OldDayNightTimes, 56), ra.getBytes(testing::NodeFieldAt::OldDayNightTimes, 56));
    }
    // The read side holds at most 15 characters of each message; substr leaves a shorter sent
    // message whole.
    for (int32_t i = 10; i < 20; ++i)
        EXPECT_EQ(read.network.ActionMessages.at(static_cast<std::size_t>(i)),
                  sent.network.ActionMessages.at(static_cast<std::size_t>(i)).substr(0, 15));

    for (int32_t t = 0; t < LIOChannelTypeCount; ++t) {
        SCOPED_TRACE("local I/O " + std::to_string(t));
        const std::optional<LocalIORecord> pa = a.LocalIO->PointRecordOf(na, t);
        const std::optional<LocalIORecord> pb = b.LocalIO->PointRecordOf(nb, t);
        ASSERT_TRUE(pa && pb);
        const RecordBuffer& la = pa->Bytes();
        const RecordBuffer& lb = pb->Bytes();
        EXPECT_EQ(lb.getInt16(testing::LIOFieldAt::Zone), la.getInt16(testing::LIOFieldAt::Zone));
        // Types below LIOFirstOutputType are inputs, compared by text, action, delay and latching;
        // the rest are outputs, compared by output type and silenceable; every type compares its
        // zone.
        if (t < LIOFirstOutputType) {
            EXPECT_EQ(lb.getString(testing::LIOFieldAt::Text, 40), la.getString(testing::LIOFieldAt::Text, 40));
            EXPECT_EQ(lb.getInt16(testing::LIOFieldAt::InputAction), la.getInt16(testing::LIOFieldAt::InputAction));
            EXPECT_EQ(lb.getInt16(testing::LIOFieldAt::InputDelay), la.getInt16(testing::LIOFieldAt::InputDelay));
            EXPECT_EQ(lb.getByte(testing::LIOFieldAt::Latching), la.getByte(testing::LIOFieldAt::Latching));
        } else {
            EXPECT_EQ(lb.getInt16(testing::LIOFieldAt::OutputType), la.getInt16(testing::LIOFieldAt::OutputType));
            EXPECT_EQ(lb.getByte(testing::LIOFieldAt::Silenceable), la.getByte(testing::LIOFieldAt::Silenceable));
        }
    }

    // The sent panel's loop count sets how many loops are compared, from loop 0 upward.
    for (int32_t loop = 0; loop < sentPanel->GetLoopCount(); ++loop) {
        SCOPED_TRACE("loop " + std::to_string(loop));
        EXPECT_EQ(devicesOf(read.network, nb, loop), devicesOf(sent.network, na, loop));
    }

    // Modules the program can hold, with their channels.
    for (const int32_t ma : a.Modules->OfNode(na)) {
        const std::optional<IOModuleRecord> sentModule = a.Modules->at(ma);
        ASSERT_TRUE(sentModule);
        const int32_t type = sentModule->GetModuleType(), address = sentModule->GetIOAddress();
        // Type 32 modules are skipped and not looked for in the read project.
        if (type == 32)
            continue;
        SCOPED_TRACE("module " + std::to_string(address));
        // The read module is found by its I/O address, not by its index in the table.
        const std::optional<int32_t> found = b.Modules->ModuleAt(nb, address);
        ASSERT_TRUE(found);
        const int32_t mb = *found;
        EXPECT_EQ(b.Modules->at(mb)->GetModuleType(), type);
        EXPECT_EQ(b.Modules->at(mb)->GetModuleName(), sentModule->GetModuleName());
        // Type 4 boards compare 8 channels, type 6 none, and every other type 16.
        for (int32_t c = 1; c <= (type == 4 ? 8 : type == 6 ? 0 : 16); ++c) {
            // A zone board's channels 10, 12, 14 and 16 carry the zone and text of the channel
            // before them; the notification board sends channels 1 to 4 only (5 to 9 as texts,
            // 10 to 15 as its settings, compared below).
            const bool carried = type == 5 && c >= 10 && c % 2 == 0;
            // For a carried channel the expected record is the one before it: a zone board's
            // channel 12 must read back zone 31, the zone set on channel 11.
            const std::optional<IOChannelRecord> sent = a.Modules->Channels->ChannelRecordOf(ma, carried ? c - 1 : c);
            ASSERT_TRUE(sent);
            const RecordBuffer& ca = sent->Bytes();
            const std::optional<IOChannelRecord> back = b.Modules->Channels->ChannelRecordOf(mb, c);
            ASSERT_TRUE(back);
            // The read channel must exist before the type-2 board's channels above 4 are skipped.
            if (type == 2 && c > 4)
                continue;
            EXPECT_EQ(back->Bytes().getInt16(testing::IOChanFieldAt::Zone), ca.getInt16(testing::IOChanFieldAt::Zone)) << c;
            // Names travel as fixed fields and come back trimmed; a zone board's names are the
            // board's own, and the type-2 board's last channels carry its settings only.
            EXPECT_EQ(back->Bytes().getString(testing::IOChanFieldAt::Name, 40),
                      trimmed(ca.getString(testing::IOChanFieldAt::Name, 40)))
                << c;
        }
        for (int32_t c = 10; c <= 15 && type == 2; ++c) {
            SCOPED_TRACE("board setting on channel " + std::to_string(c));
            // The same field is chosen per channel as when the settings were set, so a swapped or
            // dropped byte shows.
            const std::size_t field = c == 11 || c == 13 ? testing::IOChanFieldAt::BypassOutputDelays : testing::IOChanFieldAt::Latching;
            const std::optional<IOChannelRecord> sent = a.Modules->Channels->ChannelRecordOf(ma, c);
            const std::optional<IOChannelRecord> back = b.Modules->Channels->ChannelRecordOf(mb, c);
            ASSERT_TRUE(sent && back);
            EXPECT_EQ(back->Bytes().getByte(field), sent->Bytes().getByte(field));
        }
    }

    // Cause and effect: the same records of each kind the protocol carries (groups, areas
    // and mode changes above 4.9), with every entry found again.
    EXPECT_EQ(namesOf(read.network.Actions.get()), namesOf(sent.network.Actions.get()));
    EXPECT_EQ(namesOf(read.network.Disablements.get()), namesOf(sent.network.Disablements.get()));
    EXPECT_EQ(namesOf(read.network.Tests.get()), namesOf(sent.network.Tests.get()));
    if (pv > 4.9) {
        EXPECT_EQ(namesOf(read.network.Groups.get()), namesOf(sent.network.Groups.get()));
        EXPECT_EQ(namesOf(read.network.Areas.get()), namesOf(sent.network.Areas.get()));
        EXPECT_EQ(read.network.CountModeHeaders(), sent.network.CountModeHeaders());
    }
}

// Each version runs the whole test on its own, with its own simulator and projects.
INSTANTIATE_TEST_SUITE_P(ProtocolVersions, RoundTrip, ::testing::Values("3.0", "3.5", "4.0", "4.9", "5.0"));

} // namespace
} // namespace corvex
