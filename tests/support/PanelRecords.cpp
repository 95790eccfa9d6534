/*
 * Builds and reads back panel records for the panel settings tests. AddEveryPanelKind adds one
 * panel per EveryPanelKind entry at successive addresses and fills each through UpdateNode with
 * DecoratePanel. FieldsEveryOkSets lists the byte spans an unchanged OK may rewrite, and
 * PanelRecordBytes and AllNodeRecords return records as raw bytes for ExpectSameExcept.
 */
#include "support/PanelRecords.h"

#include "editors/NodeRules.h"
#include "model/NodeFields.h"
#include "model/NodeIdentityView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"

namespace corvex::testing {

// Gives a panel record values unlike the new-panel defaults everywhere the window shows one.
void DecoratePanel(RecordBuffer& r, int32_t seed)
{
    r.setString(NodeField::LocationText, NodeField::TextCapacity, "Text " + std::to_string(seed));
    r.setString(NodeField::Level2Code, NodeField::CodeCapacity, seed % 2 ? "3142" : "2213");
    r.setString(NodeField::Level3Code, NodeField::CodeCapacity, "1" + std::to_string(seed % 4 + 1) + "44");
    // Seven day entries of four int16 values, 8 bytes apart: for d = 4 and seed 3 they are 7, 15,
    // 21 and 28.
    for (int d = 0; d < 7; ++d) {
        const std::size_t at = NodeField::OldDayNightTimes + static_cast<std::size_t>(d) * 8;
        r.setInt16(at, static_cast<int16_t>(6 + d % 3));
        r.setInt16(at + 2, static_cast<int16_t>(5 * seed % 60));
        r.setInt16(at + 4, static_cast<int16_t>(17 + d % 5));
        r.setInt16(at + 6, static_cast<int16_t>(d * 7));
    }
    r.setInt16(NodeField::CalibrationHour, static_cast<int16_t>(seed % 24));
    r.setInt16(NodeField::DefaultVolume, seed % 2 ? 90 : 60);
    r.setInt16(NodeField::RingingMode, static_cast<int16_t>(seed % 3));
    r.setByte(NodeField::IntrinsicallySafe, static_cast<uint8_t>(seed % 2));
    // 320 masks, each (i * 97 + seed) cut to its low 10 bits: i = 11 with seed 0 gives 1067 &
    // 0x3FF = 43.
    for (int i = 0; i < 5 * 64; ++i)
        r.setUInt16(NodeField::EventMasks + static_cast<std::size_t>(i) * 2, static_cast<uint16_t>((i * 97 + seed) & 0x3FF));
    r.setInt16(NodeField::FireTone, static_cast<int16_t>(seed % 7 + 1));
    // Tones cycle through 1 to 7.
    for (int i = 0; i < 6; ++i)
        r.setInt16(NodeField::OtherTones + static_cast<std::size_t>(i) * 2, static_cast<int16_t>((seed + i) % 7 + 1));
    r.setByte(NodeField::ModemFitted, 1);
    r.setString(NodeField::ModemNumber, NodeField::PhoneCapacity, "0123 456");
    r.setByte(NodeField::GraphicsFitted, static_cast<uint8_t>(seed % 2));
    // Even seeds set the loop offset to 1 and odd seeds set it to 0.
    r.setByte(NodeField::LoopsOffset, static_cast<uint8_t>(1 - seed % 2));
    r.setUInt16(NodeField::FirstZoneLed, 48);
    r.setUInt16(NodeField::ZoneIndicatorSetting, 32);
    r.setByte(NodeField::AnyTwoBypassDelays, 1);
    r.setByte(NodeField::HideDelayDisablement, 1);
    r.setByte(NodeField::DisplayInvert, static_cast<uint8_t>(seed % 2));
    r.setInt32(NodeField::ClassBFirst, 1);
    r.setInt32(NodeField::ClassBLast, 3);
    // The uint8 cast wraps each hourly value modulo 256.
    for (std::size_t i = 0; i < HourlyTableSize; ++i)
        r.setByte(NodeField::DayNightHours + i, static_cast<uint8_t>(i * 11 + seed));
    r.setInt32(NodeField::StandbyHours, 48);
    r.setInt32(NodeField::QuiescentAuxLoad, 120);
    r.setInt32(NodeField::AlarmAuxLoad, 450);
}

std::vector<uint8_t> PanelRecordBytes(TNetwork& network, int32_t record)
{
    const std::optional<NodeIdentityRecord> panel = network.Nodes->IdentityAt(record);
    // A record with no identity gives an empty vector.
    return panel ? panel->Bytes().getBytes(0, NodeRecordSize) : std::vector<uint8_t>{};
}

const std::vector<PanelKind>& EveryPanelKind()
{
    // Letter, loop count and Vireo flag; the Vireo H is added with 2 loops, and its loop count
    // field is then set to 1.
    static const std::vector<PanelKind> kinds = {{"H", 2, false}, {"A", 4, false}, {"U", 2, false},
                                                 {"L", 0, false}, {"0", 0, false}, {"H", 2, true}};
    return kinds;
}

std::vector<int32_t> AddEveryPanelKind(TNetwork& network, int32_t seed)
{
    std::vector<int32_t> records;
    // Addresses start at 1 and rise by one for each kind.
    int16_t address = 1;
    for (const PanelKind& kind : EveryPanelKind()) {
        const int32_t n = AddPanel(network, std::string("Panel ") + kind.letter, kind.letter, kind.loops, address++);
        if (n < 0)
            return {};
        // Each panel is decorated with its own record number plus seed, so no two panels share
        // values.
        const bool decorated = network.Nodes->UpdateNode(n, [&kind, n, seed](RecordBuffer& b) {
            DecoratePanel(b, n + seed);
            if (kind.vireo)
                NodeIdentitySetters::SetLoopCountField(b, 1);
        });
        // Marked through the table, which then saves the configuration as holding that type.
        if (!decorated || (kind.vireo && !network.Nodes->MarkVireoPanel(n)))
            return {};
        records.push_back(n);
    }
    return records;
}

std::vector<Span> FieldsEveryOkSets(const PanelKind& kind)
{
    const std::string letter = kind.letter;
    // The L kind lists seven spans; every other kind lists two, and the 0 kind adds the loop
    // offset.
    if (letter == "L")
        return {{NodeField::Level2Code, 10}, {NodeField::OldDayNightTimes, 60}, {NodeField::DefaultVolume, 6},
                {NodeField::SounderPattern, 4}, {NodeField::EventMasks + 256, 256}, {NodeField::FireTone, 14},
                {NodeField::IntrinsicallySafe, 1}};
    std::vector<Span> spans{{NodeField::SoundersDelayed, 2}, {NodeField::VirtualNodeHost, 4}};
    if (letter == "0")
        spans.push_back({NodeField::LoopsOffset, 1});
    return spans;
}

std::vector<std::vector<uint8_t>> AllNodeRecords(TNetwork& network)
{
    std::vector<std::vector<uint8_t>> all;
    // One entry per record, empty for a record with no identity, so indexes stay aligned with
    // record numbers.
    for (int32_t r = 0; r < network.Nodes->RecordCount(); ++r)
        all.push_back(PanelRecordBytes(network, r));
    return all;
}

} // namespace corvex::testing
