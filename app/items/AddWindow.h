#pragma once
// What the add commands and the item palette need of the window that runs them, besides what
// every item command needs of it (ItemWindow): the navigator's and the palette's widgets, the
// dialogs of a new panel and of New Device and New I/O Module, and the content list kept in
// step row by row.

#include <cstdint>
#include <string>
#include <vector>

#include "app/navigator/CommandState.h"

class QListWidget;
class QListWidgetItem;
class QObject;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace corvex {

class CECommands;
class TfrmNode;
class TfrmSelectProtocol;

class AddWindow {
public:
    virtual ~AddWindow() = default;

    // The selected navigator item's record, and what the New command runs for it.
    virtual int64_t AddSelectedRecord() = 0;
    virtual NewTarget AddNewTarget() = 0;
    // Refills the content list for the selected item (columns kept unless asked for).
    virtual void AddRefreshContentView(bool rebuildColumns) = 0;
    // Opens the editor of the selected navigator item.
    virtual void AddEditTreeItem() = 0;

    // The navigator's view and the content list, the navigator's item of a key (nullptr when no node has it) and the place of
    // an item's node in tree order (-1 for none).
    virtual QTreeWidget& AddTreeView() = 0;
    virtual QTreeWidget& AddListView() = 0;
    virtual QTreeWidgetItem* AddTreeItemOfKey(const std::string& key) = 0;
    // The key an item of the navigator's view carries; empty for nullptr.
    virtual std::string AddTreeKeyOf(const QTreeWidgetItem* item) = 0;
    virtual int32_t AddNodeIndexOf(QTreeWidgetItem* item) = 0;

    // The palette list, the bottom bar's pages it stands on, and the parent of its timer.
    virtual QListWidget& AddPalette() = 0;
    virtual QTabWidget& AddPages() = 0;
    virtual QWidget& AddParent() = 0;
    // A control the command state sets by its name.
    virtual void AddRegisterControl(const std::string& name, QObject* control) = 0;
    // The key of the running drag: the palette's, the navigator's or the notes page's.
    virtual std::string& AddDragKey() = 0;

    // New Panel's dialogs and the network addresses no panel uses yet.
    virtual TfrmSelectProtocol& AddProtocolDialog() = 0;
    virtual TfrmNode& AddPanelSettings() = 0;
    virtual std::vector<std::string> AddFreePanelNumbers() = 0;
    // The palette's order of two rows, asked by the list while it sorts (the window's compare handler).
    virtual bool AddPaletteCompare(const QListWidgetItem& a, const QListWidgetItem& b) = 0;

    // The new-entry commands of the palette's cause-and-effect entries.
    virtual CECommands& AddCauseAndEffect() = 0;
    // A notes text dropped on the item of the tree key.
    virtual void AddApplyDroppedText(const std::string& payload, const std::string& targetKey,
                                     const std::string& position) = 0;
    // The start page's entries: a new project, network or lite (nothing without a task pane).
    virtual void AddNewProjectFromStartPage(bool lite) = 0;

    // Rows of the content list added and removed one at a time while a command adds; the
    // command sorts the list once at the end.
    virtual void AddListRow(int32_t device) = 0;
    virtual void AddRemoveListRow(const std::string& key) = 0;
    virtual void AddSortListRows() = 0;
};

} // namespace corvex
