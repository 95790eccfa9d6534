#pragma once
// The progress window of scans and transfers: panel address, direction, a message line,
// the transfer bar, the reply time-out bar with the time left of a reply that is slow to come,
// the packet light and Cancel. Escape and the window's close are Cancel: hidden alone, it would
// leave the wait running with nothing on the screen to stop it.

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace corvex {

class TfrmTrans : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrans(QWidget* parent = nullptr);

    void SetPanelAddress(int32_t address);
    // The panel picture goes right when to is "Panel", left otherwise.
    void SetDirection(const QString& from, const QString& to);
    void SetMessage(const QString& text);
    // The attempt of the step that runs: "Retrying 3 of 10" from the second one on, nothing
    // for the first.
    void SetAttempt(int32_t attempt, int32_t attempts);
    void ResetProgress(int32_t maximum);
    // Advances the transfer bar while it is below its maximum.
    void StepProgress();
    void FormShow();
    void FormHide();
    // Cancel: what the connection window does (end the wait, enable itself).
    void BitBtn1Click();
    void SetCancelHandler(std::function<void()> handler) { m_cancel = std::move(handler); }
    // The packet light: on for a moment when a packet arrived.
    void PacketSeen();
    void tmrshowpktTimer();
    // The time-out bar of a reply wait, and once the reply is slow to come (a pass of the wait
    // went by without it) "Waiting for the answer: 7 s left", counted down on the pump's clock
    // (nowMs) so that the window never stands still while a panel keeps silent.
    void WaitStarted(int32_t timeoutMs, int64_t nowMs);
    void WaitPass(int64_t nowMs);
    // Escape: Cancel.
    void reject() override;
    bool PanelOnRight() const { return m_panelRight; }

    QLabel* lblAddr = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QLabel* lblTransfer = nullptr;
    QLabel* lblAttempt = nullptr;
    QLabel* lblWait = nullptr;
    QProgressBar* pgbCurrentTrans = nullptr;
    QProgressBar* progtimeout = nullptr;
    QLabel* shpon = nullptr;
    QLabel* imgLeft = nullptr;
    QLabel* imgRight = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTimer* tmrshowpkt = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The title bar's close: Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void showWaitLeft(int64_t nowMs);
    std::function<void()> m_cancel;
    bool m_panelRight = true;
    int64_t m_waitEndMs = 0;
    int64_t m_waitSecondsShown = -1;
};

} // namespace corvex
