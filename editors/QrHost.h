#pragma once
// The base-sounder host picker: the loop devices that may carry a new base sounder, one row
// each, ticked by the user. The caller fills it, shows it modally and reads the ticked rows.

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class TfrmHost : public QDialog {
    Q_OBJECT
public:
    // The key ("D" + device record) a row carries.
    static constexpr int KeyRole = Qt::UserRole;

    explicit TfrmHost(QWidget* parent = nullptr);

    // The kind of the project the hosts are of: a Zephra project takes hosts up to a lower
    // address.
    void SetZephraProject(bool zephra) { m_zephraProject = zephra; }
    void ClearCandidates();
    // Adds the host's row unless the base sounder cannot go on it; then updates OK.
    void AddCandidate(int32_t sounderType, int32_t hostType, int32_t deviceRecord, const std::string& location,
                      const std::string& typeName, int32_t zone, int32_t address);
    int32_t GetCheckedCount() const;
    // n counts the ticked rows from 1 in list order; -1 when there is no n-th ticked row or its
    // text is not a number.
    int32_t GetCheckedAddress(int32_t n) const;
    int32_t GetCheckedZone(int32_t n) const;
    int32_t GetCheckedDeviceId(int32_t n) const;

    void lsvSensorsClick(QTreeWidgetItem* item);
    void lsvSensorsColumnClick(int column);
    void cmdSelAllClick();
    void FormShow();
    int SortColumn() const { return m_sortColumn; }

    QLabel* lblTitle = nullptr;
    QTreeWidget* lsvSensors = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSelAll = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void updateOk();

    bool m_zephraProject = false;
    QTreeWidgetItem* checkedRow(int32_t n) const;

    int m_sortColumn = 0;
};

} // namespace corvex
