#pragma once
// The disablement wizard: which inputs, when active, disable which loop points, I/O channels,
// loops, zones and panel I/O points. Built on the shared entry-wizard pieces; its lists are
// filled by DisablementRowRules and its record mapped by DisableStateFromRecord and
// FillDisableRecord.

#include "causeeffect/QrCEEntryWizard.h"

namespace corvex {

class TfrmCEDis final : public TfrmCEEntryWizard {
    Q_OBJECT
public:
    explicit TfrmCEDis(QWidget* parent = nullptr);

    // Clears and refills every list; new-entry mode. The lite flag has no effect here.
    void FillLists(TNetwork& network);
    // Reads disablement `record` and shows it; nothing when it cannot be read.
    void LoadDisablement(int32_t record);
    bool SaveDisablement();
    // Whether a live disablement other than `record` carries the name (case ignored); -1: any.
    bool NameExists(const std::string& name, int32_t record);
    // Whether all three cause lists are empty (the new-entry command warns then).
    bool CauseListsEmpty() const;

    QStackedWidget* pgcDisWiz = nullptr;
    QRadioButton* radDisableAnd = nullptr;
    QRadioButton* radDisableOr = nullptr;
    QRadioButton* radDisableConicidence = nullptr;
    QTabBar* pgcDisabInputs = nullptr;
    CECheckList* lsvLoopInputs = nullptr;
    CECheckList* lsvIOInputs = nullptr;
    CECheckList* lsvLocalIOInputs = nullptr;
    QTabBar* pgcDisabEffects = nullptr;
    CECheckList* lsvDisabLoopInputs = nullptr;
    CECheckList* lsvDisabLoopOutputs = nullptr;
    CECheckList* lsvDisabIOInputs = nullptr;
    CECheckList* lsvDisabIOOutputs = nullptr;
    CECheckList* lsvDisabLoops = nullptr;
    CECheckList* lsvDisabZones = nullptr;
    CECheckList* lsvLocalIODisab = nullptr;

    enum CauseTab { tabLoopInputs, tabIOInputs, tabPanelInputs, tabTime };
    enum EffectTab { tabInputs, tabOutputs, tabIOInput, tabIOOutput, tabLoop, tabZone, tabLocalIO };

protected:
    bool Finish() override { return SaveDisablement(); }
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void causeCount() override;
    void effectCount() override;
};

} // namespace corvex
