#pragma once
// The largest site's cause-and-effect records made ready to send, for the benchmarks that
// send it.

#include <cstdint>

#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VTest.h"
#include "model/VNetwork.h"

namespace corvex::bench {

// Cause logic, output type and group numbers as the wizards set them (a new record holds -1,
// which no header field can carry).
inline void GiveEntriesTheirSettings(TNetwork& network)
{
    // Every kind is read by number and stored whole.
    auto each = [](auto& table, auto change) {
        for (const int32_t n : table.LiveEntries())
            if (auto entry = table.at(n)) {
                change(*entry);
                table.Write(n, *entry);
            }
    };
    each(*network.Actions, [](ActionRecord& a) {
        a.SetOperator(2);
        a.SetOutputType(1);
    });
    each(*network.Disablements, [](DisableRecord& d) { d.SetOperator(2); });
    each(*network.Tests, [](TestRecord& t) {
        t.SetOperator(2);
        t.SetAudible(0);
    });
    int16_t number = 0;
    each(*network.Groups, [&number](GroupRecord& g) {
        g.SetOperator(2);
        g.SetGroupNumber(++number);
    });
}

} // namespace corvex::bench
