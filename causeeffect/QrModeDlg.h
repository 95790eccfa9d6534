#pragma once
// The sensor range dialog: one sensor, or a range of addresses starting at it, with the day
// and night modes (and sensitivities for sensors with named modes) a mode change applies.
// It changes no model data; the caller reads the choices back after OK.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace corvex {

class TfrmModeDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModeDlg(QWidget* parent = nullptr);

    // Prepares the dialog for one sensor. Values are hundredths; candidates are the end
    // addresses offered (none leaves the list empty).
    void SetupModeDialog(const QString& nodeText, int32_t loopNumber, int32_t startAddress, int32_t endAddress,
                         bool range, bool numbered, int32_t dayMode, int32_t dayValue, int32_t nightMode,
                         int32_t nightValue, const std::optional<std::vector<std::string>>& candidates);

    bool IsNumbered() const;
    int32_t DayMode() const;
    int32_t NightMode() const;
    // Hundredths, rounded; 0 with numbered modes or an empty box.
    int32_t DayValue() const;
    int32_t NightValue() const;
    // The selected end address; 0 when none.
    int32_t EndAddress() const;

    void chkRangeClick();
    void cmbDayChange();
    void cmbNightChange();
    void cmdokClick();

    QLabel* lblnode = nullptr;
    QLabel* lblloop = nullptr;
    QLabel* lblstart = nullptr;
    QCheckBox* chkRange = nullptr;
    QComboBox* cmbRange = nullptr;
    QWidget* pnlrange = nullptr;
    QComboBox* cmbDay = nullptr;
    QLineEdit* txtDay = nullptr;
    QComboBox* cmbNight = nullptr;
    QLineEdit* txtNight = nullptr;
    QWidget* pnlRQRK = nullptr;
    QWidget* pnlLimits = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdcancel1 = nullptr;

private:
    void fillModes(QComboBox* box, int32_t code);
    bool m_numbered = false;
};

} // namespace corvex
