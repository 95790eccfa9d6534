#pragma once
// The information list dialog: a header text over read-only report lines, with Delete, Close
// and Cancel buttons that each caller shows or hides. Its Delete button continues a deletion
// that the caller prepared (an I/O module or a device) once the lines were read.

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvex {

class TfrmStrings : public QDialog {
    Q_OBJECT
public:
    // Which deletion Delete continues with.
    enum DeleteKind : uint8_t { DeleteIOModule = 0, DeleteDevice = 1 };

    // What Delete carries out; the main window sets these when those commands exist.
    struct DeleteActions {
        std::function<void()> RemoveDeviceFromAllCE;
        std::function<void()> DeleteSelectedIOModule;
        std::function<void()> DeleteSelectedDevice;
    };

    explicit TfrmStrings(QWidget* parent = nullptr);

    // Empties the lines and sets the header to "Information"; the proceed flag stays.
    void Clear();
    // Sets the header and re-arms the proceed flag.
    void SetMessage(const QString& text);
    void AddLine(const QString& text);
    void SetDeleteKind(uint8_t kind) { m_deleteKind = kind; }
    void SetProceed(uint8_t flag) { m_proceed = flag; }
    uint8_t DeleteKindValue() const { return m_deleteKind; }
    uint8_t Proceed() const { return m_proceed; }
    QStringList Lines() const;

    void SetDeleteActions(DeleteActions actions) { m_actions = std::move(actions); }
    // Run each time the dialog is shown: the device editor marks its device as used in cause
    // and effect when it is open.
    void SetShowHook(std::function<void()> hook) { m_showHook = std::move(hook); }

    void cmdRemoveClick();

    QLabel* lblMsg = nullptr;
    QPlainTextEdit* rtfStrings = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdcancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildUi();
    void FormShow();

    uint8_t m_deleteKind = DeleteIOModule;
    uint8_t m_proceed = 1;
    DeleteActions m_actions;
    std::function<void()> m_showHook;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace corvex
