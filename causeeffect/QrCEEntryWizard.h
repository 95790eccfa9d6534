#pragma once
// The pieces the disablement, test-mode, group, area and mode-change wizards share on the
// wizard frame: the operator panel, the pages of check-box lists under an inner tab bar with
// "Check All" and "UnCheck All" and the kind filter, the "Time" tab and the duration and
// delay groups, Load by key over the record's lists, and the Finish protocol (a new entry
// appended first, an edited one renamed uniquely; a failed write changes nothing).

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "causeeffect/EntryWizardRules.h"
#include "causeeffect/QrCEWizard.h"

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;

namespace corvex {

class TfrmCEEntryWizard : public TfrmCEWizard {
    Q_OBJECT
public:
    // Where FillLists reports its progress; none when empty.
    CEFillProgress Progress;

    // The list of each of the kind's record lists (by the kind's list order).
    const std::vector<CECheckList*>& Lists() const { return m_lists; }

    void cmbstartdayChange();
    // The Check All / UnCheck All of a page: the list of the page's current inner tab (on a
    // tab of the kind filter, only the rows of the chosen kind).
    void CheckAll(int page, bool ticked);
    // The kind filter follows the current tab of its page.
    void pgcActionInputsChange();

    // The kind filter ("ALL" and the combo) and the check buttons of the cause page.
    QComboBox* cmbchkbox = nullptr;
    QLabel* lblAll = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdUnCheckAll = nullptr;

    // ---- Shared controls ----
    QGroupBox* pnlOperator = nullptr;
    QRadioButton* radAnd = nullptr;
    QRadioButton* radOr = nullptr;
    QRadioButton* radConicidence = nullptr;
    QLabel* lblStartTime = nullptr;

protected:
    TfrmCEEntryWizard(const QString& caption, QWidget* parent);

    // The operations of a kind's table for finishRecord: its entries by number, name check
    // and a writer of the controls' state over `fill` on a copy of the entry, stored whole.
    template <class Table, class Fill>
    RecordWriter entryTable(const char* kind, Table& table,
                            std::function<std::optional<int32_t>(const std::string&)> add,
                            std::function<bool(const std::string&, int32_t)> nameTaken,
                            std::function<void(int32_t)> remove, Fill fill)
    {
        RecordWriter ops;
        ops.Kind = kind;
        ops.NotSavedText = QStringLiteral("The %1 was not saved: the project holds the most it can, or its file could "
                                          "not be written.")
                               .arg(QString::fromLatin1(kind));
        ops.Add = std::move(add);
        ops.NameOf = [&table](int32_t record) { return table.NameAt(record); };
        ops.NameTaken = std::move(nameTaken);
        ops.Write = [this, &table, fill](int32_t record, const std::string& name) {
            auto entry = table.at(record);
            if (!entry)
                return false;
            const CEEntryState state = stateFromControls();
            entry->SetName(name);
            fill(state, *entry);
            return table.Write(record, *entry);
        };
        ops.Delete = std::move(remove);
        return ops;
    }

    // The operator panel (AND / OR / Coincidence) with Check All and UnCheck All of page `page`.
    QGroupBox* makeOperatorPanel(const QString& title, QWidget* parent, int page, QHBoxLayout*& row);
    // "Check All" and "UnCheck All" of page `page` at the end of `row` (the cause page's are
    // cmdSelAll and cmdUnCheckAll).
    void addCheckButtons(QWidget* parent, QHBoxLayout* row, int page);
    // A further operator button (the group's NOT).
    void addOperatorButton(QRadioButton* button, int16_t code);
    // Where the kind filter acts: its page, the tabs it filters, the column compared, its
    // first entry (every row), whether it hides elsewhere (else it is disabled there) and
    // whether the buttons read "Check" / "UnCheck" on its tabs and "Check All" elsewhere.
    struct KindFilter {
        int Page = 0;
        std::vector<int> Tabs{0};
        int Column = 1;
        QString First = QStringLiteral("Devices");
        bool HideElsewhere = true;
        bool RenameButtons = true;
    };
    void addKindFilter(QWidget* parent, QHBoxLayout* row, const KindFilter& filter);
    // The filter's entries: its first entry, then each text of the column in the current
    // filter tab's rows, once, in row order; the chosen entry is kept when it is still there.
    void fillKindFilter();
    // The totals labels and buttons as a showing starts; the panels take the tooltip colour
    // for a new entry.
    void activateEntry(const std::vector<QWidget*>& highlighted, bool singlePanelTotals);
    // An inner tab bar over a stack; the tabs are added with addListTab.
    QTabBar* makeTabs(QWidget* page, QVBoxLayout* layout, QStackedWidget*& stack);
    // A check-box list as a tab; `recordList` is its place in Lists() (-1 for none).
    CECheckList* addListTab(QTabBar* tabs, QStackedWidget* stack, const QString& caption, const QStringList& headers,
                            int recordList);
    // The "Time" tab.
    void addTimeTab(QTabBar* tabs, QStackedWidget* stack, const QString& groupTitle);
    // The Finish page with the duration and delay groups.
    QWidget* makeEntryFinishPage(const QString& text);

    // Empties every list, the operator, the name and the counts; fills the zone list and the
    // walked lists; new-entry mode. False when the network has no panel.
    bool fillEntryLists(TNetwork& network, const CEWalkRules& rules, int zoneList);
    // Ticks the state's keys, sets operator and schedule, and remembers the state for Finish.
    void loadEntryState(const CEEntryState& state, const std::string& name);
    // The state the controls show, loaded keys kept in their stored order.
    CEEntryState stateFromControls() const;

    int16_t operatorCode() const;
    CEOperatorChoice operatorChoice() const;
    void setOperatorCode(int16_t code);
    int32_t tickedCount(int from, int to) const;
    int32_t startDayInput() const { return m_schedule.StartDay != CEDayOff ? 1 : 0; }
    QTabBar* pageTabs(int page) const { return innerTabs(page); }
    virtual void operatorClicked();
    // The state fields beyond lists, operator and schedule (test mode's options).
    virtual void loadExtras(const CEEntryState&) {}
    virtual void saveExtras(CEEntryState&) const {}

    CEEntryState m_loaded;
    CESchedule m_schedule;
    bool m_loading = false;
    // The operator stays from one use to the next (groups, mode changes): neither the fill
    // nor an unknown stored operator changes it.
    bool m_keepOperator = false;

private:
    void syncSchedule();
    std::vector<CECheckList*> m_lists;
    std::map<const QTabBar*, std::vector<CECheckList*>> m_tabLists; // by tab index; nullptr for other tabs
    QButtonGroup* m_operators = nullptr;
    std::vector<std::pair<QRadioButton*, int16_t>> m_operatorCodes;
    std::optional<KindFilter> m_filter;
    CECheckList* filterList() const;
};

} // namespace corvex
