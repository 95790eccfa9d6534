#pragma once
// The cause-and-effect commands as the main window runs them: new entries through their
// wizards, the summary with the project's totals, the action messages, the edit flows that
// open an entry's wizard on the page an item stands for, adding the selected item to an entry,
// and copying entries. The wizards are created on first use and kept.

#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QWidget;

namespace corvex {

class Navigator;
class NavigatorTree;
class TNetwork;
class TfrmActMsg;
class TfrmArea;
class TfrmCEActionWiz;
class TfrmCEDis;
class TfrmCEMode;
class TfrmCETestWiz;
class TfrmCETotal;
class TfrmCEWizard;
class TfrmGroup;
class TfrmProgress;
struct CEFillProgress;
enum class CEAddHandler;
enum class EntryTable : uint8_t;

// What the cause-and-effect commands need of the window that runs them.
class CEWindow {
public:
    virtual ~CEWindow() = default;
    // The open project's network; nullptr when there is none.
    virtual TNetwork* CENetwork() = 0;
    virtual bool CEProjectOpen() = 0;
    // The option that fills the action wizard's lists without the location texts.
    virtual bool CEFastLists() = 0;
    virtual Navigator& CENavigator() = 0;
    virtual NavigatorTree& CETree() = 0;
    // The selected navigator key, the key of the content-list row a command acts on (the list
    // has the focus; empty: the node's) and the selected node's.
    virtual std::string CESelectedKey() = 0;
    virtual std::string CECommandRowKey() = 0;
    virtual std::string CESelectedTreeKey() = 0;
    // Selects the navigator node of the key (its selection handler runs); nothing when no
    // node has it.
    virtual void CESelectNode(const std::string& key) = 0;
    virtual bool CENodeSelected() = 0;
    virtual void CERefreshContentView() = 0;
    virtual void CESetModified() = 0;
    virtual void CEBuildAddToMenus() = 0;
    // The "Added" pop-up of a successful add to an entry (it marks the project modified).
    virtual void CEShowAdded() = 0;
    // The item palette: the summary offers its entries, the folder offers the new entries there.
    virtual QListWidget& CEPalette() = 0;
    // The parent of the wizards, and the progress window their fills run under.
    virtual QWidget& CEDialogParent() = 0;
    virtual TfrmProgress& CEProgress() = 0;
};

class CECommands {
public:
    explicit CECommands(CEWindow& window);

    // ---- New entries, summary and action messages ----------------------------------------
    // "New Cause and Effect...": the limits, then the summary, where the kind is chosen.
    void NewCE();
    // Run a wizard for a new entry; refresh refills the summary afterwards.
    void NewAction(bool refresh);
    void NewDisablement(bool refresh);
    void NewTestMode(bool refresh);
    // The new-entry command of a palette or summary key's second letter ('G' action,
    // 'F' disablement, 'g' test mode); false for any other letter.
    bool RunNewEntryCommand(char letter, bool refresh);
    // Computes the entries and totals, shows them in the summary and hands the totals to every
    // wizard; the tables stay on their records.
    void FillCESummary();
    void ShowSummary();
    void EditActionMessages();
    // Puts "Action", "Disablement" and (network projects) "Test Mode" into the palette unless
    // it offers them already.
    void OfferNewCEItems();

    // ---- Editing entries -----------------------------------------------------------------
    // The dispatcher's cause-and-effect letters: branch names the wizard (Area ... ModeChange)
    // or the summary (CESummary).
    void EditEntry(EntryTable wizard, const std::string& key, int32_t record);

    // ---- Adding the selected item to an entry (the menu item's data: the entry's key) -------
    void AddSelectedToEntry(CEAddHandler handler, const QAction* menuItem);

    // ---- Copying entries: "name (count + 1)"; entries with absent items are refused ---------
    void CopyAction(int32_t record);
    void CopyDisablement(int32_t record);
    void CopyTestMode(int32_t record);
    void CopyGroup(int32_t record);
    void CopyModeChange(int32_t header);
    // "Copy Cause and Effect" of the tree pop-up on the selected node, and the summary's Copy.
    void CopySelected();
    void CopyFromSummary(const std::string& key);

