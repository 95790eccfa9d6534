// An action 'G' and its Cause 'K' and Effect 'P' folders.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"
#include "model/VAction.h"
#include "model/VNetwork.h"

namespace corvex {

namespace {

// The entry and its folders name the entry's record.
bool selectAction(TNetwork& network, int32_t n)
{
    return network.Actions && network.Actions->Read(n);
}

} // namespace

extern const KindOperations ActionOperations;
const KindOperations ActionOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectAction,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listAction(n); },
};

extern const KindOperations ActionCauseOperations;
const KindOperations ActionCauseOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectAction,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listActionCause(n); },
};

extern const KindOperations ActionEffectOperations;
const KindOperations ActionEffectOperations = {
    .Commands = CauseAndEffectCommands,
    .Select = selectAction,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listActionEffect(n); },
};

} // namespace corvex
