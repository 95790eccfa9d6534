#pragma once
// The largest site's cause-and-effect records made ready to send, for the benchmarks that
// send it.

#include <cstdint>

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
    for (bool ok = network.Actions->First(); ok; ok = network.Actions->Next(network.Actions->CurrentRecord())) {
        network.Actions->SetOperator(2);
        network.Actions->SetOutputType(1);
        network.Actions->WriteCurrent();
    }
    for (bool ok = network.Disablements->First(); ok;
         ok = network.Disablements->Next(network.Disablements->CurrentRecord())) {
        network.Disablements->SetOperator(2);
        network.Disablements->WriteCurrent();
    }
    for (bool ok = network.Tests->First(); ok; ok = network.Tests->Next(network.Tests->CurrentRecord())) {
        network.Tests->SetOperator(2);
        network.Tests->SetAudible(0);
        network.Tests->WriteCurrent();
    }
    int16_t number = 0;
    for (bool ok = network.Groups->First(); ok; ok = network.Groups->Next(network.Groups->CurrentRecord())) {
        network.Groups->SetOperator(2);
        network.Groups->SetGroupNumber(++number);
        network.Groups->WriteCurrent();
    }
}

} // namespace corvex::bench
