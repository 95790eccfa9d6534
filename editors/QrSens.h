#pragma once
// The sensitivity manager: sets the day and night sensitivities (and modes) of every sensor
// of one family on the chosen loops or devices. Values are written when "Set Sensitivity"
// is pressed. The rules live in SensManager.

#include "editors/SensManager.h"
#include "widgets/NavigatorImages.h"

#include <QDialog>
#include <QVariant>

#include <cstdint>

class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class RadioGroup;
class TNetwork;

class TfrmSens : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSens(QWidget* parent = nullptr);

    void SetNetwork(TNetwork* network);
    void FormShow();
    void cmbTypeChange();
    void cmbDayChange();
    void cmbNightChange();
    void radSelectClick();
    void cmdSetClick();
    // "Close": the values were written when set.
    void cmdOKClick();
    // Whether a row's tick may change: never a panel row, nor a loop row when devices are chosen.
    bool lsvOptionsChanging(const QTreeWidgetItem* row) const;

    QTreeWidget* lsvOptions = nullptr;
    RadioGroup* radSelect = nullptr;
    QComboBox* cmbType = nullptr;
    QLineEdit* txtDay = nullptr;
    QLineEdit* txtNight = nullptr;
    QComboBox* cmbDay = nullptr;
    QComboBox* cmbNight = nullptr;
    QComboBox* cmdmultiAuDay = nullptr;
    QComboBox* cmdmultiAuNight = nullptr;
    QLabel* lblmax = nullptr;
    QLabel* lblmin = nullptr;
    QWidget* pnlSecondRange = nullptr;
    QLabel* lblrefresh = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    // The sensor settings: type, day and night values and modes, the range, Set.
    QGroupBox* buildSettingsGroup();
    void resetModeLists();
    // The typed day and night values checked as Set needs them: false, with the box named
    // with its range and focused, for one that is no number of its range.
    bool typedValuesTaken(SensFamily family);
    // What a row whose tick may not change shows: nothing, or an unticked box.
    QVariant fixedCheckState(const QTreeWidgetItem* row) const;
    QTreeWidgetItem* addRow(QTreeWidgetItem* parent, const QString& caption, int32_t image, const QString& key,
                            bool checked);

    TNetwork* m_network = nullptr;
    NavigatorImageList m_images;
};

} // namespace corvex
