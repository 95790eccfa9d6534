#pragma once
// The progress window: a message over a percentage bar, shown modelessly by long operations.
// Once it shows, the work takes its input at each step, and Escape or its close box stops the
// work there (WaitStop).

#include <QDialog>

#include <cstdint>

#include "widgets/WaitStop.h"

class QLabel;
class QProgressBar;

namespace corvex {

class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    // Work that ends within this time on the pump's clock is shown no window: a window that
    // comes and goes in a moment tells a screen reader a stream of steps it cannot say in time.
    static constexpr int64_t ShownAfterMs = 1000;
    // Starts a piece of work: the window stays hidden, and shows at the first message or step
    // once the work has lasted ShownAfterMs. EndWork hides it.
    void BeginWork();
    void EndWork();
    // Escape or the close box was given while the window showed: the work ends at this step,
    // leaving nothing of it behind.
    bool StopAsked() const { return m_stop.StopAsked(); }

    void SetMessage(const QString& text);
    // max 0 does nothing; max equal to min becomes min + 1; the position goes to min.
    void SetRange(int32_t max, int32_t min);
    void SetPosition(int32_t position);
    void StepIt();

    QLabel* lblMsg = nullptr;
    QProgressBar* pgbProgress = nullptr;

    // Escape: the work stops at its step.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
    void showIfDue();
    // A step of the work: once the window shows, its input is taken (when due).
    void takeInput();
    int64_t m_workStartMs = -1; // -1: no work begun by BeginWork
    WaitStop m_stop;
    void setProgress(int32_t position);
};

} // namespace corvex
