/*
 * Builds the node-type dialog as five RadioGroups stacked in one grid cell, with showOnly making
 * exactly one of them visible. The caller picks a group with ShowLoopProtocols, ShowRorezNodeTypes
 * or showNetworkNodeTypes before showing the dialog. On every show, FormActivate enables OK and
 * resets each group to its first item. A choice must therefore be read with the matching getter
 * after the dialog closes and before it is shown again. Each getter turns the chosen item's
 * position into a letter through letterOf.
 */
#include "editors/QRSelPro.h"

#include "widgets/QrEditorFrame.h"
#include "widgets/RadioGroup.h"
#include "widgets/SlotGuard.h"
#include "widgets/WindowPlacement.h"

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

namespace corvex {

namespace {

// The letter of the chosen item; '0' when nothing (or an item without a letter) is chosen.
char letterOf(const RadioGroup* group, std::string_view letters)
{
    // An index of -1, or a position past the last letter (such as a fourth item against "HA"),
    // gives '0'.
    const int index = group->itemIndex();
    return index >= 0 && static_cast<std::size_t>(index) < letters.size() ? letters[static_cast<std::size_t>(index)]
                                                                          : '0';
}

} // namespace

TfrmSelectProtocol::TfrmSelectProtocol(QWidget* parent) : QDialog(parent)
{
    buildUi();
}

void TfrmSelectProtocol::buildUi()
{
    setWindowTitle(QStringLiteral("Protocol Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    const QString caption = QStringLiteral("Select Node Type");
    // All groups share one caption, so switching groups does not change the frame's title.
    radLoopProto = new RadioGroup(caption, this);
    radLoopProto->setItems({QStringLiteral("Ostara Protocol"), QStringLiteral("Apollo Protocol")});
    radZephra = new RadioGroup(caption, this);
    radZephra->setItems({QStringLiteral("Zarvon Rorez Panel"), QStringLiteral("Zarvon Brannic Repeater"),
                         QStringLiteral("Zarvon Vantor Repeater")});
    radProtocol = new RadioGroup(caption, this);
    radProtocol->setItems({QStringLiteral("Ostara Protocol"), QStringLiteral("Apollo Protocol"),
                           QStringLiteral("Panel Repeater"), QStringLiteral("LCD Repeater")});
    radaponly = new RadioGroup(caption, this);
    radaponly->setItems({QStringLiteral("Apollo Panel"), QStringLiteral("Repeater Panel"), QStringLiteral("LCD Repeater")});
    radOstaonly = new RadioGroup(caption, this);
    radOstaonly->setItems({QStringLiteral("Ostara Panel"), QStringLiteral("Repeater Panel"), QStringLiteral("LCD Repeater")});

    // The groups lie on top of each other; one is shown at a time.
    auto* stack = new QGridLayout;
    // Every group goes into cell 0,0; only the visibility set by showOnly tells them apart.
    for (RadioGroup* group : {radLoopProto, radZephra, radProtocol, radaponly, radOstaonly})
        stack->addWidget(group, 0, 0);

    const DialogButtons buttons = MakeDialogButtons(*this);
    cmdOK = buttons.First;
    // OK stays disabled until FormActivate runs on show.
    cmdOK->setEnabled(false);
    cmdCancel = buttons.Second;
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stack, 1);
    layout->addLayout(row);
    // Wide enough for the title bar to show the whole title.
    setFixedSize(std::max(300, TitleBarWidth(*this)), 210);
    // The network group is the default until the caller shows another.
    showNetworkNodeTypes();

    connect(cmdOK, &QPushButton::clicked, this, Guarded("TfrmSelectProtocol::cmdOKClick", [this] { accept(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            Guarded("TfrmSelectProtocol::cmdCancelClick", [this] { reject(); }));
}

void TfrmSelectProtocol::showOnly(RadioGroup* shown)
{
    for (RadioGroup* group : {radLoopProto, radZephra, radProtocol, radaponly, radOstaonly})
        group->setHidden(group != shown);
}

void TfrmSelectProtocol::ShowLoopProtocols()
{
    showOnly(radLoopProto);
}

void TfrmSelectProtocol::ShowRorezNodeTypes()
{
    showOnly(radZephra);
}

void TfrmSelectProtocol::showNetworkNodeTypes()
{
    showOnly(radProtocol);
}

char TfrmSelectProtocol::GetLoopProtocol() const
{
    // By position: Ostara gives 'H' and Apollo gives 'A'.
    return letterOf(radLoopProto, "HA");
}

char TfrmSelectProtocol::GetChosenNodeType() const
{
    // By position: Rorez Panel gives 'U', Brannic Repeater gives '0' and Vantor Repeater gives
    // 'L'.
    return letterOf(radZephra, "U0L");
}

char TfrmSelectProtocol::networkNodeType() const
{
    // By position: Ostara 'H', Apollo 'A', Panel Repeater '0', LCD Repeater 'L'.
    return letterOf(radProtocol, "HA0L");
}

void TfrmSelectProtocol::showEvent(QShowEvent* event)
{
    // The base class handles the show first; FormActivate then runs under RunGuarded.
    QDialog::showEvent(event);
    RunGuarded("TfrmSelectProtocol::FormActivate", [this] { FormActivate(); });
}

void TfrmSelectProtocol::FormActivate()
{
    cmdOK->setEnabled(true);
    // Hidden groups are reset too, so whichever group the caller shows next starts on its first
    // item.
    for (RadioGroup* group : {radLoopProto, radZephra, radProtocol, radaponly, radOstaonly})
        group->setItemIndex(0);
}

} // namespace corvex
