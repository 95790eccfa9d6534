#pragma once
// The test-mode wizard: which inputs (points programmed "Test Mode"), when active, put which
// zones into test, silently or audibly. Built on the shared entry-wizard pieces; its lists
// are filled by TestModeRowRules and its record mapped by TestStateFromRecord and
// FillTestRecord.

#include "causeeffect/QrCEEntryWizard.h"

class QCheckBox;

namespace corvex {

class TfrmCETestWiz final : public TfrmCEEntryWizard {
    Q_OBJECT
public:
    explicit TfrmCETestWiz(QWidget* parent = nullptr);

    void FillLists(TNetwork& network);
    // Reads test mode `record` and shows it; Finish writes that record. Nothing when it
    // cannot be read.
    void LoadTestMode(int32_t record);
    bool SaveTestMode();
    bool NameExists(const std::string& name, int32_t record);
    bool CauseListsEmpty() const;

    QTabBar* pgcInputs = nullptr;
    CECheckList* lsvLoopInputs = nullptr;
    CECheckList* lsvIOInputs = nullptr;
    CECheckList* lsvLocalIOInputs = nullptr;
    QGroupBox* pnlTestType = nullptr;
    QRadioButton* radSilent = nullptr;
    QRadioButton* radAudible = nullptr;
    QCheckBox* chbIncCallPoints = nullptr;
    QCheckBox* chkSendtoNet = nullptr;
    QTabBar* pgcOutputs = nullptr;
    CECheckList* lsvZoneOutputs = nullptr;

    enum CauseTab { tabLoopInputs, tabIOInputs, tabPanelInputs, tabTime };

protected:
    bool Finish() override { return SaveTestMode(); }
    void showEvent(QShowEvent* event) override;
    void operatorClicked() override;
    void loadExtras(const CEEntryState& state) override;
    void saveExtras(CEEntryState& state) const override;

private:
    void FormActivate();
    void causeCount() override;
    void effectCount() override;
    void setTestType(int16_t audible);
    QButtonGroup* m_testTypes = nullptr;
};

} // namespace corvex
