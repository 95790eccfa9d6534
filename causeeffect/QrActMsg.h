#pragma once
// The action-messages dialog: the ten user texts in a list, edited one at a time in a
// 15-character box and kept by "Save"; OK hands the rows back to the caller.

#include <QDialog>

#include <cstdint>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvex {

class TfrmActMsg final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmActMsg(QWidget* parent = nullptr);

    void Clear();
    // Texts are stored 8-bit texts.
    void AddMessage(const std::string& text);
    int32_t MessageCount() const;
    // The row's text when index is a row; otherwise text is left as it was.
    void GetMessage(int32_t index, std::string& text) const;

    void cmdEditMsgClick();
    void lstActMsgDblClick() { cmdEditMsgClick(); }
    void cmdSaveMsgClick();
    void FormShow();
    void FormActivate();

    int32_t EditIndex = -1;
    QListWidget* lstActMsg = nullptr;
    QPushButton* cmdEditMsg = nullptr;
    QLineEdit* txtEditMsg = nullptr;
    QPushButton* cmdSaveMsg = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
};

} // namespace corvex
