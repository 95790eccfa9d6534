#pragma once
// The delete command and the removal of items from cause-and-effect lists. The rules live in
// model/DeleteRules and model/CERemoval; here the selection is resolved, the user asked and
// shown, and the navigator and the content list kept in step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvex {

class ItemWindow;
class TNetwork;
struct CERemovalPlan;

class DeleteCommands {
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

    void deleteEntry(char letter, int32_t record);
    void deleteGroup(int32_t record);
    void deleteModeChange(int32_t header);
    void removeModem(int32_t panel);
    void removeDialer(int32_t panel);
    void clearRepeaterChannel(int32_t channel);
    void deletePanel(int32_t panel);
    void deleteDevice(int32_t device);
    void deleteIOModule(int32_t module);
    void removeUsingEntry(char rowLetter, int32_t record);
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
