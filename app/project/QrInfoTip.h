#pragma once
// The tip beside the start dialog's recent list: the summary of one project file and a
// button that moves that file to the trash. It closes itself after three seconds.

#include <QWidget>

#include <string>

class QPushButton;
class QTextEdit;
class QTimer;

namespace corvex {

class StartDialogHost;
class TGPanel;
class TfrmNew;

class TfrmInfoTip : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMs = 3000;
    static constexpr int Alpha = 210;

    // parent: the start dialog, so the tip takes clicks while that dialog is modal.
    explicit TfrmInfoTip(TfrmNew* startDialog, QWidget* parent = nullptr);

    void SetHost(StartDialogHost* host) { m_host = host; }
    // Shows text ("\r" line breaks) for the file path at the screen point.
    void ShowTip(const QString& text, const std::string& path, const QPoint& topLeft);

    void cmdDelClick();
    void tmrShowTimer();

    // The file the tip describes (the file system's bytes).
    std::string Path;
    QTextEdit* txt = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdFoc = nullptr;
    TGPanel* pnlStripe = nullptr;
    QTimer* tmrShow = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();

    TfrmNew* m_startDialog;
    StartDialogHost* m_host = nullptr;
};

} // namespace corvex
