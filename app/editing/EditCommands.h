#pragma once
// The edit dispatcher as the main window runs it: an item key becomes its editor ("Edit
// Settings...", the double clicks of tree and list, "Site Details..."), and each branch
// prepares its editor, shows it and, after OK, writes the item back and keeps the navigator
// and the content list in step. The item editors are created here, once, with the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/navigator/KindContext.h"
#include "platform/BuiltOnFirstUse.h"

class QWidget;

namespace corvex {

class ModelHost;
class Navigator;
class NavigatorTree;
class NodeWindowHost;
class TNetwork;
class TfrmEdit;
class TfrmEditLIO;
class TfrmEditSite;
class TfrmModem;
class TfrmNode;
class TfrmSelectProtocol;
class TfrmStrings;
class WhereUsedCommand;
struct ContentOptions;
struct ContentRow;

// What the edit commands need of the window that runs them.
class EditWindow {
public:
    virtual ~EditWindow() = default;
    // The open project's network; nullptr when there is none.
    virtual TNetwork* EditNetwork() = 0;
    // The option that lets the panel text lists complete typed text.
    virtual bool EditAutoComplete() = 0;
    // The messages and questions of the model's rules.
    virtual ModelHost& EditModelHost() = 0;
    virtual Navigator& EditNavigator() = 0;
    virtual NavigatorTree& EditTree() = 0;
    // The parent of the item editors.
    virtual QWidget& EditDialogParent() = 0;
    virtual WhereUsedCommand& EditWhereUsed() = 0;
    // The information list (a where-used report shown while the device editor is open).
    virtual TfrmStrings& EditUsageList() = 0;

    // The selected navigator key and the selected node's key.
    virtual std::string EditSelectedKey() = 0;
    virtual std::string EditSelectedTreeKey() = 0;
    // Makes the node of the key the tree view's current node (its selection handler runs);
    // nothing when no node has it.
    virtual void EditSelectNode(const std::string& key) = 0;
    // The keys of the tree view's current node and of its parent (empty at the top level);
    // false when no node is current.
    virtual bool EditCurrentNode(std::string& key, std::string& parentKey) = 0;
    // Makes the first child of the parent node with the key current; nothing when there is
    // none.
    virtual void EditSelectChildNode(const std::string& parentKey, const std::string& key) = 0;

    // The views and the project state kept in step.
    virtual void EditRefreshContentView() = 0;
    virtual void EditSetModified() = 0;
    virtual void EditRebuildNavigator() = 0;
    // Every edit request that reached an editor: the item's key and the record.
    virtual void EditDispatched(const std::string& key, int32_t record) = 0;

    // The content list's rows. The place of the first selected row (-1 when none), the key
    // of a row, and the row at a place made current without changing the selection (nothing
    // when the list has no row there).
    virtual int EditFirstSelectedListRow() = 0;
    virtual std::string EditListRowKey(int row) = 0;
    virtual void EditFocusListRow(int row) = 0;
    // The options a refresh builds rows with; whether a selected row has the key; the row of
    // the key made current and selected.
    virtual ContentOptions EditListOptions() = 0;
    virtual bool EditListRowSelected(const std::string& key) = 0;
    virtual void EditSelectListRow(const std::string& key) = 0;
    // Deletes the rows whose key drop names, then adds the rows at the end, the list's
    // signals held back meanwhile.
    virtual void EditReplaceListRows(const std::function<bool(const std::string& key)>& drop,
                                     const std::vector<ContentRow>& rows) = 0;
    // The adding commands' row functions: one device's row, a row removed, the list sorted.
    virtual void EditAddDeviceRow(int32_t device) = 0;
    virtual void EditRemoveListRow(const std::string& key) = 0;
    virtual void EditSortListRows() = 0;

    // The editors other units run: the I/O module editor, the cause-and-effect wizards and
    // summary, and the action-message editor the device editor's button opens.
    virtual void EditIOModule(const std::string& key, int32_t record, const std::string& ownerKey) = 0;
    virtual void EditCEEntry(EntryTable wizard, const std::string& key, int32_t record) = 0;
    virtual void EditCESummary() = 0;
    virtual void EditActionMessages() = 0;
};

// The editors each kind's Edit (its operations, app/navigator/kinds/) opens are run here.
class EditCommands : private EditContext {
public:
    explicit EditCommands(EditWindow& window);
    ~EditCommands();

    // The item editors, created once with the window: the device editor (connected to the
    // network, the where-used command and the settings) first, then the others.
    void CreateEditorWindows();
    // Lets go of the network and the where-used command before the window destroys them.
    void DetachDeviceEditor();

