#pragma once
// The frame every cause-and-effect wizard is built on: a row of pages whose tabs are never
// shown, the bottom bar with the running totals and "< Back" / "Next >" / "Cancel", the
// check-box lists whose rows carry keys, the name box of the last page, and the state the
// callers set before showing it (project totals, record number, new-entry mode).
//
// How a wizard uses it:
// - In its constructor it builds its pages and hands each to addPage(), the last one being
//   the page built by makeFinishPage() (which holds the name box `cmbLocation`; the wizard
//   adds its own groups to the layout that call returns). A page with inner item tabs
//   registers them with setInnerTabs() so that ShowPage() can select one.
// - It implements Finish() (writes the record, usually through finishRecord(); true closes
//   the window with OK) and the count of the current page against its limits, which sets
//   the buttons: causeCount() and effectCount() under the frame's UpdateTotals(), or an
//   UpdateTotals() of its own. The frame calls UpdateTotals() after every page move and
//   name edit; the wizard calls it after every tick, choice and list change
//   (CECheckList::ticksChanged is the usual trigger). The frame also holds the pieces the
//   wizards share: the schedule controls, the totals, the panel highlight and check-all.
// - countAgainst() runs one page's count through CountAgainstLimits and shows its limit
//   message; setCausePageButtons() / setEffectPageButtons() / setFinishPageButtons() set
//   the bar the way every wizard does.
// - Its modal showing goes through ShowModal; its messages through the prompt service.
//
// The frame never writes to the model itself.

#include <QDialog>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "causeeffect/ActionWizardRules.h"
#include "causeeffect/CEWizardRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace corvex {

class TimeOfDayEdit;

class SpinEdit;

class TNetwork;
struct CESchedule;

// The wizards' page buttons, each with its letter (Alt+B, Alt+N, Alt+F), so a listener moves
// through a wizard by keys alone.
inline constexpr const char* WizardBackCaption = "< &Back";
inline constexpr const char* WizardNextCaption = "&Next >";
inline constexpr const char* WizardFinishCaption = "&Finish";

// The one header of the loop lists' fixed-layout caption column.
inline constexpr const char* LoopColumnText = "Panel        |   Loop       |   Address  |   Zone";

// A check-box report list: column 0 checkable, the row's key in Qt::UserRole, several rows
// selectable (one for single-choice lists), no sorting by header. Bulk changes (filling,
// ticking by keys, check all) are made with the list's signals quiet and announce one
// ticksChanged; a user's tick of one row announces one too.
class CECheckList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    CECheckList(const QStringList& headers, bool multiSelect, QWidget* parent = nullptr);

    // Replaces every row (stored texts; the first cell is the caption).
    void SetRows(const std::vector<CEListRow>& rows);
    void ClearRows();
    int RowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* RowOfKey(int32_t key) const;
    static int32_t KeyOf(const QTreeWidgetItem* row);

    // Ticks the rows of these keys (keys without a row are ignored); the number ticked.
    int TickKeys(const std::vector<int32_t>& keys);
    // Ticks or unticks every row that `which` accepts (every row when it is empty).
    void SetAllTicked(bool ticked, const std::function<bool(const QTreeWidgetItem*)>& which = {});
    // Inverts the ticks of the selected rows.
    void InvertSelected();
    std::vector<int32_t> TickedKeys() const;
    std::vector<QTreeWidgetItem*> TickedRows() const;
    int TickedCount() const;
    // Rows without check boxes (a zone range replaces the zone list) and back.
    void SetCheckBoxesShown(bool shown);
    bool CheckBoxesShown() const { return m_checkBoxes; }

signals:
    void ticksChanged();
    // A row's tick changed by the user (not by a bulk change).
    void rowTicked(QTreeWidgetItem* row, bool ticked);

