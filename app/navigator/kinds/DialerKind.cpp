// A panel's dialer 'v'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/DeleteRules.h"

namespace corvex {

extern const KindOperations DialerOperations;
// The dialer's number is its panel's. Both its place and its path come from that panel, and the
// path ends in "Dialer\\". A panel that can't be read gives no path. Deleting asks for
// confirmation and clears the dialer fields through RemovePanelFitting with ClearDialerFields.
const KindOperations DialerOperations = {
    .Commands = PanelAttachmentCommands,
    .Exists = PanelItemExistsOf<KindLetter::Dialer>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listDialer(n); },
    .Place = PanelPlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) -> std::optional<std::string> {
        const std::optional<std::string> panel = PanelPath(network, n);
        return panel ? std::optional<std::string>(*panel + "Dialer\\") : std::nullopt;
    },
    .Delete = [](DeleteContext& context, const ItemKeyKind&, int32_t n) {
        RemovePanelFitting(context, n, "Are you sure you want to remove the Dialer from this Panel?", ClearDialerFields);
    },
};

} // namespace corvex
