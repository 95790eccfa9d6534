#pragma once
// The loop manager: one loop's devices as a tree (a device with its further points) and the
// input and output attributes of many points set at once. Each press of "Set Device
// Attributes" writes the selected points. The rules live in LoopManager.

#include "editors/LoopManager.h"
#include "widgets/NavigatorImages.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvex {

class TNetwork;

class TfrmLoops : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoops(QWidget* parent = nullptr);

    void LoadLoop(TNetwork* network, int32_t loopRecord);
    void SetBoldFonts(bool bold);
    // Called once after every change of the project's modified state.
    void SetModifiedHook(std::function<void()> hook) { m_modified = std::move(hook); }

    // Handlers, public for the tests.
    void FormShow();
    void cmdLoopsChange();
    void TreeListCanNodeSelected(QTreeWidgetItem* row);
    void TreeListSelectedCountChange();
    void cmdSetAttribsClick();
    void chbAlertOutputClick();
    void cmdSelAllClick();
    // "Close": every write has been made already.
    void cmdCloseClick();

    QComboBox* cmdLoops = nullptr;
    QTreeWidget* TreeList = nullptr;
    QGroupBox* grpInput = nullptr;
    QGroupBox* grpOutput = nullptr;
    QCheckBox* chbByPass = nullptr;
    QCheckBox* chbPoll = nullptr;
    QCheckBox* chbDefRing = nullptr;
    QCheckBox* chbEvacuatable = nullptr;
    QCheckBox* chbAlertOutput = nullptr;
    QCheckBox* chbPreAlarmOutput = nullptr;
    QCheckBox* chbTechAlarmOutput = nullptr;
    QCheckBox* chbFaultOutput = nullptr;
    QCheckBox* chbSecurity = nullptr;
    QCheckBox* chbSilencable = nullptr;
    QComboBox* cmbStageOne = nullptr;
    QComboBox* cmbStageTwo = nullptr;
    QLabel* pnlAlert = nullptr;
    QPushButton* cmdSetAttribs = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void setOutputGroup(bool enabled);
    void setInputGroup(bool enabled);
    bool isAPanel() const { return m_protocol == 'A'; }
    void writeRowPoint(QTreeWidgetItem* row, const LoopAttributes& attributes);
    LoopAttributes shownAttributes() const;

    TNetwork* m_network = nullptr;
    char m_protocol = ' ';
    int32_t m_node = -1; // the panel of the loop shown
    bool m_selecting = false;
    std::function<void()> m_modified;
    NavigatorImageList m_images;
};

} // namespace corvex
