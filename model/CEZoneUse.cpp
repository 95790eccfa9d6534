/*
 * Gathers the zones named by every live cause-and-effect entry and hands them to a caller's
 * visitor, one call per entry. visitEntries walks one table's live entries and reuses a single
 * vector that a per-kind fill lambda loads through appendZones. Integer zone lists are read as
 * stored, while floating-point lists (disablements, test modes and mode-change headers) pass
 * through truncatedZone first. Mode changes are walked by their headers in a separate loop at the
 * end, because their table is reached through HeaderAt rather than at().
 */
#include "model/CEZoneUse.h"

#include <cmath>
#include <optional>

#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VTest.h"

namespace corvex {

namespace {

// A zone list of floating-point numbers: an entry above -1, truncated.
int64_t truncatedZone(double value)
{
    // Any value that cannot be a zone number reads -1: a non-finite value, anything at or below
    // -1.0, or anything at or above 1e9. For example, -1.0 reads -1, 3.7 reads 3, and -0.5
    // truncates toward zero and reads 0.
    if (!std::isfinite(value) || value <= -1.0 || value >= 1e9)
        return -1;
    return static_cast<int64_t>(value);
}

// Appends every slot of a list of the record, read as a zone.
template <class Record, class Read>
void appendZones(std::vector<int64_t>& zones, const Record& record, const CEListField& list, Read read)
{
    // Reads all list.Slots slots in slot order, empty ones included, so the visitor sees every
    // slot position and not only the filled ones.
    for (int32_t slot = 0; slot < list.Slots; ++slot)
        zones.push_back(read(record, slot));
}

// Visits every live entry of a table with the zones `fill` gathers from it.
template <class Table, class Fill>
void visitEntries(const Table* table, CEZoneOwner owner, Fill fill,
                  const std::function<void(CEZoneOwner, const std::string&, const std::vector<int64_t>&)>& visit)
{
    if (!table)
        return;
    // One vector is shared by all entries and cleared before each fill, so a visitor must copy the
    // zones if it keeps them past its call.
    std::vector<int64_t> zones;
    for (const int32_t n : table->LiveEntries()) {
        const auto entry = table->at(n);
        // An entry listed as live but unreadable is skipped without a visit.
        if (!entry)
            continue;
        zones.clear();
        fill(*entry, zones);
        visit(owner, entry->GetName(), zones);
    }
}

} // namespace

void ForEachEntryZones(TNetwork& network,
                       const std::function<void(CEZoneOwner, const std::string&, const std::vector<int64_t>&)>& visit)
{
    visitEntries(network.Actions.get(), CEZoneOwner::Action, [](const ActionRecord& action, std::vector<int64_t>& zones) {
        appendZones(zones, action, ActionField::InZones, [](const ActionRecord& r, int32_t s) { return r.GetInZones(s); });
        // Cause zones and effect zones go into the same vector, so an action is visited once, with
        // its in-zones followed by its out-zones.
        appendZones(zones, action, ActionField::OutZones, [](const ActionRecord& r, int32_t s) { return r.GetOutZones(s); });
    }, visit);
    visitEntries(network.Disablements.get(), CEZoneOwner::Disablement, [](const DisableRecord& entry, std::vector<int64_t>& zones) {
        appendZones(zones, entry, DisableField::DisZones,
                    [](const DisableRecord& r, int32_t s) { return truncatedZone(r.GetDisZones(s)); });
    }, visit);
    visitEntries(network.Tests.get(), CEZoneOwner::Test, [](const TestRecord& entry, std::vector<int64_t>& zones) {
        appendZones(zones, entry, TestField::TestZones,
                    [](const TestRecord& r, int32_t s) { return truncatedZone(r.GetTestZones(s)); });
    }, visit);
    visitEntries(network.Groups.get(), CEZoneOwner::Group, [](const GroupRecord& entry, std::vector<int64_t>& zones) {
        appendZones(zones, entry, GroupField::InZones, [](const GroupRecord& r, int32_t s) { return r.GetInZones(s); });
    }, visit);
    TCEMode* modes = network.ModeChanges.get();
    // With no mode-change table, or one that is not open, the earlier kinds have still been
    // visited; only mode changes are left out.
    if (!modes || !modes->IsOpen())
        return;
    std::vector<int64_t> zones;
    for (const int32_t n : modes->LiveHeaders()) {
        const std::optional<ModeHeaderRecord> header = modes->HeaderAt(n);
        if (!header)
            continue;
        zones.clear();
        appendZones(zones, *header, ModeHeaderField::InZones,
                    [](const ModeHeaderRecord& r, int32_t s) { return truncatedZone(r.GetInZones(s)); });
        visit(CEZoneOwner::ModeChange, header->GetName(), zones);
    }
}

} // namespace corvex
