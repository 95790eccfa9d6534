#pragma once
// The sensor mode-change wizard: edits one mode-change entry (its causes, start time, the
// sensors and ranges it switches with their day and night modes, its duration and name) on the
// shared entry-wizard pieces. Entries come with project files, panel read-backs or copies;
// the wizard never appends a header. The rows of the sensor list, not the stored ranges, are
// what Finish writes: it appends them first and removes the old ranges only once the header
// is written, so a failed write keeps the entry as it was.

#include <vector>

#include "causeeffect/ModeChangeRules.h"
#include "causeeffect/QrCEEntryWizard.h"

class QTreeWidget;

namespace corvex {

class TCEMode;
class TfrmModeDlg;

class TfrmCEMode final : public TfrmCEEntryWizard {
    Q_OBJECT
public:
    explicit TfrmCEMode(QWidget* parent = nullptr);

    // keepRows false: empties the sensor rows and refills every list. keepRows true: refills
    // only the available sensors, leaving out those the rows cover.
    void FillLists(TNetwork& network, bool keepRows);
    // Shows the entry of that header (the table's header cursor is left on it).
    void LoadModeChange(const TCEMode& modes, int32_t header);
    void UpdateTotals() override;
    void cmdNextClick() override;
    bool SaveModeChange();

    // The row rule: a row for the sensor or range, the available sensors it covers removed.
    void AddSensorRange(int32_t node, int32_t loop, const std::string& loopText, const std::string& typeText,
                        const std::string& text, int32_t first, int32_t last, int32_t dayMode, int32_t nightMode,
                        int32_t dayValue, int32_t nightValue, bool numbered);
    void cmdaddSensClick();
    void cmdRemoveClick();
    void cmbDurChange();
    const std::vector<ModeRangeRow>& Ranges() const { return m_ranges; }

    QTreeWidget* lstAvailSen = nullptr;
    QTreeWidget* lstModeCh = nullptr;
    QLabel* lblavail = nullptr;
    QPushButton* cmdaddSens = nullptr;
    QPushButton* cmdRemove = nullptr;
    QLabel* lblnote = nullptr;
    QTabBar* pgcActionInputs = nullptr;
    CECheckList* lsvLoopInputs = nullptr;
    CECheckList* lsvIOInputs = nullptr;
    CECheckList* lsvZoneInputs = nullptr;
    CECheckList* lsvLocalIOInputs = nullptr;
    QRadioButton* radActionAnd = nullptr;
    QRadioButton* radActionOr = nullptr;
    QRadioButton* radActionConicidence = nullptr;
    TfrmModeDlg* frmModeDlg = nullptr;

    enum CauseTab { tabLoopInputs, tabIOInputs, tabZoneInputs, tabPanelInputs, tabTime };

protected:
    bool Finish() override { return SaveModeChange(); }
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showAvailable();
    void showRanges();
    void showOutputTotal();

    std::vector<ModeSensorRow> m_available;
    std::vector<ModeRangeRow> m_ranges;
    bool m_lite = false;
};

} // namespace corvex
