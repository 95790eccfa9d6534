#pragma once
// The delete command and the removal of items from cause-and-effect lists. The rules live in
// model/DeleteRules and model/CERemoval; here the selection is resolved, the user asked and
// shown, and the navigator and the content list kept in step.

#include <cstdint>
#include <memory>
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

    // DeleteContext: what the kinds' Delete comes to.
    void DeleteEntry(char letter, int32_t record) override;
    void DeleteGroup(int32_t record) override;
    void DeleteModeChange(int32_t header) override;
    void RemoveModem(int32_t panel) override;
    void RemoveDialer(int32_t panel) override;
    void ClearRepeaterChannel(int32_t channel) override;
    void DeletePanel(int32_t panel) override;
    void DeleteDevice(int32_t device) override;
    void DeleteIOModule(int32_t module) override;
    void RemoveUsingEntry(char rowLetter, int32_t record) override;
    void RemoveSelectedListRow() override;
    void RefuseDelete(const std::string& reason) override;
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
