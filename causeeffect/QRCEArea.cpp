/*
 * The area wizard dialog, with three pages: area inputs (loop, local I/O and I/O module inputs
 * plus action groups), area outputs (loop, local I/O and I/O module outputs, each with five
 * extinguishant flag columns), and a finish page holding the name and the hold-input fail-safe
 * box. FillLists must run first because it keeps the network that LoadArea and SaveArea read.
 * LoadArea then puts an area record's lists, name and fail-safe flag into the controls. Next moves
 * one page on and refuses to leave an empty input or output page; on the last page SaveArea writes
 * the record back over the loaded one.
 */
#include "causeeffect/QRCEArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "causeeffect/EntryKindRules.h"
#include "model/AreaFields.h"
#include "model/MessageKind.h"
#include "model/VArea.h"
#include "model/VNetwork.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"

namespace corvex {

namespace {

QStringList flagColumns()
{
    return {QStringLiteral("Extinguishant"), QStringLiteral("1st Contact"), QStringLiteral("2nd Contact"),
            QStringLiteral("1st Alarm"), QStringLiteral("2nd Alarm")};
}

// Passing the area's own record lets it keep its name; -1 checks a name against every area.
bool areaNamed(const TArea& areas, const std::string& name, int32_t own)
{
    return ceNameTaken(areas, name, own);
}

} // namespace

TfrmArea::TfrmArea(QWidget* parent) : TfrmCEEntryWizard(QStringLiteral("Area Wizard"), parent)
{
    cmdBack->setText(QString::fromLatin1(WizardBackCaption));
    cmdNext->setText(QString::fromLatin1(WizardNextCaption));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    const QString loop = QString::fromLatin1(LoopColumnText);

    tabInputs2 = new QWidget(pgcCEWiz);
    tabInputs2->setObjectName(QStringLiteral("tabInputs2"));
    auto* inLayout = new QVBoxLayout(tabInputs2);
    inLayout->addWidget(makePageHeader(QStringLiteral("Select the Inputs and Groups that are associated with the protected area"),
                                       QStringLiteral("Area Inputs"), tabInputs2));
    QStackedWidget* stack = nullptr;
    pgsAreaIn = makeTabs(tabInputs2, inLayout, stack);
    lst_1_LoopFireInputs =
        addListTab(pgsAreaIn, stack, QStringLiteral("Loop Inputs"),
                   {loop, QStringLiteral("Type"), QStringLiteral("Extinguishant Action"), QStringLiteral("Location Text")},
                   AreaInLoop);
    lst_1_LocalIOInputs = addListTab(pgsAreaIn, stack, QStringLiteral("Local I/O Inputs"),
                                     {QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Extinguishant Action"),
                                      QStringLiteral("Text Message")},
                                     AreaInPanel);
    lst_1_IOModInputs = addListTab(pgsAreaIn, stack, QStringLiteral("I/O Module Inputs"),
                                   {QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                    QStringLiteral("Extinguishant Action"), QStringLiteral("Location Text")},
                                   AreaInIO);
    lst_1_ActionGroups = addListTab(pgsAreaIn, stack, QStringLiteral("Action Groups"),
                                    {QStringLiteral("Action Group"), QStringLiteral("Name"), QStringLiteral("Operator")},
                                    AreaInGroups);
    auto* checks = new QHBoxLayout;
    inLayout->addLayout(checks);
    addPage(tabInputs2);
    setInnerTabs(0, pgsAreaIn);
    // The kind filter covers only the three item input tabs, not the action groups tab, and reads
    // their column 2.
    KindFilter filter;
    filter.Tabs = {tabLoopInputs, tabLocalIOInputs, tabIOModInputs};
    filter.Column = 2;
    filter.First = QStringLiteral("Items");
    filter.HideElsewhere = false;
    filter.RenameButtons = false;
    addKindFilter(tabInputs2, checks, filter);
    addCheckButtons(tabInputs2, checks, 0);
    checks->addStretch();
    cmdSelAll->setText(QStringLiteral("Check"));
    cmdUnCheckAll->setText(QStringLiteral("UnCheck"));

    tabEffect = new QWidget(pgcCEWiz);
    tabEffect->setObjectName(QStringLiteral("tabEffect"));
    auto* outLayout = new QVBoxLayout(tabEffect);
    outLayout->addWidget(makePageHeader(QStringLiteral("Select the outputs that activate in this area"),
                                        QStringLiteral("Area Outputs"), tabEffect));
    pgcAreaOutputs = makeTabs(tabEffect, outLayout, stack);
    lst_2_LoopOutputs = addListTab(pgcAreaOutputs, stack, QStringLiteral("Loop Outputs"),
                                   QStringList{loop, QStringLiteral("Type"), QStringLiteral("Location Text")} + flagColumns(),
                                   AreaOutLoop);
    lst_2_LocalIO = addListTab(pgcAreaOutputs, stack, QStringLiteral("Local I/O Outputs"),
                               QStringList{QStringLiteral("Panel"), QStringLiteral("Item"), QStringLiteral("Text Message")} +
                                   flagColumns(),
                               AreaOutPanel);
    lst_2_IOMod = addListTab(pgcAreaOutputs, stack, QStringLiteral("I/O Module Outputs"),
                             QStringList{QStringLiteral("Panel"), QStringLiteral("I/O Module"), QStringLiteral("Channel"),
                                         QStringLiteral("Location Text")} +
                                 flagColumns(),
                             AreaOutIO);
    addPage(tabEffect);
    setInnerTabs(1, pgcAreaOutputs);

    tabFinish = makeEntryFinishPage(QStringLiteral("Enter a name that can be used to identify this Area entry."));
    // Only a direct label of the finish page whose text starts that way is reworded; if none does,
    // the page keeps its text.
    for (QLabel* label : tabFinish->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->text().startsWith(QLatin1String("The name that you choose")))
            label->setText(QStringLiteral("The name that you choose can be up to 40 characters long and should be "
                                          "something that will help you remember what this Area contains."));
    chkFail = new QCheckBox(QStringLiteral("EN12094-1 Hold Input Fail Safe"), tabFinish);
    chkFail->setObjectName(QStringLiteral("chkFail"));
    // The check box goes in before the last item of the finish page's layout.
    static_cast<QVBoxLayout*>(tabFinish->layout())->insertWidget(static_cast<QVBoxLayout*>(tabFinish->layout())->count() - 1,
                                                                  chkFail);
    addPage(tabFinish);
    // Neither button is ever disabled here.
    cmdBack->setEnabled(true);
    cmdNext->setEnabled(true);
}

void TfrmArea::FillLists(TNetwork& network)
{
    Network = &network;
    // When filling fails, the action group list, the fail-safe box and the totals are left as they
    // were. Groups are listed only when the network has a group table.
    if (!fillEntryLists(network, AreaRowRules(network.LiteProject(), SinglePanel()), -1))
        return;
    if (network.Groups)
        lst_1_ActionGroups->SetRows(GroupRows(*network.Groups));
    // A fresh entry starts unchecked; LoadArea sets the box from the record.
    chkFail->setChecked(false);
    UpdateTotals();
}

void TfrmArea::LoadArea(int32_t record)
{
    // Needs FillLists to have stored the network. An unreadable record leaves RecordNo and the
    // controls unchanged.
    if (!Network || !Network->Areas)
        return;
    const std::optional<AreaRecord> area = Network->Areas->at(record);
    if (!area)
        return;
    RecordNo = record;
    const CEEntryState state = AreaStateFromRecord(*area);
    loadEntryState(state, area->GetName());
    chkFail->setChecked(state.HoldInputFailSafe);
    ListsReady = true;
    UpdateTotals();
}

void TfrmArea::UpdateTotals()
{
    InputTag = inputCount();
    OutputTag = outputCount();
    // Both totals are shown against 2000, and cmdNextClick reads the same counts to decide whether
    // a page may be left.
    lbltotalin->setText(QStringLiteral("%1 / 2000").arg(InputTag));
    lbltotalout->setText(QStringLiteral("%1 / 2000").arg(OutputTag));
}

void TfrmArea::cmdNextClick()
{
    UpdateTotals();
    const int page = CurrentPage();
    // No inputs on page 0 or no outputs on page 1 means Next does nothing, and no message is
    // shown.
    if ((page == 0 && InputTag == 0) || (page == 1 && OutputTag == 0))
        return;
    if (page < PageCount() - 1) {
        turnToPage(page + 1);
        return;
    }
    // Only the last page asks for a name, and it shows an error when the name is empty.
    if (typedName().empty()) {
        Prompts().message(MessageKind::Error, QStringLiteral("Enter an area name"));
        return;
    }
    if (SaveArea())
        accept();
}

void TfrmArea::cmdBackClick()
{
    if (CurrentPage() > 0)
        turnToPage(CurrentPage() - 1);
}

bool TfrmArea::SaveArea()
{
    if (!Network || !Network->Areas)
        return false;
    TArea& areas = *Network->Areas;
    CEEntryState state = stateFromControls();
    state.HoldInputFailSafe = chkFail->isChecked();
    // Nothing is written past a list.
    if (const std::string refused = AreaCapacityMessage(state); !refused.empty()) {
        Prompts().message(MessageKind::Warning, storedToQString(refused));
        return false;
    }
    const int32_t own = RecordNo;
    const std::string typed = typedName();
    std::string name = typed;
    // When another area has the typed name, "Hall(1)", "Hall(2)" and so on up to CEUniqueNameTries
    // are tried against every area. The first free one is used; if all are taken, the typed name
    // is kept.
    if (areaNamed(areas, typed, own))
        for (int32_t n = 1; n <= CEUniqueNameTries; ++n) {
            const std::string candidate = typed + "(" + std::to_string(n) + ")";
            if (!areaNamed(areas, candidate, -1)) {
                name = candidate;
                break;
            }
        }
    // Writes only over the existing record RecordNo, with the name cut to CENameCapacity
    // characters. A failed read or write shows the error and returns false.
    if (std::optional<AreaRecord> area = areas.at(own)) {
        area->SetName(name.substr(0, std::min(name.size(), CENameCapacity)));
        FillAreaRecord(state, *area);
        if (areas.Write(own, *area))
            return true;
    }
    Prompts().message(MessageKind::Error, QStringLiteral("The area could not be written to the project; nothing was changed."));
    return false;
}

} // namespace corvex
