#pragma once
// The search window of a network scan: the address being asked, the attempt, the panels
// found so far and "Stop Search". It stays enabled while the connection window is disabled,
// stays on top and has no border icons; Escape and closing it are Stop Search, since hiding
// it would leave the scan running with no way to stop it. It takes the focus when it shows, on
// Stop Search, which Return presses too, and whose description tells the address asked and the
// time left.

#include <QDialog>

#include "widgets/WaitStop.h"

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

namespace corvex {

// "Waiting for the answer: 7 s left" in `label`, for a wait ending at endMs, now nowMs (the
// pump's clock); `shown` keeps the seconds last shown so that the label changes once a second.
// A count for the eye: a scan of empty addresses waits at every one of them, and a screen
// reader told of each second would be flooded; it hears the address and the attempts.
void ShowWaitLeft(QLabel& label, int64_t endMs, int64_t nowMs, int64_t& shown);

class TfrmNetFnd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNetFnd(QWidget* parent = nullptr);

    void SetSearchAddress(int32_t address);
    // "Address 2 of 3, at most 40 s left if no more panels answer": where the scan stands among
    // the addresses it asks and the longest the rest can take while no further panel answers.
    void SetSearchProgress(int32_t position, int32_t count, int64_t mostMsLeft);
    // One entry per panel found ("%.2d"), focused and scrolled into view.
    void AddFoundPanel(int32_t address);
    // "Retrying 2 of 12" from the second attempt of a query on; nothing for the first.
    void SetAttempt(int32_t attempt, int32_t attempts);
    // The wait for the panel's answer as it runs: "Waiting for the answer: 7 s left", counted
    // down at each pass of the wait (nowMs on the pump's clock), so that the window never
    // stands still while a panel keeps silent, however many attempts a query makes.
    void WaitStarted(int64_t timeoutMs, int64_t nowMs);
    void WaitPass(int64_t nowMs);
    void FormShow();
    void FormHide();
    // Raises the window, takes the activation and gives Stop Search the focus: as it shows, and
    // whenever the connection window under it is activated during the scan (a window manager
    // activates that window as it maps it, after the search window has shown).
    void TakeTheKeys();
    void cmdStopClick();

    // Set by "Stop Search" and the connection window's Close; cleared when the window shows.
    bool StopRequested = false;
    bool SkipRequested = false;

    QLabel* lblPanel = nullptr;
    QLabel* lblAttempt = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblWait = nullptr;
    QListWidget* lstFound = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdSkip = nullptr;

    // Escape: Stop Search; the window stays until the scan has ended.
    void reject() override;
    void setVisible(bool visible) override;

protected:
    // Return: Stop Search.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    void tellWhereTheScanStands(bool announce);
    void showWaitLeft(int64_t nowMs);

    int64_t m_waitEndMs = 0;
    int64_t m_waitSecondsShown = -1;
};

} // namespace corvex