    // The windows, created on first use.
    TfrmCEActionWiz& ActionWizard();
    TfrmCEDis& DisablementWizard();
    TfrmCETestWiz& TestModeWizard();
    TfrmGroup& GroupWizard();
    TfrmArea& AreaWizard();
    TfrmCEMode& ModeChangeWizard();
    TfrmCETotal& CESummaryWindow();
    // What the summary's Delete runs, kept for the summary when it is made.
    void SetSummaryDeleteCommand(std::function<void(const std::string& key)> command);
    TfrmActMsg& ActionMessagesWindow();

private:
    // One creating wizard as the new-entry flow drives it.
    struct NewCEEntry {
        TfrmCEWizard* Wizard = nullptr;
        // Fills its lists and gives it the recent names; false when the entry cannot be made
        // (the user was told why) and the wizard is not to open.
        std::function<bool()> Prepare;
        std::function<bool()> AtLimit;                // true refuses the new entry
        std::function<void(int32_t record)> AddNode;  // the entry's navigator node
        std::function<std::string(int32_t record)> WrittenName; // the entry's stored name
    };
    // One existing entry as the edit flow drives its wizard.
    struct CEEditEntry {
        TfrmCEWizard* Wizard = nullptr;
        std::string NodeKeyPrefix;                         // "G", "F", "g", "y", "x"
        bool TopLevelNode = false;                         // areas stand at the top level
        std::function<bool(int32_t record)> Exists;        // whether the record is a live entry
        std::function<int32_t(int32_t record)> AbsentCount; // of a live entry, read by number
        // FillLists and Load (and the name list); subDeviceRow marks the rows s, t and u. False
        // when the user stopped the fill: the wizard is not to open.
        std::function<bool(int32_t record, bool subDeviceRow)> Prepare;
        std::function<void(int32_t record)> BeforeShow;    // after the second read (group numbers)
        std::function<void(int32_t record)> AddNode;
        std::function<std::string(int32_t record)> WrittenName;
    };

    TNetwork& network() { return *m_window.CENetwork(); }
    void registerWizard(TfrmCEWizard* wizard);
    // Fills a wizard's lists under the progress window and the hourglass; `progress` is the
    // wizard's fill progress, pointed at the progress window for the fill. False when the user
    // stopped the fill (Escape, the window's close box): the wizard's lists are left half made,
    // so the wizard is not to open, and nothing was written.
    [[nodiscard]] bool fillUnderProgress(CEFillProgress& progress, const std::function<void()>& fill);
    void runNewEntry(const NewCEEntry& entry, bool refresh);
    // The wizard of the item's entry, on the page and tab the item stands for; after OK the
    // entry's node is replaced and the previously selected key selected again.
    void runEdit(const CEEditEntry& entry, EntryTable wizard, char letter, int32_t record);
    CEEditEntry actionEditEntry();
    CEEditEntry disablementEditEntry();
    CEEditEntry testModeEditEntry();
    CEEditEntry groupEditEntry();
    CEEditEntry areaEditEntry();
    CEEditEntry modeChangeEditEntry();
    template <class Table>
    bool copyTableEntry(Table& table, int32_t record, int32_t count, char letter,
                        const std::function<std::optional<int32_t>(const std::string&)>& add,
                        const std::function<void(int32_t)>& remove,
                        const std::function<void(int32_t)>& addNode);
    void finishCopy(char letter, int32_t copy, const std::function<void(int32_t)>& addNode);
    void copyByLetter(char letter, int32_t record);
    bool copyRefused(char letter, int32_t record, bool summaryPath);

    CEWindow& m_window;
    TfrmCEActionWiz* m_actionWizard = nullptr;
    TfrmCEDis* m_disablementWizard = nullptr;
    TfrmCETestWiz* m_testModeWizard = nullptr;
    TfrmGroup* m_groupWizard = nullptr;
    TfrmArea* m_areaWizard = nullptr;
    TfrmCEMode* m_modeChangeWizard = nullptr;
    TfrmCETotal* m_summary = nullptr;
    std::function<void(const std::string& key)> m_summaryDelete;
    TfrmActMsg* m_actionMessages = nullptr;
    // The wizards FillCESummary hands the project's totals to.
    std::vector<TfrmCEWizard*> m_wizards;
};

} // namespace corvex
