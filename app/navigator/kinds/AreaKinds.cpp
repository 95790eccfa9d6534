// An area 'x' and its inputs '*' and outputs '^'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VArea.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool selectArea(TNetwork& network, int32_t n)
{
    return network.Areas && network.Areas->Read(n);
}

} // namespace

extern const KindOperations AreaOperations;
const KindOperations AreaOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectArea,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listArea(n); },
};

extern const KindOperations AreaInputsOperations;
const KindOperations AreaInputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectArea,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAreaInputs(n); },
};

extern const KindOperations AreaOutputsOperations;
const KindOperations AreaOutputsOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectArea,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAreaOutputs(n); },
};

} // namespace corvex
