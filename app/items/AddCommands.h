#pragma once
// The add commands and the item palette as the main window runs them: New Panel, New
// Repeater, New Device and New I/O Module, the palette with its filter panel, and what a
// double click, the palette's pop-up menu or a drop on the navigator or the content list adds.
// The rules live in AddItems and Palette; here the selection and drop targets are resolved to
// records and tree nodes, the dialogs shown and the views kept in step.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/navigator/KindContext.h"

class QAction;
class QListWidgetItem;
class QMenu;
class QMimeData;
class QObject;
class QString;
class QTimer;
class QToolButton;
class QTreeWidgetItem;
class QWidget;

namespace corvex {

class AddWindow;
class ItemAdder;
class ItemWindow;
class TNetwork;
class TfrmHost;
class TfrmNAC;
struct PaletteEntry;

// The work behind each kind's palette drop (its operations, app/navigator/kinds/) is done here.
class AddCommands : private PaletteDropContext {
public:
    AddCommands(ItemWindow& items, AddWindow& window);
    ~AddCommands();

    // The palette's filter panel beside the palette on the Items page, and the repeat items
    // "Add 2 New to Config" .. "Add 10 New to Config" at the end of the palette's pop-up menu
    // after addOne, its "Add 1 New to Config".
    void BuildPalette(QMenu& popup, QAction& addOne);
    // The window's routing of drags over the navigator, the content list and the palette;
    // installed on their views and kept as long as the commands.
    void InstallDropFilter(std::unique_ptr<QObject> filter);
    // The add rules on the window's network (their placed base sounders live here).
    ItemAdder& Adder() { return *m_adder; }

    // ---- New commands --------------------------------------------------------------------
    // New Panel: limits, then the node type dialog in a single-panel project.
    void NewPanel();
    void NewRepeater();
    // "New" of the tool bar: what the selection offers.
    void NewItem();
    // New Device on the selected loop: turns of the add-device dialog until it says no more.
    void NewDevice();
    void NewIOModule();

    // ---- Palette adds --------------------------------------------------------------------
    void AddPanel(const std::string& key, bool vireo, bool option) override;
    void AddIOModule(const std::string& key, const std::string& targetKey, const std::string& targetIndex) override;
    void AddModem(const std::string& key, const std::string& targetKey, const std::string& targetIndex) override;
    // Places the device entry on the target's loop count times (a base sounder once), stopping
    // at the first refusal; true when one was placed.
    bool PlaceDevice(const std::string& key, const std::string& targetKey, const std::string& targetIndex,
                     int32_t count = 1) override;
    void AddRepeaterFromPalette(const std::string& key, const std::string& targetKey,
                                const std::string& targetIndex) override;
    void AddNewEntry(char letter) override;
    // The entry of the drag key on the target (empty: the selection); repeat > 0 places a
    // device entry that many times.
    void AddFromPalette(const std::string& key, const std::string& targetKey, const std::string& targetIndex,
                        int32_t repeat);

    // ---- Palette -------------------------------------------------------------------------
    // A double click adds the selected entry; the pop-up's items add it repeat times.
    void AddSelectedEntry();
    void AddToConfig(int32_t repeat);
    void PopupOpening();
    void EntrySelected();
    QString InfoTip(const QListWidgetItem* item) const;
    void FillPalette(bool discovery, bool xp95, bool s90, bool xplorer, bool status, bool xpander);
    void FillWirelessPalette();
    void ShowAddRepeatItems(bool visible);
    void FilterClick(QToolButton* button);
    void RadioDevicesClick();
    void LoopClick();
    void SlideTimer();
    // What the selection offers; the window's refresh of the content view shows it.
    void ApplyPaletteOffer();
    // Palette order: by caption without regard to case.
    static bool PaletteCompare(const QListWidgetItem& a, const QListWidgetItem& b);
    void PaletteChanged();
    // The palette's hint, as it gains or loses the focus.
    void ShowPaletteHint();

    // ---- Drag and drop -------------------------------------------------------------------
    // Whether the navigator lets the drag in at all: it carries a drag key of the program.
    bool TreeDragEnter(const QMimeData* data) const;
    bool TreeDragOver(const QMimeData* data, QTreeWidgetItem* target);
    bool TreeDragDrop(const QMimeData* data, QTreeWidgetItem* target);
    bool ListDragOver(const QMimeData* data) const;
    bool ListDragDrop(const QMimeData* data);
    // A drag from the palette carries the selected entry's key; one from the navigator the
    // node's key (which every drop refuses).
    void PaletteStartDrag();
    void TreeStartDrag();
    // The drag key in the program's own format.
    QMimeData* DragData() const;

    // ---- Lists and checks ----------------------------------------------------------------
    std::vector<std::string> FreeLoopAddresses(int32_t loop);

    // The filter panel and its buttons, the slide timer and the pop-up's repeat items.
    QWidget* pnlApollo = nullptr;
    QToolButton* cmdlstDisco = nullptr;
    QToolButton* cmdlstXP95 = nullptr;
    QToolButton* cmdlstS90 = nullptr;
    QToolButton* cmdlstXplorer = nullptr;
    QToolButton* cmdlstStatus = nullptr;
    QToolButton* cmdRadioDevices = nullptr;
    QToolButton* cmdLoop = nullptr;
    QTimer* tmrslide = nullptr;
    // mnuAdd2 .. mnuAdd10 of the palette's pop-up menu.
    std::array<QAction*, 9> mnuAddRepeat{};
    // The base-sounder host picker and the add-I/O-board dialog, created with the commands.
    TfrmHost* frmHost = nullptr;
    TfrmNAC* frmNAC = nullptr;

private:
    TNetwork& network();
    void newNetworkPanel();
    // New Device's dialogs set up for the selected loop; the loop, or -1 when none is selected.
    int32_t prepareDeviceAdd();
    void endDeviceAdd();
    void showEntries(const std::vector<PaletteEntry>& entries);

    ItemWindow& m_items;
    AddWindow& m_window;
    std::unique_ptr<ItemAdder> m_adder;
    std::unique_ptr<QObject> m_dropFilter;
    QAction* m_addOne = nullptr;
    bool m_slideIn = false;
};

} // namespace corvex
