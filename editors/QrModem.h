#pragma once
// The modem dialog: the phone number of one panel's modem. The edit dispatcher fills it,
// shows it modally and stores the number after OK.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvex {

class TfrmModem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModem(QWidget* parent = nullptr);

    // Closes with OK only for a number of digits, commas and blanks; any other character
    // gives "Invalid Phone Number" and the dialog stays open with the text, so a number the
    // user meant to keep is never replaced by an empty one.
    void cmdOKClick();

    QLabel* lblHeader = nullptr;
    QGroupBox* grpPhone = nullptr;
    QLineEdit* txtPhone = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void buildUi();
};

} // namespace corvex
