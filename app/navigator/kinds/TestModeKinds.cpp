// A test mode 'g' and its Cause 'h' and Effect 'l' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VTest.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool selectTestMode(TNetwork& network, int32_t n)
{
    return network.Tests && network.Tests->Read(n);
}

} // namespace

extern const KindOperations TestModeOperations;
const KindOperations TestModeOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectTestMode,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listTestMode(n); },
};

extern const KindOperations TestCauseOperations;
const KindOperations TestCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectTestMode,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listTestCause(n); },
};

extern const KindOperations TestEffectOperations;
const KindOperations TestEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectTestMode,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listTestEffect(n); },
};

} // namespace corvex