protected:
    void showEvent(QShowEvent* event) override;
    // An empty list has no row to show the focus on: it marks the focus round its inside.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Widens each shown column to its title and its cells' text (a column is never narrowed):
    // "Address" and the device types read whole whatever width a wizard first gave them.
    void fitColumns();

    std::unordered_map<int32_t, QTreeWidgetItem*> m_rowOfKey;
    bool m_checkBoxes = true;
};

class TfrmCEWizard : public QDialog {
    Q_OBJECT
public:
    // ---- State the callers set and read ---------------------------------------------------
    TNetwork* Network = nullptr;
    int32_t RecordNo = -1;
    bool NewEntry = true;
    bool ListsReady = false;
    int32_t ProjectInputTotal = 0;
    int32_t ProjectOutputTotal = 0;
    int32_t OwnInputCount = 0;
    int32_t OwnOutputCount = 0;
    int32_t PageInputs = 0;
    int32_t PageOutputs = 0;

    // Replaces the name box's drop-down items (the network's recent texts).
    void SetNameList(const std::vector<std::string>& names);
    // Makes page current when 0 <= page < PageCount(); selects the inner tab when the page
    // has that tab. On a page after the first "< Back" is enabled.
    void ShowPage(int page, int tab = -1);
    int32_t RecordNumber() const { return RecordNo; }
    // The project's totals, handed over before the window is shown.
    void SetProjectTotals(int32_t inputs, int32_t outputs);
    int PageCount() const;
    int CurrentPage() const;

    // The count of the current page: sets the totals and the buttons. By default nothing
    // until the lists are ready, then causeCount() on the first page, effectCount() on the
    // second and the Finish buttons after them.
    virtual void UpdateTotals();

    // Bar handlers, and the name box's edit.
    virtual void cmdNextClick();
    virtual void cmdBackClick();
    void cmbLocationChange() { UpdateTotals(); }

    QWidget* pnlWizButtons = nullptr;
    QLabel* lblTotalInlbl = nullptr;
    QLabel* lbltotalOutlbl = nullptr;
    QLabel* lbltotalin = nullptr;
    QLabel* lbltotalout = nullptr;
    // Over a grey Next: what the page still needs (hidden while Next goes on, its room kept); a
    // Tab stop between the page and the buttons while it shows.
    QLabel* lblNextNeeds = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStackedWidget* pgcCEWiz = nullptr;
    QComboBox* cmbLocation = nullptr;

    // The schedule's controls, for the wizards that have them (see makeStartTimeGroup and
    // addDurationDelayGroups): the start day and time, the duration and the delay.
    QComboBox* cmbstartday = nullptr;
    TimeOfDayEdit* dtpCause = nullptr;
    QGroupBox* grpDuration = nullptr;
    SpinEdit* cmbDurHr = nullptr;
    SpinEdit* cmbDurMin = nullptr;
    QGroupBox* grpDelay = nullptr;
    SpinEdit* cmbDelayHr = nullptr;
    SpinEdit* cmbDelayMin = nullptr;

protected:
    // A running total beside its limit, as the totals labels show it ("12 / 2000").
    static QString TotalOfLimit(int32_t limit, int32_t total) { return QStringLiteral("%1 / %2").arg(total).arg(limit); }
    // The wizard opens on the first control of its page, never on Cancel, so a first Space or
    // Enter does not throw the entry away.
    void showEvent(QShowEvent* event) override;
    void focusFirstOnPage();
    // Turns to the page and takes the keyboard into it: the name on the last page, else the
    // page's first control, never whatever follows a Next the new page greys.
    void turnToPage(int page);

    // What finishRecord needs of the kind's table.
    struct RecordWriter {
        std::string Kind;                                              // "action", "disablement"
        QString NotSavedText;                                          // when appending fails
        std::function<std::optional<int32_t>(const std::string&)> Add; // appends a new entry: its number
        std::function<std::string(int32_t)> NameOf;                    // a live entry's stored name
        std::function<bool(const std::string& name, int32_t own)> NameTaken; // own -1: any
        // Reads live entry `record`, fills a copy of it from the controls, names it and
        // stores it whole; false (nothing stored) when it is not a live entry or the write
        // failed.
        std::function<bool(int32_t record, const std::string& name)> Write;
        std::function<void(int32_t)> Delete;
    };

