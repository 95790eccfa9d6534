#pragma once
// The group wizard: edits one group (its inputs, operator, number and name) on the shared
// entry-wizard pieces. Groups come with project files or panel read-backs; no command creates
// one, so the wizard always edits. Its lists are filled by GroupRowRules and its record mapped
// by GroupStateFromRecord and FillGroupRecord.

#include "causeeffect/QrCEEntryWizard.h"

namespace corvex {

class TfrmGroup final : public TfrmCEEntryWizard {
    Q_OBJECT
public:
    explicit TfrmGroup(QWidget* parent = nullptr);

    // Clears and refills the lists; the operator stays as the last use left it.
    void FillLists(TNetwork& network);
    // Reads group `record` and ticks its inputs; nothing when it cannot be read.
    void LoadGroup(int32_t record);
    // The group-number box: the numbers no other group carries, `number` selected (the lowest
    // offered when it is not there). The group table stays on its record.
    void FillGroupNumbers(TNetwork& network, int32_t number);
    // The count of ticked inputs against the limits; 0 while the window is hidden.
    int32_t CountSelectedInputs();
    void UpdateTotals() override { CountSelectedInputs(); }
    void cmdNextClick() override;
    bool SaveGroup();

    QRadioButton* radGroupAnd = nullptr;
    QRadioButton* radGroupOr = nullptr;
    QRadioButton* radGroupConicidence = nullptr;
    QRadioButton* radNot = nullptr;
    QTabBar* pgcActionInputs = nullptr;
    CECheckList* lsvLoopInputs = nullptr;
    CECheckList* lsvIOInputs = nullptr;
    CECheckList* lsvZoneInputs = nullptr;
    CECheckList* lsvLocalIOInputs = nullptr;
    QComboBox* cmbGrpNum = nullptr;

    enum CauseTab { tabLoopInputs, tabIOInputs, tabZoneInputs, tabPanelInputs };

protected:
    bool Finish() override { return SaveGroup(); }
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormActivate();
};

} // namespace corvex
