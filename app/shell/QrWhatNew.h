#pragma once
// The what's-new window: the changes of this release, with a "Dont Show This Again" box that
// mirrors the WhatsNew setting (inverted).

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvex {

class TGPanel;

// The release notes the window shows.
QString WhatsNewText();

class TfrmWhatNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWhatNew(QWidget* parent = nullptr);

    // The WhatsNew setting: read when the window shows, written when it closes.
    bool WhatsNew = true;

    void FormCreate();
    void FormShow();
    void FormClose();

    TGPanel* pnlHeader = nullptr;
    TGPanel* pnlBottom = nullptr;
    QLabel* lblTitle = nullptr;
    QPlainTextEdit* memWhatsNew = nullptr;
    QCheckBox* chkDontShow = nullptr;
    QPushButton* cmdOK = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
};

} // namespace corvex
