#pragma once
// The search window of a network scan: the address being asked, the panels found so far
// and "Stop Search". It stays enabled while the connection window is disabled.

#include <QDialog>

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

namespace corvex {

class TfrmNetFnd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNetFnd(QWidget* parent = nullptr);

    void SetSearchAddress(int32_t address);
    // One entry per panel found ("%.2d"), focused and scrolled into view.
    void AddFoundPanel(int32_t address);
    void FormShow();
    void FormHide();
    void cmdStopClick();

    // Set by "Stop Search" and the connection window's Close; cleared when the window shows.
    bool StopRequested = false;
    bool SkipRequested = false;

    QLabel* lblPanel = nullptr;
    QListWidget* lstFound = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdSkip = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi();
};

} // namespace corvex
