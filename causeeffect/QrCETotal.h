#pragma once
// The cause-and-effect summary window ("Cause and Effect Useage"): every entry with its
// counts, the project's totals against the capacity limits, the loop points, panel I/O points
// and I/O channels used and not used by the entries, and the list of new-entry kinds. Made
// once by the main window and shown modally; what its buttons start (a new entry, a deletion)
// the main window hands in as commands.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "causeeffect/CESummary.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace corvex {

class TNetwork;

class TfrmCETotal final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCETotal(QWidget* parent = nullptr);

    // The network the filter boxes and "Refresh" rebuild from, and the project's lite flag.
    void SetNetwork(TNetwork* network);
    // Fills the entry list and the totals (the window's half of FillCESummary).
    void ShowSummary(const CESummaryData& data);
    // Rebuilds the used and not-used lists; stops when Close is pressed or page 0 is shown.
    void RefreshSummary(TNetwork& network);

    // What the "New (Double Click)" list and "Delete" start; Delete stays disabled without it.
    std::function<void(const std::string& key)> NewEntryCommand;
    std::function<void(const std::string& key)> DeleteEntryCommand;
    // What "Copy" starts with the selected row's key (the limits are the command's).
    std::function<void(const std::string& key)> CopyEntryCommand;
    // Selects the entry list's row of that key.
    void SelectEntry(const std::string& key);
    // Called after every item a refresh scanned (after the pending events ran).
    std::function<void()> ItemScanned;

    void FormShow();
    void cmdOKClick();
    void cmdDeleteClick();
    void cmdCopyClick();
    void lstCEDblClick();
    void chkUsed_LoopClick();
    void cmdrefreshClick();
    void pgcmainChange();

    bool RefreshPending = false;
    bool Closing = false;
    bool Refreshing = false;
    int32_t ActionCount = 0;
    int32_t DisablementCount = 0;
    int32_t TestCount = 0;
    int32_t GroupCount = 0;
    int32_t AreaCount = 0;
    int32_t ModeChangeCount = 0;
    int32_t TotalInputs = 0;
    int32_t TotalOutputs = 0;

    QTabWidget* pgcmain = nullptr;
    QTreeWidget* lstvwce = nullptr;
    QTreeWidget* lstUsed = nullptr;
    QTreeWidget* lstNotUsed = nullptr;
    QCheckBox* chkUsed_Loop = nullptr;
    QCheckBox* chkUsed_Local = nullptr;
    QCheckBox* chkUsed_IOm = nullptr;
    QCheckBox* chkNotUsed_Loop = nullptr;
    QCheckBox* chkNotUsed_Local = nullptr;
    QCheckBox* chkNotUsed_IOm = nullptr;
    QPushButton* cmdUsedRefresh = nullptr;
    QPushButton* cmdNotUsedRefresh = nullptr;
    QWidget* grpTotals = nullptr;
    QLabel* lblInputsCaption = nullptr;
    QLabel* lblttlinput = nullptr;
    QLabel* lblOutputsCaption = nullptr;
    QLabel* lblttloutput = nullptr;
    QLabel* lblEntriesCaption = nullptr;
    QLabel* lblttlentries = nullptr;
    QLabel* lblActions = nullptr;
    QLabel* lblDisablements = nullptr;
    QLabel* lblTestsCaption = nullptr;
    QLabel* lblTests = nullptr;
    QLabel* lblModeChanges = nullptr;
    QLabel* lblGroups = nullptr;
    QLabel* lblAreas = nullptr;
    QLabel* lblAbsentCaption = nullptr;
    QLabel* lblabsent = nullptr;
    QWidget* grpNew = nullptr;
    QListWidget* lstCE = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* lblrefresh = nullptr;
    QLabel* lblNote = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildUi();
    void buildPages();
    void buildTotals();
    void connectHandlers();
    void setBusy(bool busy);
    std::string selectedKey() const;

    TNetwork* m_network = nullptr;
    bool m_lite = false;
};

} // namespace corvex
