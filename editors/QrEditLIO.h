#pragma once
// The panel I/O window: the location texts and zones of a panel's 10 inputs and 15 outputs
// in two grids. The edit dispatcher fills the rows, shows it modally and reads the cells back
// after OK; the window itself never touches the model.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace corvex {

class TfrmEditLIO : public QDialog {
    Q_OBJECT
public:
    static constexpr int InputRows = 10;
    static constexpr int OutputRows = 15;
    // Grid columns: the channel's name, its location text, its zone.
    static constexpr int NameColumn = 0;
    static constexpr int TextColumn = 1;
    static constexpr int ZoneColumn = 2;

    explicit TfrmEditLIO(QWidget* parent = nullptr);

    // Names every row (emptying its text and zone), opens the Inputs page and, for a Vireo
    // panel, hides the rows that panel does not have (they keep their cells).
    void PrepareGrids(bool vireoPanel);
    // One row of the inputs (0..9) or outputs (0..14): text and zone in decimal.
    void SetInputRow(int row, int16_t zone, const std::string& text);
    void SetOutputRow(int row, int16_t zone, const std::string& text);
    // Edit handlers of the grids: a location text longer than 40 bytes is cut to its first 40
    // and the cell editor closes.
    void stg1SetEditText(int column, int row, const QString& text);
    void stg2SetEditText(int column, int row, const QString& text);

    // Read-back after OK: the row's location text (at most 40 bytes), and its zone (none for a
    // cell that holds no zone, such as a hidden row the window did not check).
    std::string LocationText(bool output, int row) const;
    std::optional<int16_t> Zone(bool output, int row) const;
    // OK's check: the first shown row with a value whose zone cell is not a zone from 0 to 500
    // becomes the current cell and a message names its channel; the window stays open.
    bool CheckZones();

    QLabel* lblHeader = nullptr;
    QTabWidget* pgc = nullptr;
    QWidget* tbsht1 = nullptr;
    QWidget* tbsht2 = nullptr;
    QLabel* lblName = nullptr;
    QTableWidget* stg1 = nullptr;
    QTableWidget* stg2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void buildUi();
    QTableWidget* grid(bool output) const { return output ? stg2 : stg1; }
    void setRow(QTableWidget* grid, int row, int16_t zone, const std::string& text);
    // Rows filled from a record: an emptied zone cell there is refused, an empty row is not.
    std::vector<bool> m_filled[2];
    void setEditText(QTableWidget* grid, int column, int row, const QString& text);
    QWidget* buildPage(bool output, QTableWidget*& grid, int rows);
};

} // namespace corvex
