#pragma once
// Quick loop configuration: the zones and location texts of every point of one panel's loops
// in four grids, one tab per loop. The window never writes the model: the main window fills
// its rows and, when it reports changes, writes them back. The rules live in QuickConfig.

#include "editors/QuickConfig.h"

#include <QDialog>

#include "model/ProjectKind.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace corvex {

// What the window needs of its owner when another panel is chosen.
class QuickConfigHost {
public:
    virtual ~QuickConfigHost() = default;
    virtual void ApplyQuickConfig(bool flag) = 0;
    virtual void FillQuickConfig(int32_t panelNumber) = 0;
};

// The replace dialog of the grids: Replace and Replace All both replace once in every row;
// Find Next does nothing.
class TfrmQConfReplace : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQConfReplace(QWidget* parent = nullptr);
    QLineEdit* txtFind = nullptr;
    QLineEdit* txtReplace = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdReplaceAll = nullptr;
    QPushButton* cmdFindNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::function<void()> OnReplace;
};

class TfrmQConf : public QDialog {
    Q_OBJECT
public:
    static constexpr int AddressColumn = 0;
    static constexpr int ZoneColumn = 3;
    static constexpr int TextColumn = 4;
    // The heading row in the grids' mouse handlers (data rows count from 0).
    static constexpr int HeadingRow = -1;

    explicit TfrmQConf(QWidget* parent = nullptr);

    void SetHost(QuickConfigHost* host) { m_host = host; }

    // ---- What the main window calls ----------------------------------------------------
    void ClearGrids();
    // The panel whose loops the grids show, of a project of `kind` (its zones and their rules).
    void SetPanel(const std::string& panelName, int32_t loops, const ProjectKind& kind);
    void AddLoopDevice(int32_t loop, int32_t address, int32_t subAddress, int32_t zone, const std::string& typeName,
                       const std::string& subType, const std::string& locationText, int32_t subDeviceId);
    QWidget* GetLoopTab(int32_t loop) const;
    // Captions the tab of a loop (the tab widget holds the captions).
    void SetLoopTabCaption(int32_t loop, const QString& caption);
    bool IsModified() const { return m_modified; }
    int32_t GetRowZone(int32_t loop, int32_t subDeviceId) const;
    std::string GetRowLocationText(int32_t loop, int32_t subDeviceId) const;
    // Whether a row of that loop holds the point (points not listed are never written back).
    bool HasRow(int32_t loop, int32_t subDeviceId) const;

    // ---- Internal operations, public for the tests ---------------------------------------
    void FillGrid(int32_t loop);
    void SetRowZone(int32_t loop, int32_t row, int32_t zone);
    void SetRowText(int32_t loop, int32_t row, const std::string& text);
    void MarkModified();
    void FillSelection(bool series);
    void FormShow();
    // File menu and toolbar: Back checks the zones and closes; export and import of the loop
    // export file.
    void mnuCloseClick();
    void cmdBackClick();
    void mnuExportLoopsClick();
    void cmdExpClick();
    void mnuImportLoopsClick();
    void cmdImpClick();
    // Edit menu and toolbar: Fill and Series Fill of the selection.
    void mnuFillClick();
    void cmdFillClick();
    void mnuiFillClick();
    void cmdiFillClick();
    void cmdRepClick();
    void ReplaceReplace(const std::string& find, const std::string& replacement);
    void actCopyExecute();
    void actCutExecute();
    void actPasteExecute();
    void actPrintExecute();
    // Prints the active grid on a printer that is ready.
    void PrintActiveGrid(QPrinter& printer);
    void SortBy(QConfSort order);
    // Sort menu: each item sets its order and refills the active grid; opening the menu ticks
    // the item of the current order.
    void mnuSortbyAddressClick();
    void mnuSortbyTypeClick();
    void mnuSortbySubTypeClick();
    void mnuSortbyZoneClick();
    void mnuSortbyLocationTextClick();
    void mnuSortClick();
    void cmbPanelChange();
    void pgcQConfChange();
    // Fill and Series Fill enabled by the active grid's selection.
    void UpdateFillCommands();
    // The edit handler of the grids (every change of an open cell's text).
    void stgActiveSetEditText(int32_t loop, int row, int column, const QString& text);
    void stgActiveGetEditText(int32_t loop, int row, int column);
    // Only the Zone and Location Text cells take the cursor.
    static bool CanSelectCell(int column);
    // The cursor reached a cell: its address in the status bar and its editor opened.
    void stgActiveSelectCell(int32_t loop, int row, int column);
    // The left button released over a cell (HeadingRow for the heading): a click on the
    // address or the heading goes to the Zone cell, a click on an editable cell opens its
    // editor, a drag to another cell closes the editor so that the range stays selected.
    void stgActiveMouseUp(int32_t loop, int downRow, int downColumn, int upRow, int upColumn);
    // A double click on an editable cell opens or closes its editor.
    void stgActiveDblClick(int32_t loop, int row, int column);
    bool CellEditorOpen(int32_t loop, int row, int column) const;

