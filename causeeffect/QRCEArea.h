#pragma once
// The area wizard: edits one extinguishant area (its inputs and groups, the outputs that act in
// it, its name and the hold-input fail-safe option) on the shared entry-wizard pieces. Areas
// come with project files or panel read-backs; the wizard never appends one. Unlike the other
// wizards its buttons are never disabled and no limit is counted while ticking: Finish refuses
// a list that holds more than its record list can take.

#include "causeeffect/EntryKindRules.h"
#include "causeeffect/QrCEEntryWizard.h"

class QCheckBox;

namespace corvex {

class TfrmArea final : public TfrmCEEntryWizard {
    Q_OBJECT
public:
    explicit TfrmArea(QWidget* parent = nullptr);

    // Clears and refills every list from the network and the groups.
    void FillLists(TNetwork& network);
    // Reads area `record` and ticks its rows; nothing when it cannot be read.
    void LoadArea(int32_t record);
    // Ticked inputs (groups included) and outputs into the totals; nothing else.
    void UpdateTotals() override;
    void cmdNextClick() override;
    void cmdBackClick() override;
    bool SaveArea();
    void cmdSelAllClick() { CheckAll(0, true); }
    void cmdUnCheckAllClick() { CheckAll(0, false); }

    // The counts the last UpdateTotals made (the labels' tags).
    int32_t InputTag = 0;
    int32_t OutputTag = 0;

    QWidget* tabInputs2 = nullptr;
    QWidget* tabEffect = nullptr;
    QWidget* tabFinish = nullptr;
    QTabBar* pgsAreaIn = nullptr;
    QTabBar* pgcAreaOutputs = nullptr;
    CECheckList* lst_1_LoopFireInputs = nullptr;
    CECheckList* lst_1_LocalIOInputs = nullptr;
    CECheckList* lst_1_IOModInputs = nullptr;
    CECheckList* lst_1_ActionGroups = nullptr;
    CECheckList* lst_2_LoopOutputs = nullptr;
    CECheckList* lst_2_LocalIO = nullptr;
    CECheckList* lst_2_IOMod = nullptr;
    QCheckBox* chkFail = nullptr;

    enum InputTab { tabLoopInputs, tabLocalIOInputs, tabIOModInputs, tabActionGroups };
    enum OutputTab { tabLoopOutputs, tabLocalIOOutputs, tabIOModOutputs };

protected:
    bool Finish() override { return SaveArea(); }

private:
    int32_t inputCount() const { return tickedCount(0, AreaCauseListCount); }
    int32_t outputCount() const { return tickedCount(AreaCauseListCount, AreaListCount); }
};

} // namespace corvex
