// A panel's modem 'q'.
#include "app/navigator/CommandRules.h"
#include "app/navigator/ContentListBuilder.h"
#include "app/navigator/KindContext.h"
#include "app/navigator/KindOperations.h"
#include "model/NodeView.h"
#include "model/RecordBuffer.h"

namespace corvex {

namespace {

// A panel without its modem: not fitted, its number cleared.
void removeModem(RecordBuffer& node)
{
    // AddPanelChildren adds a modem node only when this flag is exactly 1, so writing 0 drops the
    // modem from the tree.
    NodeSetters::SetModemFitted(node, 0);
    NodeSetters::SetModemNumber(node, "");
}

} // namespace

// Here n is a panel number: Exists, Place and Path all treat it as the panel.
extern const KindOperations ModemOperations;
const KindOperations ModemOperations = {
    .Commands = PanelAttachmentCommands,
    .Exists = PanelItemExistsOf<KindLetter::Modem>,
    .List = [](contentlist::ContentLister& lister, int32_t n) { lister.listModem(n); },
    .Place = PanelPlace,
    .Path = [](const ItemKeyKind&, TNetwork& network, int32_t n) -> std::optional<std::string> {
        // The path is the panel's path plus "Modem\\". With no panel path there is no modem path.
        const std::optional<std::string> panel = PanelPath(network, n);
        return panel ? std::optional<std::string>(*panel + "Modem\\") : std::nullopt;
    },
    .Delete = [](DeleteContext& context, const ItemKeyKind&, int32_t n) {
        // RemovePanelFitting gets the confirmation question and removeModem, which edits the
        // panel's record buffer.
        RemovePanelFitting(context, n, "Are you sure you want to remove the Modem from this Panel?", removeModem);
    },
    .Edit = [](EditContext& context, const std::string&, int32_t record, const std::string&) {
        // Only the record number is used; the key and the owner key are ignored.
        context.EditModem(record);
    },
    .DropFromPalette = [](PaletteDropContext& context, const std::string& key, const std::string& targetKey,
                          const std::string& targetIndex) { context.AddModem(key, targetKey, targetIndex); },
};

} // namespace corvex
