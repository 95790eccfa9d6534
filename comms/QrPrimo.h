#pragma once
// The single-panel transfer window: retrieves a single panel's configuration into the project
// and sends the project to the panel over the single panel's line protocol, on a serial port
// of its own; its monitor tab shows what arrives on the port.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QWidget;

namespace corvex {

class TNetwork;

class TfrmPrimo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrimo(QWidget* parent = nullptr);
    ~TfrmPrimo() override;

    void SetComDevices(const std::array<std::string, 8>& devices) { m_comDevices = devices; }
    // Another port or clock in place of the window's own (tests); null gives the own back.
    void UsePort(SerialPort* port);
    void UseClock(Clock* clock) { m_clock = clock ? clock : &m_steady; }
    // Called when an automatic send has ended, however it ended: the program ends then.
    void SetAutomaticEnd(std::function<void()> end) { m_automaticEnd = std::move(end); }

    // port: the options' COM index 0..7, or with automatic set the COM number itself.
    void Prepare(TNetwork* network, int32_t port, bool automatic);

    void FormCreate();
    void FormShow();
    void cmdretireveClick();
    void cmdSendClick();
    void cmdcloseClick();
    void FormClose();
    // Escape and every other end of the window: the monitor stops and the port is given back
    // (QDialog::done sends no close event).
    void done(int result) override;
    void cmdStartMonitorClick();
    void TimerMonitorTimer();
    void cmdClearClick();
    void cmdSavemonitorClick();
    void cmdFont2Click();
    void pgcmainChange();

    bool OpenPort();
    void ClosePort();
    bool RetrieveConfiguration();
    bool SendConfiguration();

    const std::string& ErrorText() const { return m_error; }
    bool Monitoring() const { return m_monitoring; }
    int32_t ComNumber() const { return m_comNumber; }
    int32_t RetryDelay() const { return m_retryDelay; }

    QTabWidget* pgcmain = nullptr;
    QPushButton* cmdretireve = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdclose = nullptr;
    QWidget* pnlRetrieve = nullptr;
    QWidget* pnlSend = nullptr;
    QProgressBar* ProgRetrv = nullptr;
    QProgressBar* ProgSend = nullptr;
    QTextEdit* txtcom = nullptr;
    QPushButton* cmdStartMonitor = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdSavemonitor = nullptr;
    QPushButton* cmdFont2 = nullptr;
    QTimer* TimerMonitor = nullptr;
    QTextEdit* txtHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    bool projectHasPanel() const;
    void enableButtons();
    void enableButtons(QPushButton* pressed);
    void resetProgress();
    SerialPort& port() { return *m_port; }

    std::unique_ptr<SerialPort> m_ownPort;
    SerialPort* m_port = nullptr;
    SteadyClock m_steady;
    Clock* m_clock = &m_steady;
    std::array<std::string, 8> m_comDevices;
    TNetwork* m_network = nullptr;
    int32_t m_comNumber = 1;
    bool m_automatic = false;
    int32_t m_retryDelay = 0;
    bool m_monitoring = false;
    std::string m_error;
    bool m_corruption = false;
    std::function<void()> m_automaticEnd;
};

} // namespace corvex
