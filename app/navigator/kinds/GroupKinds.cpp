// A group 'y' and its inputs 'z'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VGroup.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool selectGroup(TNetwork& network, int32_t n)
{
    return network.Groups && network.Groups->Read(n);
}

} // namespace

extern const KindOperations GroupOperations;
const KindOperations GroupOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectGroup,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listGroup(n); },
};

extern const KindOperations GroupInputsOperations;
const KindOperations GroupInputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectGroup,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listGroupInputs(n); },
};

} // namespace corvex
