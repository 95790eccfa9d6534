/*
 * Helpers for the read-back tests that look up panel codes, prepare or thin a site's
 * cause-and-effect tables, and snapshot a project so that two states can be compared.
 * TakeProjectBytes gathers the table and header files from disk, the device and sub-device records
 * held in memory, the action messages, the node count and the record counts of five panel tables
 * into one ProjectBytes, whose defaulted equality compares them all. ReadBackProject owns a
 * temporary folder and a network: it creates the configuration when built, and closes it and
 * resets the edition block when destroyed. SaveAndReopenUnchanged chains Save, a snapshot, Reopen
 * and a second snapshot.
 */
#include "support/ReadBackSite.h"

#include <fstream>
#include <cstddef>
#include <iterator>

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/Edition.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/QrGlob.h"
#include "model/SubDevFields.h"
#include "model/CERecordTable.h"
#include "model/SubDevView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "support/CEEntries.h"
#include "support/ModeChanges.h"

namespace corvex::testing {

// Tries codes 0 to 254 in order and answers the first whose template is `type`, so when codes 3
// and 7 both resolve to it the answer is 3; -1 when none does.
int32_t PanelCodeOf(int32_t type, char protocol)
{
    for (int32_t code = 0; code < 255; ++code)
        if (FindTemplateByPanelCode(code, protocol) == type)
            return code;
    return -1;
}

sim::SimPanel ConfiguredSimPanel(int32_t address, const std::string& protocolVersion)
{
    return ReadableSimPanel(address, protocolVersion);
}

// The answer is whatever StoreEditedEntry reports for the edit of that one entry.
bool MarkActionAbsent(TNetwork& network, int32_t action)
{
    return StoreEditedEntry(*network.Actions, action, [](ActionRecord& record) { record.SetAbsentCount(1); });
}

// The header file is named by its path with the folder's length cut from the front, so that it is
// read through TablePath like the tables.
ProjectBytes TakeProjectBytes(TNetwork& network)
{
    ProjectBytes b;
    std::vector<std::string> names = network.TableFileNames();
    names.push_back(network.HeaderPath.substr(network.Folder.size()));
    for (const std::string& name : names) {
        // A file that cannot be opened reads as an empty string rather than failing the snapshot.
        std::ifstream in(network.TablePath(name), std::ios::binary);
        b.files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TDevice& devices = *network.Nodes->Loops->Devices;
    const std::vector<uint8_t> all = devices.AllRecords();
    // Cuts the flat device bytes into records of DeviceRecordSize; bytes left over after the last
    // whole record are not kept.
    for (std::size_t at = 0; at + DeviceRecordSize <= all.size(); at += DeviceRecordSize)
        b.devices.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                               all.begin() + static_cast<std::ptrdiff_t>(at + DeviceRecordSize));
    TSubDevice& subs = *devices.SubDevices;
    // Only indices for which `at` gives a record are kept, in index order, so the list holds no
    // entry for a missing record.
    for (int32_t i = 0; i < subs.RecordCount(); ++i)
        if (const std::optional<SubDeviceRef> point = subs.at(i))
            b.subDevices.push_back(point->Bytes().bytes());
    b.messages = network.ActionMessages;
    b.nodeCount = network.NodeCount;
    TNetNode& nodes = *network.Nodes;
    // The counts are compared by position: nodes, loops, I/O modules, channels and local I/O, in
    // that order.
    b.tableCounts = {nodes.RecordCount(), nodes.Loops->RecordCount(), nodes.Modules->RecordCount(),
                     nodes.Modules->Channels->RecordCount(), nodes.LocalIO->RecordCount()};
    return b;
}

bool PrepareSmallSiteForSending(TNetwork& network, const BuiltSite& site)
{
    TNetNode& nodes = *network.Nodes;
    // `at` throws when the site holds no panel.
    const int32_t main = site.panels.at(0);
    // Each module's channels get the template of its own type; the first module the node table
    // refuses ends the preparation with false, before any entry is edited.
    for (const int32_t type : {2, 5, 4}) {
        const std::optional<int32_t> board = nodes.AddIOModule(main, "Board " + std::to_string(type), false, type, type);
        if (!board)
            return false;
        nodes.Modules->Channels->ApplyModuleTemplate(*board, type);
    }
    bool ok = StoreEditedEntry(*network.Actions, 0, [](ActionRecord& a) {
        a.SetOperator(2);
        a.SetOutputType(1);
    });
    // `&& ok` comes after each store, so every table is still written when an earlier store has
    // failed; the result is false if any one failed.
    ok = StoreEditedEntry(*network.Disablements, 0, [](DisableRecord& d) { d.SetOperator(2); }) && ok;
    ok = StoreEditedEntry(*network.Tests, 0,
                     [](TestRecord& t) {
                         t.SetOperator(2);
                         t.SetAudible(1);
                     })
         && ok;
    ok = StoreEditedEntry(*network.Groups, 0,
                     [](GroupRecord& g) {
                         g.SetOperator(2);
                         g.SetGroupNumber(1);
                     })
         && ok;
    return StoreEditedHeader(*network.ModeChanges, 0, [](ModeHeaderRecord& m) { m.SetOperator(2); }) && ok;
}

namespace {

// Clears slots keep to Slots - 1 of each list: with keep 2 and 8 slots, slots 2 to 7 are cleared.
// A keep of Slots or more clears nothing.
void thin(RecordBuffer& bytes, std::initializer_list<CEListField> lists, int32_t keep)
{
    for (const CEListField& list : lists)
        for (int32_t slot = keep; slot < list.Slots; ++slot)
            ceClearSlot(bytes, list, slot);
}

template <class Table>
void thinTable(Table& table, std::initializer_list<CEListField> lists, int32_t keep)
{
    // Each entry's bytes are copied out, thinned and set back whole, because the thinning works on
    // a RecordBuffer and not on the entry.
    ChangeEveryEntry(table, [&](auto& entry) {
        RecordBuffer bytes = entry.Bytes();
        thin(bytes, lists, keep);
        entry.SetBytes(bytes);
    });
}

} // namespace

void ThinCauseAndEffectLists(TNetwork& network, int32_t keep)
{
    using namespace ActionField;
    thinTable(*network.Actions,
              {InLoopPoints, InIOChannels, InZones, InPanelIO, OutLoopPoints, OutIOChannels, OutZones, OutPanelIO}, keep);
    thinTable(*network.Disablements,
              {DisableField::InLoopPoints, DisableField::InIOChannels, DisableField::InPanelIO,
               DisableField::DisLoopInputs, DisableField::DisLoopOutputs, DisableField::DisIOInputs,
               DisableField::DisIOOutputs, DisableField::DisLoops, DisableField::DisZones, DisableField::DisPanelIO},
              keep);
    thinTable(*network.Tests,
              {TestField::InLoopPoints, TestField::InIOChannels, TestField::InPanelIO, TestField::TestZones}, keep);
    thinTable(*network.Groups,
              {GroupField::InLoopPoints, GroupField::InIOChannels, GroupField::InPanelIO, GroupField::InZones}, keep);
    thinTable(*network.Areas,
              {AreaField::InLoopPoints, AreaField::InPanelIO, AreaField::InIOChannels, AreaField::InGroups,
               AreaField::OutLoopPoints, AreaField::OutPanelIO, AreaField::OutIOChannels},
              keep);
    // Mode changes keep their lists in headers, so they are thinned header by header over the live
    // ones; whether each header store succeeds is not checked.
    TCEMode& modes = *network.ModeChanges;
    for (const int32_t n : modes.LiveHeaders())
        StoreEditedHeader(modes, n, [&](ModeHeaderRecord& header) {
            RecordBuffer bytes = header.Bytes();
            thin(bytes, {ModeHeaderField::InLoopPoints, ModeHeaderField::InIOChannels, ModeHeaderField::InZones,
                         ModeHeaderField::InPanelIO},
                 keep);
            header.SetBytes(bytes);
        });
}

ReadBackProject::ReadBackProject(bool smallSite)
{
    // The edition block is reset before the configuration is created, so that an earlier test's
    // state does not carry into this one.
    ResetEditionBlock();
    created = network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false);
    // When creating fails, `created` stays false and `site` stays default-built.
    if (created && smallSite)
        site = BuildSmallSite(network);
}

ReadBackProject::~ReadBackProject()
{
    // Closes the files before resetting the edition block, mirroring the constructor.
    network.CloseAll();
    ResetEditionBlock();
}

bool ReadBackProject::Save()
{
    // Flush is not attempted once the header write has failed.
    return network.WriteHeader() && network.Flush();
}

int32_t ReadBackProject::Reopen()
{
    network.CloseAll();
    // Uses the same file names as the constructor, so it reopens that very project.
    return network.OpenConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false);
}

bool ReadBackProject::SaveAndReopenUnchanged()
{
    if (!Save())
        return false;
    // The first snapshot is taken after the save, so both snapshots describe what is on disk and
    // any byte the reopen's check changes makes the answer false.
    const ProjectBytes saved = TakeProjectBytes(network);
    return Reopen() == 0 && saved == TakeProjectBytes(network);
}

} // namespace corvex::testing
