#pragma once
// The delete command and the removal of items from cause-and-effect lists. The rules live in
// model/DeleteRules and model/CERemoval; here the selection is resolved, the user asked and
// shown, and the navigator and the content list kept in step.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/navigator/KindContext.h"

namespace corvex {

class ItemWindow;
class TNetwork;
struct CERemovalPlan;

// The work behind each kind's Delete (its operations, app/navigator/kinds/) is done here.
class DeleteCommands : private DeleteContext {
public:
    explicit DeleteCommands(ItemWindow& window);

    // Deletes the selected content-list row's item, or else the selected navigator node's.
    void DeleteSelectedItem();
    // Continuations of the information list's Delete (a device or an I/O module whose report
    // was shown), after RemoveDeviceFromAllCE.
    void DeleteSelectedDevice();
    void DeleteSelectedIOModule();
    // The summary's Delete: the entry of that key ("G3", "x0", ...).
    void DeleteCEByKey(const std::string& key);
    // Removes one content-list row's item from the list named by the key's letter in entry
    // record `entry` (of the table that letter's list belongs to).
    void RemoveCEEntry(int64_t entry, const std::string& key);
    // Removes the pending device's points (or the pending module's channels) from every entry:
    // all of them, or, when an entry would lose its last input or output, none (the proceed
    // flag then stops the deletion). True when no entry used the item.
    bool RemoveDeviceFromAllCE(int32_t device);

private:
    // What the last delete command started on, for the information list's continuations.
    struct PendingDelete {
        std::string Key;
        std::string HolderKey;
        bool FromList = false;
        int64_t Id = -1;
        std::vector<int32_t> Modules; // the modules an I/O module deletion takes
        std::shared_ptr<CERemovalPlan> Removed; // references the report's Delete removed
    };

    // DeleteContext: the general pieces the kinds' Delete does its work with, and the deletes
    // that continue from the usage report.
    TNetwork& Network() override;
    bool Ask(const std::string& question) override;
    void Tell(MessageKind kind, const std::string& text) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                       const std::string& text) override;
    void RebuildTree() override;
    void RefreshList() override;
    void MarkModified() override;
    void ShowWriteError() override;
    void RemoveNode() override;
    void EntriesChanged() override;
    void ShowBlockingUses(const std::string& header, const std::vector<std::string>& lines) override;
    void DeletePanel(int32_t panel) override;
    void DeleteDevice(int32_t device) override;
    void DeleteIOModule(int32_t module) override;
    void RemoveUsingEntry(char rowLetter, int32_t record) override;
    void RemoveSelectedListRow() override;
    bool performDeviceDeletion(int32_t device);
    bool performModuleDeletion();
    void showUsageReport(const std::string& header, const std::vector<std::string>& lines, bool blocked,
                         uint8_t kind);
    void removeItemNode(const std::string& key, const std::string& holderKey);
    TNetwork& network();

    ItemWindow& m_window;
    PendingDelete m_pendingDelete;
};

} // namespace corvex
