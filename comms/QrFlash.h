#pragma once
// The flash window: sends a firmware image to one panel's display card through the download
// lead, over a serial port of its own.

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataTriggers.h"
#include "platform/SerialPort.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QAction;

namespace corvex {

class RadioGroup;

class TfrmFlash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFlash(QWidget* parent = nullptr);
    ~TfrmFlash() override;

    // The serial device each COM choice stands for (COM1 first); each button names its device
    // in its tooltip and to a screen reader.
    void SetComDevices(const std::array<std::string, 8>& devices);
    // Another port in place of the window's own (tests); null gives the own one back.
    void UsePort(SerialPort* port);

    void FormCreate();
    void FormShow();
    void FormActivate();
    void radCommClick();
    void radBaudClick();
    void cmdGetBINClick();
    void cmdopenClick() { cmdGetBINClick(); }
    void cmdFlashClick();
    void Exit1Click();
    void FormClose();
    // Escape and every other end of the window: the port is given back (QDialog::done sends
    // no close event); refused while a flash runs.
    void done(int result) override;

    bool OpenPort(int32_t number);
    void SetPort(const std::string& baudText);
    void PortTriggerData(int32_t handle);
    void ResetControls();
    void FlashFile(const std::string& fileName);

    bool Flashing() const { return m_flashing; }
    const std::string& ChosenFile() const { return m_fileName; }

    RadioGroup* radComm = nullptr;
    RadioGroup* radBaud = nullptr;
    QLineEdit* txtBin = nullptr;
    QPushButton* cmdopen = nullptr;
    QPushButton* cmdFlash = nullptr;
    QLabel* lblopen = nullptr;
    QLabel* lblmsgbx = nullptr;
    QProgressBar* pbTotal = nullptr;
    QProgressBar* pbSegment = nullptr;
    QTextEdit* txtDefault = nullptr;
    QTextEdit* txt = nullptr;
    QTextEdit* txtZarvonVireo = nullptr;
    QMenuBar* mnuMain = nullptr;
    QAction* cmdGetBIN = nullptr;
    QAction* Exit1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void portDataArrived();
    // The port shown as open or closed; a port that would not open says why under the label.
    void showPortState(bool open);
    SerialPort& port() { return *m_port; }

    std::unique_ptr<SerialPort> m_ownPort;
    SerialPort* m_port = nullptr;
    std::array<std::string, 8> m_comDevices;
    int32_t m_comNumber = 0; // 1..8, 0 none chosen yet
    std::string m_fileName;
    std::vector<uint8_t> m_image;
    DataTriggers m_triggers;
    int32_t m_vmon = 0;
    int32_t m_vmulti = 0;
    bool m_flashing = false;
};

} // namespace corvex
