// The cause-and-effect folder 'J'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"

namespace corvex {

extern const KindOperations CEFolderOperations;
// ListWithoutRecord lets the folder list with no record number. Its path ignores the number and
// comes from the site alone. Editing opens the cause-and-effect summary, and the palette offers
// new entries.
const KindOperations CEFolderOperations = {
    .Commands = CauseAndEffectCommands,
    .List = [](contentlist::ContentLister& lister, int32_t) { lister.listCEFolder(); },
    .ListWithoutRecord = true,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t) -> std::optional<std::string> {
        return CEPath(network);
    },
    .Edit = [](EditContext& context, const std::string&, int32_t, const std::string&) { context.EditCESummary(); },
    .OfferPalette = [](PaletteOfferContext& offer, int32_t) { offer.OfferNewEntries(); },
};

} // namespace corvex
