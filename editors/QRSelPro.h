#pragma once
// The node type dialog: before a new panel is made the user picks what kind of node it is.
// The caller shows the group of choices that fits the project, shows the dialog modally and
// on OK reads the node-type letter back: 'H' a panel with Ostara loops, 'A' with Apollo
// loops, 'U' with Rorez loops, 'L' a display-only repeater, '0' a panel without loops.

#include <QDialog>

class QPushButton;

namespace corvex {

class RadioGroup;

class TfrmSelectProtocol : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectProtocol(QWidget* parent = nullptr);

    // Single-panel project: "Ostara Protocol" or "Apollo Protocol" only.
    void ShowLoopProtocols();
    // A Zephra project: the Rorez node types only.
    void ShowRorezNodeTypes();
    // Any other network: the two loop protocols and the two repeaters.
    void showNetworkNodeTypes();

    // The letter of the chosen item of each group: radLoopProto 'H' or 'A'; radZephra 'U',
    // '0' or 'L'; radProtocol 'H', 'A', '0' or 'L'. '0' when nothing is chosen.
    char GetLoopProtocol() const;
    char GetChosenNodeType() const;
    char networkNodeType() const;

    // Every opening enables OK and chooses the first item of every group.
    void FormActivate();

    RadioGroup* radLoopProto = nullptr;
    RadioGroup* radZephra = nullptr;
    RadioGroup* radProtocol = nullptr;
    // Groups of an older layout of the dialog; they are never shown.
    RadioGroup* radaponly = nullptr;
    RadioGroup* radOstaonly = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void showOnly(RadioGroup* group);
};

} // namespace corvex
