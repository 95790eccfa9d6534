// A panel's dialer 'v'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindOperations.h"

namespace corvex {

extern const KindOperations DialerOperations;
const KindOperations DialerOperations = {
    .Commands = PanelAttachmentCommands,
    .Select = SelectPanelRecord,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listDialer(); },
};

} // namespace corvex
