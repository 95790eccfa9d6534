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
struct FlashCount;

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
    // no close event). While a flash runs, Escape and the close box stop it where that is safe
    // (nothing of the firmware sent yet: it ends within a step of its wait); once the firmware
    // goes out they leave it running and say so, with the time left.
    void done(int result) override;

    // What the flash tells the window: the firmware started going out, and how much the panel
    // has taken. The time left is reckoned from the pace so far, on the pump's clock.
    void FlashImageStarted();
    void FlashBlocksAccepted(const FlashCount& count);
    // Whether the user asked the flash to stop.
    bool FlashStopAsked() const { return m_stopAsked; }
    // The time the flash is expected to take yet ("4 min 10 s"); empty until the panel has
    // taken a block.
    QString FlashTimeLeft() const;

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
    // The time left while the firmware goes out.
    QLabel* lblTimeLeft = nullptr;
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
    // Escape or the close box while a flash runs: a stop where it is safe, else the reason the
    // flash runs on.
    void stopAskedWhileFlashing();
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
    bool m_stopAsked = false;
    bool m_imageStarted = false;
    // When the last block was accepted, and the time the blocks took by kind (full, erased).
    int64_t m_lastAcceptedMs = 0;
    int64_t m_fullMs = 0;
    int64_t m_erasedMs = 0;
    int64_t m_msLeft = -1;
};

} // namespace corvex
