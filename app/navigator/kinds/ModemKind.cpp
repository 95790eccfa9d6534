// A panel's modem 'q'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"

namespace corvex {

extern const KindOperations ModemOperations;
const KindOperations ModemOperations = {
    .Commands = PanelAttachmentCommands,
    .Select = SelectPanelRecord,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listModem(); },
};

} // namespace corvex