    TfrmCEWizard(const QString& caption, QWidget* parent);

    // Appends a page; the last page added is the Finish page.
    void addPage(QWidget* page);
    // The Finish page with its texts and the name box; `extras` takes the wizard's groups.
    QWidget* makeFinishPage(QVBoxLayout*& extras);
    // A page header: the instruction line over the page title; the page (parent) is named by
    // the title for a reader, the instruction its description.
    static QWidget* makePageHeader(const QString& instruction, const QString& title, QWidget* parent);
    void setInnerTabs(int page, QTabBar* tabs);
    QTabBar* innerTabs(int page) const;

    // Writes the entry (the Finish button). True closes the window with OK.
    virtual bool Finish() = 0;
    // The counts of the first and second page, for the default UpdateTotals.
    virtual void causeCount() {}
    virtual void effectCount() {}

    // The Finish protocol: a new entry is appended first (the window closes when that
    // fails), an edited one renamed uniquely; then the record is written. A failed write
    // takes the new entry back, or reads the edited one again, and changes nothing.
    bool finishRecord(const RecordWriter& table);

    // The "Day of Week" and start-time group (cmbstartday, dtpCause); `startLabel` is the
    // label before the time.
    QGroupBox* makeStartTimeGroup(QWidget* parent, const QString& title, QLabel*& startLabel);
    // The duration and delay groups of the Finish page, added to `extras`.
    void addDurationDelayGroups(QWidget* page, QVBoxLayout* extras);
    // Shows the schedule in those of its controls the wizard has (a value out of a control's
    // range as none or 0). The start day's change is not announced; the others' are.
    void showSchedule(const CESchedule& schedule);

    // The totals of the bar as a showing starts: a single panel counts everything as inputs.
    void showProjectTotals(bool singlePanel);
    // The inputs total after a passed count of the cause page.
    void showCauseTotal(int32_t pageTotal, int32_t project);
    // What a loaded entry adds to the project's totals (a single panel counts it all as inputs).
    void setOwnCounts(int32_t inputs, int32_t outputs);
    // A panel asking for a choice takes the tooltip colour; the usual colour when answered.
    static void setPanelHighlight(QWidget* panel, bool highlighted);
    // Ticks or unticks the rows of `list` that `which` accepts, under the wait cursor.
    static void tickAll(CECheckList* list, bool ticked, const std::function<bool(const QTreeWidgetItem*)>& which = {});

    // Runs one page's count: shows the limit message of a failed step and disables "Next >".
    // The project step is tested only while the window is shown.
    CECountResult countAgainst(int32_t fixed, const std::vector<CECountStep>& steps,
                               const std::optional<CECountStep>& projectStep);
    // missing: what the page still needs, shown beside Next while it is grey.
    void setCausePageButtons(bool nextEnabled, const std::string& missing = {});
    void setEffectPageButtons(bool nextEnabled, const std::string& missing = {});
    void showNextNeeds(bool nextEnabled, const std::string& missing);
    // As the window opens: a new entry's first page says from the start what Next needs
    // (nothing ticked yet, the operator as `choice`); any other opening shows no hint.
    void showOpeningNeeds(CEOperatorChoice choice);
    void setFinishPageButtons();
    // The name as typed (stored text, trimmed of nothing).
    std::string typedName() const;
    bool WindowShown() const { return !isHidden(); }
    // The kind of the project the wizard edits (a network of panels while it has none).
    bool SinglePanel() const;
    int32_t ProjectZoneCount() const;

private:
    void buildFrame(const QString& caption);

    std::vector<QTabBar*> m_innerTabs;
};

} // namespace corvex
