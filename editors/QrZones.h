#pragma once
// The zone manager: zone by zone, what a panel holds in each zone or which cause-and-effect
// entries name it; panel items are moved to another zone by dragging them onto it. Moves are
// written to the model at once. The rules live in ZoneManager.

#include "editors/ZoneManager.h"
#include "widgets/NavigatorImages.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QDrag;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace corvex {

class RadioGroup;
class TNetwork;

class TfrmZone : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZone(QWidget* parent = nullptr);

    void SetNetwork(TNetwork* network) { m_network = network; }
    // Whether the open project is a lite one (asked when a zone is listed).
    void SetLiteSource(std::function<bool()> lite) { m_lite = std::move(lite); }
    void SetBoldFonts(bool bold) { m_bold = bold; }
    // The zone list: "Zone 0" to "Zone 500", made once.
    void FillZoneList();
    void FillPanelList();
    void MarkUsedZones();
    void ShowZoneItems(int32_t zone);
    void MoveItemsToZone(int32_t zone, bool describe);

    // Handlers, public for the tests.
    void FormShow();
    // Activating the window within the program selects and focuses zone 0 again.
    void FormActivate();
    void cmbViewPnlsChange();
    void lstZoneSelectItem();
    void lstZoneItmSelectItem();
    void mnuSelectAllClick();
    // File menu "Back" and the "Close" button: both close the window.
    void mnuCloseClick();
    void btnBackClick();
    // Dragging items over a zone row: whether the drop is taken (the status line says why).
    bool lstZoneDragOver(int32_t zone);
    void lstZoneDragDrop(int32_t zone);
    // The drag of the selected items (nullptr when none is selected): several items carry
    // the multiple-items cursor. The caller runs it and then calls lstZoneItmEndDrag.
    QDrag* MakeItemDrag();
    // A drag from the item list ended, dropped or not: the status line follows the selection.
    void lstZoneItmEndDrag();

    int32_t View() const;
    int32_t SelectedZone() const;
    // Makes the zone the current row of the zone list (and lists it, as a click does).
    void SelectZone(int32_t zone);
    bool ZoneInUse(int32_t zone) const;

    QComboBox* cmbViewPnls = nullptr;
    // The zones, a row each (a one-column tree: see ZoneDropList).
    QTreeWidget* lstZone = nullptr;
    QTreeWidget* lstZoneItm = nullptr;
    RadioGroup* radview = nullptr;
    QLabel* lblZnDesc = nullptr;
    QLabel* lblloctxt = nullptr;
    QAction* mnuSelectAll = nullptr;
    QAction* mnuClose = nullptr;
    QPushButton* btnBack = nullptr;

    static constexpr int32_t ImageUsed = 24;
    static constexpr int32_t ImageUnused = 42;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

public:
    // Every way of closing (Back, Close, the close box, Escape) clears the item selection.
    void done(int result) override;

private:
    void buildUi();
    void setZoneImage(int32_t zone, bool used);
    std::vector<std::string> selectedKeys() const;

    TNetwork* m_network = nullptr;
    std::function<bool()> m_lite;
    bool m_bold = false;
    std::vector<bool> m_used;
    int32_t m_previousZone = -1;
    bool m_filling = false;
    // Set when the program lost the focus to another application: coming back is no
    // activation of this window, and the user finds the zone they left.
    bool m_leftApplication = false;
    NavigatorImageList m_images;
};

} // namespace corvex