    const QConfLoops& Rows() const { return m_loops; }
    QTableWidget* Grid(int32_t loop) const { return m_grids[static_cast<std::size_t>(loop)]; }
    // The grids and their tabs by their design names.
    QTableWidget* stgLoop1() const { return Grid(0); }
    QTableWidget* stgLoop2() const { return Grid(1); }
    QTableWidget* stgLoop3() const { return Grid(2); }
    QTableWidget* stgLoop4() const { return Grid(3); }
    QWidget* tabLoop1() const { return tabLoops[0]; }
    QWidget* tabLoop2() const { return tabLoops[1]; }
    QWidget* tabLoop3() const { return tabLoops[2]; }
    QWidget* tabLoop4() const { return tabLoops[3]; }
    QTableWidget* ActiveGrid() const;
    int32_t ActiveLoop() const;
    bool TabShown(int32_t loop) const;
    static QConfSort SortOrder();

    QComboBox* cmbPanel = nullptr;
    QLabel* lblPanel = nullptr;
    QLabel* lblTitle = nullptr;
    QTabWidget* pgcQConf = nullptr;
    std::array<QWidget*, 4> tabLoops{};
    std::array<QLabel*, 4> lblNoDevices{};
    QLabel* pnlcharsleft = nullptr;
    QStatusBar* stbQConf = nullptr;
    std::array<QLabel*, 4> stbPanels{};
    QToolBar* tlbQConf = nullptr;
    QAction* actPrint = nullptr;
    QAction* mnuImportLoops = nullptr;
    QAction* mnuExportLoops = nullptr;
    QAction* mnuClose = nullptr;
    QAction* actCopy = nullptr;
    QAction* actCut = nullptr;
    QAction* actPaste = nullptr;
    QAction* mnuFill = nullptr;
    QAction* mnuiFill = nullptr;
    QAction* cmdRep = nullptr;
    std::array<QAction*, 5> mnuSort{};
    // The toolbar's own buttons (Print, Copy, Cut, Paste and Replace share the menu's).
    QAction* cmdImp = nullptr;
    QAction* cmdExp = nullptr;
    QAction* cmdBack = nullptr;
    QAction* cmdFill = nullptr;
    QAction* cmdiFill = nullptr;
    TfrmQConfReplace* Replace = nullptr;

    // Escape and the close box: refused while a Zone cell holds a text that is no zone.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    QMenuBar* buildMenus();
    void buildToolBar();
    void connectHandlers();
    QWidget* buildTab(int32_t loop);
    void renderGrid(int32_t loop);
    void setCell(int32_t loop, int row, int column, const QString& text);
    QString cellText(int32_t loop, int row, int column) const;
    void focusFirstZone();
    void openCellEditor(int32_t loop, int row, int column);
    // The row (and its VAH partner) back to its zone at the start of the edit; the cell shows
    // what was typed, and the partner's cell its text of then.
    void revertZoneCell(int32_t loop, int row, const QString& cellShows);
    // "Zone must be a number from 0 to 500": the range a Zone cell takes in this project.
    QString zoneRangeWords() const;
    // The first Zone cell of a shown grid whose text is no zone of the range (an empty cell
    // too when emptyRefused): its tab turned to, the cursor and editor on it, and the words
    // naming it shown after the current event; false then. A single-panel zone below 1
    // becomes 1 in the cell, named so, for a second Back to store. True when every cell holds
    // a zone of the range.
    bool zoneCellsTaken(bool emptyRefused);
    void storeZoneCell(int32_t loop, int row, int zone, const QString& cellText);
    std::vector<CxlSection> exportSections() const;
    void pasteInto(int32_t loop, int row, int column, const QString& text);

    QuickConfigHost* m_host = nullptr;
    QConfLoops m_loops;
    std::array<QTableWidget*, 4> m_grids{};
    bool m_modified = false;
    int m_shownPanel = -1; // the panel combo's entry whose rows the grids show
    ProjectKind m_kind;
    std::vector<QString> m_clipboard;
    QString m_editStartText;
    int32_t m_editStartZone = 0; // the row's zone when the editor opened
    int32_t m_editStartPartner = -1; // its VAH partner's row, zone and cell text then
    int32_t m_editStartPartnerZone = 0;
    QString m_editStartPartnerText;
};

} // namespace corvex
