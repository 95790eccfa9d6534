#include "support/NavigatorSite.h"

#include <initializer_list>

#include "model/ActionFields.h"
#include "model/AreaFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ModeChFields.h"
#include "model/NodeView.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "support/CEEntries.h"
#include "support/ModeChanges.h"

namespace corvex::testing {

namespace {

// Sums the filled slots over all the given lists. For example, lists holding 2 and 3 entries give
// 5.
int32_t filled(const RecordBuffer& bytes, std::initializer_list<CEListField> lists)
{
    int32_t count = 0;
    for (const CEListField& list : lists)
        count += ceCountFilled(bytes, list, false);
    return count;
}

// A table that is not open is skipped. Otherwise every entry gets its input and output counts from
// its own lists, narrowed to int16. An empty output list set, as used for groups, gives an output
// count of 0.
template <typename Table>
void setCounts(Table* table, std::initializer_list<CEListField> inputs, std::initializer_list<CEListField> outputs)
{
    if (!table)
        return;
    ChangeEveryEntry(*table, [&](auto& entry) {
        // Both counts are read from the entry's current bytes, and setting the counts does not
        // change the list slots that are counted.
        entry.SetInputCount(static_cast<int16_t>(filled(entry.Bytes(), inputs)));
        entry.SetOutputCount(static_cast<int16_t>(filled(entry.Bytes(), outputs)));
    });
}

void fitPanel(TNetwork& network, int32_t panel, void (*fit)(RecordBuffer&, uint8_t))
{
    // Calls the given node setter with the value 1, so one helper fits either a modem or a dialer.
    network.Nodes->UpdateNode(panel, [fit](RecordBuffer& b) { fit(b, 1); });
}

} // namespace

void SetCECountsFromLists(TNetwork& network)
{
    using namespace ActionField;
    setCounts(network.Actions.get(), {InLoopPoints, InIOChannels, InZones, InPanelIO},
              {OutLoopPoints, OutIOChannels, OutZones, OutPanelIO});
    setCounts(network.Disablements.get(),
              {DisableField::InLoopPoints, DisableField::InIOChannels, DisableField::InPanelIO},
              {DisableField::DisLoopInputs, DisableField::DisLoopOutputs, DisableField::DisIOInputs,
               DisableField::DisIOOutputs, DisableField::DisLoops, DisableField::DisZones, DisableField::DisPanelIO});
    setCounts(network.Tests.get(), {TestField::InLoopPoints, TestField::InIOChannels, TestField::InPanelIO},
              {TestField::TestZones, TestField::TestLoops});
    setCounts(network.Groups.get(),
              {GroupField::InLoopPoints, GroupField::InIOChannels, GroupField::InPanelIO, GroupField::InZones}, {});
    setCounts(network.Areas.get(),
              {AreaField::InLoopPoints, AreaField::InPanelIO, AreaField::InIOChannels, AreaField::InGroups},
              {AreaField::OutLoopPoints, AreaField::OutPanelIO, AreaField::OutIOChannels});
    if (TCEMode* modes = network.ModeChanges.get()) {
        // Mode-change headers get only an input count, taken from CountListInputs.
        for (const int32_t n : modes->LiveHeaders())
            StoreEditedHeader(*modes, n, [](ModeHeaderRecord& header) { header.SetInputCount(header.CountListInputs()); });
    }
}

NavigatorSite BuildNavigatorSite(TNetwork& network)
{
    NavigatorSite built;
    // The test zone must be set before SetCECountsFromLists runs, because TestZones is one of the
    // test's output lists and must be counted.
    built.site = BuildSmallSite(network);
    // The small site's test mode has causes only: give it a zone to test.
    if (TTest* tests = network.Tests.get(); tests && !tests->LiveEntries().empty())
        StoreEditedEntry(*tests, tests->LiveEntries().front(), [](TestRecord& test) { test.SetTestZones(0, 1.0); });
    SetCECountsFromLists(network);
    // at throws if the small site has fewer than two panels.
    fitPanel(network, built.site.panels.at(0), &NodeSetters::SetModemFitted);
    fitPanel(network, built.site.panels.at(1), &NodeSetters::SetDialerFitted);

    // These entries are added after the counts are set, so their counts are not derived from their
    // lists. A failed add leaves the matching field at -1.
    if (const std::optional<int32_t> added = network.AddAction("No effects")) {
        built.actionWithoutEffects = *added;
        StoreEditedEntry(*network.Actions, *added, [](ActionRecord& action) {
            // Puts zone value 7 into input slot 0 and sets the input count to match that one
            // cause. Its effect lists stay empty.
            action.SetInZones(0, 7);
            action.SetInputCount(1);
        });
    }
    if (const std::optional<int32_t> added = network.AddDisablement("No causes"))
        built.disablementWithoutCauses = *added;
    if (const std::optional<int32_t> added = network.AddTest("Panel absent")) {
        built.absentTestMode = *added;
        // The test has empty lists and only an absent count of 2.
        StoreEditedEntry(*network.Tests, *added, [](TestRecord& test) { test.SetAbsentCount(2); });
    }
    return built;
}

} // namespace corvex::testing
