#pragma once
// The site dialog: the site name and the dial-in time-out of the project. The edit
// dispatcher fills it, shows it modally and reads it back after OK.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace corvex {

class TfrmEditSite : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditSite(QWidget* parent = nullptr);

    // Puts the four time-out choices into cmbDialTimeout.
    void FormCreate();
    // The edited project is a single-panel project: its header names it "Site Details".
    void SetSinglePanelProject(bool single) { m_singlePanel = single; }
    // The header names a single-panel site "Site Details".
    void FormShow();
    // OK only with a site name; an empty name closes the dialog as Cancel.
    void cmdOKClick();

    QLabel* lblHeader = nullptr;
    QLineEdit* txtName = nullptr;
    QWidget* pnldial = nullptr;
    QComboBox* cmbDialTimeout = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();

    bool m_singlePanel = false;
};

} // namespace corvex
