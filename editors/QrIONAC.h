#pragma once
// The add I/O board dialog: the kind of board to add to a panel, its name and a free module
// address. The new-I/O-module command prepares it, shows it and creates the module from it.

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvex {

class TNetwork;

class TfrmNAC : public QDialog {
    Q_OBJECT
public:
    // The key ("H" + module type) a row carries.
    static constexpr int KeyRole = Qt::UserRole;

    explicit TfrmNAC(QWidget* parent = nullptr);

    // The panel the board is for: its modules' addresses are not offered; a Vireo panel
    // in a lite project is offered no board.
    void SetPanel(TNetwork* network, int32_t panel, bool vireoPanel, bool lite);
    void SetBoldFonts(bool bold) { m_bold = bold; }

    void SetDefaults();
    void SetListItemCount(int32_t moduleType);
    void RemoveAvailableAddress(int32_t address, int32_t moduleType);

    // What the command reads after OK: the name (stored bytes, at most 15), the address
    // (-1 when none is selected) and the module type of the selected row (-1 when none).
    std::string GetModuleName() const;
    int32_t GetAddress() const;
    int32_t GetModuleType() const;

    void FormActivate();
    void FormShow();
    void lstNACClick();
    void cmdOKClick();

    QListWidget* lstNAC = nullptr;
    QLineEdit* txtName = nullptr;
    QComboBox* cmbAddress = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();

    TNetwork* m_network = nullptr;
    int32_t m_panel = -1;
    bool m_vireoPanel = false;
    bool m_lite = false;
    bool m_bold = false;
};

} // namespace corvex