    // ---- Edit dispatcher (EditCommands.cpp) --------------------------------------------
    // Edits the selected content-list row, then gives the focus to whatever row stands at
    // its place afterwards.
    void EditListItem();
    // Edits the selected navigator node, then selects again the child of its parent that
    // has the key edited.
    void EditTreeItem();
    // "Site Details...": the site, whatever is selected.
    void EditSiteDetails();
    // Opens the editor of the item key. ownerKey is the key of the tree node that stands for
    // the item's owner (the selected node for a list row, the parent for a node, empty for the
    // site); some branches take their record number from it. Nodes are passed by key because
    // a branch may rebuild the navigator, which frees every node.
    void EditItem(const std::string& key, const std::string& ownerKey);
    // Set by every EditItem: whether the key marks a Vireo panel. The
    // panel settings window reads it while it loads and stores a panel.
    bool IsVireoPanel() const { return m_vireoPanel; }
    // The editors built with the dispatcher (EditContext). key is the item's key, record the
    // number the dispatcher took from it (or from ownerKey, as the kind's record source says),
    // ownerKey as for EditItem.
    void EditSite() override;
    void EditPanelIO(int32_t panel) override;
    void EditModem(int32_t panel) override;
    void EditPanel(const std::string& key, int32_t record, const std::string& ownerKey) override;
    void EditRepeater(const std::string& key, const std::string& ownerKey) override;
    void EditLoopDevice(const std::string& key, int32_t record, const std::string& ownerKey) override;
    void EditSubDevice(const std::string& key, int32_t record, const std::string& ownerKey) override;
    void EditIOChannel(const std::string& key, int32_t record, const std::string& ownerKey) override;
    void EditPanelIOPoint(const std::string& key, int32_t record, const std::string& ownerKey) override;
    // The I/O module and the cause-and-effect editors go to the window (EditWindow::EditIOModule,
    // EditCEEntry, EditCESummary), whose units own them.
    void EditIOModule(const std::string& key, int32_t record, const std::string& ownerKey) override;
    void EditCEEntry(EntryTable wizard, const std::string& key, int32_t record) override;
    void EditCESummary() override;

    // ---- Panel settings window and the panel branch (EditCommandsPanel.cpp) -------------
    // The free panel numbers offered for the panel being edited.
    std::vector<std::string> FreePanelNumbers();
    void RenumberNetworkLoops();
    // Gives every loop node its caption after a renumbering: the navigator is built again.
    void RefreshLoopCaptions();

    // ---- Device property editor (EditCommandsPropertyEditor.cpp) ------------------------------
    // Hands the network's action messages to the device editor.
    void FillEditActionMessages();
    // What every edit does first (EditItem): no catalog type yet, and the sensor captions a
    // branch may have changed put back.
    void PrepareDeviceEditor();
    // The where-used search's part for the device editor.
    void SetUsedInCauseAndEffect();
    void RestoreInputAction();
    // The commands the device editor's buttons run: the action-message editor and the
    // change-address command. Each button is disabled while its command is unset.
    void SetEditActionTextCommand(std::function<void()> command);
    void SetEditMoveDeviceCommand(std::function<void()> command);

    // The editors.
    TfrmEdit& DeviceEditor() { return *m_frmEdit; }
    TfrmNode& PanelSettingsWindow() { return *m_frmNode; }
    TfrmSelectProtocol& NodeTypeDialog() { return *m_frmSelectProtocol; }
    TfrmEditSite& SiteWindow() { return *m_frmEditSite; }
    TfrmEditLIO& PanelIOWindow() { return *m_frmEditLIO; }
    TfrmModem& ModemWindow() { return *m_frmModem; }

private:
    // The general pieces a kind's own Edit does its work with (KindWork).
    TNetwork& Network() override;
    bool Ask(const std::string& question) override;
    void Tell(MessageKind kind, const std::string& text) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                       const std::string& text) override;
    void RebuildTree() override;
    void RefreshList() override;
    void MarkModified() override;
    void ShowWriteError() override;

    // Panel settings window and the panel branch.
    void createPanelSettingsWindow();
    // What the panel branch does after OK, with the values the panel had before.
    void afterPanelEdit(const std::string& key, int32_t record, const std::string& ownerKey, int16_t oldVolume,
                        uint8_t oldModem, int16_t oldLoops, int16_t oldAddress, uint8_t oldOffset);
    // A single panel's repeater nodes, one per channel of its first I/O module that has one.
    void rebuildRepeaterNodes();

    // Creates the editor and connects it to the network, the where-used command and settings.
    void setUpDeviceEditor();
    void applyActionTextCommand(TfrmEdit& editor);

    // ---- Editing loop points, I/O channels and panel I/O points (EditCommandsPoints.cpp) ---
    // One content-list row built again: the row a full refresh of the listed item shows for
    // the item, with the where-used rows listed with it, added at the end of the list (the
    // rows they replace are deleted first); SortListRows puts them in place. AddDeviceRow is
    // the adding commands'.
    void AddSubDeviceRow(int32_t subDevice);
    void AddIOChannelRow(int32_t channel, bool details);
    void AddLocalIORow(int32_t point, bool details);
    // After a point edit's OK: the selected list row of the item is built again, or the
    // whole list refreshed when the item was edited from the tree.
    void showEditedPoint(const std::string& key, bool details);
    void editLoopPoint(char letter, const std::string& key, int32_t record);
    void addItemRows(const std::string& itemKey, bool details);

    EditWindow& m_window;
    bool m_vireoPanel = false;
    TfrmSelectProtocol* m_frmSelectProtocol = nullptr;
    TfrmEditLIO* m_frmEditLIO = nullptr;
    TfrmEditSite* m_frmEditSite = nullptr;
    TfrmModem* m_frmModem = nullptr;
    // The panel settings window, made when a panel is first edited.
    BuiltOnFirstUse<TfrmNode> m_frmNode;
    // The device property editor, made when a point is first edited (or a test reaches for it),
    // with the commands its buttons run, which the window may hand over before it is made.
    BuiltOnFirstUse<TfrmEdit> m_frmEdit;
    std::function<void()> m_actionTextCommand;
    std::function<void()> m_moveDeviceCommand;
    std::unique_ptr<NodeWindowHost> m_nodeHost; // what the panel settings window asks of the window
};

} // namespace corvex
