#pragma once
// The chooser of a panel (or, on its address page, of a destination address). The caller
// fills it, shows it modally and reads the choice back.

#include <QDialog>

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace corvex {

class TNetwork;

class TfrmSelNode : public QDialog {
    Q_OBJECT
public:
    // The item key a row carries.
    static constexpr int KeyRole = Qt::UserRole;

    explicit TfrmSelNode(QWidget* parent = nullptr);

    // One row per live panel in table order; display-only panels (protocol 'L') only when
    // includeDisplayOnly. Hides the address page. False when the network has no panel.
    bool FillPanels(TNetwork& network, bool includeDisplayOnly);
    // Selects the row of that panel record (the first row when none has it), so OK goes on at
    // once with the panel the user is working on.
    void SelectPanel(int64_t record);
    // The record number in the selected row's key; -1 when no row is selected.
    int64_t SelectedId() const;
    // Shows the destination address page with these rows, the first one selected.
    // The address page: rows to choose from, for the item named by subject (none: unnamed).
    void FillAddresses(const QStringList& rows, const QString& subject = QString());
    // The selected address row's text; empty when none.
    QString SelectedAddress() const;

    void cmdokClick();

    QLabel* lblPanels = nullptr;
    QListWidget* ListView = nullptr;
    QWidget* pnlAddress = nullptr;
    QLabel* lblAddress = nullptr;
    // A one-column tree without a heading, not a list: a screen reader reading the window's text
    // as it opens, and again at each focus change, passes over a tree's rows but asks every item
    // of a list for its role and state, and a loop's hundred and more free addresses held its
    // words for a second and more.
    QTreeWidget* lstAddress = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdcancel = nullptr;

private:
    void buildUi();
    bool addressMode() const;
};

} // namespace corvex
