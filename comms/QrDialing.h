#pragma once
// The modem dialer ("Dialing..."): the number to dial, the panels with a modem (a session
// over the project's panels) or the phone book (the dial-up-only program), the modem's status
// and the Dial and Cancel buttons. The connection window shows it while the modem link opens
// and closes it when the modems connect.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QVBoxLayout;

namespace corvex {

class TfrmPC;

class TfrmDialer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialer(TfrmPC& pc, QWidget* parent = nullptr);

    // The phone book's settings store (the main window's); not owned.
    void SetStore(SettingsStore* store) { m_store = store; }
    // Run by Cancel before the hang-up: the main window stops refreshing and, in the
    // dial-up-only program, stops dialling.
    std::function<void()> OnCancelled;

    void FormShow();
    void FormClose();
    void cmdDialClick();
    void cmdCancelClick();
    void cmdSaveClick();
    void mnuDelClick();
    void lstvwModemSelectItem();
    // Digits and Backspace pass, Enter dials, any other character key types a blank; true
    // when the key was taken.
    bool txtNewnumKeyPress(QKeyEvent* key);
    void txtNewnumChange();
    void Timer1Timer();
    void LoadPhoneBook();
    void SavePhoneBook();
    void ShowPhoneBook();
    // The panel list of a session over the project's panels (hidden: free dialling).
    void SetModemListShown(bool shown);
    // The program runs dial-up only (its project's settings say so): the number is typed.
    void SetDialUpOnly(bool on) { m_dialUpOnly = on; }
    bool ModemListShown() const { return m_listShown; }

    // The phone book as read and edited (numbers with their names, by position).
    std::vector<PhoneBookEntry> PhoneBook;
    bool PhoneBookLoaded = false;
    int32_t DotCount = 0;

    QLineEdit* txtNewnum = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lstvwModem = nullptr;
    QLabel* lblnum = nullptr;
    QLabel* lblstatus = nullptr;
    QLabel* lbldialing = nullptr;
    QLabel* lbldots = nullptr;
    QPushButton* cmdDial = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* pmnuModem = nullptr;
    QAction* mnuDel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buildUi();
    void buildHeader(QVBoxLayout* layout);
    void buildNumberGroup(QVBoxLayout* layout);
    void buildStatusRows(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);
    void buildCommands();
    QString selectedNumber() const;

    TfrmPC& m_pc;
    bool m_dialUpOnly = false;
    SettingsStore* m_store = nullptr;
    bool m_listShown = true;
};

} // namespace corvex
