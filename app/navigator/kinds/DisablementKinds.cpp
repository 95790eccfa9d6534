// A disablement 'F' and its Cause 'U' and Effect 'Y' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VDisable.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool selectDisablement(TNetwork& network, int32_t n)
{
    return network.Disablements && network.Disablements->Read(n);
}

} // namespace

extern const KindOperations DisablementOperations;
const KindOperations DisablementOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectDisablement,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDisablement(n); },
};

extern const KindOperations DisablementCauseOperations;
const KindOperations DisablementCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectDisablement,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDisablementCause(n); },
};

extern const KindOperations DisablementEffectOperations;
const KindOperations DisablementEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectDisablement,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDisablementEffect(n); },
};

} // namespace corvex
